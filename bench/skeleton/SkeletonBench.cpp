// Fifty skeletons of the fixture (tests/fixtures/skeleton/hero.json: regions, a mesh and a
// skinned mesh over two pages, four blend modes) playing "walk", in whole director frames on an
// 800 x 600 headless view. The baseline is a bare polygon batch drawing the same triangles with
// the same textures, blend modes and draws from world vertices made in advance, measured in the
// same run from one render command of the director's frame; and "pose" is the CPU time of advancing, applying
// and posing the fifty skeletons of one frame, compared with the baseline's frame time. Every drawn frame
// ends with glFinish.
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "skeleton/PolygonBatch.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

// The fifty stand in a grid of 5 columns and 10 rows, set out in setUpWorld; a different count
// changes the number of rows and may push the top ones out of the 600-pixel view.
constexpr int kSkeletons = 50;
constexpr float kViewWidth = 800, kViewHeight = 600;
constexpr int kWarmUpFrames = 3;
constexpr float kFrameDelta = 1.0f / 60;

// Each entry of nodes carries one reference of its own, taken in setUpWorld and given back at the
// end of main. After a failed set-up, nodes may hold some skeletons while ready is still false, so
// the benchmarks test ready and not the list.
struct SkeletonBenchWorld {
    bool ready = false;
    std::vector<skeleton::SkeletonAnimation*> nodes;
};

SkeletonBenchWorld& world()
{
    static SkeletonBenchWorld instance;
    return instance;
}

// Returns false at the first view or fixture that cannot be made, leaving ready false; skeletons
// made before that stay in the list for main to release.
bool setUpWorld()
{
    engine::Director* director = bench::openHeadlessView(kViewWidth, kViewHeight);
    if (!director)
        return false;
    director->setClearColor(engine::Color4F(0.1f, 0.1f, 0.1f, 1));
    engine::Scene* scene = engine::Scene::create();
    const std::string folder = BENCH_SKELETON_FIXTURES;
    for (int i = 0; i < kSkeletons; ++i) {
        auto* node =
            skeleton::SkeletonAnimation::createWithFile(folder + "/hero.json", folder + "/hero.atlas");
        if (!node)
            return false;
        node->retain();
        // Column i % 5 and row i / 5: skeleton 0 stands at (120, 60) and skeleton 49, in column 4
        // and row 9, at (680, 555).
        node->setPosition(120 + static_cast<float>(i % 5) * 140, 60 + static_cast<float>(i / 5) * 55);
        node->setScale(0.6f);
        // Each skeleton starts 0.03 s further into the looped walk than the one before, so
        // skeleton 49 begins at 1.47 s and the fifty do not share one pose.
        node->setAnimation(0, "walk", true)->time = static_cast<float>(i) * 0.03f;
        scene->addChild(node);
        world().nodes.push_back(node);
    }
    director->runWithScene(scene);
    director->mainLoop();
    world().ready = true;
    return true;
}

// ---- [The skeleton nodes] -----------------------------------------------------------------------

void BM_Skeletons(benchmark::State& state)
{
    if (!world().ready) {
        state.SkipWithError("no headless GL view or no fixture");
        return;
    }
    // The warm-up frames run before the clock starts, so first-use costs stay out of the figure.
    for (int i = 0; i < kWarmUpFrames; ++i)
        bench::headlessFrame();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    int frames = 0;
    ssize_t draws = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bench::headlessFrame();
        // Overwritten on every pass, so the counter reports the draws of the last frame and not a
        // sum.
        draws = renderer->getDrawnBatches();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["draws"] = static_cast<double>(draws);
}

// One iteration advances all fifty skeletons by 1/60 s without drawing, so the time per iteration
// is the posing cost of one whole frame, not of one skeleton.
void BM_Pose(benchmark::State& state)
{
    if (!world().ready) {
        state.SkipWithError("no headless GL view or no fixture");
        return;
    }
    for (auto _ : state)
        for (skeleton::SkeletonAnimation* node : world().nodes)
            node->update(kFrameDelta);
}

// ---- [The bare batch] ---------------------------------------------------------------------------
// The attachments of every skeleton as they stand after the warm-up, in draw order.

