// TransitionScene: the enter/exit/cleanup protocol with the director, the hand-over to the
// incoming scene, and the transition families driven by node actions.
//
// Sections: [TransitionScene] [TransitionSceneOriented] [RotoZoom and JumpZoom] [MoveIn] [SlideIn]
// [ShrinkGrow] [Flips] [Fade]
#include "scene/actions/TransitionScene.h"

#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/base/Log.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"
#include "scene/ClippingNode.h"
#include "scene/Layer.h"
#include "scene/NodeGrid.h"
#include "scene/ProtectedNode.h"
#include "scene/SceneHost.h"
#include "scene/WalkGuard.h"
#include "scene/actions/ActionCamera.h"
#include "scene/actions/ActionEase.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"

namespace engine {

namespace {

// The tag of the actions a transition runs on its two scenes.
constexpr int kTransitionSceneActionTag = 0x7EA5;

Size transitionWinSize()
{
    SceneHost* host = SceneHost::current();
    return host ? host->getWinSize() : Size::ZERO;
}

// Lets go of one of the two scenes. When the transition is the last to hold it, the scene goes
// now: it is exited when still running and cleaned up, so that no action or timer of its tree
// is left behind in the managers that would keep parts of it alive.
void transitionLetGoOfScene(RefPtr<Scene>& scene, TransitionScene::SceneFate fate)
{
    if (!scene)
        return;
    // A count of one means this reference is the last. With a higher count the scene is neither
    // exited nor cleaned up here, only released.
    if (scene->getReferenceCount() == 1) {
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        if (fate != TransitionScene::SceneFate::CleanedUp)
            scene->cleanup();
    }
    scene = nullptr;
}

} // namespace

// ---- [TransitionScene] --------------------------------------------------------------------------

TransitionScene* TransitionScene::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionScene();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

TransitionScene::~TransitionScene()
{
    // Entered and never exited (entered by hand, outside the director): event dispatch, which
    // enter turned off, comes back with the transition's going.
    if (_running && _eventDispatcher)
        _eventDispatcher->setEnabled(true);
    transitionLetGoOfScene(_inScene, _inSceneFate);
    transitionLetGoOfScene(_outScene, _outSceneFate);
}

// Takes the out scene from the host's running scene and starts nothing: the phase stays Made until
// startFrom, which may still put another out scene in place.
bool TransitionScene::initWithDuration(float t, Scene* scene)
{
    ENGINE_FAIL_IF(!scene, false, "TransitionScene: no incoming scene");
    // A transition reachable from its own in scene would be visited and entered from within
    // itself. Nodes can be added after this check, so onEnter walks the scenes again.
    ENGINE_FAIL_IF(reaches(scene, this), false,
                   "TransitionScene: the incoming scene holds the transition itself");
    if (!Scene::init())
        return false;
    SceneHost* host = SceneHost::current();
    Scene* running = host ? host->getRunningScene() : nullptr;
    ENGINE_FAIL_IF(running == scene, false, "TransitionScene: the incoming scene is the one running now");

    _duration = t;
    _inScene = scene;

    // With nothing running, an empty scene stands in, so that the subclasses can animate _outScene
    // without a null check.
    _outScene = running ? running : Scene::create();
    ENGINE_FAIL_IF(!_outScene, false, "TransitionScene: no memory for an empty outgoing scene");

    // Called here and not in a constructor, so that the subclass's override is the one that runs.
    chooseDrawOrder();
    return true;
}

// Moves the phase from Made to Playing, once, and makes the given scene the outgoing one; null
// asks for an empty scene. A second call, or one with the in scene, changes nothing.
void TransitionScene::startFrom(Scene* scene)
{
    if (_phase != Phase::Made || (scene && scene == _inScene))
        return;
    _phase = Phase::Playing;
    if (scene == _outScene)
        return;
    // Held before the old out scene is let go, since the new one may be held only by the old one's
    // tree. If no empty scene can be made, the earlier out scene stays.
    RefPtr<Scene> outgoing = scene ? scene : Scene::create();
    if (!outgoing)
        return;
    transitionLetGoOfScene(_outScene, _outSceneFate);
    _outScene = outgoing;
    // The old fate went with the scene just dropped: a leftover CleanedUp would keep the new scene
    // from ever being marked for cleanup.
    _outSceneFate = SceneFate::Kept;
}

// The order matters: phase and _inSceneGoesOn come first, because onExit reads both; then the
// exit; then the choice of scenes, because cleanup reads the fates. A transition that is not
// running skips the exit.
void TransitionScene::leave(bool inSceneGoesOn, const std::function<bool(Scene*)>& stays)
{
    _inSceneGoesOn = inSceneGoesOn;
    if (_phase == Phase::Playing)
        _phase = Phase::CutShort;
    else if (_phase == Phase::HandedOver)
        _phase = Phase::Left;
    if (_running) {
        onExitTransitionDidStart();
        onExit();
    }
    chooseScenesToCleanUp(inSceneGoesOn, stays);
    cleanup();
}

// Decides what cleanup() will do with each scene, without cleaning anything yet. If the in scene
// goes on and the out scene does not stay, they become Kept and ToCleanUp. A later call may change
// the choice, except for CleanedUp. stays is not asked about a null scene.
void TransitionScene::chooseScenesToCleanUp(bool inSceneGoesOn, const std::function<bool(Scene*)>& stays)
{
    // A scene cleaned up already stays so.
    const auto choose = [](SceneFate& fate, bool cleanUp) {
        if (fate != SceneFate::CleanedUp)
            fate = cleanUp ? SceneFate::ToCleanUp : SceneFate::Kept;
    };
    const bool cleanUpIn = _inScene && !inSceneGoesOn && !stays(_inScene);
    choose(_outSceneFate, _outScene && !stays(_outScene));
    choose(_inSceneFate, cleanUpIn);
    // An in scene that is a transition too (one the director never played) goes with this one,
    // and so do its own scenes: its cleanup, run from this one's, cleans them up.
    auto* nested = cleanUpIn ? dynamic_cast<TransitionScene*>(_inScene.get()) : nullptr;
    // False, because the nested in scene cannot run on once the nested transition goes; only stays
    // can still keep it from being cleaned up.
    if (nested)
        nested->chooseScenesToCleanUp(false, stays);
}

void TransitionScene::chooseDrawOrder()
{
    _isInSceneOnTop = true;
}

// Tells whether the transition can be found from root, root itself included. It follows more than
// plain children: also protected children, a clipping node's stencil, a grid's target and another
// transition's two scenes, as a loop can close through these too.
bool TransitionScene::reaches(const Node* root, const Node* transition)
{
    // Without recursion, and each node once: a loop closed elsewhere must not keep the walk going.
    std::vector<const Node*> pending{root};
    std::unordered_set<const Node*> seen;
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        // Null links are pushed below without a check and dropped here, so a null root gives
        // false. insert reports false for a node met before, which also ends loops.
        if (!node || !seen.insert(node).second)
            continue;
        if (node == transition)
            return true;
        const Vector<Node*>& children = node->getChildren();
        pending.insert(pending.end(), children.begin(), children.end());
        if (const auto* owner = dynamic_cast<const ProtectedNode*>(node)) {
            const Vector<Node*>& own = owner->getProtectedChildren();
            pending.insert(pending.end(), own.begin(), own.end());
        } else if (const auto* clipping = dynamic_cast<const ClippingNode*>(node)) {
            pending.push_back(clipping->getStencil());
        } else if (const auto* grid = dynamic_cast<const NodeGrid*>(node)) {
            pending.push_back(grid->getTarget());
        } else if (const auto* other = dynamic_cast<const TransitionScene*>(node)) {
            pending.push_back(other->_inScene);
            pending.push_back(other->_outScene);
        }
    }
    return false;
}

