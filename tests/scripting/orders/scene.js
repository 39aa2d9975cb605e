// The scene stack under any order of requests. From a seed, a long sequence of scene requests
// (run, replace, push, pop, pop to the root and to a level; plainly, through transitions of every
// family, and through transitions into transitions) asked from every hook and source a game asks from: a scene's onEnter,
// onEnterTransitionDidFinish, onExitTransitionDidStart and onExit, a schedule, a touch, a CallFunc
// action, between frames, and from inside one another. After each step what must always hold:
// no scene entered twice or exited while not entered; at each settled point the scene the
// requests ask for runs (requests carried out in the order asked), alive (its schedule and its
// touch listener go on), and it alone: no other scene or transition runs, and event dispatch is
// on. At the end the stack is taken apart a pop at a time, each scene the requests left on it
// coming back in turn and nothing under the root, and once every scene is dropped the census is
// back at its baseline.
//
//   test.arguments(): ["list"]     writes the fixed seeds to the note, as "SEEDS 1 2 3 ..."
//                     ["seed=N"]   plays seed N; its last note is "done"
//
// Before each step the note says what the step does, so that a crash names it.

test.openGLView();

// The seeds CI plays. Every seed failed on the engine this program was first run on (68 crashed:
// a pop to the root asked from the onExit a pop's loop ran read a null top); 118 also failed a
// first form of the mend (a hand-over lost while a push and a pop back to the playing transition
// were pending). Every one failed again once transitions into transitions joined the draws (the
// scene running exited twice, the chain's in scene entered twice and never exited, the chain left
// alive). A seed that fails and is mended joins them.
var ORDERS_FIXED_SEEDS = [118, 68, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                          24, 25, 26, 27, 28, 29, 30, 31];
var ORDERS_STEPS = 48;
// Steps between two settled checks.
var ORDERS_CHECK_EVERY = 6;
// The deepest stack the requests build, and the deepest nesting of requests inside requests.
var ORDERS_MAX_DEPTH = 7;
var ORDERS_MAX_NESTING = 3;
var ORDERS_HOOKS = ["onEnter", "onEnterTransitionDidFinish", "onExitTransitionDidStart", "onExit"];

// ---- The seeded draws ---------------------------------------------------------------------------

