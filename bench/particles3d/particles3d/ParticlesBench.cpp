// Two halves. The frame update of a script-built particle system of four techniques of 500
// particles each, against a plain loop moving, colouring and growing 2,000 particles with the same
// forces. And the drawing of 2,000 camera-facing billboards of one technique, held still, in whole
// director frames through a perspective camera, against a plain GL ES 2.0 loop that builds the
// same quads at the same places facing the same camera, uploads them into one buffer and draws
// them in one call with the same blending and depth state; glFinish ends every counted frame.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/RandomHelper.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "particles3d/PUParticle3DQuadRender.h"
#include "particles3d/PUParticleSystem3D.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace {

constexpr int kPerTechnique = 500;
constexpr float kStep = 1.0f / 60.0f;
// Rate x lifetime = quota: every technique keeps about its 500 particles alive.
constexpr float kLife = 2.0f;

// Every technique gets the same forces, colours and growth, so only the emitter type separates the
// four. The rate comes out as 500 / 2 = 250 a second, cast to int so that it is written without
// decimals.
std::string technique(const std::string& name, const std::string& emitter)
{
    return "    technique " + name + "\n    {\n        visual_particle_quota " +
           std::to_string(kPerTechnique) + "\n        emitter " + emitter +
           "\n        {\n            emission_rate " +
           std::to_string(static_cast<int>(kPerTechnique / kLife)) + "\n            time_to_live " +
           std::to_string(kLife) +
           "\n            velocity 20\n        }\n"
           "        affector LinearForce\n        {\n            force_vector 0 -9.8 0\n        }\n"
           "        affector Colour\n        {\n            time_colour 0 1 1 1 1\n"
           "            time_colour 1 1 0 0 0\n        }\n"
           "        affector Scale\n        {\n            xyz_scale 2\n        }\n"
           "        renderer Billboard\n        {\n        }\n    }\n";
}

// The process id keeps parallel runs apart. The stream closes on return, which flushes the script
// before main hands the path to the particle system.
std::string writeScript()
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_particles3d_" + std::to_string(::getpid()) + ".pu"))
            .string();
    std::ofstream out(path);
    out << "system bench\n{\n"
        << technique("point", "Point") << technique("box", "Box") << technique("circle", "Circle")
        << technique("sphere", "SphereSurface") << "}\n";
    return path;
}

// Also tells main whether a headless view is open, because it can only be set after
// openHeadlessView has succeeded.
engine::PUParticleSystem3D* gSystem = nullptr;

void stepSystem()
{
    gSystem->update(kStep);
    for (engine::Node* child : gSystem->getChildren())
        child->update(kStep);
}

void BM_System(benchmark::State& state)
{
    // The benchmark is registered even when set-up failed, so it has to report the missing system
    // itself instead of stepping a null pointer.
    if (!gSystem) {
        state.SkipWithError("no particle system");
        return;
    }
    for (auto _ : state)
        stepSystem();
    // Runs after timing has ended. The figure shows whether the techniques really were near 2,000
    // particles together, which the comparison with the plain loop depends on.
    state.counters["alive"] = static_cast<double>([] {
        int alive = 0;
        for (engine::Node* child : gSystem->getChildren())
            alive += static_cast<engine::PUParticleSystem3D*>(child)->getAliveParticleCount();
        return alive;
    }());
}

struct PlainParticle {
    engine::Vec3 position;
    engine::Vec3 direction;
    engine::Vec4 colour;
    float size = 1;
    float life = 0;
    float total = kLife;
};

void BM_PlainLoop(benchmark::State& state)
{
    std::vector<PlainParticle> particles(4 * kPerTechnique);
    unsigned seed = 7;
    // The unsigned arithmetic wraps by design. The top 24 bits divided by 16777216 give a value in
    // [0, 1), which the respawn below stretches to a coordinate from -50 up to 50.
    auto unit = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // Spreads the remaining lives evenly over 0 to 2 s, so each step respawns about 17 particles
    // and the load stays level from frame to frame.
    for (size_t i = 0; i < particles.size(); ++i)
        particles[i].life = kLife * static_cast<float>(i) / static_cast<float>(particles.size());
    const engine::Vec3 force(0, -9.8f, 0);
    for (auto _ : state) {
        for (PlainParticle& p : particles) {
            p.life -= kStep;
            // A respawned particle goes on through the force and movement code in the same step,
            // so it has already moved a little when the step ends.
            if (p.life <= 0) {
                p.position = engine::Vec3(unit() * 100 - 50, unit() * 100 - 50, unit() * 100 - 50);
                p.direction = engine::Vec3(0, 20, 0);
                p.life = p.total;
                p.size = 1;
            }
            p.direction += force * kStep;
            p.position += p.direction * kStep;
            const float t = (p.total - p.life) / p.total;
            p.colour = engine::Vec4(1, 1 - t, 1 - t, 1 - t);
            // Grows by 2 units a second, so a particle that starts at 1 ends its 2 s life at about
            // 5.
            p.size += 2 * kStep;
        }
        benchmark::DoNotOptimize(particles.data());
    }
}

