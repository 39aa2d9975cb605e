// TrueType labels without an effect of their own shader join the renderer's batched quads: labels
// of one glyph page, blend and program make one draw, each with its own colour and opacity in its
// vertices, and the picture is the one each label's own draw makes, pixel for pixel. Labels with
// an outline, a glow or a shadow, a custom program, letters handed out, or colours whose product
// eight bits cannot hold exactly keep their own draw. Past 65,536 vertices the labels stay one
// draw where the driver takes 32-bit indices, and split where it takes 16-bit ones only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LabelsTestSupport.h"
#include "ScopedIndexWidth.h"
#include "scene/ClippingNode.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::Node;
using engine::Size;
using engine::TTFConfig;
using engine::Vec2;
using labelstest::Frame;

// A label that always keeps its own draw: the picture batched labels must match.
class OwnDrawLabel : public Label {
public:
    static Label* create(const TTFConfig& config, const std::string& text)
    {
        auto* label = new OwnDrawLabel();
        if (!label->initWithTTF(config, text)) {
            delete label;
            return nullptr;
        }
        label->autorelease();
        return label;
    }

protected:
    bool canBatchText() const override { return false; }
};

using LabelMaker = std::function<Label*(const TTFConfig&, const std::string&)>;

Label* batchedLabel(const TTFConfig& config, const std::string& text)
{
    return Label::createWithTTF(config, text);
}

TTFConfig coverageFont()
{
    return TTFConfig(labelstest::ttfPath(), 20.0f);
}

TTFConfig distanceFieldFont()
{
    TTFConfig config(labelstest::ttfPath(), 20.0f);
    config.distanceFieldEnabled = true;
    return config;
}

// One label of each look, each its own colours; `make` makes every label of the scene.
Node* labelsOfEveryLook(const LabelMaker& make, const TTFConfig& config)
{
    // Over grey, so that what a glyph's edge lets through shows too.
    Node* root = engine::LayerColor::create(Color4B(90, 70, 110, 255));
    int slot = 0;
    auto add = [&](Label* label, Node* parent = nullptr) {
        EXPECT_NE(label, nullptr);
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(Vec2(12.0f + static_cast<float>(slot % 4) * 116.0f,
                                10.0f + static_cast<float>(slot / 4) * 52.0f));
        (parent ? parent : root)->addChild(label);
        ++slot;
        return label;
    };
    const std::string text = "HIgAV";
    add(make(config, text));
    add(make(config, text))->setTextColor(Color4B(255, 64, 0, 255));
    add(make(config, text))->setColor(Color3B(0, 255, 128));
    Label* faded = add(make(config, text));
    faded->setOpacity(140);
    faded->setTextColor(Color4B(0, 200, 255, 255));
    add(make(config, text))->setTextColor(Color4B(255, 255, 0, 128));
    Label* rotated = add(make(config, text));
    rotated->setRotation(30.0f);
    rotated->setTextColor(Color4B(40, 255, 90, 255));
    Label* scaled = add(make(config, text));
    scaled->setScale(1.6f, 0.7f);
    scaled->setTextColor(Color4B(255, 0, 255, 255));
    // Clipped by a stencil through its middle, and by its own box.
    engine::DrawNode* stencil = engine::DrawNode::create();
    stencil->drawSolidRect(Vec2(0.0f, 0.0f), Vec2(480.0f, 10.0f + 7.0f * 52.0f + 8.0f),
                           engine::Color4F::WHITE);
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    root->addChild(clip);
    add(make(config, text), clip)->setTextColor(Color4B(120, 180, 255, 255));
    Label* clamped = add(make(config, "HI HI HI HI"));
    clamped->setDimensions(40.0f, 24.0f);
    clamped->setOverflow(Label::Overflow::CLAMP);
    clamped->setTextColor(Color4B(255, 160, 40, 255));
    // Both colours in between in every channel: eight bits hold no exact product.
    Label* inexact = add(make(config, text));
    inexact->setColor(Color3B(128, 128, 128));
    inexact->setOpacity(200);
    inexact->setTextColor(Color4B(200, 100, 50, 150));
    // A system-font label between them, drawn from its own texture.
    Label* system = Label::createWithSystemFont("Sys", "DejaVu Sans", 16.0f);
    system->setColor(Color3B(255, 255, 0));
    add(system);
    add(make(config, text))->setTextColor(Color4B(0, 0, 255, 255));
    return root;
}

