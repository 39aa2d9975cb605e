// The editor components: attribute values from the run-time dictionary and the attribute file,
// and the controller's listeners on the frame's dispatcher (one per input, rebuilt on a change of
// mode or priority, a single touch claimed and swallowed, none left by a destroyed controller).
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/FrameServices.h"
#include "foundation/events/EventAcceleration.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/Node.h"
#include "studio/StudioTestSupport.h"
#include "studio/components/ComAttribute.h"
#include "studio/components/ComController.h"
#include "studio/components/ComponentData.h"

namespace {

using studio::ComAttribute;
using studio::ComController;
using studio::ComponentData;

// ---- [Attributes] -------------------------------------------------------------------------------

TEST(ComAttribute, TheDictionaryAnswersFirstThenTheFileThenTheDefault)
{
    studiotest::SearchPaths paths({test::fixturesDir() + "/studio"});
    ComAttribute* attributes = ComAttribute::create();
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->getName(), "CCComAttribute");
    // Nothing parsed: only the defaults.
    EXPECT_FLOAT_EQ(attributes->getFloat("speed", 1.0f), 1.0f);

    // The getters convert: 5 stored as an int reads back as the text "5", and the text "7" reads
    // back as the int 7. The second write to "flag" replaces the first, whatever its type.
    attributes->setInt("five", 5);
    attributes->setString("seven", "7");
    attributes->setBool("flag", true);
    attributes->setFloat("flag", 0.5f);
    EXPECT_EQ(attributes->getString("five"), "5");
    EXPECT_EQ(attributes->getInt("seven"), 7);
    EXPECT_FLOAT_EQ(attributes->getFloat("flag"), 0.5f);

    ASSERT_TRUE(attributes->parse(engine::FileUtils::getInstance()->fullPathForFilename("attributes.json")));
    struct Case {
        const char* key;
        float def;
        float expected;
    };
    // "speed" comes from the file. "absent" falls back to its default of 9, but "nothing" gives 0
    // in spite of the same default. "five" was set before the parse and still answers, so parsing
    // a file does not empty the dictionary.
    for (const Case& c : std::vector<Case>{
             {"speed", 1.0f, 2.5f}, {"nothing", 9.0f, 0.0f}, {"absent", 9.0f, 9.0f}, {"five", 1.0f, 5.0f}})
        EXPECT_FLOAT_EQ(attributes->getFloat(c.key, c.def), c.expected) << c.key;
    EXPECT_EQ(attributes->getInt("count", 1), 7);
    EXPECT_EQ(attributes->getString("name", "x"), "hero");
    EXPECT_FALSE(attributes->getBool("nothing", true));
    // A value set after the parse hides the file's own: "speed" goes from 2.5 to 3.
    attributes->setFloat("speed", 3.0f);
    EXPECT_FLOAT_EQ(attributes->getFloat("speed", 1.0f), 3.0f);

    // A file that is not JSON fails and leaves nothing of the earlier file behind.
    EXPECT_FALSE(
        attributes->parse(engine::FileUtils::getInstance()->fullPathForFilename("attributes_bad.json")));
    EXPECT_EQ(attributes->getInt("count", 1), 1);
}

