// The snapshot transitions: the cross-fade of two render-texture snapshots and the progress
// family, whose ProgressTimer shows one snapshot. A snapshot that cannot be taken (no memory for
// the texture) ends the transition at once rather than leave it, and event dispatch, stuck.
#include "scene/actions/TransitionProgress.h"

#include <new>

#include "scene/Layer.h"
#include "scene/ProgressTimer.h"
#include "scene/RenderTexture.h"
#include "scene/SceneHost.h"
#include "scene/Sprite.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionProgressTimer.h"

namespace engine {

namespace {

// GL_DEPTH24_STENCIL8_OES: depth and stencil in one buffer, as the scenes may clip.
constexpr GLuint kSnapshotDepthStencilFormat = 0x88F0;

Size snapshotWinSize()
{
    SceneHost* host = SceneHost::current();
    return host ? host->getWinSize() : Size::ZERO;
}

// A window-sized render texture centred on the window, holding `scene` as drawn now (cleared to
// opaque black first when asked); null when the texture cannot be made.
RenderTexture* snapshotOf(Scene* scene, bool clearToBlack)
{
    const Size size = snapshotWinSize();
    RenderTexture* texture =
        RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                              Texture2D::PixelFormat::RGBA8888, kSnapshotDepthStencilFormat);
    if (!texture)
        return nullptr;
    if (Sprite* sprite = texture->getSprite())
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    texture->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    texture->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (clearToBlack)
        texture->beginWithClear(0.0f, 0.0f, 0.0f, 1.0f);
    else
        texture->begin();
    scene->visit();
    texture->end();
    return texture;
}

// The progress node of the subclasses: the snapshot's sprite, the right way up, centred on the
// window.
ProgressTimer* snapshotProgressNode(RenderTexture* texture)
{
    if (!texture || !texture->getSprite())
        return nullptr;
    ProgressTimer* node = ProgressTimer::create(texture->getSprite());
    if (!node)
        return nullptr;
    node->getSprite()->setFlippedY(true);
    return node;
}

void snapshotPlaceProgressNode(ProgressTimer* node)
{
    const Size size = snapshotWinSize();
    node->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
}

// A radial progress node over the snapshot, full at the start.
ProgressTimer* snapshotRadialNode(RenderTexture* texture, bool reverseDirection)
{
    ProgressTimer* node = snapshotProgressNode(texture);
    if (!node)
        return nullptr;
    node->setType(ProgressTimer::Type::RADIAL);
    node->setReverseDirection(reverseDirection);
    node->setPercentage(100.0f);
    snapshotPlaceProgressNode(node);
    return node;
}

// A bar progress node over the snapshot that grows from `midpoint` along `changeRate`.
ProgressTimer* snapshotBarNode(RenderTexture* texture, const Vec2& midpoint, const Vec2& changeRate,
                               float percentage)
{
    ProgressTimer* node = snapshotProgressNode(texture);
    if (!node)
        return nullptr;
    node->setType(ProgressTimer::Type::BAR);
    node->setMidpoint(midpoint);
    node->setBarChangeRate(changeRate);
    node->setPercentage(percentage);
    snapshotPlaceProgressNode(node);
    return node;
}

} // namespace

// ---- [TransitionCrossFade] ----------------------------------------------------------------------

TransitionCrossFade* TransitionCrossFade::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionCrossFade();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionCrossFade::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/)
{
    // Only the snapshots (the layer child) are drawn, never the live scenes.
}

void TransitionCrossFade::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;

    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 0));
    RenderTexture* inTexture = layer ? snapshotOf(_inScene, false) : nullptr;
    RenderTexture* outTexture = inTexture ? snapshotOf(_outScene, false) : nullptr;
    if (!outTexture) {
        hideOutShowIn();
        finish();
        return;
    }

    inTexture->getSprite()->setBlendFunc(BlendFunc{GL_ONE, GL_ONE});
    outTexture->getSprite()->setBlendFunc(BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    layer->addChild(inTexture);
    layer->addChild(outTexture);
    inTexture->getSprite()->setOpacity(255);
    outTexture->getSprite()->setOpacity(255);

    outTexture->getSprite()->runAction(Sequence::create(FadeTo::create(_duration, 0),
                                                        callHoldingThis([this]() { hideOutShowIn(); }),
                                                        callHoldingThis([this]() { finish(); }), nullptr));
    addChild(layer, 2, kTransitionFadeLayerTag);
}

