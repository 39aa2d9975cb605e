// UI-layout action lists of layout files, one document written as legacy JSON and as an old
// binary tree: what each encoding makes of the same keys (positions offset by the parent's anchor
// in JSON only, a missing unit time, a scale without its y, a colour whose red comes first), the
// widgets the actions find by action tag, and the manager's lookups, plays and stops by file and
// action name.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ShellJson.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/actions/ActionInstant.h"
#include "studio/actions/ActionManagerEx.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "widgets/Layout.h"
#include "widgets/Widget.h"

using namespace studio;
using engine::ui::Layout;
using engine::ui::Widget;

namespace {

// The widgets the fixture's actions animate: a panel whose anchor in points is (50, 20) holding
// two widgets and a layout, found by action tags 11, 12 and 13.
struct Panel {
    Panel()
    {
        panel->retain();
        panel->setContentSize(engine::Size(100, 40));
        panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        for (auto [widget, tag] : {std::pair<Widget*, int>{slider, 11}, {box, 12}, {dial, 13}}) {
            widget->setActionTag(tag);
            panel->addChild(widget);
        }
        panel->onEnter();
    }
    ~Panel()
    {
        panel->onExit();
        panel->cleanup();
        panel->release();
    }

    Layout* panel = Layout::create();
    Widget* slider = Widget::create();
    Layout* box = Layout::create();
    Widget* dial = Widget::create();
};

class UiActionList : public testing::Test {
protected:
    void TearDown() override { ActionManagerEx::destroyInstance(); }

    void loadJson(const char* fileName, engine::Ref* root)
    {
        rapidjson::Document doc;
        ASSERT_TRUE(engine::shelljson::readFile(test::fixturesDir() + "/studio/ui_actions.json", doc));
        manager->initWithDictionary(fileName, doc["animation"], root);
    }

    void loadBinary(const char* fileName, engine::Ref* root)
    {
        const std::string bytes = test::readFile(test::fixturesDir() + "/studio/ui_actions.csb");
        BinaryJsonLoader loader;
        ASSERT_TRUE(
            loader.readBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fileName));
        BinaryJsonNode* tree = loader.getRootNode();
        ASSERT_EQ(tree->getChildCount(&loader), 1);
        ASSERT_STREQ(tree->getChildren(&loader)->getName(&loader), "animation");
        // The loader may go once the actions are read: they keep nothing of it.
        manager->initWithBinary(fileName, root, &loader, tree->getChildren(&loader));
    }

    ActionManagerEx* manager = ActionManagerEx::getInstance();
};

struct WidgetState {
    float x, y, scaleX, scaleY;
    int opacity;
    float boxX, boxY, rotation;
    engine::Color3B color;
};

void expectPanel(const Panel& p, const WidgetState& want)
{
    EXPECT_NEAR(p.slider->getPositionX(), want.x, 1e-3f);
    EXPECT_NEAR(p.slider->getPositionY(), want.y, 1e-3f);
    EXPECT_NEAR(p.slider->getScaleX(), want.scaleX, 1e-4f);
    EXPECT_NEAR(p.slider->getScaleY(), want.scaleY, 1e-4f);
    EXPECT_EQ(p.slider->getOpacity(), want.opacity);
    EXPECT_NEAR(p.box->getPositionX(), want.boxX, 1e-3f);
    EXPECT_NEAR(p.box->getPositionY(), want.boxY, 1e-3f);
    EXPECT_NEAR(p.dial->getRotation(), want.rotation, 1e-3f);
    EXPECT_EQ(p.dial->getColor(), want.color);
}