// ---- [Drawing] ----------------------------------------------------------------------------------

constexpr int kDrawn = 2000;
// Width and height give the camera an aspect ratio of 1.5. They must match the 480 x 320 passed to
// openHeadlessView in main, or the quads would be stretched.
constexpr float kViewW = 480.0f;
constexpr float kViewH = 320.0f;

// Describes particles that never move and outlive the run: velocity 0 and a lifetime of 100000.
// The forced emission is there so that the whole quota appears in the single step setUpDrawWorld
// makes; spread over a second, a rate of 2000 would give only about 33 in 1/60 s.
std::string writeDrawScript()
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench_particles3d_draw_" + std::to_string(::getpid()) + ".pu"))
                                 .string();
    std::ofstream out(path);
    out << "system drawn\n{\n    technique quads\n    {\n        visual_particle_quota " << kDrawn
        << "\n        emitter Box\n        {\n            box_width 60\n            box_height 40\n"
           "            box_depth 20\n            force_emission true\n            emission_rate "
        << kDrawn
        << "\n            velocity 0\n            time_to_live 100000\n"
           "            all_particle_dimensions 2\n        }\n        renderer Billboard\n        {\n"
           "        }\n    }\n}\n";
    return path;
}

// What the two drawing benchmarks share. The positions and colours are a snapshot taken once, with
// the same index in both vectors naming the same particle, and BM_DrawGLLoop reads its quads from
// them instead of from the live system.
struct DrawWorld {
    engine::PUParticleSystem3D* system = nullptr;
    engine::Scene* scene = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec4> colours;
};

DrawWorld& drawWorld()
{
    static DrawWorld world;
    return world;
}

// A scene holding the system in front of a perspective camera, the system emitted and paused so
// that every frame draws the same particles and updates none.
bool setUpDrawWorld(const std::string& script)
{
    DrawWorld& world = drawWorld();
    world.system = engine::PUParticleSystem3D::create(script);
    // The code below takes child 0 as the one technique, so a script that yields none or several
    // is refused.
    if (!world.system || world.system->getChildrenCount() != 1)
        return false;
    world.system->retain();
    world.scene = engine::Scene::create();
    world.scene->retain();
    world.camera = engine::Camera::createPerspective(60.0f, kViewW / kViewH, 1.0f, 1000.0f);
    // This flag and the system's camera mask below have to name the same value, as that is what
    // pairs the system with this camera.
    world.camera->setCameraFlag(engine::CameraFlag::USER1);
    world.camera->setPosition3D(engine::Vec3(0, 0, 80));
    world.camera->lookAt(engine::Vec3(0, 0, 0));
    world.scene->addChild(world.camera);
    world.system->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    world.scene->addChild(world.system);
    // The order matters: start, one step on the root, one on the technique to emit, then the
    // pause. Pausing last keeps the particles where they are, so the snapshot taken next stays
    // true for every later frame.
    world.system->startParticleSystem();
    world.system->update(kStep);
    auto* technique = static_cast<engine::PUParticleSystem3D*>(world.system->getChildren().at(0));
    technique->update(kStep);
    world.system->pauseParticleSystem();
    // Positions are copied as they stand and later used as world positions, which holds because
    // the system is left at the origin. Moving or turning it would need the same transform here.
    // Colours are clamped so that the loop starts from displayable values.
    for (engine::Particle3D* particle : technique->getParticlePool().activeList()) {
        world.positions.push_back(particle->position);
        world.colours.push_back(engine::clampedColour(particle->color));
    }
    engine::Director* director = engine::Director::getInstance();
    director->setClearColor(engine::Color4F(0, 0, 0, 1));
    director->runWithScene(world.scene);
    // The GL loop sizes its buffers and its draw call by kDrawn, so the snapshot has to hold
    // exactly that many particles for the two sides to draw the same thing.
    return static_cast<int>(world.positions.size()) == kDrawn;
}

