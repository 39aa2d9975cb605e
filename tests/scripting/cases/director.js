// The director from scripts: one script object, the view it hands out, the frame's figures, and what
// its natives refuse.

var director = cc.Director.getInstance();

testCase("the director: one script object, its view, and the frame's figures", function () {
    assert(test.openGLView(), "the headless view opened");
    assert(cc.Director.getInstance() === director, "getInstance gives the same object");
    assertEq(director._className, "Director");
    var view = director.getOpenGLView();
    assert(view instanceof cc.GLView, "the platform's view comes back as a cc.GLView");
    assert(director.getOpenGLView() === view);
    assertEq(director.getWinSize(), {width: 480, height: 320});
    assertNear(director.getZEye(), 320 / 1.1566, 0.01);
    assertEq(error(function () { new cc.Director(); }), "");
    assertEq(error(function () { cc.Director.getInstance(1); }), "js_engine_Director_getInstance : wrong number of arguments");
    assertEq(error(function () { director.loadMatrix(1); }),
             "js_engine_Director_loadMatrix : wrong number of arguments: 1, was expecting 2");
    assertEq(error(function () { director.setAnimationInterval("soon"); }),
             "js_engine_Director_setAnimationInterval : Error processing arguments");
    assertEq(error(function () { director.runWithScene(null); }), "js_engine_Director_runWithScene : Error processing arguments",
             "a null scene never reaches the director's stack");
    var before = director.getMatrix(1);
    director.pushMatrix(1);
    assertEq(director.getMatrix(1), before);
    director.popMatrix(1);
    assertEq(director.getNotificationNode(), null);
    director.setNotificationNode(null);
});

// A scene that writes down its hooks, and runs a script's request once at the end of one of them.
var JournalScene = cc.Scene.extend({
    ctor: function (name, journal) {
        this._super();
        this.name = name;
        this.journal = journal;
        this.hooks = {};
    },
    onEnter: function () { this._super(); this.note("enter"); },
    onEnterTransitionDidFinish: function () { this._super(); this.note("enterDone"); },
    onExitTransitionDidStart: function () { this._super(); this.note("exitStart"); },
    onExit: function () { this._super(); this.note("exit"); },
    note: function (what) {
        this.journal.push(this.name + "." + what);
        var hook = this.hooks[what];
        if (hook) {
            delete this.hooks[what];
            hook();
        }
    },
});

testCase("a scene asked for from a hook of the switch through a transition comes in after it, entered once", function () {
    var made = 0;
    [["a", "exitStart"], ["a", "exit"], ["b", "enter"], ["b", "enterDone"]].forEach(function (hook) {
        [false, true].forEach(function (through) {
            var label = hook.join(".") + (through ? " asks for a transition" : " asks for a scene");
            var journal = [];
            var a = new JournalScene("a", journal);
            test.hold(a);
            test.runScene(a);
            test.step(1);
            var b = new JournalScene("b", journal);
            var c = new JournalScene("c", journal);
            test.hold(b);
            test.hold(c);
            (hook[0] === "a" ? a : b).hooks[hook[1]] = function () {
                director.replaceScene(through ? cc.TransitionFade.create(0.05, c) : c);
            };
            journal.length = 0;
            // A loading scene handed over through a transition, as games do it.
            director.replaceScene(cc.TransitionMoveInL.create(0.05, b));
            for (var frames = 0; director.getRunningScene() !== c && frames < 600; frames++)
                test.step(1);
            test.step(3);
            assert(director.getRunningScene() === c, label + ": the scene asked for runs");
            var of = function (name) {
                return journal.filter(function (line) { return line.indexOf(name + ".") === 0; });
            };
            assertEq(of("a"), ["a.exitStart", "a.exit"], label);
            assertEq(of("b"), ["b.enter", "b.enterDone", "b.exitStart", "b.exit"], label);
            assertEq(of("c"), ["c.enter", "c.enterDone"], label);
            assert(journal.indexOf("b.enterDone") < journal.indexOf("c.enter"), label + ": b came in whole first");
            assert(cc.eventManager.isEnabled(), label + ": event dispatch is back on");
            made++;
        });
    });
    assertEq(made, 8);
});

// A transition whose in scene is another transition, of any kinds, pushed or replacing: one switch.
// The scene running is exited once and the scene at the end of the chain entered once, a pop shows
// the first again, and once both rounds are over nothing they made is left alive.
testCase("a transition into a transition is one switch, and nothing of it is left", function () {
    var chains = [
        ["a shrink-grow into a fade from the bottom left",
         function (b) { return cc.TransitionShrinkGrow.create(0.05, cc.TransitionFadeBL.create(0.1, b)); }],
        ["a fade from the bottom left into a shrink-grow",
         function (b) { return cc.TransitionFadeBL.create(0.1, cc.TransitionShrinkGrow.create(0.05, b)); }],
        ["a cross-fade into a page turn into a move-in",
         function (b) {
             return cc.TransitionCrossFade.create(0.03, cc.TransitionPageTurn.create(0.05, cc.TransitionMoveInR.create(0.04, b), false));
         }],
    ];
    var settle = function (scene) {
        for (var frames = 0; director.getRunningScene() !== scene && frames < 600; frames++)
            test.step(1);
        test.step(3);
    };
    var of = function (journal, name) {
        return journal.filter(function (line) { return line.indexOf(name + ".") === 0; });
    };
    var round = function () {
        chains.forEach(function (chain) {
            ["replace", "push"].forEach(function (op) {
                var label = chain[0] + ", " + op;
                var journal = [];
                var a = new JournalScene("a", journal);
                test.runScene(a);
                settle(a);
                journal.length = 0;
                var b = new JournalScene("b", journal);
                if (op === "push")
                    director.pushScene(chain[1](b));
                else
                    director.replaceScene(chain[1](b));
                settle(b);
                assert(director.getRunningScene() === b, label + ": the scene at the chain's end runs");
                assertEq(of(journal, "a"), ["a.exitStart", "a.exit"], label);
                assertEq(of(journal, "b"), ["b.enter", "b.enterDone"], label);
                assert(cc.eventManager.isEnabled(), label + ": event dispatch is back on");
                if (op === "push") {
                    journal.length = 0;
                    director.popScene();
                    settle(a);
                    assertEq(journal, ["b.exitStart", "b.exit", "a.enter", "a.enterDone"], label + ": the pop");
                }
            });
        });
        test.runScene(new JournalScene("base", []));
        test.step(3);
        for (var i = 0; i < 2; i++) {
            test.step(2);
            test.compactGC();
        }
        test.step(2);
    };
    // The first round fills the caches the families keep (programs, grids' states).
    round();
    var baseline = test.census();
    round();
    assertEq(censusChanges(baseline, test.census()), [], "the second round leaves nothing alive");
});
