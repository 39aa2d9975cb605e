// ccui.Widget and ccui.Helper as a game's scripts use them: construction (new, create, extend),
// the refusals of every kind of bad call, the look, size and position state, touches delivered to
// script callbacks (also from clones, and after a callback threw) and the focus.

test.openGLView();
var HEIGHT = 320;

// A touch-enabled 100 x 100 widget centred at (x, y) in a running scene.
function touchableWidget(scene, x, y) {
    var w = new ccui.Widget();
    w.setContentSize(100, 100);
    w.setPosition(x, y);
    w.setTouchEnabled(true);
    scene.addChild(w);
    return w;
}

// A press at (x, y), moves to each point of `moves`, and a release at the last place.
function press(x, y, moves) {
    test.touch(cc.EventTouch.EventCode.BEGAN, 1, x, HEIGHT - y);
    var last = [x, y];
    (moves || []).forEach(function (p) {
        test.touch(cc.EventTouch.EventCode.MOVED, 1, p[0], HEIGHT - p[1]);
        last = p;
    });
    test.touch(cc.EventTouch.EventCode.ENDED, 1, last[0], HEIGHT - last[1]);
}

testCase("new, create and extend give initialised widgets; before _init every native refuses catchably", function () {
    var made = [new ccui.Widget(), ccui.Widget.create()];
    var Sub = ccui.Widget.extend({ctor: function () { this._super(); this.mine = true; }});
    made.push(new Sub());
    test.compactGC();
    made.forEach(function (w, i) {
        assertEq(w._className, "Widget", "widget " + i);
        assert(w instanceof ccui.Widget && w instanceof cc.ProtectedNode, "widget " + i + " is a widget and a node");
        assertEq(w.isEnabled(), true, "widget " + i + " is usable");
        assertEq(w.getAnchorPoint(), {x: 0.5, y: 0.5}, "widget " + i + " went through init");
    });
    assert(made[2].mine, "the subclass's own ctor ran");

    // Without any _ctor: new alone binds a widget that is not initialised.
    var boot = ccui.Widget.prototype._ctor;
    ccui.Widget.prototype._ctor = function () {};
    var raw;
    try {
        raw = new ccui.Widget();
    } finally {
        ccui.Widget.prototype._ctor = boot;
    }
    ["isEnabled", "requestFocus", "getVirtualRenderer", "clone"].forEach(function (name) {
        assertEq(error(function () { raw[name](); }),
                 "js_engine_ui_Widget_" + name + " : the native object is not initialised", name);
    });
    assertEq(raw._init(), true, "_init initialises it");
    assertEq(raw.isEnabled(), true, "and the natives work from then on");
});

testCase("bad calls give their exact catchable messages", function () {
    test.captureLog();
    var w = new ccui.Widget();
    var node = new cc.Node();
    [
        [function () { ccui.Widget.prototype.isEnabled.call({}); }, "js_engine_ui_Widget_isEnabled : Invalid Native Object"],
        [function () { ccui.Widget.prototype.isEnabled.call(node); }, "js_engine_ui_Widget_isEnabled : Invalid Native Object"],
        [function () { ccui.Widget.prototype.setEnabled.call(new ccui.LayoutParameter(), true); },
         "js_engine_ui_Widget_setEnabled : Invalid Native Object"],
        [function () { w.setEnabled(); }, "js_engine_ui_Widget_setEnabled : wrong number of arguments: 0, was expecting 1"],
        [function () { w.setLayoutParameter({}); }, "Invalid Native Object"],
        [function () { w.setLayoutParameter(node); }, "Invalid Native Object"],
        [function () { w.setPositionType("x"); }, "js_engine_ui_Widget_setPositionType : Error processing arguments"],
        [function () { w.updateSizeAndPosition("x"); }, "js_engine_ui_Widget_updateSizeAndPosition : wrong number of arguments"],
        [function () { w.hitTest({x: 0, y: 0}, null, {}); }, "Invalid Native Object"],
        [function () { w.propagateTouchEvent(0, null, null); }, "js_engine_ui_Widget_propagateTouchEvent : Error processing arguments"],
        [function () { w.interceptTouchEvent(0, w, null); }, "js_engine_ui_Widget_interceptTouchEvent : Error processing arguments"],
        [function () { ccui.Widget.create(1); }, "js_engine_ui_Widget_create : wrong number of arguments"],
        [function () { ccui.Widget.enableDpadNavigation(); }, "js_engine_ui_Widget_enableDpadNavigation : wrong number of arguments"],
        [function () { ccui.Widget.getCurrentFocusedWidget(1); },
         "js_engine_ui_Widget_getCurrentFocusedWidget : wrong number of arguments"],
        [function () { ccui.Helper.convertBoundingBoxToScreen(null); },
         "js_engine_ui_Helper_convertBoundingBoxToScreen : Error processing arguments"],
        [function () { ccui.Helper.doLayout(null); }, "js_engine_ui_Helper_doLayout : Error processing arguments"],
        [function () { ccui.Helper.seekWidgetByTag(w); }, "js_engine_ui_Helper_seekWidgetByTag : wrong number of arguments"],
        [function () { new ccui.Helper(); }, ""],
    ].forEach(function (c, i) {
        assertEq(error(c[0]), c[1], "case " + i);
    });
    test.takeLog();
    w.setLayoutParameter(null);
    assertEq(w.getLayoutParameter(), null, "null is accepted and ignored");
});