void BM_DrawSystem(benchmark::State& state)
{
    DrawWorld& world = drawWorld();
    // An empty snapshot means that set-up did not get as far as copying particles, so there is
    // nothing to measure.
    if (world.positions.empty()) {
        state.SkipWithError("no particle system to draw");
        return;
    }
    // Three frames before the clock starts keep first-use work, such as creating buffers, out of
    // the figure.
    for (int i = 0; i < 3; ++i)
        bench::headlessFrame();
    int frames = 0;
    // The elapsed time is taken separately from the library's own timing because reportFps needs
    // it with the frame count: 300 frames in 1.5 s would be 200 frames a second.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bench::headlessFrame();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
}

// ---- [The plain GL loop] ------------------------------------------------------------------------

GLuint compileShader(GLenum kind, const char* source)
{
    // Returns the shader, or 0 when compiling fails. GL never uses 0 as a shader name, so build
    // can test the result directly.
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

// Owns the GL objects of the hand-written side. build must succeed once before frame is called,
// and the GL context has to be current for both and for the destructor. buffers[0] holds the
// vertices rewritten each frame, buffers[1] the fixed indices.
struct LoopQuads {
    GLuint program = 0;
    GLint mvp = -1;
    GLuint buffers[2] = {0, 0};
    std::vector<engine::PURenderVertex> vertices;

    bool build()
    {
        const GLuint vs = compileShader(GL_VERTEX_SHADER, R"(
attribute vec3 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec4 v_color;
void main() { gl_Position = u_mvp * vec4(a_position, 1.0); v_color = a_color; }
)");
        const GLuint fs = compileShader(GL_FRAGMENT_SHADER, R"(
precision mediump float;
varying vec4 v_color;
void main() { gl_FragColor = v_color; }
)");
        if (!vs || !fs)
            return false;
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Attribute locations take effect only at the next link, so they are bound before
        // glLinkProgram. The numbers 0 and 1 are the ones frame uses for its vertex pointers.
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_color");
        glLinkProgram(program);
        // Attached shaders are only marked for deletion here and go away with the program, so the
        // destructor has just the program to delete.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok)
            return false;
        mvp = glGetUniformLocation(program, "u_mvp");
        vertices.resize(static_cast<size_t>(kDrawn) * 4);
        // The indices are 32 bits wide, which GL ES 2.0 offers through the OES_element_index_uint
        // extension. The element type here and the one given to glDrawElements have to agree.
        std::vector<GLuint> indices(static_cast<size_t>(kDrawn) * 6);
        for (GLuint q = 0; q < static_cast<GLuint>(kDrawn); ++q) {
            // Corners are numbered lower left, lower right, upper left, upper right, as frame
            // writes them. The triangles 0-1-3 and 0-3-2 share a diagonal and wind the same way;
            // quad 1 becomes 4, 5, 7, 4, 7, 6.
            const GLuint quad[6] = {4 * q, 4 * q + 1, 4 * q + 3, 4 * q, 4 * q + 3, 4 * q + 2};
            std::copy(quad, quad + 6, &indices[q * 6]);
        }
        // The indices depend only on the quad count, so they are uploaded once; just the vertices
        // change per frame.
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                     indices.data(), GL_STATIC_DRAW);
        return true;
    }

    // Also works after a build that stopped early, because glDeleteBuffers ignores names that are
    // still 0.
    ~LoopQuads()
    {
        if (program)
            glDeleteProgram(program);
        glDeleteBuffers(2, buffers);
    }

    // Rebuilds all corners on the CPU in every frame even though nothing moves, so that the loop
    // bears the cost of turning particles into quads as well as that of drawing them.
    void frame(const DrawWorld& world)
    {
        // The matrix is stored by columns, so elements 0 to 2 are the camera's right axis and 4 to
        // 6 its up axis in world space. They have unit length as long as the camera's node is not
        // scaled.
        const engine::Mat4 eye = world.camera->getNodeToWorldTransform();
        const engine::Vec3 right(eye.m[0], eye.m[1], eye.m[2]);
        const engine::Vec3 up(eye.m[4], eye.m[5], eye.m[6]);
        for (size_t i = 0; i < world.positions.size(); ++i) {
            // Half of the 2 units set by all_particle_dimensions in the script; the two must
            // change together. With axes along x and y, a particle at (10, 5, 0) gets corners from
            // (9, 4, 0) to (11, 6, 0).
            const engine::Vec3 halfRight = right * 1.0f;
            const engine::Vec3 halfUp = up * 1.0f;
            const engine::Vec3& p = world.positions[i];
            engine::PURenderVertex* v = &vertices[4 * i];
            v[0].position = p - halfRight - halfUp;
            v[1].position = p + halfRight - halfUp;
            v[2].position = p - halfRight + halfUp;
            v[3].position = p + halfRight + halfUp;
            for (int k = 0; k < 4; ++k)
                v[k].color = world.colours[i];
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        // GL ES 2.0 accepts only GL_FALSE for the transpose argument, which fits because the
        // matrix is already stored by columns.
        glUniformMatrix4fv(mvp, 1, GL_FALSE, world.camera->getViewProjectionMatrix().m);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        // Quads are tested against the depth buffer but do not write to it, so one translucent
        // quad cannot hide another that is drawn after it.
        glDepthMask(GL_FALSE);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        // Specifies the whole store anew each frame, which lets the driver hand out fresh memory
        // instead of waiting for a draw that still reads the old one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(vertices[0])),
                     vertices.data(), GL_DYNAMIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(engine::PURenderVertex));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        // With a buffer bound to GL_ARRAY_BUFFER the last argument is a byte offset into it, so
        // these calls must follow the binding of buffers[0]. Taking stride and offsets from
        // PURenderVertex keeps them right if its layout changes.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const GLvoid*>(offsetof(engine::PURenderVertex, position)));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const GLvoid*>(offsetof(engine::PURenderVertex, color)));
        glDrawElements(GL_TRIANGLES, kDrawn * 6, GL_UNSIGNED_INT, nullptr);
        // Waits until the GPU is done, so the clock covers the drawing and not just the queueing
        // of commands.
        glFinish();
    }
};

