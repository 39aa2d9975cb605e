// 3D sprites drawn and read back: the textured cube of every format unlit, lit by a scene light
// and back (bumped where its vertices carry tangents and binormals), see-through when faded, in
// the 2D queue when forced there, culled outside the camera's view; a skinned model in its bind
// pose and bent by its animation; the mesh states that must survive rebinding; what a command
// between two meshes finds bound; the per-draw values a mesh gives its program state again after
// they changed behind it; and light values that follow every change of the lights.
//
// Sections: [Drawn cubes] [Skinned models] [Mesh states] [Lights]
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <functional>
#include <vector>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Bundle3D.h"
#include "3d/Mesh.h"
#include "3d/Sprite3D.h"
#include "3d/Sprite3DMaterial.h"
#include "Model3DTestSupport.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgramState.h"
#include "renderer/Material.h"
#include "renderer/Texture2D.h"
#include "scene/Light.h"

using engine::Sprite3D;
using engine::Sprite3DMaterial;
using model3dtest::model;
using model3dtest::Model3DGLTest;
using model3dtest::pixelNear;
using test::Pixel;
using namespace test::colours;

namespace {

Sprite3D* seen(Sprite3D* sprite)
{
    if (sprite)
        sprite->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    return sprite;
}

Sprite3DMaterial::MaterialType typeOf(Sprite3D* sprite)
{
    auto* material = dynamic_cast<Sprite3DMaterial*>(sprite->getMesh()->getMaterial());
    return material ? material->getMaterialType() : Sprite3DMaterial::MaterialType(-1);
}

// Gives every vertex of `mesh` three more floats (0, 0, 1) for each attribute slot of `slots`.
void addVectorAttribs(engine::MeshData& mesh, const std::vector<int>& slots)
{
    const size_t before = static_cast<size_t>(mesh.getPerVertexSize() / 4);
    const size_t count = mesh.vertex.size() / before;
    std::vector<float> vertex;
    for (size_t v = 0; v < count; ++v) {
        vertex.insert(vertex.end(), mesh.vertex.begin() + v * before, mesh.vertex.begin() + (v + 1) * before);
        for (size_t k = 0; k < slots.size(); ++k)
            vertex.insert(vertex.end(), {0.0f, 0.0f, 1.0f});
    }
    mesh.vertex = vertex;
    for (int slot : slots)
        mesh.attribs.push_back({3, GL_FLOAT, slot, 3 * static_cast<int32_t>(sizeof(float))});
    mesh.attribCount = static_cast<int32_t>(mesh.attribs.size());
    mesh.vertexSizeInFloat = mesh.getPerVertexSize() / 4;
}

} // namespace

// ---- [Drawn cubes] ------------------------------------------------------------------------------

TEST_F(Model3DGLTest, TexturedCubeOfEveryFormatDrawsItsTexture)
{
    for (const char* file : {"cube.c3b", "cube_v01.c3b", "cube.c3t", "cube_v12.c3t"}) {
        SCOPED_TRACE(file);
        engine::Scene* scene = sceneWithCamera();
        Sprite3D* cube = seen(Sprite3D::create(model(file)));
        ASSERT_NE(cube, nullptr);
        ASSERT_EQ(cube->getMeshCount(), 1);
        EXPECT_EQ(typeOf(cube), Sprite3DMaterial::MaterialType::UNLIT);
        scene->addChild(cube);
        test::showForOneFrame(scene, [] {
            EXPECT_TRUE(pixelNear(Model3DGLTest::centre(), kRed));
            EXPECT_TRUE(pixelNear(test::readPixel(10, 10), kBlack));
        });
    }
}

