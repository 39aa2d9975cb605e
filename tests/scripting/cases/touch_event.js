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
    touches.setEventCode(2);
    assertEq(touches.getEventCode(), 2);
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
