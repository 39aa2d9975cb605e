// 500 skinned sprites of the arm model, each bent by its looping 3D animate, drawn in whole
// director frames (actions, bone blending, palettes, one mesh command each) against a hand-written
// GL ES 2.0 loop drawing the same mesh buffers 500 times: the same key lookup and slerp per sprite,
// the two-bone palette by hand, one uniform upload and one draw call each. Frames per second on
// the headless view. Both draw with the mesh's own program.
#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Mesh.h"
#include "3d/Sprite3D.h"
#include "BenchSupport.h"
#include "HeadlessView.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/actions/ActionInterval.h"

// A named namespace: the program is built as one unity source with the other benchmarks.
namespace skinnedbench {

// Two benchmarks draw the same grid of bending arms, one through the engine's scene and actions
// and one with direct GL calls. They share the headless view, the camera set-up and the grid
// positions, so their pictures can be compared through the count of red pixels each reports. Each
// one sets up, draws three frames untimed, times whole frames by its own clock and then reads the
// pixels back. Both work in one GL context, so the direct loop has to reset the engine's cached GL
// state before it ends.
constexpr int kSprites = 500;
constexpr float kViewW = 480.0f;
constexpr float kViewH = 320.0f;
constexpr float kFrame = 1.0f / 60.0f;
// 500 sprites in 25 columns make 20 rows.
constexpr int kColumns = 25;

// Where sprite i stands: a grid of 25 x 20 in front of the camera.
engine::Vec3 placeOf(int i)
{
    // The integer division gives the row before the cast. Sprite 0 stands at (-12.5, -10, -20) and
    // sprite 499, in column 24 of row 19, at (11.5, 9, -20).
    return engine::Vec3(static_cast<float>(i % kColumns) - kColumns / 2.0f,
                        static_cast<float>(i / kColumns) * 1.0f - 10.0f, -20.0f);
}

std::string armPath()
{
    return std::string(MODELS3D_FIXTURES) + "/arm.c3b";
}

// The lit pixels of the last frame: both cases must show the same arms.
double redPixels()
{
    std::vector<unsigned char> rgba(static_cast<size_t>(kViewW * kViewH * 4));
    glReadPixels(0, 0, static_cast<GLsizei>(kViewW), static_cast<GLsizei>(kViewH), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    double count = 0;
    // Steps by one four-byte pixel, so rgba[i] is the red channel.
    for (size_t i = 0; i < rgba.size(); i += 4)
        count += rgba[i] > 128 ? 1 : 0;
    return count;
}

bool viewReady()
{
    // A function-local static: the view is opened on the first call and the outcome kept, so a
    // failure skips both benchmarks without a second attempt.
    static const bool ready = bench::openHeadlessView(kViewW, kViewH) != nullptr;
    return ready;
}

// From z = 10 the arms at z = -20 are 30 units away, inside the 1 to 100 depth range. Half the
// visible height there is 30 * tan(30°), about 17, so rows from -10 to 9 fit.
engine::Camera* makeCamera()
{
    engine::Camera* camera = engine::Camera::createPerspective(60.0f, kViewW / kViewH, 1.0f, 100.0f);
    camera->setCameraFlag(engine::CameraFlag::USER1);
    camera->setPosition3D(engine::Vec3(0.0f, 0.0f, 10.0f));
    camera->lookAt(engine::Vec3(0.0f, 0.0f, 0.0f));
    return camera;
}

void BM_Animated(benchmark::State& state)
{
    if (!viewReady()) {
        state.SkipWithError("no headless GL view");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(makeCamera());
    // One animation serves all the sprites; only the animate that plays it is made per sprite.
    engine::Animation3D* bend = engine::Animation3D::create(armPath(), "bend");
    if (!bend) {
        state.SkipWithError("the arm model cannot be read");
        return;
    }
    for (int i = 0; i < kSprites; ++i) {
        engine::Sprite3D* arm = engine::Sprite3D::create(armPath());
        arm->setPosition3D(placeOf(i));
        // The mask must carry the flag given to the camera in makeCamera, or that camera would
        // pass the arms over.
        arm->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
        engine::Animate3D* animate = engine::Animate3D::create(bend);
        animate->setQuality(engine::Animate3DQuality::QUALITY_HIGH);
        arm->runAction(engine::RepeatForever::create(animate));
        scene->addChild(arm);
    }
    director->setAnimationInterval(kFrame);
    // runWithScene is for a director without a scene; once one is running it has to be replaced.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    // Keeps the scene change and the costs of the first draws out of the measured time.
    for (int i = 0; i < 3; ++i)
        bench::headlessFrame();
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bench::headlessFrame();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    // One more frame, read before it is presented.
    double red = 0;
    // The callback holds a reference to the local red, so the listener must be removed before this
    // function returns.
    engine::EventListenerCustom* listener = director->getEventDispatcher()->addCustomEventListener(
        engine::Director::EVENT_AFTER_DRAW, [&red](engine::EventCustom*) { red = redPixels(); });
    bench::headlessFrame();
    director->getEventDispatcher()->removeEventListener(listener);
    state.counters["red"] = red;
    // Swaps the arms for an empty scene. The frame that follows lets the director make the change
    // before the pool is cleared.
    director->replaceScene(engine::Scene::create());
    bench::headlessFrame();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// ---- [The hand-written loop] --------------------------------------------------------------------

// Three palette rows of (bone world x inverse bind pose).
void putRows(const engine::Mat4& m, float* rows)
{
    // Mat4 stores columns one after another, so a row is every fourth element. The bottom row is
    // left out, as it is 0, 0, 0, 1 for these transforms. A shift of -1 in y sits in m[13] and
    // lands in rows[7].
    const float r[12] = {m.m[0], m.m[4],  m.m[8], m.m[12], m.m[1],  m.m[5],
                         m.m[9], m.m[13], m.m[2], m.m[6],  m.m[10], m.m[14]};
    for (int k = 0; k < 12; ++k)
        rows[k] = r[k];
}

void BM_GLLoop(benchmark::State& state)
{
    if (!viewReady()) {
        state.SkipWithError("no headless GL view");
        return;
    }
    // The same vertex and index buffers the sprites draw.
    engine::Sprite3D* arm = engine::Sprite3D::create(armPath());
    if (!arm || !arm->getMesh()) {
        state.SkipWithError("the arm model cannot be read");
        return;
    }
    // Holds the arm, and with it the mesh whose buffers are drawn below, until the release at the
    // end.
    arm->retain();
    engine::Mesh* mesh = arm->getMesh();
    // The program the sprite's mesh draws with: the comparison is of the engine's work around the
    // draw, not of shaders.
    engine::GLProgram* glProgram = mesh->getGLProgramState()->getGLProgram();
    const GLuint program = glProgram->getProgram();
    // A location is -1 when the program has no such active attribute or uniform.
    const GLint positionAt = glProgram->getAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_POSITION);
    const GLint texCoordAt = glProgram->getAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_TEX_COORD);
    const GLint weightAt = glProgram->getAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT);
    const GLint indexAt = glProgram->getAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_BLEND_INDEX);
    const GLint mvpAt = glProgram->getUniformLocation("CC_MVPMatrix");
    const GLint paletteAt = glProgram->getUniformLocation("u_matrixPalette");
    const GLint colorAt = glProgram->getUniformLocation("u_color");
    const GLint samplerAt = glProgram->getUniformLocation("CC_Texture0");
    engine::Texture2D* texture = mesh->getTexture();