// Subclasses ask this right after the base's onEnter, whose guard is gone by then on a normal
// entry. When the transition is entered again from inside its own enter walk, the outer guard
// still stands, so the inner call starts no second animation. A true answer also promises an in
// scene, which the subclasses use unchecked.
bool TransitionScene::startsAnimation() const
{
    return _inScene && !_refusedToStart && !WalkGuard::isUnderWay(this, WalkGuard::Walk::Enter);
}

void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // The two scenes are drawn from the transition's own draw; a loop through them back to the
    // transition is drawn once round.
    WalkGuard guard(this, WalkGuard::Walk::Visit);
    if (!guard.isFirst())
        return;
    Scene::visit(renderer, parentTransform, parentFlags);
}

// The scene on top is drawn last. With _isInSceneOnTop false, for instance, the in scene comes
// first and the out scene covers it.
void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    // A transition made by its constructor and never initialised has neither scene.
    Scene* first = _isInSceneOnTop ? _outScene : _inScene;
    Scene* second = _isInSceneOnTop ? _inScene : _outScene;
    if (first)
        first->visit(renderer, transform, flags);
    if (second)
        second->visit(renderer, transform, flags);
}

// Resets visibility, position, scale, rotation and the additional transform, through which the
// orbit camera of the flips turns a scene. Null is accepted, as either scene may be missing.
void TransitionScene::placeSceneBack(Node* scene, bool visible)
{
    if (!scene)
        return;
    scene->setVisible(visible);
    scene->setPosition(Vec2(0.0f, 0.0f));
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->setAdditionalTransform(nullptr);
}

