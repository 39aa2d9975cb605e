// Particle quads on screen: where the pixels of a simple system land, corners and rotation,
// colours, texture coordinates, the position types, the one command per frame, capacity
// changes and the GL names a system owns.
#include <EGL/egl.h>

#include <cmath>
#include <limits>

#include "ParticlesTestSupport.h"
#include "platform/Image.h"
#include "scene/Node.h"
#include "scene/SpriteFrame.h"

namespace particletest {
namespace {

using engine::ParticleSystem;
using engine::Vec2;

class ParticleQuadTest : public ParticlesGLTest {
protected:
    // A system of `count` plain particles on a white texture at (x, y) of a new scene; quads are
    // built before the scene is shown.
    ProbeSystem* plainSystemAt(engine::Scene* scene, float x, float y, float size,
                               const engine::Color4F& colour, int count = 1)
    {
        engine::Texture2D* white = makeSolidTexture(4, 4, kWhite);
        ProbeSystem* system = ProbeSystem::createWithTotalParticles(count);
        system->makePlain(size, colour);
        system->setTexture(white);
        white->release();
        system->setPosition(x, y);
        scene->addChild(system);
        system->addParticles(count);
        system->updateWithNoTime();
        return system;
    }
};

TEST_F(ParticleQuadTest, APlainParticleCoversItsSquare)
{
    engine::Scene* scene = engine::Scene::create();
    plainSystemAt(scene, 100.0f, 80.0f, 20.0f, engine::Color4F(1.0f, 0.0f, 0.0f, 1.0f));
    ProbeSystem* turned =
        plainSystemAt(scene, 300.0f, 200.0f, 20.0f, engine::Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    turned->data().rotation[0] = 45.0f;
    turned->updateWithNoTime();
    test::showForOneFrame(scene, [] {
        EXPECT_TRUE(pixelNear(readPixel(100, 80), kRed));
        EXPECT_TRUE(pixelNear(readPixel(91, 71), kRed));
        EXPECT_TRUE(pixelNear(readPixel(108, 88), kRed));
        EXPECT_TRUE(pixelNear(readPixel(112, 80), kBlack));
        EXPECT_TRUE(pixelNear(readPixel(100, 68), kBlack));
        // Turned by 45 degrees the square reaches 14 points out along the axes, not its corners.
        EXPECT_TRUE(pixelNear(readPixel(312, 200), kBlue));
        EXPECT_TRUE(pixelNear(readPixel(300, 212), kBlue));
        EXPECT_TRUE(pixelNear(readPixel(308, 208), kBlack));
    });
}

TEST_F(ParticleQuadTest, ParticlesPastTheFirstChunkTakeTheirOwnPlaces)
{
    // Quads are built a chunk of particles at a time: those of the second chunk (300 > 256) sit
    // where their own particles are, in every way of positioning, one apart in x and two in y.
    using PositionType = ParticleSystem::PositionType;
    for (PositionType type : {PositionType::grouped, PositionType::relative, PositionType::free}) {
        SCOPED_TRACE(static_cast<int>(type));
        engine::Scene* scene = engine::Scene::create();
        ProbeSystem* system = plainSystemAt(scene, 50.0f, 40.0f, 2.0f, engine::Color4F(1, 1, 1, 1), 300);
        system->setPositionType(type);
        ASSERT_EQ(system->getParticleCount(), 300);
        for (int i = 0; i < 300; ++i) {
            system->data().posX[i] = static_cast<float>(i);
            system->data().posY[i] = 1000.0f - 2.0f * static_cast<float>(i);
        }
        system->updateWithNoTime();
        const Vec2 first = quadCentre(system->quads()[0]);
        for (int i : {1, 255, 256, 257, 299}) {
            const Vec2 centre = quadCentre(system->quads()[i]);
            EXPECT_NEAR(centre.x - first.x, static_cast<float>(i), 1e-3f) << "particle " << i;
            EXPECT_NEAR(centre.y - first.y, -2.0f * static_cast<float>(i), 1e-3f) << "particle " << i;
        }
    }
}

TEST_F(ParticleQuadTest, HalfTransparentParticlesBlendOverTheBackground)
{
    // Both kinds of texture: premultiplied ones draw with premultiplied vertex colours.
    for (bool premultiplied : {false, true}) {
        engine::Scene* scene = engine::Scene::create();
        ProbeSystem* system =
            plainSystemAt(scene, 200.0f, 150.0f, 16.0f, engine::Color4F(0.0f, 1.0f, 0.0f, 0.5f));
        if (premultiplied) {
            engine::Image* image = new engine::Image();
            const unsigned char opaque[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                              255, 255, 255, 255, 255, 255, 255, 255};
            ASSERT_TRUE(image->initWithRawData(opaque, 16, 2, 2, 8, true));
            auto* texture = new engine::Texture2D();
            ASSERT_TRUE(texture->initWithImage(image));
            image->release();
            system->setTexture(texture);
            texture->release();
            // The white texture before turned (1, 771) into (770, 771); asked for again, it now
            // means premultiplied vertex colours.
            system->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
            ASSERT_TRUE(system->getTexture()->hasPremultipliedAlpha());
            EXPECT_TRUE(system->isOpacityModifyRGB());
            system->updateWithNoTime();
        } else {
            EXPECT_FALSE(system->isOpacityModifyRGB());
        }
        test::showForOneFrame(scene, [] {
            EXPECT_TRUE(pixelNear(readPixel(200, 150), Pixel{0, 127, 0, 255}, 3));
        });
    }

    // Turning additive blending off picks the pair the texture needs: by the source's alpha over
    // a texture without premultiplied alpha, premultiplied without a texture. Only (770, 1) is
    // additive.
    const engine::BlendFunc additive{GL_SRC_ALPHA, GL_ONE};
    const engine::BlendFunc premultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    const engine::BlendFunc straight{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    for (bool textured : {false, true}) {
        SCOPED_TRACE(textured ? "plain texture" : "no texture");
        ProbeSystem* system = ProbeSystem::createWithTotalParticles(1);
        if (textured) {
            engine::Texture2D* texture = makeSolidTexture(4, 4, kWhite);
            system->setTexture(texture);
            texture->release();
        }
        system->setBlendAdditive(true);
        EXPECT_EQ(system->getBlendFunc(), additive);
        EXPECT_TRUE(system->isBlendAdditive());
        system->setBlendAdditive(false);
        EXPECT_EQ(system->getBlendFunc(), textured ? straight : premultiplied);
        EXPECT_FALSE(system->isBlendAdditive());
        for (engine::BlendFunc other :
             {engine::BlendFunc{GL_ONE, GL_ONE}, engine::BlendFunc{GL_SRC_ALPHA, GL_ZERO}}) {
            system->setBlendFunc(other);
            EXPECT_FALSE(system->isBlendAdditive()) << other.src << ", " << other.dst;
        }
    }
}

TEST_F(ParticleQuadTest, CornersTurnClockwiseWithTheRotation)
{
    struct Case {
        float rotation;
        Vec2 bottomLeft; // for a particle of size 2h = 10 at (0, 0)
    };
    const Case cases[] = {
        {0.0f, Vec2(-5.0f, -5.0f)},
        {90.0f, Vec2(-5.0f, 5.0f)},
        {180.0f, Vec2(5.0f, 5.0f)},
        {-90.0f, Vec2(5.0f, -5.0f)},
    };
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(1);
    system->makePlain(10.0f, engine::Color4F(1, 1, 1, 1));
    system->addParticles(1);
    for (const Case& c : cases) {
        system->data().rotation[0] = c.rotation;
        system->updateWithNoTime();
        const engine::VertexQuad& quad = system->quads()[0];
        EXPECT_NEAR(quad.bl.vertices.x, c.bottomLeft.x, 1e-4f) << c.rotation;
        EXPECT_NEAR(quad.bl.vertices.y, c.bottomLeft.y, 1e-4f) << c.rotation;
        EXPECT_NEAR(quad.tr.vertices.x, -c.bottomLeft.x, 1e-4f) << c.rotation;
        EXPECT_NEAR(quad.tr.vertices.y, -c.bottomLeft.y, 1e-4f) << c.rotation;
    }
}

TEST_F(ParticleQuadTest, TurnedCornersMatchTheLibrarysSineAndCosineAtAnyAngle)
{
    // Every quadrant, both signs, whole turns and angles far beyond them, and a live run longer
    // than one block.
    const float angles[] = {0.0f,    1.0f,    44.9f,    45.0f,  89.99f,    135.0f,   -30.0f,
                            -225.5f, 270.0f,  359.9f,   721.0f, -1441.25f, 12345.6f, -98765.4f,
                            3.6e6f,  -2.0e7f, 1.234e9f, 7.5e5f, -0.001f};
    const int count = static_cast<int>(sizeof(angles) / sizeof(angles[0]));
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(count);
    system->makePlain(10.0f, engine::Color4F(1, 1, 1, 1));
    system->addParticles(count);
    for (int i = 0; i < count; ++i)
        system->data().rotation[i] = angles[i];
    system->updateWithNoTime();
    for (int i = 0; i < count; ++i) {
        const float theta = angles[i] * 0.017453292f;
        const float k = 5.0f * std::cos(theta);
        const float m = 5.0f * std::sin(theta);
        const engine::VertexQuad& quad = system->quads()[i];
        EXPECT_NEAR(quad.bl.vertices.x, -k - m, 2e-5f) << angles[i];
        EXPECT_NEAR(quad.bl.vertices.y, -k + m, 2e-5f) << angles[i];
        EXPECT_NEAR(quad.tl.vertices.x, -k + m, 2e-5f) << angles[i];
        EXPECT_NEAR(quad.tl.vertices.y, k + m, 2e-5f) << angles[i];
    }
}

TEST_F(ParticleQuadTest, ColoursSaturateInsteadOfWrappingAround)
{
    struct Case {
        float value;
        int byte;
    };
    const Case cases[] = {
        {-0.5f, 0},          {0.0f, 0},   {0.5f, 127}, {0.999f, 254},
        {1.0f, 255},         {3.0f, 255}, {-1e30f, 0}, {std::numeric_limits<float>::infinity(), 255},
        {std::nanf(""), 255}};
    const int count = static_cast<int>(sizeof(cases) / sizeof(cases[0]));
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(count);
    system->makePlain(10.0f, engine::Color4F(1, 1, 1, 1));
    system->addParticles(count);
    for (int i = 0; i < count; ++i)
        system->data().colorG[i] = cases[i].value;
    system->updateWithNoTime();
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(system->quads()[i].tr.colors.g, cases[i].byte) << cases[i].value;
}

TEST_F(ParticleQuadTest, TextureCoordinatesComeFromTheRectangleInPoints)
{
    engine::Texture2D* texture = makeSolidTexture(16, 16, kWhite);
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(2);
    system->setTextureWithRect(texture, engine::Rect(4.0f, 8.0f, 8.0f, 4.0f));
    for (int i = 0; i < 2; ++i) {
        const engine::VertexQuad& quad = system->quads()[i];
        EXPECT_FLOAT_EQ(quad.tl.texCoords.u, 0.25f);
        EXPECT_FLOAT_EQ(quad.tl.texCoords.v, 0.5f);
        EXPECT_FLOAT_EQ(quad.bl.texCoords.v, 0.75f);
        EXPECT_FLOAT_EQ(quad.tr.texCoords.u, 0.75f);
        EXPECT_FLOAT_EQ(quad.br.texCoords.u, 0.75f);
        EXPECT_FLOAT_EQ(quad.br.texCoords.v, 0.75f);
    }

    // A frame of the texture in use changes nothing, whatever its rectangle.
    engine::SpriteFrame* sameTexture =
        engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 2, 2));
    system->setDisplayFrame(sameTexture);
    EXPECT_FLOAT_EQ(system->quads()[0].tl.texCoords.u, 0.25f);

    // A frame of another texture brings that texture, whole.
    engine::Texture2D* other = makeSolidTexture(8, 8, kRed);
    engine::SpriteFrame* otherFrame = engine::SpriteFrame::createWithTexture(other, engine::Rect(0, 0, 2, 2));
    system->setDisplayFrame(otherFrame);
    EXPECT_EQ(system->getTexture(), other);
    EXPECT_FLOAT_EQ(system->quads()[1].tl.texCoords.u, 0.0f);
    EXPECT_FLOAT_EQ(system->quads()[1].br.texCoords.u, 1.0f);
    EXPECT_FLOAT_EQ(system->quads()[1].br.texCoords.v, 1.0f);
    texture->release();
    other->release();
}

TEST_F(ParticleQuadTest, PositionTypesDecideWhatCarriesTheParticles)
{
    // A particle emitted while the emitter sits at (100, 100) under a parent at (0, 0); then the
    // emitter moves by (30, 0), then the parent by (0, 40). Where is the particle on screen?
    struct Case {
        ParticleSystem::PositionType type;
        Vec2 afterEmitterMoves;
        Vec2 afterParentMoves;
    };
    const Case cases[] = {
        {ParticleSystem::PositionType::free, Vec2(100.0f, 100.0f), Vec2(100.0f, 100.0f)},
        {ParticleSystem::PositionType::relative, Vec2(100.0f, 100.0f), Vec2(100.0f, 140.0f)},
        {ParticleSystem::PositionType::grouped, Vec2(130.0f, 100.0f), Vec2(130.0f, 140.0f)},
    };
    for (const Case& c : cases) {
        engine::Node* parent = engine::Node::create();
        ProbeSystem* system = ProbeSystem::createWithTotalParticles(1);
        system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
        system->setPositionType(c.type);
        system->setPosition(100.0f, 100.0f);
        parent->addChild(system);
        system->addParticles(1);

        auto onScreen = [&] {
            system->updateWithNoTime();
            const Vec2 local = quadCentre(system->quads()[0]);
            return system->convertToWorldSpace(local);
        };
        system->setPosition(130.0f, 100.0f);
        const Vec2 first = onScreen();
        EXPECT_NEAR(first.x, c.afterEmitterMoves.x, 1e-3f) << static_cast<int>(c.type);
        EXPECT_NEAR(first.y, c.afterEmitterMoves.y, 1e-3f) << static_cast<int>(c.type);
        parent->setPosition(0.0f, 40.0f);
        const Vec2 second = onScreen();
        EXPECT_NEAR(second.x, c.afterParentMoves.x, 1e-3f) << static_cast<int>(c.type);
        EXPECT_NEAR(second.y, c.afterParentMoves.y, 1e-3f) << static_cast<int>(c.type);
    }
}

TEST_F(ParticleQuadTest, OneCommandWhileParticlesLiveAndNoneOtherwise)
{
    engine::Scene* scene = engine::Scene::create();
    ProbeSystem* system = plainSystemAt(scene, 100.0f, 100.0f, 8.0f, engine::Color4F(1, 1, 1, 1), 3);
    system->retain();
    EXPECT_EQ(drawCallsShowing(scene), 1);
    system->resetSystem();
    system->update(0.0f);
    EXPECT_EQ(system->getParticleCount(), 0);
    engine::Scene* empty = engine::Scene::create();
    system->removeFromParent();
    empty->addChild(system);
    EXPECT_EQ(drawCallsShowing(empty), 0);
    system->release();
}

TEST_F(ParticleQuadTest, LoweringTheCapacityKeepsTheBuffersAndRestarts)
{
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(20);
    system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
    system->setLife(4.0f);
    system->addParticles(12);
    const GLuint vertexBuffer = system->vertexBuffer();
    engine::VertexQuad* quads = system->quads();

    system->setTotalParticles(8);
    EXPECT_EQ(system->getTotalParticles(), 8);
    EXPECT_EQ(system->allocatedParticles(), 20);
    EXPECT_EQ(system->vertexBuffer(), vertexBuffer);
    EXPECT_EQ(system->quads(), quads);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 2.0f);
    EXPECT_TRUE(system->isActive());
    system->setEmissionRate(0.0f);
    system->update(0.0f);
    EXPECT_EQ(system->getParticleCount(), 0);