    engine::Camera* camera = makeCamera();
    camera->retain();
    // Read once, since the camera stays still for the whole run.
    const engine::Mat4 viewProjection = camera->getViewProjectionMatrix();
    // The model's stride: position 3, texture coordinate 2, blend weight 4, blend index 4.
    const GLsizei stride = mesh->getVertexSizeInBytes();
    // With a buffer bound, GL takes the pointer argument as a byte offset into it: offset(5) is 20
    // bytes, just past position and texture coordinate.
    const auto offset = [](int floats) { return reinterpret_cast<const void*>(floats * sizeof(float)); };

    const engine::Quaternion straight;
    // The square root of one half is both the sine and the cosine of 45 degrees, so bent is a turn
    // of 90 degrees about z.
    const float s = std::sqrt(0.5f);
    const engine::Quaternion bent(0.0f, 0.0f, s, s);
    // The lower bone's joint lies at y = 1. This matrix moves the joint to the origin and
    // lowerRest moves it back, so the turn between them pivots about the joint.
    engine::Mat4 lowerInvBind;
    engine::Mat4::createTranslation(0.0f, -1.0f, 0.0f, &lowerInvBind);
    engine::Mat4 lowerRest;
    engine::Mat4::createTranslation(0.0f, 1.0f, 0.0f, &lowerRest);
    // One phase per sprite, though all advance together, so that each sprite pays for its own step
    // and slerp.
    std::vector<float> phases(kSprites, 0.0f);
    // Two bones of three rows of four floats: 2 * 12 = 24, uploaded below as 6 vectors.
    float palette[24];

