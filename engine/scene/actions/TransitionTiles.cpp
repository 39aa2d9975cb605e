// The transitions that draw a scene through a grid: tiles turned off or faded out over the in
// scene, and the split into columns or rows. The grid node is a proxy the transition owns: it is
// no child of any scene, is entered and exited by hand, targets the scene it shows and is drawn
// from the transition's own draw step.
#include <new>

#include "scene/NodeGrid.h"
#include "scene/SceneHost.h"
#include "scene/actions/ActionEase.h"
#include "scene/actions/ActionGrid.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionTiledGrid.h"
#include "scene/actions/TransitionScene.h"

namespace engine {

namespace {

// Tiles about square whatever the window's shape: 12 rows and as many columns as fit.
Size transitionTilesGridSize()
{
    SceneHost* host = SceneHost::current();
    const Size s = host ? host->getWinSize() : Size::ZERO;
    // The test is written as a negation so that a NaN height takes this way out too. With no
    // current host the size is Size::ZERO, and the plain 12 by 12 grid is returned before the
    // division below is reached.
    if (!(s.height > 0.0f))
        return Size(12.0f, 12.0f);
    const float aspect = s.width / s.height;
    // The inner cast cuts the fraction off so that the column count is whole: a 1920 by 1080
    // window has an aspect of 1.78, 1.78 * 12 is 21.3, and the grid gets 21 columns by 12 rows.
    return Size(static_cast<float>(static_cast<int>(aspect * 12.0f)), 12.0f);
}

// Drops the proxy's target and leaves it; what still runs on it (only when the transition was
// cut short) stops, so that nothing calls back into the transition later.
void transitionTilesReleaseProxyTarget(NodeGrid* proxy)
{
    if (!proxy)
        return;
    // The actions are stopped while the proxy still has its target; only then is the target
    // cleared and the exit made that answers the onEnter() called by hand in the transitions.
    proxy->stopAllActions();
    proxy->setTarget(nullptr);
    proxy->onExit();
}

} // namespace

// ---- [TurnOffTiles] -----------------------------------------------------------------------------

TransitionTurnOffTiles::TransitionTurnOffTiles() : _gridProxy(NodeGrid::create()) {}

TransitionTurnOffTiles::~TransitionTurnOffTiles() = default;

TransitionTurnOffTiles* TransitionTurnOffTiles::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionTurnOffTiles();
    // When the allocation fails, the && skips initWithDuration() and hands on false together with
    // the null pointer.
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionTurnOffTiles::chooseDrawOrder()
{
    // False sends draw() into its else branch, where the grid with the out scene is visited last.
    // Each tile turned off then uncovers the in scene beneath it.
    _isInSceneOnTop = false;
}

void TransitionTurnOffTiles::onEnter()
{
    TransitionScene::onEnter();
    // If startsAnimation() declines, only the base class's entry has taken place: the proxy gets
    // no target and no action, and finish() is not called from here.
    if (!startsAnimation())
        return;
    // Otherwise finish() is called from the sequence run on the proxy. With no proxy there is
    // nothing to run it on, so the transition ends at once instead of waiting for a call that
    // would not come.
    if (!_gridProxy) {
        finish();
        return;
    }
    _gridProxy->setTarget(_outScene);
    _gridProxy->onEnter();

    auto* toff = TurnOffTiles::create(_duration, transitionTilesGridSize());
    // The tiles take the whole _duration, finish() follows, and StopGrid comes last. The closing
    // nullptr marks the end of the argument list.
    _gridProxy->runAction(Sequence::create(
        easeActionWithAction(toff), callHoldingThis([this]() { finish(); }), StopGrid::create(), nullptr));
}

void TransitionTurnOffTiles::onExit()
{
    // The proxy lets go of the out scene before the base class does its own exit work, so by then
    // no grid action is running on it.
    transitionTilesReleaseProxyTarget(_gridProxy);
    TransitionScene::onExit();
}

ActionInterval* TransitionTurnOffTiles::easeActionWithAction(ActionInterval* action)
{
    // No easing is added here. onEnter() passes its tile action through this method and runs
    // whatever comes back.
    return action;
}

void TransitionTurnOffTiles::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Both branches further down call _inScene directly, so a transition without an in scene is
    // left to the base class's drawing.
    if (!_inScene) {
        TransitionScene::draw(renderer, transform, flags);
        return;
    }
    // This goes past TransitionScene::draw() straight to Scene::draw(), because the two scenes are
    // visited below in an order chosen here.
    Scene::draw(renderer, transform, flags);
    // What is visited later covers what came before, so the flag decides whether the in scene or
    // the grid ends up on top.
    if (_isInSceneOnTop) {
        if (_gridProxy)
            _gridProxy->visit(renderer, transform, flags);
        _inScene->visit(renderer, transform, flags);
    } else {
        _inScene->visit(renderer, transform, flags);
        if (_gridProxy)
            _gridProxy->visit(renderer, transform, flags);
    }
}

// ---- [SplitCols and SplitRows] ------------------------------------------------------------------

TransitionSplitCols::TransitionSplitCols() : _gridProxy(NodeGrid::create()) {}

TransitionSplitCols::~TransitionSplitCols() = default;

TransitionSplitCols* TransitionSplitCols::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionSplitCols();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

