// The moving-sprites workload drawn two ways on an 800 x 600 headless view: by the renderer, one
// QuadCommand per sprite with its position as the model-view translation (as sprites queue
// themselves), and by a minimal hand-written GL ES 2.0 loop that writes every vertex into one
// client array, uploads it into one buffer and draws it in one call. Both use the same 26 x 37
// texture with binary alpha, the same shader text, premultiplied-alpha blending, and glFinish at
// the end of each frame. A second pair of figures times one frame without the glFinish wait:
// the CPU cost of queuing, sorting, batching, vertex filling and submission, against the hand
// loop's filling and submission; a third times the renderer's own work with no GL at all
// (queuing, sorting, batching and vertex filling) against the hand loop's vertex writing.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "MovingSprites.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Configuration.h"
#include "foundation/math/Mat4.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"

namespace {

using bench::MovingSprites;

constexpr float kRendererBenchW = bench::kMovingSpritesViewW;
constexpr float kRendererBenchH = bench::kMovingSpritesViewH;
constexpr int kRendererBenchTexW = bench::kMovingSpritesTexW;
constexpr int kRendererBenchTexH = bench::kMovingSpritesTexH;
// Frames drawn before the clock starts in the cases that warm up.
constexpr int kRendererBenchWarmUpFrames = 3;

// ---- [The view, the texture and the shared GL objects] ------------------------------------------

struct RendererBenchWorld {
    // Turns true as the last step of setUpRendererBenchWorld, so a benchmark that sees it can rely
    // on the fields below.
    bool ready = false;
    GLuint texture = 0;
    engine::Mat4 projection;
    engine::GLProgramState* spriteState = nullptr;
    bench::SpriteLoopProgram loop;
};

RendererBenchWorld& rendererBenchWorld()
{
    static RendererBenchWorld world;
    return world;
}

// A lozenge of two colours on a transparent ground: alpha is 0 or 255, colours premultiplied.
GLuint makeRendererBenchTexture()
{
    const std::vector<uint8_t> pixels = bench::movingSpritesPixels();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A row is 26 * 4 = 104 bytes, a multiple of 4, so GL's default unpack alignment fits without
    // a change.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kRendererBenchTexW, kRendererBenchTexH, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    // GL ES 2.0 samples a texture with sides that are not powers of two, such as 26 x 37, as black
    // unless it has a filter without mipmaps and clamps at both edges. All four settings are
    // therefore needed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Creates the view first, since the texture, the shader programs and the extension query all need
// its GL context. A failure at any step leaves ready false.
bool setUpRendererBenchWorld()
{
    RendererBenchWorld& world = rendererBenchWorld();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Director* director = engine::Director::getInstance();
    if (!director)
        return false;
    engine::CCEAGLView* eagl = engine::CCEAGLView::viewWithFrame(
        engine::Rect(0, 0, kRendererBenchW, kRendererBenchH), engine::CCEAGLView::kEAGLColorFormatRGBA8,
        GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
    engine::GLViewImpl* view = eagl ? engine::GLViewImpl::createWithEAGLView(eagl) : nullptr;
    if (!view)
        return false;
    director->setOpenGLView(view);
    engine::Configuration* configuration = engine::Configuration::getInstance();
    // The hand loop draws with 32-bit indices: 50,000 sprites have 200,000 vertices, more than
    // 16-bit indices can reach.
    if (!configuration || !configuration->checkForGLExtension("GL_OES_element_index_uint"))
        return false;

    // One unit is one pixel, with the origin at the bottom left and y upwards. The sprites lie at
    // z = 0, in the middle of the depth range.
    engine::Mat4::createOrthographicOffCenter(0.0f, kRendererBenchW, 0.0f, kRendererBenchH, -1024.0f, 1024.0f,
                                              &world.projection);
    world.texture = makeRendererBenchTexture();

    // This program takes vertices that are already in world space and applies just the projection,
    // so the model-view work falls to the renderer on the CPU.
    engine::GLProgram* sprite = engine::GLProgramCache::getInstance()->getGLProgram(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!sprite)
        return false;
    world.spriteState = engine::GLProgramState::create(sprite);
    // Keeps the state alive for all benchmarks, past any clearing of the autorelease pool.
    world.spriteState->retain();

    if (!bench::buildSpriteLoopProgram(world.loop))
        return false;

    glViewport(0, 0, static_cast<GLsizei>(kRendererBenchW), static_cast<GLsizei>(kRendererBenchH));
    world.ready = true;
    return true;
}

// Averages over the whole loop: 30 frames in 1.5 seconds give 20. The test for zero avoids a
// division by zero when no time has passed.
void reportRendererBenchFps(benchmark::State& state, std::chrono::steady_clock::duration elapsed, int frames)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.counters["fps"] = seconds > 0.0 ? frames / seconds : 0.0;
}

// ---- [The engine] -------------------------------------------------------------------------------
// One QuadCommand per sprite.

struct EngineSprites {
    MovingSprites motion;
    std::vector<engine::VertexQuad> quads;
    std::vector<engine::QuadCommand> commands;

    // The vectors get their final size here and are not resized later, because queue hands out the
    // addresses of their elements.
    explicit EngineSprites(int count) : motion(count), quads(static_cast<size_t>(count)), commands(count)
    {
        // The quad in the sprite's own space, anchored at its bottom centre.
        const float hw = kRendererBenchTexW / 2.0f;
        const float h = static_cast<float>(kRendererBenchTexH);
        const engine::Color4B white(255, 255, 255, 255);
        engine::VertexQuad quad;
        // With a 26 x 37 texture the corners run from -13 to 13 across and from 0 to 37 upwards.
        // Texture row 0 is the top of the picture, so the top corners have v = 0.
        quad.tl = {engine::Vec3(-hw, h, 0.0f), white, {0.0f, 0.0f}};
        quad.bl = {engine::Vec3(-hw, 0.0f, 0.0f), white, {0.0f, 1.0f}};
        quad.tr = {engine::Vec3(hw, h, 0.0f), white, {1.0f, 0.0f}};
        quad.br = {engine::Vec3(hw, 0.0f, 0.0f), white, {1.0f, 1.0f}};
        for (auto& q : quads)
            q = quad;
    }

    // Initialises and queues a command per sprite. The quads themselves stay as they are; movement
    // comes from the matrix alone.
    void queue(engine::Renderer* renderer, const RendererBenchWorld& world)
    {
        const engine::BlendFunc premultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        engine::Mat4 mv;
        const size_t n = commands.size();
        for (size_t i = 0; i < n; ++i) {
            mv.m[12] = motion.x[i];
            // Elements 12 and 13 hold the x and y translation of a column-major matrix. The motion
            // counts y downwards, so it is turned over here: y = 100 becomes 600 - 100 = 500.
            mv.m[13] = kRendererBenchH - motion.y[i];
            // Texture, program state and blending are the same for all sprites, which lets the
            // renderer batch them. The first argument, a global order of 0, puts them in the
            // sub-queue that RendererCpuProbe walks.
            commands[i].init(0.0f, world.texture, world.spriteState, premultiplied, &quads[i], 1, mv, 0);
            renderer->addCommand(&commands[i]);
        }
    }
};

void prepareEngineFrame(const RendererBenchWorld& world)
{
    // The hand loop changed bindings behind the state cache's back.
    engine::GL::invalidateStateCache();
    engine::Director* director = engine::Director::getInstance();
    // The sprite program applies no model-view matrix, so the projection on the director's stack
    // is what maps the sprites to the view.
    director->loadMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION, world.projection);
    director->getRenderer()->setClearColor(
        engine::Color4F(0x10 / 255.0f, 0x99 / 255.0f, 0xbb / 255.0f, 1.0f));
}

void BM_EngineQuads(benchmark::State& state)
{
    const RendererBenchWorld& world = rendererBenchWorld();
    if (!world.ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    prepareEngineFrame(world);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    EngineSprites sprites(static_cast<int>(state.range(0)));
    // Untimed frames first: the queues and buffers reach their working size.
    for (int i = 0; i < kRendererBenchWarmUpFrames; ++i) {
        renderer->clear();
        sprites.queue(renderer, world);
        renderer->render();
        glFinish();
    }
    int frames = 0;
    ssize_t batches = 0;
    // Taken after the warm-up and directly before the loop, so the frame rate covers the same
    // frames as the benchmark's own time.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sprites.motion.step();
        renderer->clear();
        // Reset in each frame, so that batches ends up as the count of the last frame and not a
        // sum over the run.
        renderer->clearDrawStats();
        sprites.queue(renderer, world);
        renderer->render();
        // Waits for the drawing to finish, which brings the rasterising into the frame's time.
        glFinish();
        batches = renderer->getDrawnBatches();
        ++frames;
    }
    reportRendererBenchFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["draws"] = static_cast<double>(batches);
}

void BM_EngineCpu(benchmark::State& state)
{
    const RendererBenchWorld& world = rendererBenchWorld();
    if (!world.ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    prepareEngineFrame(world);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    EngineSprites sprites(static_cast<int>(state.range(0)));
    for (int i = 0; i < kRendererBenchWarmUpFrames; ++i) {
        sprites.queue(renderer, world);
        renderer->render();
    }
    for (auto _ : state) {
        state.PauseTiming();
        sprites.motion.step();
        // Movement, clearing and the wait for the former frame's drawing are kept off the clock,
        // so the timed part starts with an idle GL and covers just queuing and rendering.
        renderer->clear();
        glFinish();
        state.ResumeTiming();
        sprites.queue(renderer, world);
        renderer->render();
    }
    glFinish();
}

// The renderer's own work for one frame without any GL: commands initialised and queued, the
// queue sorted and walked, and every command's vertices transformed and written out and the draws
// described, exactly as a batch draw writes them into the mapped vertex buffer (quads need no
// indices written).
class RendererCpuProbe : public engine::Renderer {
public:
    // Takes the steps of a frame one by one through the base class's members instead of calling
    // render: queue, sort, process, write, clean. The order matters, as processing the commands
    // sets _filledVertex, which sizes the output.
    void runFrame(EngineSprites& sprites, const RendererBenchWorld& world)
    {
        sprites.queue(this, world);
        engine::RenderQueue& queue = _renderGroups[0];
        queue.sort();
        // The commands were queued with a global order of 0, so this one sub-queue holds them all.
        for (engine::RenderCommand* command : queue.getSubQueue(engine::RenderQueue::GLOBALZ_ZERO))
            processRenderCommand(command);
        // Grows and does not shrink, so with a fixed sprite count the allocation happens in the
        // first frame and later frames reuse it.
        if (_written.size() < static_cast<size_t>(_filledVertex))
            _written.resize(static_cast<size_t>(_filledVertex));
        writeBatch(_written.data());
        // Reads the last vertex written, so the writing counts as used. With no vertices it falls
        // back to element 0.
        benchmark::DoNotOptimize(_written[_filledVertex > 0 ? _filledVertex - 1 : 0]);
        // Empties the queue and the batch, as the next frame would otherwise add to them.
        clean();
    }

private:
    // Starts with one element, so that index 0 is valid even before a vertex is written.
    std::vector<engine::PosColorTexVertex> _written{1};
};

// There is no glFinish here because runFrame issues no draws. The world is still needed for the
// texture name and program state that the commands carry.
void BM_RendererOnly(benchmark::State& state)
{
    const RendererBenchWorld& world = rendererBenchWorld();
    if (!world.ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    auto* probe = new RendererCpuProbe();
    EngineSprites sprites(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        sprites.motion.step();
        state.ResumeTiming();
        probe->runFrame(sprites, world);
    }
    delete probe;
}

// ---- [The hand-written loop] --------------------------------------------------------------------
// One buffer, one draw call.

struct LoopSprites {
    MovingSprites motion;
    std::vector<engine::PosColorTexVertex> vertices;
    GLuint buffers[2] = {0, 0};

    explicit LoopSprites(int count) : motion(count), vertices(static_cast<size_t>(count) * 4)
    {
        const engine::Color4B white(255, 255, 255, 255);
        for (size_t i = 0; i < vertices.size(); i += 4) {
            // Colours and texture coordinates are written once, here; fill changes positions
            // alone. The order within a sprite is top left, bottom left, top right, bottom right,
            // and fill has to keep to it.
            vertices[i] = {engine::Vec3(), white, {0.0f, 0.0f}};
            vertices[i + 1] = {engine::Vec3(), white, {0.0f, 1.0f}};
            vertices[i + 2] = {engine::Vec3(), white, {1.0f, 0.0f}};
            vertices[i + 3] = {engine::Vec3(), white, {1.0f, 1.0f}};
        }
        std::vector<GLuint> indices(static_cast<size_t>(count) * 6);
        for (GLuint q = 0; q < static_cast<GLuint>(count); ++q) {
            // Two triangles that share the diagonal from bottom left to top right. Sprite 1 gets
            // 4, 5, 6 and 7, 6, 5.
            const GLuint quad[6] = {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3, 4 * q + 2, 4 * q + 1};
            std::memcpy(&indices[q * 6], quad, sizeof(quad));
        }
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                     indices.data(), GL_STATIC_DRAW);
    }
    ~LoopSprites() { glDeleteBuffers(2, buffers); }

    // Sets everything that stays the same between frames, so fillAndDraw has just data to upload
    // and a draw to issue. Call it before the first fillAndDraw.
    void bindState(const RendererBenchWorld& world)
    {
        // Unbound first, since the attribute pointers and the index buffer binding below would
        // otherwise be recorded in a vertex array of the engine's.
        engine::GL::bindVAO(0);
        glUseProgram(world.loop.program);
        // Uniforms go to the program in use, so glUseProgram has to come before these two calls.
        glUniformMatrix4fv(world.loop.projection, 1, GL_FALSE, world.projection.m);
        glUniform1i(world.loop.sampler, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, world.texture);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // glVertexAttribPointer stores the array buffer bound at the time of the call, so this
        // binding has to come before the pointers are set.
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        const auto stride = static_cast<GLsizei>(sizeof(engine::PosColorTexVertex));
        for (GLuint i = 0; i < 3; ++i)
            glEnableVertexAttribArray(i);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        // The colour follows three floats, at byte 12, and the texture coordinates follow its four
        // bytes, at 16. GL_TRUE scales 0 to 255 into 0 to 1.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const GLvoid*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const GLvoid*>(16));
    }

    void fillAndDraw()
    {
        fill();
        // Gives the buffer a new store each frame, so the driver need not wait for a draw still
        // reading the old one. 10,000 sprites take 40,000 vertices of 24 bytes, 960,000 bytes.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(vertices[0])),
                     vertices.data(), GL_DYNAMIC_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(motion.x.size() * 6), GL_UNSIGNED_INT, nullptr);
    }

    // Writes the positions without any GL call, which lets BM_GLLoopFill time it alone. A sprite
    // at x = 100, y = 200 spans 87 to 113 across and 400 to 437 upwards.
    void fill()
    {
        const float hw = kRendererBenchTexW / 2.0f;
        const float h = static_cast<float>(kRendererBenchTexH);
        const size_t n = motion.x.size();
        for (size_t i = 0; i < n; ++i) {
            const float left = motion.x[i] - hw;
            const float right = motion.x[i] + hw;
            const float bottom = kRendererBenchH - motion.y[i];
            engine::PosColorTexVertex* v = &vertices[i * 4];
            v[0].vertices.set(left, bottom + h, 0.0f);
            v[1].vertices.set(left, bottom, 0.0f);
            v[2].vertices.set(right, bottom + h, 0.0f);
            v[3].vertices.set(right, bottom, 0.0f);
        }
    }
};

// Keeps the same order of steps as BM_EngineQuads, with the movement and glFinish on the clock, so
// that the two frame rates can be compared.
void BM_GLLoop(benchmark::State& state)
{
    const RendererBenchWorld& world = rendererBenchWorld();
    if (!world.ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    LoopSprites sprites(static_cast<int>(state.range(0)));
    sprites.bindState(world);
    for (int i = 0; i < kRendererBenchWarmUpFrames; ++i) {
        bench::clearMovingSpritesView();
        sprites.fillAndDraw();
        glFinish();
    }
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sprites.motion.step();
        bench::clearMovingSpritesView();
        sprites.fillAndDraw();
        glFinish();
        ++frames;
    }
    reportRendererBenchFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["draws"] = 1;
}

void BM_GLLoopCpu(benchmark::State& state)
{
    const RendererBenchWorld& world = rendererBenchWorld();
    if (!world.ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    LoopSprites sprites(static_cast<int>(state.range(0)));
    sprites.bindState(world);
    for (auto _ : state) {
        state.PauseTiming();
        sprites.motion.step();
        // The clear is off the clock here, as the renderer's is in BM_EngineCpu, and glFinish
        // drains it along with the former draw.
        bench::clearMovingSpritesView();
        glFinish();
        state.ResumeTiming();
        sprites.fillAndDraw();
    }
    glFinish();
}

void BM_GLLoopFill(benchmark::State& state)
{
    LoopSprites sprites(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        sprites.motion.step();
        state.ResumeTiming();
        sprites.fill();
        benchmark::DoNotOptimize(sprites.vertices.data());
        // Makes the compiler assume that the vertices are read, so it cannot drop or merge the
        // writes of successive passes.
        benchmark::ClobberMemory();
    }
}

} // namespace

// At least a second per frame-rate figure: a 50,000-quad frame takes a tenth of a second or more
// on llvmpipe, and a handful of frames would leave the figure to chance.
BENCHMARK(BM_GLLoop)
    ->Name("gl-loop")
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
// The sprite counts and the minimum time become part of the case names, so they have to agree with
// gl-loop above and with the strings in main.
BENCHMARK(BM_EngineQuads)
    ->Name("quads")
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK(BM_GLLoopCpu)->Name("gl-loop-cpu")->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineCpu)->Name("renderer-cpu")->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Microseconds, for this case and its partner below, to match the unit that main passes for the
// pair.
BENCHMARK(BM_GLLoopFill)->Name("gl-loop-fill")->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RendererOnly)->Name("renderer-only")->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The program goes on without a view, and the cases that test ready then report an error
    // instead of a time.
    if (!setUpRendererBenchWorld())
        std::fprintf(stderr, "renderer bench: the headless GL ES 2.0 view could not be set up\n");
    // Builds names such as quads/10000/min_time:1.000/real_time. These pairs compare the fps
    // counter set by reportRendererBenchFps, where more is better, unlike the times below.
    for (const char* n : {"10000", "50000"})
        bench::compare("renderer", std::string("quads/") + n + "/min_time:1.000/real_time",
                       std::string("gl-loop/") + n + "/min_time:1.000/real_time", "fps");
    bench::compare("renderer", "renderer-cpu/10000/real_time", "gl-loop-cpu/10000/real_time", "ms");
    bench::compare("renderer", "renderer-only/10000/real_time", "gl-loop-fill/10000/real_time", "us");
    const int result = bench::runAndReport(argc, argv);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