struct Piece {
    // A piece owns its vertices and its copy of the transform, but texture, uvs and triangles are
    // borrowed from the skeleton's data or from kQuad. The world's skeletons must therefore
    // outlive the pieces.
    engine::Texture2D* texture;
    std::vector<float> vertices;
    const float* uvs;
    const int* triangles;
    int trianglesCount;
    engine::Color4B color;
    int blendMode;
    engine::Mat4 transform;
};

// Two triangles sharing the edge between corners 0 and 2. Region attachments bring no index list,
// so every region piece points here.
const int kQuad[6] = {0, 1, 2, 2, 3, 0};

// Walks drawOrder rather than the plain slot list, because overlapping pieces must be blended in
// the same order as the nodes draw them. Slots without an attachment give no piece.
std::vector<Piece> piecesInAdvance()
{
    std::vector<Piece> pieces;
    for (skeleton::SkeletonAnimation* node : world().nodes) {
        spSkeleton* skeleton = node->getSkeleton();
        // Taken once per skeleton and copied into each of its pieces, so that drawPieces finds
        // them equal and applies the matrix once for the whole skeleton.
        const engine::Mat4 transform = node->getNodeToWorldTransform();
        for (int i = 0; i < skeleton->slotCount; ++i) {
            spSlot* slot = skeleton->drawOrder[i];
            if (!slot->attachment)
                continue;
            Piece piece{
                nullptr,  {}, nullptr, nullptr, 0, engine::Color4B(255, 255, 255, 255), slot->data->blendMode,
                transform};
            switch (slot->attachment->type) {
            case SP_ATTACHMENT_REGION: {
                auto* region = reinterpret_cast<spRegionAttachment*>(slot->attachment);
                piece.texture = node->getTexture(region);
                // Four corners of x and y make 8 floats.
                piece.vertices.resize(8);
                spRegionAttachment_computeWorldVertices(region, slot->bone, piece.vertices.data());
                piece.uvs = region->uvs;
                piece.triangles = kQuad;
                piece.trianglesCount = 6;
                break;
            }
            case SP_ATTACHMENT_MESH: {
                auto* mesh = reinterpret_cast<spMeshAttachment*>(slot->attachment);
                piece.texture = node->getTexture(mesh);
                // verticesCount counts floats here, not x, y pairs: the vector's size is later
                // handed to the batch as it is.
                piece.vertices.resize(static_cast<size_t>(mesh->verticesCount));
                spMeshAttachment_computeWorldVertices(mesh, slot, piece.vertices.data());
                piece.uvs = mesh->uvs;
                piece.triangles = mesh->triangles;
                piece.trianglesCount = mesh->trianglesCount;
                break;
            }
            case SP_ATTACHMENT_SKINNED_MESH: {
                auto* mesh = reinterpret_cast<spSkinnedMeshAttachment*>(slot->attachment);
                piece.texture = node->getTexture(mesh);
                // Sized by uvsCount, since each posed vertex needs one x, y pair for its u, v
                // pair.
                piece.vertices.resize(static_cast<size_t>(mesh->uvsCount));
                spSkinnedMeshAttachment_computeWorldVertices(mesh, slot, piece.vertices.data());
                piece.uvs = mesh->uvs;
                piece.triangles = mesh->triangles;
                piece.trianglesCount = mesh->trianglesCount;
                break;
            }
            default:
                // Inside the switch this continues the slot loop, so an attachment of another type
                // is dropped before the push_back below.
                continue;
            }
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

// Colours are taken as premultiplied by alpha, hence GL_ONE as the source factor outside multiply.
// With an opaque source of 0.5 over 0.5, multiply gives 0.25 and screen gives 0.5 + 0.5 * 0.5 =
// 0.75.
void setBlend(int mode)
{
    switch (mode) {
    case SP_BLEND_MODE_ADDITIVE:
        engine::GL::blendFunc(GL_ONE, GL_ONE);
        break;
    case SP_BLEND_MODE_MULTIPLY:
        engine::GL::blendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case SP_BLEND_MODE_SCREEN:
        engine::GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        break;
    default:
        engine::GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

// Draws the pieces from the director's frame, in one render command, as the nodes do.
class BareBatchNode : public engine::Node {
public:
    explicit BareBatchNode(std::vector<Piece> pieces)
        : _pieces(std::move(pieces)), _batch(skeleton::PolygonBatch::createWithCapacity(2000)),
          _program(engine::GLProgramState::getOrCreateWithGLProgramName(
              engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR))
    {
        // The batch is used in later frames, so the node holds a reference until its destructor.
        _batch->retain();
    }
    ~BareBatchNode() override { _batch->release(); }

    // The node's own transform is ignored, because each piece brings its world transform. The
    // renderer receives a pointer to the member command, whose function captures this, so the node
    // must stay alive until the command has run.
    void draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t) override
    {
        _command.init(_globalZOrder);
        _command.func = [this]() { drawPieces(); };
        renderer->addCommand(&_command);
    }

private:
    void drawPieces()
    {
        // A null transform and a mode of -1 match no piece, so the first one sets both states.
        const engine::Mat4* transform = nullptr;
        int blendMode = -1;
        for (const Piece& piece : _pieces) {
            if (!transform || *transform != piece.transform) {
                // Triangles gathered so far belong to the old matrix, so they must be drawn before
                // it changes; the blend change below flushes for the same reason. Pieces with
                // modes 0, 0, 1 under one matrix are split before the third.
                _batch->flush();
                _program->apply(piece.transform);
                transform = &piece.transform;
            }
            if (piece.blendMode != blendMode) {
                _batch->flush();
                blendMode = piece.blendMode;
                setBlend(blendMode);
            }
            _batch->add(piece.texture, piece.vertices.data(), piece.uvs,
                        static_cast<int>(piece.vertices.size()), piece.triangles, piece.trianglesCount,
                        piece.color);
        }
        // Draws what was gathered since the last state change; without it the final pieces would
        // be missing.
        _batch->flush();
    }

    std::vector<Piece> _pieces;
    skeleton::PolygonBatch* _batch;
    engine::GLProgramState* _program;
    engine::CustomCommand _command;
};

// The library may call this several times while it looks for an iteration count that fills the
// minimum time, so each call builds its own node and puts the scene back as it found it.
void BM_Batch(benchmark::State& state)
{
    if (!world().ready) {
        state.SkipWithError("no headless GL view or no fixture");
        return;
    }
    // The skeletons stand still and hidden while the batch draws what they showed.
    for (skeleton::SkeletonAnimation* node : world().nodes) {
        node->setVisible(false);
        node->unscheduleUpdate();
    }
    // The new node starts with one reference and addChild takes another; removeFromParent and
    // release below give back both.
    auto* bare = new BareBatchNode(piecesInAdvance());
    engine::Director::getInstance()->getRunningScene()->addChild(bare);
    for (int i = 0; i < kWarmUpFrames; ++i)
        bench::headlessFrame();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    int frames = 0;
    ssize_t draws = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bench::headlessFrame();
        draws = renderer->getDrawnBatches();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["draws"] = static_cast<double>(draws);
    bare->removeFromParent();
    bare->release();
    // The skeletons benchmark runs next on these same nodes and needs them visible and updating
    // again.
    for (skeleton::SkeletonAnimation* node : world().nodes) {
        node->setVisible(true);
        node->scheduleUpdate();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A failed set-up does not end the program: each benchmark sees ready unset and reports itself
    // as skipped.
    if (!setUpWorld())
        std::fprintf(stderr,
                     "skeleton bench: the headless view or the skeleton fixture could not be set up\n");
    // The baseline first, then the nodes and the pose, back to back.
    benchmark::RegisterBenchmark("batch", BM_Batch)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("skeletons", BM_Skeletons)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("pose", BM_Pose)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
    // These names must equal the full names the library builds from the registrations:
    // MinTime(2.0) adds "/min_time:2.000" and UseRealTime adds "/real_time". A change to either
    // call needs the same change here.
    bench::compare("skeleton", "skeletons/min_time:2.000/real_time", "batch/min_time:2.000/real_time", "fps");
    bench::compare("skeleton", "pose/min_time:1.000/real_time", "batch/min_time:2.000/real_time", "us");
    const int result = bench::runAndReport(argc, argv);
    // Gives back the references taken in setUpWorld, after the last benchmark has used the nodes
    // and before the pool is cleared.
    for (skeleton::SkeletonAnimation* node : world().nodes)
        node->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