ActionInterval* TransitionSplitCols::action()
{
    // Only half the time is used, since onEnter() runs this action and then its reverse: a
    // _duration of 1.2 gives 0.6 for the way out and 0.6 for the way back.
    return SplitCols::create(_duration / 2.0f, 3);
}

ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* action)
{
    // onEnter() hands over the whole inner sequence, so a single ease spans the split, the change
    // of scene and the return, rather than one ease for each half.
    return EaseInOut::create(action, 3.0f);
}

void TransitionSplitCols::retargetGridToInScene()
{
    // Runs between the two halves of the split. The same grid that took the out scene apart then
    // puts the in scene together, with no second proxy.
    if (_gridProxy)
        _gridProxy->setTarget(_inScene);
}

void TransitionSplitCols::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    if (!_gridProxy) {
        finish();
        return;
    }
    _gridProxy->setTarget(_outScene);
    _gridProxy->onEnter();

    ActionInterval* split = action();
    // action() describes only the way out. The way back is derived from it, so both halves have
    // the same length and the same number of strips.
    ActionInterval* back = split ? split->reverse() : nullptr;
    // The change of target has to sit between the halves, when the strips are furthest displaced;
    // earlier or later, one scene would replace the other while its strips are still in view.
    auto* seq =
        Sequence::create(split, callHoldingThis([this]() { retargetGridToInScene(); }), back, nullptr);
    // finish() and StopGrid stand outside the eased part, so they come after the in scene is whole
    // again.
    _gridProxy->runAction(Sequence::create(easeActionWithAction(seq), callHoldingThis([this]() { finish(); }),
                                           StopGrid::create(), nullptr));
}

void TransitionSplitCols::onExit()
{
    // Clears whichever scene the proxy shows at this moment: the out scene if the transition is
    // cut short in its first half, the in scene after that.
    transitionTilesReleaseProxyTarget(_gridProxy);
    TransitionScene::onExit();
}

void TransitionSplitCols::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Neither scene is visited by itself. The proxy's target is the one scene on show, so the grid
    // alone draws the out scene in the first half and the in scene in the second.
    Scene::draw(renderer, transform, flags);
    if (_gridProxy)
        _gridProxy->visit(renderer, transform, flags);
}

TransitionSplitRows* TransitionSplitRows::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionSplitRows();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

ActionInterval* TransitionSplitRows::action()
{
    // Half of _duration, for the same reason as with the columns: the reversed action fills the
    // other half.
    return SplitRows::create(_duration / 2.0f, 3);
}

// ---- [FadeTR, FadeBL, FadeUp, FadeDown] ---------------------------------------------------------

TransitionFadeTR::TransitionFadeTR() : _gridProxy(NodeGrid::create()) {}

TransitionFadeTR::~TransitionFadeTR() = default;

TransitionFadeTR* TransitionFadeTR::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionFadeTR();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionFadeTR::chooseDrawOrder()
{
    // The grid has to be visited last in draw(); otherwise the in scene would cover the tiles
    // while they fade.
    _isInSceneOnTop = false;
}

ActionInterval* TransitionFadeTR::actionWithSize(const Size& size)
{
    // The fade gets the whole _duration, as no reverse follows it. The other fades differ from
    // this one only in the tile action they create at this point.
    return FadeOutTRTiles::create(_duration, size);
}

ActionInterval* TransitionFadeTR::easeActionWithAction(ActionInterval* action)
{
    return action;
}

void TransitionFadeTR::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    // The end of the transition hangs on the proxy's sequence, so a missing proxy means finishing
    // immediately.
    if (!_gridProxy) {
        finish();
        return;
    }
    _gridProxy->setTarget(_outScene);
    _gridProxy->onEnter();

    // The direction of the fade is settled by actionWithSize() alone; target, easing and ending
    // are the same whichever tile action it returns.
    ActionInterval* fade = actionWithSize(transitionTilesGridSize());
    _gridProxy->runAction(Sequence::create(
        easeActionWithAction(fade), callHoldingThis([this]() { finish(); }), StopGrid::create(), nullptr));
}

void TransitionFadeTR::onExit()
{
    transitionTilesReleaseProxyTarget(_gridProxy);
    TransitionScene::onExit();
}

void TransitionFadeTR::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_inScene) {
        TransitionScene::draw(renderer, transform, flags);
        return;
    }
    Scene::draw(renderer, transform, flags);
    // With the flag false, as chooseDrawOrder() sets it, the in scene is laid down first and the
    // fading tiles of the out scene go over it.
    if (_isInSceneOnTop) {
        if (_gridProxy)
            _gridProxy->visit(renderer, transform, flags);
        _inScene->visit(renderer, transform, flags);
    } else {
        _inScene->visit(renderer, transform, flags);
        if (_gridProxy)
            _gridProxy->visit(renderer, transform, flags);
    }
}

TransitionFadeBL* TransitionFadeBL::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionFadeBL();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

ActionInterval* TransitionFadeBL::actionWithSize(const Size& size)
{
    // Lasts the full _duration on the grid size that onEnter() worked out, so the columns follow
    // the window's shape here too.
    return FadeOutBLTiles::create(_duration, size);
}

TransitionFadeUp* TransitionFadeUp::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionFadeUp();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

ActionInterval* TransitionFadeUp::actionWithSize(const Size& size)
{
    return FadeOutUpTiles::create(_duration, size);
}

TransitionFadeDown* TransitionFadeDown::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionFadeDown();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

ActionInterval* TransitionFadeDown::actionWithSize(const Size& size)
{
    return FadeOutDownTiles::create(_duration, size);
}

} // namespace engine
