// Scene and camera: the default camera, the camera list and its order, the camera passes of
// render with camera masks, and the camera maths (projections, view caching, project and
// unproject, depth in view, frustum culling).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

using engine::AABB;
using engine::Camera;
using engine::CameraFlag;
using engine::Director;
using engine::Mat4;
using engine::Node;
using engine::Scene;
using engine::Size;
using engine::Vec2;
using engine::Vec3;
using scenetest::DirectorWindow;
using scenetest::JournalNode;

namespace {

// Node masks are plain unsigned short values, and a scoped enum does not convert to one by itself.
unsigned short bits(CameraFlag flag)
{
    return static_cast<unsigned short>(flag);
}

// Returns a copy, so a result stays as it was when the scene's list changes later.
std::vector<Camera*> camerasOf(Scene* scene)
{
    return scene->getCameras();
}

TEST(SceneCamera, NewSceneHoldsOnlyItsDefaultCamera)
{
    // Must come before Scene::create, since the new scene takes its size from the director. The
    // destructor puts the old size and projection back.
    DirectorWindow window(320, 240);
    Scene* scene = Scene::create();
    ASSERT_EQ(scene->getChildrenCount(), 1);
    Camera* camera = scene->getDefaultCamera();
    EXPECT_EQ(scene->getChildren().at(0), camera);
    EXPECT_EQ(camera->getDepth(), 0);
    EXPECT_EQ(camera->getCameraFlag(), CameraFlag::DEFAULT);
    EXPECT_EQ(scene->getContentSize().width, 320.0f);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(Scene::createWithSize(Size(10, 20))->getContentSize().height, 20.0f);

    EXPECT_TRUE(camerasOf(scene).empty()) << "cameras join when they enter";
    scene->onEnter();
    EXPECT_EQ(camerasOf(scene), (std::vector<Camera*>{camera}));

    scene->addChild(Node::create());
    // Two children go in, the default camera and the new node, and only the camera is left.
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren().at(0), camera);
    EXPECT_EQ(camerasOf(scene), (std::vector<Camera*>{camera})) << "left and entered again";

    scene->onExit();
    EXPECT_TRUE(camerasOf(scene).empty());
    // The running scene's camera, or none without a running scene.
    Scene* running = Director::getInstance()->getRunningScene();
    // Compared with whatever scene the director runs, so the test does not depend on there being
    // none.
    EXPECT_EQ(Camera::getDefaultCamera(), running ? running->getDefaultCamera() : nullptr);
    // This scene was entered by hand and never given to the director, so its camera does not count
    // as the current default.
    EXPECT_NE(Camera::getDefaultCamera(), camera);
}

TEST(SceneCamera, CamerasRenderByOrderThenByJoining)
{
    Scene* scene = Scene::create();
    scene->onEnter();
    Camera* defaultCamera = scene->getDefaultCamera();
    Camera* sameDepth = Camera::createOrthographic(10, 10, -1, 1);
    // The factory starts a camera at depth -1. Zero ties it with the default camera, so only the
    // order of joining can separate the two.
    sameDepth->setDepth(0);
    Camera* behind = Camera::createOrthographic(10, 10, -1, 1); // depth -1
    scene->addChild(sameDepth);
    scene->addChild(behind);
    EXPECT_EQ(camerasOf(scene), (std::vector<Camera*>{behind, defaultCamera, sameDepth}));
    // The depth is simply added: 127 * 256 is 32512, and depth -1 gives 32511.
    EXPECT_EQ(behind->getRenderOrder(), 127 * 256 - 1);

    // Changing the depth of a camera that is already listed must sort the list again, now -2, -1,
    // 0.
    sameDepth->setDepth(-2);
    EXPECT_EQ(camerasOf(scene), (std::vector<Camera*>{sameDepth, behind, defaultCamera}));

    // Joining directly, once only.
    Camera* loose = Camera::createOrthographic(10, 10, -1, 1);
    loose->setDepth(5);
    // The camera is not a child of the scene, so it joins without entering. The second call must
    // leave the count at 4, and it leaves again only through setScene(nullptr).
    loose->setScene(scene);
    loose->setScene(scene);
    EXPECT_EQ(camerasOf(scene).size(), 4u);
    loose->setScene(nullptr);
    EXPECT_EQ(camerasOf(scene).size(), 3u);

    scene->removeChild(behind);
    EXPECT_EQ(camerasOf(scene), (std::vector<Camera*>{sameDepth, defaultCamera}));
    scene->onExit();
}

