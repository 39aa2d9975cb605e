// Scene transitions: a TransitionScene is a scene the director runs in place of the current one
// for a fixed time. It draws the outgoing scene (the director's running scene when the transition
// is created, and again the one running when the director starts it) and the incoming one, its
// families animate them, and when the animation ends it hands the incoming scene to the director.
// Event dispatch is off while a transition runs.
//
// This header holds the base, the oriented base of the flip families, the easing interface, the
// families driven by node actions (roto-zoom, jump-zoom, move-in, slide-in, shrink-grow, the
// flips, fade), the cross-fade of two snapshots and the tile and split families that draw a
// scene through a grid. The page turn and the progress family have headers of their own.
//
// A transition cut short (the director told to show another scene, or to pop back, before the
// hand-over) stops what it runs, puts both scenes back in place, and exits them (its in scene
// runs on when the director moves to it, or to another transition, which starts from it); the
// scene the director moves to is entered by the director. Every call back into the transition that an
// animation makes holds the transition: one entered by hand, outside the director, and let go of
// while it animates stays until its animation ends.
//
// A transition is never a child (the add is refused), and never inside what it walks: an in scene
// that holds the transition (itself, or through another transition's scenes) is refused by
// initWithDuration, and a transition whose in or out scene reaches it when it is entered (through
// children, stencils, grid targets or transitions' scenes) refuses to start: it logs, plays no
// animation and hands over to the in scene at once. Main thread only.
#pragma once

#include <functional>

#include "foundation/base/Types.h"
#include "scene/Scene.h"

namespace engine {

class ActionInterval;
class CallFunc;
class NodeGrid;

// Child tag of the fade and cross-fade layers.
constexpr int kTransitionFadeLayerTag = static_cast<int>(0xFADEFADE);

class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;
    // The action the family runs for `action`: an easing wrapper, or the action itself.
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

class TransitionScene : public Scene {
public:
    // Where the transition is with the director. Made until the director starts it (startFrom),
    // playing until its hand-over, handed over until the director leaves it (leave): left then,
    // cut short when it is left before its hand-over. One the director lets go of without ever
    // starting it stays made.
    enum class Phase { Made, Playing, HandedOver, CutShort, Left };
    // What the transition's cleanup does to one of its two scenes: nothing (kept: something else
    // still holds it), clean it up (chosen by leave), or nothing again (cleaned up already).
    enum class SceneFate { Kept, ToCleanUp, CleanedUp };

    // Null for a null scene, and for the scene the director is running now (it would be entered
    // a second time).
    static TransitionScene* create(float t, Scene* scene);

    bool initWithDuration(float t, Scene* scene);

    // Ends the animation: both scenes back in place, the hand-over at the next scheduler update.
    void finish();
    void hideOutShowIn();

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    Phase getPhase() const { return _phase; }
    // Whether the director has started it: a transition plays once.
    bool hasPlayed() const { return _phase != Phase::Made; }
    // For the director, as it starts the transition (before entering it): the scene running then
    // (an empty scene when none runs) becomes the out scene, whatever ran when the transition was
    // made. Never the in scene.
    void startFrom(Scene* scene);
    // For the director, as it lets go of the transition for good, played or not: exits it when it
    // runs (the in scene runs on when `inSceneGoesOn`: the director moves to it, or to another
    // transition that starts from it; it exits with the transition otherwise), then cleans it up,
    // and each of its two scenes that `stays` does not keep; an in scene that is a transition too
    // (which the director never plays inside another) is cleaned up with its own scenes.
    void leave(bool inSceneGoesOn, const std::function<bool(Scene*)>& stays);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    TransitionScene() = default;
    ~TransitionScene() override;

    virtual void chooseDrawOrder();

    // Asked by a family's enter step after the base's: whether it builds its animation. Not
    // without an in scene, not when the transition refused to start, and not in an enter that
    // came back round a loop while the first is still under way.
    bool startsAnimation() const;

    // Scheduled by finish: gives the director the in scene.
    void handOverToInScene(float dt);
    // The action run on `node` as part of the animation; tagged so that a transition cut short
    // can stop its own actions and nothing else.
    void runTransitionAction(Node* node, Action* action);
    // The call of `step` (a step of this transition) in an action run on another node: the
    // action holds the transition until it is freed, since the node may outlive the transition's
    // other holders.
    CallFunc* callHoldingThis(std::function<void()> step);
    static void placeSceneBack(Node* scene, bool visible);

