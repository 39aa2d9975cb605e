// Grid actions and effects: how an action finds, reuses or replaces the node's grid, and the mesh
// every effect leaves at chosen times, against values worked out here from the flat mesh of the
// 480 x 320 window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "TransitionsTestSupport.h"
#include "scene/NodeGrid.h"
#include "scene/actions/ActionGrid.h"
#include "scene/actions/ActionGrid3D.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionPageTurn3D.h"
#include "scene/actions/ActionTiledGrid.h"
#include "scene/actions/Grid.h"

namespace {

using engine::Grid3D;
using engine::GridAction;
using engine::NodeGrid;
using engine::Quad3;
using engine::Size;
using engine::TiledGrid3D;
using engine::Vec2;
using engine::Vec3;

constexpr float kPi = 3.1415927f;

// Each test drives actions by hand on one shared grid node. Nothing runs them over time, so the
// number given to `update` is the fraction of the duration. Effects started one after another in a
// test meet the grid the previous one left behind, which is why a test can check both reuse and
// replacement.
class GridEffectsTest : public transitiontest::TransitionGLTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the node is made and the base tear-down after it is
        // released, so the node and actions live wholly inside the base fixture.
        transitiontest::TransitionGLTest::SetUp();
        _node = NodeGrid::create();
        _node->retain();
    }
    void TearDown() override
    {
        // One release for each retain in `start`, with the actions let go before the node they
        // were started on.
        for (engine::Action* action : _actions)
            action->release();
        _actions.clear();
        _node->release();
        transitiontest::TransitionGLTest::TearDown();
    }

    // Starts `action` on the grid node (kept alive for the test).
    template <typename A> A* start(A* action)
    {
        EXPECT_NE(action, nullptr);
        action->retain();
        _actions.push_back(action);
        action->startWithTarget(_node);
        return action;
    }

    // Looked up afresh at each call, because starting an effect may replace the grid. The result
    // is null both when the node has no grid and when its grid is of the other kind.
    Grid3D* grid3D() const { return dynamic_cast<Grid3D*>(_node->getGrid()); }
    TiledGrid3D* tiled() const { return dynamic_cast<TiledGrid3D*>(_node->getGrid()); }

    // The flat position of vertex (i, j) of a columns x rows mesh over the window.
    static Vec3 flat(int i, int j, const Size& grid)
    {
        // On a 4 x 3 grid a cell is 480 / 4 = 120 by 320 / 3 = 106.67 points, so vertex (2, 1)
        // lies at (240, 106.67, 0).
        return Vec3(i * (transitiontest::kW / grid.width), j * (transitiontest::kH / grid.height), 0.0f);
    }

    // Every vertex of the node's Grid3D against `expected(i, j, flat vertex)`.
    void expectMesh(const Size& grid, const std::function<Vec3(int, int, Vec3)>& expected,
                    float tolerance = 1e-3f)
    {
        Grid3D* g = grid3D();
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_NE(g, nullptr);
        // The bounds are inclusive because n cells have n + 1 vertex lines: a 4 x 3 grid gives 5 x
        // 4 = 20 vertices.
        for (int i = 0; i <= static_cast<int>(grid.width); ++i) {
            for (int j = 0; j <= static_cast<int>(grid.height); ++j) {
                // `expected` runs exactly once per vertex, column by column and upwards within a
                // column. The Shaky test draws random numbers inside it and relies on both the
                // count and the order.
                const Vec3 want = expected(i, j, flat(i, j, grid));
                const Vec3 got = g->getVertex(Vec2(i, j));
                EXPECT_NEAR(got.x, want.x, tolerance) << "(" << i << ", " << j << ")";
                EXPECT_NEAR(got.y, want.y, tolerance) << "(" << i << ", " << j << ")";
                EXPECT_NEAR(got.z, want.z, tolerance) << "(" << i << ", " << j << ")";
            }
        }
    }

    // A tile has four corners of its own, so neighbours can move apart. On a 4 x 3 grid tile (1,
    // 0) spans x from 120 to 240 and y from 0 to 106.67.
    static Quad3 flatTile(int i, int j, const Size& grid)
    {
        const float w = transitiontest::kW / grid.width, h = transitiontest::kH / grid.height;
        Quad3 q;
        q.bl = Vec3(i * w, j * h, 0);
        q.br = Vec3((i + 1) * w, j * h, 0);
        q.tl = Vec3(i * w, (j + 1) * h, 0);
        q.tr = Vec3((i + 1) * w, (j + 1) * h, 0);
        return q;
    }

    // Returns an assertion result instead of a bool so that EXPECT_TRUE prints the first corner
    // that differs. Corners are numbered 0 to 3 as bottom left, bottom right, top left, top right.
    static testing::AssertionResult quadNear(const Quad3& a, const Quad3& b, float tolerance = 1e-3f)
    {
        const Vec3* as[4] = {&a.bl, &a.br, &a.tl, &a.tr};
        const Vec3* bs[4] = {&b.bl, &b.br, &b.tl, &b.tr};
        for (int k = 0; k < 4; ++k) {
            if (std::fabs(as[k]->x - bs[k]->x) > tolerance || std::fabs(as[k]->y - bs[k]->y) > tolerance ||
                std::fabs(as[k]->z - bs[k]->z) > tolerance) {
                return testing::AssertionFailure()
                       << "corner " << k << " is (" << as[k]->x << ", " << as[k]->y << ", " << as[k]->z
                       << ") not (" << bs[k]->x << ", " << bs[k]->y << ", " << bs[k]->z << ")";
            }
        }
        return testing::AssertionSuccess();
    }

    // With a tolerance of 0 a tile that has merely shrunk to a tiny quad at its own centre does
    // not count; it must equal a default-made quad exactly.
    static bool isCollapsed(const Quad3& q) { return quadNear(q, Quad3(), 0.0f); }

    NodeGrid* _node = nullptr;
    // Holds one reference per started action, given back in TearDown.
    std::vector<engine::Action*> _actions;
};