// Ends the animation but not yet the transition. It is often called from an action's step, so it
// only schedules the hand-over: the director is then asked from the scheduler and not in the
// middle of that action.
void TransitionScene::finish()
{
    // Without an in scene there is nothing to hand over.
    if (!_inScene)
        return;
    placeSceneBack(_inScene, true);
    // The out scene stays hidden until the hand-over, or it would be drawn again, back at full
    // size, in the meantime.
    placeSceneBack(_outScene, false);
    schedule(static_cast<SEL_SCHEDULE>(&TransitionScene::handOverToInScene), 0.0f);
}

void TransitionScene::hideOutShowIn()
{
    if (_inScene)
        _inScene->setVisible(true);
    if (_outScene)
        _outScene->setVisible(false);
}

void TransitionScene::handOverToInScene(float /*dt*/)
{
    unschedule(static_cast<SEL_SCHEDULE>(&TransitionScene::handOverToInScene));
    // A stale hand-over (the director has moved on, or was asked for another scene since) changes
    // nothing: the scene asked for last wins, and this transition leaves when that scene comes in.
    SceneHost* host = SceneHost::current();
    if (!host || !host->handOver(this))
        return;
    // Set only once the host has accepted. A refused transition stays in Playing, so leave and
    // onExit still treat it as cut short.
    _phase = Phase::HandedOver;
    // Put back in place again: an action of the animation that ended in the same step as the
    // one calling finish, but after it, may have moved a scene once more (the slides move both
    // scenes by relative steps, and only one of them calls finish).
    placeSceneBack(_inScene, true);
    // Visible again, unlike in finish: the out scene may be used later and must not stay hidden.
    placeSceneBack(_outScene, true);
}

// Runs an action that onExit can find again by its tag, so that cutting the transition short
// leaves the scene's own actions running. A null node or action is skipped.
void TransitionScene::runTransitionAction(Node* node, Action* action)
{
    if (!node || !action)
        return;
    action->setTag(kTransitionSceneActionTag);
    node->runAction(action);
}

// Wraps a step so that its action keeps the transition alive; the steps capture a bare this and
// rely on that. The hold also means that an action left running would keep the transition, one
// more reason for a cut-short exit to stop them.
CallFunc* TransitionScene::callHoldingThis(std::function<void()> step)
{
    RefPtr<TransitionScene> held = this;
    return CallFunc::create([held, step = std::move(step)]() { step(); });
}

