// engine::ui::RadioButton: a check button that a touch selects and never deselects.
// engine::ui::RadioButtonGroup: an image-less widget holding an ordered list of radio buttons
// (not its children), keeping at most one selected, optionally always one, and reporting every
// selection change. Each button knows its group; a group that goes away first clears that
// pointer in every button (clones included) that still holds it. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/base/Vector.h"
#include "widgets/CheckBox.h"

namespace engine {
namespace ui {

class RadioButtonGroup;

class RadioButton : public AbstractCheckButton {
public:
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using ccRadioButtonCallback = std::function<void(RadioButton*, EventType)>;

    static RadioButton* create();
    static RadioButton* create(const std::string& background, const std::string& cross,
                               TextureResType texType = TextureResType::LOCAL);
    static RadioButton* create(const std::string& background, const std::string& backgroundSelected,
                               const std::string& cross, const std::string& backgroundDisabled,
                               const std::string& frontCrossDisabled,
                               TextureResType texType = TextureResType::LOCAL);

    void addEventListener(const ccRadioButtonCallback& callback) { _radioButtonEventCallback = callback; }
    // The group this button was added to, or null.
    RadioButtonGroup* getGroup() const { return _group; }

    std::string getDescription() const override;

    static ObjectFactory::TInfo __Type;

protected:
    RadioButton();
    ~RadioButton() override;

    // After the widget's release handling, an unselected button becomes selected and reports it.
    void releaseUpEvent() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void dispatchSelectChangedEvent(bool selected) override;

    // Moves this button's group pointer, telling the old and the new group.
    void setGroup(RadioButtonGroup* group);

    ccRadioButtonCallback _radioButtonEventCallback;
    RadioButtonGroup* _group = nullptr; // not retained

    friend class RadioButtonGroup;
};

class RadioButtonGroup : public Widget {
public:
    enum class EventType { SELECT_CHANGED = 0 };
    using ccRadioButtonGroupCallback = std::function<void(RadioButton*, int, EventType)>;

    static RadioButtonGroup* create();

    void addEventListener(const ccRadioButtonGroupCallback& callback)
    {
        _radioButtonGroupEventCallback = callback;
    }
    // -1 when none is selected.
    virtual int getSelectedButtonIndex() const;
    // Index forms outside the list do nothing.
    virtual void setSelectedButton(int index);
    virtual void setSelectedButton(RadioButton* radioButton);
    virtual void setSelectedButtonWithoutEvent(int index);
    virtual void setSelectedButtonWithoutEvent(RadioButton* radioButton);
    // A button already in the list, or null, is not added again.
    virtual void addRadioButton(RadioButton* radioButton);
    virtual void removeRadioButton(RadioButton* radioButton);
    virtual void removeAllRadioButtons();
    int getNumberOfRadioButtons() const { return static_cast<int>(_radioButtons.size()); }
    // Null outside the list.
    RadioButton* getRadioButtonByIndex(int index) const;
    void setAllowedNoSelection(bool allowedNoSelection);
    bool isAllowedNoSelection() const { return _allowedNoSelection; }

    std::string getDescription() const override;

protected:
    RadioButtonGroup();
    ~RadioButtonGroup() override;

    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void onChangedRadioButtonSelect(RadioButton* radioButton);
    void deselect();
    int indexOf(RadioButton* radioButton) const;

    Vector<RadioButton*> _radioButtons;
    ccRadioButtonGroupCallback _radioButtonGroupEventCallback;
    RadioButton* _selectedRadioButton = nullptr;
    bool _allowedNoSelection = false;
    // Every button whose group pointer is this group, members and clones alike (not retained).
    std::vector<RadioButton*> _pointingButtons;

    friend class RadioButton;
};

} // namespace ui
} // namespace engine