// ---- [Finding, reusing and replacing the grid] --------------------------------------------------

TEST_F(GridEffectsTest, StartInstallsReusesOrReplacesTheNodeGrid)
{
    const Size size(4, 3);
    // The update matters: it bends vertex (2, 1) to z = sin(0.6 pi + 3.467) * 10, about -8, so the
    // shape saved below can be told from a flat mesh.
    start(engine::Waves3D::create(1.0f, size, 1, 10.0f))->update(0.3f);
    Grid3D* first = grid3D();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isActive());
    const Vec3 shaped = first->getVertex(Vec2(2, 1));

    // A pending reuse keeps the grid and makes the current shape the next effect's base.
    start(engine::ReuseGrid::create(1));
    EXPECT_EQ(first->getReuseGrid(), 1);
    start(engine::Waves3D::create(1.0f, size, 1, 0.0f));
    EXPECT_EQ(grid3D(), first);
    // Starting the effect used up the one reuse, so the next start finds none pending.
    EXPECT_EQ(first->getReuseGrid(), 0);
    EXPECT_TRUE(first->getBaseVertex(Vec2(2, 1)) == shaped);

    // Without one, the next effect installs a new grid and switches the old one off first.
    first->retain();
    // The extra reference on the old grid lets `isActive` be read after the node has dropped it,
    // and keeps the new grid from being allocated at the same address, which would defeat the
    // pointer comparison.
    start(engine::Waves3D::create(1.0f, size, 1, 0.0f));
    EXPECT_NE(grid3D(), first);
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(grid3D()->isActive());
    first->release();

    // A reuse asked for by a grid of another size is not honoured: a fresh grid is installed.
    Grid3D* second = grid3D();
    start(engine::ReuseGrid::create(1));
    start(engine::Waves3D::create(1.0f, Size(8, 6), 1, 0.0f));
    EXPECT_NE(grid3D(), second);
    EXPECT_EQ(grid3D()->getGridSize().width, 8.0f);

    // A tiled effect never reuses a continuous grid.
    start(engine::ReuseGrid::create(1));
    // The size equals that of the grid in place, so the kind of grid is the one thing that can
    // prevent the reuse.
    start(engine::WavesTiles3D::create(1.0f, Size(8, 6), 1, 0.0f));
    EXPECT_NE(tiled(), nullptr);

    start(engine::StopGrid::create());
    // Stopping switches the grid off but leaves it on the node, so it can still be asked for its
    // state here.
    EXPECT_FALSE(_node->getGrid()->isActive());
    // A reuse on an inactive grid does nothing.
    start(engine::ReuseGrid::create(2));
    EXPECT_EQ(_node->getGrid()->getReuseGrid(), 0);
}

