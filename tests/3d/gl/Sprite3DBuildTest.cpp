// 3D sprites built from model files: which nodes become meshes, child sprites and plain nodes,
// the model cache (one read per path), asynchronous creation (one callback, on the main thread,
// telling a failure), attach nodes following the bones of a playing animation, materials and boxes.
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/AttachNode.h"
#include "3d/Mesh.h"
#include "3d/MeshVertexData.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "3d/Sprite3DCache.h"
#include "3d/Sprite3DMaterial.h"
#include "Model3DTestSupport.h"
#include "foundation/scheduler/AsyncTaskPool.h"
#include "renderer/GLProgramState.h"
#include "renderer/Material.h"
#include "renderer/Pass.h"
#include "renderer/Technique.h"
#include "scene/Camera.h"

using engine::Mat4;
using engine::Sprite3D;
using engine::Sprite3DCache;
using engine::Sprite3DMaterial;
using engine::Vec3;
using model3dtest::model;
using model3dtest::Model3DGLTest;

namespace {

Vec3 origin(const Mat4& m)
{
    return Vec3(m.m[12], m.m[13], m.m[14]);
}

const float kHalf = std::sqrt(0.5f);

testing::AssertionResult near(const Vec3& actual, const Vec3& expected)
{
    if (actual.distance(expected) < 1e-4f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

} // namespace

// ---- [Building] ---------------------------------------------------------------------------------

TEST_F(Model3DGLTest, NodesBecomeMeshesChildSpritesAndPlainNodes)
{
    // One root: its parts are meshes of the sprite, which takes its name and transform.
    Sprite3D* cube = Sprite3D::create(model("cube.c3b"));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getName(), "cube");
    EXPECT_EQ(cube->getMeshCount(), 1);
    EXPECT_FLOAT_EQ(cube->getContentSize().width, 2.0f);
    // It blends by its alpha, answers to every light and leaves depth writing to its meshes.
    EXPECT_EQ(cube->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(cube->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(cube->getLightMask(), 0xFFFFFFFFu);
    EXPECT_FALSE(cube->isForceDepthWrite());

    // Two roots: "group" becomes a plain node, "other" a child sprite. Each only child ("top"
    // under group, "leaf" under top) is drawn by the sprite itself: its parts become meshes of
    // the sprite, which takes their transforms (the last wins), and "top" names the node of its
    // parent, group.
    Sprite3D* nested = Sprite3D::create(model("nested.c3b"));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getMeshCount(), 2);
    EXPECT_EQ(nested->getName(), "") << "a model of two roots does not name the sprite";
    EXPECT_EQ(nested->getPosition3D(), Vec3(0, 1, 0));
    engine::Node* group = nested->getChildByName("top");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(dynamic_cast<Sprite3D*>(group), nullptr);
    EXPECT_EQ(group->getPosition3D(), Vec3(2, 0, 0));
    auto* other = dynamic_cast<Sprite3D*>(nested->getChildByName("other"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getMeshCount(), 1);
    EXPECT_EQ(other->getPosition3D(), Vec3(-3, 0, 0));

    // Three OBJ shapes, the first of two materials: a child sprite per part, four.
    Sprite3D* obj = Sprite3D::create(model("cube.obj"));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->getChildrenCount(), 4);
}

TEST_F(Model3DGLTest, ChildrenOfANodeDrawnByTheSpriteItselfHangOnTheSprite)
{
    Sprite3D* family = Sprite3D::create(model("family.c3t"));
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->getName(), "body");
    EXPECT_EQ(family->getMeshCount(), 2);
    auto* left = dynamic_cast<Sprite3D*>(family->getChildByName("left"));
    ASSERT_NE(left, nullptr) << "a child sprite of an all-mesh node is kept";
    EXPECT_EQ(left->getMeshCount(), 1);
    engine::Node* right = family->getChildByName("right");
    ASSERT_NE(right, nullptr) << "a plain child of an all-mesh node is kept";
    EXPECT_EQ(right->getPosition3D(), Vec3(1, 0, 0));
}

TEST_F(Model3DGLTest, CreationRefusesWhatIsNoModel)
{
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"empty path", ""},
        {"picture", model("cube.png")},
        {"missing file", model("none.c3b")},
        {"truncated mesh", model("cut_mesh.c3b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sprite3D::create(c.path), nullptr);
        EXPECT_EQ(Sprite3DCache::getInstance()->getSpriteData(c.path), nullptr);
    }
}

TEST_F(Model3DGLTest, MeshIndicesAndRecordsOutsideTheContractAreRefused)
{
    Sprite3D* cube = Sprite3D::create(model("cube.c3b"));
    ASSERT_NE(cube, nullptr);
    test::LogCapture capture;
    EXPECT_EQ(cube->getMeshByIndex(1), nullptr);
    EXPECT_EQ(cube->getMeshByIndex(-1), nullptr);
    EXPECT_EQ(cube->getMaterial(3), nullptr);
    EXPECT_EQ(capture.lineCount(), 3);
    EXPECT_EQ(cube->getMeshByName("cube"), cube->getMesh());

    // A layout of no bytes a vertex would divide the vertex count by zero.
    engine::MeshData empty;
    empty.vertex = {1, 2, 3};
    empty.subMeshIndices.push_back({0});
    EXPECT_EQ(engine::MeshVertexData::create(empty), nullptr);
    engine::MeshData past;
    past.attribs.push_back({3, GL_FLOAT, 0, 12});
    past.vertex = {1, 2, 3};
    past.subMeshIndices.push_back({0, 1});
    EXPECT_EQ(engine::MeshVertexData::create(past), nullptr) << "index 1 of a one-vertex mesh";
}

// ---- [Materials and boxes] ----------------------------------------------------------------------

TEST_F(Model3DGLTest, BuiltInMaterialsAreClonedPerRequest)
{
    using Type = Sprite3DMaterial::MaterialType;
    Sprite3DMaterial* plain = Sprite3DMaterial::createBuiltInMaterial(Type::UNLIT_NOTEX, false);
    Sprite3DMaterial* skinned = Sprite3DMaterial::createBuiltInMaterial(Type::UNLIT_NOTEX, true);
    ASSERT_TRUE(plain && skinned);
    EXPECT_NE(plain, skinned);
    EXPECT_EQ(plain->getMaterialType(), skinned->getMaterialType());
    EXPECT_EQ(plain->getTechnique()->getPassByIndex(0)->getGLProgramState()->getGLProgram(),
              skinned->getTechnique()->getPassByIndex(0)->getGLProgramState()->getGLProgram());
    EXPECT_EQ(Sprite3DMaterial::createBuiltInMaterial(Type(2), false), nullptr);
    Sprite3DMaterial* lit = Sprite3DMaterial::createBuiltInMaterial(Type::DIFFUSE, true);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->getTechnique()->getName(), plain->getTechnique()->getName());
}

