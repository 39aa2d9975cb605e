// Camera background brushes: kinds and factories, the clip-space quad and its colours, the
// skybox's switch, and the camera's default brush.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene/Camera.h"
#include "scene/CameraBackgroundBrush.h"

using engine::Camera;
using engine::CameraBackgroundBrush;
using engine::CameraBackgroundColorBrush;
using engine::CameraBackgroundDepthBrush;
using engine::CameraBackgroundSkyBoxBrush;
using engine::Color4B;
using engine::Color4F;
using BrushType = engine::CameraBackgroundBrush::BrushType;

namespace {

// The brushes are held as plain pointers: nothing here retains or releases them, so they must
// outlive the test through the reference their factories leave behind.
TEST(CameraBackgroundBrush, FactoriesMakeEachKind)
{
    EXPECT_EQ(CameraBackgroundBrush::createNoneBrush()->getBrushType(), BrushType::NONE);
    CameraBackgroundDepthBrush* depth = CameraBackgroundBrush::createDepthBrush(0.75f);
    EXPECT_EQ(depth->getBrushType(), BrushType::DEPTH);
    EXPECT_EQ(depth->getDepth(), 0.75f);
    EXPECT_FALSE(depth->isClearingColor());
    CameraBackgroundColorBrush* colour = CameraBackgroundBrush::createColorBrush(Color4F(1, 0, 0, 1), 0.5f);
    EXPECT_EQ(colour->getBrushType(), BrushType::COLOR);
    EXPECT_EQ(colour->getDepth(), 0.5f);
    EXPECT_TRUE(colour->isClearingColor());
    // Compared as an integer, so the test fixes the enumerator's numeric value and not just its
    // name.
    EXPECT_EQ(static_cast<int>(CameraBackgroundSkyBoxBrush::create()->getBrushType()), 3);

    // A braced list in a range-for needs one element type, so both pointers are cast to the base
    // class first.
    for (CameraBackgroundBrush* brush :
         {static_cast<CameraBackgroundBrush*>(depth), static_cast<CameraBackgroundBrush*>(colour)})
        EXPECT_TRUE(brush->isValid());
}

TEST(CameraBackgroundBrush, DepthQuadCoversTheViewportInClipSpace)
{
    CameraBackgroundDepthBrush* brush = CameraBackgroundDepthBrush::create(1.0f);
    const CameraBackgroundDepthBrush::QuadVertex* quad = brush->getQuad();
    // Three position floats, four colour bytes and two texture floats make 12 + 4 + 8 = 24, which
    // leaves no room for padding.
    static_assert(sizeof(CameraBackgroundDepthBrush::QuadVertex) == 24, "the vertex layout is 24 bytes");
    // Each row is x, y, u, v, in the order top left, bottom left, top right, bottom right. With x
    // and y at -1 and 1 the quad fills clip space whatever the viewport's size.
    const float corners[4][4] = {{-1, 1, 0, 1}, {-1, -1, 0, 0}, {1, 1, 1, 1}, {1, -1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].vertices.x, corners[i][0]);
        EXPECT_EQ(quad[i].vertices.y, corners[i][1]);
        EXPECT_EQ(quad[i].vertices.z, 0.0f);
        EXPECT_EQ(quad[i].texCoords.x, corners[i][2]);
        EXPECT_EQ(quad[i].texCoords.y, corners[i][3]);
        // The alpha is a byte here, so 1 means 1/255 and not opaque.
        EXPECT_EQ(quad[i].colors, Color4B(0, 0, 0, 1));
    }
}

TEST(CameraBackgroundBrush, ColourBrushTruncatesToBytes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Color4F colour;
        Color4B expected;
    };
    // Channels are scaled by 255 and cut off: 0.5 gives 127.5 and so 127, 0.25 gives 63.75 and so
    // 63, 0.999 gives 254.7 and so 254, 0.1 gives 25.5 and so 25. Rounding to nearest would fail
    // the second case.
    const Case cases[] = {
        {Color4F(1, 0, 0, 1), Color4B(255, 0, 0, 255)},
        {Color4F(0.5f, 0.25f, 0.999f, 0.1f), Color4B(127, 63, 254, 25)},
        // Out of range and NaN channels are clamped instead of converted with undefined results.
        {Color4F(2.0f, -1.0f, nan, std::numeric_limits<float>::infinity()), Color4B(255, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        CameraBackgroundColorBrush* brush = CameraBackgroundColorBrush::create(c.colour, 1.0f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(brush->getQuad()[i].colors, c.expected);
    }
}

TEST(CameraBackgroundBrush, SkyboxSwitchAndMissingImages)
{
    CameraBackgroundSkyBoxBrush* sky = CameraBackgroundSkyBoxBrush::create();
    EXPECT_TRUE(sky->isValid());
    sky->setActived(false);
    EXPECT_FALSE(sky->isActived());
    EXPECT_FALSE(sky->isValid());
    Camera* camera = Camera::createOrthographic(10, 10, -1, 1);
    // No expectation follows: the call only has to return normally with the brush switched off.
    sky->drawBackground(camera);
    sky->setTextureValid(false);
    EXPECT_FALSE(sky->isTextureValid());

    // When the images cannot be loaded the factory gives null, not a brush without a texture, so
    // callers have to check the result.
    EXPECT_EQ(CameraBackgroundBrush::createSkyboxBrush("missing/px.png", "missing/nx.png", "missing/py.png",
                                                       "missing/ny.png", "missing/pz.png", "missing/nz.png"),
              nullptr);
}

TEST(CameraBackgroundBrush, CameraStartsWithADepthBrushOfOne)
{
    Camera* camera = Camera::createOrthographic(10, 10, -1, 1);
    // ASSERT stops the test here, as the next lines dereference the brush.
    ASSERT_NE(camera->getBackgroundBrush(), nullptr);
    EXPECT_EQ(camera->getBackgroundBrush()->getBrushType(), BrushType::DEPTH);
    EXPECT_EQ(static_cast<CameraBackgroundDepthBrush*>(camera->getBackgroundBrush())->getDepth(), 1.0f);
    EXPECT_TRUE(camera->isBrushValid());

    CameraBackgroundBrush* none = CameraBackgroundBrush::createNoneBrush();
    camera->setBackgroundBrush(none);
    // One reference comes from the brush's creation and one from the camera, which therefore keeps
    // its brush alive.
    EXPECT_EQ(none->getReferenceCount(), 2u);
    camera->clearBackground();
    camera->setBackgroundBrush(nullptr);
    EXPECT_FALSE(camera->isBrushValid());
    // With no brush set, clearing has to do nothing instead of following the null pointer.
    camera->clearBackground();
}

} // namespace
