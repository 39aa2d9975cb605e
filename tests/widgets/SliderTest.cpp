// The slider: its bar, progress and ball on read-back pixels; the events of injected touches in
// order, with the percent each one sees; the ball's press looks; clamping, a maximum of 0, a bar of
// no length and a progress image of no size; nine-slice switching, clones and the factory name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LeafWidgetTestSupport.h"
#include "foundation/base/ObjectFactory.h"
#include "scene/Sprite.h"
#include "widgets/Helper.h"
#include "widgets/Scale9Sprite.h"
#include "widgets/Slider.h"

namespace {

using engine::EventTouch;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::Slider;
using engine::ui::Widget;
using leaftest::Block;
using leaftest::fixture;
using test::Pixel;
using widgettest::sizeIs;

const Pixel kPressedColour{0, 255, 128, 255};
const Pixel kDisabledColour{128, 64, 0, 255};

// A slider whose renderers the tests look at.
class SliderProbe : public Slider {
public:
    static SliderProbe* create()
    {
        auto* slider = new SliderProbe();
        return engine::autoreleaseOrDelete(slider, slider->init());
    }

    engine::Node* ball() const { return _slidBallRenderer; }
    engine::Sprite* normalBall() const { return _slidBallNormalRenderer; }
    engine::Sprite* pressedBall() const { return _slidBallPressedRenderer; }
    engine::ui::Scale9Sprite* progress() const { return _progressBarRenderer; }
    float barLength() const { return _barLength; }
};

// A 200 x 20 bar image with a 30 x 30 ball, its lower left corner at `origin`.
SliderProbe* barAndBall(Vec2 origin)
{
    SliderProbe* slider = SliderProbe::create();
    slider->loadBarTexture(fixture("bar.png"));
    slider->loadSlidBallTextureNormal(fixture("pressed.png"));
    slider->setAnchorPoint(Vec2::ZERO);
    slider->setPosition(origin);
    return slider;
}

class SliderGLTest : public leaftest::LeafGLTest {};

TEST_F(SliderGLTest, ProgressCoversTheBarUpToTheBall)
{
    // A plain brown bar stretched to 200 x 40, the four-colour image as progress, the green ball.
    struct Case {
        const char* name;
        bool scale9;
        int percent;
    };
    const Case cases[] = {
        {"empty", false, 0},      {"a quarter", false, 25},       {"full", false, 100},
        {"nine-slice", true, 25}, {"nine-slice, most", true, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slider* slider = Slider::create(fixture("disabled.png"), fixture("pressed.png"));
        slider->loadProgressBarTexture(fixture("bar.png"));
        slider->setScale9Enabled(c.scale9);
        slider->ignoreContentAdaptWithSize(false);
        slider->setContentSize(Size(200, 40));
        slider->setPercent(c.percent);
        slider->setAnchorPoint(Vec2::ZERO);
        slider->setPosition(Vec2(40, 40));
        // The row below the ball, and the ball's middle row with what is above the bar.
        const std::vector<Block> seen = drawAndRead({slider}, {Rect(40, 42, 200, 1), Rect(20, 60, 240, 1)});
        const int filled = 2 * c.percent;
        int lastProgress = -1;
        for (int x = 0; x < 200; ++x)
            if (!spritetest::pixelNear(seen[0].at(x, 0), kDisabledColour))
                lastProgress = x;
        EXPECT_EQ(lastProgress, filled - 1);
        EXPECT_EQ(seen[0].count(kDisabledColour), 200 - filled);
        if (!c.scale9 && c.percent > 0) {
            EXPECT_TRUE(spritetest::pixelNear(seen[0].at(1, 0), {255, 0, 0, 255}));
        }
        // The ball is centred on the end of the progress and drawn over both bars.
        const Block& middle = seen[1];
        EXPECT_EQ(middle.count(kPressedColour), 30);
        EXPECT_TRUE(spritetest::pixelNear(middle.at(20 + filled, 0), kPressedColour));
        EXPECT_FALSE(spritetest::pixelNear(middle.at(20 + filled - 16, 0), kPressedColour));
        EXPECT_FALSE(spritetest::pixelNear(middle.at(20 + filled + 16, 0), kPressedColour));
    }
}

class SliderTouchTest : public leaftest::LeafTouchTest {
protected:
    // The slider's lower left corner.
    const Vec2 kOrigin{20, 100};

    void at(EventTouch::EventCode code, float x, float y) { touch(code, kOrigin + Vec2(x, y)); }
};

TEST_F(SliderTouchTest, TouchesReportInOrderWithThePercentTheySet)
{
    SliderProbe* slider = barAndBall(kOrigin);
    scene->addChild(slider);
    test::stepFrames(1);
    ASSERT_FLOAT_EQ(slider->barLength(), 200.f);

    std::vector<std::string> log;
    slider->addTouchEventListener(
        [&log](engine::Ref*, Widget::TouchEventType t) { log.push_back("touch " + std::to_string(int(t))); });
    slider->addClickEventListener([&log](engine::Ref*) { log.push_back("click"); });
    slider->addEventListener([&log, slider](engine::Ref* sender, Slider::EventType e) {
        EXPECT_EQ(sender, slider);
        log.push_back(std::to_string(int(e)) + "@" + std::to_string(slider->getPercent()));
    });
    slider->addCCSEventListener(
        [&log](engine::Ref*, int e) { log.push_back("editor " + std::to_string(e)); });

    struct Point {
        float x, y;
    };
    struct Drag {
        const char* name;
        Point press;
        std::vector<Point> moves;
        bool cancel;
        std::vector<std::string> log;
    };
    const Drag drags[] = {
        {"moves truncate and clamp, the same percent twice reports twice, lifted off the slider",
         {50, 10},
         {{199.9f, 10}, {199.9f, 10}, {-3, 60}, {250, 10}},
         false,
         {"touch 0", "1@25", "editor 0", "0@99", "editor 0", "0@99", "editor 0", "0@0", "editor 0", "0@100",
          "editor 0", "touch 2", "click", "0@100", "editor 0", "2@100", "editor 0"}},
        {"cancelled", {100, 10}, {}, true, {"touch 0", "1@50", "editor 0", "touch 3", "3@50", "editor 0"}},
        // The ball reaches above the bar and takes the touch there.
        {"on the ball above the bar",
         {100, 23},
         {},
         false,
         {"touch 0", "1@50", "editor 0", "touch 2", "click", "0@50", "editor 0", "2@50", "editor 0"}},
        {"above both", {100, 40}, {}, false, {}},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.name);
        log.clear();
        at(EventTouch::EventCode::BEGAN, d.press.x, d.press.y);
        Point last = d.press;
        for (const Point& p : d.moves) {
            at(EventTouch::EventCode::MOVED, p.x, p.y);
            last = p;
        }
        at(d.cancel ? EventTouch::EventCode::CANCELLED : EventTouch::EventCode::ENDED, last.x, last.y);
        EXPECT_EQ(log, d.log);
    }
    // Setters never report.
    log.clear();
    slider->setPercent(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(SliderTouchTest, TheBallZoomsWithoutAPressedImage)
{
    SliderProbe* slider = barAndBall(kOrigin);
    scene->addChild(slider);
    test::stepFrames(1);
    struct Case {
        const char* name;
        std::string pressedImage;
        float zoom;
        float pressedScale;
        bool pressedShown;
    };
    const Case cases[] = {
        // A zoom of 0 here leaves the slider's own.
        {"default zoom", "", 0.f, 1.1f, false},
        {"own zoom", "", 0.5f, 1.5f, false},
        {"pressed image", fixture("disabled.png"), 0.1f, 1.0f, true},
        {"pressed image taken away", "", 0.1f, 1.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider->loadSlidBallTexturePressed(c.pressedImage);
        if (c.zoom != 0.f)
            slider->setZoomScale(c.zoom);
        at(EventTouch::EventCode::BEGAN, 100, 10);
        EXPECT_FLOAT_EQ(slider->normalBall()->getScaleX(), c.pressedScale);
        EXPECT_FLOAT_EQ(slider->normalBall()->getScaleY(), c.pressedScale);
        EXPECT_EQ(slider->normalBall()->isVisible(), !c.pressedShown);
        EXPECT_EQ(slider->pressedBall()->isVisible(), c.pressedShown);
        // A drag off the slider keeps the look until the touch ends.
        at(EventTouch::EventCode::MOVED, 100, 200);
        EXPECT_FLOAT_EQ(slider->normalBall()->getScaleX(), c.pressedScale);
        at(EventTouch::EventCode::ENDED, 100, 200);
        EXPECT_FLOAT_EQ(slider->normalBall()->getScaleX(), 1.f);
        EXPECT_TRUE(slider->normalBall()->isVisible());
        EXPECT_FALSE(slider->pressedBall()->isVisible());
    }
}

TEST_F(SliderTouchTest, PercentsStayInRangeWithNothingToDivideBy)
{
    SliderProbe* slider = barAndBall(kOrigin);
    scene->addChild(slider);
    test::stepFrames(1);
    EXPECT_EQ(slider->getPercent(), 0);
    slider->setPercent(101);
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setPercent(-5);
    EXPECT_EQ(slider->getPercent(), 0);

    // A new maximum waits for the next set or adaptation.
    slider->setPercent(80);
    slider->setMaxPercent(50);
    EXPECT_EQ(slider->getPercent(), 80);
    EXPECT_EQ(slider->ball()->getPosition(), Vec2(160, 10));
    slider->loadBarTexture(fixture("bar.png"));
    test::stepFrames(1);
    EXPECT_EQ(slider->getPercent(), 50);
    EXPECT_EQ(slider->ball()->getPosition(), Vec2(200, 10));

    // A maximum of 0 keeps the ball at the start.
    slider->setMaxPercent(0);
    slider->setPercent(10);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(slider->ball()->getPosition(), Vec2(0, 10));
    std::vector<int> seen;
    slider->addEventListener([&seen](engine::Ref* sender, Slider::EventType) {
        seen.push_back(static_cast<Slider*>(sender)->getPercent());
    });
    at(EventTouch::EventCode::BEGAN, 150, 10);
    at(EventTouch::EventCode::ENDED, 150, 10);
    EXPECT_EQ(seen, std::vector<int>({0, 0, 0}));

    // No bar image: a bar of no length, a touch on the ball sets 0; no progress image: scale 1.
    SliderProbe* ballOnly = SliderProbe::create();
    ballOnly->loadSlidBallTextureNormal(fixture("pressed.png"));
    ballOnly->setPosition(Vec2(300, 300));
    scene->addChild(ballOnly);
    test::stepFrames(1);
    ASSERT_FLOAT_EQ(ballOnly->barLength(), 0.f);
    ballOnly->setPercent(0);
    seen.clear();
    ballOnly->addEventListener([&seen](engine::Ref* sender, Slider::EventType) {
        seen.push_back(static_cast<Slider*>(sender)->getPercent());
    });
    touch(EventTouch::EventCode::BEGAN, Vec2(305, 305));
    touch(EventTouch::EventCode::MOVED, Vec2(310, 305));
    touch(EventTouch::EventCode::ENDED, Vec2(310, 305));
    EXPECT_EQ(seen, std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(ballOnly->ball()->getPosition(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(ballOnly->progress()->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(ballOnly->progress()->getScaleY(), 1.f);
    EXPECT_FLOAT_EQ(slider->progress()->getScaleX(), 1.f);
}

TEST_F(SliderTouchTest, NineSliceFilesClonesAndTheFactory)
{
    Slider* slider = Slider::create(fixture("bar.png"), fixture("pressed.png"));
    EXPECT_TRUE(sizeIs(slider->getContentSize(), Size(200, 20)));
    EXPECT_TRUE(sizeIs(slider->getVirtualRendererSize(), Size(200, 20)));
    EXPECT_TRUE(slider->isTouchEnabled());

    // Nine-slice mode stops ignoring the size, holds that against a request, and gives it back.
    ASSERT_TRUE(slider->isIgnoreContentAdaptWithSize());
    slider->setScale9Enabled(true);
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());
    slider->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());
    slider->setScale9Enabled(false);
    EXPECT_TRUE(slider->isIgnoreContentAdaptWithSize());

    // Insets are kept within the image they slice.
    slider->setCapInsets(Rect(10, 5, 500, 5));
    EXPECT_TRUE(slider->getCapInsetsBarRenderer().equals(
        engine::ui::Helper::restrictCapInsetRect(Rect(10, 5, 500, 5), Size(200, 20))));
    EXPECT_TRUE(slider->getCapInsetsProgressBarRenderer().equals(
        engine::ui::Helper::restrictCapInsetRect(Rect(10, 5, 500, 5), Size::ZERO)));

    // What each load was given, including a name that loads nothing.
    slider->loadSlidBallTextures(fixture("pressed.png"), "", "nothing", Widget::TextureResType::PLIST);
    struct File {
        engine::ResourceData data;
        int type;
        std::string name;
    };
    const File files[] = {
        {slider->getBackFile(), 0, fixture("bar.png")},
        {slider->getProgressBarFile(), 0, ""},
        {slider->getBallNormalFile(), 1, fixture("pressed.png")},
        {slider->getBallPressedFile(), 1, ""},
        {slider->getBallDisabledFile(), 1, "nothing"},
    };
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.data.type, f.type);
        EXPECT_EQ(f.data.file, f.name);
        EXPECT_EQ(f.data.plist, "");
    }

    // The clone's percent is clamped by its own maximum before it takes the source's.
    int reports = 0;
    slider->addEventListener([&reports](engine::Ref*, Slider::EventType) { ++reports; });
    slider->setMaxPercent(200);
    slider->setPercent(150);
    auto* copy = dynamic_cast<Slider*>(slider->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPercent(), 100);
    EXPECT_EQ(copy->getMaxPercent(), 200);
    EXPECT_TRUE(sizeIs(copy->getVirtualRendererSize(), Size(200, 20)));
    scene->addChild(copy);
    copy->setAnchorPoint(Vec2::ZERO);
    copy->setPosition(Vec2(20, 100));
    test::stepFrames(1);
    touch(EventTouch::EventCode::BEGAN, Vec2(70, 110));
    touch(EventTouch::EventCode::CANCELLED, Vec2(70, 110));
    EXPECT_EQ(reports, 2);

    engine::Ref* made = engine::ObjectFactory::getInstance()->createObject("Slider");
    ASSERT_NE(dynamic_cast<Slider*>(made), nullptr);
    EXPECT_EQ(dynamic_cast<Widget*>(made)->getDescription(), "Slider");
}

} // namespace
