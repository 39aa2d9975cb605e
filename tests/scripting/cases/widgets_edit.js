// The edit box from scripts: ccui.EditBox made by new (the boot script's _ctor) and by its create
// forms, its settings, colours as {r, g, b} drawn opaque, editing reaching the script delegate in
// order, and the hand-written natives: the delegate setter and the layout parameter's margin, with
// their refusals raising catchable errors.

test.openGLView();
var HEIGHT = 320;
var NINE = fixture("widgets/nine.png");
var SINGLE_LINE = 6;

function tap(x, y) {
    test.touch(cc.EventTouch.EventCode.BEGAN, 1, x, HEIGHT - y);
    test.touch(cc.EventTouch.EventCode.ENDED, 1, x, HEIGHT - y);
}

// A box of 200 x 40 without a background, centred at (240, 160) in a running scene.
function runningBox(scene) {
    var box = ccui.EditBox.create(cc.size(200, 40), "");
    box.setAnchorPoint(0.5, 0.5);
    box.setPosition(240, 160);
    box.setInputMode(SINGLE_LINE);
    scene.addChild(box);
    test.step(1);
    return box;
}

// A delegate that writes down what it hears, with the box it was given.
function recorder(box, methods) {
    var log = [];
    var d = {log: log};
    (methods || ["editBoxEditingDidBegin", "editBoxTextChanged", "editBoxEditingDidEnd", "editBoxReturn"])
        .forEach(function (name) {
            d[name] = function (sender, text) {
                assert(sender === box, name + ": the box is the first argument");
                assert(this === d, name + ": the delegate is this");
                log.push(text === undefined ? name : name + ":" + text);
            };
        });
    return d;
}

// Whether a pixel near `rgb` shows in the box's rectangle.
function boxShows(rgb) {
    for (var y = 150; y < 172; y += 2)
        for (var x = 142; x < 300; x += 2) {
            var p = test.readPixel(x, y);
            if (Math.abs(p[0] - rgb[0]) < 40 && Math.abs(p[1] - rgb[1]) < 40 && Math.abs(p[2] - rgb[2]) < 40)
                return true;
        }
    return false;
}

testCase("the edit box chains to ccui.Widget and is made by new and by every create form", function () {
    var proto = ccui.EditBox.prototype;
    assert(Object.getPrototypeOf(proto) === ccui.Widget.prototype, "parent prototype");
    assertEq([proto._className, proto.__nativeObj, proto.__is_ref], ["EditBox", true, true], "markers");
    assert(ccui.EditBox.extend === cc.Class.extend, "extend");
    assert(Object.prototype.hasOwnProperty.call(proto, "ctor"), "ctor");
    assertEq(proto.setDelegate.length, 1, "setDelegate's length");

    var sprite = function () { return ccui.Scale9Sprite.create(NINE); };
    var made = [
        new ccui.EditBox(cc.size(100, 30), NINE),
        new ccui.EditBox(cc.size(100, 30), NINE, 0),
        new ccui.EditBox(cc.size(100, 30), sprite()),
        ccui.EditBox.create(cc.size(100, 30), NINE),
        ccui.EditBox.create(cc.size(100, 30), NINE, 0),
        ccui.EditBox.create(cc.size(100, 30), sprite()),
        ccui.EditBox.create(cc.size(100, 30), sprite(), sprite()),
        ccui.EditBox.create(cc.size(100, 30), sprite(), sprite(), sprite()),
        ccui.EditBox.create(cc.size(100, 30), null),
        ccui.EditBox.create(cc.size(100, 30), ""),
    ];
    made.forEach(function (box, i) {
        assert(box instanceof ccui.EditBox, "box " + i + " is a ccui.EditBox");
        assertEq(box.getContentSize().width, 100, "box " + i + " has its size");
        box.setString("t" + i);
        assertEq(box.getString(), "t" + i, "box " + i + " edits");
    });

    // Without a size the box waits for its initialiser: settings are stored, the text is empty.
    var later = new ccui.EditBox();
    later.setString("early");
    assertEq(later.getString(), "", "no text before the initialiser");
    assertEq(later.initWithSizeAndBackgroundSprite(cc.size(50, 20), NINE), true, "the initialiser");
    later.setString("now");
    assertEq(later.getString(), "now");

    [
        [function () { ccui.EditBox.create(cc.size(1, 1)); }, "js_engine_ui_EditBox_create : wrong number of arguments"],
        [function () { ccui.EditBox.create(cc.size(1, 1), {}); }, "Invalid Native Object"],
        [function () { later.initWithSizeAndBackgroundSprite(cc.size(1, 1)); },
         "js_engine_ui_EditBox_initWithSizeAndBackgroundSprite : wrong number of arguments"],
        [function () { later.setFontColor(); }, "js_engine_ui_EditBox_setFontColor : wrong number of arguments"],
        [function () { later.setFontColor(7); }, "js_engine_ui_EditBox_setFontColor : wrong number of arguments"],
        [function () { later.setPlaceholderFontColor("red"); },
         "js_engine_ui_EditBox_setPlaceholderFontColor : wrong number of arguments"],
    ].forEach(function (c) {
        assertEq(error(c[0]), c[1]);
    });
    test.takeLog();
});

