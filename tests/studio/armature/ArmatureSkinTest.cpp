// Skins (their pose from skin data, hidden quads, their slot in a sprite batch), the armature
// batch node (one render group per run of armatures, pixels as without it) and collider contours
// following their bones, drawn as outlines where the shown display is.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ArmatureDisplayTestSupport.h"
#include "renderer/CustomCommand.h"
#include "renderer/RenderHost.h"
#include "renderer/TextureAtlas.h"
#include "scene/DrawPrimitives.h"
#include "scene/Sprite.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/armature/BatchNode.h"
#include "studio/armature/Bone.h"
#include "studio/armature/ColliderDetector.h"
#include "studio/armature/DisplayManager.h"
#include "studio/armature/Skin.h"

namespace {

using armaturetest::at;
using armaturetest::kBlack;
using armaturetest::kBlue;
using armaturetest::kGreen;
using armaturetest::kRed;
using armaturetest::near;
using studio::Armature;
using studio::DISPLAY_SPRITE;

// Skin data holds skews in radians while the skin's rotation properties are read in degrees, so
// this value must come out as 90 or -90 below.
constexpr float kHalfPi = 1.5707963f;

class ArmatureSkins : public armaturetest::ArmatureGLTest {};

// ---- [Skin] -------------------------------------------------------------------------------------

TEST_F(ArmatureSkins, SkinDataSetsTheSkinsPropertiesInDegrees)
{
    struct Case {
        const char* what;
        float skewX, skewY, x, y, scaleX, scaleY;
        float rotationSkewX, rotationSkewY;
    };
    // Only the y skew changes sign on its way to a rotation: kHalfPi in skewX reads back as 90, in
    // skewY as -90. Position and scale pass through unchanged, which is why they are compared as
    // exact floats and the converted angles with a tolerance.
    const Case cases[] = {
        {"rest", 0, 0, 0, 0, 1, 1, 0, 0},
        {"skew x a quarter turn", kHalfPi, 0, 0, 0, 1, 1, 90, 0},
        {"skew y a quarter turn turns the other way", 0, kHalfPi, 0, 0, 1, 1, 0, -90},
        {"moved and scaled", 0, 0, 12, -3, 2, 0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        studio::Skin* skin = studio::Skin::createWithSpriteFrameName("red.png");
        ASSERT_NE(skin, nullptr);
        studio::BaseData data;
        data.skewX = c.skewX;
        data.skewY = c.skewY;
        data.x = c.x;
        data.y = c.y;
        data.scaleX = c.scaleX;
        data.scaleY = c.scaleY;
        skin->setSkinData(data);
        EXPECT_NEAR(skin->getRotationSkewX(), c.rotationSkewX, 1e-3);
        EXPECT_NEAR(skin->getRotationSkewY(), c.rotationSkewY, 1e-3);
        EXPECT_FLOAT_EQ(skin->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(skin->getPositionY(), c.y);
        EXPECT_FLOAT_EQ(skin->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(skin->getScaleY(), c.scaleY);
        EXPECT_EQ(skin->getDisplayName(), "red.png");
    }
    // An unknown frame name gives no skin at all rather than an empty one, so callers have to
    // check the result.
    EXPECT_EQ(studio::Skin::createWithSpriteFrameName("missing.png"), nullptr);
}

TEST_F(ArmatureSkins, HiddenSkinsKeepAZeroQuadAndSkinsInASpriteBatchRewriteOnlyTheirSlot)
{
    studio::Skin* skin = studio::Skin::createWithSpriteFrameName("red.png");
    ASSERT_NE(skin, nullptr);
    skin->setSkinData(studio::BaseData());
    // The quad is computed here from the skin data, not when the data is set. With default data it
    // spans the full width of the 8 pixel frame, from bl.x to tr.x.
    skin->updateTransform();
    EXPECT_FLOAT_EQ(skin->getQuad().tr.vertices.x - skin->getQuad().bl.vertices.x, 8);
    skin->setVisible(false);
    // Hiding takes effect on the quad at the next updateTransform: all four corners collapse to
    // the origin, so the quad covers no area.
    skin->updateTransform();
    for (const engine::PosColorTexVertex* corner :
         {&skin->getQuad().bl, &skin->getQuad().br, &skin->getQuad().tl, &skin->getQuad().tr}) {
        EXPECT_FLOAT_EQ(corner->vertices.x, 0);
        EXPECT_FLOAT_EQ(corner->vertices.y, 0);
    }
    // Shown again, or the updates below would write a collapsed quad into the atlas.
    skin->setVisible(true);

    // An atlas of two slots, one in use: the skin in slot 0 rewrites it, one without a slot
    // leaves the atlas alone, whatever the number of frames.
    auto* atlas = new engine::TextureAtlas();
    // A capacity of 2 with one quad inserted makes index 1 a slot that exists but is not in use,
    // which is what the third case needs.
    ASSERT_TRUE(atlas->initWithTexture(skin->getTexture(), 2));
    engine::VertexQuad empty;
    atlas->insertQuad(&empty, 0);
    skin->setPosition(30, 0);
    skin->setSkinData(skin->getSkinData());
    struct Case {
        const char* what;
        ssize_t atlasIndex;
    };
    // The order matters: the first case writes slot 0, and the two after it must leave that quad
    // as it is for the comparison that follows the loop.
    const Case cases[] = {{"its own slot", 0}, {"no slot", -1}, {"a slot past the quads in use", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skin->setTextureAtlas(atlas);
        skin->setAtlasIndex(c.atlasIndex);
        // Repeated updates tell rewriting from appending: a skin that inserted its quad each frame
        // would push the total above 1.
        for (int frame = 0; frame < 5; ++frame)
            skin->updateTransform();
        EXPECT_EQ(atlas->getTotalQuads(), 1);
    }
    // Slot 0 still holds the skin's own corner after the cases without a usable slot, so neither
    // of them overwrote it.
    EXPECT_FLOAT_EQ(atlas->getQuads()[0].bl.vertices.x, skin->getQuad().bl.vertices.x);
    // The skin lets go of the atlas before the reference taken by new is given up, so it is not
    // left pointing at a released atlas.
    skin->setTextureAtlas(nullptr);
    atlas->release();
}

TEST_F(ArmatureSkins, ASkinOrSpriteVisitedAsALeafDrawsAtItsOwnPlace)
{
    // Outside an armature a skin is a leaf of the node it hangs from, and its draw takes its
    // matrix from the director's stack: the visit must have loaded its own there, though a plain
    // sprite's leaf visit pushes nothing.
    struct Case {
        const char* what;
        bool skin;
        float x;
        float y;
    };
    // Both places are further from the holder than half the sprite's 8 pixels: at (30, 0) it
    // covers x from 26 to 34. A leaf drawn with the holder's matrix would therefore paint (0, 0)
    // and leave its own place black.
    const Case cases[] = {{"a skin", true, 30, 0},
                          {"a skin", true, -20, 12},
                          {"a sprite", false, 30, 0},
                          {"a sprite", false, -20, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at " << c.x << ", " << c.y);
        engine::Node* holder = keep(engine::Node::create());
        engine::Sprite* leaf =
            c.skin ? static_cast<engine::Sprite*>(studio::Skin::createWithSpriteFrameName("red.png"))
                   : engine::Sprite::createWithSpriteFrameName("red.png");
        ASSERT_NE(leaf, nullptr);
        leaf->setPosition(c.x, c.y);
        holder->addChild(leaf);
        show({holder}, [&](int) {
            EXPECT_TRUE(near(at(static_cast<int>(c.x), static_cast<int>(c.y)), kRed));
            EXPECT_TRUE(near(at(0, 0), kBlack)) << "drawn at the holder's place";
        });
    }
}

// ---- [Batch node] -------------------------------------------------------------------------------

// One bone at x showing the frame.
Armature* figureAt(const std::string& name, float x, const std::string& frame)
{
    // Registration comes first because create finds the figure by this name. Each caller uses a
    // different name, so no figure replaces another.
    armaturetest::registerFigure(name, {{"bone", "", x, 0, 0, {{DISPLAY_SPRITE, frame}}}});
    return Armature::create(name);
}

TEST_F(ArmatureSkins, TheBatchNodeGroupsEachRunOfArmaturesAndDrawsAsWithoutIt)
{
    // A red armature under a green sprite under a blue armature, then one more red armature.
    auto build = [&](engine::Node* parent) {
        // Child order is draw order here. The red armature at -8 lies wholly under the enlarged
        // sprite, so any batching that moved armatures past the sprite would show red there
        // instead of green.
        parent->addChild(figureAt("under", -8, "red.png"));
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("green.png");
        sprite->setScale(4);
        parent->addChild(sprite);
        parent->addChild(figureAt("over", 0, "blue.png"));
        parent->addChild(figureAt("beside", 30, "red.png"));
    };
    const int points[][2] = {{-8, 0}, {-14, 0}, {0, 0}, {10, 0}, {30, 0}, {50, 0}};
    // Filled in the order of points, so plain[i] is the colour expected at points[i] when the
    // batch node draws the same scene.
    std::vector<armaturetest::Pixel> plain;
    int plainDraws = 0;
    engine::Node* node = keep(engine::Node::create());
    build(node);
    show({node}, [&](int draws) {
        plainDraws = draws;
        for (const auto& p : points)
            plain.push_back(at(p[0], p[1]));
    });
    EXPECT_TRUE(near(plain[0], kGreen)) << "the sprite covers the first armature";
    EXPECT_TRUE(near(plain[2], kBlue)) << "the second armature covers the sprite";
    EXPECT_TRUE(near(plain[4], kRed));
    EXPECT_TRUE(near(plain[5], kBlack));

    studio::BatchNode* batch = keep(studio::BatchNode::create());
    ASSERT_NE(batch, nullptr);
    build(batch);
    // The batch node marks the armatures added to it, and the cast skips the sprite, which has no
    // such link.
    for (engine::Node* child : batch->getChildren()) {
        if (auto* armature = dynamic_cast<Armature*>(child)) {
            EXPECT_EQ(armature->getBatchNode(), batch);
        }
    }
    // The second round shows that commands are reused: the runs are "under" alone, then "over"
    // with "beside", split by the sprite. A node that added new commands every frame would report
    // 4 by now.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        show({batch}, [&](int draws) {
            // Grouping must not cost or save draws compared with the plain parent.
            EXPECT_EQ(draws, plainDraws);
            for (size_t i = 0; i < plain.size(); ++i)
                EXPECT_TRUE(near(at(points[i][0], points[i][1]), plain[i])) << points[i][0];
        });
        EXPECT_EQ(batch->getGroupCommandCount(), 2u) << "two runs, one command each, kept across frames";
    }

    // Without a leading armature run, a sprite first and one run after it: one group.
    studio::BatchNode* single = keep(studio::BatchNode::create());
    engine::Sprite* first = engine::Sprite::createWithSpriteFrameName("green.png");
    single->addChild(first);
    single->addChild(figureAt("a", 0, "red.png"));
    single->addChild(figureAt("b", 20, "blue.png"));
    show({single}, [&](int) {
        EXPECT_TRUE(near(at(0, 0), kRed));
        EXPECT_TRUE(near(at(20, 0), kBlue));
    });
    EXPECT_EQ(single->getGroupCommandCount(), 1u);
    // Index 0 is the sprite, so index 1 is the armature "a" and the static cast holds.
    Armature* leaving = static_cast<Armature*>(single->getChildren().at(1));
    // Removal drops the parent's reference. This one keeps the armature alive so that its batch
    // link can still be read afterwards.
    leaving->retain();
    single->removeChild(leaving, true);
    EXPECT_EQ(leaving->getBatchNode(), nullptr);
    leaving->release();
}

// ---- [Colliders] --------------------------------------------------------------------------------

studio::ContourData* contour(const std::vector<engine::Vec2>& points)
{
    // Vertices keep the order given, and the tests depend on it when they read points[0] and
    // points[2] as opposite corners of a square.
    studio::ContourData* data = studio::ContourData::create();
    for (const engine::Vec2& point : points)
        data->addVertex(point);
    return data;
}

TEST_F(ArmatureSkins, ColliderBodiesTransformTheirContoursWhileActive)
{
    const std::vector<engine::Vec2> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    studio::ColliderDetector* detector = studio::ColliderDetector::create();
    // Each contour gets a body of its own, in the order added. The body's result list has its full
    // size from the start: the triangle's already holds 3 entries before any transform.
    detector->addContourData(contour(square));
    detector->addContourData(contour({{1, 1}, {2, 1}, {2, 2}}));
    ASSERT_EQ(detector->getColliderBodyList().size(), 2u);
    EXPECT_EQ(detector->getColliderBodyList().at(1)->getCalculatedVertexList().size(), 3u) << "contour order";

    engine::Mat4 moved;
    engine::Mat4::createTranslation(10, 0, 0, &moved);
    struct Step {
        const char* what;
        bool active;
        engine::Mat4 transform;
        float firstX;
    };
    // The steps run on one detector and build on each other: the last one expects the values left
    // by the third, so they cannot be reordered.
    const Step steps[] = {
        {"inactive: nothing computed", false, moved, 0},
        {"identity", true, engine::Mat4::IDENTITY, 0},
        {"moved by 10", true, moved, 10},
        {"inactive again keeps the last", false, engine::Mat4::IDENTITY, 10},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The active flag is read by the update that follows, so it has to be set first.
        detector->setActive(step.active);
        detector->updateTransform(step.transform);
        const std::vector<engine::Vec2>& points =
            detector->getColliderBodyList().at(0)->getCalculatedVertexList();
        ASSERT_EQ(points.size(), 4u);
        EXPECT_FLOAT_EQ(points[0].x, step.firstX);
        // The first corner is 0 both when untouched and under identity, so the third one tells
        // them apart. It is 0 before anything is computed, 4 under identity, 4 + 10 = 14 once
        // moved, and still 14 when the detector is inactive again.
        EXPECT_FLOAT_EQ(points[2].x, step.active || step.firstX ? square[2].x + step.firstX : 0);
    }

    // A contour that grows after its body was made updates only the entries the body has.
    studio::ColliderBody* body = detector->getColliderBodyList().at(0);
    // The contour grows from 4 to 68 points while the result list stays at 4, so an update that
    // counted by the contour would write past the list's end.
    for (int i = 0; i < 64; ++i)
        body->getContourData()->addVertex(engine::Vec2(static_cast<float>(i), 0));
    detector->setActive(true);
    detector->updateTransform(engine::Mat4::IDENTITY);
    EXPECT_EQ(body->getCalculatedVertexList().size(), 4u);
    // This entry was 14 after the move by 10. Back at 4, it proves that the update ran for the
    // existing entries and was not skipped because of the size mismatch.
    EXPECT_FLOAT_EQ(body->getCalculatedVertexList()[1].x, 4);

    // Initialised again, the detector starts over without bodies.
    EXPECT_TRUE(detector->init());
    EXPECT_TRUE(detector->getColliderBodyList().empty());
}

TEST_F(ArmatureSkins, CollidersFollowTheirBoneAndOnlyTheShownDisplaysIsActive)
{
    studio::TextureData* texture = studio::TextureData::create();
    texture->name = "red";
    texture->contourDataList.pushBack(contour({{-4, -4}, {4, -4}, {4, 4}, {-4, 4}}));
    texture->contourDataList.pushBack(contour({{0, 0}, {1, 0}, {1, 1}}));
    // The display finds its contours by the frame name without the extension: "red.png" picks up
    // the entry "red". It is registered before the armature is created, since the bodies are
    // expected right after creation.
    studio::ArmatureDataManager::getInstance()->addTextureData("red", texture);
    armaturetest::registerFigure(
        "hit", {{"bone", "", 20, 10, 0, {{DISPLAY_SPRITE, "red.png"}, {DISPLAY_SPRITE, "green.png"}}}});
    Armature* armature = keep(Armature::create("hit"));
    ASSERT_NE(armature, nullptr);
    studio::Bone* bone = armature->getBone("bone");
    // The bone hands out the detector of the display it is showing. The pointer is kept because
    // the bone returns none after the switch below, while the red display's detector can still be
    // asked for its state.
    studio::ColliderDetector* detector = bone->getColliderDetector();
    ASSERT_NE(detector, nullptr);
    EXPECT_TRUE(detector->getActive());
    EXPECT_EQ(detector->getColliderBodyList().size(), 2u);

    armature->setPosition(100, 50);
    // Called for its effect, with the result dropped: the armature takes in its new position
    // before the update carries it on to the contours.
    armature->getNodeToParentTransform();
    // A step of zero time moves no animation forward but still brings the bone and its collider
    // bodies up to date.
    armature->update(0);
    const std::vector<engine::Vec2>& points =
        detector->getColliderBodyList().at(0)->getCalculatedVertexList();
    ASSERT_EQ(points.size(), 4u);
    // The anchor point (the sprite's centre) at the bone, the contour around it, all in the
    // armature's parent space.
    EXPECT_NEAR(points[0].x, 100 + 20 - 4, 1e-3);
    // The corner at -4 ends up at 50 + 10 - 4 = 56: armature position, bone offset and contour
    // point add up, with no rotation or scale involved.
    EXPECT_NEAR(points[0].y, 50 + 10 - 4, 1e-3);
    EXPECT_NEAR(points[2].x, 100 + 20 + 4, 1e-3);

    bone->changeDisplayWithIndex(1, false);
    EXPECT_FALSE(detector->getActive());
    EXPECT_EQ(bone->getColliderDetector(), nullptr) << "the green display has no contours";
}

// Draws an armature's contour outlines in blue, in the space of its own parent (this node's).
class ContourProbe : public engine::Node {
public:
    // The node is made with new rather than a create function, so it has to call init itself. The
    // armature is only pointed to and must outlive the probe.
    explicit ContourProbe(Armature* armature) : _armature(armature) { init(); }

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) override
    {
        // The command takes the node's global order so that it sorts among the other commands as
        // the node would.
        _command.init(_globalZOrder);
        // The function runs later, when the renderer works through its commands and draw has
        // returned. The matrix is therefore captured by value, as a reference would dangle by
        // then.
        _command.func = [this, transform] {
            engine::RenderHost* host = engine::RenderHost::current();
            host->pushMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
            // The matrix is this node's, not the armature's: the contour points already include
            // the armature's position, and loading its matrix would apply that twice. The push and
            // pop around it leave the stack as other commands expect it.
            host->loadMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW, transform);
            engine::DrawPrimitives::setDrawColor(0, 0, 255, 255);
            _armature->drawContour();
            host->popMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
        };
        renderer->addCommand(&_command);
    }
    using engine::Node::draw;

private:
    Armature* _armature;
    // A member rather than a local of draw, because the renderer is given its address and uses it
    // after draw returns.
    engine::CustomCommand _command;
};

TEST_F(ArmatureSkins, ContourOutlinesAreDrawnWhereTheShownDisplayIs)
{
    // A contour half a pixel outside the 8 x 8 sprite, so that its edges fall on pixel centres.
    studio::TextureData* texture = studio::TextureData::create();
    texture->name = "red";
    // With the bone at (20, 10) the left edge falls at x = 20 - 4.5 = 15.5, the centre of pixel
    // 15, and the right edge at 24.5, in pixel 24. The sprite itself starts at x = 16, so blue at
    // pixel 15 can only come from the outline.
    texture->contourDataList.pushBack(contour({{-4.5f, -4.5f}, {4.5f, -4.5f}, {4.5f, 4.5f}, {-4.5f, 4.5f}}));
    studio::ArmatureDataManager::getInstance()->addTextureData("red", texture);
    armaturetest::registerFigure(
        "outlined", {{"bone", "", 20, 10, 0, {{DISPLAY_SPRITE, "red.png"}, {DISPLAY_SPRITE, "green.png"}}}});
    Armature* armature = keep(Armature::create("outlined"));
    ASSERT_NE(armature, nullptr);
    // The armature is put at the middle of the view by hand, the point that at() counts from,
    // while the probe stays at the origin so that its space is the armature's parent space.
    armature->setPosition(test::kGLViewWidth / 2, test::kGLViewHeight / 2);
    auto* probe = new ContourProbe(armature);
    keep(probe);
    // Gives up the reference from new; the one taken by keep holds the probe through both frames.
    probe->release();

    show(
        {armature, probe},
        [&](int) {
            // The middle stays red, as the contour is drawn as lines and not filled.
            EXPECT_TRUE(near(at(20, 10), kRed));
            EXPECT_TRUE(near(at(15, 10), kBlue)) << "the left edge";
            EXPECT_TRUE(near(at(24, 12), kBlue)) << "the right edge";
            EXPECT_TRUE(near(at(20, 5), kBlue)) << "the bottom edge";
            EXPECT_TRUE(near(at(13, 10), kBlack));
        },
        false);

    // Contours belong to the display, not to the bone, so switching to the green one takes the
    // outline away although the bone has not moved.
    armature->getBone("bone")->changeDisplayWithIndex(1, false);
    show(
        {armature, probe},
        [&](int) {
            EXPECT_TRUE(near(at(20, 10), kGreen));
            EXPECT_TRUE(near(at(15, 10), kBlack)) << "a display without contours shows none";
        },
        false);
}

} // namespace