TEST_F(GridEffectsTest, ActionsWithoutAUsableGridChangeNothing)
{
    // StopGrid on a node without a grid, and effects on plain nodes or with bad sizes.
    start(engine::StopGrid::create());
    EXPECT_EQ(_node->getGrid(), nullptr);

    engine::Node* plain = engine::Node::create();
    // Started directly and not through `start`, since that helper always targets the grid node.
    auto* waves = engine::Waves3D::create(1.0f, Size(4, 3), 1, 5.0f);
    {
        test::LogCapture capture;
        waves->startWithTarget(plain);
        waves->update(0.5f);
        // The start and the update together log a single line: the refusal is reported once, and
        // updating afterwards stays quiet.
        EXPECT_EQ(capture.lineCount(), 1);
    }

    for (const Size& bad : {Size(0, 0), Size(-4, 3), Size(100000, 3)}) {
        test::LogCapture capture;
        auto* effect = start(engine::Waves3D::create(1.0f, bad, 1, 5.0f));
        // Updating after a refused start has to cope with there being no grid at all.
        effect->update(0.5f);
        auto* tiles = start(engine::ShuffleTiles::create(1.0f, bad, 3));
        tiles->update(0.5f);
        // Holds in each round because nothing earlier in this test has given the node a grid; a
        // usable effect started above would break it.
        EXPECT_EQ(_node->getGrid(), nullptr);
        EXPECT_GE(capture.lineCount(), 1);
    }
}

TEST_F(GridEffectsTest, FlipRefusesAnyGridButOneCell)
{
    engine::FlipX3D* flip = engine::FlipX3D::create(1.0f);
    ASSERT_NE(flip, nullptr);
    EXPECT_TRUE(flip->getGridSize().equals(Size(1, 1)));
    EXPECT_FALSE(flip->initWithSize(Size(2, 2), 1.0f));
    // A refused size does not spoil the action: it can still be initialised with the right one.
    EXPECT_TRUE(flip->initWithSize(Size(1, 1), 1.0f));
}

TEST_F(GridEffectsTest, ReverseIsTheCloneBackwardsWithItsAmplitudeRateReset)
{
    auto* waves = engine::Waves3D::create(2.0f, Size(4, 3), 3, 10.0f);
    // A rate other than 1 is set so that the reversed action would show it if it were carried
    // over.
    waves->setAmplitudeRate(0.25f);
    auto* reversed = dynamic_cast<engine::ReverseTime*>(waves->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getDuration(), 2.0f);
    start(reversed);
    reversed->update(0.25f);
    const Size size(4, 3);
    expectMesh(size, [](int, int, Vec3 v) {
        // Time 0.25 of the reversed action is time 0.75 of the waves. At vertex (0, 0) this gives
        // sin(4.5 pi) * 10 = 10; with the rate of 0.25 kept it would be 2.5.
        v.z += std::sin(2.0f * (0.75f * kPi * 3.0f) + (v.x + v.y) * 0.01f) * 10.0f;
        return v;
    });
}

// ---- [The continuous effects] -------------------------------------------------------------------

struct MeshCase {
    const char* name;
    // A factory and not an action, so each effect is created just before it is started and
    // retained.
    std::function<GridAction*()> make;
    float time;
    // Receives the vertex indexes and a copy of the flat vertex, and returns where the effect
    // should put it.
    std::function<Vec3(int, int, Vec3)> expected;
};

