// The ccui controls as a game's scripts use them: buttons, check and radio buttons and their
// group, image views, texts, text fields, bars, sliders and tabs. Their shapes and constructors,
// the create forms, colours as {r, g, b} and {r, g, b, a}, files as {type, file, plist}, the
// refusals of bad arguments, and every event reaching script callbacks in order.

test.openGLView();
var HEIGHT = 320;
var NINE = fixture("widgets/nine.png");
var PRESSED = fixture("widgets/pressed.png");
var DISABLED = fixture("widgets/disabled.png");
var FNT = fixture("fonts/bmfont/test.fnt");
var DIGITS = fixture("widgets/digits.png");
var TTF = fixture("fonts/LabelTest.ttf");

function tap(x, y, moves) {
    test.touch(cc.EventTouch.EventCode.BEGAN, 1, x, HEIGHT - y);
    var last = [x, y];
    (moves || []).forEach(function (p) {
        test.touch(cc.EventTouch.EventCode.MOVED, 1, p[0], HEIGHT - p[1]);
        last = p;
    });
    test.touch(cc.EventTouch.EventCode.ENDED, 1, last[0], HEIGHT - last[1]);
}

function placed(scene, widget, x, y) {
    widget.setPosition(x, y);
    scene.addChild(widget);
    return widget;
}

// script class: [parent, extend and ctor, constructor kind]; "new" constructors make a usable
// widget, "unavailable" ones report, "silent" ones fail without a message.
var SHAPES = {
    AbstractCheckButton: ["Widget", false, "silent"],
    CheckBox: ["AbstractCheckButton", true, "new"],
    RadioButton: ["AbstractCheckButton", true, "new"],
    RadioButtonGroup: ["Widget", true, "new"],
    Button: ["Widget", true, "new"],
    ImageView: ["Widget", true, "new"],
    Text: ["Widget", true, "new"],
    TextAtlas: ["Widget", true, "new"],
    TextBMFont: ["Widget", true, "new"],
    LoadingBar: ["Widget", true, "new"],
    Slider: ["Widget", true, "new"],
    TextField: ["Widget", true, "new"],
    UICCTextField: [cc.TextFieldTTF.prototype, false, "new"],
    TabHeader: ["AbstractCheckButton", "extend only", "unavailable"],
    TabControl: ["Widget", "extend only", "unavailable"],
};

testCase("every control chains to its parent with its markers, extend, ctor and constructor", function () {
    Object.keys(SHAPES).forEach(function (name) {
        var shape = SHAPES[name];
        var proto = ccui[name].prototype;
        var parent = typeof shape[0] === "string" ? ccui[shape[0]].prototype : shape[0];
        assert(Object.getPrototypeOf(proto) === parent, name + ": parent prototype");
        assertEq([proto._className, proto.__nativeObj, proto.__is_ref], [name, true, true], name + ": markers");
        assertEq(ccui[name].extend === cc.Class.extend, shape[1] !== false, name + ": extend");
        assertEq(Object.prototype.hasOwnProperty.call(proto, "ctor"), shape[1] === true, name + ": ctor");
        if (shape[2] === "new") {
            var made = new ccui[name]();
            assert(made instanceof ccui[name], name + ": new makes one");
        } else {
            var message = error(function () { new ccui[name](); });
            assertEq(message, shape[2] === "silent"
                                  ? ""
                                  : "Constructor for the requested class is not available, please refer to the API reference.",
                     name + ": new refuses");
        }
    });
});

testCase("new passes its arguments to the boot script's _ctor, which initialises the control", function () {
    var button = new ccui.Button(NINE, PRESSED);
    assertEq(button.getNormalFile(), {type: 0, file: NINE, plist: ""}, "button images");
    assertEq(button.getPressedFile().file, PRESSED, "pressed image");
    var box = new ccui.CheckBox(NINE, PRESSED);
    assertEq([box.getBackNormalFile().file, box.getCrossNormalFile().file], [NINE, PRESSED], "check box images");
    var radio = new ccui.RadioButton(NINE, PRESSED, PRESSED, DISABLED, DISABLED);
    assertEq(radio.getBackDisabledFile().file, DISABLED, "five radio images");
    assertEq(new ccui.ImageView(NINE).getRenderFile().file, NINE, "image view");
    assertEq(new ccui.ImageView().getRenderFile().file, "", "empty image view");
    var text = new ccui.Text("hello", TTF, 20);
    assertEq([text.getString(), text.getType()], ["hello", 1], "text in a font file");
    assertEq(new ccui.TextAtlas("12", DIGITS, 10, 20, "0").getString(), "12", "char map text");
    assertEq(new ccui.TextBMFont("AB", FNT).getRenderFile().file, FNT, "bitmap font text");
    var bar = new ccui.LoadingBar(NINE, 40);
    assertEq([bar.getRenderFile().file, bar.getPercent()], [NINE, 40], "loading bar");
    assertEq(new ccui.Slider(NINE, PRESSED).getBallNormalFile().file, PRESSED, "slider");
    var field = new ccui.TextField("name", "Arial", 30);
    assertEq([field.getPlaceHolder(), field.getFontSize()], ["name", 30], "text field");
    var Sub = ccui.Button.extend({ctor: function () { this._super(NINE); this.mine = true; }});
    var sub = new Sub();
    test.compactGC();
    assertEq([sub.mine, sub.getNormalFile().file], [true, NINE], "an extend subclass initialises through _ctor");
});