testCase("state, size and position answer what was set", function () {
    var parent = new ccui.Widget();
    parent.setContentSize(200, 100);
    var w = new ccui.Widget();
    parent.addChild(w);
    w.setBrightStyle(-1);
    w.setPositionType(1);
    assertEq(w.getPositionType(), 1);
    w.setPositionPercent({x: 0.5, y: 0.25});
    w.ignoreContentAdaptWithSize(false);
    w.setSizeType(1);
    w.setSizePercent({x: 0.5, y: 0.5});
    w.updateSizeAndPosition();
    assertEq(w.getContentSize(), {width: 100, height: 50}, "sized against the parent");
    assertEq(w.getPosition(), {x: 100, y: 25}, "placed against the parent");
    w.updateSizeAndPosition({width: 40, height: 40});
    assertEq(w.getContentSize(), {width: 20, height: 20}, "sized against the given size");
    assertEq([w.getSizeType(), w.getSizePercent(), w.getPositionPercent()], [1, {x: 0.5, y: 0.5}, {x: 0.5, y: 0.25}]);
    w.setFlippedX(true);
    assertEq([w.isFlippedX(), w.getScaleX()], [true, 1], "a flip is a hidden negative scale");
    w.setActionTag(7);
    w.setCallbackName("go");
    w.setCallbackType("Click");
    assertEq([w.getActionTag(), w.getCallbackName(), w.getCallbackType()], [7, "go", "Click"]);
    w.setEnabled(false);
    w.setBright(false);
    w.setHighlighted(true);
    assertEq([w.isEnabled(), w.isBright(), w.isHighlighted()], [false, false, true]);
    assertEq(w.getVirtualRenderer(), w, "a plain widget is its own renderer");
    assertEq(w.hitTest({x: 0, y: 0}, null, null), false, "no camera, no hit");
    var copy = w.clone();
    assert(copy instanceof ccui.Widget && copy !== w, "clone answers a new widget");
    assertEq([copy.getActionTag(), copy.isFlippedX()], [7, true]);
});