TEST_F(Model3DGLTest, SetMaterialGivesEveryFurtherMeshItsOwnClone)
{
    Sprite3D* family = Sprite3D::create(model("family.c3t"));
    ASSERT_NE(family, nullptr);
    ASSERT_EQ(family->getMeshCount(), 2);
    engine::Material* mine =
        Sprite3DMaterial::createBuiltInMaterial(Sprite3DMaterial::MaterialType::UNLIT, false);
    family->setMaterial(mine);
    EXPECT_EQ(family->getMaterial(0), mine);
    ASSERT_NE(family->getMaterial(1), nullptr);
    EXPECT_NE(family->getMaterial(1), mine);

    // The blend reaches the meshes only when it changes.
    family->getMeshByIndex(0)->setBlendFunc({GL_ONE, GL_ONE});
    family->setBlendFunc({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    EXPECT_EQ(family->getMeshByIndex(0)->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
}

TEST_F(Model3DGLTest, TheWorldBoxFollowsMovesAndHiddenMeshes)
{
    Sprite3D* family = Sprite3D::create(model("family.c3t"));
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->getAABB().min, Vec3(-1, -1, -1));
    EXPECT_EQ(family->getAABB().max, Vec3(1, 1, 1));
    family->setPosition3D(Vec3(10, 0, 0));
    EXPECT_EQ(family->getAABB().min, Vec3(9, -1, -1));
    // top_part holds the front, back and right faces; leaf_part the left, top and bottom ones.
    family->getMeshByIndex(1)->setVisible(false);
    EXPECT_EQ(family->getAABB().min, Vec3(9, -1, -1));
    family->getMeshByIndex(0)->setVisible(false);
    family->getMeshByIndex(1)->setVisible(true);
    EXPECT_EQ(family->getAABB().max, Vec3(11, 1, 1));
    EXPECT_EQ(family->getAABB().min, Vec3(9, -1, -1));
}

// ---- [The model cache] --------------------------------------------------------------------------

TEST_F(Model3DGLTest, APathIsReadOnceAndSharesItsBuffers)
{
    test::TempDir dir;
    const std::string path = dir.write("cube.c3b", test::readFile(model("cube.c3b")));
    Sprite3D* first = Sprite3D::create(path);
    ASSERT_NE(first, nullptr);
    const Sprite3DCache::Sprite3DData* entry = Sprite3DCache::getInstance()->getSpriteData(path);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->glProgramStates.size(), 1u) << "one program state a mesh";
    EXPECT_EQ(entry->glProgramStates.at(0), first->getMesh()->getGLProgramState());

    // The file is gone: the second sprite can only come from the cache.
    std::remove(path.c_str());
    Sprite3D* second = Sprite3D::create(path);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getMesh()->getVertexBuffer(), first->getMesh()->getVertexBuffer());
    EXPECT_NE(second->getMesh()->getGLProgramState(), first->getMesh()->getGLProgramState());
    EXPECT_FLOAT_EQ(second->getContentSize().width, 2.0f);

    // The key is the string as passed; once removed, the path is read again (and is gone).
    EXPECT_EQ(Sprite3D::create(dir.path() + "/./cube.c3b"), nullptr);
    Sprite3DCache::getInstance()->removeSprite3DData(path);
    Sprite3DCache::getInstance()->removeSprite3DData("never loaded");
    EXPECT_EQ(Sprite3D::create(path), nullptr);
    EXPECT_NE(first->getMesh()->getVertexBuffer(), 0u) << "existing sprites keep their buffers";
}