// ---- [Create forms] -----------------------------------------------------------------------------

testCase("create forms by argument count, and the texts of the counts that match none", function () {
    var cases = [
        [function () { return ccui.Button.create(NINE, PRESSED, DISABLED, 0).getDisabledFile().file; }, DISABLED],
        [function () { return ccui.Button.create().getNormalFile().file; }, ""],
        [function () { return ccui.CheckBox.create(NINE, PRESSED, 0).getCrossNormalFile().file; }, PRESSED],
        [function () { return ccui.RadioButton.create(NINE, PRESSED).isSelected(); }, false],
        [function () { return ccui.ImageView.create(NINE, 0).getRenderFile().type; }, 0],
        [function () { return ccui.Text.create("a", "Arial", 12).getFontSize(); }, 12],
        [function () { return ccui.TextAtlas.create("7", DIGITS, 10, 20, "0").getStringLength(); }, 1],
        [function () { return ccui.TextBMFont.create("A", FNT).getString(); }, "A"],
        [function () { return ccui.LoadingBar.create().getPercent(); }, 100],
        [function () { return ccui.LoadingBar.create(NINE).getPercent(); }, 0],
        [function () { return ccui.LoadingBar.create(NINE, 1).getPercent(); }, 1],
        [function () { return ccui.LoadingBar.create(NINE, 0, 30).getPercent(); }, 30],
        [function () { return ccui.Slider.create(NINE, PRESSED, 0).getBackFile().file; }, NINE],
        [function () { return ccui.TextField.create("p", "Arial", 18).getFontSize(); }, 18],
        [function () { return ccui.TabHeader.create("T", NINE, PRESSED).getTitleText(); }, "T"],
        [function () { return ccui.TabHeader.create("T", NINE, NINE, PRESSED, DISABLED, DISABLED, 0).getIndexInTabControl(); }, -1],
        [function () { return ccui.TabControl.create().getHeaderWidth(); }, 50],
        [function () { return ccui.RadioButtonGroup.create().getSelectedButtonIndex(); }, -1],
        [function () { return ccui.UICCTextField.create("p", "Arial", 12).getPlaceHolder(); }, "p"],
    ];
    cases.forEach(function (c, i) { assertEq(c[0](), c[1], "case " + i); });

    var wrong = [
        [function () { ccui.Button.create(1, 2, 3, 4, 5); }, "js_engine_ui_Button_create : wrong number of arguments"],
        [function () { ccui.CheckBox.create(NINE); }, "js_engine_ui_CheckBox_create : wrong number of arguments"],
        [function () { ccui.Text.create("a"); }, "js_engine_ui_Text_create : wrong number of arguments"],
        [function () { ccui.Text.create("a", "Arial", NaN); }, "js_engine_ui_Text_create : wrong number of arguments"],
        [function () { ccui.TabHeader.create("a", NINE); }, "js_engine_ui_TabHeader_create : wrong number of arguments"],
        [function () { ccui.LoadingBar.create(NINE, 0, 1, 2); }, "js_engine_ui_LoadingBar_create : wrong number of arguments"],
        [function () { ccui.LoadingBar.create().loadTexture(NINE, 0, 1); },
         "js_engine_ui_LoadingBar_loadTexture : wrong number of arguments: 3, was expecting 1"],
        [function () { ccui.Button.create().init(); },
         "js_engine_ui_Button_init : wrong number of arguments: 0, was expecting 1"],
        [function () { ccui.Text.create().enableShadow(1, 2, 3, 4); },
         "js_engine_ui_Text_enableShadow : wrong number of arguments: 4, was expecting 0"],
        [function () { ccui.TextField.create().setPlaceHolderColor(3); },
         "js_engine_ui_TextField_setPlaceHolderColor : wrong number of arguments"],
        [function () { ccui.UICCTextField.create("p", "Arial"); },
         "js_engine_ui_UICCTextField_create : wrong number of arguments"],
    ];
    wrong.forEach(function (w, i) { assertEq(error(w[0]), w[1], "refusal " + i); });
});

