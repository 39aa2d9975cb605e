// Twenty particle systems of 2,000 particles each on an 800 x 600 headless view, kept full (each
// emits 1,000 particles a second that live 2 +- 0.5 seconds), in gravity mode with radial and
// tangential acceleration, colour, size and spin changing over each life.
//
// Figures, each against a baseline measured in the same run:
//   - frames: whole director frames (scheduler update of every system, the scene's visit, the
//     renderer, glFinish) in frames per second, against a hand-written GL ES 2.0 loop that moves
//     40,000 points the same way, writes their quads into one client array, uploads it into one
//     buffer and draws it in one call;
//   - update: the CPU time of one update of the twenty systems (emission, ageing, removal, motion,
//     quad writing, and the vertex-buffer refresh a visible system makes), against a plain loop
//     applying the same motion to 40,000 points held as an array of structures;
//   - update-no-upload: the same update of hidden systems, which skip the vertex-buffer refresh.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "MovingSprites.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Configuration.h"
#include "foundation/math/Mat4.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/particles/ParticleSystemQuad.h"

namespace {

constexpr float kParticlesBenchW = 800.0f;
constexpr float kParticlesBenchH = 600.0f;
// The workload is 20 x 2,000 = 40,000 quads. Both baselines size themselves from the product
// below, so changing either factor alters the engine's load and its baselines together.
constexpr int kParticlesBenchSystems = 20;
constexpr int kParticlesBenchPerSystem = 2000;
constexpr int kParticlesBenchPoints = kParticlesBenchSystems * kParticlesBenchPerSystem;
constexpr int kParticlesBenchTexSide = 16;
constexpr float kParticlesBenchDt = 1.0f / 60.0f;
// 180 steps of 1/60 second simulate 3 seconds. The longest life is 2.5 seconds, so by the end the
// first particles emitted have died and each system holds a mix of ages.
constexpr int kParticlesBenchWarmUpUpdates = 180;

// ---- [The workload] -----------------------------------------------------------------------------

// The settings every system shares; the plain loop draws its points from the same ranges.
struct ParticlesBenchLook {
    // Each value is a mean and the variance around it, so a life runs from 1.5 to 2.5 seconds.
    // Keep lifeVar below life: respawn divides by the drawn life to get its rates of change.
    float life = 2.0f, lifeVar = 0.5f;
    float speed = 80.0f, speedVar = 30.0f;
    float angle = 90.0f, angleVar = 60.0f;
    float gravityY = -60.0f;
    float radial = 10.0f, radialVar = 5.0f;
    float tangential = 20.0f, tangentialVar = 5.0f;
    float startSize = 12.0f, startSizeVar = 4.0f;
    float endSize = 4.0f, endSizeVar = 2.0f;
    float startSpin = 0.0f, startSpinVar = 30.0f;
    float endSpin = 180.0f, endSpinVar = 30.0f;
    engine::Color4F startColor{1.0f, 0.6f, 0.2f, 1.0f};
    engine::Color4F startColorVar{0.0f, 0.2f, 0.2f, 0.0f};
    engine::Color4F endColor{0.2f, 0.2f, 1.0f, 0.0f};
};

// Systems fill a grid of five columns, 160 apart, and four rows, 130 apart. For system 7, 7 % 5 =
// 2 gives x = 400 and 7 / 5 = 1 gives y = 250.
engine::Vec2 particlesBenchOrigin(int system)
{
    return engine::Vec2(80.0f + static_cast<float>(system % 5) * 160.0f,
                        120.0f + static_cast<float>(system / 5) * 130.0f);
}

// State shared by the set-up, the cases and main. The cases that need GL check ready first,
// because the other members are filled step by step and may be incomplete when set-up fails. The
// texture is a plain pointer that main releases.
struct ParticlesBenchWorld {
    bool ready = false;
    engine::Texture2D* texture = nullptr;
    engine::Mat4 projection;
    bench::SpriteLoopProgram loop;
};

ParticlesBenchWorld& particlesBenchWorld()
{
    static ParticlesBenchWorld world;
    return world;
}

// A soft white disc: alpha falls off towards the edge.
std::vector<uint8_t> particlesBenchPixels()
{
    std::vector<uint8_t> pixels(kParticlesBenchTexSide * kParticlesBenchTexSide * 4);
    for (int row = 0; row < kParticlesBenchTexSide; ++row) {
        for (int col = 0; col < kParticlesBenchTexSide; ++col) {
            // Adding 0.5 samples at the texel's centre, which keeps the disc symmetric: column 0
            // gives -0.469 and column 15 gives +0.469.
            const float dx = (col + 0.5f) / kParticlesBenchTexSide - 0.5f;
            const float dy = (row + 0.5f) / kParticlesBenchTexSide - 0.5f;
            // Alpha reaches zero half a texture width from the centre. A corner texel lies about
            // 0.66 away, so the formula gives -0.33 there and the clamp is needed before the cast
            // to a byte. The four middle texels lie 0.044 away and get 0.91, stored as 232.
            const float a = std::max(0.0f, 1.0f - 2.0f * std::sqrt(dx * dx + dy * dy));
            uint8_t* p = &pixels[(row * kParticlesBenchTexSide + col) * 4];
            // Colour stays white even where alpha is zero. This is straight, not premultiplied,
            // alpha, which matches the GL_SRC_ALPHA blending set in bindState.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255.0f);
        }
    }
    return pixels;
}

// Reads the shared texture, so setUpParticlesBenchWorld must have succeeded before a system is
// configured.
void particlesBenchConfigure(engine::ParticleSystemQuad* system, int index)
{
    const ParticlesBenchLook look;
    system->setDuration(engine::ParticleSystem::kDurationInfinity);
    system->setPositionType(engine::ParticleSystem::PositionType::free);
    system->setLife(look.life);
    system->setLifeVar(look.lifeVar);
    // Rate times mean life equals the capacity: 2,000 / 2.0 = 1,000 a second. Deriving it from
    // both values keeps the systems full if either one is changed.
    system->setEmissionRate(kParticlesBenchPerSystem / look.life);
    system->setSpeed(look.speed);
    system->setSpeedVar(look.speedVar);
    system->setAngle(look.angle);
    system->setAngleVar(look.angleVar);
    system->setGravity(engine::Vec2(0.0f, look.gravityY));
    system->setRadialAccel(look.radial);
    system->setRadialAccelVar(look.radialVar);
    system->setTangentialAccel(look.tangential);
    system->setTangentialAccelVar(look.tangentialVar);
    system->setStartSize(look.startSize);
    system->setStartSizeVar(look.startSizeVar);
    system->setEndSize(look.endSize);
    system->setEndSizeVar(look.endSizeVar);
    system->setStartSpin(look.startSpin);
    system->setStartSpinVar(look.startSpinVar);
    system->setEndSpin(look.endSpin);
    system->setEndSpinVar(look.endSpinVar);
    system->setStartColor(look.startColor);
    system->setStartColorVar(look.startColorVar);
    system->setEndColor(look.endColor);
    system->setTexture(particlesBenchWorld().texture);
    const engine::Vec2 origin = particlesBenchOrigin(index);
    system->setPosition(origin.x, origin.y);
}

// The twenty systems under one node, warmed up until they are full.
struct ParticlesBenchSystems {
    // Holds one reference of its own, taken in the constructor and given back in the destructor.
    // The update cases rely on it, since they never attach root to a scene.
    engine::Node* root = nullptr;
    // Plain pointers for direct calls to update. Nothing is retained through this list; the
    // systems are children of root and are used only while root is held.
    std::vector<engine::ParticleSystemQuad*> systems;

