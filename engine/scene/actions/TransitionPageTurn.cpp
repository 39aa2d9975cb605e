// TransitionPageTurn: two grid proxies, one per scene, and a PageTurn3D on the one that turns.
#include "scene/actions/TransitionPageTurn.h"

#include <new>

#include "scene/NodeGrid.h"
#include "scene/SceneHost.h"
#include "scene/actions/ActionGrid.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionPageTurn3D.h"

namespace engine {

namespace {

// What still runs on the proxy only runs when the transition was cut short: it stops, so that
// nothing calls back into the transition later.
void pageTurnReleaseProxy(NodeGrid* proxy)
{
    if (!proxy)
        return;
    // The base, when cut short, stops only the actions it finds on the two scenes. The turn runs
    // on a proxy, so it has to be stopped here.
    proxy->stopAllActions();
    proxy->setTarget(nullptr);
    proxy->onExit();
}

} // namespace

TransitionPageTurn::TransitionPageTurn()
    : _inSceneProxy(NodeGrid::create()), _outSceneProxy(NodeGrid::create())
{
}

TransitionPageTurn::~TransitionPageTurn() = default;

TransitionPageTurn* TransitionPageTurn::create(float t, Scene* scene, bool backwards)
{
    auto* transition = new (std::nothrow) TransitionPageTurn();
    return autoreleaseOrDelete(transition, transition && transition->initWithDuration(t, scene, backwards));
}

bool TransitionPageTurn::initWithDuration(float t, Scene* scene, bool backwards)
{
    // Stored first: the draw order chosen during the base initialisation depends on it.
    _back = backwards;
    return TransitionScene::initWithDuration(t, scene);
}

// The turning page is on top: the in scene when it turns back in, the out scene when it curls
// away.
void TransitionPageTurn::chooseDrawOrder()
{
    _isInSceneOnTop = _back;
}

ActionInterval* TransitionPageTurn::actionWithSize(const Size& vector)
{
    PageTurn3D* turn = PageTurn3D::create(_duration, vector);
    if (_back && turn)
        return ReverseTime::create(turn);
    return turn;
}

void TransitionPageTurn::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    if (!_inSceneProxy || !_outSceneProxy) {
        finish();
        return;
    }
    _inSceneProxy->setTarget(_inScene);
    _outSceneProxy->setTarget(_outScene);
    // The proxies are members, not children, so the base's onEnter does not reach them, and an
    // action on a node that is not running would stay paused.
    _inSceneProxy->onEnter();
    _outSceneProxy->onEnter();

    SceneHost* host = SceneHost::current();
    const Size s = host ? host->getWinSize() : Size::ZERO;
    // 960 by 640 gives 16 by 12 cells, 640 by 960 gives 12 by 16; a square or missing window also
    // takes 12 by 16.
    const Size gridSize = s.width > s.height ? Size(16.0f, 12.0f) : Size(12.0f, 16.0f);
    ActionInterval* action = actionWithSize(gridSize);
    auto* finishCall = callHoldingThis([this]() { finish(); });

    if (_back) {
        // Hidden until the sequence's Show, or the in scene could be drawn flat over the out scene
        // before the reversed turn begins.
        _inSceneProxy->setVisible(false);
        _inSceneProxy->runAction(
            Sequence::create(Show::create(), action, finishCall, StopGrid::create(), nullptr));
    } else {
        _outSceneProxy->runAction(Sequence::create(action, finishCall, StopGrid::create(), nullptr));
    }
}

void TransitionPageTurn::onExit()
{
    // Before the base, so that the proxies have let go of both scenes by the time the base exits
    // them.
    pageTurnReleaseProxy(_outSceneProxy);
    pageTurnReleaseProxy(_inSceneProxy);
    TransitionScene::onExit();
}

void TransitionPageTurn::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_inSceneProxy || !_outSceneProxy) {
        TransitionScene::draw(renderer, transform, flags);
        return;
    }
    // Scene's draw, not TransitionScene's, which would visit both scenes a second time, outside
    // their grids.
    Scene::draw(renderer, transform, flags);
    if (_isInSceneOnTop) {
        _outSceneProxy->visit(renderer, transform, flags);
        _inSceneProxy->visit(renderer, transform, flags);
    } else {
        _inSceneProxy->visit(renderer, transform, flags);
        _outSceneProxy->visit(renderer, transform, flags);
    }
}

} // namespace engine
