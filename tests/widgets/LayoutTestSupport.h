// The fixture of the layout and scroll view tests that draw or make renderers: the sprite tests'
// fixture, with the shared program states of the colour layers and of the stencil shape made
// before the first test, since they outlive single tests; and the scroll views' clock.
#pragma once

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "scene/sprites/SpritesTestSupport.h"
#include "widgets/ScrollView.h"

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

// Runs the auto-scroll for `seconds` in steps of 1/100 s.
inline void advance(engine::ui::ScrollView* view, float seconds)
{
    for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i)
        view->update(0.01f);
}

} // namespace layouttest
