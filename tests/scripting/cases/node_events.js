// Node events into scripts: the enter, exit, transition and cleanup overrides of script nodes,
// the base natives that let an override run the native work once, and the pausing, resuming and
// clearing of a node's script schedules that go with entering, leaving and cleaning up.

var scene = runningScene();

testCase("a node without overrides: no script call, its schedules resume on enter and pause on exit", function () {
    var node = new cc.Node();
    node.retain();
    var calls = 0;
    node.schedule(function () { calls++; });
    scene.addChild(node);
    test.step(3);
    assertEq(calls, 2);
    scene.removeChild(node, false);
    test.step(3);
    assertEq(calls, 2, "paused off the stage");
    scene.addChild(node);
    test.step(2);
    assertEq(calls, 4, "resumed");
    assertEq(node.nativeEnterCount(), 2);
    node.removeFromParent();
    node.release();
});

testCase("an onEnter override calling the base runs the native enter once; children's overrides still run", function () {
    var parent = new cc.Node();
    var child = new cc.Node();
    parent.addChild(child);
    var seen = [];
    parent.onEnter = function (arg) {
        seen.push("parent " + arg);
        cc.Node.prototype.onEnter.call(this);
        seen.push("parent after base");
    };
    child.onEnter = function () {
        seen.push("child");
        cc.Node.prototype.onEnter.call(this);
    };
    scene.addChild(parent);
    assertEq(seen, ["parent 1", "child", "parent after base"]);
    assertEq([parent.nativeEnterCount(), child.nativeEnterCount()], [1, 1]);
    assertEq(parent.isRunning() && child.isRunning(), true);
    parent.removeFromParent();
});

testCase("an override that does not call the base keeps the native work from running", function () {
    var node = new cc.Node();
    var calls = 0;
    node.onEnter = function () { calls++; };
    scene.addChild(node);
    assertEq(calls, 1);
    assertEq(node.nativeEnterCount(), 0);
    assertEq(node.isRunning(), false);
    node.removeFromParent();
});

testCase("the base onEnter called on a node without override runs its native body", function () {
    var node = new cc.Node();
    node.retain();
    node.onEnter();
    assertEq(node.nativeEnterCount(), 1);
    assertEq(node.isRunning(), true);
    node.onExit();
    assertEq(node.nativeExitCount(), 1);
    assertEq(node.isRunning(), false);
    node.release();
});

testCase("onExit and the transition overrides are called; handlers defined later are found", function () {
    var node = new cc.Node();
    var seen = [];
    scene.addChild(node);
    node.onExitTransitionDidStart = function () { seen.push("exit transition"); };
    node.onExit = function () {
        seen.push("exit");
        cc.Node.prototype.onExit.call(this);
    };
    node.removeFromParent();
    assertEq(seen, ["exit transition", "exit"]);
    assertEq(node.nativeExitCount(), 1);
});

testCase("cleanup clears the node's script schedules before the script's cleanup runs", function () {
    var scheduler = test.scheduler();
    var node = new cc.Node();
    scene.addChild(node);
    var calls = 0;
    node.schedule(function () { calls++; });
    scheduler.pauseTarget(node);
    assertEq(scheduler.isTargetPaused(node), true);
    var pausedDuringCleanup = "not called";
    node.cleanup = function () {
        pausedDuringCleanup = scheduler.isTargetPaused(node);
        cc.Node.prototype.cleanup.call(this);
    };
    node.retain();
    node.removeFromParent();
    assertEq(pausedDuringCleanup, false, "no registered schedules left when the override ran");
    scene.addChild(node);
    test.step(3);
    assertEq(calls, 0, "nothing to resume after cleanup");
    node.removeFromParent();
    node.release();
});

testCase("an exit override may end another node, and its own children, during the event", function () {
    var parent = new cc.Node();
    var other = new cc.Node();
    scene.addChild(parent);
    scene.addChild(other);
    var child = new cc.Node();
    parent.addChild(child);
    parent.onExit = function () {
        other.removeFromParent();
        this.removeChild(child);
        cc.Node.prototype.onExit.call(this);
    };
    parent.removeFromParent();
    test.step(1);
    forceGC();
    test.compactGC();
    assertEq([__isObjectValid(parent), __isObjectValid(other), __isObjectValid(child)], [false, false, false]);
});

