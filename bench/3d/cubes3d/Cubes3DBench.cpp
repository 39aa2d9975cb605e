// N lit, textured cubes, each turned from the CPU every frame, under one directional light, seen
// through a perspective camera with the depth test on, on an 800 x 600 headless view. The engine
// draws them as N 3D sprites of the cube model in whole director frames; the baseline is the
// hand-written GL ES 2.0 loop drawing the same cube buffers with a program built from the same
// shader source, the same texture and light, and the same per-draw uniforms (model-view and normal
// matrices), one draw per cube and nothing else. Frames are pipelined as a game's are (swapped,
// never waited for), and in a second pair each is finished with glFinish. Frames per second.
#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "3d/Mesh.h"
#include "3d/Sprite3D.h"
#include "BenchSupport.h"
#include "HeadlessView.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Configuration.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "platform/GLView.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/shaders/BuiltinShaders.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Scene.h"

namespace cubesbench {

constexpr float kViewW = 800.0f;
constexpr float kViewH = 600.0f;
constexpr float kFieldOfView = 60.0f;
constexpr float kCubeScale = 0.35f; // the model's cube is 2 units wide
constexpr int kWarmUpFrames = 3;
const engine::Color3B kLightColor(255, 255, 255);
const engine::Vec3 kLightDirection(-1.0f, -2.0f, -3.0f);

std::string cubePath()
{
    return std::string(MODELS3D_FIXTURES) + "/cube.c3b";
}

bool viewReady()
{
    static const bool ready = bench::openHeadlessView(kViewW, kViewH) != nullptr;
    return ready;
}

// The cubes stand on a grid of unit spacing, four columns for every three rows, facing a camera
// far enough back to see all of them.
struct Grid {
    int columns = 1;
    int rows = 1;
    float distance = 10.0f;

    explicit Grid(int count)
    {
        columns = static_cast<int>(std::ceil(std::sqrt(count * 4.0 / 3.0)));
        rows = (count + columns - 1) / columns;
        const float t = std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
        distance = 1.1f * std::max(columns * 0.5f / (t * kViewW / kViewH), rows * 0.5f / t) + 1.0f;
    }