    explicit ParticlesBenchSystems(bool visible)
    {
        // A fixed seed, set for each new set of systems, makes anything drawn from std::rand start
        // from the same sequence in every run of a case.
        std::srand(20240607u);
        root = engine::Node::create();
        root->retain();
        for (int i = 0; i < kParticlesBenchSystems; ++i) {
            engine::ParticleSystemQuad* system =
                engine::ParticleSystemQuad::createWithTotalParticles(kParticlesBenchPerSystem);
            particlesBenchConfigure(system, i);
            // Visibility is chosen before the warm-up, so hidden systems are hidden from their
            // very first update.
            system->setVisible(visible);
            root->addChild(system);
            systems.push_back(system);
        }
        // The warm-up calls update directly, without the director, and finishes before the
        // constructor returns. The timed loops therefore never see the systems filling up.
        for (int frame = 0; frame < kParticlesBenchWarmUpUpdates; ++frame)
            updateAll();
    }
    ~ParticlesBenchSystems()
    {
        // A case function can be called several times while the benchmark library settles on an
        // iteration count. Detaching root here keeps the systems of one call from piling up in the
        // running scene during the next.
        root->removeFromParent();
        root->release();
        // Emptied after root is released, so that objects still waiting in the pool do not linger
        // into the next case.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void updateAll()
    {
        for (engine::ParticleSystemQuad* system : systems)
            system->update(kParticlesBenchDt);
    }

    int live() const
    {
        int count = 0;
        for (const engine::ParticleSystemQuad* system : systems)
            count += system->getParticleCount();
        return count;
    }
};

// ---- [The plain loop] ---------------------------------------------------------------------------
// The same motion over an array of structures.

struct PlainPoint {
    float x, y; // relative to the point's origin
    // The origin is kept apart from the position, so that (x, y) is itself the radial direction
    // and step need not subtract anything.
    float originX, originY;
    float vx, vy;
    float radialAcc, tangentialAcc;
    float r, g, b, a;
    float dr, dg, db, da;
    float size, dsize;
    float rotation, drotation;
    float life;
};

// Points are stored in blocks of 2,000 per system, and a point's index alone tells its system:
// point 4,500 belongs to system 2. Reordering the array would move points to other origins when
// they respawn.
struct PlainPoints {
    std::vector<PlainPoint> points;
    bench::Mulberry32 random{20240607u};
    ParticlesBenchLook look;

