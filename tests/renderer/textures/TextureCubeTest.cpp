// The cube texture: six image files, one per face in the order +x, -x, +y, -y, +z, -z, each read
// back from its face through a frame buffer; a cube never loaded has nothing to reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextureTestSupport.h"
#include "renderer/TextureCube.h"

namespace {

using texturetest::Bytes;

class TextureCubeTest : public texturetest::TextureCacheGLTest {};

TEST_F(TextureCubeTest, EachFaceHoldsItsOwnFileTheRightWayRound)
{
    // 2 x 2 gradients told apart by their blue: red grows to the right, green downwards.
    const uint8_t blues[6] = {10, 40, 70, 100, 130, 160};
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(
            png("face" + std::to_string(i) + ".png", 2, 2, texturetest::gradient(2, 2, blues[i])));
    engine::TextureCube* cube =
        engine::TextureCube::create(paths[0], paths[1], paths[2], paths[3], paths[4], paths[5]);
    ASSERT_NE(cube, nullptr);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Bytes rgba = texturetest::readTextureImage(
            static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), cube->getName(), 2, 2);
        ASSERT_EQ(rgba.size(), 16u);
        // The first row of the file is the face's first row: (1, 0) is right, top of the image.
        const Bytes first = {rgba[0], rgba[1], rgba[2], rgba[3]};
        const Bytes right = {rgba[4], rgba[5], rgba[6], rgba[7]};
        EXPECT_EQ(first, (Bytes{0, 0, blues[i], 255}));
        EXPECT_EQ(right, (Bytes{255, 0, blues[i], 255}));
    }
}

TEST_F(TextureCubeTest, ACubeNeverLoadedNamesSixEmptyFacesAndDoesNotReload)
{
    auto* cube = new engine::TextureCube();
    EXPECT_EQ(cube->getFacePaths(), std::vector<std::string>(6));
    test::LogCapture capture;
    EXPECT_FALSE(cube->reloadTexture());
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_EQ(cube->getName(), 0u);
    cube->release();
}

} // namespace
