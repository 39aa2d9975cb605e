// Event listeners made by scripts: each native callback calls the method of that name on the
// listener's own script object at every event, so handlers set or replaced after registration are
// the ones called; touches and events reach the handlers as script objects made for the call.

testCase("one-by-one: a true onTouchBegan claims the touch; moved and ended follow", function () {
    var listener = cc.EventListenerTouchOneByOne.create();
    var seen = [];
    listener.onTouchBegan = function (touch, event) {
        seen.push("began " + touch.getID() + " " + event.getType());
        return true;
    };
    listener.onTouchMoved = function (touch) { seen.push("moved " + touch.getLocationInView().x); };
    listener.onTouchEnded = function (touch) { seen.push("ended " + touch.getID()); };
    test.addListener(listener, 1);
    test.touch(cc.EventTouch.EventCode.BEGAN, 4, 10, 20);
    test.touch(cc.EventTouch.EventCode.MOVED, 4, 30, 20);
    test.touch(cc.EventTouch.EventCode.ENDED, 4, 30, 20);
    assertEq(seen, ["began 4 0", "moved 30", "ended 4"]);
    test.removeListener(listener);
});

testCase("one-by-one: false, nothing, 1 or no onTouchBegan at all claim nothing", function () {
    var results = [false, undefined, 0, null];
    results.forEach(function (result) {
        var listener = cc.EventListenerTouchOneByOne.create();
        var moved = 0;
        listener.onTouchBegan = function () { return result; };
        listener.onTouchMoved = function () { moved++; };
        test.addListener(listener, 1);
        test.touch(cc.EventTouch.EventCode.BEGAN, 1);
        test.touch(cc.EventTouch.EventCode.MOVED, 1);
        test.touch(cc.EventTouch.EventCode.ENDED, 1);
        assertEq(moved, 0, "not claimed for " + String(result));
        test.removeListener(listener);
    });
    var bare = cc.EventListenerTouchOneByOne.create();
    var moved = 0;
    bare.onTouchMoved = function () { moved++; };
    test.addListener(bare, 1);
    test.touch(cc.EventTouch.EventCode.BEGAN, 2);
    test.touch(cc.EventTouch.EventCode.MOVED, 2);
    test.touch(cc.EventTouch.EventCode.ENDED, 2);
    assertEq(moved, 0, "no onTouchBegan");
    test.removeListener(bare);
});

testCase("handlers defined or replaced after the listener is registered are the ones called", function () {
    var listener = cc.EventListenerTouchOneByOne.create();
    test.addListener(listener, 1);
    var seen = [];
    listener.onTouchBegan = function () { seen.push("first"); return true; };
    test.touch(cc.EventTouch.EventCode.BEGAN, 1);
    test.touch(cc.EventTouch.EventCode.ENDED, 1);
    listener.onTouchBegan = function () { seen.push("second"); return true; };
    listener.onTouchEnded = function () { seen.push("ended"); };
    test.touch(cc.EventTouch.EventCode.BEGAN, 1);
    test.touch(cc.EventTouch.EventCode.ENDED, 1);
    assertEq(seen, ["first", "second", "ended"]);
    test.removeListener(listener);
});

testCase("touch and event objects are made for the call and let go after it", function () {
    var listener = cc.EventListenerTouchOneByOne.create();
    var kept = [];
    listener.onTouchBegan = function (touch, event) {
        kept.push(touch, event);
        assertEq(__isObjectValid(touch), true);
        return false;
    };
    test.addListener(listener, 1);
    test.touch(cc.EventTouch.EventCode.BEGAN, 9);
    test.touch(cc.EventTouch.EventCode.ENDED, 9);
    assertEq(kept.length, 2);
    assertEq(__isObjectValid(kept[0]), false, "touch record dropped");
    assertEq(__isObjectValid(kept[1]), false, "event record dropped");
    assertThrows(function () { kept[0].getID(); }, "getID : Invalid Native Object");
    test.removeListener(listener);
});

testCase("all-at-once: the touches arrive together as an array", function () {
    var listener = cc.EventListenerTouchAllAtOnce.create();
    var seen = [];
    listener.onTouchesBegan = function (touches) {
        seen.push(touches.map(function (t) { return t.getID(); }));
    };
    listener.onTouchesEnded = function (touches) { seen.push("ended " + touches.length); };
    test.addListener(listener, 1);
    test.touch(cc.EventTouch.EventCode.BEGAN, [1, 2, 3]);
    test.touch(cc.EventTouch.EventCode.MOVED, [1, 2, 3]);
    test.touch(cc.EventTouch.EventCode.ENDED, [1, 2, 3]);
    assertEq(seen, [[1, 2, 3], "ended 3"]);
    test.removeListener(listener);
});

