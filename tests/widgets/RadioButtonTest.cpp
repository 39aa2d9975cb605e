// Radio buttons and their group through injected touches: the touched button's SELECTED, the old
// one's UNSELECTED, then the group's event, with or without allowing no selection; the selection
// rules of adding, removing and selecting by index or button; indexes outside the list; a button
// held once; a destroyed group that no member or clone can reach any more; the factory name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LeafWidgetTestSupport.h"
#include "foundation/base/ObjectFactory.h"
#include "widgets/RadioButton.h"

namespace {

using engine::EventTouch;
using engine::Vec2;
using engine::ui::RadioButton;
using engine::ui::RadioButtonGroup;
using engine::ui::Widget;
using leaftest::fixture;

class RadioButtonTest : public leaftest::LeafTouchTest {
protected:
    // Three 30 x 30 buttons at x = 40, 100, 160 (y = 40), named "a", "b", "c", in `group`,
    // every event written to `log`.
    void makeGroup(bool allowNoSelection)
    {
        group = RadioButtonGroup::create();
        group->setAllowedNoSelection(allowNoSelection);
        group->addEventListener([this](RadioButton* selected, int index, RadioButtonGroup::EventType) {
            log.push_back("group " + (selected ? selected->getName() : std::string("null")) + " " +
                          std::to_string(index));
        });
        scene->addChild(group);
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            RadioButton* b = RadioButton::create(fixture("nine.png"), fixture("digits.png"));
            b->setName(names[i]);
            b->setAnchorPoint(Vec2::ZERO);
            b->setPosition(Vec2(40.f + 60.f * i, 40));
            b->addEventListener([this](RadioButton* sender, RadioButton::EventType e) {
                log.push_back(sender->getName() +
                              (e == RadioButton::EventType::SELECTED ? " SELECTED" : " UNSELECTED"));
            });
            b->addClickEventListener([this](engine::Ref* sender) {
                log.push_back(static_cast<Widget*>(sender)->getName() + " click");
            });
            scene->addChild(b);
            group->addRadioButton(b);
            buttons.push_back(b);
        }
    }

    void tap(int i)
    {
        const Vec2 at(55.f + 60.f * i, 55);
        touch(EventTouch::EventCode::BEGAN, at);
        touch(EventTouch::EventCode::ENDED, at);
    }

    RadioButtonGroup* group = nullptr;
    std::vector<RadioButton*> buttons;
    std::vector<std::string> log;
};

TEST_F(RadioButtonTest, TouchesSelectThenDeselectTheOldOneThenReportTheGroup)
{
    struct Case {
        bool allowNoSelection;
        int selectedAtStart;
        std::vector<std::string> firstTap; // of button b
    };
    const Case cases[] = {
        // The first member is selected on adding, without events.
        {false, 0, {"b click", "b SELECTED", "a UNSELECTED", "group b 1"}},
        {true, -1, {"b click", "b SELECTED", "group b 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowNoSelection ? "no selection allowed" : "always a selection");
        buttons.clear();
        log.clear();
        makeGroup(c.allowNoSelection);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(group->getSelectedButtonIndex(), c.selectedAtStart);
        tap(1);
        EXPECT_EQ(log, c.firstTap);
        EXPECT_EQ(group->getSelectedButtonIndex(), 1);
        // The selected button stays selected and reports nothing.
        log.clear();
        tap(1);
        EXPECT_EQ(log, std::vector<std::string>{"b click"});
        EXPECT_TRUE(buttons[1]->isSelected());
        group->removeAllRadioButtons();
        for (RadioButton* b : buttons)
            b->removeFromParent();
        group->removeFromParent();
    }
}

TEST_F(RadioButtonTest, SelectionRulesOfTheGroup)
{
    makeGroup(false);
    // Indexes outside the list do nothing; the getter answers null.
    log.clear();
    for (int index : {-1, 3, 100}) {
        group->setSelectedButton(index);
        group->setSelectedButtonWithoutEvent(index);
        EXPECT_EQ(group->getRadioButtonByIndex(index), nullptr);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);

    // A member is held once.
    group->addRadioButton(buttons[2]);
    EXPECT_EQ(group->getNumberOfRadioButtons(), 3);

    // Without event: only the old button's UNSELECTED.
    group->setSelectedButtonWithoutEvent(2);
    EXPECT_EQ(log, std::vector<std::string>{"a UNSELECTED"});

    // Removing the selected member selects the new first one without event.
    log.clear();
    group->removeRadioButton(buttons[2]);
    EXPECT_EQ(log, std::vector<std::string>{"c UNSELECTED"});
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    EXPECT_EQ(buttons[2]->getGroup(), nullptr);

    // With no selection allowed, null deselects and reports a null button at -1.
    group->setAllowedNoSelection(true);
    log.clear();
    group->setSelectedButton(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a UNSELECTED", "group null -1"}));

    // Switching back selects the first member with the group event.
    log.clear();
    group->setAllowedNoSelection(false);
    EXPECT_EQ(log, (std::vector<std::string>{"group a 0"}));

    // Removing every member reports UNSELECTED once, for the selected one.
    log.clear();
    group->removeAllRadioButtons();
    EXPECT_EQ(group->getSelectedButtonIndex(), -1);
    EXPECT_EQ(group->getNumberOfRadioButtons(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a UNSELECTED", "b UNSELECTED"}));
}

TEST_F(RadioButtonTest, ADestroyedGroupIsReachedByNoMemberOrClone)
{
    makeGroup(true);
    auto* clone = static_cast<RadioButton*>(buttons[0]->clone());
    clone->retain();
    EXPECT_EQ(clone->getGroup(), group);
    group->removeFromParent(); // the last reference
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    for (RadioButton* b : buttons)
        EXPECT_EQ(b->getGroup(), nullptr);
    EXPECT_EQ(clone->getGroup(), nullptr);
    // Selecting a former member by touch reaches no group.
    log.clear();
    tap(0);
    EXPECT_EQ(log, (std::vector<std::string>{"a click", "a SELECTED"}));
    clone->release();

    engine::Ref* made = engine::ObjectFactory::getInstance()->createObject("RadioButton");
    ASSERT_NE(dynamic_cast<RadioButton*>(made), nullptr);
    EXPECT_EQ(dynamic_cast<Widget*>(made)->getDescription(), "RadioButton");
}

} // namespace