// Turns event dispatch off, tells the out scene that it is leaving without exiting it, and enters
// the in scene. Subclasses call this first and add their actions afterwards, since actions on a
// scene that is not running would not advance.
void TransitionScene::onEnter()
{
    if (scriptTakesOverNodeEvent(kNodeOnEnter))
        return;
    WalkGuard guard(this, WalkGuard::Walk::Enter);
    if (!guard.isFirst())
        return;
    Scene::onEnter();
    if (_eventDispatcher)
        _eventDispatcher->setEnabled(false);
    // Walked from inside its own scenes the transition would draw and enter itself again: it
    // plays nothing and hands the in scene over at once.
    _refusedToStart = _inScene && (reaches(_inScene, this) || reaches(_outScene, this));
    if (_refusedToStart)
        log("TransitionScene: its incoming or outgoing scene holds the transition itself; it hands over "
            "without playing");
    if (_outScene)
        _outScene->onExitTransitionDidStart();
    if (_inScene)
        _inScene->onEnter();
    if (_refusedToStart)
        finish();
}

// Counterpart of onEnter. The out scene was told at entry that its exit starts, so only its onExit
// is due here; an in scene that leaves too still needs both calls.
void TransitionScene::onExit()
{
    if (scriptTakesOverNodeEvent(kNodeOnExit))
        return;
    WalkGuard guard(this, WalkGuard::Walk::Exit);
    if (!guard.isFirst())
        return;
    Scene::onExit();
    if (_eventDispatcher)
        _eventDispatcher->setEnabled(true);

    if (_phase != Phase::HandedOver && _phase != Phase::Left) {
        // Cut short: the director moves on to another scene. Nothing the animation still runs
        // may call back into this transition, and a scene that stays in use is back in place.
        unschedule(static_cast<SEL_SCHEDULE>(&TransitionScene::handOverToInScene));
        if (_inScene)
            _inScene->stopAllActionsByTag(kTransitionSceneActionTag);
        if (_outScene)
            _outScene->stopAllActionsByTag(kTransitionSceneActionTag);
        placeSceneBack(_inScene, true);
        placeSceneBack(_outScene, true);
    }

    if (_outScene)
        _outScene->onExit();
    // The in scene leaves with the transition, unless the director leaving it said it runs on.
    if (_inScene && _inScene->isRunning()) {
        if (_inSceneGoesOn) {
            _inScene->onEnterTransitionDidFinish();
        } else {
            _inScene->onExitTransitionDidStart();
            _inScene->onExit();
        }
    }

    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->garbageCollect();
}

// Cleans up the transition itself, then the scenes marked ToCleanUp by chooseScenesToCleanUp; a
// Kept scene is left alone. Calling it again cleans no scene twice.
void TransitionScene::cleanup()
{
    // The actions the base stops may be all that keeps the transition.
    const RefPtr<Node> hold = holdDuringCall(this);
    if (scriptTakesOverNodeEvent(kNodeOnCleanup))
        return;
    Scene::cleanup();
    if (_outSceneFate == SceneFate::ToCleanUp && _outScene) {
        // Marked before the call, so that a cleanup coming back here through a loop does not clean
        // the scene a second time.
        _outSceneFate = SceneFate::CleanedUp;
        _outScene->cleanup();
    }
    if (_inSceneFate == SceneFate::ToCleanUp && _inScene) {
        _inSceneFate = SceneFate::CleanedUp;
        _inScene->cleanup();
    }
}

// ---- [TransitionSceneOriented] ------------------------------------------------------------------

TransitionSceneOriented* TransitionSceneOriented::create(float t, Scene* scene, int orientation)
{
    auto* transition = new (std::nothrow) TransitionSceneOriented();
    return autoreleaseOrRelease(transition,
                                transition && transition->initWithDuration(t, scene, orientation));
}

bool TransitionSceneOriented::initWithDuration(float t, Scene* scene, int orientation)
{
    if (!TransitionScene::initWithDuration(t, scene))
        return false;
    _orientation = orientation;
    return true;
}