testCase("layout parameters keep their class and object through the widget", function () {
    var w = new ccui.Widget();
    var linear = new ccui.LinearLayoutParameter();
    linear.setGravity(3);
    w.setLayoutParameter(linear);
    assert(w.getLayoutParameter() === linear, "the same object comes back");
    var relative = ccui.RelativeLayoutParameter.create();
    relative.setAlign(21);
    relative.setRelativeName("me");
    relative.setRelativeToWidgetName("you");
    w.setLayoutParameter(relative);
    assert(w.getLayoutParameter() instanceof ccui.RelativeLayoutParameter, "the current kind is the relative one");
    var copy = relative.clone();
    assert(copy instanceof ccui.RelativeLayoutParameter && copy !== relative, "clone keeps the class");
    assertEq([copy.getLayoutType(), copy.getAlign(), copy.getRelativeName(), copy.getRelativeToWidgetName()],
             [2, 21, "me", "you"]);
    assert(linear.createCloneInstance() instanceof ccui.LinearLayoutParameter, "createCloneInstance keeps the class");
    assertEq([new ccui.LayoutParameter().getLayoutType(), linear.getLayoutType()], [0, 1]);
    var other = ccui.LinearLayoutParameter.create();
    other.copyProperties(linear);
    assertEq(other.getGravity(), 3, "copyProperties copies the gravity");
    other.copyProperties(null);
    assertEq(other.getGravity(), 3, "a null model changes nothing");
    test.captureLog();
    assertEq(error(function () { other.copyProperties(5); }),
             "js_engine_ui_LayoutParameter_copyProperties : Error processing arguments");
    assertEq(error(function () { other.copyProperties({}); }), "Invalid Native Object");
    assertEq(error(function () { relative.setRelativeName(null); }),
             "js_engine_ui_RelativeLayoutParameter_setRelativeName : Error processing arguments");
    assertEq(error(function () { ccui.LayoutParameter.create(1); }),
             "js_engine_ui_LayoutParameter_create : wrong number of arguments");
    test.takeLog();
});

testCase("a touch reaches the script callbacks in order with the widget as this and sender", function () {
    var scene = runningScene();
    var w = touchableWidget(scene, 240, 160);
    var seen = [];
    w.addTouchEventListener(function (sender, type) {
        seen.push([this === w, sender === w, type]);
    });
    w.addClickEventListener(function (sender) {
        seen.push(["click", sender === w, arguments.length]);
    });
    press(240, 160, [[245, 160], [250, 165]]);
    assertEq(seen, [[true, true, 0], [true, true, 1], [true, true, 1], [true, true, 2], ["click", true, 1]]);
    assertNear(w.getTouchBeganPosition().x, 240, 0.01);
    assertNear(w.getTouchEndPosition().y, 165, 0.01);

    seen = [];
    press(240, 160, [[400, 300]]);
    assertEq(seen.map(function (s) { return s[2]; }), [0, 1, 3], "a release outside is CANCELED, without a click");

    seen = [];
    w.addTouchEventListener(null);
    w.addClickEventListener(5);
    press(240, 160);
    assertEq(seen, [], "null and non-functions clear the callbacks");
    scene.removeChild(w);
});

testCase("a throwing touch function is reported and the click still runs", function () {
    var scene = runningScene();
    var w = touchableWidget(scene, 240, 160);
    var clicks = 0;
    w.addTouchEventListener(function (sender, type) {
        if (type === 2)
            throw new Error("touch function failed");
    });
    w.addClickEventListener(function () { clicks++; });
    test.captureLog();
    press(240, 160);
    var log = test.takeLog();
    assertEq(clicks, 1, "the click ran after the throw");
    assert(/touch function failed/.test(log), "the error was reported: " + log);
    scene.removeChild(w);
});

testCase("a clone's copied callback keeps working after the original is gone", function () {
    var scene = runningScene();
    var seen = [];
    var original = new ccui.Widget();
    original.setContentSize(100, 100);
    original.setTouchEnabled(true);
    original.addTouchEventListener(function (sender, type) {
        seen.push([sender === copy, type]);
    });
    var copy = original.clone();
    copy.setPosition(240, 160);
    scene.addChild(copy);
    original = null;
    test.step(2);
    test.compactGC();
    press(240, 160);
    assertEq(seen, [[true, 0], [true, 2]], "the clone calls the same function with itself as sender");
    scene.removeChild(copy);
});

testCase("widgets whose callbacks' closures refer to them are still collected", function () {
    test.step(1);
    var before = test.proxyCount();
    (function () {
        for (var i = 0; i < 20; i++) {
            var w = new ccui.Widget();
            w.addTouchEventListener(function () { return w; });
            w.addClickEventListener(function () { return w.isEnabled(); });
        }
    })();
    assert(test.proxyCount() >= before + 20, "the widgets were bound");
    test.step(1);
    test.compactGC();
    assertEq(test.proxyCount(), before, "nothing of them is left");
});

