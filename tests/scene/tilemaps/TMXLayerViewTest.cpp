// Tile layers draw only the runs of their atlas whose tiles can reach the view. The same map drawn
// that way and with every quad must give the same pixels, in each orientation, while the map
// scrolls, turns, zooms and tilts, after tiles are set, removed and handed out as sprites (moved,
// turned and scaled), after releaseMap, and once the atlas no longer follows the tiles; and the
// first must draw fewer vertices whenever part of the map is out of view.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TilemapsTestSupport.h"
#include "director/Director.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/tilemaps/TMXTiledMap.h"

namespace {

using engine::Node;
using engine::Scene;
using engine::Sprite;
using engine::TMXLayer;
using engine::TMXTiledMap;
using engine::Vec2;
using engine::Vec3;

constexpr int kViewW = static_cast<int>(test::kGLViewWidth);
constexpr int kViewH = static_cast<int>(test::kGLViewHeight);

std::string viewFixture(const std::string& name)
{
    return tilemaptest::fixtureDir() + "/view/" + name;
}

// Where a map sits: its node's placement under a parent that may be turned and scaled itself.
struct Pose {
    const char* name;
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    float skewX = 0.0f;
    Vec3 tilt = Vec3(); // the map's 3D rotation
    float parentTurn = 0.0f;
    float parentScale = 1.0f;
    bool partlyInView = true; // some tiles are out of view: fewer vertices are drawn
};

// Poses for a map of `size` points: scrolled to its corners, by half pixels, hanging into the view
// and out of it, turned, zoomed out and in, stretched, skewed, tilted in 3D, under a turned parent.
std::vector<Pose> posesFor(const engine::Size& size)
{
    const float farX = static_cast<float>(kViewW) - size.width;
    const float farY = static_cast<float>(kViewH) - size.height;
    return {
        {"origin", Vec2(0.0f, 0.0f)},
        {"scrolled", Vec2(-83.0f, -47.0f)},
        {"half pixels", Vec2(-61.5f, -23.25f)},
        {"far corner", Vec2(farX - 7.0f, farY - 5.0f)},
        {"hanging in", Vec2(213.0f, 151.0f)},
        {"off the left", Vec2(-size.width + 9.0f, 40.0f)},
        {"entirely out", Vec2(static_cast<float>(kViewW) + 40.0f, 0.0f)},
        {"turned", Vec2(-40.0f, -30.0f), 30.0f},
        {"turned back", Vec2(330.0f, 150.0f), -117.0f},
        {"zoomed out", Vec2(10.0f, 5.0f), 0.0f, Vec2(0.4f, 0.4f), 0.0f, Vec3(), 0.0f, 1.0f, false},
        {"zoomed in", Vec2(-300.0f, -170.0f), 0.0f, Vec2(2.5f, 2.5f)},
        {"stretched", Vec2(-90.0f, -20.0f), 0.0f, Vec2(1.7f, 0.6f)},
        {"skewed", Vec2(-60.0f, -50.0f), 0.0f, Vec2(1.0f, 1.0f), 25.0f},
        {"tilted", Vec2(-50.0f, -40.0f), 0.0f, Vec2(1.0f, 1.0f), 0.0f, Vec3(-28.0f, 12.0f, 0.0f)},
        {"turned parent", Vec2(-30.0f, -60.0f), 10.0f, Vec2(1.0f, 1.0f), 0.0f, Vec3(), 15.0f, 1.3f},
    };
}

void applyPose(Node* parent, TMXTiledMap* map, const Pose& pose)
{
    parent->setRotation(pose.parentTurn);
    parent->setScale(pose.parentScale);
    map->setPosition(pose.position);
    map->setScaleX(pose.scale.x);
    map->setScaleY(pose.scale.y);
    map->setSkewX(pose.skewX);
    map->setRotation3D(Vec3(pose.tilt.x, pose.tilt.y, pose.rotation));
}

struct Frame {
    std::vector<uint8_t> pixels;
    ssize_t vertices = 0;
};

class TMXLayerViewTest : public tilemaptest::TilemapsGLTest {
protected:
    void SetUp() override
    {
        tilemaptest::TilemapsGLTest::SetUp();
        _scene = keep(Scene::create());
        _parent = Node::create();
        _parent->setPosition(7.0f, 3.0f);
        _scene->addChild(_parent);
    }