testCase("settings reach the box: placeholder, text, limit", function () {
    var box = ccui.EditBox.create(cc.size(100, 30), NINE);
    box.setPlaceHolder("name");
    assertEq(box.getPlaceHolder(), "name");
    assertEq(box.getMaxLength(), 0, "no limit set");
    box.setMaxLength(3);
    assertEq(box.getMaxLength(), 3);
    box.setFont("DejaVu Sans", 12);
    box.setFontName("DejaVu Sans");
    box.setFontSize(14);
    box.setPlaceholderFont("DejaVu Sans", 10);
    box.setPlaceholderFontName("DejaVu Sans");
    box.setPlaceholderFontSize(11);
    box.setInputFlag(0);
    box.setReturnType(1);
    box.setString("abc");
    assertEq(box.getString(), "abc");
});

testCase("colours given as {r, g, b} draw opaque; an explicit alpha is kept", function () {
    var scene = new cc.Scene();
    runningScene(scene);
    var box = runningBox(scene);
    box.setFontSize(30);
    box.setString("HHHHHHHH");
    box.setFontColor({r: 255, g: 0, b: 0});
    test.step(1);
    assert(boxShows([255, 0, 0]), "{r, g, b} text shows");
    box.setFontColor({r: 0, g: 255, b: 0, a: 0});
    test.step(1);
    assert(!boxShows([0, 255, 0]), "alpha 0 text does not show");
    box.setFontColor(cc.color(0, 0, 255, 255));
    test.step(1);
    assert(boxShows([0, 0, 255]), "{r, g, b, a} text shows");

    box.setString("");
    box.setPlaceHolder("HHHHHHHH");
    box.setPlaceholderFontSize(30);
    box.setPlaceholderFontColor({r: 255, g: 255, b: 0});
    test.step(1);
    // The placeholder label itself is gray: its text colour is tinted by it.
    assert(boxShows([166, 166, 0]), "{r, g, b} placeholder shows");
});