// The cases share one node. No reuse is pending between them, so each start brings a fresh flat
// grid, and the formulas may begin from the flat mesh whatever the previous case did.
TEST_F(GridEffectsTest, EffectsMoveEveryVertexAsTheirFormulaSays)
{
    const Size size(4, 3);
    const Vec2 centre(240, 160);
    const MeshCase cases[] = {
        {"Waves3D at 0 still waves", [&] { return engine::Waves3D::create(1, size, 2, 10); }, 0.0f,
         [](int, int, Vec3 v) {
             // Time 0 removes the phase but not the position term: vertex (4, 3) already has z =
             // sin(8) * 10, about 9.9.
             v.z += std::sin((v.x + v.y) * 0.01f) * 10.0f;
             return v;
         }},
        {"Waves3D", [&] { return engine::Waves3D::create(1, size, 2, 10); }, 0.3f,
         [](int, int, Vec3 v) {
             v.z += std::sin(2.0f * (0.3f * kPi * 2.0f) + (v.x + v.y) * 0.01f) * 10.0f;
             return v;
         }},
        {"Ripple3D", [&] { return engine::Ripple3D::create(1, size, centre, 200, 3, 20); }, 0.4f,
         [&](int, int, Vec3 v) {
             const float r = (centre - Vec2(v.x, v.y)).length();
             if (r < 200) {
                 // The squared weight falls from 1 at the centre to 0 at the radius, so the ripple
                 // joins the still part without a step. Vertex (2, 1) is 53.3 from the centre,
                 // giving (146.7 / 200)^2, about 0.54.
                 const float e = 200 - r;
                 v.z += std::sin(2.0f * (0.4f * kPi * 3.0f) + e * 0.1f) * 20.0f * (e / 200) * (e / 200);
             }
             return v;
         }},
        {"Liquid keeps its border", [&] { return engine::Liquid::create(1, size, 2, 15); }, 0.6f,
         [&](int i, int j, Vec3 v) {
             // The 4 and 3 are the last vertex indexes of this grid and must change with `size`.
             // The six inner vertices are left to move.
             if (i == 0 || j == 0 || i == 4 || j == 3)
                 return v;
             const float s = 2.0f * (0.6f * kPi * 2.0f);
             v.x += std::sin(v.x * 0.01f + s) * 15.0f;
             v.y += std::sin(s + v.y * 0.01f) * 15.0f;
             return v;
         }},
        {"Waves in both directions", [&] { return engine::Waves::create(1, size, 2, 12, true, true); }, 0.7f,
         [](int, int, Vec3 v) {
             const float s = 2.0f * (0.7f * kPi * 2.0f);
             v.x += std::sin(v.y * 0.01f + s) * 12.0f;
             // Reads the x moved on the line before, so the two statements cannot be swapped.
             // Liquid has no such link, as each axis there depends on its own coordinate.
             v.y += std::sin(v.x * 0.01f + s) * 12.0f;
             return v;
         }},
        {"Twirl", [&] { return engine::Twirl::create(1, size, centre, 2, 5); }, 0.2f,
         [&](int i, int j, Vec3 v) {
             // Measured in cells, not points: the centre is at (2, 1.5), so the corner (0, 0) is
             // 2.5 away.
             const float r = Vec2(i - 2.0f, j - 1.5f).length();
             // The quarter turn added to the phase makes the cosine 0 at time 0, so the twist
             // starts from a flat mesh. Here the corner (0, 0) turns by 2.5 * cos(1.3 pi) * 0.5,
             // about -0.73 radians.
             const float a = r * std::cos(1.5707964f + 0.2f * kPi * 2.0f * 2.0f) * 0.5f;
             // A plain rotation about the centre: the distance from it is kept, and z is
             // untouched.
             const float dx = std::sin(a) * (v.y - centre.y) + std::cos(a) * (v.x - centre.x);
             const float dy = std::cos(a) * (v.y - centre.y) - std::sin(a) * (v.x - centre.x);
             return Vec3(centre.x + dx, centre.y + dy, v.z);
         }},
        {"Lens3D", [&] { return engine::Lens3D::create(1, size, centre, 150); }, 0.5f,
         [&](int, int, Vec3 v) {
             const float r = (centre - Vec2(v.x, v.y)).length();
             // Inside the radius the logarithm's argument stays above 0. Vertex (2, 1), 53.3 from
             // the centre, rises by (96.7 / 150)^0.7 * 105, about 77.
             if (r < 150 && r > 0)
                 v.z += std::exp(std::log((150 - r) / 150) * 0.7f) * 150 * 0.7f;
             return v;
         }},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridAction* action = start(c.make());
        action->update(c.time);
        expectMesh(size, c.expected);
    }
}