// Plays a flip in two halves: the out scene turns until edge-on and hides, then the in scene turns
// from edge-on to flat. The X angles are held, as their delta is 0. The caller must have hidden
// the in scene.
void TransitionSceneOriented::runFlip(bool forward, float inAngleX, float outAngleX, bool zoomed)
{
    const float half = _duration / 2.0f;
    // Forward, the in scene goes from 270 to 360 and the out scene from 0 to 90; otherwise from 90
    // to 0 and from 0 to -90. Either way the halves meet edge-on, where the swap does not show,
    // and the in scene ends flat.
    const float inAngleZ = forward ? 270.0f : 90.0f;
    const float inDeltaZ = forward ? 90.0f : -90.0f;

    auto* inCamera = OrbitCamera::create(half, 1.0f, 0.0f, inAngleZ, inDeltaZ, inAngleX, 0.0f);
    auto* outCamera = OrbitCamera::create(half, 1.0f, 0.0f, 0.0f, inDeltaZ, outAngleX, 0.0f);
    auto* finishCall = callHoldingThis([this]() { finish(); });

    FiniteTimeAction* inTurn = nullptr;
    FiniteTimeAction* outTurn = nullptr;
    if (zoomed) {
        inTurn = Spawn::create(inCamera, ScaleTo::create(half, 1.0f), Show::create(), nullptr);
        outTurn = Spawn::create(outCamera, ScaleTo::create(half, 0.5f), nullptr);
        runTransitionAction(_inScene, Sequence::create(DelayTime::create(half), inTurn, finishCall, nullptr));
    } else {
        inTurn = inCamera;
        outTurn = outCamera;
        runTransitionAction(
            _inScene, Sequence::create(DelayTime::create(half), Show::create(), inTurn, finishCall, nullptr));
    }
    // The closing delay makes this sequence as long as the in scene's: half for the turn, half for
    // the wait.
    runTransitionAction(_outScene,
                        Sequence::create(outTurn, Hide::create(), DelayTime::create(half), nullptr));
}

// ---- [RotoZoom and JumpZoom] --------------------------------------------------------------------

TransitionRotoZoom* TransitionRotoZoom::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionRotoZoom();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionRotoZoom::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    // 0.001 and not 0: the in scene grows by multiplication, and 0 would stay 0.
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));

    const float half = _duration / 2.0f;
    // The out scene shrinks by 0.001 over two full turns, then waits. Reversed, the wait comes
    // first and the factor becomes 1000, so the in scene goes from 0.001 to 1 while turning back
    // by 720 degrees, starting as the out scene ends.
    auto* rotozoom = Sequence::create(
        Spawn::create(ScaleBy::create(half, 0.001f), RotateBy::create(half, 360.0f * 2.0f), nullptr),
        DelayTime::create(half), nullptr);
    runTransitionAction(_outScene, rotozoom);
    runTransitionAction(
        _inScene, Sequence::create(rotozoom->reverse(), callHoldingThis([this]() { finish(); }), nullptr));
}

TransitionJumpZoom* TransitionJumpZoom::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionJumpZoom();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

// With a duration of 4, the out scene shrinks until 1 and jumps out until 2 while the in scene
// waits; then the in scene jumps in until 3 and grows to full size until 4.
void TransitionJumpZoom::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    const Size s = transitionWinSize();
    _inScene->setScale(0.5f);
    _inScene->setPosition(Vec2(s.width, 0.0f));
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));

    const float quarter = _duration / 4.0f;
    // One jump serves both scenes, one after the other.
    auto* jump = JumpBy::create(quarter, Vec2(-s.width, 0.0f), s.width / 4.0f, 2);
    auto* scaleIn = ScaleTo::create(quarter, 1.0f);
    auto* scaleOut = ScaleTo::create(quarter, 0.5f);
    auto* jumpZoomOut = Sequence::create(scaleOut, jump, nullptr);
    auto* jumpZoomIn = Sequence::create(jump, scaleIn, nullptr);
    auto* delay = DelayTime::create(_duration / 2.0f);

    runTransitionAction(_outScene, jumpZoomOut);
    runTransitionAction(
        _inScene, Sequence::create(delay, jumpZoomIn, callHoldingThis([this]() { finish(); }), nullptr));
}