void TransitionCrossFade::onExit()
{
    if (Node* layer = getChildByTag(kTransitionFadeLayerTag)) {
        // Only a transition cut short still fades: stop it, so that nothing calls back later.
        for (Node* texture : layer->getChildren()) {
            if (auto* snapshot = dynamic_cast<RenderTexture*>(texture)) {
                if (Sprite* sprite = snapshot->getSprite())
                    sprite->stopAllActions();
            }
        }
    }
    removeChildByTag(kTransitionFadeLayerTag, false);
    TransitionScene::onExit();
}

// ---- [TransitionProgress] -----------------------------------------------------------------------

TransitionProgress* TransitionProgress::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionProgress();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionProgress::chooseDrawOrder()
{
    _isInSceneOnTop = false;
}

void TransitionProgress::setUpProgress()
{
    _modifiedScene = _outScene;
    _fromPercentage = 100.0f;
    _toPercentage = 0.0f;
}

ProgressTimer* TransitionProgress::buildProgressNode(RenderTexture* /*texture*/)
{
    return nullptr;
}

void TransitionProgress::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    setUpProgress();

    RenderTexture* texture = _modifiedScene ? snapshotOf(_modifiedScene, true) : nullptr;
    if (_modifiedScene == _outScene)
        hideOutShowIn();
    ProgressTimer* node = texture ? buildProgressNode(texture) : nullptr;
    if (!node) {
        // Nothing to animate (the base class, or no snapshot): show the in scene and hand over.
        hideOutShowIn();
        finish();
        return;
    }

    node->runAction(Sequence::create(ProgressFromTo::create(_duration, _fromPercentage, _toPercentage),
                                     callHoldingThis([this]() { finish(); }), nullptr));
    addChild(node, 2, kTransitionProgressTag);
}

void TransitionProgress::onExit()
{
    removeChildByTag(kTransitionProgressTag, true);
    TransitionScene::onExit();
}

// ---- [The progress shapes] ----------------------------------------------------------------------

TransitionProgressRadialCCW* TransitionProgressRadialCCW::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionProgressRadialCCW();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

ProgressTimer* TransitionProgressRadialCCW::buildProgressNode(RenderTexture* texture)
{
    return snapshotRadialNode(texture, false);
}

TransitionProgressRadialCW* TransitionProgressRadialCW::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionProgressRadialCW();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

ProgressTimer* TransitionProgressRadialCW::buildProgressNode(RenderTexture* texture)
{
    return snapshotRadialNode(texture, true);
}

TransitionProgressHorizontal* TransitionProgressHorizontal::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionProgressHorizontal();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

ProgressTimer* TransitionProgressHorizontal::buildProgressNode(RenderTexture* texture)
{
    return snapshotBarNode(texture, Vec2(1.0f, 0.0f), Vec2(1.0f, 0.0f), 100.0f);
}

TransitionProgressVertical* TransitionProgressVertical::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionProgressVertical();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

ProgressTimer* TransitionProgressVertical::buildProgressNode(RenderTexture* texture)
{
    return snapshotBarNode(texture, Vec2(0.0f, 0.0f), Vec2(0.0f, 1.0f), 100.0f);
}

TransitionProgressInOut* TransitionProgressInOut::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionProgressInOut();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionProgressInOut::chooseDrawOrder()
{
    _isInSceneOnTop = false;
}

void TransitionProgressInOut::setUpProgress()
{
    _modifiedScene = _inScene;
    _fromPercentage = 0.0f;
    _toPercentage = 100.0f;
}

ProgressTimer* TransitionProgressInOut::buildProgressNode(RenderTexture* texture)
{
    return snapshotBarNode(texture, Vec2(0.5f, 0.5f), Vec2(1.0f, 1.0f), 0.0f);
}

TransitionProgressOutIn* TransitionProgressOutIn::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionProgressOutIn();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

ProgressTimer* TransitionProgressOutIn::buildProgressNode(RenderTexture* texture)
{
    return snapshotBarNode(texture, Vec2(0.5f, 0.5f), Vec2(1.0f, 1.0f), 100.0f);
}

} // namespace engine
