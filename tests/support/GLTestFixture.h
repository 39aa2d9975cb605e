// The GL test fixture: one headless view per test program (SDL's offscreen driver with an EGL
// GLES 2.0 context on llvmpipe), wrapped in a GLViewImpl that the director shows, and a helper
// that steps the display-link caller by whole frames with a fixed delta.
//
// The view is opened before the first test and closed after the last, and an empty base scene
// runs all along (tests push their own scenes over it and pop back), so reference balance is kept
// per test. Tests that change the view's design resolution, the application state or the
// caller's loop put them back (GLTestFixture::TearDown restores the common ones).
#pragma once

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "TestSupport.h"
#include "foundation/math/Geometry.h"

namespace engine {
class CCEAGLView;
class Director;
class GLViewImpl;
class Scene;
} // namespace engine

namespace test {

// The headless view's size in points (and pixels: the screen scale is 1).
constexpr float kGLViewWidth = 480.0f;
constexpr float kGLViewHeight = 320.0f;

// Null until the environment has opened the view, and when it could not be opened.
engine::GLViewImpl* glView();
engine::CCEAGLView* eaglView();

// Hands the event pump an SDL event of the view's window at once, as if the keyboard had typed
// `text` (a text input) or pressed `key` (a key down).
void injectText(const char* text);
void injectKey(SDL_Keycode key);

// Steps the display-link caller `frames` times with `delta` seconds per frame (platform input is
// handled before each); returns the main-loop passes run.
int stepFrames(int frames, float delta = 1.0f / 60.0f);

// Steps frames of 1/60 s until `done` holds, pausing a millisecond after each so that work off the
// main thread (loaders, decoders, the network) gets the processor; fails as waitUntil does.
testing::AssertionResult frameUntil(const std::function<bool()>& done, const std::string& awaited,
                                    const std::function<std::string()>& seen = {},
                                    double seconds = kSafetyNetSeconds);

// Shows `scene` for one frame and runs `inspect` after the frame is drawn and before it is
// presented; then goes back to the scene underneath and releases what the frame autoreleased.
void showForOneFrame(engine::Scene* scene, const std::function<void()>& inspect);

// Makes the program cache and the shared states of the named built-in programs. They outlive
// single tests: a fixture makes the ones its nodes draw with before the first test, so that each
// test's reference balance sees only its own objects.
void makeSharedProgramStates(std::initializer_list<const char*> programNames);

class GLTestFixture : public testing::Test {
protected:
    void SetUp() override;
    // Puts back the view's design resolution (its pixel size, policy ExactFit), an active
    // application, and a running display link at interval 1.
    void TearDown() override;

    engine::Director* director() const;
};

} // namespace test
