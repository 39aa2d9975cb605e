// The default node loaders through a document with a node of every class they make: what each
// loader applies by name, the records it takes and drops without a word, null frames and
// textures that change nothing, callbacks resolved for menu items and controls; and the pixels
// of a loaded document's sprites and colour layer.
#include <gtest/gtest.h>

#include "ccb/CCBReader.h"
#include "ccb/CCBTestSupport.h"
#include "ccb/NodeLoader.h"
#include "ccb/NodeLoaderLibrary.h"
#include "gui/controls/ControlButton.h"
#include "gui/scroll-view/ScrollView.h"
#include "scene/AnimationCache.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scene/particles/ParticleSystemQuad.h"
#include "widgets/LeafWidgetTestSupport.h"
#include "widgets/Scale9Sprite.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using builder::CCBReader;
using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::extension::Control;
using engine::extension::ControlButton;
using engine::extension::ScrollView;
using State = Control::State;

namespace {

// Takes the document's outlets and resolves its two callbacks, counting their calls.
class Owner : public engine::Ref,
              public builder::CCBSelectorResolver,
              public builder::CCBMemberVariableAssigner {
public:
    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Ref*, const char* name) override
    {
        // The name is compared by its characters, since it comes from the document and not from
        // this literal. The cast turns a member of Owner into a handler on Ref, which is valid
        // because the handler is called on this Owner. Any other name gets null.
        return std::string(name) == "onItem" ? static_cast<engine::SEL_MenuHandler>(&Owner::onItem) : nullptr;
    }
    Control::ActionHandler onResolveControlSelector(engine::Ref*, const char* name) override
    {
        return std::string(name) == "onPress" ? static_cast<Control::ActionHandler>(&Owner::onPress)
                                              : nullptr;
    }
    bool onAssignMemberVariable(engine::Ref*, const char* name, Node* node) override
    {
        // The pointers are borrowed, not retained, so they are good only while the loaded tree
        // lives. A name met twice keeps the later node.
        nodes[name] = node;
        return true;
    }

    void onItem(engine::Ref*) { ++items; }
    void onPress(engine::Ref*, Control::EventType event) { presses.push_back(static_cast<int>(event)); }

    std::map<std::string, Node*> nodes;
    int items = 0;
    std::vector<int> presses;
};

template <class T> T* outlet(Owner* owner, const char* name)
{
    // A name the document never assigned is inserted as null, and a node of another class fails
    // the cast, so a null result covers both. That is why the tests check for null before using an
    // outlet.
    return dynamic_cast<T*>(owner->nodes[name]);
}

class CCBLoaders : public leaftest::LeafTouchTest {
protected:
    void SetUp() override
    {
        leaftest::LeafTouchTest::SetUp();
        library = builder::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        // Kept by a reference of our own, given back in TearDown. It lets the library outlive a
        // clearing of the autorelease pool in the middle of a test.
        library->retain();
        owner = new Owner();
    }
    void TearDown() override
    {
        // Null in a test that loads nothing. The reader goes first because it was built with the
        // library and the owner, and the base class is torn down last, after everything made on
        // top of it.
        if (reader)
            reader->release();
        owner->release();
        library->release();
        leaftest::LeafTouchTest::TearDown();
    }
    static void SetUpTestSuite()
    {
        leaftest::LeafTouchTest::SetUpTestSuite();
        // The caches a document loads into, and the state the first colour layer and sprite drawn
        // make for every later one.
        engine::Director* director = engine::Director::getInstance();
        engine::AnimationCache::getInstance();
        engine::Scene* warmUp = engine::Scene::create();
        warmUp->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 10, 10));
        warmUp->addChild(engine::Sprite::create());
        // A pushed scene becomes the running one when the next frame begins, so a frame is stepped
        // after the push to draw it and another after the pop to return to the scene before.
        // Dropping the shared caches comes last, when this scene is gone.
        director->pushScene(warmUp);
        test::stepFrames(1);
        director->popScene();
        test::stepFrames(1);
        leaftest::dropSharedCaches();
    }
    Node* read(const std::string& name)
    {
        // The owner takes outlets of the root too: the reader's assigner is asked for them.
        reader = new CCBReader(library, owner, owner);
        // Files the document names, such as its font, are looked up under this folder, so it must
        // be set before the graph is read.
        reader->setCCBRootPath((test::fixturesDir() + "/ccb/").c_str());
        return reader->readNodeGraphFromData(ccbtest::dataOf(ccbtest::fixture(name)), owner, Size(480, 320));
    }

    builder::NodeLoaderLibrary* library = nullptr;
    CCBReader* reader = nullptr;
    Owner* owner = nullptr;
};