    TMXTiledMap* show(const std::string& file)
    {
        TMXTiledMap* map = TMXTiledMap::create(viewFixture(file));
        if (map)
            _parent->addChild(map);
        return map;
    }

    static std::vector<TMXLayer*> layersOf(TMXTiledMap* map)
    {
        std::vector<TMXLayer*> layers;
        for (Node* child : map->getChildren())
            if (auto* layer = dynamic_cast<TMXLayer*>(child))
                layers.push_back(layer);
        return layers;
    }

    Frame drawFrame()
    {
        Frame frame;
        test::showForOneFrame(_scene, [&]() {
            frame.pixels = test::readPixels(0, 0, kViewW, kViewH);
            frame.vertices = director()->getRenderer()->getDrawnVertices();
        });
        return frame;
    }

    // The lines one frame logs.
    int logLinesOfOneFrame()
    {
        test::LogCapture log;
        test::showForOneFrame(_scene, []() {});
        return log.lineCount();
    }

    // Draws the map's layers as they draw by default, then with every quad, and compares the two
    // pictures. `fewer`: the first must draw fewer vertices than the second; otherwise as many.
    void expectSamePicture(TMXTiledMap* map, const std::string& what, bool fewer)
    {
        SCOPED_TRACE(what);
        const std::vector<TMXLayer*> layers = layersOf(map);
        const Frame inView = drawFrame();
        for (TMXLayer* layer : layers)
            layer->setDrawsEveryQuad(true);
        const Frame every = drawFrame();
        for (TMXLayer* layer : layers)
            layer->setDrawsEveryQuad(false);

        ASSERT_EQ(inView.pixels.size(), every.pixels.size());
        size_t differing = 0;
        std::ostringstream first;
        for (size_t i = 0; i < every.pixels.size(); i += 4) {
            bool same = true;
            for (size_t c = 0; c < 4; ++c)
                same = same && inView.pixels[i + c] == every.pixels[i + c];
            if (same)
                continue;
            if (differing++ == 0)
                first << "first at (" << (i / 4) % kViewW << ", " << (i / 4) / kViewW << ")";
        }
        EXPECT_EQ(differing, 0u) << first.str();
        // Two empty pictures (the view is cleared to black) would prove nothing.
        size_t drawn = 0;
        for (size_t i = 0; i < every.pixels.size(); i += 4)
            drawn += (every.pixels[i] | every.pixels[i + 1] | every.pixels[i + 2]) != 0 ? 1 : 0;
        if (inView.vertices > 0) {
            EXPECT_GT(drawn, 0u);
        }
        if (fewer)
            EXPECT_LT(inView.vertices, every.vertices);
        else
            EXPECT_EQ(inView.vertices, every.vertices);
    }