    PlainPoints() : points(kParticlesBenchPoints)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            respawn(points[i], static_cast<int>(i / kParticlesBenchPerSystem));
            // Spread the ages as a steady system has them.
            points[i].life *= random.next();
        }
    }

    void respawn(PlainPoint& p, int system)
    {
        const engine::Vec2 origin = particlesBenchOrigin(system);
        // Life comes first because the rates below divide by it. Likewise each start value must be
        // set before the rate that leads from it to its end value.
        p.life = look.life + look.lifeVar * random.plusMinus();
        p.x = p.y = 0.0f;
        p.originX = origin.x;
        p.originY = origin.y;
        // The factor is pi / 180, degrees to radians. Angles span 30 to 150 degrees, so points
        // leave upwards in a fan.
        const float angle = (look.angle + look.angleVar * random.plusMinus()) * 0.017453292f;
        const float speed = look.speed + look.speedVar * random.plusMinus();
        p.vx = std::cos(angle) * speed;
        p.vy = std::sin(angle) * speed;
        p.radialAcc = look.radial + look.radialVar * random.plusMinus();
        p.tangentialAcc = look.tangential + look.tangentialVar * random.plusMinus();
        p.r = look.startColor.r;
        p.g = look.startColor.g + look.startColorVar.g * random.plusMinus();
        p.b = look.startColor.b + look.startColorVar.b * random.plusMinus();
        p.a = look.startColor.a;
        // Rates are per second and bring each channel to its end value just as life runs out. With
        // a life of 2 seconds, red goes from 1.0 to 0.2 at -0.4 a second and alpha from 1 to 0 at
        // -0.5.
        p.dr = (look.endColor.r - p.r) / p.life;
        p.dg = (look.endColor.g - p.g) / p.life;
        p.db = (look.endColor.b - p.b) / p.life;
        p.da = (look.endColor.a - p.a) / p.life;
        p.size = look.startSize + look.startSizeVar * random.plusMinus();
        p.dsize = (look.endSize + look.endSizeVar * random.plusMinus() - p.size) / p.life;
        p.rotation = look.startSpin + look.startSpinVar * random.plusMinus();
        p.drotation = (look.endSpin + look.endSpinVar * random.plusMinus() - p.rotation) / p.life;
    }