TEST_F(Model3DGLTest, ASceneLightSwitchesToTheLitMaterialsAndBack)
{
    engine::Scene* scene = sceneWithCamera();
    // Kept across the frames: each one pops the scene and drains the pool.
    model3dtest::Held keep(scene);
    Sprite3D* cube = seen(Sprite3D::create(model("cube.c3b")));
    ASSERT_NE(cube, nullptr);
    scene->addChild(cube);
    cube->getMesh()->getMaterial()->getStateBlock()->setCullFaceSide(engine::RenderState::CullFaceSide::BACK);
    // Half-strength white light from the camera's side onto the front face.
    engine::DirectionLight* light =
        engine::DirectionLight::create(engine::Vec3(0, 0, -1), engine::Color3B(255, 255, 255));
    light->setIntensity(0.5f);
    light->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    scene->addChild(light);

    test::showForOneFrame(scene, [] {
        const Pixel lit = Model3DGLTest::centre();
        EXPECT_GT(lit[0], 90);
        EXPECT_LT(lit[0], 170);
        EXPECT_LT(lit[1], 5);
    });
    EXPECT_EQ(typeOf(cube), Sprite3DMaterial::MaterialType::DIFFUSE);
    EXPECT_EQ(cube->getMesh()->getMaterial()->getStateBlock()->getCullFaceSide(),
              engine::RenderState::CullFaceSide::BACK)
        << "the lit material keeps the mesh's state block";

    light->setEnabled(false);
    test::showForOneFrame(scene, [] { EXPECT_TRUE(pixelNear(Model3DGLTest::centre(), kRed)); });
    EXPECT_EQ(typeOf(cube), Sprite3DMaterial::MaterialType::UNLIT);

    // A light whose flag the sprite does not take leaves it unlit.
    light->setEnabled(true);
    cube->setLightMask(0);
    test::showForOneFrame(scene, [] { EXPECT_TRUE(pixelNear(Model3DGLTest::centre(), kRed)); });
}

// Lit, a textured mesh takes the bumped material when its vertices carry both a tangent (slot 9)
// and a binormal (slot 10), the plain diffuse one with only one of them.
TEST_F(Model3DGLTest, TangentsWithBinormalsMakeALitMeshBumped)
{
    using Type = Sprite3DMaterial::MaterialType;
    struct Case {
        const char* name;
        std::vector<int> slots;
        Type lit;
    } cases[] = {
        {"tangents and binormals", {9, 10}, Type::BUMPED_DIFFUSE},
        {"tangents alone", {9}, Type::DIFFUSE},
        {"binormals alone", {10}, Type::DIFFUSE},
    };
    for (const Case& c : cases) {
        engine::MeshDatas meshes;
        engine::MaterialDatas materials;
        engine::NodeDatas nodes;
        engine::Bundle3D* bundle = engine::Bundle3D::createBundle();
        const bool read = bundle->load(model("cube.c3b")) && bundle->loadMeshDatas(meshes) &&
                          bundle->loadMaterials(materials) && bundle->loadNodes(nodes);
        engine::Bundle3D::destroyBundle(bundle);
        ASSERT_TRUE(read) << c.name;
        ASSERT_EQ(meshes.meshDatas.size(), 1u) << c.name;
        addVectorAttribs(*meshes.meshDatas[0], c.slots);

        engine::Scene* scene = sceneWithCamera();
        model3dtest::Held keep(scene);
        Sprite3D* cube = seen(Sprite3D::create());
        ASSERT_TRUE(cube->initFrom(nodes, meshes, materials)) << c.name;
        scene->addChild(cube);
        engine::DirectionLight* light =
            engine::DirectionLight::create(engine::Vec3(0, 0, -1), engine::Color3B(255, 255, 255));
        light->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
        scene->addChild(light);
        test::showForOneFrame(scene, [] {});
        EXPECT_EQ(typeOf(cube), c.lit) << c.name;
    }
}