// A scene with two cameras and three nodes whose masks select the first camera, the second, or
// both. Each draw adds "camera:name" to passes, so one list shows which camera drew what, and in
// which order.
class ScenePasses : public testing::Test {
protected:
    void SetUp() override
    {
        scene = Scene::create();
        // The scene has to outlive any clearing of the autorelease pool; TearDown gives this
        // reference back.
        scene->retain();
        extra = Camera::createOrthographic(10, 10, -1, 1);
        extra->setCameraFlag(CameraFlag::USER1);
        // Depth 1 puts this camera's pass after that of the default camera, which has depth 0.
        extra->setDepth(1);
        scene->addChild(extra);
        // Mask 1 is matched by the default camera, as the expected passes show. The cast on the
        // last entry is needed because | yields an int, which braces refuse to narrow to unsigned
        // short.
        for (auto [name, mask] : {std::pair<const char*, unsigned short>{"plain", 1},
                                  {"user", bits(CameraFlag::USER1)},
                                  {"both", static_cast<unsigned short>(1 | bits(CameraFlag::USER1))}}) {
            JournalNode* node = JournalNode::create(name);
            node->setCameraMask(mask);
            node->onDraw = [this](JournalNode* self) {
                const Camera* camera = Camera::getVisitingCamera();
                // Any camera other than extra is labelled "default", including one that a test
                // adds itself.
                passes.push_back((camera == extra ? "extra:" : "default:") + self->getName());
            };
            scene->addChild(node);
        }
        // Entered last, so both cameras join the scene's list here, with all nodes in place.
        scene->onEnter();
    }
    void TearDown() override
    {
        scene->onExit();
        scene->cleanup();
        scene->release();
    }

    // Renders one frame and returns only that frame's draws. It also checks that no visiting
    // camera is left set once the frame is over.
    std::vector<std::string> render()
    {
        passes.clear();
        scene->render(nullptr);
        EXPECT_EQ(Camera::getVisitingCamera(), nullptr);
        return passes;
    }

    Scene* scene = nullptr;
    Camera* extra = nullptr;
    std::vector<std::string> passes;
};

TEST_F(ScenePasses, EachCameraDrawsTheNodesOfItsFlag)
{
    // "both" is drawn twice, once in each pass, and the first camera finishes all its nodes before
    // the second begins.
    EXPECT_EQ(render(),
              (std::vector<std::string>{"default:plain", "default:both", "extra:user", "extra:both"}));
    // Hiding a camera drops its whole pass, so "user" is not drawn at all, and "both" is drawn
    // once.
    extra->setVisible(false);
    EXPECT_EQ(render(), (std::vector<std::string>{"default:plain", "default:both"}));
}

TEST_F(ScenePasses, CameraRemovedDuringItsPassIsSafe)
{
    auto* user = static_cast<JournalNode*>(scene->getChildByName("user"));
    // This replaces the recording handler, so "extra:user" is missing from the first frame
    // although the node was drawn. In the second frame no camera draws "user", so the removal does
    // not run again.
    user->onDraw = [this](JournalNode*) { scene->removeChild(extra); };
    // The pass already running finishes; the camera is gone from the next frame on.
    EXPECT_EQ(render(), (std::vector<std::string>{"default:plain", "default:both", "extra:both"}));
    EXPECT_EQ(render(), (std::vector<std::string>{"default:plain", "default:both"}));
}

TEST_F(ScenePasses, CameraAddedDuringAPassWaitsForTheNextFrame)
{
    auto* plain = static_cast<JournalNode*>(scene->getChildByName("plain"));
    Camera* added = nullptr;
    // The handler refers to locals of this test, so the scene must not be rendered after the body
    // ends. TearDown only exits and releases it.
    plain->onDraw = [&](JournalNode*) {
        // "plain" is drawn in every frame, and without this check each frame would add another
        // camera.
        if (!added) {
            added = Camera::createOrthographic(10, 10, -1, 1);
            added->setCameraFlag(CameraFlag::USER2);
            // Depth 2 sorts it behind extra at depth 1, so it must be the last in the list.
            added->setDepth(2);
            scene->addChild(added);
        }
    };
    render();
    EXPECT_EQ(camerasOf(scene).back(), added);
}

