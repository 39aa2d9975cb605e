// Menu: a layer holding menu items that turns single touches into selection and activation, and
// lays its items out in a column, a row, or a grid of rows or columns.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/Vector.h"
#include "scene/Layer.h"

namespace engine {

class Camera;
class MenuItem;

class Menu : public Layer {
public:
    enum class TouchState : int32_t { IDLE = 0, TRACKING = 1 };

    static Menu* create();
    // Items up to a null terminator.
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithArray(const Vector<MenuItem*>& items);

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;
    virtual void onTouchEnded(Touch* touch, Event* event) override;
    virtual void onTouchCancelled(Touch* touch, Event* event) override;
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool value) { _enabled = value; }
    // The topmost visible, enabled item under the touch as seen through `camera`.
    virtual MenuItem* itemForTouch(Touch* touch, const Camera* camera);

    bool init() override;
    bool initWithArray(const Vector<MenuItem*>& items);

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsInColumns(const std::vector<int>& rowCounts);
    void alignItemsInRows(const std::vector<int>& columnCounts);

    using Layer::addChild;
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void onEnter() override;
    void onExit() override;
    void setOpacityModifyRGB(bool /*value*/) override {}
    bool isOpacityModifyRGB() const override { return false; }
    std::string getDescription() const override;

    TouchState getTouchState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

protected:
    Menu() = default;

    bool _enabled = false;
    TouchState _state = TouchState::IDLE;
    MenuItem* _selectedItem = nullptr;
    const Camera* _touchCamera = nullptr;
};

} // namespace engine
