// Touch delegates: a script object that receives touches through cc.registerTargetedDelegate or
// cc.registerStandardDelegate, kept alive while registered.

testCase("targeted: only the boolean true from onTouchBegan claims the touch", function () {
    var target = {seen: []};
    target.onTouchBegan = function (touch) {
        this.seen.push("began " + touch.getID());
        return this.answer;
    };
    target.onTouchMoved = function () { this.seen.push("moved"); };
    target.onTouchEnded = function () { this.seen.push("ended"); };
    cc.registerTargetedDelegate(1, true, target);
    target.answer = 1;
    test.touch(cc.EventTouch.EventCode.BEGAN, 3);
    test.touch(cc.EventTouch.EventCode.MOVED, 3);
    test.touch(cc.EventTouch.EventCode.ENDED, 3);
    assertEq(target.seen, ["began 3"], "1 does not claim");
    target.seen = [];
    target.answer = true;
    test.touch(cc.EventTouch.EventCode.BEGAN, 3);
    test.touch(cc.EventTouch.EventCode.MOVED, 3);
    test.touch(cc.EventTouch.EventCode.ENDED, 3);
    assertEq(target.seen, ["began 3", "moved", "ended"]);
    cc.unregisterTouchDelegate(target);
    test.touch(cc.EventTouch.EventCode.BEGAN, 3);
    test.touch(cc.EventTouch.EventCode.ENDED, 3);
    assertEq(target.seen.length, 3, "nothing after unregistering");
});

testCase("standard: every phase arrives as an array of touches", function () {
    var target = {seen: []};
    target.onTouchesBegan = function (touches) { this.seen.push("began " + touches.length); };
    target.onTouchesEnded = function (touches) { this.seen.push("ended " + touches[0].getID()); };
    cc.registerStandardDelegate(target);
    test.touch(cc.EventTouch.EventCode.BEGAN, [5, 6]);
    test.touch(cc.EventTouch.EventCode.ENDED, [5, 6]);
    assertEq(target.seen, ["began 2", "ended 5"]);
    cc.unregisterTouchDelegate(target);
});

testCase("standard: the second argument is the priority, 1 without it; lower goes first", function () {
    var order = [];
    function named(name) {
        return {onTouchesBegan: function () { order.push(name); }};
    }
    // Registered against the order they are called in, so that the registration order cannot pass.
    var three = named("three"), two = named("two"), one = named("one");
    cc.registerStandardDelegate(three, 3);
    cc.registerStandardDelegate(two, 2);
    cc.registerStandardDelegate(one);
    test.touch(cc.EventTouch.EventCode.BEGAN, [4]);
    test.touch(cc.EventTouch.EventCode.ENDED, [4]);
    assertEq(order, ["one", "two", "three"]);
    [three, two, one].forEach(function (t) { cc.unregisterTouchDelegate(t); });
});

testCase("a delegate keeps its object alive after every script reference is gone", function () {
    (function () {
        var target = {onTouchBegan: function () { delegateHits = (typeof delegateHits === "number" ? delegateHits : 0) + 1; }};
        cc.registerTargetedDelegate(3, false, target);
        lastDelegate = target;
    })();
    var target = lastDelegate;
    lastDelegate = null;
    for (var i = 0; i < 3; i++) {
        forceGC();
        test.compactGC();
    }
    test.touch(cc.EventTouch.EventCode.BEGAN, 1);
    test.touch(cc.EventTouch.EventCode.ENDED, 1);
    assertEq(delegateHits, 1);
    cc.unregisterTouchDelegate(target);
});

testCase("registering an object again replaces its delegate", function () {
    var target = {hits: 0};
    target.onTouchBegan = function () { this.hits++; return false; };
    cc.registerTargetedDelegate(1, false, target);
    cc.registerTargetedDelegate(2, false, target);
    test.touch(cc.EventTouch.EventCode.BEGAN, 1);
    test.touch(cc.EventTouch.EventCode.ENDED, 1);
    assertEq(target.hits, 1, "one delegate answers");
    cc.unregisterTouchDelegate(target);
    test.touch(cc.EventTouch.EventCode.BEGAN, 1);
    test.touch(cc.EventTouch.EventCode.ENDED, 1);
    assertEq(target.hits, 1, "and unregistering removes it");
});

testCase("unregistering an object that never registered is no error; wrong counts are", function () {
    assertEq(cc.unregisterTouchDelegate({}), undefined);
    assertThrows(function () { cc.registerStandardDelegate(); }, "wrong number of arguments: 0, was expecting 2");
    assertThrows(function () { cc.registerStandardDelegate({}, 1, 2); }, "wrong number of arguments: 3, was expecting 2");
    assertThrows(function () { cc.registerTargetedDelegate({}); }, "wrong number of arguments: 1, was expecting 3");
    assertThrows(function () { cc.unregisterTouchDelegate(); }, "wrong number of arguments: 0, was expecting 1");
});