TEST_F(Model3DGLTest, AFadedCubeIsQueuedTransparentAndBlends)
{
    director()->setClearColor(engine::Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    engine::Scene* scene = sceneWithCamera();
    model3dtest::Held keep(scene);
    Sprite3D* cube = seen(Sprite3D::create(model("cube.c3b")));
    ASSERT_NE(cube, nullptr);
    cube->setOpacity(128);
    scene->addChild(cube);
    test::showForOneFrame(scene, [] {
        const Pixel mixed = Model3DGLTest::centre();
        EXPECT_NEAR(mixed[0], 128, 6);
        EXPECT_NEAR(mixed[2], 127, 6);
    });
    EXPECT_TRUE(cube->getMesh()->getMeshCommand().isTransparent());
    EXPECT_TRUE(cube->getMesh()->getMeshCommand().isSkipBatching());
}

TEST_F(Model3DGLTest, ACubeForcedIntoThe2DQueueIsQueuedThereAndBlends)
{
    engine::Scene* scene = sceneWithCamera();
    model3dtest::Held keep(scene);
    Sprite3D* cube = seen(Sprite3D::create(model("cube.c3b")));
    ASSERT_NE(cube, nullptr);
    scene->addChild(cube);
    engine::Mesh* mesh = cube->getMesh();
    const auto* block = mesh->getMaterial()->getStateBlock();
    cube->setForce2DQueue(true);
    test::showForOneFrame(scene, [] {});
    EXPECT_FALSE(mesh->getMeshCommand().is3D());
    EXPECT_TRUE(block->isBlendEnabled());

    // Back in the 3D queue the opaque cube no longer blends.
    cube->setForce2DQueue(false);
    test::showForOneFrame(scene, [] {});
    EXPECT_TRUE(mesh->getMeshCommand().is3D());
    EXPECT_FALSE(block->isBlendEnabled());
}

TEST_F(Model3DGLTest, ACubeOutsideTheViewIsNotDrawn)
{
    const struct {
        const char* name;
        engine::Vec3 position;
        bool drawn;
    } cases[] = {
        {"in view", {0, 0, 0}, true},
        {"far to the right", {40, 0, 0}, false},
        {"behind the camera", {0, 0, 20}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene* scene = sceneWithCamera();
        Sprite3D* cube = seen(Sprite3D::create(model("cube.c3b")));
        ASSERT_NE(cube, nullptr);
        cube->setPosition3D(c.position);
        scene->addChild(cube);
        test::showForOneFrame(scene, [&] { EXPECT_EQ(renderer()->getDrawnVertices() > 0, c.drawn); });
    }
}

// ---- [Skinned models] ---------------------------------------------------------------------------

TEST_F(Model3DGLTest, ASkinnedModelDrawsInItsBindPose)
{
    for (const char* file : {"arm.c3b", "arm_v02.c3b", "arm.c3t"}) {
        SCOPED_TRACE(file);
        engine::Scene* scene = sceneWithCamera();
        Sprite3D* arm = seen(Sprite3D::create(model(file)));
        ASSERT_NE(arm, nullptr);
        ASSERT_EQ(arm->getMeshCount(), 1);
        // The strip runs from y = 0 to 2; moved down one, it covers the centre.
        arm->setPosition3D(engine::Vec3(0, -1, 0));
        scene->addChild(arm);
        std::vector<uint8_t> skinned;
        test::showForOneFrame(scene, [&] {
            EXPECT_TRUE(pixelNear(Model3DGLTest::centre(), kRed));
            EXPECT_TRUE(pixelNear(test::readPixel(240 + 60, 160), kBlack)) << "the strip is narrow";
            skinned = test::readPixels(0, 160, 480, 1);
        });
        // Without its skin the mesh still draws in its bind pose, pixel for pixel.
        Sprite3D* bareArm = seen(Sprite3D::create(model(file)));
        ASSERT_NE(bareArm, nullptr);
        bareArm->getMesh()->setSkin(nullptr);
        bareArm->setPosition3D(engine::Vec3(0, -1, 0));
        engine::Scene* bareScene = sceneWithCamera();
        bareScene->addChild(bareArm);
        std::vector<uint8_t> bare;
        test::showForOneFrame(bareScene, [&] { bare = test::readPixels(0, 160, 480, 1); });
        EXPECT_EQ(bare, skinned);
    }
}

// Fully bent (the animation cache keeps what it reads), the arm's upper half stays upright below the centre
// and its lower half lies along -x at the centre's height: a point above the centre goes dark and one left of
// it lights up.
TEST_F(Model3DGLTest, TheSkinnedArmBendsUnderItsAnimationKeepsSingletons)
{
    const int unit = 28; // pixels per world unit at the origin's depth
    const int aboveX = 240, aboveY = 160 + unit * 7 / 10;
    const int leftX = 240 - unit * 7 / 10, leftY = 160;
    for (const char* file : {"arm.c3b", "arm_v02.c3b", "arm.c3t"}) {
        SCOPED_TRACE(file);
        engine::Animation3D* bend = engine::Animation3D::create(model(file), "bend");
        ASSERT_NE(bend, nullptr);
        for (const float progress : {0.0f, 1.0f}) {
            SCOPED_TRACE(progress);
            engine::Scene* scene = sceneWithCamera();
            Sprite3D* arm = seen(Sprite3D::create(model(file)));
            ASSERT_NE(arm, nullptr);
            arm->setPosition3D(engine::Vec3(0, -1, 0));
            scene->addChild(arm);
            engine::Animate3D* animate = engine::Animate3D::create(bend);
            const model3dtest::Held holdArm(arm), holdAnimate(animate);
            animate->startWithTarget(arm);
            animate->update(progress);
            test::showForOneFrame(scene, [&] {
                EXPECT_TRUE(pixelNear(test::readPixel(240, 160 - unit / 2), kRed)) << "the upper half";
                EXPECT_TRUE(pixelNear(test::readPixel(aboveX, aboveY), progress > 0 ? kBlack : kRed));
                EXPECT_TRUE(pixelNear(test::readPixel(leftX, leftY), progress > 0 ? kRed : kBlack));
            });
            animate->stop();
        }
    }
}

// ---- [Mesh states] ------------------------------------------------------------------------------

TEST_F(Model3DGLTest, RebindingKeepsCullingOffAndTheBlendPartOfTheBatchKey)
{
    Sprite3D* cube = Sprite3D::create(model("cube.c3b"));
    ASSERT_NE(cube, nullptr);
    engine::Mesh* mesh = cube->getMesh();
    cube->setCullFaceEnabled(false);
    mesh->setTexture(model("cube.png"));
    mesh->setBlendFunc({GL_ONE, GL_ONE});
    EXPECT_FALSE(mesh->getMaterial()->getStateBlock()->isCullFaceEnabled())
        << "a texture or blend change does not turn culling back on";

    // Two meshes of one material and texture, differing only in their blend, must not batch.
    engine::Mesh* a = engine::Mesh::create("a", mesh->getMeshIndexData());
    engine::Mesh* b = engine::Mesh::create("b", mesh->getMeshIndexData());
    engine::Material* shared = mesh->getMaterial();
    a->setMaterial(shared);
    b->setMaterial(shared);
    EXPECT_EQ(a->getMeshCommand().getMaterialID(), b->getMeshCommand().getMaterialID());
    b->setBlendFunc({GL_ONE, GL_ONE});
    EXPECT_NE(a->getMeshCommand().getMaterialID(), b->getMeshCommand().getMaterialID());
}

TEST_F(Model3DGLTest, AMissingTextureBecomesTheSharedPlaceholder)
{
    Sprite3D* first = Sprite3D::create(model("cube.c3b"));
    Sprite3D* second = Sprite3D::create(model("cube.c3t"));
    ASSERT_TRUE(first && second);
    {
        test::LogCapture capture;
        first->setTexture(model("no-such.png"));
        second->getMesh()->setTexture(model("no-such.png"));
    }
    engine::Texture2D* placeholder =
        director()->getTextureCache()->getTextureForKey(engine::Mesh::DUMMY_TEXTURE_KEY);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(first->getMesh()->getTexture(), placeholder);
    EXPECT_EQ(second->getMesh()->getTexture(), placeholder);
    EXPECT_EQ(placeholder->getPixelsWide(), 1);
}

TEST_F(Model3DGLTest, AmbientLightTintsAPartWithoutNormals)
{
    // The arm has no normals: it stays unlit, and the ambient light scales its colour instead.
    engine::Scene* scene = sceneWithCamera();
    Sprite3D* arm = seen(Sprite3D::create(model("arm.c3b")));
    ASSERT_NE(arm, nullptr);
    arm->setPosition3D(engine::Vec3(0, -1, 0));
    scene->addChild(arm);
    engine::AmbientLight* ambient = engine::AmbientLight::create(engine::Color3B(128, 128, 128));
    ambient->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    scene->addChild(ambient);
    test::showForOneFrame(scene, [] {
        EXPECT_TRUE(pixelNear(Model3DGLTest::centre(), Pixel{128, 0, 0, 255}));
    });
}

TEST_F(Model3DGLTest, ATransparencyTextureMakesTheMeshTransparent)
{
    test::TempDir dir;
    dir.write("cube.png", test::readFile(model("cube.png")));
    std::string text = test::readFile(model("cube.c3t"));
    const std::string diffuse = "\"type\":\"DIFFUSE\",\"wrapModeU\":\"REPEAT\",\"wrapModeV\":\"CLAMP\"}";
    const size_t at = text.find(diffuse);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + diffuse.size(), ",{\"id\":\"alpha\",\"filename\":\"cube.png\",\"type\":\"TRANSPARENCY\","
                                     "\"wrapModeU\":\"CLAMP\",\"wrapModeV\":\"CLAMP\"}");
    Sprite3D* cube = Sprite3D::create(dir.write("see-through.c3t", text));
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(cube->getMesh()->isTransparent());
    EXPECT_FALSE(Sprite3D::create(model("cube.c3t"))->getMesh()->isTransparent());
}

namespace {

// A 3D node that queues one command into the opaque 3D queue, between the meshes drawn before
// and after it, and records what GL state it finds there.
class StateProbe : public engine::Node {
public:
    struct Seen {
        bool cull = false, depthTest = false, depthWrite = false;
        GLint vertexArray = -1;
        bool ran = false;
    };
    Seen seen;

    static StateProbe* create()
    {
        auto* probe = new StateProbe();
        probe->init();
        probe->autorelease();
        probe->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
        return probe;
    }

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) override
    {
        _command.init(0.0f, transform, 8u);
        _command.setTransparent(false);
        _command.func = [this] {
            GLboolean mask = GL_FALSE;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
            seen.cull = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
            seen.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
            seen.depthWrite = mask == GL_TRUE;
            glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &seen.vertexArray);
            seen.ran = true;
        };
        renderer->addCommand(&_command);
    }

private:
    engine::CustomCommand _command;
};

} // namespace

