// Lifetime of native-backed script objects under the moving collector: script-made objects live
// until the end of the frame unless native code or an explicit retain keeps them; a finalize
// hook hands its owner's native object back when it is collected; and objects kept alive keep
// working (and keep their script-side properties) through compacting collections.

function collectHard(rounds) {
    for (var i = 0; i < rounds; i++) {
        forceGC();
        test.compactGC();
    }
}

// Garbage between the objects under test, so that compaction has something to move them over.
function churn(count) {
    var junk = [];
    for (var i = 0; i < count; i++)
        junk.push({i: i, s: "x" + i});
    return junk.length;
}

testCase("thousands of script-made objects are released exactly once at the end of the frame", function () {
    var live = test.TestObject.live();
    var created = test.TestObject.created();
    (function () {
        for (var i = 0; i < 5000; i++) {
            var o = new test.TestObject(i);
            o.payload = {index: i};
        }
    })();
    assertEq(test.TestObject.created() - created, 5000, "made");
    assertEq(test.TestObject.live() - live, 5000, "alive until the pool drains");
    test.step(1);
    assertEq(test.TestObject.live(), live, "released by the pool");
    collectHard(5);
    assertEq(test.TestObject.live(), live, "collections release nothing more");
    assertEq(test.TestObject.destroyedTwice(), 0, "released twice");
});

testCase("a script object whose native object died fails catchably, never crashes", function () {
    var o = new test.TestObject(3);
    assertEq(__isObjectValid(o), true);
    test.step(1);
    assertEq(__isObjectValid(o), false);
    assertThrows(function () { o.getTag(); }, "getTag : Invalid Native Object");
    assertEq(o.getTag === test.TestObject.prototype.getTag, true);
    collectHard(2);
    assertThrows(function () { o.getTag(); }, "getTag : Invalid Native Object");
});

testCase("an object held by native code keeps its script object and the script's properties", function () {
    var live = test.TestObject.live();
    var held = [];
    (function () {
        for (var i = 0; i < 300; i++) {
            var o = new test.TestObject(i);
            o.note = "note " + i;
            o.nested = {value: i * 2};
            held.push(test.hold(o));
            churn(50);
        }
    })();
    test.step(1);
    collectHard(4);
    churn(20000);
    collectHard(2);
    held.forEach(function (index, i) {
        var o = test.held(index);
        assertEq(o.getTag(), i, "native side");
        assertEq(o.note, "note " + i, "script property");
        assertEq(o.nested.value, i * 2, "nested script property");
        assert(o instanceof test.TestObject, "class");
    });
    test.releaseHeld();
    assertEq(test.TestObject.live(), live, "released by the native holder");
});

testCase("objects a script retains keep working across many compacting collections", function () {
    var live = test.TestObject.live();
    var kept = [];
    // Nine of every ten die, leaving the survivors' arenas sparse for the compaction to empty.
    for (var i = 0; i < 4000; i++) {
        var o = new test.TestObject(i);
        if (i % 10)
            continue;
        o.retain();
        o.label = "kept " + (i / 10);
        kept.push(o);
    }
    forceGC();
    test.step(1);
    forceGC();
    kept.forEach(function (o, i) { o.setTag(i); });
    for (var round = 0; round < 8; round++) {
        churn(4000);
        test.compactGC();
        kept.forEach(function (o, i) {
            assertEq(o.getTag(), i + round);
            o.setTag(i + round + 1);
            assertEq(o.label, "kept " + i);
            assertEq(__isObjectValid(o), true);
        });
    }
    kept.forEach(function (o) { o.release(); });
    assertEq(test.TestObject.live(), live, "the last release destroys at once");
    assertEq(test.TestObject.destroyedTwice(), 0);
});

testCase("a finalize hook releases its owner's native object once, when both are collected", function () {
    var live = test.TestObject.live();
    (function () {
        for (var i = 0; i < 2000; i++) {
            var o = new test.TestObject(i);
            o.retain();
            o._hook = new jsb.FinalizeHook(o);
            // The script owns the object from now on: only the collector may end it.
            test.unroot(o);
        }
    })();
    test.step(1);
    assertEq(test.TestObject.live() - live, 2000, "kept by their retain");
    collectHard(3);
    test.step(1);
    assertEq(test.TestObject.live(), live, "released through the hooks");
    collectHard(2);
    test.step(1);
    assertEq(test.TestObject.destroyedTwice(), 0, "released twice");
});

testCase("a hooked object still reachable from a script survives collections", function () {
    var o = new test.TestObject(11);
    o.retain();
    o._hook = new jsb.FinalizeHook(o);
    test.unroot(o);
    test.step(1);
    collectHard(3);
    churn(10000);
    collectHard(2);
    assertEq(o.getTag(), 11);
    assertEq(__isObjectValid(o), true);
    o._hook = null;
    o = null;
    collectHard(2);
    test.step(1);
});

testCase("finalize hooks without an owner, or whose owner has no native object, change nothing", function () {
    var live = test.TestObject.live();
    (function () {
        for (var i = 0; i < 100; i++) {
            new jsb.FinalizeHook();
            new jsb.FinalizeHook({plain: i});
            new jsb.FinalizeHook(null);
        }
    })();
    collectHard(2);
    test.step(1);
    assertEq(test.TestObject.live(), live);
});

testCase("__isObjectValid tells bound objects from everything else", function () {
    var o = new test.TestObject(1);
    assertEq(__isObjectValid(o), true, "fresh bound object");
    assertEq(__isObjectValid({}), false, "plain object");
    assertEq(__isObjectValid(5), false, "number");
    assertEq(__isObjectValid(test.TestObject.prototype), false, "the prototype has no native object");
    assertThrows(function () { __isObjectValid(); }, "Invalid number of arguments: 0. Expecting: 1");
    assertThrows(function () { __isObjectValid(o, o); }, "Invalid number of arguments: 2. Expecting: 1");
});

testCase("a native called on another class's object refuses it", function () {
    var node = new cc.Node();
    assertThrows(function () { test.TestObject.prototype.getTag.call(node); }, "getTag : Invalid Native Object");
    assertThrows(function () { cc.Node.prototype.addChild.call(new test.TestObject(1), node); },
                 "addChild : Invalid Native Object");
    assertThrows(function () { test.TestObject.prototype.getTag.call(undefined); }, "getTag : Invalid Native Object");
});

testCase("nodes: children keep their script objects while the parent holds them", function () {
    var parent = new cc.Node();
    parent.retain();
    (function () {
        for (var i = 0; i < 50; i++) {
            var child = new cc.Node();
            child.index = i;
            parent.addChild(child);
        }
    })();
    test.step(1);
    collectHard(3);
    var children = parent.getChildren();
    assertEq(children.length, 50);
    children.forEach(function (child, i) {
        assertEq(child.index, i);
        assertEq(child.getParent(), parent);
    });
    assertEq(parent.getChildren()[7], children[7], "the same script object on every call");
    parent.release();
});