// ---- [MoveIn] -----------------------------------------------------------------------------------

TransitionMoveInL* TransitionMoveInL::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionMoveInL();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

// Moves the in scene over a still out scene. The right, top and bottom versions supply only
// another start place, since action() ends at (0, 0) wherever the move begins.
void TransitionMoveInL::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    placeScenes();
    ActionInterval* move = action();
    runTransitionAction(_inScene, Sequence::create(easeActionWithAction(move),
                                                   callHoldingThis([this]() { finish(); }), nullptr));
}

ActionInterval* TransitionMoveInL::action()
{
    return MoveTo::create(_duration, Vec2(0.0f, 0.0f));
}

ActionInterval* TransitionMoveInL::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, 2.0f);
}

void TransitionMoveInL::placeScenes()
{
    _inScene->setPosition(Vec2(-transitionWinSize().width, 0.0f));
}

TransitionMoveInR* TransitionMoveInR::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionMoveInR();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionMoveInR::placeScenes()
{
    _inScene->setPosition(Vec2(transitionWinSize().width, 0.0f));
}

TransitionMoveInT* TransitionMoveInT::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionMoveInT();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionMoveInT::placeScenes()
{
    _inScene->setPosition(Vec2(0.0f, transitionWinSize().height));
}

TransitionMoveInB* TransitionMoveInB::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionMoveInB();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionMoveInB::placeScenes()
{
    _inScene->setPosition(Vec2(0.0f, -transitionWinSize().height));
}

// ---- [SlideIn] ----------------------------------------------------------------------------------

// The half point less makes the two scenes overlap, so that no seam shows between them.
constexpr float kTransitionSlideOverlap = 0.5f;

TransitionSlideInL* TransitionSlideInL::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionSlideInL();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

// Moves both scenes by the same step, so that the in scene seems to push the out scene away. The
// steps are relative, so placeScenes and action must agree on direction and distance.
void TransitionSlideInL::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    placeScenes();
    ActionInterval* in = action();
    ActionInterval* out = action();
    runTransitionAction(_outScene, Sequence::create(easeActionWithAction(out),
                                                    callHoldingThis([this]() { finish(); }), nullptr));
    runTransitionAction(_inScene, easeActionWithAction(in));
}

// The overlap has to be covered by one of the scenes: here, as in the top slide, by the out scene;
// in the right and bottom slides by the in scene.
void TransitionSlideInL::chooseDrawOrder()
{
    _isInSceneOnTop = false;
}

void TransitionSlideInL::placeScenes()
{
    // For a width of 480 the start is -479.5; action() adds 479.5, which brings the in scene to
    // exactly 0 and the out scene to 479.5.
    _inScene->setPosition(Vec2(-(transitionWinSize().width - kTransitionSlideOverlap), 0.0f));
}

ActionInterval* TransitionSlideInL::action()
{
    return MoveBy::create(_duration, Vec2(transitionWinSize().width - kTransitionSlideOverlap, 0.0f));
}

ActionInterval* TransitionSlideInL::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, 2.0f);
}

TransitionSlideInR* TransitionSlideInR::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionSlideInR();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionSlideInR::chooseDrawOrder()
{
    _isInSceneOnTop = true;
}

void TransitionSlideInR::placeScenes()
{
    _inScene->setPosition(Vec2(transitionWinSize().width - kTransitionSlideOverlap, 0.0f));
}

ActionInterval* TransitionSlideInR::action()
{
    return MoveBy::create(_duration, Vec2(-(transitionWinSize().width - kTransitionSlideOverlap), 0.0f));
}

TransitionSlideInT* TransitionSlideInT::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionSlideInT();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionSlideInT::chooseDrawOrder()
{
    _isInSceneOnTop = false;
}

