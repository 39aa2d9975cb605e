// Helpers of the media views' network tests: the HTTP peer of tests/peers, and a certificate
// that no one trusts for the peer's TLS mode.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "network/NetTestSupportPeer.h"
#include "renderer/Texture2D.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace medianet {

// The HTTP peer with `args` after its name.
inline std::unique_ptr<nettest::Peer> startPeer(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"http_peer.py"};
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<nettest::Peer>(test::fixturesDir() + "/../peers", all);
}

// A self-signed certificate for 127.0.0.1, written into `dir` as cert.pem and key.pem; false
// when openssl fails.
inline bool makeUntrustedCertificate(const test::TempDir& dir)
{
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
                             "subjectAltName=IP:127.0.0.1 -keyout '" +
                             dir.file("key.pem") + "' -out '" + dir.file("cert.pem") + "' >/dev/null 2>&1";
    return std::system(make.c_str()) == 0;
}

// The first widget of a kind, the first empty sprite and the first sprite drawn with a texture of
// its own fill process-wide caches, which stay: one frame with each, before any test counts.
inline void warmSharedCaches(engine::Node* widget)
{
    const uint8_t pixels[16] = {};
    auto* texture = new engine::Texture2D();
    texture->initWithData(pixels, sizeof(pixels), engine::Texture2D::PixelFormat::RGBA8888, 2, 2,
                          engine::Size(2, 2));
    engine::Scene* warm = engine::Scene::create();
    warm->addChild(engine::Sprite::createWithTexture(texture));
    warm->addChild(widget);
    warm->addChild(engine::Sprite::create());
    texture->release();
    engine::Director::getInstance()->pushScene(warm);
    test::stepFrames(1);
    engine::Director::getInstance()->popScene();
    test::stepFrames(1);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace medianet