    Scene* _scene = nullptr;
    Node* _parent = nullptr;
};

// ---- [Poses] ------------------------------------------------------------------------------------

TEST_F(TMXLayerViewTest, EachOrientationDrawsWhatTheWholeAtlasDrawsInEveryPose)
{
    for (const char* file : {"view_ortho.tmx", "view_iso.tmx", "view_staggered.tmx", "view_hex.tmx"}) {
        SCOPED_TRACE(file);
        TMXTiledMap* map = show(file);
        ASSERT_NE(map, nullptr);
        ASSERT_FALSE(layersOf(map).empty());
        for (const Pose& pose : posesFor(map->getContentSize())) {
            applyPose(_parent, map, pose);
            expectSamePicture(map, pose.name, pose.partlyInView);
        }
        map->removeFromParent();
    }
}

// Tiles as tall as they reach, the tallest way a tile can reach: the top of the topmost one is the
// top of the layer's room, and a view that shows only its top row still draws it.
TEST_F(TMXLayerViewTest, AViewOfTheTopRowOfAnIsometricLayerDrawsIt)
{
    std::string gids;
    for (int i = 0; i < 6 * 6; ++i)
        gids += "<tile gid=\"" + std::to_string(1 + i % 20) + "\"/>";
    const std::string text =
        "<map orientation=\"isometric\" width=\"6\" height=\"6\" tilewidth=\"64\" tileheight=\"48\">"
        "<tileset firstgid=\"1\" name=\"view\" tilewidth=\"20\" tileheight=\"28\">"
        "<image source=\"view_tiles.png\"/></tileset><layer name=\"ground\" width=\"6\" height=\"6\"><data>" +
        gids + "</data></layer></map>";
    TMXTiledMap* map = TMXTiledMap::createWithXML(text, tilemaptest::fixtureDir() + "/view");
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    _parent->addChild(map);
    const float top = _parent->getPosition().y + layer->getPositionAt(Vec2(0.0f, 0.0f)).y + 28.0f;
    // The top of the tile 1.2 and 3 pixels above the bottom of the view: the first is less than
    // a tenth of a cell's half height.
    for (const float shown : {1.2f, 3.0f}) {
        applyPose(_parent, map, {"top row", Vec2(150.0f, shown - top)});
        expectSamePicture(map, "top " + std::to_string(shown), true);
    }
    map->removeFromParent();
}

TEST_F(TMXLayerViewTest, AMovedCameraSeesWhatTheWholeAtlasShows)
{
    TMXTiledMap* map = show("view_iso.tmx");
    ASSERT_NE(map, nullptr);
    engine::Camera* camera = _scene->getDefaultCamera();
    ASSERT_NE(camera, nullptr);
    const Vec3 position = camera->getPosition3D();
    const Vec3 rotation = camera->getRotation3D();
    struct CameraPose {
        const char* name;
        Vec3 position;
        Vec3 rotation;
    };
    const CameraPose poses[] = {
        {"slid", position + Vec3(230.0f, 90.0f, 0.0f), rotation},
        {"backed off", position + Vec3(150.0f, 40.0f, 110.0f), rotation},
        {"looking aside", position + Vec3(100.0f, -60.0f, -80.0f), rotation + Vec3(20.0f, -25.0f, 8.0f)},
    };
    for (const CameraPose& pose : poses) {
        camera->setPosition3D(pose.position);
        camera->setRotation3D(pose.rotation);
        expectSamePicture(map, pose.name, true);
    }
    camera->setPosition3D(position);
    camera->setRotation3D(rotation);
}

// ---- [Changes] ----------------------------------------------------------------------------------

TEST_F(TMXLayerViewTest, TilesSetRemovedAndHandedOutDrawAsTheWholeAtlasDoes)
{
    using tilemaptest::kD;
    using tilemaptest::kH;
    using tilemaptest::kV;
    for (const char* file : {"view_ortho.tmx", "view_iso.tmx", "view_staggered.tmx", "view_hex.tmx"}) {
        SCOPED_TRACE(file);
        TMXTiledMap* map = show(file);
        ASSERT_NE(map, nullptr);
        TMXLayer* layer = map->getLayer("ground");
        ASSERT_NE(layer, nullptr);
        const int width = static_cast<int>(layer->getLayerSize().width);
        const int height = static_cast<int>(layer->getLayerSize().height);
        const Pose scrolled{"scrolled", Vec2(-83.0f, -47.0f)};
        const Pose farCorner{"far corner", Vec2(static_cast<float>(kViewW) - map->getContentSize().width,
                                                static_cast<float>(kViewH) - map->getContentSize().height)};
        applyPose(_parent, map, scrolled);

        // Set, changed and cleared all over the map, in view and out of it; empty cells filled
        // put new quads between the others.
        for (int y = 0; y < height; y += 3) {
            for (int x = (y * 5) % 4; x < width; x += 4) {
                const Vec2 cell(static_cast<float>(x), static_cast<float>(y));
                if ((x + y) % 3 == 0)
                    layer->removeTileAt(cell);
                else
                    layer->setTileGID(1 + static_cast<uint32_t>(x + y) % 9, cell,
                                      (x % 2 ? kH : kV) | (y % 2 ? kD : 0));
            }
        }
        expectSamePicture(map, "tiles changed", true);
        applyPose(_parent, map, farCorner);
        expectSamePicture(map, "tiles changed, far corner", true);

        // Handed out: one out of view moved into it, one in view moved out, one turned and
        // scaled, one of a cell just out of view left where it is, and one removed again.
        std::vector<Sprite*> sprites;
        for (const Vec2& cell :
             {Vec2(static_cast<float>(width - 2), 1.0f), Vec2(2.0f, static_cast<float>(height - 3)),
              Vec2(4.0f, static_cast<float>(height - 5)), Vec2(static_cast<float>(width - 1), 0.0f),
              Vec2(3.0f, static_cast<float>(height - 4)), Vec2(1.0f, 2.0f)}) {
            Sprite* sprite = layer->getTileAt(cell);
            if (!sprite) {
                layer->setTileGID(3, cell);
                sprite = layer->getTileAt(cell);
            }
            ASSERT_NE(sprite, nullptr);
            sprites.push_back(sprite);
        }
        applyPose(_parent, map, scrolled);
        sprites[0]->setPosition(Vec2(200.0f, 150.0f));
        sprites[1]->setPosition(Vec2(-500.0f, 3000.0f));
        sprites[2]->setRotation(35.0f);
        sprites[2]->setScale(3.0f);
        layer->removeChild(sprites[4], true);
        sprites[5]->setPositionZ(-200.0f);
        expectSamePicture(map, "tile sprites", true);
        applyPose(_parent, map, farCorner);
        expectSamePicture(map, "tile sprites, far corner", true);

        // Tiles set after sprites were handed out move the sprites' quads.
        layer->setTileGID(2, Vec2(0.0f, 0.0f), kH);
        layer->removeTileAt(Vec2(1.0f, 0.0f));
        layer->setTileGID(5, Vec2(static_cast<float>(width - 2), 1.0f));
        expectSamePicture(map, "after the sprites", true);

        layer->releaseMap();
        applyPose(_parent, map, scrolled);
        expectSamePicture(map, "released", true);
        map->removeFromParent();
    }
}

// ---- [Drawing everything] -----------------------------------------------------------------------

TEST_F(TMXLayerViewTest, AnAtlasThatNoLongerFollowsItsTilesIsDrawnWhole)
{
    const Pose scrolled{"scrolled", Vec2(-83.0f, -47.0f)};
    // A tile sprite given a sprite child: the child's quad goes into the atlas among the tiles'.
    {
        TMXTiledMap* map = show("view_ortho.tmx");
        ASSERT_NE(map, nullptr);
        map->getLayer("raised")->removeFromParent();
        applyPose(_parent, map, scrolled);
        TMXLayer* layer = map->getLayer("ground");
        Sprite* tile = layer->getTileAt(Vec2(10.0f, 10.0f));
        ASSERT_NE(tile, nullptr);
        Sprite* child =
            Sprite::createWithTexture(layer->getTexture(), engine::Rect(0.0f, 0.0f, 12.0f, 12.0f));
        child->setPosition(30.0f, -10.0f);
        tile->addChild(child);
        EXPECT_EQ(logLinesOfOneFrame(), 1);
        expectSamePicture(map, "sprite child", false);
        // From then on, even without the child.
        tile->removeChild(child, true);
        expectSamePicture(map, "child removed", false);
        map->removeFromParent();
    }
    // A tile sprite put in another order: the batch renumbers the atlas.
    {
        TMXTiledMap* map = show("view_ortho.tmx");
        ASSERT_NE(map, nullptr);
        map->getLayer("raised")->removeFromParent();
        applyPose(_parent, map, scrolled);
        TMXLayer* layer = map->getLayer("ground");
        Sprite* tile = layer->getTileAt(Vec2(12.0f, 9.0f));
        ASSERT_NE(tile, nullptr);
        tile->setLocalZOrder(-1);
        EXPECT_EQ(logLinesOfOneFrame(), 1);
        expectSamePicture(map, "reordered", false);
        map->removeFromParent();
    }
}

TEST_F(TMXLayerViewTest, TilesWithAutomaticVertexZDrawTheWholeAtlas)
{
    std::string gids;
    for (int i = 0; i < 40 * 30; ++i)
        gids += "<tile gid=\"" + std::to_string(1 + i % 20) + "\"/>";
    const std::string text =
        "<map orientation=\"orthogonal\" width=\"40\" height=\"30\" tilewidth=\"16\" tileheight=\"16\">"
        "<tileset firstgid=\"1\" name=\"view\" tilewidth=\"20\" tileheight=\"28\">"
        "<image source=\"view_tiles.png\"/></tileset><layer name=\"ground\" width=\"40\" height=\"30\">"
        "<properties><property name=\"cc_vertexz\" value=\"automatic\"/></properties><data>" +
        gids + "</data></layer></map>";
    TMXTiledMap* map = TMXTiledMap::createWithXML(text, tilemaptest::fixtureDir() + "/view");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->getLayer("ground"), nullptr);
    _parent->addChild(map);
    applyPose(_parent, map, {"scrolled", Vec2(-83.0f, -47.0f)});
    expectSamePicture(map, "automatic vertex z", false);
    map->removeFromParent();
}

} // namespace
