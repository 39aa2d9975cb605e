// Helpers of the armature display tests: flat-colour sprite frames made in memory, figures whose
// bones carry displays registered in code, and one scene frame drawn with the pixels and draws
// it produced.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DrawingGLTest.h"
#include "GLReadBack.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "studio/armature/Armature.h"
#include "studio/armature/ArmatureDataManager.h"

namespace armaturetest {

using test::Pixel;
using namespace test::colours;

inline constexpr test::PixelNear near{3};

// The pixel at (dx, dy) from the view's centre.
inline Pixel at(int dx, int dy)
{
    return test::readPixel(static_cast<int>(test::kGLViewWidth / 2) + dx,
                           static_cast<int>(test::kGLViewHeight / 2) + dy);
}

struct DisplaySpec {
    int type;
    // A sprite frame name, an armature name or a particle list.
    std::string name;
};

struct BoneSpec {
    std::string name;
    std::string parent;
    float x = 0;
    float y = 0;
    int z = 0;
    std::vector<DisplaySpec> displays;
};

// Registers a figure of data version 0.3 (skins at their bone, no offset) under `name`, with
// one movement "still" whose single key shows display 0 of every bone.
inline void registerFigure(const std::string& name, const std::vector<BoneSpec>& bones)
{
    studio::ArmatureData* armature = studio::ArmatureData::create();
    armature->name = name;
    armature->dataVersion = studio::kCombinedDataVersion;
    studio::MovementData* movement = studio::MovementData::create();
    movement->name = "still";
    movement->duration = 1;
    for (const BoneSpec& spec : bones) {
        studio::BoneData* bone = studio::BoneData::create();
        bone->name = spec.name;
        bone->parentName = spec.parent;
        bone->x = spec.x;
        bone->y = spec.y;
        bone->zOrder = spec.z;
        for (const DisplaySpec& display : spec.displays) {
            studio::DisplayData* data = nullptr;
            if (display.type == studio::DISPLAY_SPRITE)
                data = new studio::SpriteDisplayData();
            else if (display.type == studio::DISPLAY_ARMATURE)
                data = new studio::ArmatureDisplayData();
            else
                data = new studio::ParticleDisplayData();
            data->displayName = display.name;
            bone->addDisplayData(data);
            data->release();
        }
        armature->addBoneData(bone);
        studio::MovementBoneData* track = studio::MovementBoneData::create();
        track->name = spec.name;
        studio::FrameData* key = studio::FrameData::create();
        key->displayIndex = spec.displays.empty() ? -1 : 0;
        track->addFrameData(key);
        movement->addMovementBoneData(track);
    }
    studio::AnimationData* animation = studio::AnimationData::create();
    animation->name = name;
    animation->addMovement(movement);
    studio::ArmatureDataManager::getInstance()->addArmatureData(name, armature);
    studio::ArmatureDataManager::getInstance()->addAnimationData(name, animation);
}

class ArmatureGLTest : public test::DrawingGLTest {
protected:
    // The sprite-frame cache outlives single tests, as the programs do: made before the first.
    static void SetUpTestSuite()
    {
        test::DrawingGLTest::SetUpTestSuite();
        engine::SpriteFrameCache::getInstance();
    }

    void SetUp() override
    {
        test::DrawingGLTest::SetUp();
        // 8 x 8 frames of one colour each, and "duo": red on its left half, green on its right.
        addFrame("red.png", 8, 8, [](int) { return kRed; });
        addFrame("green.png", 8, 8, [](int) { return kGreen; });
        addFrame("blue.png", 8, 8, [](int) { return kBlue; });
        addFrame("duo.png", 8, 8, [](int column) { return column < 4 ? kRed : kGreen; });
    }

    void TearDown() override
    {
        for (engine::Node* node : _kept)
            node->release();
        _kept.clear();
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const char* name : {"red.png", "green.png", "blue.png", "duo.png"})
            frames->removeSpriteFrameByName(name);
        // The test's figures go before the data they were made from.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        studio::ArmatureDataManager::destroyInstance();
        test::DrawingGLTest::TearDown();
    }

    void addFrame(const std::string& name, int width, int height, const std::function<Pixel(int)>& colourOf)
    {
        std::vector<uint8_t> rgba;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                for (int channel : colourOf(column))
                    rgba.push_back(static_cast<uint8_t>(channel));
        auto* texture = new engine::Texture2D();
        ASSERT_TRUE(texture->initWithData(
            rgba.data(), static_cast<ssize_t>(rgba.size()), engine::PixelFormat::RGBA8888, width, height,
            engine::Size(static_cast<float>(width), static_cast<float>(height))));
        engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(
            texture, engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
        texture->release();
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }

    // Frames drain the autorelease pool: the test's nodes live until it ends.
    template <class Node> Node* keep(Node* node)
    {
        if (node) {
            node->retain();
            _kept.push_back(node);
        }
        return node;
    }

    // Runs a scene holding `nodes` (at the view's centre unless placed) for two frames, so that
    // displays shown before it are moved to their bones; `inspect` runs after the second frame is
    // drawn, with that frame's draw calls.
    void show(const std::vector<engine::Node*>& nodes, const std::function<void(int draws)>& inspect,
              bool place = true)
    {
        engine::GL::invalidateStateCache();
        engine::Scene* scene = engine::Scene::create();
        for (engine::Node* node : nodes) {
            if (place)
                node->setPosition(test::kGLViewWidth / 2, test::kGLViewHeight / 2);
            scene->addChild(node);
        }
        int frame = 0;
        engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
        engine::EventListenerCustom* listener =
            dispatcher->addCustomEventListener(engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
                if (++frame == 2)
                    inspect(static_cast<int>(director()->getRenderer()->getDrawnBatches()));
            });
        director()->pushScene(scene);
        test::stepFrames(2);
        dispatcher->removeEventListener(listener);
        director()->popScene();
        test::stepFrames(1);
        for (engine::Node* node : nodes)
            node->removeFromParent();
        EXPECT_EQ(frame >= 2, true) << "the scene ran two frames";
    }

    std::vector<engine::Node*> _kept;
};

} // namespace armaturetest