    // Both null until initWithDuration (a script's `new` makes a transition without them): the
    // families then animate nothing on enter and draw what the base class draws.
    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0.0f;
    // The draw order the family chose (chooseDrawOrder).
    bool _isInSceneOnTop = false;
    Phase _phase = Phase::Made;
    // Set by leave: what cleanup does to each scene.
    SceneFate _outSceneFate = SceneFate::Kept;
    SceneFate _inSceneFate = SceneFate::Kept;
    // Set by leave: whether the in scene runs on (the director moves to it).
    bool _inSceneGoesOn = false;
    // Set by an enter that found the transition inside its own in or out scene.
    bool _refusedToStart = false;

private:
    // Sets the cleanup flags for a leave, and those of an in scene that is a transition too.
    void chooseScenesToCleanUp(bool inSceneGoesOn, const std::function<bool(Scene*)>& stays);
    // Whether `transition` is `root` or is reached from it by what a visit or an enter walks.
    static bool reaches(const Node* root, const Node* transition);

    ENGINE_DISALLOW_COPY_AND_ASSIGN(TransitionScene);
};

// A transition with an orientation; each flip family says what 0 and 1 mean.
class TransitionSceneOriented : public TransitionScene {
public:
    static TransitionSceneOriented* create(float t, Scene* scene, int orientation);

    bool initWithDuration(float t, Scene* scene, int orientation);

protected:
    TransitionSceneOriented() = default;

    // The flip families' animation: the out scene turns a quarter away while the in scene waits
    // hidden, then the in scene turns the remaining quarter into place. `forward` picks the
    // direction of the turn; `zoomed` shrinks the scenes to half size meanwhile.
    void runFlip(bool forward, float inAngleX, float outAngleX, bool zoomed);

    int _orientation = 0;
};

// ---- [Families driven by node actions] ----------------------------------------------------------

// The out scene shrinks away spinning; the in scene grows in spinning back.
class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create(float t, Scene* scene);
    void onEnter() override;

protected:
    TransitionRotoZoom() = default;
};

// The out scene shrinks and jumps away to the left; the in scene jumps in from the right.
class TransitionJumpZoom : public TransitionScene {
public:
    static TransitionJumpZoom* create(float t, Scene* scene);
    void onEnter() override;

protected:
    TransitionJumpZoom() = default;
};

// The in scene moves in from the left over the out scene, which stays where it is.
class TransitionMoveInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionMoveInL* create(float t, Scene* scene);

    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void onEnter() override;

protected:
    TransitionMoveInL() = default;
    virtual void placeScenes();
};

class TransitionMoveInR : public TransitionMoveInL {
public:
    static TransitionMoveInR* create(float t, Scene* scene);

protected:
    TransitionMoveInR() = default;
    void placeScenes() override;
};

class TransitionMoveInT : public TransitionMoveInL {
public:
    static TransitionMoveInT* create(float t, Scene* scene);

protected:
    TransitionMoveInT() = default;
    void placeScenes() override;
};

class TransitionMoveInB : public TransitionMoveInL {
public:
    static TransitionMoveInB* create(float t, Scene* scene);

protected:
    TransitionMoveInB() = default;
    void placeScenes() override;
};

// The in scene slides in from the left while the out scene slides out on the right.
class TransitionSlideInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSlideInL* create(float t, Scene* scene);

    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    virtual ActionInterval* action();
    void onEnter() override;

protected:
    TransitionSlideInL() = default;
    virtual void placeScenes();
    void chooseDrawOrder() override;
};

class TransitionSlideInR : public TransitionSlideInL {
public:
    static TransitionSlideInR* create(float t, Scene* scene);
    ActionInterval* action() override;

protected:
    TransitionSlideInR() = default;
    void placeScenes() override;
    void chooseDrawOrder() override;
};

class TransitionSlideInT : public TransitionSlideInL {
public:
    static TransitionSlideInT* create(float t, Scene* scene);
    ActionInterval* action() override;

protected:
    TransitionSlideInT() = default;
    void placeScenes() override;
    void chooseDrawOrder() override;
};

class TransitionSlideInB : public TransitionSlideInL {
public:
    static TransitionSlideInB* create(float t, Scene* scene);
    ActionInterval* action() override;

protected:
    TransitionSlideInB() = default;
    void placeScenes() override;
    void chooseDrawOrder() override;
};

// The out scene shrinks towards its left third while the in scene grows from its right third.
class TransitionShrinkGrow : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionShrinkGrow* create(float t, Scene* scene);

    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void onEnter() override;

protected:
    TransitionShrinkGrow() = default;
};