    // Advances every point by dt seconds. A point whose life runs out is replaced in its own slot,
    // so the count stays at 40,000 and the array never grows or moves.
    void step(float dt)
    {
        const float gy = look.gravityY;
        const size_t n = points.size();
        for (size_t i = 0; i < n; ++i) {
            PlainPoint& p = points[i];
            p.life -= dt;
            if (p.life <= 0.0f) {
                respawn(p, static_cast<int>(i / kParticlesBenchPerSystem));
                // The new point keeps its start values for this step and begins to move in the
                // next one.
                continue;
            }
            const float length = std::sqrt(p.x * p.x + p.y * p.y);
            float rx = 0.0f;
            float ry = 0.0f;
            // A freshly respawned point sits exactly on its origin and has no radial direction.
            // Dividing by zero would give NaN, which would stay in its velocity and position until
            // the next respawn.
            if (length > 0.0f) {
                rx = p.x / length;
                ry = p.y / length;
            }
            // The tangential direction is the radial one turned a quarter counter-clockwise, (-ry,
            // rx). At (3, 4) the radial direction is (0.6, 0.8); accelerations of 10 and 20 give 6
            // - 16 = -10 across and -60 + 8 + 12 = -40 up.
            p.vx += (rx * p.radialAcc - ry * p.tangentialAcc) * dt;
            p.vy += (gy + ry * p.radialAcc + rx * p.tangentialAcc) * dt;
            // Position uses the velocity just updated, so the two pairs of lines cannot be swapped
            // without changing the paths.
            p.x += p.vx * dt;
            p.y += p.vy * dt;
            p.r += p.dr * dt;
            p.g += p.dg * dt;
            p.b += p.db * dt;
            p.a += p.da * dt;
            // The floor stops a quad from turning inside out. End sizes here run from 2 to 6, so
            // it takes effect only if the ranges are widened.
            p.size = std::max(0.0f, p.size + p.dsize * dt);
            p.rotation += p.drotation * dt;
        }
    }
};

// ---- [The hand-written GL loop] -----------------------------------------------------------------

inline uint8_t particlesBenchByte(float value)
{
    // Clamps before converting, because casting a float outside the byte's range is undefined and
    // stepped channels can drift slightly past 0 or 1. NaN fails the first test and becomes 0; 0.5
    // becomes 127.
    return value > 0.0f ? (value < 1.0f ? static_cast<uint8_t>(value * 255.0f) : 255) : 0;
}

// Needs a current GL context for its whole lifetime. Call bindState once after construction, then
// stepFillAndDraw for each frame, which relies on the bindings left in place.
struct LoopParticles {
    PlainPoints motion;
    std::vector<engine::PosColorTexVertex> vertices;
    // The first buffer holds the vertices and the second the indices.
    GLuint buffers[2] = {0, 0};