// ---- [Colours] ----------------------------------------------------------------------------------

testCase("colours as {r, g, b} are opaque and as {r, g, b, a} keep their alpha", function () {
    var text = ccui.Text.create("a", "Arial", 12);
    var header = ccui.TabHeader.create();
    var field = ccui.TextField.create();
    var setters = [
        ["Text", function (c) { text.setTextColor(c); return text.getTextColor(); }],
        ["TabHeader", function (c) { header.setTitleColor(c); return header.getTitleColor(); }],
        ["TextField placeholder", function (c) { field.setPlaceHolderColor(c); return field.getPlaceHolderColor(); }],
        ["TextField text", function (c) { field.setString("x"); field.setTextColor(c); return field.getTextColor(); }],
    ];
    setters.forEach(function (s) {
        assertEq(s[1]({r: 10, g: 20, b: 30}), {r: 10, g: 20, b: 30, a: 255}, s[0] + " {r, g, b}");
        assertEq(s[1]({r: 1, g: 2, b: 3, a: 40}), {r: 1, g: 2, b: 3, a: 40}, s[0] + " {r, g, b, a}");
        assertEq(s[1](cc.color(5, 6, 7)), {r: 5, g: 6, b: 7, a: 255}, s[0] + " cc.color");
    });
    text.enableOutline({r: 0, g: 255, b: 0}, 2);
    assertEq([text.getEffectColor().a, text.getOutlineSize()], [255, 2], "outline colour");
    var button = ccui.Button.create(NINE);
    button.setTitleText("go");
    button.setTitleColor({r: 9, g: 8, b: 7});
    assertEq(button.getTitleColor(), {r: 9, g: 8, b: 7}, "button title colour");
});

// ---- [Events] -----------------------------------------------------------------------------------

testCase("a check box reports SELECTED and UNSELECTED to its script function", function () {
    var scene = runningScene();
    var box = placed(scene, ccui.CheckBox.create(NINE, PRESSED), 240, 160);
    var log = [];
    box.addEventListener(function (sender, type) { log.push([sender === box, type]); });
    tap(240, 160);
    tap(240, 160);
    assertEq(log, [[true, 0], [true, 1]]);
});

testCase("a radio group reports after its buttons, and refuses what is not a radio button", function () {
    var scene = runningScene();
    var group = placed(scene, ccui.RadioButtonGroup.create(), 0, 0);
    var a = placed(scene, ccui.RadioButton.create(NINE, PRESSED), 100, 160);
    var b = placed(scene, ccui.RadioButton.create(NINE, PRESSED), 200, 160);
    group.addRadioButton(a);
    group.addRadioButton(b);
    group.addRadioButton(b);
    assertEq(group.getNumberOfRadioButtons(), 2, "a button is a member once");
    var log = [];
    a.addEventListener(function (sender, type) { log.push(["a", type]); });
    b.addEventListener(function (sender, type) { log.push(["b", type]); });
    group.addEventListener(function (button, index, type) { log.push(["group", button === b, index, type]); });
    tap(200, 160);
    assertEq(log, [["b", 0], ["a", 1], ["group", true, 1, 0]], "touched, old, group");
    assertEq(group.getSelectedButtonIndex(), 1);

    log = [];
    group.setSelectedButtonWithoutEvent(0);
    group.setSelectedButton(null);
    assertEq(group.getRadioButtonByIndex(-1), null, "index -1");
    assertEq(group.getRadioButtonByIndex(5), null, "index past the end");
    assert(group.getRadioButtonByIndex(0) === a, "members keep their script objects");
    var box = ccui.CheckBox.create();
    assertEq(error(function () { group.addRadioButton(box); }),
             "js_engine_ui_RadioButtonGroup_addRadioButton : Error processing arguments");
    assertEq(error(function () { group.removeRadioButton(3); }),
             "js_engine_ui_RadioButtonGroup_removeRadioButton : Error processing arguments");
    assertEq(error(function () { group.setSelectedButton(box); }),
             "js_engine_ui_RadioButtonGroup_setSelectedButton : wrong number of arguments");
    assertEq(group.getNumberOfRadioButtons(), 2, "nothing was added");
});

