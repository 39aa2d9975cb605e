// Helpers of the drawing-node tests: the renderer fixture (window-pixel projection, black clear,
// private program cache for the suite) plus the shared program states the drawing nodes take,
// made before any test counts its objects, and a way to draw one node tree and read it back.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/math/Mat4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/RendererTestSupport.h"
#include "scene/Node.h"

namespace drawtest {

using renderertest::Pixel;
using namespace test::colours;
using renderertest::readPixel;

inline constexpr test::PixelNear pixelNear{2, true};

// Whether the pixel or one of its eight neighbours has the colour: thin lines and points land on
// either side of a pixel edge.
inline testing::AssertionResult colourAround(int x, int y, const Pixel& expected)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (pixelNear(readPixel(x + dx, y + dy), expected))
                return testing::AssertionSuccess();
        }
    }
    return testing::AssertionFailure() << "no such pixel around (" << x << ", " << y << ")";
}

class DrawGLTest : public renderertest::RendererGLTest {
protected:
    static void SetUpTestSuite()
    {
        renderertest::RendererGLTest::SetUpTestSuite();
        test::makeSharedProgramStates({engine::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP,
                                       engine::GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR,
                                       engine::GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE,
                                       engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                                       engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                                       engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV,
                                       engine::GLProgram::SHADER_NAME_POSITION_U_COLOR});
    }

    // Visits `root` as the top of a tree placed at the window origin and draws what it queued.
    void drawTree(engine::Node* root)
    {
        root->visit(renderer(), engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
    }
};

} // namespace drawtest