function OrdersRandom(seed) {
    var state = seed >>> 0;
    this.real = function () {
        state = (state + 0x6D2B79F5) >>> 0;
        var t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}
OrdersRandom.prototype.below = function (n) { return Math.floor(this.real() * n); };
OrdersRandom.prototype.chance = function (p) { return this.real() < p; };
OrdersRandom.prototype.pick = function (list) { return list[this.below(list.length)]; };

// ---- Transitions of every family ----------------------------------------------------------------

// The roots play nothing by themselves: the game finishes them, here from an action on the
// transition (its sender, so that nothing holds the transition from outside).
function ordersFinishing(transition, t) {
    transition.runAction(cc.sequence(cc.delayTime(t), cc.callFunc(function (sender) { sender.finish(); })));
    return transition;
}

var ORDERS_FAMILIES = [
    ["RotoZoom", function (t, s) { return cc.TransitionRotoZoom.create(t, s); }],
    ["JumpZoom", function (t, s) { return cc.TransitionJumpZoom.create(t, s); }],
    ["MoveInL", function (t, s) { return cc.TransitionMoveInL.create(t, s); }],
    ["MoveInR", function (t, s) { return cc.TransitionMoveInR.create(t, s); }],
    ["MoveInT", function (t, s) { return cc.TransitionMoveInT.create(t, s); }],
    ["MoveInB", function (t, s) { return cc.TransitionMoveInB.create(t, s); }],
    ["SlideInL", function (t, s) { return cc.TransitionSlideInL.create(t, s); }],
    ["SlideInR", function (t, s) { return cc.TransitionSlideInR.create(t, s); }],
    ["SlideInT", function (t, s) { return cc.TransitionSlideInT.create(t, s); }],
    ["SlideInB", function (t, s) { return cc.TransitionSlideInB.create(t, s); }],
    ["ShrinkGrow", function (t, s) { return cc.TransitionShrinkGrow.create(t, s); }],
    ["FlipX", function (t, s) { return cc.TransitionFlipX.create(t, s, 1); }],
    ["FlipY", function (t, s) { return cc.TransitionFlipY.create(t, s, 0); }],
    ["FlipAngular", function (t, s) { return cc.TransitionFlipAngular.create(t, s); }],
    ["ZoomFlipX", function (t, s) { return cc.TransitionZoomFlipX.create(t, s, 0); }],
    ["ZoomFlipY", function (t, s) { return cc.TransitionZoomFlipY.create(t, s, 1); }],
    ["ZoomFlipAngular", function (t, s) { return cc.TransitionZoomFlipAngular.create(t, s); }],
    ["Fade", function (t, s) { return cc.TransitionFade.create(t, s, {r: 255, g: 0, b: 0}); }],
    ["CrossFade", function (t, s) { return cc.TransitionCrossFade.create(t, s); }],
    ["TurnOffTiles", function (t, s) { return cc.TransitionTurnOffTiles.create(t, s); }],
    ["SplitCols", function (t, s) { return cc.TransitionSplitCols.create(t, s); }],
    ["SplitRows", function (t, s) { return cc.TransitionSplitRows.create(t, s); }],
    ["FadeTR", function (t, s) { return cc.TransitionFadeTR.create(t, s); }],
    ["FadeBL", function (t, s) { return cc.TransitionFadeBL.create(t, s); }],
    ["FadeUp", function (t, s) { return cc.TransitionFadeUp.create(t, s); }],
    ["FadeDown", function (t, s) { return cc.TransitionFadeDown.create(t, s); }],
    ["PageTurn", function (t, s) { return cc.TransitionPageTurn.create(t, s, false); }],
    ["PageTurnBack", function (t, s) { return cc.TransitionPageTurn.create(t, s, true); }],
    ["Progress", function (t, s) { return cc.TransitionProgress.create(t, s); }],
    ["ProgressRadialCCW", function (t, s) { return cc.TransitionProgressRadialCCW.create(t, s); }],
    ["ProgressRadialCW", function (t, s) { return cc.TransitionProgressRadialCW.create(t, s); }],
    ["ProgressHorizontal", function (t, s) { return cc.TransitionProgressHorizontal.create(t, s); }],
    ["ProgressVertical", function (t, s) { return cc.TransitionProgressVertical.create(t, s); }],
    ["ProgressInOut", function (t, s) { return cc.TransitionProgressInOut.create(t, s); }],
    ["ProgressOutIn", function (t, s) { return cc.TransitionProgressOutIn.create(t, s); }],
    ["Scene", function (t, s) { return ordersFinishing(cc.TransitionScene.create(t, s), t); }],
    ["SceneOriented", function (t, s) { return ordersFinishing(cc.TransitionSceneOriented.create(t, s, 1), t); }],
];
var ORDERS_DURATIONS = [0, 0.03, 0.08, 0.15];

// The families are the manifest's transitions (a family is named by its class without
// "Transition"; PageTurnBack is PageTurn's other way). The list keeps its own order, which the
// fixed seeds' draws are made from.
function ordersFamiliesMissing() {
    var classes = manifestClassesBelow("engine::TransitionScene").map(function (c) { return c.name; });
    var named = ORDERS_FAMILIES.map(function (family) { return "Transition" + family[0]; });
    return {
        classes: classes.filter(function (name) { return named.indexOf(name) < 0; }),
        families: named.filter(function (name) {
            return classes.indexOf(name) < 0 && name !== "TransitionPageTurnBack";
        }),
    };
}

// ---- One run ------------------------------------------------------------------------------------

// What one seed's run keeps: the draws, every scene and transition made, the stack the requests
// asked for (each entry the scene that is to show: a transition's in scene), the requests asked
// (the last ones go into the failure), and the first faults seen.
var orders = null;

// A scene that keeps count of its hooks, runs a request made for one of them, and shows it is
// alive: a schedule that ticks every frame and a touch listener of its own.
var OrderScene = cc.Scene.extend({
    ctor: function (name) {
        this._super();
        this.name = name;
        this.hooks = {};
        this.entered = false;
        this.ticks = 0;
        this.taps = 0;
        this.scheduleUpdate();
        cc.eventManager.addListener(cc.EventListener.create({event: cc.EventListener.TOUCH_ONE_BY_ONE,
                                                             onTouchBegan: ordersTouched}), this);
    },
    update: function () { this.ticks++; },
    onEnter: function () { this._super(); ordersLifecycle(this, "onEnter"); },
    onEnterTransitionDidFinish: function () { this._super(); ordersLifecycle(this, "onEnterTransitionDidFinish"); },
    onExitTransitionDidStart: function () { this._super(); ordersLifecycle(this, "onExitTransitionDidStart"); },
    onExit: function () { this._super(); ordersLifecycle(this, "onExit"); },
});

function ordersFault(text) {
    if (orders.faults.length < 8)
        orders.faults.push("step " + orders.step + ": " + text);
}

function ordersLifecycle(scene, hook) {
    if (hook === "onEnter") {
        if (scene.entered)
            ordersFault(scene.name + " entered a second time");
        scene.entered = true;
    } else if (!scene.entered) {
        ordersFault(scene.name + "." + hook + " while it is not entered");
    }
    if (hook === "onExit")
        scene.entered = false;
    var request = scene.hooks[hook];
    if (request) {
        delete scene.hooks[hook];
        request();
    }
}

// The listener's node is its scene; a tap asked for as a source runs its requests in the first
// scene that hears it.
function ordersTouched(touch, event) {
    var scene = event.getCurrentTarget();
    scene.taps++;
    if (orders.tapRequests) {
        var requests = orders.tapRequests;
        orders.tapRequests = null;
        requests();
    }
    return false;
}

function ordersTap() {
    var size = cc.director.getWinSize();
    test.touch(cc.EventTouch.EventCode.BEGAN, 3, size.width / 2, size.height / 2);
    test.touch(cc.EventTouch.EventCode.ENDED, 3, size.width / 2, size.height / 2);
}

function ordersName(scene) {
    if (!scene)
        return "no scene";
    if (scene instanceof cc.TransitionScene)
        return __isObjectValid(scene) ? "a transition into " + ordersName(scene.getInScene()) : "a freed transition";
    return scene.name || "a scene the run did not make";
}

// The scene drawn now: the running one, or the in scene of a transition under way.
function ordersDrawn() {
    var running = cc.director.getRunningScene();
    return running instanceof cc.TransitionScene ? running.getInScene() : running;
}

function ordersScene() {
    var scene = new OrderScene("s" + (++orders.made));
    orders.scenes.push(scene);
    return scene;
}

// ---- Requests -----------------------------------------------------------------------------------

function ordersAsked(text) {
    orders.asked.push(orders.step + ": " + text);
    if (orders.asked.length > 24)
        orders.asked.shift();
}

// A new scene to ask for, plainly or through a transition; now and then with requests of its own
// for one of its hooks, or in an action it runs.
function ordersTarget(nesting) {
    var r = orders.random;
    var scene = ordersScene();
    if (nesting < ORDERS_MAX_NESTING && r.chance(0.35)) {
        var hook = r.pick(ORDERS_HOOKS);
        scene.hooks[hook] = function () { ordersRequests(scene.name + "." + hook, nesting + 1); };
    }
    if (nesting < ORDERS_MAX_NESTING && r.chance(0.1)) {
        scene.runAction(cc.sequence(cc.delayTime(r.pick([0, 0.02, 0.1])), cc.callFunc(function (sender) {
            ordersRequests("an action of " + sender.name, nesting + 1);
        })));
    }
    if (!r.chance(0.5))
        return {scene: scene, asked: scene, text: scene.name};
    var family = r.pick(orders.families);
    var t = r.pick(ORDERS_DURATIONS);
    var transition = family[1](t, scene);
    orders.transitions.push(transition);
    var text = family[0] + "(" + t + ") into " + scene.name;
    // Now and then wrapped in one or two transitions more: a transition into a transition. Drawn
    // from a stream of their own, so that the rest of a seed's draws stay what they were.
    var w = orders.wraps;
    for (var depth = 0; depth < 2 && w.chance(0.3); depth++) {
        var outer = w.pick(orders.families);
        var u = w.pick(ORDERS_DURATIONS);
        transition = outer[1](u, transition);
        orders.transitions.push(transition);
        text = outer[0] + "(" + u + ") into " + text;
    }
    return {scene: scene, asked: transition, text: text};
}

// One to three requests, drawn when the source calls: each is noted in the stack the requests
// ask for as it is made, then made.
function ordersRequests(source, nesting) {
    if (!orders.armed)
        return;
    var r = orders.random;
    var count = r.chance(0.3) ? 2 + r.below(2) : 1;
    for (var i = 0; i < count; i++) {
        var stack = orders.stack;
        var kind = r.pick(["replace", "replace", "push", "push", "run", "pop", "pop", "root", "level"]);
        if ((kind === "push" || kind === "run") && stack.length >= ORDERS_MAX_DEPTH)
            kind = "replace";
        if (kind === "pop" && stack.length < 2)
            kind = "level";
        var target, level;
        switch (kind) {
        case "replace":
        case "push":
        case "run":
            target = ordersTarget(nesting);
            ordersAsked(source + ": " + kind + " " + target.text);
            if (kind === "replace")
                stack[stack.length - 1] = target.scene;
            else
                stack.push(target.scene);
            if (kind === "replace")
                cc.director.replaceScene(target.asked);
            else if (kind === "push")
                cc.director.pushScene(target.asked);
            else
                cc.director.runWithScene(target.asked);
            break;
        case "pop":
            ordersAsked(source + ": pop");
            stack.pop();
            cc.director.popScene();
            break;
        case "root":
            ordersAsked(source + ": pop to the root");
            stack.length = 1;
            cc.director.popToRootScene();
            break;
        case "level":
            // Level 0 would end the director; a level at or above the depth changes nothing.
            level = 1 + r.below(stack.length + 1);
            ordersAsked(source + ": pop to level " + level);
            if (level < stack.length)
                stack.length = level;
            cc.director.popToSceneStackLevel(level);
            break;
        }
    }
}

// A step: requests from one source, then some frames.
function ordersStep() {
    var r = orders.random;
    var source = r.pick(["between frames", "between frames", "a schedule", "an action", "a touch", "a hook",
                         "a hook"]);
    var drawn = ordersDrawn();
    test.note("seed " + orders.seed + " step " + orders.step + ": requests from " + source + " (" +
              ordersName(drawn) + " drawn, " + orders.stack.length + " deep)");
    switch (source) {
    case "between frames":
        ordersRequests("between frames", 0);
        break;
    case "a schedule":
        drawn.scheduleOnce(function () { ordersRequests("a schedule", 0); }, r.pick([0, 0.02, 0.06]));
        break;
    case "an action":
        drawn.runAction(cc.sequence(cc.delayTime(r.pick([0, 0.02, 0.06])),
                                    cc.callFunc(function () { ordersRequests("an action", 0); })));
        break;
    case "a touch":
        // Event dispatch is off while a transition runs: then no scene hears the tap.
        orders.tapRequests = function () { ordersRequests("a touch", 0); };
        ordersTap();
        orders.tapRequests = null;
        break;
    case "a hook":
        // On the scene drawn (it runs the hook as it leaves) or on one the stack returns to.
        var scene = r.chance(0.6) ? drawn : r.pick(orders.stack);
        var hook = r.pick(ORDERS_HOOKS);
        if (scene && scene.hooks)
            scene.hooks[hook] = function () { ordersRequests(scene.name + "." + hook, 0); };
        break;
    }
    test.step(r.pick([0, 0, 1, 1, 1, 2, 3, 5, 8, 13]));
}

// ---- What must hold -----------------------------------------------------------------------------

// Frames until no transition runs and the running scene has stayed the same for three frames.
function ordersSettle(where) {
    var last = null, same = 0;
    for (var frames = 0; frames < 900; frames++) {
        test.step(1);
        var running = cc.director.getRunningScene();
        if (running === last && !(running instanceof cc.TransitionScene)) {
            if (++same >= 3)
                return;
        } else {
            last = running;
            same = 0;
        }
    }
    ordersFault(where + ": the scenes never settled (" + ordersName(cc.director.getRunningScene()) + " runs)");
}

function ordersFailIfFaults(where) {
    if (orders.faults.length)
        fail("seed " + orders.seed + ", " + where + ":\n      " + orders.faults.join("\n      ") +
             "\n    the last requests:\n      " + orders.asked.join("\n      "));
}

// Whether the node runs; null once the engine has freed it (its script object stays).
function ordersRuns(node) {
    return __isObjectValid(node) ? node.isRunning() : null;
}

// With no request coming, the scenes settled: the one the requests ask for runs, alive, and alone.
function ordersCheck(where) {
    orders.armed = false;
    test.note("seed " + orders.seed + " step " + orders.step + ": " + where + ", settling");
    ordersSettle(where);
    var running = cc.director.getRunningScene();
    var top = orders.stack[orders.stack.length - 1];
    if (running !== top)
        ordersFault(where + ": " + ordersName(running) + " runs where the requests ask for " + ordersName(top));
    orders.scenes.forEach(function (scene) {
        var shown = scene === running;
        var runs = ordersRuns(scene);
        if (scene.entered !== shown || Boolean(runs) !== shown)
            ordersFault(where + ": " + scene.name + (scene.entered ? " is entered" : " is not entered") +
                        (runs === null ? " and freed" : runs ? " and runs" : " and does not run") +
                        (shown ? " on screen" : " off screen"));
    });
    orders.transitions.forEach(function (transition) {
        if (ordersRuns(transition))
            ordersFault(where + ": " + ordersName(transition) + " still runs");
    });
    if (!cc.eventManager.isEnabled())
        ordersFault(where + ": event dispatch is off");
    // Alive: its schedule ticks and its listener hears a tap, which no other scene hears.
    var ticks = running && running.ticks;
    var taps = orders.scenes.map(function (scene) { return scene.taps; });
    ordersTap();
    test.step(2);
    if (running && running.ticks === ticks)
        ordersFault(where + ": " + ordersName(running) + " runs without its schedule");
    orders.scenes.forEach(function (scene, i) {
        var heard = scene.taps !== taps[i];
        if (heard !== (scene === running))
            ordersFault(where + ": " + scene.name + (heard ? " off screen hears a tap" : " on screen hears no tap"));
    });
    ordersFailIfFaults(where);
    // A schedule and an action asked on each scene that is not running (one never run, or one that
    // left the stack) go with the scene: the census at the end counts what they leave.
    orders.scenes.forEach(function (scene) {
        if (ordersRuns(scene) === false) {
            scene.scheduleOnce(function () {}, 60);
            scene.runAction(cc.delayTime(60));
        }
    });
    orders.armed = true;
}

// The stack taken apart a pop at a time: each scene the requests left on it comes back in turn,
// and the root has nothing under it (popping to the root changes nothing).
function ordersUnwind() {
    orders.armed = false;
    while (orders.stack.length > 1) {
        orders.stack.pop();
        cc.director.popScene();
        ordersCheck("popped back to depth " + orders.stack.length);
        orders.armed = false;
    }
    cc.director.popToRootScene();
    ordersCheck("popped to the root once more");
    orders.armed = false;
}

// ---- A seed -------------------------------------------------------------------------------------

function ordersSettleCollected() {
    for (var i = 0; i < 2; i++) {
        test.step(2);
        test.compactGC();
    }
    test.step(2);
}

function ordersBase() {
    var base = new OrderScene("base");
    orders.scenes.push(base);
    orders.stack = [base];
    return base;
}

function ordersRun(seed) {
    var random = new OrdersRandom(seed);
    orders = {seed: seed, random: random, wraps: new OrdersRandom((seed ^ 0x9E3779B9) >>> 0), scenes: [],
              transitions: [], stack: [], asked: [], faults: [], made: 0, step: 0, armed: false, tapRequests: null,
              families: []};
    cc.log("orders scene: seed " + seed);
    // A handful of families a seed; every family across the seeds.
    for (var i = 0; i < 5; i++)
        orders.families.push(random.pick(ORDERS_FAMILIES));

    // The caches a transition fills (programs, render textures' states) are filled before the
    // baseline: each family once, pushed and popped.
    test.note("seed " + seed + ": warming up");
    test.runScene(ordersBase());
    ordersSettle("the start");
    orders.families.forEach(function (family) {
        cc.director.pushScene(family[1](0.03, ordersScene()));
        ordersSettle("warming up " + family[0]);
        cc.director.popScene();
        ordersSettle("warming up " + family[0]);
    });
    (function () {
        test.runScene(ordersBase());
        orders.scenes = [orders.stack[0]];
        orders.transitions = [];
    })();
    ordersSettleCollected();
    var baseline = test.census();

    orders.armed = true;
    for (orders.step = 1; orders.step <= ORDERS_STEPS; orders.step++) {
        ordersStep();
        if (orders.step % ORDERS_CHECK_EVERY === 0)
            ordersCheck("after step " + orders.step);
    }
    ordersCheck("after the last step");
    test.note("seed " + seed + ": taking the stack apart");
    ordersUnwind();

    // Everything dropped: the root replaced by a base scene as at the baseline.
    test.note("seed " + seed + ": the census");
    (function () {
        test.runScene(ordersBase());
        orders.scenes = [orders.stack[0]];
        orders.transitions = [];
        orders.stack = [orders.stack[0]];
        orders.asked.push("the base scene for the census");
    })();
    ordersSettle("the census");
    ordersSettleCollected();
    var changes = censusChanges(baseline, test.census());
    if (changes.length)
        ordersFault("once every scene is dropped the census differs from its baseline:\n        " +
                    changes.join("\n        "));
    ordersFailIfFaults("the census");
    test.note("done");
}

(function () {
    var args = test.arguments();
    if (args[0] === "list") {
        test.note("SEEDS " + ORDERS_FIXED_SEEDS.join(" "));
        return;
    }
    var match = /^seed=(\d+)$/.exec(args[0] || "");
    testCase("the scene stack under the requests of seed " + (match ? match[1] : "?"), function () {
        assert(match, "the argument is \"list\" or \"seed=N\", not " + JSON.stringify(args[0]));
        assertEq(ordersFamiliesMissing(), {classes: [], families: []}, "the families and the manifest's transitions");
        ordersRun(Number(match[1]));
    });
})();
