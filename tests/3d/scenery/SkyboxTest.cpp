// Cube textures and the sky box: the face the camera looks at is the one drawn, whatever the
// camera's position; the node's colour tints it; the camera's sky-box brush draws the same
// cube; faces that a cube cannot hold are refused by name instead of making a blank sky.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "3d/Skybox.h"
#include "SceneryTestSupport.h"
#include "renderer/GLStateCache.h"
#include "renderer/TextureCube.h"
#include "scene/CameraBackgroundBrush.h"

using engine::Skybox;
using engine::TextureCube;
using engine::Vec3;
using scenery::fixture;
using scenery::pixelNear;
using test::Pixel;
using namespace test::colours;

namespace {

// The six files in the order the cube takes them: +x, -x, +y, -y, +z, -z. The tests below replace
// faces by index, so f[0] is +x, f[3] is -y and f[5] is -z.
std::vector<std::string> faces()
{
    return {fixture("px.png"), fixture("nx.png"), fixture("py.png"),
            fixture("ny.png"), fixture("pz.png"), fixture("nz.png")};
}

// Unpacks the list into the six arguments of create, so `f` must hold at least six names. The
// result is null when a face is refused, and a cube that has to live past a shown frame must be
// retained by the caller.
TextureCube* cube(const std::vector<std::string>& f)
{
    return TextureCube::create(f[0], f[1], f[2], f[3], f[4], f[5]);
}

// Asks GL itself which cube is bound on texture unit 0, and leaves that unit active. 0 means none;
// the start value of -1 is no texture name, so a query that wrote nothing could not pass for it.
GLint boundCube()
{
    GLint bound = -1;
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    return bound;
}

class SkyboxTest : public scenery::SceneryTest {};

} // namespace

TEST_F(SkyboxTest, TheViewedFaceFillsTheScreen)
{
    struct Case {
        const char* name;
        Vec3 eye;
        Vec3 look;
        // Must not be parallel to `look`, or the camera has no sideways axis. The cases looking up
        // and down therefore take an up along z instead of y.
        Vec3 up;
        Pixel expected;
    } cases[] = {
        {"looking along -z", Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0), kCyan},
        {"looking along +z", Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), kMagenta},
        {"looking along +x", Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), kRed},
        {"looking along -x", Vec3(0, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), kGreen},
        {"looking up", Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1), kBlue},
        {"looking down", Vec3(0, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, 1), kYellow},
        {"moved, not turned", Vec3(50, 20, 10), Vec3(0, 0, -1), Vec3(0, 1, 0), kCyan},
    };
    const std::vector<std::string> f = faces();
    for (const Case& c : cases) {
        // The target is given relative to the eye so that moving the camera does not turn it: the
        // last case looks from (50, 20, 10) to (50, 20, 9), still along -z, and must see the same
        // cyan as the first.
        engine::Scene* scene = sceneWithCamera(c.eye, c.eye + c.look, nullptr, c.up);
        Skybox* sky = Skybox::create(f[0], f[1], f[2], f[3], f[4], f[5]);
        ASSERT_NE(sky, nullptr);
        scene->addChild(sky);
        Pixel middle{};
        Pixel offCentre{};
        test::showForOneFrame(scene, [&] {
            middle = centre();
            // A quarter of the way to the corner: the direction still meets the same face.
            offCentre = test::readPixel(300, 200);
        });
        EXPECT_TRUE(pixelNear(middle, c.expected)) << c.name;
        EXPECT_TRUE(pixelNear(offCentre, c.expected)) << c.name;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyboxTest, NodeColourTintsAndTexturesSwap)
{
    const std::vector<std::string> f = faces();
    engine::Scene* scene = sceneWithCamera(Vec3(0, 0, 0), Vec3(0, 0, -1));
    Skybox* sky = Skybox::create(f[0], f[1], f[2], f[3], f[4], f[5]);
    ASSERT_NE(sky, nullptr);
    sky->setColor(engine::Color3B(0, 255, 0));
    // Opacity 0 would leave the black clear colour of SetUp if the box were blended by it. The
    // tint multiplies per channel: cyan (0, 255, 255) by (0, 255, 0) gives (0, 255, 0).
    sky->setOpacity(0);
    // The sky is shown in three scenes in turn, each dropped after its frame, so the test holds
    // its own reference until the release at the end.
    sky->retain();
    scene->addChild(sky);
    Pixel tinted{};
    test::showForOneFrame(scene, [&] { tinted = centre(); });
    EXPECT_TRUE(pixelNear(tinted, kGreen)) << "cyan tinted green, opacity ignored";

    // The second cube's -z face is the first one's +x: red.
    TextureCube* first = sky->getTexture();
    // This reference keeps the first cube alive after the sky has let go of it, so that its count
    // can still be read. `before` includes it, and the swap must take off exactly one, the sky's.
    first->retain();
    const int before = static_cast<int>(first->getReferenceCount());
    TextureCube* second = cube({f[0], f[1], f[2], f[3], f[4], f[0]});
    ASSERT_NE(second, nullptr);
    sky->setTexture(second);
    EXPECT_EQ(static_cast<int>(first->getReferenceCount()), before - 1);
    first->release();
    // Back to white, as the green tint would turn the red face black: (255, 0, 0) times (0, 255,
    // 0) leaves nothing in any channel.
    sky->setColor(engine::Color3B(255, 255, 255));
    engine::Scene* again = sceneWithCamera(Vec3(0, 0, 0), Vec3(0, 0, -1));
    again->addChild(sky);
    Pixel swapped{};
    test::showForOneFrame(again, [&] { swapped = centre(); });
    EXPECT_TRUE(pixelNear(swapped, kRed));

    // Rebuilt as after a lost context, it still draws.
    sky->reload();
    engine::Scene* reloaded = sceneWithCamera(Vec3(0, 0, 0), Vec3(0, 0, -1));
    reloaded->addChild(sky);
    Pixel after{};
    test::showForOneFrame(reloaded, [&] { after = centre(); });
    EXPECT_TRUE(pixelNear(after, kRed));
    sky->release();
}