TEST_F(Model3DGLTest, ACommandBetweenMeshesFindsGLAsTheMeshesUnbindingLeftIt)
{
    // Two cubes of one model whose draws share their vertex array and GL state, with another
    // command between them: the second cube's binding may take over what the first left bound,
    // but the command in between must see the unbinding done.
    engine::Scene* scene = sceneWithCamera();
    model3dtest::Held keep(scene); // the probe is read after the frame
    Sprite3D* left = seen(Sprite3D::create(model("cube.c3b")));
    Sprite3D* right = seen(Sprite3D::create(model("cube.c3b")));
    ASSERT_TRUE(left && right);
    left->setPosition3D(engine::Vec3(-3, 0, 0));
    right->setPosition3D(engine::Vec3(3, 0, 0));
    StateProbe* probe = StateProbe::create();
    scene->addChild(left);
    scene->addChild(probe);
    scene->addChild(right);
    test::showForOneFrame(scene, [] {
        EXPECT_TRUE(pixelNear(test::readPixel(240 - 92, 160), kRed)) << "the cube before the command";
        EXPECT_TRUE(pixelNear(test::readPixel(240 + 92, 160), kRed)) << "the cube after it";
    });
    ASSERT_TRUE(probe->seen.ran) << "the probe's command was not drawn";
    // A pass's unbinding puts cull and depth state back to their defaults (no culling, depth
    // test on, no depth writes) and unbinds the vertex array.
    EXPECT_FALSE(probe->seen.cull);
    EXPECT_TRUE(probe->seen.depthTest);
    EXPECT_FALSE(probe->seen.depthWrite);
    EXPECT_EQ(probe->seen.vertexArray, 0);
}