testCase("editing reaches the script delegate: began, one change per commit, ended then return", function () {
    var scene = new cc.Scene();
    runningScene(scene);
    var box = runningBox(scene);
    var d = recorder(box);
    box.setDelegate(d);
    assert(box._delegate === d, "the delegate is kept on the box");

    tap(240, 160);
    test.type("a");
    test.type("b\uFFFC");
    test.type("\b");
    test.type("\n");
    assertEq(d.log, ["editBoxEditingDidBegin", "editBoxTextChanged:a", "editBoxTextChanged:ab\uFFFC",
                     "editBoxTextChanged:ab", "editBoxEditingDidEnd", "editBoxReturn"]);
    assertEq(box.getString(), "ab");

    // U+FFFC never leaves the box.
    tap(240, 160);
    test.type("\uFFFCc");
    test.type("\n");
    assertEq(box.getString(), "abc");

    // A delegate without some methods hears the others; a new delegate replaces the old one.
    var heard = d.log.length;
    var quiet = recorder(box, ["editBoxEditingDidBegin", "editBoxEditingDidEnd", "editBoxReturn"]);
    box.setDelegate(quiet);
    tap(240, 160);
    test.type("d");
    test.type("\n");
    assertEq(quiet.log, ["editBoxEditingDidBegin", "editBoxEditingDidEnd", "editBoxReturn"]);
    assertEq(d.log.length, heard, "the old delegate hears nothing more");

    // A limit in UTF-16 units: an emoji is two.
    box.setString("");
    box.setMaxLength(3);
    var counted = recorder(box);
    box.setDelegate(counted);
    tap(240, 160);
    test.type("x");
    test.type("\uD83D\uDE00");
    test.type("\uD83D\uDE00");
    test.type("\n");
    assertEq(box.getString(), "x\uD83D\uDE00");

    assertEq(error(function () { box.setDelegate(); }), "wrong number of arguments: 0, was expecting 1");
    assertEq(error(function () { box.setDelegate(d, d); }), "wrong number of arguments: 2, was expecting 1");
    assertEq(error(function () { ccui.EditBox.prototype.setDelegate.call({}, d); }), "Invalid Native Object");
    test.takeLog();
});

testCase("replacing the box's user object drops the script delegate first", function () {
    var scene = new cc.Scene();
    runningScene(scene);
    var box = runningBox(scene);
    var d = recorder(box);
    box.setDelegate(d);
    box.setUserObject(new cc.Node());
    test.step(1);
    tap(240, 160);
    test.type("q");
    test.type("\n");
    assertEq(d.log, [], "the freed adapter is never called");
    assertEq(box.getString(), "q", "the box still edits");
    box.setDelegate(d);
    tap(240, 160);
    test.type("\n");
    assertEq(d.log, ["editBoxEditingDidBegin", "editBoxEditingDidEnd", "editBoxReturn"], "a new delegate is heard");
});

testCase("margins travel as plain objects and bad ones raise errors", function () {
    [ccui.LayoutParameter, ccui.LinearLayoutParameter, ccui.RelativeLayoutParameter].forEach(function (kind) {
        var param = kind.create();
        param.setMargin({left: 1, top: 2});
        assertEq(param.getMargin(), {left: 1, top: 2, right: 0, bottom: 0}, "absent sides are 0");
        param.setMargin(1, 2, 3, 4.5);
        assertEq(param.getMargin(), {left: 1, top: 2, right: 3, bottom: 4.5}, "four numbers");
        param.setMargin(1, 2, 3, 4);
        [
            [function () { param.setMargin(1, 2); }, "Invalid number of arguments"],
            [function () { param.setMargin(); }, "Invalid number of arguments"],
            [function () { param.getMargin(1); }, "Invalid number of arguments"],
            [function () { param.setMargin("wide"); }, "Error processing arguments"],
            [function () { param.setMargin({left: "wide"}); }, "Error processing arguments"],
            [function () { param.setMargin(1, 2, 3, {valueOf: function () { throw new Error("no number"); }}); },
             "no number"],
            [function () { ccui.LayoutParameter.prototype.setMargin.call({}, 1, 2, 3, 4); }, "Invalid Native Object"],
            [function () { ccui.LayoutParameter.prototype.getMargin.call({}); }, "Invalid Native Object"],
        ].forEach(function (c) {
            assertEq(error(c[0]), c[1]);
        });
        assertEq(param.getMargin(), {left: 1, top: 2, right: 3, bottom: 4}, "a refusal changes nothing");
    });
    test.takeLog();
});