void BM_DrawGLLoop(benchmark::State& state)
{
    const DrawWorld& world = drawWorld();
    if (world.positions.empty()) {
        state.SkipWithError("no particle system to copy");
        return;
    }
    // Leaves any vertex array object of the engine first; otherwise the attribute pointers and the
    // index buffer set by the loop would be recorded in it.
    engine::GL::bindVAO(0);
    LoopQuads loop;
    if (!loop.build()) {
        state.SkipWithError("the GL loop's program did not build");
        return;
    }
    // As many uncounted frames as in BM_DrawSystem, so both start measuring in a comparable state.
    for (int i = 0; i < 3; ++i)
        loop.frame(world);
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        loop.frame(world);
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    // The engine's state cache did not see these changes.
    engine::GL::invalidateStateCache();
}

} // namespace

int main(int argc, char** argv)
{
    std::srand(1);
    engine::RandomHelper::getEngine().seed(1);
    const std::string script = writeScript();
    if (bench::openHeadlessView(480, 320)) {
        gSystem = engine::PUParticleSystem3D::create(script);
        if (gSystem) {
            gSystem->retain();
            gSystem->startParticleSystem();
            // Into the steady state: every technique at its quota.
            for (int i = 0; i < 240; ++i)
                stepSystem();
        }
    }
    if (!gSystem)
        std::fprintf(stderr,
                     "particles3d bench: the headless view or the particle system could not be made\n");
    std::remove(script.c_str());
    const std::string drawScript = writeDrawScript();
    // A non-null gSystem proves that the headless view opened, and the scene and camera need that
    // view.
    if (gSystem && !setUpDrawWorld(drawScript))
        std::fprintf(stderr, "particles3d bench: the drawn particle system could not be made\n");
    std::remove(drawScript.c_str());
    auto timed = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
    };
    timed(benchmark::RegisterBenchmark("plain-loop/2000", BM_PlainLoop));
    timed(benchmark::RegisterBenchmark("update/4x500", BM_System));
    // Has to mirror the MinTime and UseRealTime settings in timed, because the library builds
    // these parts into the names that compare looks up.
    const std::string suffix = "/min_time:1.000/real_time";
    bench::compare("particles3d", "update/4x500" + suffix, "plain-loop/2000" + suffix, "us");
    timed(benchmark::RegisterBenchmark("gl-loop/2000", BM_DrawGLLoop));
    timed(benchmark::RegisterBenchmark("draw/2000", BM_DrawSystem));
    bench::compare("particles3d", "draw/2000" + suffix, "gl-loop/2000" + suffix, "fps");
    const int result = bench::runAndReport(argc, argv);
    if (gSystem)
        gSystem->release();
    DrawWorld& world = drawWorld();
    if (world.system)
        world.system->release();
    if (world.scene)
        world.scene->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
