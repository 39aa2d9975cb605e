// Touches and touch events made by scripts: a touch's information, the base event, and the touch
// list of a touch event.

testCase("touches and events made by scripts", function () {
    var touch = new cc.Touch();
    touch.setTouchInfo(1, 10, 20);
    assertEq(touch.getLocationInView(), {x: 10, y: 20});
    assertEq([touch.getID(), touch.getCurrentForce()], [1, 0]);
    touch.setTouchInfo(2, 10, 20, 0.5, 1);
    assertEq([touch.getID(), touch.getCurrentForce(), touch.getMaxForce()], [2, 0.5, 1]);
    assertEq(error(function () { touch.setTouchInfo(1, 10); }), "js_engine_Touch_setTouchInfo : wrong number of arguments");
    assertEq(error(function () { touch.getLocation(1); }),
             "js_engine_Touch_getLocation : wrong number of arguments: 1, was expecting 0");

    assertEq(error(function () { new cc.Event(); }), "js_engine_Event_constructor : Error processing arguments");
    var event = new cc.Event(6);
    assertEq(event.getType(), 6);
    assertEq(event.getCurrentTarget(), null);
    assertEq(event.isStopped(), false);
    event.stopPropagation();
    assertEq(event.isStopped(), true);
    var touches = new cc.EventTouch();
    assert(touches instanceof cc.Event && touches.getType() === 0, "the touch event type");
    touches.setEventCode(cc.EventTouch.EventCode.ENDED);
    assertEq(touches.getEventCode(), cc.EventTouch.EventCode.ENDED);
});

// The phases come from the engine's enumerators through the table: four distinct values, each one
// setEventCode takes and getEventCode gives back, and each the phase a listener hears by its name.
testCase("cc.EventTouch.EventCode: the phases a touch event has and a listener hears", function () {
    var codes = cc.EventTouch.EventCode;
    assertEq(Object.keys(codes), ["BEGAN", "MOVED", "ENDED", "CANCELLED"]);
    var event = new cc.EventTouch();
    Object.keys(codes).forEach(function (name) {
        event.setEventCode(codes[name]);
        assertEq(event.getEventCode(), codes[name], name);
    });
    assertEq(new Set(Object.keys(codes).map(function (name) { return codes[name]; })).size, 4, "distinct");
    var heard = [];
    var listener = cc.EventListenerTouchOneByOne.create();
    listener.onTouchBegan = function () { heard.push("BEGAN"); return true; };
    listener.onTouchMoved = function () { heard.push("MOVED"); };
    listener.onTouchEnded = function () { heard.push("ENDED"); };
    listener.onTouchCancelled = function () { heard.push("CANCELLED"); };
    test.addListener(listener, 1);
    ["BEGAN", "MOVED", "CANCELLED", "BEGAN", "ENDED"].forEach(function (name) {
        test.touch(codes[name], 7, 5, 5);
    });
    test.removeListener(listener);
    assertEq(heard, ["BEGAN", "MOVED", "CANCELLED", "BEGAN", "ENDED"]);
});

testCase("getTouches and setTouches", function () {
    var event = new cc.EventTouch();
    var t1 = new cc.Touch(), t2 = new cc.Touch(), t3 = new cc.Touch();
    [t1, t2, t3].forEach(function (t) { t.retain(); });
    event.setTouches([t1, "not a touch", {}, t2, null, t3]);
    var touches = event.getTouches();
    assertEq(touches.length, 3);
    assert(touches[0] === t1 && touches[1] === t2 && touches[2] === t3, "same objects, in order");
    assert(event.getTouches()[1] === t2, "the same objects again");
    event.setTouches([]);
    assertEq(event.getTouches().length, 0);
    assertThrows(function () { event.setTouches(t1); });
    assertThrows(function () { event.setTouches(); },
                 "js_engine_EventTouch_setTouches : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { event.getTouches(1); },
                 "js_engine_EventTouch_getTouches : wrong number of arguments: 1, was expecting 0");
    [t1, t2, t3].forEach(function (t) { t.release(); });
});