TEST_F(Model3DGLTest, AMeshGivesItsStateItsValuesAgainAfterAnyChangeBehindIt)
{
    engine::Scene* scene = sceneWithCamera();
    model3dtest::Held keep(scene);
    Sprite3D* cube = seen(Sprite3D::create(model("cube.c3b")));
    ASSERT_NE(cube, nullptr);
    scene->addChild(cube);
    test::showForOneFrame(scene, [] { EXPECT_TRUE(pixelNear(Model3DGLTest::centre(), kRed)); });

    // The colour set on the mesh's own program state between frames lasts until its next draw,
    // which sets the sprite's colour again.
    engine::GLProgramState* state = cube->getMesh()->getGLProgramState();
    ASSERT_NE(state, nullptr);
    state->setUniformVec4("u_color", engine::Vec4(0, 0, 0, 1));
    test::showForOneFrame(scene, [] { EXPECT_TRUE(pixelNear(Model3DGLTest::centre(), kRed)); });
    cube->setColor(engine::Color3B(128, 128, 128));
    test::showForOneFrame(scene, [] {
        EXPECT_TRUE(pixelNear(Model3DGLTest::centre(), Pixel{128, 0, 0, 255}));
    });
    cube->setColor(engine::Color3B(255, 255, 255));

    // The light's values follow it from frame to frame: its colour, its intensity, and the
    // ambient light added next to it.
    engine::DirectionLight* light =
        engine::DirectionLight::create(engine::Vec3(0, 0, -1), engine::Color3B(255, 255, 255));
    light->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    scene->addChild(light);
    test::showForOneFrame(scene, [] { EXPECT_TRUE(pixelNear(Model3DGLTest::centre(), kRed, 6)); });
    light->setIntensity(0.5f);
    test::showForOneFrame(scene, [] {
        const Pixel half = Model3DGLTest::centre();
        EXPECT_GT(half[0], 90);
        EXPECT_LT(half[0], 170);
    });
    light->setColor(engine::Color3B(0, 255, 0));
    test::showForOneFrame(scene, [] { EXPECT_TRUE(pixelNear(Model3DGLTest::centre(), kBlack, 6)); });
    engine::AmbientLight* ambient = engine::AmbientLight::create(engine::Color3B(255, 255, 255));
    ambient->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    scene->addChild(ambient);
    test::showForOneFrame(scene, [] { EXPECT_TRUE(pixelNear(Model3DGLTest::centre(), kRed, 6)); });
}

