// Helpers of the bone and skeleton node tests: the drawing fixture (window-pixel projection, black
// clear) with a white texture for skins, skins made of that texture in one colour, and the
// colours read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/base/AutoreleasePool.h"
#include "renderer/Texture2D.h"
#include "scene/Sprite.h"
#include "scene/draw/DrawTestSupport.h"

namespace bonetest {

using drawtest::kBlack;
using drawtest::kBlue;
using drawtest::kGreen;
using drawtest::kRed;
using drawtest::Pixel;
using drawtest::pixelNear;
using drawtest::readPixel;

class BoneGLTest : public drawtest::DrawGLTest {
protected:
    void SetUp() override
    {
        drawtest::DrawGLTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::vector<uint8_t> white(4 * 4 * 4, 255);
        _white = new engine::Texture2D();
        _white->initWithData(white.data(), static_cast<ssize_t>(white.size()),
                             engine::Texture2D::PixelFormat::RGBA8888, 4, 4, engine::Size(4, 4));
        _white->setAliasTexParameters();
    }

    void TearDown() override
    {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        if (_white)
            _white->release();
        drawtest::DrawGLTest::TearDown();
    }

    // A 40 x 40 skin of one colour centred on (x, y) of its parent, named `name`.
    engine::Sprite* skin(const engine::Color3B& colour, float x, float y, const char* name = "")
    {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(_white);
        sprite->setScale(10.0f);
        sprite->setColor(colour);
        sprite->setPosition(engine::Vec2(x, y));
        sprite->setName(name);
        return sprite;
    }

private:
    engine::Texture2D* _white = nullptr;
};

} // namespace bonetest
