// Billboards turn to the camera being visited: seen from the side, where a plain sprite is edge
// on and draws nothing, a billboard still shows its whole face; its axes follow the camera's
// position or its view plane by mode, and its own scale stays.
#include <gtest/gtest.h>

#include <string>

#include "3d/BillBoard.h"
#include "SceneryTestSupport.h"
#include "scene/Sprite.h"

using engine::BillBoard;
using engine::Mat4;
using engine::Vec3;
using scenery::fixture;
using scenery::pixelNear;
using test::Pixel;
using namespace test::colours;

namespace {

const Pixel kBoard{255, 128, 0, 255};

Vec3 column(const Mat4& m, int c)
{
    return Vec3(m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]);
}

void expectDirection(const Vec3& actual, const Vec3& expected, const std::string& what)
{
    Vec3 a = actual.getNormalized();
    Vec3 e = expected.getNormalized();
    EXPECT_NEAR(a.x, e.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, e.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, e.z, 1e-4f) << what;
}

class BillBoardTest : public scenery::SceneryTest {
protected:
    // The first sprite made shares its program state through a cache that lives on; made here
    // it counts against no test.
    static void SetUpTestSuite()
    {
        engine::Sprite::create(fixture("board.png"));
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    }
};

} // namespace

TEST_F(BillBoardTest, SeenFromTheSideABillboardStillShowsItsFace)
{
    struct Case {
        const char* name;
        bool billboard;
        BillBoard::Mode mode;
        Pixel expected;
    } cases[] = {
        {"a plain sprite is edge on", false, BillBoard::Mode::FACE_CAMERA_POSITION, kBlack},
        {"facing the camera's position", true, BillBoard::Mode::FACE_CAMERA_POSITION, kBoard},
        {"facing the view plane", true, BillBoard::Mode::FACE_VIEW_PLANE, kBoard},
    };
    for (const Case& c : cases) {
        // The camera looks at the origin along -x: the xy plane is seen edge on.
        engine::Scene* scene = sceneWithCamera(Vec3(100, 0, 0), Vec3(0, 0, 0));
        engine::Sprite* node = c.billboard ? BillBoard::create(fixture("board.png"), c.mode)
                                           : engine::Sprite::create(fixture("board.png"));
        ASSERT_NE(node, nullptr) << c.name;
        node->setScale(4.0f);
        scene->addChild(node);
        Pixel beside{};
        // Beside the centre line, where an edge-on quad leaves nothing.
        test::showForOneFrame(scene, [&] { beside = test::readPixel(255, 165); });
        EXPECT_TRUE(pixelNear(beside, c.expected)) << c.name;
    }
}

TEST_F(BillBoardTest, AxesFollowTheCameraByMode)
{
    using Mode = BillBoard::Mode;
    struct Case {
        const char* name;
        Vec3 eye;
        Vec3 target;
        Vec3 position;
        Mode mode;
        Vec3 faceAxis; // the billboard's z axis, toward the viewer
    } cases[] = {
        {"straight ahead, toward the camera", Vec3(0, 0, 100), Vec3(0, 0, 0), Vec3(0, 0, 0),
         Mode::FACE_CAMERA_POSITION, Vec3(0, 0, 1)},
        {"straight ahead, view plane", Vec3(0, 0, 100), Vec3(0, 0, 0), Vec3(0, 0, 0), Mode::FACE_VIEW_PLANE,
         Vec3(0, 0, 1)},
        {"left of centre turns toward the camera", Vec3(0, 0, 100), Vec3(0, 0, 0), Vec3(-40, 0, 0),
         Mode::FACE_CAMERA_POSITION, Vec3(40, 0, 100)},
        {"right of centre turns toward the camera", Vec3(0, 0, 100), Vec3(0, 0, 0), Vec3(40, 0, 0),
         Mode::FACE_CAMERA_POSITION, Vec3(-40, 0, 100)},
        {"left of centre stays parallel", Vec3(0, 0, 100), Vec3(0, 0, 0), Vec3(-40, 0, 0),
         Mode::FACE_VIEW_PLANE, Vec3(0, 0, 1)},
        {"camera at the anchor looks along the camera's z axis", Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 0),
         Mode::FACE_CAMERA_POSITION, Vec3(1, 0, 0)},
    };
    for (const Case& c : cases) {
        engine::Scene* scene = sceneWithCamera(c.eye, c.target);
        BillBoard* board = BillBoard::create(fixture("board.png"), c.mode);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->getMode(), c.mode);
        board->setPosition3D(c.position);
        board->retain();
        scene->addChild(board);
        test::showForOneFrame(scene, [] {});
        const Mat4& mv = board->getModelViewTransform();
        expectDirection(column(mv, 2), c.faceAxis, c.name);
        // The camera's up stays the board's up in every case here.
        expectDirection(column(mv, 1), Vec3(0, 1, 0), c.name);
        // The anchor stays where the node puts it.
        Vec3 anchor;
        mv.transformPoint(Vec3(board->getAnchorPointInPoints().x, board->getAnchorPointInPoints().y, 0),
                          &anchor);
        EXPECT_NEAR(anchor.distance(c.position), 0.0f, 1e-3f) << c.name;
        board->release();
    }
}

TEST_F(BillBoardTest, NodeScaleStaysWhateverTheCameraTurn)
{
    for (const Vec3& eye : {Vec3(0, 0, 100), Vec3(100, 0, 0), Vec3(60, 60, 60)}) {
        engine::Scene* scene = sceneWithCamera(eye, Vec3(0, 0, 0));
        BillBoard* board = BillBoard::create(fixture("board.png"));
        board->setScaleX(2.0f);
        board->retain();
        scene->addChild(board);
        test::showForOneFrame(scene, [] {});
        const Mat4& mv = board->getModelViewTransform();
        EXPECT_NEAR(column(mv, 0).length(), 2.0f, 1e-4f);
        EXPECT_NEAR(column(mv, 1).length(), 1.0f, 1e-4f);
        board->release();
    }
}

TEST_F(BillBoardTest, ACreateThatFailsGivesNull)
{
    EXPECT_EQ(BillBoard::create(fixture("missing.png")), nullptr);
    BillBoard* empty = BillBoard::create(BillBoard::Mode::FACE_VIEW_PLANE);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getMode(), BillBoard::Mode::FACE_VIEW_PLANE);
    EXPECT_EQ(empty->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}