TEST_F(UiActionList, BothEncodingsPositionTheWidgetsTheirOwnWay)
{
    const struct {
        float time;
        WidgetState json;
        WidgetState binary;
    } rows[] = {
        // JSON moves the slider by the panel's anchor (50, 20); the layout keeps its values.
        {0.0f, {60, 25, 1, 1, 255, 1, 2, 0, {44, 20, 30}}, {10, 5, 1, 1, 255, 1, 2, 0, {44, 20, 30}}},
        // Frame 10 eases in quadratically: a quarter of the way at half the time, for the move, the
        // scale and the fade of the one entry. The binary tree made no scale frame of an entry
        // without "scaley", so its scale stays.
        {0.5f,
         {85, 25, 1.25f, 0.75f, 223, 1.5f, 2.5f, 22.5f, {43, 27, 24}},
         {35, 5, 1, 1, 223, 1.5f, 2.5f, 22.5f, {43, 78, 24}}},
        {1.0f, {160, 25, 2, 0, 128, 2, 3, 45, {42, 35, 18}}, {110, 5, 1, 1, 128, 2, 3, 45, {42, 137, 18}}},
        // The colour moves from the first tint to the second all along; red before green in the
        // binary entry leaves its green at the 255 it starts from.
        {2.0f, {160, 25, 2, 0, 128, 3, 4, 90, {40, 50, 7}}, {110, 5, 1, 1, 128, 3, 4, 90, {40, 255, 7}}},
    };
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        Panel p;
        if (binary)
            loadBinary("ui/ui_actions.csb", p.panel);
        else
            loadJson("ui/ui_actions.json", p.panel);
        const char* file = binary ? "ui_actions.csb" : "ui_actions.json";
        ActionObject* slide = manager->getActionByName(file, "slide");
        ASSERT_NE(slide, nullptr);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.time);
            slide->updateToFrameByTime(row.time);
            expectPanel(p, binary ? row.binary : row.json);
        }
        // The node of tag 99 found no widget but keeps its frames, and spans frames 0 to 40.
        ASSERT_EQ(slide->getActionNodes().size(), 4u);
        ActionNode* lost = slide->getActionNodes().at(3);
        EXPECT_EQ(lost->getTargetNode(), nullptr);
        EXPECT_EQ(lost->getFrames(kKeyframeFade).size(), 2u);
        EXPECT_FLOAT_EQ(slide->getTotalTime(), 4.0f);
        EXPECT_FALSE(slide->getLoop());
        EXPECT_FLOAT_EQ(slide->getUnitTime(), 0.1f) << "the first of the two actions named slide";
        EXPECT_EQ(slide->getActionNodes().at(0)->getFrames(kKeyframeMove).at(1)->getEasingParameter(),
                  (std::vector<float>{0.5f, 0.25f}));

        // Without a unit time JSON gives 0 and the binary tree keeps 0.1.
        ActionObject* untimed = manager->getActionByName(file, "untimed");
        ASSERT_NE(untimed, nullptr);
        EXPECT_TRUE(untimed->getLoop());
        EXPECT_FLOAT_EQ(untimed->getUnitTime(), binary ? 0.1f : 0.0f);
        EXPECT_FLOAT_EQ(untimed->getTotalTime(), binary ? 1.0f : 0.0f);
    }
}

TEST_F(UiActionList, FilesAreKnownByTheirBaseNameAndReplacedWhole)
{
    Panel p;
    loadJson("layouts/ui_actions.json", p.panel);
    ActionObject* first = manager->getActionByName("ui_actions.json", "slide");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->getActionByName("elsewhere/ui_actions.json", "slide"), first);
    EXPECT_EQ(manager->getActionByName("ui_actions.json", "missing"), nullptr);
    EXPECT_EQ(manager->getActionByName("other.json", "slide"), nullptr);
    EXPECT_EQ(manager->getActionByName(nullptr, "slide"), nullptr);
    EXPECT_EQ(manager->getActionByName("ui_actions.json", nullptr), nullptr);
    EXPECT_EQ(manager->playActionByName("other.json", "slide"), nullptr);
    EXPECT_EQ(manager->stopActionByName("ui_actions.json", "missing"), nullptr);

    // A second load of the same name drops the first one's actions.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    first->retain();
    loadJson("more/ui_actions.json", p.panel);
    EXPECT_NE(manager->getActionByName("ui_actions.json", "slide"), first);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    first->release();

    // A list without actions still replaces what was there; a root that is no widget binds no
    // node, and a missing list node reads as an empty list.
    rapidjson::Document empty;
    empty.SetObject();
    manager->initWithDictionary("ui_actions.json", empty, p.panel);
    EXPECT_EQ(manager->getActionByName("ui_actions.json", "slide"), nullptr);
    engine::Node* plain = engine::Node::create();
    loadJson("ui_actions.json", plain);
    EXPECT_EQ(manager->getActionByName("ui_actions.json", "slide")->getActionNodes().at(0)->getActionTag(),
              0);
    manager->initWithBinary("ui_actions.json", p.panel, nullptr, nullptr);
    EXPECT_EQ(manager->getActionByName("ui_actions.json", "slide"), nullptr);
}

