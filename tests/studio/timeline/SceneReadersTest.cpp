// Scene files with sprites on screen: the .csb file and the editor's .csd of one scene give the
// same sprites (image file, sheet frame, missing and refused images, blend, the colour's alpha,
// flips) and single nodes, and the picture shows the flipped image where the file put it. The
// readers and the sheet's frames are process-wide, and the test is named as keeping them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "studio/readers/CSLoader.h"
#include "studio/readers/ReaderRegistry.h"
#include "support/GLReadBack.h"
#include "support/GLTestFixture.h"
#include "support/TestSupport.h"
#include "widgets/ImageView.h"
#include "widgets/LoadingBar.h"

namespace {

using engine::CSLoader;
using engine::Node;
using engine::Sprite;

std::string describeSprites(Node* root)
{
    std::ostringstream out;
    for (Node* child : root->getChildren()) {
        out << child->getName() << " at " << child->getPosition().x << "," << child->getPosition().y
            << " tag " << child->getTag();
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            out << " size " << sprite->getContentSize().width << "x" << sprite->getContentSize().height
                << " blend " << sprite->getBlendFunc().src << "," << sprite->getBlendFunc().dst << " opacity "
                << int(sprite->getOpacity()) << (sprite->isFlippedX() ? " flipped" : "");
        if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(child))
            out << " bar '" << bar->getRenderFile().file << "' " << bar->getPercent() << "% direction "
                << bar->getDirection();
        if (auto* imageView = dynamic_cast<engine::ui::ImageView*>(child))
            out << " image '" << imageView->getRenderFile().file << "' type "
                << imageView->getRenderFile().type << " size " << imageView->getContentSize().width << "x"
                << imageView->getContentSize().height
                << (imageView->isScale9Enabled() ? " sliced " : " plain ")
                << imageView->getCapInsets().origin.x << "," << imageView->getCapInsets().origin.y << ","
                << imageView->getCapInsets().size.width << "," << imageView->getCapInsets().size.height;
        out << "\n";
    }
    return out.str();
}

class SceneReadersTest : public test::GLTestFixture {
protected:
    // The first sprite makes the texture cache's process-wide placeholder texture; the readers are
    // singletons.
    static void SetUpTestSuite()
    {
        engine::Sprite::create();
        for (const char* className : {"Node", "Sprite", "SingleNode", "Widget", "ImageView", "LoadingBar"})
            studio::findNodeReader(className);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        _oldPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({test::fixturesDir()});
    }
    void TearDown() override
    {
        CSLoader::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        // The images the scene loaded stay cached otherwise.
        for (const char* image : {"sprites/quadrants.png", "sprites/sheet.png"})
            if (engine::Texture2D* texture = director()->getTextureCache()->getTextureForKey(image))
                director()->getTextureCache()->removeTexture(texture);
        engine::FileUtils::getInstance()->setSearchPaths(_oldPaths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        test::GLTestFixture::TearDown();
    }

    std::vector<std::string> _oldPaths;
};

TEST_F(SceneReadersTest, SpritesFromTheCsbFileAndTheEditorsXmlMatchAndShowTheirImages_KeepsSingletons)
{
    test::LogCapture log;
    Node* fromCsb = CSLoader::createNode("studio/sprites.csb");
    ASSERT_NE(fromCsb, nullptr);
    // Only the name outside the resource roots has a line; the missing image is silent.
    EXPECT_EQ(log.lineCount(), 1);
    Node* fromCsd = CSLoader::getInstance()->createNodeWithFlatBuffersForSimulator("studio/sprites.csd");
    ASSERT_NE(fromCsd, nullptr);
    EXPECT_EQ(describeSprites(fromCsd), describeSprites(fromCsb));
    EXPECT_EQ(describeSprites(fromCsb),
              "file at 120,160 tag 0 size 32x32 blend 770,771 opacity 255 flipped\n"
              "frame at 360,160 tag 0 size 24x14 blend 1,771 opacity 128\n"
              "missing at 0,0 tag 0 size 0x0 blend 1,771 opacity 255\n"
              "outside at 0,0 tag 0 size 0x0 blend 1,771 opacity 255\n"
              "bare at 0,0 tag 0 size 0x0 blend 1,771 opacity 255\n"
              "single at 3,4 tag 12\n"
              "sliced at 240,40 tag 0 image 'sprites/quadrants.png' type 0 size 64x32"
              " sliced 4,4,8,8\n"
              "plain at 300,40 tag 0 image 'f0_quad' type 1 size 10x10 plain 0,0,0,0\n"
              "bar at 20,300 tag 0 bar 'sprites/quadrants.png' 80% direction 1\n"
              "half at 0,0 tag 0 bar '' 50% direction 0\n");

    // The flipped quadrants: green on the top left, red on the top right, blue and yellow swapped.
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(fromCsb);
    director()->pushScene(scene);
    test::stepFrames(2);
    const test::Pixel topLeft = test::readPixel(124, 188);
    const test::Pixel topRight = test::readPixel(148, 188);
    const test::Pixel bottomLeft = test::readPixel(124, 164);
    director()->popScene();
    test::stepFrames(1);
    EXPECT_GT(topLeft[1], 200);
    EXPECT_LT(topLeft[0], 60);
    EXPECT_GT(topRight[0], 200);
    EXPECT_LT(topRight[1], 60);
    EXPECT_GT(bottomLeft[0], 200);
    EXPECT_GT(bottomLeft[1], 200);
}

} // namespace