TEST_F(GridEffectsTest, LensRecomputesOnlyForANewPosition)
{
    const Size size(4, 3);
    auto* lens = start(engine::Lens3D::create(1, size, Vec2(240, 160), 150));
    lens->update(0.1f);
    const float bulge = grid3D()->getVertex(Vec2(2, 1)).z;
    EXPECT_GT(bulge, 0.0f);
    // Vertex (2, 1) is 53 points from the centre; the corners are outside the radius.
    EXPECT_EQ(grid3D()->getVertex(Vec2(0, 0)).z, 0.0f);

    // Both setters store their value for later; it takes effect at the next recomputation, which a
    // new position triggers below.
    lens->setConcave(true);
    lens->setLensEffect(0.2f);
    lens->update(0.2f);
    EXPECT_EQ(grid3D()->getVertex(Vec2(2, 1)).z, bulge) << "neither change alone recomputes";
    lens->setPosition(Vec2(240, 160));
    lens->update(0.3f);
    EXPECT_EQ(grid3D()->getVertex(Vec2(2, 1)).z, bulge) << "the same position is no change";
    // A third of the height is exactly where vertex (2, 1) lies. Its earlier bulge must vanish,
    // which shows that the lens is worked out from the base mesh and not added to the last shape.
    lens->setPosition(Vec2(240, transitiontest::kH / 3.0f));
    lens->update(0.4f);
    // Exactly at the centre nothing moves.
    EXPECT_NEAR(grid3D()->getVertex(Vec2(2, 1)).z, 0.0f, 1e-3f);
    // Vertex (2, 2) is 106.7 from the new centre, inside the radius, so it shows the sign of the
    // lens.
    EXPECT_LT(grid3D()->getVertex(Vec2(2, 2)).z, 0.0f) << "concave now";
}

TEST_F(GridEffectsTest, FlipsTurnTheOneCellAboutItsAxes)
{
    const float t = 0.5f;
    const float mz = std::sin(kPi * t), mx = std::cos(kPi * t / 2);
    start(engine::FlipX3D::create(1.0f))->update(t);
    const float x = transitiontest::kW;
    // At half time `mx` is cos(pi / 4), so `dx` is 480 - 339.4 = 140.6, and `dz` is floor(480 *
    // 0.25) = 120. The left edge moves in to 140.6 and forward, the right edge in to 339.4 and
    // back.
    const float dx = x - x * mx, dz = std::fabs(std::floor(x * mz * 0.25f));
    const Size one(1, 1);
    expectMesh(one, [&](int i, int, Vec3 v) {
        if (i == 0)
            return Vec3(dx, v.y, v.z + dz);
        return Vec3(v.x - dx, v.y, v.z - dz);
    });

    // No reuse is pending, so this flip starts from a flat cell and not from the half-turned one.
    start(engine::FlipY3D::create(1.0f))->update(t);
    const float y = transitiontest::kH;
    const float dy = y - y * mx, dzy = std::fabs(std::floor(y * mz * 0.25f));
    expectMesh(one, [&](int, int j, Vec3 v) {
        if (j == 0)
            return Vec3(v.x, dy, v.z + dzy);
        return Vec3(v.x, v.y - dy, v.z - dzy);
    });
}

TEST_F(GridEffectsTest, ShakyDrawsItsOffsetsFromTheCLibraryGeneratorInVertexOrder)
{
    const Size size(2, 1);
    auto* shaky = start(engine::Shaky3D::create(1, size, 1, true));
    // Seeded after the start, right before the update, so the replay below begins at the same
    // point of the sequence.
    std::srand(11);
    shaky->update(0.5f);
    // The number following those the update took. Getting it again after the replay proves that
    // both drew equally many, here 3 for each of 6 vertices.
    const int after = std::rand();

    std::srand(11);
    expectMesh(size, [](int, int, Vec3 v) {
        // A range of 1 gives a remainder of 0 or 1, so the offset is -1 or 0. Separate statements
        // fix the order x, y, z, which the replay needs.
        v.x += std::rand() % 2 - 1;
        v.y += std::rand() % 2 - 1;
        v.z += std::rand() % 2 - 1;
        return v;
    });
    EXPECT_EQ(std::rand(), after) << "three numbers per vertex, no more";

    // A range below 1 would divide by zero: the picture stays still.
    auto* still = start(engine::Shaky3D::create(1, size, 0, false));
    still->update(0.5f);
    expectMesh(size, [](int, int, Vec3 v) { return v; });
}