// ---- [Lights] -----------------------------------------------------------------------------------

TEST_F(Model3DGLTest, PointAndSpotLightsReachTheShaderThroughTheirOwnArrays)
{
    // Each light kind alone in front of the cube's front face: lit only when its position,
    // direction, range and angles land in the slots the shader reads them from.
    struct Case {
        const char* what;
        std::function<engine::BaseLight*()> make;
        bool lit;
    };
    const engine::Color3B white(255, 255, 255);
    const Case cases[] = {
        {"a point light in front",
         [&] { return engine::PointLight::create(engine::Vec3(0, 0, 4), white, 100.0f); }, true},
        {"a point light behind",
         [&] { return engine::PointLight::create(engine::Vec3(0, 0, -4), white, 100.0f); }, false},
        {"a spot light aimed at the face",
         [&] {
             return engine::SpotLight::create(engine::Vec3(0, 0, -1), engine::Vec3(0, 0, 4), white, 0.5f,
                                              0.7f, 100.0f);
         },
         true},
        {"a spot light aimed away",
         [&] {
             return engine::SpotLight::create(engine::Vec3(0, 1, 0), engine::Vec3(0, 0, 4), white, 0.5f, 0.7f,
                                              100.0f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Scene* scene = sceneWithCamera();
        Sprite3D* cube = seen(Sprite3D::create(model("cube.c3b")));
        ASSERT_NE(cube, nullptr);
        scene->addChild(cube);
        engine::BaseLight* light = c.make();
        light->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
        scene->addChild(light);
        const bool lit = c.lit;
        test::showForOneFrame(scene, [lit] {
            const Pixel p = Model3DGLTest::centre();
            if (lit)
                EXPECT_GT(p[0], 90) << "red " << int(p[0]);
            else
                EXPECT_LT(p[0], 10) << "red " << int(p[0]);
        });
    }
}

namespace {

// Changes the light when it is drawn: between the cubes before and after it in the visit.
class LightChanger : public engine::Node {
public:
    static LightChanger* create(std::function<void()> change)
    {
        auto* changer = new LightChanger();
        changer->change = std::move(change);
        changer->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
        changer->autorelease();
        return changer;
    }
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override
    {
        if (change)
            change();
    }
    std::function<void()> change;
};

} // namespace

TEST_F(Model3DGLTest, LightValuesFollowTheLightHoweverItChanged)
{
    // Two cubes lit from the front by a white light under a holder node: each change of what
    // the light gives, between frames or between the two cubes of one frame, reaches the cubes
    // drawn after it.
    engine::Scene* scene = sceneWithCamera();
    model3dtest::Held keep(scene);
    Sprite3D* left = seen(Sprite3D::create(model("cube.c3b")));
    Sprite3D* right = seen(Sprite3D::create(model("cube.c3b")));
    ASSERT_TRUE(left && right);
    left->setPosition3D(engine::Vec3(-3, 0, 0));
    right->setPosition3D(engine::Vec3(3, 0, 0));
    scene->addChild(left);
    scene->addChild(right);
    engine::Node* holder = engine::Node::create();
    scene->addChild(holder);
    engine::DirectionLight* light =
        engine::DirectionLight::create(engine::Vec3(0, 0, -1), engine::Color3B(255, 255, 255));
    light->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    holder->addChild(light);
    model3dtest::Held keepLight(light);
    const auto shows = [](bool leftLit, bool rightLit) {
        return [leftLit, rightLit] {
            const Pixel l = test::readPixel(240 - 92, 160);
            const Pixel r = test::readPixel(240 + 92, 160);
            if (leftLit)
                EXPECT_GT(l[0], 200) << "the left cube is dark: red " << int(l[0]);
            else
                EXPECT_LT(l[0], 10) << "the left cube is lit: red " << int(l[0]);
            if (rightLit)
                EXPECT_GT(r[0], 200) << "the right cube is dark: red " << int(r[0]);
            else
                EXPECT_LT(r[0], 10) << "the right cube is lit: red " << int(r[0]);
        };
    };
    test::showForOneFrame(scene, shows(true, true));

    {
        SCOPED_TRACE("the holder turned the light to face away from the cubes");
        holder->setRotation3D(engine::Vec3(0, 180, 0));
        test::showForOneFrame(scene, shows(false, false));
    }
    {
        SCOPED_TRACE("the light moved from the holder to the scene");
        light->removeFromParent();
        scene->addChild(light);
        test::showForOneFrame(scene, shows(true, true));
    }
    {
        SCOPED_TRACE("a second light, green, added and then the first one removed");
        engine::DirectionLight* green =
            engine::DirectionLight::create(engine::Vec3(0, 0, -1), engine::Color3B(0, 255, 0));
        green->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
        scene->addChild(green);
        test::showForOneFrame(scene, shows(true, true));
        light->removeFromParent();
        test::showForOneFrame(scene, shows(false, false));
        green->removeFromParent();
        scene->addChild(light);
        test::showForOneFrame(scene, shows(true, true));
    }
    {
        SCOPED_TRACE("a node drawn between the cubes turned the light green");
        model3dtest::Held keepRight(right);
        right->removeFromParent();
        LightChanger* between =
            LightChanger::create([light] { light->setColor(engine::Color3B(0, 255, 0)); });
        scene->addChild(between);
        scene->addChild(right);
        test::showForOneFrame(scene, shows(true, false));
        light->setColor(engine::Color3B(255, 255, 255));
        test::showForOneFrame(scene, shows(true, false));

        SCOPED_TRACE("a node drawn between the cubes turned the light away, one drawn first back");
        light->setColor(engine::Color3B(255, 255, 255));
        between->change = [light] { light->setDirection(engine::Vec3(0, 0, 1)); };
        scene->addChild(LightChanger::create([light] { light->setDirection(engine::Vec3(0, 0, -1)); }), -1);
        test::showForOneFrame(scene, shows(true, false));
        test::showForOneFrame(scene, shows(true, false));
    }
}