testCase("mouse: a listener that defines only onMouseScroll gets the wheel and nothing else", function () {
    var listener = cc.EventListenerMouse.create();
    var scrolls = [];
    listener.onMouseScroll = function (event) { scrolls.push(event.getScrollY()); };
    test.addListener(listener, 1);
    test.mouse(1, 0, 5, 5);
    test.mouse(2, 0, 5, 5);
    test.mouse(4, 0, 5, 5, -3);
    test.mouse(0, 0, 5, 5);
    assertEq(scrolls, [-3]);
    var buttons = [];
    listener.onMouseDown = function (event) { buttons.push("down " + event.getMouseButton()); };
    listener.onMouseUp = function (event) { buttons.push("up " + event.getMouseButton()); };
    listener.onMouseMove = function () { buttons.push("move"); };
    test.mouse(1, 2, 5, 5);
    test.mouse(3, 2, 6, 6);
    test.mouse(2, 2, 6, 6);
    assertEq(buttons, ["down 2", "move", "up 2"]);
    test.removeListener(listener);
});

testCase("keyboard: _onKeyPressed and _onKeyReleased get the key code and the event", function () {
    var listener = cc.EventListenerKeyboard.create();
    var seen = [];
    listener._onKeyPressed = function (code, event) { seen.push(["pressed", code, event.getType()]); };
    listener._onKeyReleased = function (code) { seen.push(["released", code]); };
    test.addListener(listener, 1);
    test.key(cc.KEY.left, true);
    test.key(cc.KEY.left, false);
    assertEq(seen, [["pressed", cc.KEY.left, 1], ["released", cc.KEY.left]]);
    test.removeListener(listener);
});

testCase("focus: onFocusChanged gets the two widgets (none here)", function () {
    var listener = cc.EventListenerFocus.create();
    var seen = [];
    listener.onFocusChanged = function (lost, got) { seen.push([lost, got]); };
    test.addListener(listener, 1);
    test.focus();
    assertEq(seen, [[null, null]]);
    test.removeListener(listener);
});

testCase("create: two calls make two listeners; any argument is refused", function () {
    var a = cc.EventListenerTouchOneByOne.create();
    var b = cc.EventListenerTouchOneByOne.create();
    assert(a !== b, "distinct objects");
    assert(a instanceof cc.EventListenerTouchOneByOne, "of the listener's class");
    assert(a instanceof cc.EventListener, "derived from cc.EventListener");
    [cc.EventListenerTouchOneByOne, cc.EventListenerTouchAllAtOnce, cc.EventListenerMouse, cc.EventListenerKeyboard,
     cc.EventListenerFocus].forEach(function (cls) {
        assertThrows(function () { cls.create(1); }, "wrong number of arguments: 1, was expecting 0");
        assertEq(cls.create.length, 0);
    });
});

testCase("a listener that is never registered goes at the end of the frame", function () {
    var listener = cc.EventListenerMouse.create();
    assertEq(__isObjectValid(listener), true);
    test.step(1);
    assertEq(__isObjectValid(listener), false);
});

testCase("a listener may remove itself, or another, while it is being called", function () {
    var first = cc.EventListenerTouchOneByOne.create();
    var second = cc.EventListenerTouchOneByOne.create();
    var calls = {first: 0, second: 0};
    first.onTouchBegan = function () {
        calls.first++;
        test.removeListener(first);
        test.removeListener(second);
        return false;
    };
    second.onTouchBegan = function () {
        calls.second++;
        return false;
    };
    test.addListener(first, 1);
    test.addListener(second, 2);
    test.touch(cc.EventTouch.EventCode.BEGAN, 1);
    test.touch(cc.EventTouch.EventCode.ENDED, 1);
    test.step(1);
    forceGC();
    test.compactGC();
    test.touch(cc.EventTouch.EventCode.BEGAN, 1);
    test.touch(cc.EventTouch.EventCode.ENDED, 1);
    assertEq(calls, {first: 1, second: 0});
    assertEq(__isObjectValid(first), false, "released once the dispatcher let go");
});