    engine::Vec3 placeOf(int i) const
    {
        return engine::Vec3(static_cast<float>(i % columns) - (columns - 1) * 0.5f,
                            static_cast<float>(i / columns) - (rows - 1) * 0.5f, 0.0f);
    }
};

// Cube i's turn at frame f, in degrees about X, Y and Z.
engine::Vec3 turnOf(int i, int frame)
{
    return engine::Vec3(std::fmod(frame * 2.0f + i * 7.0f, 360.0f),
                        std::fmod(frame * 3.0f + i * 11.0f, 360.0f), 0.0f);
}

engine::Camera* makeCamera(const Grid& grid)
{
    engine::Camera* camera =
        engine::Camera::createPerspective(kFieldOfView, kViewW / kViewH, 1.0f, grid.distance * 2.0f);
    camera->setCameraFlag(engine::CameraFlag::USER1);
    camera->setPosition3D(engine::Vec3(0.0f, 0.0f, grid.distance));
    camera->lookAt(engine::Vec3(0.0f, 0.0f, 0.0f));
    return camera;
}

// The red pixels of the frame in the back buffer: both cases must show the same cubes.
double redPixels()
{
    std::vector<unsigned char> rgba(static_cast<size_t>(kViewW * kViewH * 4));
    glReadPixels(0, 0, static_cast<GLsizei>(kViewW), static_cast<GLsizei>(kViewH), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    double count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        count += rgba[i] > 64 && rgba[i + 1] < 64 ? 1 : 0;
    return count;
}

void present()
{
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView())
        view->swapBuffers();
}

// ---- [The engine] -------------------------------------------------------------------------------

void runEngine(benchmark::State& state, bool finish)
{
    if (!viewReady()) {
        state.SkipWithError("no headless GL view");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const Grid grid(count);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(makeCamera(grid));
    engine::DirectionLight* light = engine::DirectionLight::create(kLightDirection, kLightColor);
    scene->addChild(light);
    std::vector<engine::Sprite3D*> cubes;
    for (int i = 0; i < count; ++i) {
        engine::Sprite3D* cube = engine::Sprite3D::create(cubePath());
        if (!cube) {
            state.SkipWithError("the cube model cannot be read");
            return;
        }
        cube->setPosition3D(grid.placeOf(i));
        cube->setScale(kCubeScale);
        cube->setRotation3D(turnOf(i, 0));
        cube->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
        scene->addChild(cube);
        cubes.push_back(cube);
    }
    director->setClearColor(engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    engine::GL::invalidateStateCache();
    int frame = 0;
    auto step = [&] {
        ++frame;
        for (int i = 0; i < count; ++i)
            cubes[static_cast<size_t>(i)]->setRotation3D(turnOf(i, frame));
        director->mainLoop();
        if (finish)
            glFinish();
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        step();
    glFinish();
    engine::Renderer* renderer = director->getRenderer();
    ssize_t draws = 0;
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        draws = renderer->getDrawnBatches();
        ++frames;
    }
    glFinish();
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["draws"] = static_cast<double>(draws);

    // One more frame, read before it is presented.
    double red = 0;
    engine::EventListenerCustom* listener = director->getEventDispatcher()->addCustomEventListener(
        engine::Director::EVENT_AFTER_DRAW, [&red](engine::EventCustom*) { red = redPixels(); });
    step();
    director->getEventDispatcher()->removeEventListener(listener);
    state.counters["red"] = red;
    director->replaceScene(engine::Scene::create());
    director->mainLoop();
    glFinish();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_Cubes(benchmark::State& state)
{
    runEngine(state, false);
}

void BM_FinishedCubes(benchmark::State& state)
{
    runEngine(state, true);
}

// ---- [The hand-written loop] --------------------------------------------------------------------

// The lit, textured 3D program from the engine's shader source with the light counts the engine
// builds it with; a program of its own, so that the engine's record of its uniforms stays true.
engine::GLProgram* buildLoopProgram()
{
    engine::Configuration* configuration = engine::Configuration::getInstance();
    char defines[256];
    std::snprintf(defines, sizeof(defines),
                  "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n\n#define MAX_POINT_LIGHT_NUM %d \n\n"
                  "#define MAX_SPOT_LIGHT_NUM %d \n",
                  configuration->getMaxSupportDirLightInShader(),
                  configuration->getMaxSupportPointLightInShader(),
                  configuration->getMaxSupportSpotLightInShader());
    auto* program = new engine::GLProgram();
    program->initWithByteArrays(
        (defines + std::string(engine::shaders::k3DPositionNormalTextureVert)).c_str(),
        (defines + std::string(engine::shaders::k3DColorNormalTextureFrag)).c_str());
    program->link();
    program->updateUniforms();
    return program;
}

void runLoop(benchmark::State& state, bool finish)
{
    if (!viewReady()) {
        state.SkipWithError("no headless GL view");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const Grid grid(count);
    // The same vertex and index buffers and texture the sprites draw.
    engine::Sprite3D* cube = engine::Sprite3D::create(cubePath());
    if (!cube || !cube->getMesh()) {
        state.SkipWithError("the cube model cannot be read");
        return;
    }
    cube->retain();
    engine::Mesh* mesh = cube->getMesh();
    engine::Texture2D* texture = mesh->getTexture();
    engine::GLProgram* glProgram = buildLoopProgram();
    const GLuint program = glProgram->getProgram();
    const GLint positionAt = glProgram->getAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_POSITION);
    const GLint normalAt = glProgram->getAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_NORMAL);
    const GLint texCoordAt = glProgram->getAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_TEX_COORD);
    const GLint mvAt = glProgram->getUniformLocation("CC_MVMatrix");
    const GLint projectionAt = glProgram->getUniformLocation("CC_PMatrix");
    const GLint normalMatrixAt = glProgram->getUniformLocation("CC_NormalMatrix");
    const GLint samplerAt = glProgram->getUniformLocation("CC_Texture0");
    const GLint colorAt = glProgram->getUniformLocation("u_color");
    const GLint dirColorAt = glProgram->getUniformLocation("u_DirLightSourceColor");
    const GLint dirDirectionAt = glProgram->getUniformLocation("u_DirLightSourceDirection");
    const GLint ambientAt = glProgram->getUniformLocation("u_AmbientLightSourceColor");
    const GLint spotInnerAt = glProgram->getUniformLocation("u_SpotLightSourceInnerAngleCos");

    engine::Camera* camera = makeCamera(grid);
    camera->retain();
    const engine::Mat4 view = camera->getViewMatrix();
    const engine::Mat4 projection = camera->getProjectionMatrix();
    engine::DirectionLight* light = engine::DirectionLight::create(kLightDirection, kLightColor);
    light->retain();
    engine::Vec3 lightDirection = light->getDirectionInWorld();
    lightDirection.normalize();
    const GLfloat lightColor[3] = {kLightColor.r / 255.0f, kLightColor.g / 255.0f, kLightColor.b / 255.0f};
    const GLsizei stride = mesh->getVertexSizeInBytes();
    const auto offset = [](int floats) { return reinterpret_cast<const void*>(floats * sizeof(float)); };
    const GLsizei indexCount = static_cast<GLsizei>(mesh->getIndexCount());

    int frame = 0;
    auto step = [&] {
        ++frame;
        glViewport(0, 0, static_cast<GLsizei>(kViewW), static_cast<GLsizei>(kViewH));
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(program);
        glBindBuffer(GL_ARRAY_BUFFER, mesh->getVertexBuffer());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->getIndexBuffer());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture->getName() : 0);
        glUniform1i(samplerAt, 0);
        glUniform4f(colorAt, 1.0f, 1.0f, 1.0f, 1.0f);
        glUniform3fv(dirColorAt, 1, lightColor);
        glUniform3f(dirDirectionAt, lightDirection.x, lightDirection.y, lightDirection.z);
        glUniform3f(ambientAt, 0.0f, 0.0f, 0.0f);
        if (spotInnerAt >= 0)
            glUniform1f(spotInnerAt, 1.0f);
        glUniformMatrix4fv(projectionAt, 1, GL_FALSE, projection.m);
        for (GLint at : {positionAt, normalAt, texCoordAt})
            glEnableVertexAttribArray(static_cast<GLuint>(at));
        // The model's layout: position 3, normal 3, texture coordinate 2.
        glVertexAttribPointer(static_cast<GLuint>(positionAt), 3, GL_FLOAT, GL_FALSE, stride, offset(0));
        glVertexAttribPointer(static_cast<GLuint>(normalAt), 3, GL_FLOAT, GL_FALSE, stride, offset(3));
        glVertexAttribPointer(static_cast<GLuint>(texCoordAt), 2, GL_FLOAT, GL_FALSE, stride, offset(6));
        for (int i = 0; i < count; ++i) {
            // The node's transform: its turn as a quaternion, then scale and place.
            const engine::Vec3 turn = turnOf(i, frame);
            const float toHalfRadians = 0.5f * 3.14159265358979f / 180.0f;
            const float cx = std::cos(turn.x * toHalfRadians), sx = std::sin(turn.x * toHalfRadians);
            const float cy = std::cos(turn.y * toHalfRadians), sy = std::sin(turn.y * toHalfRadians);
            const engine::Quaternion rotation(sx * cy, cx * sy, -sx * sy, cx * cy);
            engine::Mat4 model;
            engine::Mat4::createRotation(rotation, &model);
            const engine::Vec3 place = grid.placeOf(i);
            for (int k = 0; k < 3; ++k) {
                model.m[k] *= kCubeScale;
                model.m[4 + k] *= kCubeScale;
                model.m[8 + k] *= kCubeScale;
            }
            model.m[12] = place.x;
            model.m[13] = place.y;
            model.m[14] = place.z;
            const engine::Mat4 modelView = view * model;
            engine::Mat4 inverse = modelView;
            inverse.m[12] = inverse.m[13] = inverse.m[14] = 0.0f;
            inverse.inverse();
            inverse.transpose();
            const float* n = inverse.m;
            const GLfloat normalMatrix[9] = {n[0], n[1], n[2], n[4], n[5], n[6], n[8], n[9], n[10]};
            glUniformMatrix4fv(mvAt, 1, GL_FALSE, modelView.m);
            glUniformMatrix3fv(normalMatrixAt, 1, GL_FALSE, normalMatrix);
            glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        step();
        present();
    }
    glFinish();
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        present();
        if (finish)
            glFinish();
        ++frames;
    }
    glFinish();
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["draws"] = count;
    step();
    state.counters["red"] = redPixels();
    present();

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
    engine::GL::invalidateStateCache();
    glProgram->release();
    light->release();
    camera->release();
    cube->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_GLLoop(benchmark::State& state)
{
    runLoop(state, false);
}

void BM_FinishedGLLoop(benchmark::State& state)
{
    runLoop(state, true);
}

} // namespace cubesbench

int main(int argc, char** argv)
{
    // Each size runs the loop and the engine back to back, pipelined and then finished, so that a
    // change in the machine's load during the run weighs on a figure and its baseline alike.
    for (int n : {1000, 5000}) {
        const std::string suffix = bench::registerSized({{"cubes-gl-loop", cubesbench::BM_GLLoop},
                                                         {"cubes", cubesbench::BM_Cubes},
                                                         {"finished-gl-loop", cubesbench::BM_FinishedGLLoop},
                                                         {"finished-cubes", cubesbench::BM_FinishedCubes}},
                                                        n);
        bench::compare("cubes3d", "cubes" + suffix, "cubes-gl-loop" + suffix, "fps");
        bench::compare("cubes3d", "finished-cubes" + suffix, "finished-gl-loop" + suffix, "fps");
    }
    return bench::runAndReport(argc, argv);
}
