// engine::ui::RadioButton and engine::ui::RadioButtonGroup: selecting a button, the group's list,
// its one selection and its events.
//
// Sections: [RadioButton] [RadioButtonGroup]
#include "widgets/RadioButton.h"

#include <algorithm>
#include <new>

namespace engine {
namespace ui {

// ---- [RadioButton] ------------------------------------------------------------------------------

ObjectFactory::TInfo RadioButton::__Type("RadioButton", []() -> Ref* { return RadioButton::create(); });

RadioButton::RadioButton() = default;

RadioButton::~RadioButton()
{
    // Takes this button out of the group's _pointingButtons; the group's destructor writes through
    // every pointer in that list, so none may outlive its button.
    setGroup(nullptr);
}

RadioButton* RadioButton::create()
{
    auto* button = new (std::nothrow) RadioButton();
    return autoreleaseOrDelete(button, button && button->init());
}

RadioButton* RadioButton::create(const std::string& background, const std::string& cross,
                                 TextureResType texType)
{
    auto* button = new (std::nothrow) RadioButton();
    return autoreleaseOrDelete(button, button && button->init(background, "", cross, "", "", texType));
}

RadioButton* RadioButton::create(const std::string& background, const std::string& backgroundSelected,
                                 const std::string& cross, const std::string& backgroundDisabled,
                                 const std::string& frontCrossDisabled, TextureResType texType)
{
    auto* button = new (std::nothrow) RadioButton();
    return autoreleaseOrDelete(button,
                               button && button->init(background, backgroundSelected, cross,
                                                      backgroundDisabled, frontCrossDisabled, texType));
}

std::string RadioButton::getDescription() const
{
    return "RadioButton";
}

// The only place that adds to _pointingButtons. The early return for an unchanged group keeps a
// button from being listed twice, and the old group's entry goes before the new one is made.
void RadioButton::setGroup(RadioButtonGroup* group)
{
    if (group == _group)
        return;
    if (_group) {
        auto& pointing = _group->_pointingButtons;
        pointing.erase(std::remove(pointing.begin(), pointing.end(), this), pointing.end());
    }
    _group = group;
    if (_group)
        _group->_pointingButtons.push_back(this);
}

void RadioButton::releaseUpEvent()
{
    Widget::releaseUpEvent();
    // Checked after the base handling, so a button that is already selected reports nothing. The
    // state changes before the event, so listeners see the button selected.
    if (!_isSelected) {
        setSelected(true);
        dispatchSelectChangedEvent(true);
    }
}

void RadioButton::dispatchSelectChangedEvent(bool selected)
{
    const EventType event = selected ? EventType::SELECTED : EventType::UNSELECTED;
    // A listener may drop the last other reference to this button, and the lines below still use
    // it.
    RefPtr<RadioButton> keep = this;
    deliverEvent(this, _radioButtonEventCallback, this, event);
    deliverEvent(this, _ccEventCallback, this, static_cast<int>(event));
    // Only selections are passed on: the group's deselect() dispatches the unselected event
    // itself, and passing that back would re-enter the group. _group is read after the listeners
    // ran, so a button they removed from its group no longer reports to it.
    if (selected && _group)
        _group->onChangedRadioButtonSelect(this);
}

Widget* RadioButton::createCloneInstance()
{
    return RadioButton::create();
}

void RadioButton::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<RadioButton*>(model);
    if (!source)
        return;
    AbstractCheckButton::copySpecialProperties(model);
    _radioButtonEventCallback = source->_radioButtonEventCallback;
    _ccEventCallback = source->_ccEventCallback;
    // The clone points at the source's group and is recorded in _pointingButtons, but it does not
    // join the group's button list.
    setGroup(source->_group);
}

// ---- [RadioButtonGroup] -------------------------------------------------------------------------

RadioButtonGroup::RadioButtonGroup() = default;

// Clears _group directly because setGroup() would erase from _pointingButtons while the loop walks
// it. A button destroyed later then finds no group and leaves this one alone.
RadioButtonGroup::~RadioButtonGroup()
{
    // No button may reach this group once it is gone.
    for (RadioButton* button : _pointingButtons)
        button->_group = nullptr;
    _pointingButtons.clear();
}

RadioButtonGroup* RadioButtonGroup::create()
{
    auto* group = new (std::nothrow) RadioButtonGroup();
    return autoreleaseOrDelete(group, group && group->init());
}

std::string RadioButtonGroup::getDescription() const
{
    return "RadioButtonGroup";
}

int RadioButtonGroup::indexOf(RadioButton* radioButton) const
{
    return static_cast<int>(_radioButtons.getIndex(radioButton));
}

int RadioButtonGroup::getSelectedButtonIndex() const
{
    return _selectedRadioButton ? indexOf(_selectedRadioButton) : -1;
}

RadioButton* RadioButtonGroup::getRadioButtonByIndex(int index) const
{
    // The range is checked while the index is still signed; a negative one cast to size_t would
    // become a huge position.
    if (index < 0 || index >= getNumberOfRadioButtons())
        return nullptr;
    return _radioButtons.at(static_cast<size_t>(index));
}

// The pointer is cleared last, so while the UNSELECTED listeners run the group still answers the
// old button as its selection.
void RadioButtonGroup::deselect()
{
    if (_selectedRadioButton) {
        _selectedRadioButton->setSelected(false);
        _selectedRadioButton->dispatchSelectChangedEvent(false);
    }
    _selectedRadioButton = nullptr;
}

// Reached from a button that was just selected, or from setSelectedButton() with the selection
// already in place, when only the group's event is left to send. If A is selected and B is
// touched, the order is B SELECTED, A UNSELECTED, then the group's SELECT_CHANGED.
void RadioButtonGroup::onChangedRadioButtonSelect(RadioButton* radioButton)
{
    if (_selectedRadioButton != radioButton) {
        deselect();
        _selectedRadioButton = radioButton;
    }
    // Keeps the group alive if the first callback releases it before the second is delivered.
    RefPtr<RadioButtonGroup> keep = this;
    deliverEvent(this, _radioButtonGroupEventCallback, _selectedRadioButton, indexOf(radioButton),
                 EventType::SELECT_CHANGED);
    deliverEvent(this, _ccEventCallback, this, static_cast<int>(EventType::SELECT_CHANGED));
}

void RadioButtonGroup::setSelectedButton(int index)
{
    if (RadioButton* button = getRadioButtonByIndex(index))
        setSelectedButton(button);
}

void RadioButtonGroup::setSelectedButton(RadioButton* radioButton)
{
    setSelectedButtonWithoutEvent(radioButton);
    // Passes the stored selection rather than the argument, so a button that was refused above is
    // not reported as selected.
    onChangedRadioButtonSelect(_selectedRadioButton);
}

void RadioButtonGroup::setSelectedButtonWithoutEvent(int index)
{
    if (RadioButton* button = getRadioButtonByIndex(index))
        setSelectedButtonWithoutEvent(button);
}

// Leaves out only the group's event: the button losing the selection still dispatches UNSELECTED
// through deselect(). Null clears the selection, but only when having none is allowed.
void RadioButtonGroup::setSelectedButtonWithoutEvent(RadioButton* radioButton)
{
    if (!_allowedNoSelection && !radioButton)
        return;
    if (_selectedRadioButton == radioButton)
        return;
    if (!radioButton) {
        deselect();
        return;
    }
    if (!_radioButtons.contains(radioButton))
        return;
    // Must come before the assignment, since deselect() works on _selectedRadioButton and then
    // sets it to null.
    deselect();
    _selectedRadioButton = radioButton;
    _selectedRadioButton->setSelected(true);
}

void RadioButtonGroup::addRadioButton(RadioButton* radioButton)
{
    if (!radioButton || _radioButtons.contains(radioButton))
        return;
    radioButton->setGroup(this);
    // The button has to be in the list before it can be selected, because
    // setSelectedButtonWithoutEvent() refuses any other. The first button added is thus selected
    // at once when a selection is required.
    _radioButtons.pushBack(radioButton);
    if (!_allowedNoSelection && !_selectedRadioButton)
        setSelectedButtonWithoutEvent(radioButton);
}

void RadioButtonGroup::removeRadioButton(RadioButton* radioButton)
{
    if (!radioButton || !_radioButtons.contains(radioButton))
        return;
    radioButton->setGroup(nullptr);
    // Done before the erase: _selectedRadioButton is not retained, and the list may hold the last
    // reference to the button.
    if (radioButton == _selectedRadioButton)
        deselect();
    _radioButtons.eraseObject(radioButton);
    // Where a selection is required, the first remaining button takes over: removing a selected B
    // from A, B, C selects A, without a group event.
    if (!_allowedNoSelection && !_selectedRadioButton && !_radioButtons.empty())
        setSelectedButtonWithoutEvent(0);
}

void RadioButtonGroup::removeAllRadioButtons()
{
    // Where a selection is required, emptying A, B, C with A selected also selects B and then C in
    // turn, and each sends UNSELECTED as it leaves.
    while (!_radioButtons.empty())
        removeRadioButton(_radioButtons.at(0));
}

void RadioButtonGroup::setAllowedNoSelection(bool allowedNoSelection)
{
    _allowedNoSelection = allowedNoSelection;
    // Unlike adding or removing a button, this forced selection does send the group's event.
    if (!_allowedNoSelection && !_selectedRadioButton && !_radioButtons.empty())
        setSelectedButton(_radioButtons.at(0));
}

Widget* RadioButtonGroup::createCloneInstance()
{
    return RadioButtonGroup::create();
}

void RadioButtonGroup::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<RadioButtonGroup*>(model);
    if (!source)
        return;
    _radioButtonGroupEventCallback = source->_radioButtonGroupEventCallback;
    _ccEventCallback = source->_ccEventCallback;
    _selectedRadioButton = source->_selectedRadioButton;
    _allowedNoSelection = source->_allowedNoSelection;
    _radioButtons.clear();
    // The clone lists the same button objects, not copies, and their group pointers stay as they
    // were.
    for (RadioButton* button : source->_radioButtons)
        _radioButtons.pushBack(button);
}

} // namespace ui
} // namespace engine