TEST_F(GridEffectsTest, PageTurnWrapsThePageAroundItsCone)
{
    const Size size(16, 12);
    auto* turn = start(engine::PageTurn3D::create(1.0f, size));
    // The curled page can lie over itself, so drawing order alone cannot decide which part is in
    // front.
    ASSERT_TRUE(grid3D()->getNeedDepthTestForBlit());

    // The cone worked out again from the description, vertex by vertex.
    auto expected = [](float time) {
        return [time](int, int, Vec3 p) {
            const float tt = std::max(0.0f, time - 0.25f);
            // The cone's apex stays at y = -100 for the first quarter, then sinks to 0.5625 * -500
            // - 100 = -381.25 at the end.
            const float ay = tt * tt * -500.0f - 100.0f;
            const float dt = std::sqrt(time);
            // The half angle goes from pi / 2 at time 0 down to pi / 4 at 0.25, where both
            // branches give the same value, and back to pi / 2 at 1. Its sine therefore never gets
            // near 0 in the divisions below.
            const float theta = 1.5707964f * (dt > 0.5f ? dt : 1.0f - dt);
            const float rotY = static_cast<float>((2.0 - time) * 3.141592653589793);
            // Distance from the apex. The apex is at least 100 below the page, so R is never 0.
            const float R = std::sqrt(p.x * p.x + (p.y - ay) * (p.y - ay));
            const float r = R * std::sin(theta);
            const float beta = std::asin(p.x / R) / std::sin(theta);
            const float x0 = beta <= 3.141592653589793 ? r * std::sin(beta) : 0.0f;
            const float y = (R + ay) - r * (1 - std::cos(beta)) * std::sin(theta);
            const float z0 = r * (1 - std::cos(beta)) * std::cos(theta);
            const float x1 = z0 * std::sin(rotY) + x0 * std::cos(rotY);
            const float z1 = z0 * std::cos(rotY) - x1 * std::sin(rotY);
            return Vec3(x1, y, std::max(z1 / 7, 0.5f));
        };
    };
    for (float t : {0.0f, 0.25f, 0.6f, 1.0f}) {
        SCOPED_TRACE(t);
        turn->update(t);
        expectMesh(size, expected(t), 0.05f);
    }

    // At the start the page is flat, lifted to the z floor.
    turn->update(0.0f);
    // With theta at pi / 2 the cone opens into a plane: r equals R, x0 and y come back as the flat
    // x and y, and a turn of 2 pi changes nothing.
    expectMesh(
        size, [](int, int, Vec3 v) { return Vec3(v.x, v.y, 0.5f); }, 0.05f);
    // Eighths are exact in binary, so the ninth pass runs at exactly 1.
    for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
        turn->update(t);
        for (int i = 0; i <= 16; ++i)
            for (int j = 0; j <= 12; ++j)
                ASSERT_GE(grid3D()->getVertex(Vec2(i, j)).z, 0.5f);
    }
}

// ---- [The tiled effects] ------------------------------------------------------------------------

TEST_F(GridEffectsTest, ShakyAndShatteredTilesDrawEightOrTwelveNumbersPerTile)
{
    const Size one(1, 1);
    auto* shaky = start(engine::ShakyTiles3D::create(1, one, 3, false));
    std::srand(5);
    shaky->update(0.1f);
    const int afterShaky = std::rand();
    std::srand(5);
    // The draws go through all four x values before the first y, so the replay needs two loops. A
    // range of 3 gives offsets from -3 to 2, and without z eight numbers are used.
    Quad3 want = flatTile(0, 0, one);
    Vec3* corners[4] = {&want.bl, &want.br, &want.tl, &want.tr};
    for (Vec3* c : corners)
        c->x += std::rand() % 6 - 3;
    for (Vec3* c : corners)
        c->y += std::rand() % 6 - 3;
    EXPECT_EQ(std::rand(), afterShaky);
    EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(0, 0)), want));

    auto* shattered = start(engine::ShatteredTiles3D::create(1, one, 2, true));
    std::srand(9);
    shattered->update(0.1f);
    const Quad3 first = tiled()->getTile(Vec2(0, 0));
    const int afterFirst = std::rand();
    std::srand(9);
    // Skips four corners times three axes; the next number must then be the one that followed the
    // update.
    for (int k = 0; k < 12; ++k)
        std::rand();
    EXPECT_EQ(std::rand(), afterFirst) << "twelve numbers with z";
    std::srand(9);
    // The first number of the seed serves as a marker: if the second update draws nothing, it is
    // still the next to come.
    const int firstOfSeed = std::rand();
    std::srand(9);
    shattered->update(0.9f);
    EXPECT_EQ(std::rand(), firstOfSeed) << "no numbers after the first update";
    EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(0, 0)), first));
}

