// The fixture of the layout and scroll view tests that draw or make renderers: the sprite tests'
// fixture, with the shared program states of the colour layers and of the stencil shape made
// before the first test, since they outlive single tests.
#pragma once

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "scene/sprites/SpritesTestSupport.h"

namespace layouttest {

class LayoutGLTest : public spritetest::SpritesGLTest {
protected:
    static void SetUpTestSuite()
    {
        SpritesGLTest::SetUpTestSuite();
        engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
        engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    }
};

} // namespace layouttest