    // Raising it past the slots reallocates everything; the texture coordinates follow.
    engine::Texture2D* texture = makeSolidTexture(4, 4, kWhite);
    system->setTexture(texture);
    texture->release();
    system->setTotalParticles(64);
    EXPECT_EQ(system->getTotalParticles(), 64);
    EXPECT_EQ(system->allocatedParticles(), 64);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 16.0f);
    EXPECT_FLOAT_EQ(system->quads()[63].br.texCoords.u, 1.0f);
    system->update(1.0f);
    EXPECT_EQ(system->getParticleCount(), 16);

    // Out of range: ignored, or capped, with a line each; the cap itself is in range.
    test::LogCapture capture;
    system->setTotalParticles(-3);
    EXPECT_EQ(system->getTotalParticles(), 64);
    system->setTotalParticles(ParticleSystem::kMaxTotalParticles * 4);
    EXPECT_EQ(system->getTotalParticles(), 16384);
    system->setTotalParticles(16384);
    EXPECT_EQ(system->getTotalParticles(), 16384);
    EXPECT_EQ(capture.lineCount(), 2);

    // A system made without a count has 150 slots; a new system is active, free, in gravity mode,
    // blends as premultiplied, does not modify RGB by opacity and stays when it is done.
    engine::ParticleSystemQuad* fresh = engine::ParticleSystemQuad::create();
    EXPECT_EQ(fresh->getTotalParticles(), 150);
    EXPECT_TRUE(fresh->isActive());
    EXPECT_EQ(fresh->getPositionType(), ParticleSystem::PositionType::free);
    EXPECT_EQ(fresh->getEmitterMode(), ParticleSystem::Mode::gravityMode);
    EXPECT_EQ(fresh->getBlendFunc(), (engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_FALSE(fresh->isOpacityModifyRGB());
    EXPECT_FALSE(fresh->isAutoRemoveOnFinish());
}

// Whether `name` is a live vertex array object of the context; false where it has none.
bool isVertexArray(GLuint name)
{
    using IsVertexArray = GLboolean (*)(GLuint);
    static const auto isArray = reinterpret_cast<IsVertexArray>(eglGetProcAddress("glIsVertexArrayOES"));
    return engine::GL::vertexArrayObjectsAvailable() && isArray && isArray(name) == GL_TRUE;
}

TEST_F(ParticleQuadTest, BuffersMadeAnewReplaceTheOldOnesAndGoWithTheSystem)
{
    const bool arrays = engine::GL::vertexArrayObjectsAvailable();
    GLuint buffers[2] = {0, 0};
    GLuint array = 0;
    {
        engine::AutoreleasePool scoped("particles");
        ProbeSystem* system = ProbeSystem::createWithTotalParticles(8);
        ASSERT_NE(system, nullptr);
        const GLuint old[2] = {system->vertexBuffer(), system->indexBuffer()};
        const GLuint oldArray = system->vertexArray();
        EXPECT_TRUE(glIsBuffer(old[0]) && glIsBuffer(old[1]));
        EXPECT_EQ(isVertexArray(oldArray), arrays);

        // Past the slots the buffers are made again: the old names are deleted, unless the
        // context hands the same names out again.
        system->setTotalParticles(40);
        buffers[0] = system->vertexBuffer();
        buffers[1] = system->indexBuffer();
        array = system->vertexArray();
        EXPECT_TRUE(glIsBuffer(buffers[0]) && glIsBuffer(buffers[1]));
        EXPECT_EQ(isVertexArray(array), arrays);
        for (GLuint name : old)
            EXPECT_TRUE(!glIsBuffer(name) || name == buffers[0] || name == buffers[1]) << "buffer " << name;
        EXPECT_TRUE(!isVertexArray(oldArray) || oldArray == array) << "vertex array " << oldArray;
    }
    // The system went with its pool, and its names with it.
    EXPECT_FALSE(glIsBuffer(buffers[0]));
    EXPECT_FALSE(glIsBuffer(buffers[1]));
    EXPECT_FALSE(isVertexArray(array));
}

TEST_F(ParticleQuadTest, ARecreatedRendererForgetsTheOldNamesWithoutDeletingThem)
{
    // In a new context the old names may be anyone's: name 1 is given a buffer if it has none.
    const GLuint first = 1;
    const bool made = !glIsBuffer(first);
    if (made) {
        glBindBuffer(GL_ARRAY_BUFFER, first);
        glBufferData(GL_ARRAY_BUFFER, 16, nullptr, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ASSERT_TRUE(glIsBuffer(first));

    ProbeSystem* system = ProbeSystem::createWithTotalParticles(4);
    ASSERT_NE(system, nullptr);
    const GLuint old[2] = {system->vertexBuffer(), system->indexBuffer()};
    const GLuint oldArray = system->vertexArray();
    system->listenRendererRecreated(nullptr);

    EXPECT_TRUE(glIsBuffer(first));
    for (GLuint name : old) {
        EXPECT_TRUE(glIsBuffer(name)) << "buffer " << name;
        EXPECT_NE(system->vertexBuffer(), name);
        EXPECT_NE(system->indexBuffer(), name);
    }
    EXPECT_TRUE(glIsBuffer(system->vertexBuffer()) && glIsBuffer(system->indexBuffer()));
    if (engine::GL::vertexArrayObjectsAvailable()) {
        EXPECT_TRUE(isVertexArray(oldArray));
        EXPECT_NE(system->vertexArray(), oldArray);
        EXPECT_TRUE(isVertexArray(system->vertexArray()));
    }

    // The context was not really lost: what the system forgot is deleted here.
    glDeleteBuffers(2, old);
    if (oldArray)
        engine::GL::deleteVertexArrays(1, &oldArray);
    if (made)
        glDeleteBuffers(1, &first);
}

TEST_F(ParticleQuadTest, AnEmbeddedTextureDrawsItsPixels)
{
    engine::Scene* scene = engine::Scene::create();
    engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(fixture("embedded_gzip.plist"));
    ASSERT_NE(system, nullptr);
    // A white particle shows the texture's own red.
    system->setStartColor(engine::Color4F(1, 1, 1, 1));
    system->setStartColorVar(engine::Color4F(0, 0, 0, 0));
    system->setEndColor(engine::Color4F(1, 1, 1, 1));
    system->setEndColorVar(engine::Color4F(0, 0, 0, 0));
    system->setPosVar(Vec2::ZERO);
    system->setStartSizeVar(0.0f);
    system->setStartSpinVar(0.0f);
    system->setStartSpin(0.0f);
    system->setEndSpin(0.0f);
    system->setEndSpinVar(0.0f);
    system->setPosition(240.0f, 160.0f);
    system->setEmissionRate(0.0f);
    system->addParticles(1);
    system->updateWithNoTime();
    scene->addChild(system);
    test::showForOneFrame(scene, [] {
        EXPECT_TRUE(pixelNear(readPixel(240, 160), kRed));
        EXPECT_TRUE(pixelNear(readPixel(240, 180), kBlack));
    });
}

} // namespace
} // namespace particletest