class LabelBatchTest : public labelstest::LabelGLTest {
protected:
    // The frame and the draws it took.
    Frame renderCountingDraws(Node* node, long& draws)
    {
        const Frame frame = render(node);
        draws = lastFrameDraws();
        return frame;
    }

    static int differingPixels(const Frame& a, const Frame& b)
    {
        int count = 0;
        for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
            count +=
                (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2])
                    ? 1
                    : 0;
        return count;
    }
};

TEST_F(LabelBatchTest, BatchedLabelsLookAsTheirOwnDrawsPixelForPixel)
{
    for (const bool distanceField : {false, true}) {
        SCOPED_TRACE(distanceField ? "distance field" : "coverage");
        const TTFConfig config = distanceField ? distanceFieldFont() : coverageFont();
        long ownDraws = 0;
        long batchedDraws = 0;
        const Frame own = renderCountingDraws(labelsOfEveryLook(OwnDrawLabel::create, config), ownDraws);
        const Frame batched = renderCountingDraws(labelsOfEveryLook(batchedLabel, config), batchedDraws);
        ASSERT_EQ(own.rgba.size(), batched.rgba.size());
        EXPECT_GT(labelstest::inkedBox(own).width(), 400);
        EXPECT_EQ(differingPixels(own, batched), 0);
        EXPECT_TRUE(own.rgba == batched.rgba);
        // Fewer draws for the same picture.
        EXPECT_LT(batchedDraws, ownDraws);
    }
}