void TransitionSlideInT::placeScenes()
{
    _inScene->setPosition(Vec2(0.0f, transitionWinSize().height - kTransitionSlideOverlap));
}

ActionInterval* TransitionSlideInT::action()
{
    // Downwards from the start place: with a height of 320 the in scene goes from 319.5 to 0.
    return MoveBy::create(_duration, Vec2(0.0f, -(transitionWinSize().height - kTransitionSlideOverlap)));
}

TransitionSlideInB* TransitionSlideInB::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionSlideInB();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionSlideInB::chooseDrawOrder()
{
    _isInSceneOnTop = true;
}

void TransitionSlideInB::placeScenes()
{
    _inScene->setPosition(Vec2(0.0f, -(transitionWinSize().height - kTransitionSlideOverlap)));
}

ActionInterval* TransitionSlideInB::action()
{
    return MoveBy::create(_duration, Vec2(0.0f, transitionWinSize().height - kTransitionSlideOverlap));
}

// ---- [ShrinkGrow] -------------------------------------------------------------------------------

TransitionShrinkGrow* TransitionShrinkGrow::create(float t, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionShrinkGrow();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, scene));
}

void TransitionShrinkGrow::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    // The anchors set the points about which the scenes scale: for a width of 480 the in scene
    // grows out of 320 while the out scene shrinks towards 160, so the two sizes change side by
    // side.
    _inScene->setAnchorPoint(Vec2(2.0f / 3.0f, 0.5f));
    _outScene->setAnchorPoint(Vec2(1.0f / 3.0f, 0.5f));

    ActionInterval* scaleOut = ScaleTo::create(_duration, 0.01f);
    ActionInterval* scaleIn = ScaleTo::create(_duration, 1.0f);
    runTransitionAction(_inScene, easeActionWithAction(scaleIn));
    runTransitionAction(_outScene, Sequence::create(easeActionWithAction(scaleOut),
                                                    callHoldingThis([this]() { finish(); }), nullptr));
}

ActionInterval* TransitionShrinkGrow::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, 2.0f);
}

// ---- [Flips] ------------------------------------------------------------------------------------

TransitionFlipX* TransitionFlipX::create(float t, Scene* s, int orientation)
{
    auto* transition = new (std::nothrow) TransitionFlipX();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, s, orientation));
}

TransitionFlipX* TransitionFlipX::create(float t, Scene* s)
{
    return create(t, s, 1);
}

void TransitionFlipX::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    // Hidden until runFlip's Show at half time; otherwise the in scene would already be seen flat
    // while the out scene is still turning.
    _inScene->setVisible(false);
    runFlip(_orientation == 1, 0.0f, 0.0f, false);
}

TransitionFlipY* TransitionFlipY::create(float t, Scene* s, int orientation)
{
    auto* transition = new (std::nothrow) TransitionFlipY();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, s, orientation));
}

TransitionFlipY* TransitionFlipY::create(float t, Scene* s)
{
    // For the Y flips 0 is the forward value, so this default turns forward just as the X flip's 1
    // does.
    return create(t, s, 0);
}

void TransitionFlipY::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    _inScene->setVisible(false);
    // The X angle of 90, the same for both scenes, tips the orbit so that the scenes turn about
    // the other axis than in the X flip.
    runFlip(_orientation == 0, 90.0f, 90.0f, false);
}

TransitionFlipAngular* TransitionFlipAngular::create(float t, Scene* s, int orientation)
{
    auto* transition = new (std::nothrow) TransitionFlipAngular();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, s, orientation));
}

TransitionFlipAngular* TransitionFlipAngular::create(float t, Scene* s)
{
    return create(t, s, 1);
}

void TransitionFlipAngular::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    _inScene->setVisible(false);
    // -45 for the in scene and 45 for the out scene tilt the two orbits opposite ways, so the turn
    // runs on a slant.
    runFlip(_orientation == 1, -45.0f, 45.0f, false);
}

TransitionZoomFlipX* TransitionZoomFlipX::create(float t, Scene* s, int orientation)
{
    auto* transition = new (std::nothrow) TransitionZoomFlipX();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, s, orientation));
}