TEST(SceneCamera, SceneFreedWhileItsCamerasAreListed)
{
    long before = engine::Ref::liveObjectCount();
    Scene* scene = Scene::create();
    scene->addChild(Camera::createOrthographic(10, 10, -1, 1));
    scene->onEnter();
    // The scene was never exited and still lists two cameras. Dropping the pool's references must
    // be enough to free it together with them.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

TEST(SceneCamera, ProjectionChangeRebuildsTheDefaultCamera)
{
    DirectorWindow window(480, 320, Director::Projection::_2D);
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    EXPECT_EQ(camera->getType(), Camera::Type::ORTHOGRAPHIC);
    {
        // Setting the projection in the constructor makes the scene rebuild its camera, and
        // leaving the block restores 2D, which rebuilds it a second time.
        DirectorWindow threeD(480, 320, Director::Projection::_3D);
        EXPECT_EQ(camera->getType(), Camera::Type::PERSPECTIVE);
        EXPECT_NEAR(camera->getPositionZ(), 320.0f / 1.1566f, 1e-2f);
    }
    EXPECT_EQ(camera->getType(), Camera::Type::ORTHOGRAPHIC);
    // The eye distance of about 276.67 from the 3D projection must not remain in the position.
    EXPECT_EQ(camera->getPosition3D(), Vec3(0, 0, 0));
}

TEST(SceneCamera, ProjectionMatrices)
{
    Camera* perspective = Camera::createPerspective(60, 2, 10, 100);
    EXPECT_EQ(perspective->getType(), Camera::Type::PERSPECTIVE);
    EXPECT_EQ(perspective->getDepth(), -1);
    const Mat4& p = perspective->getProjectionMatrix();
    // Half of the 60 degree field of view, in radians: 1 / tan(30°) is about 1.732. It scales y
    // directly and is divided by the aspect ratio of 2 for x, which gives 0.866.
    float t = 1.0f / std::tan(30.0f * 0.017453292f);
    EXPECT_NEAR(p.m[0], t / 2, 1e-5f);
    EXPECT_NEAR(p.m[5], t, 1e-5f);
    // With near 10 and far 100 this is -(far + near) / (far - near), and m[14] below is -2 * far *
    // near / (far - near).
    EXPECT_NEAR(p.m[10], -110.0f / 90.0f, 1e-5f);
    // Puts -z into the clip w, so that dividing by w shrinks what is farther away.
    EXPECT_EQ(p.m[11], -1.0f);
    EXPECT_NEAR(p.m[14], -2000.0f / 90.0f, 1e-4f);
    EXPECT_EQ(p.m[15], 0.0f);
    EXPECT_EQ(perspective->getNearPlane(), 10.0f);
    EXPECT_EQ(perspective->getFarPlane(), 100.0f);

    Camera* ortho = Camera::createOrthographic(200, 100, -5, 5);
    EXPECT_EQ(ortho->getType(), Camera::Type::ORTHOGRAPHIC);
    const Mat4& o = ortho->getProjectionMatrix();
    // 2 / width and 2 / height, then -2 / (far - near) with a range of 10.
    EXPECT_FLOAT_EQ(o.m[0], 0.01f);
    EXPECT_FLOAT_EQ(o.m[5], 0.02f);
    EXPECT_FLOAT_EQ(o.m[10], -0.2f);
    // The origin is the lower left corner, not the centre: x = 0 maps to -1, and x = 200 maps to
    // 200 * 0.01 - 1 = 1.
    EXPECT_FLOAT_EQ(o.m[12], -1.0f);
    EXPECT_FLOAT_EQ(o.m[13], -1.0f);
    EXPECT_FLOAT_EQ(o.m[15], 1.0f);

    // A degenerate field of view leaves the projection as it was.
    Camera* flat = Camera::createPerspective(0, 1, 1, 10);
    // The tangent of half the angle is zero here and cannot be divided by, so the matrix keeps its
    // initial identity.
    EXPECT_EQ(flat->getProjectionMatrix(), Mat4::IDENTITY);
}

TEST(SceneCamera, DefaultCameraProjectsTheWindowCentreToTheCentre)
{
    for (Director::Projection projection : {Director::Projection::_2D, Director::Projection::_3D}) {
        DirectorWindow window(480, 320, projection);
        Camera* camera = Camera::create();
        // Unlike the two factories with explicit planes, which start at -1, this one starts at
        // depth 0.
        EXPECT_EQ(camera->getDepth(), 0);
        Vec2 centre = camera->project(Vec3(240, 160, 0));
        EXPECT_NEAR(centre.x, 240.0f, 1e-2f);
        EXPECT_NEAR(centre.y, 160.0f, 1e-2f);

        // y down on screen, y up in drawing coordinates.
        Vec2 screen = camera->project(Vec3(300, 200, 0));
        Vec2 drawing = camera->projectGL(Vec3(300, 200, 0));
        EXPECT_NEAR(screen.x, drawing.x, 1e-3f);
        // With a window height of 320, a drawing y near 200 becomes a screen y near 120.
        EXPECT_NEAR(screen.y, 320.0f - drawing.y, 1e-2f);
        // The 3D camera's field of view nearly matches its eye distance.
        EXPECT_NEAR(drawing.x, 300.0f, 300.0f * 0.002f);
        EXPECT_NEAR(drawing.y, 200.0f, 200.0f * 0.002f);

        if (projection == Director::Projection::_2D) {
            EXPECT_EQ(camera->getType(), Camera::Type::ORTHOGRAPHIC);
            EXPECT_EQ(camera->getViewMatrix(), Mat4::IDENTITY);
        } else {
            EXPECT_EQ(camera->getType(), Camera::Type::PERSPECTIVE);
            Vec3 eye = camera->getPosition3D();
            EXPECT_NEAR(eye.z, 320.0f / 1.1566f, 1e-2f);
            // The depth in view of a point of the z = 0 plane is the eye distance.
            Mat4 at;
            Mat4::createTranslation(240, 160, 0, &at);
            // The camera looks straight down the z axis, so the point's offset in x and y adds
            // nothing to its depth.
            EXPECT_NEAR(camera->getDepthInView(at), eye.z, 1e-2f);
        }
    }
}

TEST(SceneCamera, UnprojectUndoesProject)
{
    for (Director::Projection projection : {Director::Projection::_2D, Director::Projection::_3D}) {
        DirectorWindow window(480, 320, projection);
        Camera* camera = Camera::create();
        for (const Vec3& point : {Vec3(240, 160, 0), Vec3(10, 300, 0), Vec3(400, 20, 0)}) {
            // The depth of the point on the screen: from its clip coordinates.
            engine::Vec4 clip;
            camera->getViewProjectionMatrix().transformVector(engine::Vec4(point.x, point.y, point.z, 1),
                                                              &clip);
            // Maps the depth after the division by w from -1..1 to 0..1, so the near plane gives 0
            // and the far plane 1. Without it a screen position names a whole line of points and
            // could not be turned back into one.
            float screenZ = (clip.z / clip.w + 1.0f) * 0.5f;
            Vec2 screen = camera->project(point);
            Vec3 back = camera->unproject(Vec3(screen.x, screen.y, screenZ));
            EXPECT_NEAR(back.x, point.x, 0.05f);
            EXPECT_NEAR(back.y, point.y, 0.05f);
            EXPECT_NEAR(back.z, point.z, 0.05f);
            Vec2 drawing = camera->projectGL(point);
            // The two screen conventions differ only in the direction of y, so the same depth
            // serves both.
            Vec3 backGL = camera->unprojectGL(Vec3(drawing.x, drawing.y, screenZ));
            EXPECT_NEAR(backGL.x, point.x, 0.05f);
            EXPECT_NEAR(backGL.y, point.y, 0.05f);
        }
        // Null pointers are refused, not followed.
        camera->unproject(Size(480, 320), nullptr, nullptr);
    }
}

TEST(SceneCamera, ViewIsCachedUntilTheCameraMoves)
{
    DirectorWindow window(480, 320, Director::Projection::_3D);
    Node* rig = Node::create();
    Camera* camera = Camera::create();
    rig->addChild(camera);
    // Copies, not references: they keep the old values for comparison after the camera has moved.
    Mat4 view = camera->getViewMatrix();
    Mat4 viewProjection = camera->getViewProjectionMatrix();
    EXPECT_EQ(camera->getViewMatrix(), view);

    // Moving the parent moves the camera's world transform.
    rig->setPosition(Vec2(50, 0));
    // No visit happens in between, so the getter itself has to notice that an ancestor moved.
    EXPECT_NE(camera->getViewMatrix(), view);
    EXPECT_NE(camera->getViewProjectionMatrix(), viewProjection);
    // The camera moved 50 to the right with its parent, so x = 290 now falls on the window centre
    // at 240.
    EXPECT_NEAR(camera->project(Vec3(290, 160, 0)).x, 240.0f, 1e-2f);

    // The visit copies whether the camera's transform changed.
    rig->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_TRUE(camera->isViewProjectionUpdated());
    rig->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_FALSE(camera->isViewProjectionUpdated());

    Mat4 scale;
    Mat4::createScale(2, 2, 1, &scale);
    // Copied before the next call, because afterwards the getter returns the combined matrix.
    Mat4 projection = camera->getProjectionMatrix();
    camera->setAdditionalProjection(scale);
    // The extra matrix stands on the left, so it acts after the projection, on clip coordinates.
    EXPECT_EQ(camera->getProjectionMatrix(), scale * projection);
    // And what the camera projects with: 50 points right of the centre it looks at become 100.
    EXPECT_NEAR(camera->project(Vec3(340, 160, 0)).x, 340.0f, 0.5f);
}

TEST(SceneCamera, DepthInViewFollowsTheCameraAsItMoves)
{
    // The depth is measured in the view the camera has when asked, however it was moved since
    // the last question: through its parent, by itself, or turned around.
    DirectorWindow window(480, 320, Director::Projection::_3D);
    Node* rig = Node::create();
    Camera* camera = Camera::createPerspective(60.0f, 1.5f, 1.0f, 100.0f);
    rig->addChild(camera);
    camera->setPosition3D(Vec3(0, 0, 10));
    Mat4 point;
    Mat4::createTranslation(Vec3(0, 0, -2), &point);
    // The camera is at z = 10 and the point at z = -2, so the depth is 10 + 2 = 12.
    EXPECT_FLOAT_EQ(camera->getDepthInView(point), 12.0f);

    rig->setPosition3D(Vec3(0, 0, 5));
    // Parent 5 plus camera 10 puts the eye at z = 15, which is 17 from the point.
    EXPECT_FLOAT_EQ(camera->getDepthInView(point), 17.0f) << "moved by its parent";
    camera->setPosition3D(Vec3(0, 0, 1));
    // The eye is at 5 + 1 = 6, which gives 8.
    EXPECT_FLOAT_EQ(camera->getDepthInView(point), 8.0f) << "moved by itself";
    Node* otherRig = Node::create();
    otherRig->setPosition3D(Vec3(0, 0, 3));
    // Holds the camera while it has no parent, whatever other references exist.
    camera->retain();
    camera->removeFromParent();
    otherRig->addChild(camera);
    camera->release();
    // The new parent is at 3 and the camera at 1 within it: 3 + 1 + 2 = 6.
    EXPECT_FLOAT_EQ(camera->getDepthInView(point), 6.0f) << "moved to another parent";
    camera->retain();
    camera->removeFromParent();
    rig->addChild(camera);
    camera->release();
    // The position is the one it had before the change of parents, so the depth must return to 8
    // and not stay at 6.
    EXPECT_FLOAT_EQ(camera->getDepthInView(point), 8.0f) << "moved back to its first parent";
    camera->setRotation3D(Vec3(0, 180, 0));
    // Half a turn puts the point behind the camera, which makes the depth negative. The tolerance
    // is there because the rotation is not exact in floats.
    EXPECT_NEAR(camera->getDepthInView(point), -8.0f, 1e-4f) << "turned away from the point";
}

TEST(SceneCamera, LookAtFacesTheTargetWithTheUpVectorUp)
{
    struct Case {
        Vec3 eye, target, up;
    };
    // The views run along z, along x, at a slant, and straight down. The last needs a different up
    // vector, since (0, 1, 0) would be parallel to the line of sight and fix no sideways
    // direction.
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}},
        {{10, 0, 0}, {0, 0, 0}, {0, 1, 0}},
        {{3, 4, 5}, {-1, 2, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, -6, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from (" << c.eye.x << ", " << c.eye.y << ", " << c.eye.z << ")");
        Camera* camera = Camera::createPerspective(60.0f, 1.5f, 1.0f, 100.0f);
        camera->setPosition3D(c.eye);
        camera->lookAt(c.target, c.up);
        // In the view the target lies straight ahead, and a step up from it is straight above it.
        Vec3 ahead;
        camera->getViewMatrix().transformPoint(c.target, &ahead);
        EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
        EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
        // A camera looks down its negative z axis, so the target lies at minus its distance, -10
        // in the first case.
        EXPECT_NEAR(ahead.z, -c.target.distance(c.eye), 1e-4f);
        Vec3 above;
        camera->getViewMatrix().transformPoint(c.target + c.up, &above);
        EXPECT_NEAR(above.x, 0.0f, 1e-4f);
        // Only the sign is checked. In the slanted case the up vector is not perpendicular to the
        // line of sight, so part of it goes into depth and y stays below 1.
        EXPECT_GT(above.y, 0.0f);
    }
}