TEST_F(UiActionList, MembersOfTheWrongTypeReadAsTheirDefaults)
{
    Panel p;
    rapidjson::Document doc;
    ASSERT_TRUE(engine::shelljson::parse(R"({"actionlist": [
        {"name": 5, "loop": 1, "unittime": "fast", "actionnodelist": {"ActionTag": 11}},
        {"name": "typed", "unittime": 0.1, "actionnodelist": [
            {"ActionTag": "11", "actionframelist": [{"frameid": 0, "opacity": 1}]},
            {"ActionTag": 11, "actionframelist": [
                {"frameid": "ten", "tweenType": [1], "tweenParameter": {"a": 1}, "opacity": 1e30},
                {"frameid": 10.9, "tweenParameter": [null, "x", 0.5], "scalex": true, "scaley": 2,
                 "colorr": "red", "colorg": -1, "colorb": 256}]}]},
        "not an action"]})",
                                         doc));
    manager->initWithDictionary("typed.json", doc, p.panel);

    ActionObject* untyped = manager->getActionByName("typed.json", "");
    ASSERT_NE(untyped, nullptr);
    EXPECT_FALSE(untyped->getLoop());
    EXPECT_FLOAT_EQ(untyped->getUnitTime(), 0.0f);
    EXPECT_TRUE(untyped->getActionNodes().empty());

    ActionObject* typed = manager->getActionByName("typed.json", "typed");
    ASSERT_NE(typed, nullptr);
    ASSERT_EQ(typed->getActionNodes().size(), 2u);
    // A tag given as text is no tag: the node animates the widget of tag 0, the panel itself.
    EXPECT_EQ(typed->getActionNodes().at(0)->getTargetNode(), p.panel);
    ActionNode* node = typed->getActionNodes().at(1);
    EXPECT_EQ(node->getTargetNode(), p.slider);
    const auto& fades = node->getFrames(kKeyframeFade);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades.at(0)->getFrameIndex(), 0);
    EXPECT_EQ(fades.at(0)->getEasingType(), 0);
    EXPECT_TRUE(fades.at(0)->getEasingParameter().empty());
    EXPECT_EQ(static_cast<ActionFadeFrame*>(fades.at(0))->getOpacity(), 0) << "no int holds 1e30";
    auto* scale = static_cast<ActionScaleFrame*>(node->getFrames(kKeyframeScale).at(0));
    EXPECT_EQ(scale->getFrameIndex(), 10);
    EXPECT_EQ(scale->getEasingParameter(), (std::vector<float>{0.0f, 0.0f, 0.5f}));
    EXPECT_FLOAT_EQ(scale->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(scale->getScaleY(), 2.0f);
    EXPECT_EQ(static_cast<ActionTintFrame*>(node->getFrames(kKeyframeTint).at(0))->getColor(),
              engine::Color3B(0, 255, 0));
    EXPECT_FLOAT_EQ(typed->getTotalTime(), 1.0f);
}

TEST_F(UiActionList, PlaysAndStopsByName)
{
    Panel p;
    loadJson("ui_actions.json", p.panel);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    int ends = 0;
    ActionObject* slide =
        manager->playActionByName("ui_actions.json", "slide", engine::CallFunc::create([&ends] { ++ends; }));
    ASSERT_NE(slide, nullptr);
    EXPECT_TRUE(slide->isPlaying());
    scheduler->update(0.0f);
    scheduler->update(0.5f);
    EXPECT_NEAR(p.slider->getPositionX(), 85.0f, 1e-3f);
    EXPECT_EQ(manager->stopActionByName("ui_actions.json", "slide"), slide);
    EXPECT_FALSE(slide->isPlaying());
    scheduler->update(0.5f);
    EXPECT_NEAR(p.slider->getPositionX(), 85.0f, 1e-3f) << "stopped where it was";

    // Played to the end: the longest node (tag 99, four seconds) has no widget, so the run ends
    // with the widgets' last transition, at two seconds.
    manager->playActionByName("ui_actions.json", "slide");
    scheduler->update(0.0f);
    for (int i = 0; i < 5; ++i)
        scheduler->update(0.5f);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(p.dial->getRotation(), 90.0f, 1e-3f);
    EXPECT_FALSE(slide->isPlaying());

    manager->playActionByName("ui_actions.json", "slide");
    manager->releaseActions();
    EXPECT_EQ(manager->getActionByName("ui_actions.json", "slide"), nullptr);
}

} // namespace