TransitionZoomFlipX* TransitionZoomFlipX::create(float t, Scene* s)
{
    return create(t, s, 1);
}

void TransitionZoomFlipX::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    _inScene->setVisible(false);
    // runFlip scales the in scene only up to 1 and takes the start value from here; without it the
    // scene would turn in without growing.
    _inScene->setScale(0.5f);
    runFlip(_orientation == 1, 0.0f, 0.0f, true);
}

TransitionZoomFlipY* TransitionZoomFlipY::create(float t, Scene* s, int orientation)
{
    auto* transition = new (std::nothrow) TransitionZoomFlipY();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, s, orientation));
}

TransitionZoomFlipY* TransitionZoomFlipY::create(float t, Scene* s)
{
    return create(t, s, 0);
}

void TransitionZoomFlipY::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    _inScene->setVisible(false);
    _inScene->setScale(0.5f);
    // The zoom needs the half scale set above, as in the X version; the angles and the forward
    // value 0 are those of the plain Y flip.
    runFlip(_orientation == 0, 90.0f, 90.0f, true);
}

TransitionZoomFlipAngular* TransitionZoomFlipAngular::create(float t, Scene* s, int orientation)
{
    auto* transition = new (std::nothrow) TransitionZoomFlipAngular();
    return autoreleaseOrRelease(transition, transition && transition->initWithDuration(t, s, orientation));
}

TransitionZoomFlipAngular* TransitionZoomFlipAngular::create(float t, Scene* s)
{
    return create(t, s, 1);
}

void TransitionZoomFlipAngular::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    _inScene->setVisible(false);
    _inScene->setScale(0.5f);
    runFlip(_orientation == 1, -45.0f, 45.0f, true);
}

// ---- [Fade] -------------------------------------------------------------------------------------

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    auto* transition = new (std::nothrow) TransitionFade();
    return autoreleaseOrRelease(transition,
                                transition && transition->initWithDuration(duration, scene, color));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene)
{
    return create(duration, scene, Color3B::BLACK);
}

bool TransitionFade::initWithDuration(float t, Scene* scene, const Color3B& color)
{
    if (!TransitionScene::initWithDuration(t, scene))
        return false;
    // Alpha starts at 0, so the layer is invisible at first and FadeIn brings the colour up to
    // opaque.
    _color = Color4B(color.r, color.g, color.b, 0);
    return true;
}

bool TransitionFade::initWithDuration(float t, Scene* scene)
{
    return initWithDuration(t, scene, Color3B::BLACK);
}

// Fades to the colour, swaps the scenes behind it and fades back. With a duration of 2, the layer
// is opaque at 1, where hideOutShowIn runs, and clear again at 2, where finish runs.
void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    if (!startsAnimation())
        return;
    LayerColor* layer = LayerColor::create(_color);
    _inScene->setVisible(false);
    if (!layer) {
        hideOutShowIn();
        finish();
        return;
    }
    // The scenes come from the transition's own draw; a child of positive order is drawn after
    // that, over both. The tag is how onExit finds the layer.
    addChild(layer, 2, kTransitionFadeLayerTag);
    Node* fade = getChildByTag(kTransitionFadeLayerTag);
    const float half = _duration / 2.0f;
    fade->runAction(Sequence::create(FadeIn::create(half), callHoldingThis([this]() { hideOutShowIn(); }),
                                     FadeOut::create(half), callHoldingThis([this]() { finish(); }),
                                     nullptr));
}

void TransitionFade::onExit()
{
    TransitionScene::onExit();
    // After a hand-over the layer's actions are done; when the transition was cut short they
    // would otherwise keep the layer, and their calls into this transition, alive.
    if (Node* layer = getChildByTag(kTransitionFadeLayerTag))
        layer->stopAllActions();
    // False leaves out the cleanup, which is why the actions are stopped by hand above.
    removeChildByTag(kTransitionFadeLayerTag, false);
}

} // namespace engine