TEST_F(LabelBatchTest, LabelsOfOnePageJoinOneDrawAndEffectsKeepTheirOwn)
{
    // Each case: the labels in scene order, and the draws of the frame.
    enum Look { PLAIN, FADED, OUTLINE, SHADOW, GLOW, DISTANCE_FIELD, INEXACT, LETTER, CUSTOM_PROGRAM };
    struct Case {
        const char* name;
        std::vector<Look> labels;
        long draws;
    };
    const Case cases[] = {
        {"twelve plain labels", std::vector<Look>(12, PLAIN), 1},
        {"plain and faded ones", {PLAIN, FADED, PLAIN, FADED, FADED}, 1},
        {"distance fields", std::vector<Look>(6, DISTANCE_FIELD), 1},
        // An outline is drawn twice, its colour then the text.
        {"outlines then plain ones", {OUTLINE, OUTLINE, PLAIN, PLAIN, PLAIN}, 2 * 2 + 1},
        {"a shadow breaks the batch", {PLAIN, PLAIN, SHADOW, PLAIN, PLAIN}, 1 + 2 + 1},
        {"a glow breaks it", {PLAIN, GLOW, PLAIN}, 3},
        {"each page a draw", {PLAIN, DISTANCE_FIELD, PLAIN, DISTANCE_FIELD}, 4},
        {"an inexact colour product", {PLAIN, INEXACT, PLAIN, PLAIN}, 3},
        {"a letter handed out", {PLAIN, LETTER, PLAIN}, 3},
        {"a program of the game's", {PLAIN, CUSTOM_PROGRAM, PLAIN}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = Node::create();
        int index = 0;
        for (Look look : c.labels) {
            Label* label =
                Label::createWithTTF(look == DISTANCE_FIELD ? distanceFieldFont() : coverageFont(), "HIgAV");
            ASSERT_NE(label, nullptr);
            label->setPosition(Vec2(60.0f + static_cast<float>(index % 4) * 110.0f,
                                    30.0f + static_cast<float>(index / 4) * 40.0f));
            label->setTextColor(Color4B(static_cast<uint8_t>(40 + 17 * index), 255, 0, 255));
            switch (look) {
            case FADED:
                label->setOpacity(static_cast<uint8_t>(100 + index));
                break;
            case OUTLINE:
                label->enableOutline(Color4B::BLUE, 2);
                break;
            case SHADOW:
                label->enableShadow();
                break;
            case GLOW:
                label->enableGlow(Color4B::YELLOW);
                break;
            case INEXACT:
                label->setColor(Color3B(128, 128, 128));
                label->setTextColor(Color4B(200, 100, 50, 255));
                break;
            case LETTER:
                ASSERT_NE(label->getLetter(1), nullptr);
                break;
            case CUSTOM_PROGRAM:
                // A state of its own (for uniforms of the game's), of the same program.
                label->setGLProgramState(engine::GLProgramState::create(label->getGLProgram()));
                break;
            default:
                break;
            }
            root->addChild(label);
            ++index;
        }
        long draws = 0;
        renderCountingDraws(root, draws);
        EXPECT_EQ(draws, c.draws);
    }
}

TEST_F(LabelBatchTest, ALabelLeavingTheBatchGetsItsOwnColoursBack)
{
    // Batched quads carry the text colour; once the label draws on its own again (a shadow,
    // then no shadow), its program multiplies by the text colour itself and the quads must not.
    Label* label = Label::createWithTTF(coverageFont(), "H");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(100.0f, 100.0f));
    label->setTextColor(Color4B(255, 128, 0, 255));
    label->retain();
    const Frame first = render(label);
    label->removeFromParent();
    label->enableShadow(Color4B(0, 0, 0, 0), Size(1.0f, -1.0f));
    const Frame shadowed = render(label);
    label->removeFromParent();
    label->disableEffect(engine::LabelEffectType::SHADOW);
    label->setTextColor(Color4B(0, 128, 255, 255));
    const Frame again = render(label);
    label->release();
    EXPECT_TRUE(labelstest::pixelNear(first.at(108, 110), {255, 128, 0, 255}));
    EXPECT_TRUE(first.rgba == shadowed.rgba);
    EXPECT_TRUE(labelstest::pixelNear(again.at(108, 110), {0, 128, 255, 255}));
}

TEST_F(LabelBatchTest, TwoThousandLabelsAreOneDrawWithThirtyTwoBitIndicesAndSplitWithSixteen)
{
    // 2,000 labels of 20 characters in a few colours: 160,000 vertices.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const auto labels = [&]() {
        Node* root = Node::create();
        for (int i = 0; i < 2000; ++i) {
            std::string text;
            for (int c = 0; c < 20; ++c)
                text += alphabet[static_cast<size_t>((i * 7 + c * 13) % 62)];
            Label* label = Label::createWithTTF(coverageFont(), text);
            EXPECT_NE(label, nullptr);
            if (!label)
                break;
            label->setAnchorPoint(Vec2::ZERO);
            label->setPosition(Vec2(static_cast<float>((i * 37) % 300), static_cast<float>((i * 53) % 300)));
            label->setTextColor(Color4B(static_cast<uint8_t>(i % 3 == 0 ? 255 : 0),
                                        static_cast<uint8_t>(i % 3 == 1 ? 255 : 0), 255, 255));
            root->addChild(label);
        }
        return root;
    };
    const struct {
        bool wide;
        long draws;
    } cases[] = {{true, 1}, {false, 3}};
    std::vector<Frame> frames;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wide ? "32-bit indices" : "16-bit indices");
        const test::ScopedIndexWidth width(director()->getRenderer(), c.wide);
        long draws = 0;
        frames.push_back(renderCountingDraws(labels(), draws));
        EXPECT_EQ(draws, c.draws);
    }
    ASSERT_EQ(frames[0].rgba.size(), frames[1].rgba.size());
    EXPECT_GT(labelstest::inkedBox(frames[0]).width(), 400);
    EXPECT_EQ(differingPixels(frames[0], frames[1]), 0);
    EXPECT_TRUE(frames[0].rgba == frames[1].rgba);
}

} // namespace