TEST_F(Model3DGLTest, AShortCacheEntryFallsBackToBuiltInMaterials)
{
    Sprite3D* first = Sprite3D::create(model("family.c3t"));
    ASSERT_NE(first, nullptr);
    Sprite3DCache::Sprite3DData* entry = Sprite3DCache::getInstance()->getSpriteData(model("family.c3t"));
    ASSERT_NE(entry, nullptr);
    entry->glProgramStates.popBack();
    test::LogCapture capture;
    Sprite3D* second = Sprite3D::create(model("family.c3t"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(capture.lineCount(), 1);
    for (int i = 0; i < second->getMeshCount(); ++i)
        EXPECT_NE(second->getMeshByIndex(i)->getMaterial(), nullptr) << i;
}

// ---- [Asynchronous creation] --------------------------------------------------------------------

TEST_F(Model3DGLTest, AsyncCreationCallsBackOnceOnTheMainThread)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    const struct {
        const char* name;
        std::string path;
        bool loads;
    } cases[] = {
        {"a model", model("arm.c3t"), true},
        {"a missing file", model("none.c3b"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        Sprite3D* got = nullptr;
        bool onMain = false;
        int param = 7;
        test::LogCapture capture;
        Sprite3D::createAsync(
            c.path, model("cube.png"),
            [&](Sprite3D* sprite, void* p) {
                ++calls;
                got = sprite;
                onMain = std::this_thread::get_id() == mainThread && p == &param;
                sprite->retain();
            },
            &param);
        EXPECT_EQ(calls, 0) << "a path not cached is read on the worker";
        ASSERT_TRUE(test::frameUntil([&] { return calls > 0; }, "the background load's callback"));
        test::stepFrames(2);
        EXPECT_EQ(calls, 1);
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(onMain);
        EXPECT_EQ(got->getAsyncLoadParam().result, c.loads);
        EXPECT_EQ(got->getMeshCount(), c.loads ? 1 : 0);
        EXPECT_EQ(Sprite3DCache::getInstance()->getSpriteData(c.path) != nullptr, c.loads);
        if (!c.loads) {
            EXPECT_NE(capture.take().find("none.c3b"), std::string::npos) << "a failed load says so";
        }
        got->release();
    }

    // A cached path calls back before createAsync returns, with a built sprite.
    int calls = 0;
    Sprite3D::createAsync(
        model("arm.c3t"),
        [&](Sprite3D* sprite, void*) {
            ++calls;
            EXPECT_EQ(sprite->getMeshCount(), 1);
        },
        nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(Model3DGLTest, AnAsyncLoadThePoolDropsReleasesItsSprite)
{
    // A task that holds the IO worker until the request behind it has been dropped. The flags
    // outlive the test: the worker reads them until it has let go.
    static std::atomic<bool> hold;
    static std::atomic<bool> holding;
    static std::atomic<bool> released;
    hold = true;
    holding = false;
    released = false;
    engine::AsyncTaskPool* pool = engine::AsyncTaskPool::getInstance();
    pool->enqueue(
        engine::AsyncTaskPool::TaskType::TASK_IO, [](void*) {}, nullptr,
        [] {
            holding = true;
            while (hold)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            released = true;
        });
    ASSERT_TRUE(test::waitUntil([] { return holding.load(); }, "the IO worker to be held"));

    const long before = engine::Ref::liveObjectCount();
    int calls = 0;
    Sprite3D::createAsync(
        model("cube.c3b"), [&](Sprite3D*, void*) { ++calls; }, nullptr);
    EXPECT_GT(engine::Ref::liveObjectCount(), before);
    std::string logged;
    {
        test::LogCapture capture;
        pool->stopTasks(engine::AsyncTaskPool::TaskType::TASK_IO);
        logged = capture.take();
    }
    EXPECT_EQ(engine::Ref::liveObjectCount(), before) << "the dropped request let go of its sprite";
    EXPECT_NE(logged.find("dropped"), std::string::npos) << logged;
    hold = false;
    ASSERT_TRUE(test::waitUntil([] { return released.load(); }, "the IO worker to let go"));
    test::stepFrames(3);
    EXPECT_EQ(calls, 0);
}

// ---- [Attach nodes] -----------------------------------------------------------------------------

// The arm's "lower" bone sits 1 up; "bend" turns it a quarter about z over its one second (the
// animation cache keeps what it reads). A node hung 1 along x from it is at (1, 1, 0) in the
// bind pose and at (0, 2, 0) fully bent.
TEST_F(Model3DGLTest, AttachNodesFollowTheirAnimatedBoneKeepsSingletons)
{
    for (const char* file : {"arm.c3b", "arm.c3t"}) {
        SCOPED_TRACE(file);
        Sprite3D* arm = Sprite3D::create(model(file));
        ASSERT_NE(arm, nullptr);
        ASSERT_NE(arm->getSkeleton(), nullptr);
        engine::AttachNode* attach = arm->getAttachNode("lower");
        ASSERT_NE(attach, nullptr);
        EXPECT_EQ(arm->getAttachNode("lower"), attach);
        EXPECT_EQ(arm->getAttachNode("elbow"), nullptr);
        engine::Node* sword = engine::Node::create();
        sword->setPosition3D(Vec3(1, 0, 0));
        attach->addChild(sword);
        // A camera hung there too: the bone moves without any node being told, and its view
        // follows all the same.
        engine::Camera* eye = engine::Camera::create();
        eye->setPosition3D(Vec3(1, 0, 0));
        attach->addChild(eye);
        arm->getSkeleton()->updateBoneMatrix();
        EXPECT_TRUE(near(origin(sword->getNodeToWorldTransform()), Vec3(1, 1, 0)));
        EXPECT_TRUE(near(origin(eye->getViewMatrix().getInversed()), Vec3(1, 1, 0)));

        engine::Animation3D* bend = engine::Animation3D::create(model(file), "bend");
        ASSERT_NE(bend, nullptr);
        engine::Animate3D* animate = engine::Animate3D::create(bend);
        animate->setQuality(engine::Animate3DQuality::QUALITY_HIGH);
        animate->startWithTarget(arm);
        for (const auto& [progress, expected] :
             {std::pair{0.5f, Vec3(kHalf, 1 + kHalf, 0)}, std::pair{1.0f, Vec3(0, 2, 0)}}) {
            animate->update(progress);
            arm->getSkeleton()->updateBoneMatrix();
            EXPECT_TRUE(near(origin(sword->getNodeToWorldTransform()), expected)) << progress;
            EXPECT_TRUE(near(origin(eye->getViewMatrix().getInversed()), expected)) << progress;
        }
        animate->stop();

        arm->removeAttachNode("elbow");
        arm->removeAttachNode("lower");
        EXPECT_EQ(attach->getParent(), nullptr);
    }
    EXPECT_EQ(Sprite3D::create(model("cube.c3t"))->getAttachNode("lower"), nullptr)
        << "no skeleton, no bones";
}