// Orientation 1 turns to the right, any other value to the left.
class TransitionFlipX : public TransitionSceneOriented {
public:
    static TransitionFlipX* create(float t, Scene* s, int orientation);
    static TransitionFlipX* create(float t, Scene* s);
    void onEnter() override;

protected:
    TransitionFlipX() = default;
};

// Orientation 0 turns upwards, any other value downwards.
class TransitionFlipY : public TransitionSceneOriented {
public:
    static TransitionFlipY* create(float t, Scene* s, int orientation);
    static TransitionFlipY* create(float t, Scene* s);
    void onEnter() override;

protected:
    TransitionFlipY() = default;
};

// A flip about a diagonal; orientation 1 to the right, any other value to the left.
class TransitionFlipAngular : public TransitionSceneOriented {
public:
    static TransitionFlipAngular* create(float t, Scene* s, int orientation);
    static TransitionFlipAngular* create(float t, Scene* s);
    void onEnter() override;

protected:
    TransitionFlipAngular() = default;
};

// The flips with the scenes zoomed out to half size while they turn.
class TransitionZoomFlipX : public TransitionSceneOriented {
public:
    static TransitionZoomFlipX* create(float t, Scene* s, int orientation);
    static TransitionZoomFlipX* create(float t, Scene* s);
    void onEnter() override;

protected:
    TransitionZoomFlipX() = default;
};

class TransitionZoomFlipY : public TransitionSceneOriented {
public:
    static TransitionZoomFlipY* create(float t, Scene* s, int orientation);
    static TransitionZoomFlipY* create(float t, Scene* s);
    void onEnter() override;

protected:
    TransitionZoomFlipY() = default;
};

class TransitionZoomFlipAngular : public TransitionSceneOriented {
public:
    static TransitionZoomFlipAngular* create(float t, Scene* s, int orientation);
    static TransitionZoomFlipAngular* create(float t, Scene* s);
    void onEnter() override;

protected:
    TransitionZoomFlipAngular() = default;
};

// A colour layer covers the out scene, the scenes swap while it is opaque, and it clears again
// over the in scene.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    static TransitionFade* create(float duration, Scene* scene);

    bool initWithDuration(float t, Scene* scene, const Color3B& color);
    bool initWithDuration(float t, Scene* scene);

    void onEnter() override;
    void onExit() override;

protected:
    TransitionFade() = default;

    Color4B _color;
};

// ---- [Snapshot cross-fade] ----------------------------------------------------------------------

// Both scenes are drawn once into window-sized render textures; the out scene's picture fades
// away over the in scene's. Neither live scene is drawn while it runs.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float t, Scene* scene);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;

protected:
    TransitionCrossFade() = default;
};

// ---- [Families drawn through a grid] ------------------------------------------------------------

// The out scene, drawn through a tiled grid over the in scene, loses its tiles in random order.
class TransitionTurnOffTiles : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionTurnOffTiles* create(float t, Scene* scene);

    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    TransitionTurnOffTiles();
    ~TransitionTurnOffTiles() override;
    void chooseDrawOrder() override;

    RefPtr<NodeGrid> _gridProxy;
};

// The out scene splits into three columns that slide off, then the in scene's columns slide in.
class TransitionSplitCols : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSplitCols* create(float t, Scene* scene);

    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    TransitionSplitCols();
    ~TransitionSplitCols() override;
    void retargetGridToInScene();

    RefPtr<NodeGrid> _gridProxy;
};

// As the columns, with three rows.
class TransitionSplitRows : public TransitionSplitCols {
public:
    static TransitionSplitRows* create(float t, Scene* scene);

    ActionInterval* action() override;

protected:
    TransitionSplitRows() = default;
};

// The tiles of the out scene shrink away from the bottom-left corner towards the top-right.
class TransitionFadeTR : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionFadeTR* create(float t, Scene* scene);

    virtual ActionInterval* actionWithSize(const Size& size);
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    TransitionFadeTR();
    ~TransitionFadeTR() override;
    void chooseDrawOrder() override;

    RefPtr<NodeGrid> _gridProxy;
};

class TransitionFadeBL : public TransitionFadeTR {
public:
    static TransitionFadeBL* create(float t, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;

protected:
    TransitionFadeBL() = default;
};

class TransitionFadeUp : public TransitionFadeTR {
public:
    static TransitionFadeUp* create(float t, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;

protected:
    TransitionFadeUp() = default;
};

class TransitionFadeDown : public TransitionFadeTR {
public:
    static TransitionFadeDown* create(float t, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;

protected:
    TransitionFadeDown() = default;
};

} // namespace engine