testCase("a node's schedules pause, resume and leave at its events however collections moved its object", function () {
    var collections = [
        ["no collection", function () {}],
        ["a full collection", function () { forceGC(); }],
        ["a compacting collection", function () { test.compactGC(); }],
    ];
    collections.forEach(function (c) {
        var name = c[0], collect = c[1];
        // A few scheduled nodes among many without schedules.
        var nodes = [];
        for (var i = 0; i < 40; i++) {
            var n = new cc.Node();
            n.retain();
            nodes.push(n);
        }
        var calls = 0;
        [nodes[3], nodes[17], nodes[38]].forEach(function (n) { n.schedule(function () { calls++; }); });
        collect();
        nodes.forEach(function (n) { scene.addChild(n); });
        test.step(3);
        assertEq(calls, 6, name + ": running on the stage");
        collect();
        nodes.forEach(function (n) { scene.removeChild(n, false); });
        test.step(3);
        assertEq(calls, 6, name + ": paused off the stage");
        nodes.forEach(function (n) { scene.addChild(n); });
        test.step(2);
        assertEq(calls, 12, name + ": resumed");
        collect();
        nodes.forEach(function (n) { n.removeFromParent(); });
        nodes.forEach(function (n) { scene.addChild(n); });
        test.step(3);
        assertEq(calls, 12, name + ": cleared by the cleanup");
        nodes.forEach(function (n) {
            n.removeFromParent();
            n.release();
        });
    });
});

testCase("a prototype holding the native in a fixed or a grown slot array: its replacement is seen in seeded orders", function () {
    // The native is put on a prototype of the nodes' own after a seeded number of other properties,
    // so that it sits in the prototype's own slots or in its slot array; the steps then grow
    // and shrink that array (adding and deleting properties) and replace the native in place
    // (which changes no shape), with nodes of the class going through all five events between, and
    // collections that tenure the overrides.
    var events = ["onEnter", "onEnterTransitionDidFinish", "onExitTransitionDidStart", "onExit", "cleanup"];
    var natives = {};
    events.forEach(function (e) { natives[e] = cc.Node.prototype[e]; });
    [3, 11, 29, 170, 4242].forEach(function (seed) {
        var state = seed;
        function draw(n) {
            state = (Math.imul(state, 1103515245) + 12345) >>> 0;
            return (state >>> 16) % n;
        }
        // The nodes' own prototype, below cc.Node.prototype.
        var Held = Object.create(cc.Node.prototype);
        function made() {
            var n = new cc.Node();
            Object.setPrototypeOf(n, Held);
            return n;
        }
        var before = draw(40);
        for (var k = 0; k < before; k++)
            Held["before" + k] = k;
        events.forEach(function (e) { Held[e] = natives[e]; });
        var seen = [];
        var overridden = {};
        function overrideOf(e) {
            return function () {
                seen.push(e);
                natives[e].call(this);
            };
        }
        var extra = 0;
        var steps = [
            function grow() {
                var n = 1 + draw(24);
                for (var i = 0; i < n; i++)
                    Held["extra" + extra++] = i;
            },
            function shrink() {
                for (var i = 0; i < extra; i += 2)
                    delete Held["extra" + i];
            },
            function override() {
                var e = events[draw(events.length)];
                overridden[e] = true;
                Held[e] = overrideOf(e);
            },
            // Tenures the overrides and empties what the events keep.
            function collect() { forceGC(); },
            function restore() {
                var e = events[draw(events.length)];
                delete overridden[e];
                Held[e] = natives[e];
            },
        ];
        var node = made();
        test.hold(node);
        for (var step = 0; step < 40; step++) {
            var what = "seed " + seed + ", step " + step;
            var picked = steps[draw(steps.length)];
            picked();
            [node, made()].forEach(function (n, i) {
                seen = [];
                scene.addChild(n);
                n.removeFromParent();
                var expected = events.filter(function (e) { return overridden[e]; });
                assertEq(seen, expected, what + " (" + picked.name + "), " + (i ? "a new node" : "the kept node"));
                assertEq(n.isRunning(), false, what + ": the native exit ran");
            });
        }
    });
    events.forEach(function (e) { assertEq(cc.Node.prototype[e], natives[e], e + " is untouched"); });
});