TEST_F(GridEffectsTest, ShuffleMovesEveryTileToItsShuffledCell)
{
    const Size size(3, 2);
    auto* shuffle = start(engine::ShuffleTiles::create(1, size, 5));
    // The order the action drew: seeded at start, shuffled from the last element down.
    std::srand(5);
    unsigned int order[6] = {0, 1, 2, 3, 4, 5};
    for (int i = 5; i >= 0; --i)
        std::swap(order[i], order[std::rand() % (i + 1)]);

    shuffle->update(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(i, j)), flatTile(i, j, size)));
    shuffle->update(1.0f);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            // Cells are numbered up each column, two to a column, so number 5 is column 2, row 1.
            const unsigned int o = order[i * 2 + j];
            EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(i, j)), flatTile(o / 2, o % 2, size)))
                << "tile (" << i << ", " << j << ") to cell " << o;
        }
    }
}

TEST_F(GridEffectsTest, TurnOffTilesTurnsOffItsShareOfTheShuffledOrder)
{
    const Size size(4, 3);
    auto* off = start(engine::TurnOffTiles::create(1, size));
    // The action was created without a seed and is expected to shuffle as if seeded with 0.
    std::srand(0);
    unsigned int order[12];
    for (unsigned int k = 0; k < 12; ++k)
        order[k] = k;
    for (int i = 11; i >= 0; --i)
        std::swap(order[i], order[std::rand() % (i + 1)]);

    off->update(0.5f);
    for (unsigned int k = 0; k < 12; ++k) {
        // Three rows a column here: number 7 is column 2, row 1.
        const Vec2 at(order[k] / 3, order[k] % 3);
        const Quad3 q = tiled()->getTile(at);
        // At half time 12 * 0.5 = 6 tiles are off, the first six of the shuffled order; the rest
        // are still whole.
        if (k < 6)
            EXPECT_TRUE(isCollapsed(q)) << k;
        else
            EXPECT_TRUE(quadNear(q, flatTile(order[k] / 3, order[k] % 3, size))) << k;
    }
}