TEST(ComAttribute, SerializeNamesTheComponentAndParsesTheFileItNames)
{
    studiotest::SearchPaths paths({test::fixturesDir() + "/studio"});
    struct Case {
        const char* json;
        bool result;
        const char* name;
    };
    // A given name wins over the class name, which is used when there is no name. The name is set
    // even when the call then fails, as the last case shows with "A". Without a class name the
    // call fails and the component keeps the name it was created with. A file entry that is null
    // or has no resourceType also fails.
    for (
        const Case& c : std::vector<Case>{
            {R"({"classname":"CCComAttribute","name":"stats","fileData":{"path":"attributes.json","resourceType":0}})",
             true, "stats"},
            {R"({"classname":"CCComAttribute","fileData":{"path":"attributes.json","resourceType":0}})", true,
             "CCComAttribute"},
            {R"({"classname":"CCComAttribute","fileData":{"path":"attributes.json"}})", false,
             "CCComAttribute"},
            {R"({"classname":"CCComAttribute","fileData":null})", false, "CCComAttribute"},
            {R"({"fileData":{"path":"attributes.json","resourceType":0}})", false, "CCComAttribute"},
            {R"({"classname":"A","fileData":{"path":"/etc/hostname","resourceType":0}})", false, "A"},
        }) {
        ComAttribute* attributes = ComAttribute::create();
        rapidjson::Document document;
        document.Parse(c.json);
        ComponentData data;
        // The data only points at the document, which therefore has to live until serialize
        // returns.
        data.json = &document;
        test::LogCapture log;
        EXPECT_EQ(attributes->serialize(&data), c.result) << c.json;
        EXPECT_EQ(attributes->getName(), c.name) << c.json;
        if (c.result) {
            // Reading 2.5 without setting it first proves that the named file was really parsed,
            // not just accepted.
            EXPECT_FLOAT_EQ(attributes->getFloat("speed"), 2.5f);
        }
    }
    // Neither a null pointer nor data whose json was never set is an error to crash on: both
    // simply return false.
    EXPECT_FALSE(ComAttribute::create()->serialize(nullptr));
    ComponentData none;
    EXPECT_FALSE(ComAttribute::create()->serialize(&none));
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// ---- [Controller] -------------------------------------------------------------------------------

class CountingController : public ComController {
public:
    static CountingController* create()
    {
        auto* controller = new CountingController();
        return engine::autoreleaseOrDelete(controller, controller->init());
    }
    // Counts the touch, then lets the base class decide whether to claim it, so the swallowing
    // seen in the tests is the controller's own. The other overrides only count.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override
    {
        ++began;
        return ComController::onTouchBegan(touch, event);
    }
    void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) override { ++touchesBegan; }
    // Presses and releases share one counter, so a test that sends a single press expects exactly
    // 1.
    void onKeyPressed(engine::EventKeyboard::KeyCode, engine::Event*) override { ++keys; }
    void onKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override { ++keys; }
    void onAcceleration(engine::Acceleration*, engine::Event*) override { ++accelerations; }
    int began = 0, touchesBegan = 0, keys = 0, accelerations = 0;
};

class ControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        dispatcher = engine::FrameServices::getEventDispatcher();
        ASSERT_NE(dispatcher, nullptr);
        // The dispatcher is shared with other tests, so its state is kept here and put back in
        // TearDown.
        wasEnabled = dispatcher->isEnabled();
        dispatcher->setEnabled(true);
        controller = CountingController::create();
        // The fixture holds its own reference because a test may clear the pool while it still
        // needs the controller.
        controller->retain();
    }
    void TearDown() override
    {
        controller->release();
        // The listener's callback captures the fixture, so it must leave the dispatcher before the
        // fixture is destroyed.
        if (other)
            dispatcher->removeEventListener(other);
        dispatcher->setEnabled(wasEnabled);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Sends one touch at (10, 10) through the dispatcher. The listeners run before dispatchEvent
    // returns, so the event can live on the stack and the counters can be read straight after the
    // call.
    void touchBegan()
    {
        finger.setTouchInfo(0, 10.0f, 10.0f);
        engine::EventTouch event;
        event.setEventCode(engine::EventTouch::EventCode::BEGAN);
        event.setTouches({&finger});
        dispatcher->dispatchEvent(&event);
    }
    // A one-at-a-time listener of its own at `priority`, counting the touches it is offered.
    void listenAt(int priority)
    {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed, so listeners with a later priority are still
        // offered it.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++otherBegan;
            return false;
        };
        // Lower numbers are served first: a listener at 5 comes after a controller at -1 and
        // before one at 10.
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        // Only one listener is remembered for TearDown to remove, so a test should call this at
        // most once.
        other = listener;
    }

    engine::EventDispatcher* dispatcher = nullptr;
    bool wasEnabled = false;
    CountingController* controller = nullptr;
    engine::EventListener* other = nullptr;
    int otherBegan = 0;
    engine::Touch finger;
};

