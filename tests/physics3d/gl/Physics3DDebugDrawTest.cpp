// The 3D world's debug lines: what the drawer collects from Bullet (growth, colours, modes) and
// what a scene's debug pass puts on screen, in pixels, through its debug camera.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <vector>

#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "physics3d/Physics3DDebugDrawer.h"
#include "physics3d/Physics3DObject.h"
#include "physics3d/Physics3DShape.h"
#include "physics3d/Physics3DWorld.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

class Physics3DDebugDrawTest : public test::GLTestFixture {
protected:
    static void SetUpTestSuite()
    {
        // The program cache outlives single tests.
        GLProgramCache::getInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void TearDown() override
    {
        GL::setVertexArrayObjectsDisabled(false);
        PoolManager::getInstance()->getCurrentPool()->clear();
        test::GLTestFixture::TearDown();
    }
};

TEST_F(Physics3DDebugDrawTest, DrawerGrowsOnceKeepsOpaqueColoursAndCountsItsDraw)
{
    if (!test::glView())
        GTEST_SKIP() << "no headless view";
    // Made or gone, a drawer leaves no vertex array bound for the GL calls after it.
    auto boundArray = [] {
        GLint bound = -1;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
        return bound;
    };
    Physics3DDebugDrawer drawer;
    EXPECT_EQ(boundArray(), 0);
    {
        Physics3DDebugDrawer other;
    }
    EXPECT_EQ(boundArray(), 0);
    EXPECT_EQ(drawer.getDebugMode(), 6145);
    EXPECT_EQ(drawer.getCapacity(), 512);
    for (int i = 0; i < 300; ++i)
        drawer.drawLine(btVector3(0, 0, 0), btVector3(1, float(i), 0), btVector3(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(drawer.getCount(), 600);
    EXPECT_EQ(drawer.getCapacity(), 1024);
    EXPECT_FLOAT_EQ(drawer.getVertices()[599].position[1], 299.0f);
    EXPECT_FLOAT_EQ(drawer.getVertices()[599].color[2], 0.75f);
    for (int k = 0; k < drawer.getCount(); ++k)
        ASSERT_FLOAT_EQ(drawer.getVertices()[k].color[3], 1.0f) << k;

    drawer.clear();
    drawer.drawContactPoint(btVector3(1, 2, 3), btVector3(0, 1, 0), 0, 5, btVector3(1, 0, 0));
    ASSERT_EQ(drawer.getCount(), 2);
    EXPECT_FLOAT_EQ(drawer.getVertices()[1].position[1], drawer.getVertices()[0].position[1]);

    // A frame without lines still draws, with no vertices.
    drawer.clear();
    Renderer* renderer = director()->getRenderer();
    const auto batches = renderer->getDrawnBatches();
    drawer.draw(renderer);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), batches + 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // New GL objects (as after a lost context) draw the lines collected before.
    drawer.drawLine(btVector3(0, 0, 0), btVector3(1, 1, 0), btVector3(1, 1, 1));
    drawer.reloadGLObjects();
    drawer.draw(renderer);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), batches + 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Without vertex arrays a drawer points the position at its own buffer on every draw: the
    // second draw of lines unchanged since the first reads them, not the buffer bound before it.
    GL::setVertexArrayObjectsDisabled(true);
    {
        Physics3DDebugDrawer plain;
        plain.drawLine(btVector3(0, 0, 0), btVector3(1, 1, 0), btVector3(1, 1, 1));
        GLuint stranger = 0;
        glGenBuffers(1, &stranger);
        for (int pass = 0; pass < 2; ++pass) {
            glBindBuffer(GL_ARRAY_BUFFER, stranger);
            plain.draw(renderer);
            renderer->render();
            GLint source = -1;
            glGetVertexAttribiv(GLProgram::VERTEX_ATTRIB_POSITION, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING,
                                &source);
            EXPECT_GT(source, 0) << "draw " << pass;
            EXPECT_NE(source, static_cast<GLint>(stranger)) << "draw " << pass;
        }
        glDeleteBuffers(1, &stranger);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Non-black pixels of row y between x0 and x1.
std::vector<int> physics3DLitColumns(int y, int x0, int x1)
{
    std::vector<int> lit;
    const std::vector<uint8_t> row = test::readPixels(x0, y, x1 - x0, 1);
    for (int x = x0; x < x1; ++x) {
        const uint8_t* p = row.data() + 4 * (x - x0);
        if (p[0] > 40 || p[1] > 40 || p[2] > 40)
            lit.push_back(x);
    }
    return lit;
}

bool physics3DLitNear(const std::vector<int>& lit, float x, float tolerance)
{
    for (int column : lit) {
        if (column >= x - tolerance && column <= x + tolerance)
            return true;
    }
    return false;
}

TEST_F(Physics3DDebugDrawTest, SceneDrawsTheWireframeThroughItsDebugCamera)
{
    if (!test::glView())
        GTEST_SKIP() << "no headless view";
    // With vertex arrays and on the path without them, which binds the drawer's buffer and
    // attributes at each draw.
    for (bool vertexArrays : {true, false}) {
        SCOPED_TRACE(vertexArrays);
        GL::setVertexArrayObjectsDisabled(!vertexArrays);
        Scene* scene = Scene::create();
        ASSERT_TRUE(scene->initWithPhysics());
        auto* world = Physics3DWorld::ofScene(scene);
        ASSERT_NE(world, nullptr);
        Physics3DRigidBodyDescriptor descriptor;
        descriptor.shape = Physics3DShape::createBox(Vec3(2, 2, 2));
        world->addPhysics3DObject(Physics3DRigidBody::create(&descriptor));

        // 60 degrees high over the 480 x 320 view, 10 in front of the box: the front face spans
        // 1 / (9 tan 30) of the half height, 30.8 pixels each way; the back face 25.2.
        Camera* camera = Camera::createPerspective(60, 480.0f / 320.0f, 1, 100);
        camera->setPosition3D(Vec3(0, 0, 10));
        camera->lookAt(Vec3::ZERO);
        scene->setPhysics3DDebugCamera(camera);

        Renderer* renderer = director()->getRenderer();
        for (bool enabled : {false, true}) {
            world->setDebugDrawEnable(enabled);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // Another program in use before the pass: the drawer draws with its own.
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR)->use();
            scene->render(renderer);
            const std::vector<int> lit = physics3DLitColumns(160, 150, 330);
            if (!enabled) {
                EXPECT_TRUE(lit.empty());
                continue;
            }
            for (float edge : {240 - 30.8f, 240 + 30.8f, 240 - 25.2f, 240 + 25.2f})
                EXPECT_TRUE(physics3DLitNear(lit, edge, 2.0f)) << "no line near x = " << edge;
            EXPECT_FALSE(physics3DLitNear(lit, 240, 10.0f)) << "the inside of the box is drawn";
            EXPECT_FALSE(physics3DLitNear(lit, 190, 10.0f)) << "lines beside the box";
        }
        EXPECT_NE(world->getDebugDrawer(), nullptr);
        world->setDebugDrawEnable(false);
        world->setDebugDrawEnable(true);
        EXPECT_TRUE(world->isDebugDrawEnabled());
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // A world made with debug drawing on hands Bullet its drawer at once.
    Physics3DWorldDescriptor drawn;
    drawn.debugDrawEnabled = true;
    Physics3DWorld* drawing = Physics3DWorld::create(&drawn);
    ASSERT_NE(drawing, nullptr);
    EXPECT_NE(drawing->getDebugDrawer(), nullptr);
    EXPECT_TRUE(drawing->isDebugDrawEnabled());
}

} // namespace
