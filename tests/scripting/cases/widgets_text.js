// Rich text from scripts: ccui.RichText and its element classes made by new (the boot script's
// _ctors), by their create functions and from markup; rows built and drawn; and the refusals of
// null elements, indices outside the element list and arguments that do not convert.

test.openGLView();
var TTF = fixture("fonts/LabelTest.ttf");     // every glyph a filled box: "H" is 10 x 14 at 20 points
var NINE = fixture("widgets/nine.png");       // 30 x 30
var RED = {r: 255, g: 0, b: 0}, GREEN = {r: 0, g: 255, b: 0}, WHITE = {r: 255, g: 255, b: 255};

testCase("the rich-text classes chain to their parents and carry extend and ctor", function () {
    [
        ["RichText", ccui.Widget.prototype],
        ["RichElement", Object.prototype],
        ["RichElementText", ccui.RichElement.prototype],
        ["RichElementImage", ccui.RichElement.prototype],
        ["RichElementCustomNode", ccui.RichElement.prototype],
    ].forEach(function (c) {
        var proto = ccui[c[0]].prototype;
        assert(Object.getPrototypeOf(proto) === c[1], c[0] + ": parent prototype");
        assertEq([proto._className, proto.__nativeObj, proto.__is_ref], [c[0], true, true], c[0] + ": markers");
        assert(ccui[c[0]].extend === cc.Class.extend, c[0] + ": extend");
        assert(Object.prototype.hasOwnProperty.call(proto, "ctor"), c[0] + ": ctor");
    });
    assertEq(typeof ccui.RichElementNewLine, "undefined", "the new-line element has no script class");
});

testCase("elements made by new and by create with every accepted count", function () {
    var node = new cc.Node();
    var made = [
        new ccui.RichElementText(1, RED, 255, "a", TTF, 20),
        new ccui.RichElementText(1, RED, 255, "a", TTF, 20, 2, "u"),
        ccui.RichElementText.create(1, RED, 255, "a", TTF, 20),
        ccui.RichElementText.create(1, RED, 255, "a", TTF, 20, 1),
        ccui.RichElementText.create(1, RED, 255, "a", TTF, 20, 16, "https://example.org"),
        new ccui.RichElementImage(2, GREEN, 128, NINE),
        ccui.RichElementImage.create(2, GREEN, 128, NINE),
        new ccui.RichElementCustomNode(3, WHITE, 255, node),
        ccui.RichElementCustomNode.create(3, WHITE, 255, node),
    ];
    made.forEach(function (element, i) {
        assert(element instanceof ccui.RichElement, "element " + i + " is a ccui.RichElement");
    });
    assert(made[0] instanceof ccui.RichElementText && made[5] instanceof ccui.RichElementImage &&
           made[7] instanceof ccui.RichElementCustomNode, "each of its own class");
    var later = new ccui.RichElementText();
    assertEq(later.init(0, WHITE, 255, "b", TTF, 20, 0, ""), true, "new without arguments leaves init to the script");
    assertEq(new ccui.RichElement().init(0, WHITE, 255), true, "the plain element inits");
    [
        [function () { ccui.RichElementText.create(1, RED, 255, "a", TTF); },
         "js_engine_ui_RichElementText_create : wrong number of arguments"],
        [function () { ccui.RichElementText.create(1, RED, 255, "a", TTF, 20, 0, "", 9); },
         "js_engine_ui_RichElementText_create : wrong number of arguments"],
        [function () { ccui.RichElementImage.create(2, GREEN, 128); },
         "js_engine_ui_RichElementImage_create : wrong number of arguments"],
        [function () { ccui.RichElementCustomNode.create(3, WHITE, 255, {}); }, "Invalid Native Object"],
    ].forEach(function (c) {
        assertEq(error(c[0]), c[1]);
    });
    test.takeLog();
});

testCase("a rich text wraps its runs into rows and draws them in their colours", function () {
    var scene = runningScene();
    var rich = new ccui.RichText();
    rich.ignoreContentAdaptWithSize(false);
    rich.setContentSize({width: 60, height: 60});
    rich.setAnchorPoint({x: 0, y: 0});
    rich.setPosition({x: 100, y: 100});
    assertEq(rich.getWrapMode(), 0, "by word at first");
    rich.pushBackElement(ccui.RichElementText.create(0, RED, 255, "HHH HHH", TTF, 20));
    rich.insertElement(ccui.RichElementText.create(0, GREEN, 255, "H", TTF, 20), 0);
    rich.setVerticalSpace(2);
    scene.addChild(rich);
    test.step(1);
    // "H" then "HHH" fill the top row (its glyphs from y 142 to 156); the second "HHH" goes to the
    // row below (120 to 134).
    nearPixel(test.readPixel(105, 148), [0, 255, 0], "the green run first on the top row");
    nearPixel(test.readPixel(120, 148), [255, 0, 0], "the red run's first word after it");
    nearPixel(test.readPixel(105, 127), [255, 0, 0], "the red run's second word on the row below");
    nearPixel(test.readPixel(105, 105), [0, 0, 0], "nothing on a third row");
    rich.setWrapMode(1);
    assertEq(rich.getWrapMode(), 1, "by character");
    rich.removeElement(0);
    test.step(1);
    nearPixel(test.readPixel(105, 148), [255, 0, 0], "the red run alone, rebuilt before the frame");
    rich.removeFromParent();
});