    LoopParticles() : vertices(static_cast<size_t>(kParticlesBenchPoints) * 4)
    {
        // Texture coordinates never change, so they are written once and fill touches only
        // positions and colours. The corner order is top left, bottom left, top right, bottom
        // right, and fill must keep to it.
        for (size_t i = 0; i < vertices.size(); i += 4) {
            vertices[i].texCoords = {0.0f, 0.0f};
            vertices[i + 1].texCoords = {0.0f, 1.0f};
            vertices[i + 2].texCoords = {1.0f, 0.0f};
            vertices[i + 3].texCoords = {1.0f, 1.0f};
        }
        // The 160,000 vertices exceed what 16-bit indices can address (65,536), hence GLuint
        // indices and the extension check during set-up.
        const std::vector<GLuint> indices = bench::spriteLoopQuadIndices(kParticlesBenchPoints);
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                     indices.data(), GL_STATIC_DRAW);
    }
    ~LoopParticles() { glDeleteBuffers(2, buffers); }

    void bindState(const ParticlesBenchWorld& world)
    {
        // Attribute pointers and the index buffer binding belong to the bound vertex array object,
        // so this has to come before both are set below.
        engine::GL::bindVAO(0);
        glUseProgram(world.loop.program);
        // Uniform calls act on the program in use, so they must follow glUseProgram.
        glUniformMatrix4fv(world.loop.projection, 1, GL_FALSE, world.projection.m);
        glUniform1i(world.loop.sampler, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, world.texture->getName());
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // An attribute pointer captures the array buffer bound when it is set, so this binding
        // precedes the attribute call. It also stays bound as the target of each frame's upload.
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        bench::pointSpriteLoopAttributes();
    }

    void fill()
    {
        const size_t n = motion.points.size();
        for (size_t i = 0; i < n; ++i) {
            const PlainPoint& p = motion.points[i];
            const float x = p.originX + p.x;
            const float y = p.originY + p.y;
            const float h = p.size * 0.5f;
            const float theta = p.rotation * 0.017453292f;
            // k and m are the half size times cosine and sine, so each corner needs only
            // additions. Positive rotation turns clockwise: with size 12 the top left corner is at
            // (-6, +6) from the centre at 0 degrees and at (+6, +6) at 90.
            const float k = h * std::cos(theta);
            const float m = h * std::sin(theta);
            const engine::Color4B colour(particlesBenchByte(p.r), particlesBenchByte(p.g),
                                         particlesBenchByte(p.b), particlesBenchByte(p.a));
            engine::PosColorTexVertex* v = &vertices[i * 4];
            v[0].vertices.set(x - k + m, y + k + m, 0.0f);
            v[1].vertices.set(x - k - m, y - k + m, 0.0f);
            v[2].vertices.set(x + k + m, y + k - m, 0.0f);
            v[3].vertices.set(x + k - m, y - k - m, 0.0f);
            v[0].colors = v[1].colors = v[2].colors = v[3].colors = colour;
        }
    }

    void stepFillAndDraw()
    {
        motion.step(kParticlesBenchDt);
        fill();
        // Replaces the buffer's whole store each time, so no separate allocation is needed before
        // the first frame.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(vertices[0])),
                     vertices.data(), GL_DYNAMIC_DRAW);
        // Six indices a quad make 240,000. The null pointer is offset 0 in the bound index buffer.
        glDrawElements(GL_TRIANGLES, kParticlesBenchPoints * 6, GL_UNSIGNED_INT, nullptr);
    }
};

// ---- [Set-up] -----------------------------------------------------------------------------------