TEST_F(GridEffectsTest, FadingTilesShrinkInTheirSweepOrder)
{
    const Size size(4, 3);
    const float stepX = 120, stepY = 320.0f / 3;
    // Pulls the corners towards the tile's centre: d = 1 leaves the tile whole, d = 0 closes it.
    // With `onlyY` the width stays and the tile closes like a blind.
    auto shrunk = [&](int i, int j, float d, bool onlyY) {
        Quad3 q = flatTile(i, j, size);
        const float hx = onlyY ? 0 : (1 - d) * stepX * 0.5f, hy = (1 - d) * stepY * 0.5f;
        q.bl.x += hx, q.bl.y += hy, q.br.x -= hx, q.br.y += hy;
        q.tl.x += hx, q.tl.y -= hy, q.tr.x -= hx, q.tr.y -= hy;
        return q;
    };

    auto* tr = start(engine::FadeOutTRTiles::create(1, size));
    tr->update(0.0f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(i, j)), flatTile(i, j, size)));
    tr->update(0.5f);
    EXPECT_TRUE(isCollapsed(tiled()->getTile(Vec2(0, 0))));
    // Column plus row over the sweep's reach, to the sixth power: (2 / 3.5)^6 is about 0.035. Tile
    // (0, 0) has 0 and collapses, while (3, 2) has 5 / 3.5, above 1, and stays whole.
    const float d = std::pow((1 + 1) / (4 * 0.5f + 3 * 0.5f), 6.0f);
    EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(1, 1)), shrunk(1, 1, d, false)));
    EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(3, 2)), flatTile(3, 2, size))) << "the far corner last";

    auto* bl = start(engine::FadeOutBLTiles::create(1, size));
    bl->update(0.5f);
    EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(0, 0)), flatTile(0, 0, size)));
    // The fraction is turned over, so the sweep begins at the far corner: (3.5 / 5)^6 is about
    // 0.118.
    const float dbl = std::pow((0.5f * 4 + 0.5f * 3) / (3 + 2), 6.0f);
    EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(3, 2)), shrunk(3, 2, dbl, false)));

    auto* up = start(engine::FadeOutUpTiles::create(1, size));
    up->update(0.5f);
    EXPECT_TRUE(isCollapsed(tiled()->getTile(Vec2(2, 0))));
    // The row alone counts, against a reach of 3 * 0.5 = 1.5, so any column would do.
    EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(2, 1)), shrunk(2, 1, std::pow(1 / 1.5f, 6.0f), true)));

    auto* down = start(engine::FadeOutDownTiles::create(1, size));
    down->update(0.9f);
    // The bottom row divides by 0.1 in place of its zero height and so fades last.
    EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(1, 0)), flatTile(1, 0, size)));
    // The 0.3 is what remains of three rows at time 0.9, giving (0.3 / 2)^6, about 0.00001: the
    // top row is all but closed.
    EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(1, 2)), shrunk(1, 2, std::pow(0.3f / 2, 6.0f), true)));
}

TEST_F(GridEffectsTest, WavingJumpingAndSplittingTiles)
{
    const Size size(4, 3);
    start(engine::WavesTiles3D::create(1, size, 2, 8))->update(0.3f);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            Quad3 want = flatTile(i, j, size);
            // The height comes from the bottom-left corner and is given to all four, so a tile
            // rises level instead of bending.
            const float z = std::sin(2 * (0.3f * kPi * 2) + (want.bl.x + want.bl.y) * 0.01f) * 8;
            want.bl.z = want.br.z = want.tl.z = want.tr.z = z;
            EXPECT_TRUE(quadNear(tiled()->getTile(Vec2(i, j)), want));
        }
    }

    start(engine::JumpTiles3D::create(1, size, 2, 6))->update(0.1f);
    // Tiles whose column plus row is odd run half a period behind, so the two heights are
    // opposite: about 5.7 and -5.7.
    const float even = std::sin(2 * (0.1f * kPi * 2)) * 6, odd = std::sin((2 * 0.1f * 2 + 1) * kPi) * 6;
    EXPECT_NEAR(tiled()->getTile(Vec2(0, 0)).tr.z, even, 1e-4f);
    EXPECT_NEAR(tiled()->getTile(Vec2(1, 0)).bl.z, odd, 1e-4f);
    EXPECT_NEAR(tiled()->getTile(Vec2(1, 1)).br.z, even, 1e-4f);

    start(engine::SplitRows::create(1, 3))->update(1.0f);
    for (int j = 0; j < 3; ++j) {
        // At the end each row has moved by a full window width, even rows left and odd rows right,
        // so row 0 spans -480 to 0 and is out of view.
        const float shift = j % 2 == 0 ? -transitiontest::kW : transitiontest::kW;
        EXPECT_FLOAT_EQ(tiled()->getTile(Vec2(0, j)).bl.x, shift) << j;
        EXPECT_FLOAT_EQ(tiled()->getTile(Vec2(0, j)).tr.x, transitiontest::kW + shift) << j;
    }
    start(engine::SplitCols::create(1, 3))->update(0.5f);
    // Half way, columns have moved by half the height, 160 points: even ones down, odd ones up.
    EXPECT_FLOAT_EQ(tiled()->getTile(Vec2(0, 0)).bl.y, -0.5f * transitiontest::kH);
    EXPECT_FLOAT_EQ(tiled()->getTile(Vec2(1, 0)).bl.y, 0.5f * transitiontest::kH);
}

} // namespace