TEST_F(CCBLoaders, EveryDefaultClassIsRegisteredOnce)
{
    const char* names[] = {
        "CCNode",        "CCLayer",         "CCLayerColor",    "CCLayerGradient",     "CCSprite",
        "CCLabelBMFont", "CCLabelTTF",      "CCScale9Sprite",  "CCScrollView",        "CCBFile",
        "CCMenu",        "CCMenuItemImage", "CCControlButton", "CCParticleSystemQuad"};
    for (const char* name : names)
        EXPECT_NE(library->getNodeLoader(name), nullptr) << name;
    builder::NodeLoader* first = library->getNodeLoader("CCSprite");
    // A second registration under the same name is ignored: the loader offered here is dropped and
    // the first stays. To replace a loader, the old entry has to be taken out beforehand.
    library->registerNodeLoader("CCSprite", builder::NodeLoader::create());
    EXPECT_EQ(library->getNodeLoader("CCSprite"), first);
}

TEST_F(CCBLoaders, EachLoaderAppliesItsClassProperties)
{
    // Started before the document is loaded, so every record that a loader reports ends up in the
    // text compared below.
    test::LogCapture log;
    Node* root = read("loaders.ccbi");
    ASSERT_NE(root, nullptr);
    // Keyboard and mouse records are taken and dropped silently; the only unexpected record is the
    // button's font for a fourth state, which buttons do not have.
    EXPECT_EQ(log.take(), "Unexpected property: 'titleTTF|4'!\n\n");
    auto* layer = dynamic_cast<engine::Layer*>(root);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isKeyboardEnabled());

    auto* colour = outlet<engine::LayerColor>(owner, "layerColor");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(colour->getOpacity(), 128);
    EXPECT_EQ(colour->getBlendFunc().src, 1u);
    EXPECT_EQ(colour->getBlendFunc().dst, 771u);
    EXPECT_TRUE(widgettest::sizeIs(colour->getContentSize(), Size(100, 50)));

    auto* gradient = outlet<engine::LayerGradient>(owner, "gradient");
    ASSERT_NE(gradient, nullptr);
    // The two ends differ in colour and in opacity (250 and 5), so a loader that mixed up start
    // and end would show here.
    EXPECT_EQ(gradient->getColor(), engine::Color3B(200, 0, 0));
    EXPECT_EQ(gradient->getEndColor(), engine::Color3B(0, 0, 200));
    EXPECT_EQ(gradient->getStartOpacity(), 250);
    EXPECT_EQ(gradient->getEndOpacity(), 5);
    EXPECT_EQ(gradient->getVector(), Vec2(1, 0.5f)); // not the default (0, -1)
    EXPECT_EQ(gradient->getBlendFunc().src, 770u);
    EXPECT_EQ(gradient->getBlendFunc().dst, 1u); // not the default 771

    auto* sprite = outlet<engine::Sprite>(owner, "sprite");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_TRUE(sprite->getSpriteFrame()->getRect().equals(engine::Rect(0, 0, 16, 16)));
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_FALSE(sprite->isFlippedY());
    EXPECT_EQ(sprite->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(sprite->getBlendFunc().dst, 771u);
    // A frame the sheet does not have leaves the sprite's own.
    auto* unframed = outlet<engine::Sprite>(owner, "unframed");
    ASSERT_NE(unframed, nullptr);
    EXPECT_TRUE(widgettest::sizeIs(unframed->getContentSize(), Size(0, 0)));

    auto* bmLabel = outlet<engine::Label>(owner, "bmLabel");
    ASSERT_NE(bmLabel, nullptr);
    EXPECT_EQ(bmLabel->getBMFontFilePath(), test::fixturesDir() + "/ccb/ccb_font.fnt");
    EXPECT_EQ(bmLabel->getString(), "AA");
    EXPECT_EQ(bmLabel->getColor(), engine::Color3B(10, 20, 30));

    auto* ttfLabel = outlet<engine::Label>(owner, "ttfLabel");
    ASSERT_NE(ttfLabel, nullptr);
    EXPECT_EQ(ttfLabel->getSystemFontName(), "Arial");
    // The size in the document is 12, and the loader multiplies it by the resolution scale. Taking
    // the scale from the reader keeps the check right on a screen where it is not 1.
    EXPECT_FLOAT_EQ(ttfLabel->getSystemFontSize(), 12 * CCBReader::getResolutionScale());
    EXPECT_EQ(ttfLabel->getString(), "Hi");
    // Each alignment record keeps the other axis as it was.
    EXPECT_EQ(ttfLabel->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    EXPECT_EQ(ttfLabel->getVerticalAlignment(), engine::TextVAlignment::CENTER);
    EXPECT_TRUE(widgettest::sizeIs(ttfLabel->getDimensions(), Size(80, 20)));

    auto* nine = outlet<engine::ui::Scale9Sprite>(owner, "nine");
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getAnchorPoint(), Vec2(0, 0));
    // The preferred size sizes it; the editor's content size record is dropped.
    EXPECT_TRUE(widgettest::sizeIs(nine->getContentSize(), Size(40, 30)));
    // Four different numbers, so that two insets exchanged by mistake cannot pass.
    EXPECT_FLOAT_EQ(nine->getInsetLeft(), 2);
    EXPECT_FLOAT_EQ(nine->getInsetTop(), 3);
    EXPECT_FLOAT_EQ(nine->getInsetRight(), 4);
    EXPECT_FLOAT_EQ(nine->getInsetBottom(), 5);
    EXPECT_EQ(nine->getColor(), engine::Color3B(10, 20, 30));

    auto* scroll = outlet<ScrollView>(owner, "scroll");
    ASSERT_NE(scroll, nullptr);
    // The editor's content size is the view size; the container brings its own.
    EXPECT_TRUE(widgettest::sizeIs(scroll->getViewSize(), Size(60, 40)));
    ASSERT_NE(scroll->getContainer(), nullptr);
    EXPECT_TRUE(widgettest::sizeIs(scroll->getContentSize(), Size(200, 300)));
    EXPECT_FALSE(scroll->isClippingToBounds());
    EXPECT_FALSE(scroll->isBounceable());
    EXPECT_FLOAT_EQ(scroll->getScale(), 0.5f);
    EXPECT_EQ(scroll->getDirection(), ScrollView::Direction::VERTICAL);

    ASSERT_NE(outlet<engine::Menu>(owner, "menu"), nullptr);
    EXPECT_TRUE(widgettest::sizeIs(outlet<engine::Menu>(owner, "menu")->getContentSize(), Size(0, 0)));
    auto* item = outlet<engine::MenuItemImage>(owner, "item");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_NE(item->getNormalImage(), nullptr);
    EXPECT_NE(item->getSelectedImage(), nullptr);
    // The document gives no usable frame for this state. The item is left without that image,
    // while the two before it are set.
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    item->activate(); // disabled: nothing
    item->setEnabled(true);
    item->activate();
    // One call out of two: the activation made while the item was disabled never reached the
    // handler, so the handler came from the document and the enabled flag is respected.
    EXPECT_EQ(owner->items, 1);

    auto* button = outlet<ControlButton>(owner, "button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleForState(State::NORMAL), "Go");
    EXPECT_EQ(button->getTitleForState(State::DISABLED), "No");
    EXPECT_EQ(button->getTitleTTFForState(State::NORMAL), "Arial");
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(State::NORMAL), 14);
    EXPECT_EQ(button->getLabelAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_TRUE(widgettest::sizeIs(button->getPreferredSize(), Size(120, 40)));
    EXPECT_EQ(button->getTitleColorForState(State::HIGHLIGHTED), engine::Color3B(1, 2, 3));
    EXPECT_NE(button->getBackgroundSpriteForState(State::HIGHLIGHTED), nullptr);
    EXPECT_FALSE(button->getZoomOnTouchDown());
    EXPECT_TRUE(button->isSelected());
    // Two events go out in one mask, 1 | 32 = 33. The document connected the handler to the second
    // only, so it runs once and is given 32, the single event and not the whole mask. The braces
    // below make a vector with one element of value 32, not one of 32 elements.
    button->sendActionsForControlEvents(Control::EventType::TOUCH_DOWN | Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(owner->presses, std::vector<int>{32});

    auto* particles = outlet<engine::ParticleSystemQuad>(owner, "particles");
    ASSERT_NE(particles, nullptr);
    // The radius and rotation values further down belong to radius mode, so the mode is checked
    // before any of them is asked for.
    EXPECT_EQ(particles->getEmitterMode(), engine::ParticleSystem::Mode::radiusMode);
    EXPECT_EQ(particles->getPosVar(), Vec2(3, 4));
    EXPECT_FLOAT_EQ(particles->getEmissionRate(), 20);
    EXPECT_FLOAT_EQ(particles->getDuration(), 2.5f);
    EXPECT_EQ(particles->getTotalParticles(), 40);
    EXPECT_FLOAT_EQ(particles->getLife(), 2);
    EXPECT_FLOAT_EQ(particles->getLifeVar(), 0.5f);
    EXPECT_FLOAT_EQ(particles->getStartSize(), 8);
    EXPECT_FLOAT_EQ(particles->getStartSizeVar(), 1);
    EXPECT_FLOAT_EQ(particles->getEndRadius(), 30);
    EXPECT_FLOAT_EQ(particles->getEndRadiusVar(), 6);
    EXPECT_FLOAT_EQ(particles->getRotatePerSecondVar(), 10);
    EXPECT_FLOAT_EQ(particles->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(particles->getStartColorVar().a, 0.5f);
    EXPECT_FLOAT_EQ(particles->getEndColorVar().r, 0.25f);
    ASSERT_NE(particles->getTexture(), nullptr);
    EXPECT_TRUE(particles->isBlendAdditive());
    // A texture that cannot be loaded changes neither the texture nor the blending.
    auto* untextured = outlet<engine::ParticleSystemQuad>(owner, "untextured");
    ASSERT_NE(untextured, nullptr);
    EXPECT_FALSE(untextured->isBlendAdditive());
}

TEST_F(CCBLoaders, CutOrFlippedDocumentsOfEveryClassFailCleanly)
{
    const std::string whole = ccbtest::fixture("loaders.ccbi");
    auto readBytes = [&](const std::string& bytes) {
        // Unlike read, this can run many times: the reader of the previous round is released
        // first, and the last one is left to TearDown.
        if (reader)
            reader->release();
        reader = new CCBReader(library, owner, owner);
        reader->setCCBRootPath((test::fixturesDir() + "/ccb/").c_str());
        return reader->readNodeGraphFromData(ccbtest::dataOf(bytes), owner, Size(480, 320));
    };
    // Every cut loses at least one byte of the node graph, so none may give a root: a partly built
    // tree is not returned.
    for (size_t length = 4; length < whole.size(); ++length) {
        test::LogCapture log;
        EXPECT_EQ(readBytes(whole.substr(0, length)), nullptr) << "cut at " << length;
        // The report of the button's font ends in one exclamation mark and two line ends, while
        // the line about the cut has no exclamation mark. Line ends minus twice the marks
        // therefore leaves the cut alone: 1 - 0 = 1 before the button is read, 3 - 2 = 1 after it.
        const std::string text = log.take();
        // The button's unexpected record, when read before the cut, comes first; the cut is one line.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n') - 2 * std::count(text.begin(), text.end(), '!'),
                  1)
            << "cut at " << length << ": " << text;
        // The outlets of a failed load point into a tree nobody keeps, so they are forgotten
        // before the next round.
        owner->nodes.clear();
    }
    // Each byte with one of its bits flipped, every bit position in turn.
    for (size_t byte = 0; byte < whole.size(); ++byte) {
        std::string flipped = whole;
        // One flip for each byte rather than eight, since a whole graph is loaded every time: byte
        // 0 has bit 0 flipped, byte 9 bit 1.
        flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << (byte % 8)));
        test::LogCapture log;
        // The result is not checked, because some flips still make a loadable document and others
        // do not. The round passes if loading comes back; the capture holds whatever was logged.
        readBytes(flipped);
        owner->nodes.clear();
        // Frees the trees of this round at once; otherwise one for each byte of the file would
        // pile up until the test ends. The outlets are cleared first because they point into those
        // trees, and the library survives through the reference taken in SetUp.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(CCBLoaders, LoadedNodesDraw)
{
    Node* root = read("drawn.ccbi");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    // Points inside a shape are paired with points outside it. Red at 93 and 100 but black at
    // (110, 100) puts the right edge of that shape between 100 and 110, so a wrong size or place
    // shows up as well as a wrong colour.
    struct Case {
        int x, y;
        test::Pixel colour;
    } cases[] = {{100, 100, {255, 0, 0, 255}}, {93, 93, {255, 0, 0, 255}},  {300, 200, {0, 0, 255, 255}},
                 {306, 206, {0, 0, 255, 255}}, {220, 40, {0, 255, 0, 255}}, {150, 250, {0, 0, 0, 255}},
                 {110, 100, {0, 0, 0, 255}}};
    std::vector<test::Pixel> seen;
    // The pixels are read inside the frame, after the drawing and before the buffers are
    // exchanged, since the contents of the back buffer are undefined after that.
    engine::EventListenerCustom* listener =
        dispatcher->addCustomEventListener(engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
            // Each frame starts the list anew, so it holds one colour per point even if more than
            // one frame is drawn.
            seen.clear();
            for (const Case& c : cases)
                seen.push_back(test::readPixel(c.x, c.y));
        });
    test::stepFrames(1);
    // The listener refers to local variables of this test, so it must be gone before they are.
    dispatcher->removeEventListener(listener);
    // If the event never came the list is empty, and the test stops here rather than passing a
    // loop that runs zero times.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(spritetest::pixelNear(seen[i], cases[i].colour)) << cases[i].x << ", " << cases[i].y;
}

} // namespace