testCase("a slider reports down after the press percent, moves, then the release", function () {
    var scene = runningScene();
    var slider = ccui.Slider.create(NINE, PRESSED);
    slider.setScale9Enabled(true);
    slider.setContentSize(200, 30);
    placed(scene, slider, 240, 160);
    test.step(1);
    var log = [];
    slider.addEventListener(function (sender, type) { log.push([type, sender.getPercent()]); });
    // The bar runs from x 140 to 340; each point lies half a percent past a whole one.
    tap(191, 160, [[241, 160], [291, 160]]);
    assertEq(log, [[1, 25], [0, 50], [0, 75], [0, 75], [2, 75]]);
    log = [];
    test.touch(cc.EventTouch.EventCode.BEGAN, 1, 191, HEIGHT - 160);
    test.touch(cc.EventTouch.EventCode.CANCELLED, 1, 191, HEIGHT - 160);
    assertEq(log.map(function (e) { return e[0]; }), [1, 3], "cancel reports 3 only after the down");
});

testCase("a text field reports attach, insert, delete and detach once per frame in order", function () {
    var scene = runningScene();
    var field = placed(scene, ccui.TextField.create("type", "Arial", 20), 240, 160);
    var log = [];
    field.addEventListener(function (sender, type) { log.push(type); });
    field.setMaxLengthEnabled(true);
    field.setMaxLength(4);
    field.attachWithIME();
    var renderer = field.getVirtualRenderer();
    assert(renderer instanceof ccui.UICCTextField, "the renderer is the field's label");
    renderer.insertText("ab", 2);
    renderer.insertText("cdef", 4);
    // A count beyond the text inserts only the text.
    assertEq(field.getString(), "abcd");
    test.step(1);
    assertEq(log, [0, 2], "attach and one insert");
    renderer.deleteBackward();
    field.didNotSelectSelf();
    test.step(1);
    assertEq(log, [0, 2, 1, 3], "detach before delete");
    assertEq(field.getString(), "abc");
    renderer.insertText("xy", 100);
    assertEq(field.getString(), "abcx", "the limit cuts the piece");
    field.addEventListener(null);
    test.step(1);
    assertEq(log, [0, 2, 1, 3], "a cleared callback gets nothing");
    field.setPasswordEnabled(true);
    field.setPasswordStyleText("*");
    assertEq(field.getPasswordStyleText(), "*");
    field.setPasswordStyleText("+-");
    assertEq(field.getPasswordStyleText(), "+-", "the whole style text is kept");
});

testCase("a text field's callback may take the field away and replace itself", function () {
    var scene = runningScene();
    var before = scene.getChildrenCount();
    var log = [];
    [function (f) { f.setAttachWithIME(true); }, function (f) { f.setInsertText(true); },
     function (f) { f.setDeleteBackward(true); }, function (f) { f.setDetachWithIME(true); },
    ].forEach(function (raise) {
        var field = placed(scene, ccui.TextField.create("type", "Arial", 20), 240, 160);
        field.addEventListener(function (sender, type) {
            sender.addEventListener(function () { log.push("replacement"); });
            sender.removeFromParent();
            test.compactGC();
            log.push(type);
        });
        raise(field);
        field = null;
        test.step(1);
        test.compactGC();
        test.step(1);
    });
    assertEq(log, [0, 2, 3, 1], "each field heard its one event, and its replacement nothing");
    assertEq(scene.getChildrenCount(), before);
});

testCase("a tab control reports every selection change with the selected index", function () {
    var control = ccui.TabControl.create();
    var log = [];
    control.setTabChangedEventListener(function (index, type) { log.push([index, type]); });
    control.setSelectTab(null);
    control.setSelectTab(3);
    assertEq(log, [[-1, 0], [-1, 0]], "nothing to select reports -1");
    control.setHeaderWidth(60.7);
    control.setHeaderDockPlace(1);
    assertEq([control.getHeaderWidth(), control.getHeaderDockPlace()], [60, 1]);
    assertEq(control.getTabHeader(0), null);
    assertEq(error(function () { control.insertTab(0, null, null); }),
             "js_engine_ui_TabControl_insertTab : Error processing arguments");
    if (ccui.Layout) {
        var header = ccui.TabHeader.create("one", NINE, PRESSED);
        control.insertTab(0, header, new ccui.Layout());
        control.insertTab(1, ccui.TabHeader.create("two", NINE, PRESSED), new ccui.Layout());
        control.setSelectTab(control.getTabHeader(1));
        assertEq(log.slice(2), [[0, 0], [1, 0]], "the first insert and the header form");
        assertEq(header.getIndexInTabControl(), 0);
    }
});