testCase("the focus moves through the script API and EventFocus carries widgets", function () {
    var scene = runningScene();
    var a = touchableWidget(scene, 100, 100);
    var b = touchableWidget(scene, 300, 100);
    a.setFocused(true);
    assert(ccui.Widget.getCurrentFocusedWidget() === a, "a has the focus");
    b.requestFocus();
    assert(ccui.Widget.getCurrentFocusedWidget() === b, "b asked for it");
    assertEq([a.isFocused(), b.isFocused()], [false, true]);
    a.dispatchFocusEvent(b, a);
    assertEq([a.isFocused(), b.isFocused()], [true, false], "dispatchFocusEvent moves it");
    a.onFocusChange(a, b);
    assertEq([a.isFocused(), b.isFocused()], [false, true]);
    assert(a.findNextFocusedWidget(1, a) === a, "a lone widget keeps the focus");
    var event = new cc.EventFocus(a, b);
    assert(event instanceof cc.Event, "an EventFocus of two widgets");
    test.captureLog();
    var refusals = [error(function () { new cc.EventFocus(new cc.Node(), null); }),
                    error(function () { new cc.EventFocus(a, 5); })];
    test.takeLog();
    assertEq(refusals, ["Invalid Native Object", "js_engine_EventFocus_constructor : Error processing arguments"],
             "a node that is no widget, a number");
    ccui.Widget.enableDpadNavigation(true);
    ccui.Widget.enableDpadNavigation(false);
    scene.removeChild(a);
    scene.removeChild(b);
});

testCase("a focus event gives each widget its own class, with or without a script object", function () {
    var layout = new ccui.Layout();
    layout.addChild(new ccui.Button());
    // The clone's button is made natively: it has no script object until the event makes one.
    var copy = layout.clone();
    var seen = [];
    var listener = cc.EventListenerFocus.create();
    listener.onFocusChanged = function (lost, got) { seen.push([lost, got]); };
    cc.eventManager.addListener(listener, 1);
    copy.setFocused(true);
    copy.findNextFocusedWidget(1, copy); // right, into the layout
    cc.eventManager.removeListener(listener);
    assertEq(seen.length, 1, "one focus event");
    assert(seen[0][0] === copy, "the layout lost the focus");
    assert(seen[0][1] instanceof ccui.Button, "the button got it, as a button");
    assert(!(seen[0][1] instanceof ccui.Layout), "not as the layout it took the focus from");
});

testCase("Helper searches widget trees and cuts UTF-8 text", function () {
    var root = new ccui.Widget();
    var child = new ccui.Widget();
    child.setTag(5);
    child.setName("five");
    child.setActionTag(50);
    root.addChild(child);
    var grandchild = new ccui.Widget();
    grandchild.setTag(6);
    child.addChild(grandchild);
    assert(ccui.Helper.seekWidgetByTag(root, 6) === grandchild, "by tag, depth first");
    assert(ccui.Helper.seekWidgetByName(root, "five") === child, "by name");
    assert(ccui.Helper.seekActionWidgetByActionTag(root, 50) === child, "by action tag");
    assertEq(ccui.Helper.seekWidgetByTag(null, 5), null, "a null root finds nothing");
    grandchild.setName("5");
    assert(ccui.Helper.seekWidgetByName(root, 5) === grandchild, "a number is read as the name \"5\"");
    [
        ["h\u00e9llo w\u00f6rld", 1, 4, "\u00e9llo"],
        ["\u65e5\u672c\u8a9e", 1, 1, "\u672c"],
        ["abc", 5, 1, ""],
        ["abc", 0, 0, ""],
    ].forEach(function (c) {
        assertEq(ccui.Helper.getSubStringOfUTF8String(c[0], c[1], c[2]), c[3], JSON.stringify(c));
    });
    assertEq(ccui.Helper.restrictCapInsetRect({x: 0, y: 0, width: 100, height: 100}, {width: 30, height: 30}).width,
             1, "insets beyond the texture collapse to one pixel");
    assertEq(ccui.Helper.restrictCapInsetRect({x: 10, y: 10, width: 10, height: 10}, {width: 30, height: 30}),
             {x: 10, y: 10, width: 10, height: 10}, "insets that fit are unchanged");
    ccui.Helper.changeLayoutSystemActiveState(true);
    ccui.Helper.doLayout(root);
    var box = ccui.Helper.convertBoundingBoxToScreen(root);
    assert("width" in box && "height" in box, "a rectangle");
});