bool setUpParticlesBenchWorld()
{
    ParticlesBenchWorld& world = particlesBenchWorld();
    engine::Director* director = bench::openHeadlessView(kParticlesBenchW, kParticlesBenchH);
    if (!director)
        return false;
    engine::Configuration* configuration = engine::Configuration::getInstance();
    if (!configuration || !configuration->checkForGLExtension("GL_OES_element_index_uint"))
        return false;
    director->setClearColor(engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    world.texture =
        bench::createBenchTexture(particlesBenchPixels(), kParticlesBenchTexSide, kParticlesBenchTexSide);
    if (!world.texture)
        return false;

    // One unit is one pixel, with the origin at the bottom left and y upwards. The quads lie at z
    // = 0, midway in the depth range.
    engine::Mat4::createOrthographicOffCenter(0.0f, kParticlesBenchW, 0.0f, kParticlesBenchH, -1024.0f,
                                              1024.0f, &world.projection);
    if (!bench::buildSpriteLoopProgram(world.loop))
        return false;

    // BM_EngineFrames attaches its systems to the running scene, so a scene is started and one
    // pass of the main loop made before any case runs.
    director->runWithScene(engine::Scene::create());
    director->mainLoop();
    world.ready = true;
    return true;
}

// ---- [The cases] --------------------------------------------------------------------------------

void BM_EngineFrames(benchmark::State& state)
{
    if (!particlesBenchWorld().ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    ParticlesBenchSystems scene(true);
    director->getRunningScene()->addChild(scene.root);
    // Untimed frames keep first-use costs out of the figure; BM_GLLoopFrames draws the same
    // number.
    for (int i = 0; i < 3; ++i)
        bench::headlessFrame();
    // Frames are counted and clocked here because reportFps takes the elapsed time and the count
    // as arguments.
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bench::headlessFrame();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["particles"] = scene.live();
    state.counters["draws"] = static_cast<double>(director->getRenderer()->getDrawnBatches());
}

void BM_GLLoopFrames(benchmark::State& state)
{
    const ParticlesBenchWorld& world = particlesBenchWorld();
    if (!world.ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    LoopParticles loop;
    // State is bound once, outside the timed loop, because nothing in a frame of this loop changes
    // it.
    loop.bindState(world);
    for (int i = 0; i < 3; ++i) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        loop.stepFillAndDraw();
        // Waits until the drawing is done; otherwise the loop would time only the queuing of
        // commands.
        glFinish();
    }
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        loop.stepFillAndDraw();
        glFinish();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["particles"] = kParticlesBenchPoints;
    state.counters["draws"] = 1;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // This case set the program, texture and blending through plain GL calls that the engine's
    // cache did not see. Without the reset, the cache could skip binds that the engine's next
    // frame needs.
    engine::GL::invalidateStateCache();
}

void runEngineUpdate(benchmark::State& state, bool visible)
{
    if (!particlesBenchWorld().ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    ParticlesBenchSystems systems(visible);
    for (auto _ : state)
        systems.updateAll();
    // Lets pending vertex uploads finish before the next case starts. It comes after the loop, so
    // the wait is not part of the update figure.
    if (visible)
        glFinish();
    state.counters["particles"] = systems.live();
}

void BM_EngineUpdate(benchmark::State& state)
{
    runEngineUpdate(state, true);
}

void BM_EngineUpdateNoUpload(benchmark::State& state)
{
    runEngineUpdate(state, false);
}

void BM_PlainLoop(benchmark::State& state)
{
    PlainPoints points;
    for (auto _ : state) {
        points.step(kParticlesBenchDt);
        // Together these two calls make the compiler treat the points as read and memory as
        // changed, so it cannot drop the work of a step whose results are otherwise unused.
        benchmark::DoNotOptimize(points.points.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = kParticlesBenchPoints;
}

} // namespace

int main(int argc, char** argv)
{
    // A failed set-up does not end the program: the cases that need GL report themselves as
    // skipped, while plain-loop needs no view and still runs.
    if (!setUpParticlesBenchWorld())
        std::fprintf(stderr, "particles bench: the headless GL ES 2.0 view could not be set up\n");
    // Frame figures back to back, so that a change in the machine's load weighs on a figure and
    // its baseline alike; two seconds each, as llvmpipe frames of 40,000 quads are slow.
    benchmark::RegisterBenchmark("gl-loop", BM_GLLoopFrames)
        ->Arg(kParticlesBenchPoints)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    // Real time includes the wait in glFinish, which this thread's CPU time would largely miss
    // when a software renderer draws on other threads.
    benchmark::RegisterBenchmark("frames", BM_EngineFrames)
        ->Arg(kParticlesBenchPoints)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("plain-loop", BM_PlainLoop)
        ->Arg(kParticlesBenchPoints)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("update", BM_EngineUpdate)
        ->Arg(kParticlesBenchPoints)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("update-no-upload", BM_EngineUpdateNoUpload)
        ->Arg(kParticlesBenchPoints)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    // The benchmark library builds a case's full name from its settings, for example
    // "frames/40000/min_time:2.000/real_time". The strings below must match, so changing Arg,
    // MinTime or UseRealTime above means changing them too. The cases themselves do not read the
    // argument.
    const std::string n = "/" + std::to_string(kParticlesBenchPoints);
    bench::compare("particles", "frames" + n + "/min_time:2.000/real_time",
                   "gl-loop" + n + "/min_time:2.000/real_time", "fps");
    bench::compare("particles", "update" + n + "/real_time", "plain-loop" + n + "/real_time", "us");
    // Both update figures share the plain-loop baseline, so the gap between them shows the cost of
    // the vertex-buffer refresh.
    bench::compare("particles", "update-no-upload" + n + "/real_time", "plain-loop" + n + "/real_time", "us");
    const int result = bench::runAndReport(argc, argv);
    // The texture is null if set-up stopped before creating it. It is released only after the run,
    // since the systems of each case use it.
    if (particlesBenchWorld().texture)
        particlesBenchWorld().texture->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