    auto frame = [&] {
        glViewport(0, 0, static_cast<GLsizei>(kViewW), static_cast<GLsizei>(kViewH));
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(program);
        glBindBuffer(GL_ARRAY_BUFFER, mesh->getVertexBuffer());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->getIndexBuffer());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture->getName() : 0);
        glUniform1i(samplerAt, 0);
        glUniform4f(colorAt, 1.0f, 1.0f, 1.0f, 1.0f);
        for (GLint at : {positionAt, texCoordAt, weightAt, indexAt})
            if (at >= 0)
                glEnableVertexAttribArray(static_cast<GLuint>(at));
        // Set once per frame, as all the sprites draw from the same buffers; only uniforms change
        // between draws.
        glVertexAttribPointer(static_cast<GLuint>(positionAt), 3, GL_FLOAT, GL_FALSE, stride, offset(0));
        if (texCoordAt >= 0)
            glVertexAttribPointer(static_cast<GLuint>(texCoordAt), 2, GL_FLOAT, GL_FALSE, stride, offset(3));
        glVertexAttribPointer(static_cast<GLuint>(weightAt), 4, GL_FLOAT, GL_FALSE, stride, offset(5));
        glVertexAttribPointer(static_cast<GLuint>(indexAt), 4, GL_FLOAT, GL_FALSE, stride, offset(9));
        for (int i = 0; i < kSprites; ++i) {
            float& t = phases[static_cast<size_t>(i)];
            // fmod keeps t in [0, 1), so the bend starts over after about 60 frames. Half-way, at
            // t = 0.5, the slerp gives 45 degrees.
            t = std::fmod(t + kFrame, 1.0f);
            engine::Quaternion rotation;
            engine::Quaternion::slerp(straight, bent, t, &rotation);
            engine::Mat4 turn;
            engine::Mat4::createRotation(rotation, &turn);
            putRows(engine::Mat4::IDENTITY, palette);
            // Applied from right to left. At a full 90 degrees the point (0, 2, 0) goes to (0, 1,
            // 0), turns to (-1, 0, 0) and ends at (-1, 1, 0), while the joint (0, 1, 0) stays
            // where it is.
            putRows(lowerRest * turn * lowerInvBind, palette + 12);
            engine::Mat4 model;
            engine::Mat4::createTranslation(placeOf(i), &model);
            const engine::Mat4 mvp = viewProjection * model;
            glUniformMatrix4fv(mvpAt, 1, GL_FALSE, mvp.m);
            glUniform4fv(paletteAt, 6, palette);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->getIndexCount()), GL_UNSIGNED_SHORT,
                           nullptr);
        }
        // Waits until the drawing is done, so that its cost falls inside the frame being timed;
        // nothing is presented here.
        glFinish();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["red"] = redPixels();

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The loop changed the program and the texture binding with direct GL calls. Without this the
    // engine could take its remembered state for the real one and leave out a bind it needs.
    engine::GL::invalidateStateCache();
    camera->release();
    arm->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace skinnedbench

// The 500 is plain text, not taken from kSprites. The name and the two settings together form the
// string main passes to bench::compare, so all of them change together.
BENCHMARK(skinnedbench::BM_GLLoop)
    ->Name("skinned-gl-loop/500")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
// Registered after the direct loop, so the baseline comes first; the same settings keep the two
// reported names alike in their endings.
BENCHMARK(skinnedbench::BM_Animated)
    ->Name("skinned/500")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