testCase("markup builds the elements; markup that does not parse gives null or false", function () {
    var rich = ccui.RichText.createWithXML("<font color=\"#ff0000\">a<b>b</b></font><br/><img src=\"x.png\"/>");
    assert(rich instanceof ccui.RichText, "createWithXML makes a rich text");
    rich.formatText();
    test.takeLog();
    test.captureLog();
    assertEq(ccui.RichText.createWithXML("<b>open"), null, "unclosed tag");
    assertEq(rich.initWithXML("<i>x</b>"), false, "mismatched tags");
    var refusals = test.takeLog().split("\n").filter(function (line) { return /^RichText: markup: /.test(line); });
    assertEq(refusals.length, 2, "one line each: " + refusals.join(" | "));
    assertEq(new ccui.RichText().initWithXML("plain"), true, "initWithXML on a new rich text");
    test.takeLog();
});

testCase("the spaces between markup tags keep its words apart", function () {
    // Laid out unwrapped, a rich text is as wide as its runs' advances together.
    function widthOf(markup) {
        var rich = ccui.RichText.createWithXML(markup);
        rich.ignoreContentAdaptWithSize(true);
        rich.formatText();
        return rich.getContentSize().width;
    }
    var apart = widthOf("<u>under</u> <del>strike</del>");
    var together = widthOf("<u>under</u><del>strike</del>");
    var space = widthOf("<![CDATA[ ]]>");
    assert(space > 0, "a space has a width: " + space);
    assertEq(apart, together + space, "the space between the tags counts");
    assertEq(widthOf("<u>under</u>\n<del>strike</del>"), together, "a line break of the markup's source does not");
});

testCase("files that markup names resolve under the search paths only", function () {
    test.captureLog();
    var rich = ccui.RichText.createWithXML("<font face=\"/etc/passwd\">a</font><font face=\"../../etc/passwd\">b</font>" +
                                           "<img src=\"../../etc/hostname\"/><img src=\"/etc/hostname\"/>");
    assert(rich instanceof ccui.RichText, "the markup itself is read");
    rich.formatText();
    var lines = test.takeLog().split("\n").filter(function (line) { return line.indexOf(" is refused: ") >= 0; });
    assertEq(lines.length, 4, "one line for each name: " + lines.join(" | "));
    assert(lines.every(function (line) { return /^RichText: markup: (font face|img src) "/.test(line); }), lines.join(" | "));
});

testCase("null elements, indices outside the list and arguments that do not convert are refused", function () {
    var rich = ccui.RichText.create();
    var element = ccui.RichElementText.create(0, WHITE, 255, "a", TTF, 20);
    rich.pushBackElement(element);
    [
        [function () { rich.pushBackElement(null); },
         "js_engine_ui_RichText_pushBackElement : Error processing arguments"],
        [function () { rich.insertElement(null, 0); },
         "js_engine_ui_RichText_insertElement : Error processing arguments"],
        [function () { rich.insertElement(element, -1); },
         "js_engine_ui_RichText_insertElement : Error processing arguments"],
        [function () { rich.insertElement(element, 2); },
         "js_engine_ui_RichText_insertElement : Error processing arguments"],
        [function () { rich.removeElement(1); }, "js_engine_ui_RichText_removeElement : wrong number of arguments"],
        [function () { rich.removeElement(-1); }, "js_engine_ui_RichText_removeElement : wrong number of arguments"],
        [function () { rich.removeElement("x"); }, "js_engine_ui_RichText_removeElement : wrong number of arguments"],
        [function () { rich.removeElement({}); }, "Invalid Native Object"],
        [function () { rich.pushBackElement(new cc.Node()); }, "Invalid Native Object"],
    ].forEach(function (c) {
        assertEq(error(c[0]), c[1]);
    });
    test.takeLog();
    rich.removeElement(null);
    rich.insertElement(element, 1);
    rich.removeElement(1);
    rich.removeElement(element);
    rich.formatText();
});