TEST_F(ControllerTest, EachInputHasOneListenerWhileItIsOn)
{
    EXPECT_EQ(controller->getName(), "CCComController");
    EXPECT_EQ(controller->getTouchPriority(), -1);
    EXPECT_EQ(controller->getTouchMode(), 0);
    // Touch input is off in a new controller, so this touch is not counted.
    touchBegan();
    EXPECT_EQ(controller->touchesBegan, 0);

    controller->setTouchEnabled(true);
    // Turning on what is already on must not add a second listener: the next touch would then be
    // counted twice.
    controller->setTouchEnabled(true);
    touchBegan();
    EXPECT_EQ(controller->touchesBegan, 1);
    controller->setTouchEnabled(false);
    touchBegan();
    EXPECT_EQ(controller->touchesBegan, 1);
    controller->setTouchEnabled(true);
    touchBegan();
    EXPECT_EQ(controller->touchesBegan, 2);

    // One at a time: the listener is rebuilt, and a touch it claims goes no further.
    listenAt(5);
    // The change takes effect at once while touch is on. The count of the old mode stays at 2, and
    // the controller, at priority -1, claims the touch before the listener at 5 is offered it.
    controller->setTouchMode(1);
    touchBegan();
    EXPECT_EQ(controller->touchesBegan, 2);
    EXPECT_EQ(controller->began, 1);
    EXPECT_EQ(otherBegan, 0);

    // A priority stored while touch is off is the one used when it comes on again.
    controller->setTouchEnabled(false);
    controller->setTouchPriority(10);
    EXPECT_EQ(controller->getTouchPriority(), 10);
    // With the controller off nothing claims the touch, so the other listener gets its first one.
    touchBegan();
    EXPECT_EQ(otherBegan, 1);
    controller->setTouchEnabled(true);
    touchBegan();
    // At priority 10 the controller now comes after the listener at 5. That one is offered the
    // touch first, going from 1 to 2, and declines it, so the controller's count rises to 2 as
    // well. At the old priority of -1 the controller would have swallowed the touch and this count
    // would still be 1.
    EXPECT_EQ(otherBegan, 2);
    EXPECT_EQ(controller->began, 2);

    controller->setKeypadEnabled(true);
    // As with touch, the repeated call must leave one listener, so one press counts once.
    controller->setKeypadEnabled(true);
    engine::EventKeyboard pressed(engine::EventKeyboard::KeyCode::KEY_DPAD_LEFT, true);
    dispatcher->dispatchEvent(&pressed);
    EXPECT_EQ(controller->keys, 1);
    controller->setKeypadEnabled(false);
    dispatcher->dispatchEvent(&pressed);
    EXPECT_EQ(controller->keys, 1);

    controller->setAccelerometerEnabled(true);
    engine::Acceleration value;
    engine::EventAcceleration shake(value);
    dispatcher->dispatchEvent(&shake);
    EXPECT_EQ(controller->accelerations, 1);
    EXPECT_TRUE(controller->isAccelerometerEnabled());
}

TEST_F(ControllerTest, ADestroyedControllerLeavesNoListenerBehind)
{
    CountingController* gone = CountingController::create();
    gone->retain();
    gone->setTouchEnabled(true);
    gone->setKeypadEnabled(true);
    // This drops the test's own reference, and clearing the pool drops the one left by create(),
    // which destroys the controller. Its inputs are still on at that point, so the listeners have
    // to go with it.
    gone->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // The dispatcher would call the freed controller here.
    touchBegan();
    // A key press follows the touch because each input has its own listener. There is no count to
    // check: the test passes if both dispatches return normally.
    engine::EventKeyboard pressed(engine::EventKeyboard::KeyCode::KEY_DPAD_LEFT, true);
    dispatcher->dispatchEvent(&pressed);
}

class UpdatedNode : public engine::Node {
public:
    static UpdatedNode* create() { return engine::autoreleaseOrDelete(new UpdatedNode(), true); }
    // Does not call the base class, so it counts just the scheduler's calls.
    void update(float) override { ++updates; }
    int updates = 0;
};

TEST_F(ControllerTest, AddingTheControllerSchedulesTheOwnersUpdate)
{
    UpdatedNode* owner = UpdatedNode::create();
    owner->retain();
    // A first tick shows that the node is not scheduled by itself, so the later update is due to
    // the added controller.
    engine::FrameServices::getScheduler()->update(0.1f);
    EXPECT_EQ(owner->updates, 0);
    // Added to a node that is not running: the update waits, paused, until the node runs.
    owner->addComponent(controller);
    engine::FrameServices::getScheduler()->update(0.1f);
    EXPECT_EQ(owner->updates, 0);
    // Resuming by hand stands in for the node starting to run. The tick missed while paused is not
    // made up, so the next one brings the count to 1, not 2.
    owner->resume();
    engine::FrameServices::getScheduler()->update(0.1f);
    EXPECT_EQ(owner->updates, 1);
    // The node leaves the scheduler and lets go of the controller before its last reference is
    // dropped. The controller itself lives on through the fixture's reference until TearDown.
    owner->unscheduleUpdate();
    owner->removeAllComponents();
    owner->release();
}

} // namespace