TEST(SceneCamera, FrustumCulling)
{
    DirectorWindow window(480, 320, Director::Projection::_3D);
    Camera* camera = Camera::create();
    struct Case {
        AABB box;
        bool visible;
        const char* what;
    };
    // The eye is near (240, 160, 276.67) and looks towards negative z, so a box from z = 600 to
    // 700 is behind it. Each rejected box lies outside a different side of the view.
    const Case cases[] = {
        {AABB(Vec3(200, 100, -1), Vec3(280, 200, 1)), true, "inside"},
        {AABB(Vec3(-1000, -1000, -1), Vec3(10, 10, 1)), true, "straddles an edge"},
        {AABB(Vec3(-5000, 100, -1), Vec3(-4000, 200, 1)), false, "left of the view"},
        {AABB(Vec3(4000, 100, -1), Vec3(5000, 200, 1)), false, "right of the view"},
        {AABB(Vec3(200, -5000, -1), Vec3(280, -4000, 1)), false, "below the view"},
        {AABB(Vec3(200, 4000, -1), Vec3(280, 5000, 1)), false, "above the view"},
        {AABB(Vec3(200, 100, 600), Vec3(280, 200, 700)), false, "behind the eye"},
        {AABB(Vec3(200, 100, -5000), Vec3(280, 200, -4000)), false, "beyond far"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(camera->isVisibleInFrustum(c.box), c.visible) << c.what;

    // The planes follow the camera when it moves.
    camera->setPosition3D(Vec3(-4500, 150, camera->getPositionZ()));
    EXPECT_TRUE(camera->isVisibleInFrustum(cases[2].box));
    EXPECT_FALSE(camera->isVisibleInFrustum(cases[0].box));
}

TEST(SceneCamera, ViewportInPixelsIsTruncatedSafely)
{
    // The default viewport is static and shared by all cameras, so it is saved here and restored
    // at the end.
    engine::experimental::Viewport old = Camera::getDefaultViewport();
    Camera* camera = Camera::createOrthographic(10, 10, -1, 1);
    // A new camera draws into the default target, the whole of it.
    EXPECT_EQ(camera->getFrameBufferObject(), nullptr);
    const engine::experimental::Viewport& own = camera->getViewport();
    // The camera's own viewport acts as a share of the default one: with 0, 0, 1, 1 the results
    // below are the default viewport's own numbers.
    EXPECT_EQ(std::vector<float>({own._left, own._bottom, own._width, own._height}),
              std::vector<float>({0.0f, 0.0f, 1.0f, 1.0f}));
    struct Case {
        engine::experimental::Viewport viewport;
        int x, y, width, height;
    };
    const float nan = std::nanf("");
    // Fractions are cut towards zero, so 640.99 gives 640 and -0.5 gives 0. NaN gives 0, and
    // values beyond int stop at its ends, where a plain cast would be undefined. The smallest int
    // is written as a subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 1.0f}, 0, 0, 1, 1},
        {{10.9f, 20.5f, 640.99f, 480.2f}, 10, 20, 640, 480},
        {{nan, -1e30f, 1e30f, -0.5f}, 0, -2147483647 - 1, 2147483647, 0},
    };
    for (const Case& c : cases) {
        Camera::setDefaultViewport(c.viewport);
        // No case expects -9, so an output that is never written shows up as a failure.
        int x = -9, y = -9, w = -9, h = -9;
        camera->getViewportInPixels(&x, &y, &w, &h);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // Nothing is checked afterwards; the call only has to get through with the extreme values
        // too.
        camera->apply();
    }
    Camera::setDefaultViewport(old);
}

} // namespace
