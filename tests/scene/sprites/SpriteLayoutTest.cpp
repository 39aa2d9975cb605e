// Where a frame of many sprites reads and writes each one: the fields a visit and a move touch of
// a node lie together at its start, those a sprite's draw touches lie together, and the record
// of what a drawn sprite read, which the visit of its parent asks for ahead, holds those lines and
// few more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SpritesTestSupport.h"
#include "foundation/base/Prefetch.h"
#include "scene/Sprite.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

constexpr size_t kLine = 64;

// The lines a run of `bytes` bytes may touch, wherever it starts.
constexpr size_t linesAtMost(size_t bytes)
{
    return (bytes + kLine - 2) / kLine + 1;
}

class LayoutSprite : public engine::Sprite {
public:
    struct Field {
        const char* name;
        size_t offset;
        size_t size;
    };

// clang-format off
#define LAYOUT_FIELD(f) Field{#f, offsetof(LayoutSprite, f), sizeof(LayoutSprite::f)}
    // clang-format on

    // What a visit reads and writes of every node, and what a move marks.
    static std::vector<Field> visitFields()
    {
        return {LAYOUT_FIELD(_children),
                LAYOUT_FIELD(_director),
                LAYOUT_FIELD(_drawnLines),
                LAYOUT_FIELD(_localZOrder),
                LAYOUT_FIELD(_cameraMask),
                LAYOUT_FIELD(_visible),
                LAYOUT_FIELD(_transformUpdated),
                LAYOUT_FIELD(_transformDirty),
                LAYOUT_FIELD(_contentSizeDirty),
                LAYOUT_FIELD(_modelViewTransform),
                LAYOUT_FIELD(_transform),
                LAYOUT_FIELD(_position),
                LAYOUT_FIELD(_positionZ),
                LAYOUT_FIELD(_rotationQuat),
                LAYOUT_FIELD(_scaleX),
                LAYOUT_FIELD(_scaleY),
                LAYOUT_FIELD(_anchorPointInPoints),
                LAYOUT_FIELD(_skewX),
                LAYOUT_FIELD(_skewY),
                LAYOUT_FIELD(_rotationZ_X),
                LAYOUT_FIELD(_rotationZ_Y),
                LAYOUT_FIELD(_contentSize),
                LAYOUT_FIELD(_inverseDirty),
                LAYOUT_FIELD(_globalZOrder),
                LAYOUT_FIELD(_glProgramState),
                LAYOUT_FIELD(_displayedOpacity),
                LAYOUT_FIELD(_displayedColor),
                LAYOUT_FIELD(_parent)};
    }
    // What a move (setPosition) writes of the node.
    static std::vector<Field> moveFields()
    {
        return {LAYOUT_FIELD(_transformUpdated), LAYOUT_FIELD(_transformDirty), LAYOUT_FIELD(_inverseDirty),
                LAYOUT_FIELD(_usingNormalizedPosition), LAYOUT_FIELD(_position)};
    }
    // The end of what Node::prefetchVisitLines asks for.
    static size_t visitLinesEnd()
    {
        return offsetof(LayoutSprite, _inverse);
    }

    // What a move and a sprite's own draw read and write beyond the node's fields: a sprite of
    // its own quad hands the quad to the renderer, and never fills its command.
    static std::vector<Field> drawFields()
    {
        return {LAYOUT_FIELD(_recursiveDirty),
                LAYOUT_FIELD(_insideBounds),
                LAYOUT_FIELD(_blendFunc),
                LAYOUT_FIELD(_texture),
                LAYOUT_FIELD(_quad),
                Field{"_polyInfo.triangles",
                      offsetof(LayoutSprite, _polyInfo) + offsetof(engine::PolygonInfo, triangles),
                      sizeof(engine::TriangleMesh)}};
    }
#undef LAYOUT_FIELD

    const engine::LineRecord* drawnLines() const
    {
        return _drawnLines;
    }
    // The run of fields the sprite names, in bytes from its start.
    size_t drawnFieldsAt() const
    {
        return size_t{_drawnFieldsAt} * 8;
    }
    size_t drawnFieldsSize() const
    {
        return size_t{_drawnFieldsSize} * 8;
    }
};

// A parent that tells whether the walk of its children asks for what their draws read.
class LayoutParent : public engine::Node {
public:
    bool asksForDrawnLines() const { return _childrenPrefetchDeeper; }
};

class SpriteLayoutTest : public spritetest::SpritesGLTest {};

TEST_F(SpriteLayoutTest, AVisitAndAMoveReadTheFirstLinesOfANode)
{
    size_t end = 0;
    for (const LayoutSprite::Field& field : LayoutSprite::visitFields()) {
        SCOPED_TRACE(field.name);
        EXPECT_LE(field.offset + field.size, LayoutSprite::visitLinesEnd());
        end = std::max(end, field.offset + field.size);
    }
    // Six lines of the node at most, wherever the allocator puts it.
    EXPECT_LE(linesAtMost(LayoutSprite::visitLinesEnd()), 7u);
    EXPECT_LT(LayoutSprite::visitLinesEnd() - end, kLine)
        << "prefetchVisitLines asks for a line nothing reads";
}

TEST_F(SpriteLayoutTest, AMoveWritesOneLineOfANode)
{
    // A node starts on a multiple of 16 bytes, so a block of 16 there lies in one line.
    EXPECT_EQ(alignof(engine::Node) % 16, 0u);
    size_t first = SIZE_MAX;
    size_t end = 0;
    for (const LayoutSprite::Field& field : LayoutSprite::moveFields()) {
        first = std::min(first, field.offset);
        end = std::max(end, field.offset + field.size);
    }
    EXPECT_EQ(first / 16, (end - 1) / 16) << "a move writes bytes " << first << " to " << end;
}

TEST_F(SpriteLayoutTest, ASpriteDrawsFromOneRunOfItsFields)
{
    size_t first = SIZE_MAX;
    size_t end = 0;
    for (const LayoutSprite::Field& field : LayoutSprite::drawFields()) {
        first = std::min(first, field.offset);
        end = std::max(end, field.offset + field.size);
    }
    EXPECT_LE(linesAtMost(end - first), 4u) << "the draw's fields span " << end - first << " bytes";

    // Once drawn, the sprite names that run for the walk to ask for, the quad inside it, with no
    // record to read: every field of the run inside what it names, and no line outside the run.
    engine::Texture2D* texture = spritetest::makeQuadrantTexture(8, 8);
    engine::Scene* scene = engine::Scene::create();
    auto* sprite = new LayoutSprite();
    ASSERT_TRUE(sprite->initWithTexture(texture));
    sprite->autorelease();
    // Kept past the frame, for the move below.
    sprite->retain();
    sprite->setPosition(engine::Vec2(40, 30));
    scene->addChild(sprite);
    test::showForOneFrame(scene, [&] {
        EXPECT_EQ(sprite->drawnLines(), nullptr);
        const size_t named = sprite->drawnFieldsAt();
        const size_t namedEnd = named + sprite->drawnFieldsSize();
        EXPECT_LE(named, first);
        EXPECT_GE(namedEnd, end);
        EXPECT_LT((namedEnd - named) - (end - first), 16u) << "the run named reaches past the fields";
        EXPECT_LE(linesAtMost(namedEnd - named), linesAtMost(end - first));
    });
    // Drawn, it has no record; a parent it moves to still asks for its run.
    sprite->removeFromParent();
    auto* parent = new LayoutParent();
    parent->addChild(sprite);
    EXPECT_TRUE(parent->asksForDrawnLines());
    parent->release();
    sprite->release();
    texture->release();
}

} // namespace