TEST_F(SkyboxTest, CubeFacesThatCannotBeHeldAreRefusedByName)
{
    test::TempDir dir;
    const std::string garbage = dir.write("garbage.png", "this is no image");
    struct Case {
        const char* name;
        std::string face; // put in the place of -y
    } cases[] = {
        {"missing", fixture("missing.png")},
        {"not an image", garbage},
        {"wider than high", fixture("face_wide.png")},
        {"smaller than the others", fixture("face_small.png")},
        {"no name", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> f = faces();
        f[3] = c.face;
        // One capture spans all three ways of asking for the cube: directly, through a sky box and
        // through the camera brush.
        test::LogCapture log;
        EXPECT_EQ(cube(f), nullptr) << c.name;
        EXPECT_EQ(Skybox::create(f[0], f[1], f[2], f[3], f[4], f[5]), nullptr) << c.name;
        EXPECT_EQ(engine::CameraBackgroundBrush::createSkyboxBrush(f[0], f[1], f[2], f[3], f[4], f[5]),
                  nullptr)
            << c.name;
        const std::string text = log.take();
        EXPECT_NE(text.find("TextureCube: "), std::string::npos) << c.name;
        // A search for an empty string succeeds in any text, so the check would say nothing about
        // such a name.
        if (!c.face.empty()) {
            EXPECT_NE(text.find(c.face), std::string::npos) << c.name;
        }
    }
    EXPECT_EQ(boundCube(), 0);
}

TEST_F(SkyboxTest, GreyAndAlphaFacesAndParametersLeaveNothingBound)
{
    std::vector<std::string> f = faces();
    f[5] = fixture("face_grey.png");
    f[0] = fixture("px_alpha.png");
    TextureCube* texture = cube(f);
    ASSERT_NE(texture, nullptr);
    // Outlives the scenes that show it.
    texture->retain();
    EXPECT_EQ(boundCube(), 0);
    // Setting parameters works on the bound texture in GL ES 2, so the binding has to be undone
    // here as well as after the upload.
    texture->setTexParameters({GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    EXPECT_EQ(boundCube(), 0);
    EXPECT_EQ(texture->getFacePaths(), f);

    struct Case {
        Vec3 look;
        Pixel expected;
    } cases[] = {
        {Vec3(0, 0, -1), Pixel{200, 200, 200, 255}},
        // Half-transparent red, premultiplied by the decoder; a face with alpha makes every face
        // RGBA, without which GL would leave the cube incomplete and black.
        {Vec3(1, 0, 0), Pixel{128, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        engine::Scene* scene = sceneWithCamera(Vec3(0, 0, 0), c.look);
        Skybox* sky = Skybox::create();
        ASSERT_NE(sky, nullptr);
        sky->setTexture(texture);
        scene->addChild(sky);
        Pixel seen{};
        test::showForOneFrame(scene, [&] { seen = centre(); });
        EXPECT_TRUE(pixelNear(seen, c.expected));
    }
    EXPECT_TRUE(texture->reloadTexture());
    EXPECT_NE(texture->getName(), 0u);
    texture->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyboxTest, TheCameraBrushDrawsTheSameCube)
{
    const std::vector<std::string> f = faces();
    for (bool vertexArrays : {true, false}) {
        SCOPED_TRACE(vertexArrays ? "with a vertex array object" : "with plain buffers");
        // Set before the brush is made, so that its buffers are both built and drawn under the
        // same setting.
        engine::GL::setVertexArrayObjectsDisabled(!vertexArrays);
        engine::Camera* camera = nullptr;
        // Away from the origin: the brush, as the sky box, turns with the camera but does not move.
        engine::Scene* scene = sceneWithCamera(Vec3(50, 20, 10), Vec3(49, 20, 10), &camera);
        engine::CameraBackgroundSkyBoxBrush* brush =
            engine::CameraBackgroundBrush::createSkyboxBrush(f[0], f[1], f[2], f[3], f[4], f[5]);
        ASSERT_NE(brush, nullptr);
        ASSERT_NE(brush->getTexture(), nullptr);
        camera->setBackgroundBrush(brush);
        Pixel seen{};
        test::showForOneFrame(scene, [&] { seen = centre(); });
        // From x = 50 to x = 49 the camera looks along -x, whose face is green.
        EXPECT_TRUE(pixelNear(seen, kGreen));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The switch outlives this test, and the loop's last pass leaves vertex arrays disabled; later
    // tests must not inherit that.
    engine::GL::setVertexArrayObjectsDisabled(false);
}
