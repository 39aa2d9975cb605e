// The ccui namespace as registration leaves it: its classes in their fixed order, each on its
// parent's prototype with its markers, and constructors of each kind.

// Every class the module registers, in its fixed registration order; a build defines some of them,
// always in this order.
var ORDER = [
    "Widget", "Layout", "RelativeBox", "AbstractCheckButton", "CheckBox", "TextAtlas", "TextBMFont",
    "LoadingBar", "TextField", "RichText", "Scale9Sprite", "RichElement", "RichElementCustomNode", "VBox",
    "Slider", "RadioButtonGroup", "TabControl", "ScrollView", "ListView", "TabHeader", "LayoutComponent",
    "Button", "LayoutParameter", "LinearLayoutParameter", "RadioButton", "ImageView", "ScrollViewBar", "HBox",
    "RichElementText", "PageView", "Helper", "EditBox", "Text", "RichElementImage", "RelativeLayoutParameter",
    "UICCTextField",
];

// The media views come from modules of their own, registered after this one.
var MEDIA = ["VideoPlayer", "WebView"];

// script class: [parent prototype, __is_ref, extend and ctor]
var SHAPES = {
    Widget: [cc.ProtectedNode.prototype, true, true],
    Scale9Sprite: [cc.Node.prototype, true, true],
    LayoutParameter: [Object.prototype, true, false],
    LinearLayoutParameter: ["LayoutParameter", true, false],
    RelativeLayoutParameter: ["LayoutParameter", true, false],
    Helper: [Object.prototype, false, false],
};

testCase("ccui defines its classes in their fixed order", function () {
    var defined = Object.getOwnPropertyNames(ccui).filter(function (name) {
        return typeof ccui[name] === "function" && ccui[name].prototype && ccui[name].prototype.__nativeObj &&
               MEDIA.indexOf(name) < 0;
    });
    defined.forEach(function (name) {
        assert(ORDER.indexOf(name) >= 0, "ccui." + name + " has a place in the order");
    });
    var positions = defined.map(function (name) { return ORDER.indexOf(name); });
    assertEq(positions.slice().sort(function (a, b) { return a - b; }), positions, "registered in order: " + defined);
    Object.keys(SHAPES).forEach(function (name) {
        assert(defined.indexOf(name) >= 0, "ccui." + name + " is defined");
    });
});

testCase("every ccui class chains to its parent and carries its markers, extend and ctor", function () {
    Object.keys(SHAPES).forEach(function (name) {
        var shape = SHAPES[name];
        var proto = ccui[name].prototype;
        var parent = typeof shape[0] === "string" ? ccui[shape[0]].prototype : shape[0];
        assert(Object.getPrototypeOf(proto) === parent, name + ": parent prototype");
        assertEq([proto._className, proto.__nativeObj, proto.__is_ref], [name, true, shape[1]], name + ": markers");
        assertEq(ccui[name].extend === cc.Class.extend, shape[2], name + ": extend");
        assertEq(Object.prototype.hasOwnProperty.call(proto, "ctor"), shape[2], name + ": ctor");
    });
});

testCase("constructors: new binds a native object and runs _ctor; the helper refuses silently", function () {
    var calls = [];
    var boot = ccui.LayoutParameter.prototype._ctor;
    ccui.LayoutParameter.prototype._ctor = function () {
        calls.push([this instanceof ccui.LinearLayoutParameter, Array.prototype.slice.call(arguments)]);
    };
    try {
        var made = new ccui.LinearLayoutParameter(1, "two");
        assertEq(made.getLayoutType(), 1, "bound to a linear parameter");
    } finally {
        if (boot === undefined)
            delete ccui.LayoutParameter.prototype._ctor;
        else
            ccui.LayoutParameter.prototype._ctor = boot;
    }
    assertEq(calls, [[true, [1, "two"]]], "the inherited _ctor ran once with the constructor's arguments");

    var message = null;
    try {
        new ccui.Helper();
    } catch (e) {
        message = String(e.message);
    }
    assertEq(message, "", "new ccui.Helper() fails without a message, catchably");
    assertEq(typeof ccui.Helper.seekWidgetByTag, "function", "the helper's functions are on the class itself");
});
