// The older label classes as a game's scripts use them: cc.LabelTTF, cc.LabelBMFont and
// cc.LabelAtlas with the defaults each construction path fills in.

test.openGLView();
var FNT = fixture("fonts/bmfont/test.fnt");
var CHARMAP_PNG = fixture("fonts/bmfont/charmap.png");
var CHARMAP_PLIST = fixture("fonts/bmfont/charmap.plist");

testCase("cc.LabelTTF: create centres, initWithString aligns left; update flags default true", function () {
    var created = cc.LabelTTF.create("Title", "Arial", 20);
    assertEq([created.getHorizontalAlignment(), created.getVerticalAlignment()], [1, 0]);
    assertEq(created.getDimensions(), {width: 0, height: 0});
    assertEq(created.getFontSize(), 20);
    assertEq(created.getFontName(), "Arial");
    var initialised = new cc.LabelTTF();
    assertEq(initialised.initWithString("Title", "Arial", 20), true);
    assertEq([initialised.getHorizontalAlignment(), initialised.getVerticalAlignment()], [0, 0]);
    var boxed = cc.LabelTTF.create("Box", "Arial", 12, {width: 50, height: 20}, 2, 1);
    assertEq([boxed.getDimensions(), boxed.getHorizontalAlignment(), boxed.getVerticalAlignment()],
             [{width: 50, height: 20}, 2, 1]);

    created.setFontFillColor({r: 255, g: 0, b: 0});
    created.enableShadow({width: 2, height: -2}, 0.5, 2);
    created.enableStroke({r: 0, g: 0, b: 0}, 1);
    created.disableShadow();
    created.disableStroke(false);
    var definition = created.getTextDefinition();
    assertEq(definition.fontName, "Arial");
    var copy = cc.LabelTTF.createWithFontDefinition("Copy", definition);
    assert(copy instanceof cc.LabelTTF);
    assertEq(copy.getFontSize(), 20);

    var cases = [
        [function () { cc.LabelTTF.create("Title", "Arial"); },
         "js_engine_LabelTTF_create : wrong number of arguments"],
        [function () { created.enableShadow({width: 2, height: -2}, 0.5); },
         "js_engine_LabelTTF_enableShadow : wrong number of arguments: 2, was expecting 3"],
        [function () { created.disableStroke(1, 2); },
         "js_engine_LabelTTF_disableStroke : wrong number of arguments: 2, was expecting 0"],
        [function () { created.setFontFillColor(5); },
         "js_engine_LabelTTF_setFontFillColor : Error processing arguments"],
        [function () { cc.LabelTTF.createWithFontDefinition("Copy"); },
         "js_engine_LabelTTF_createWithFontDefinition : wrong number of arguments"],
    ];
    cases.forEach(function (c, i) { assertEq(error(c[0]), c[1], "case " + i); });
    assertThrows(function () { cc.LabelTTF.createWithFontDefinition("Copy", null); });
});

testCase("cc.LabelTTF: a shadow and a stroke past their ranges are held to them, and the label draws", function () {
    var scene = runningScene();
    [[Infinity, 2147483648, 2147483648], [-Infinity, -Infinity, -1e300], [2, 1e10, Infinity]]
        .forEach(function (values) {
            var label = cc.LabelTTF.create("Edge", "Arial", 12);
            label.enableShadow({width: 1, height: -1}, values[0], values[1]);
            label.enableStroke({r: 0, g: 0, b: 0}, values[2]);
            scene.addChild(label);
            test.step(1);
            assertEq(label.getString(), "Edge");
            label.removeFromParent();
        });
});

testCase("cc.LabelTTF: a shadow opacity or blur of any size is taken", function () {
    var label = cc.LabelTTF.create("Title", "Arial", 20);
    [5, -3, 1e40, -1e40].forEach(function (opacity) {
        label.enableShadow({width: 2, height: -2}, opacity, 1e40);
        var defined = cc.LabelTTF.createWithFontDefinition("Copy", {fontName: "Arial", fontSize: 12,
            shadowEnabled: true, shadowOpacity: opacity, shadowBlur: -1e40});
        assert(defined instanceof cc.LabelTTF, "opacity " + opacity);
    });
});

testCase("cc.LabelBMFont: initWithString defaults, create's forms and its letters", function () {
    var label = new cc.LabelBMFont();
    assertEq(label.initWithString("AB", FNT), true);
    assertEq(label.getString(), "AB");
    assertEq(label.getFntFile(), FNT);
    assert(label.getLetter(0) instanceof cc.Sprite);
    assertEq(label.getLetter(7), null);
    var created = cc.LabelBMFont.create("ABC", FNT, 200, 1, {x: 0, y: 0});
    assert(created instanceof cc.LabelBMFont);
    assert(cc.LabelBMFont.create() instanceof cc.LabelBMFont);
    var cases = [
        [function () { label.initWithString("AB", FNT, 0, 0, {x: 0, y: 0}, 1); },
         "js_engine_LabelBMFont_initWithString : wrong number of arguments: 6, was expecting 2"],
        [function () { label.initWithString("AB", FNT, "wide"); },
         "js_engine_LabelBMFont_initWithString : Error processing arguments"],
        [function () { cc.LabelBMFont.create("AB", FNT, NaN); },
         "js_engine_LabelBMFont_create : wrong number of arguments"],
        [function () { cc.LabelBMFont.create("AB"); },
         "js_engine_LabelBMFont_create : wrong number of arguments"],
    ];
    cases.forEach(function (c, i) { assertEq(error(c[0]), c[1], "case " + i); });
});

testCase("cc.LabelAtlas: the font-file, char-map and texture forms, and _create", function () {
    var texture = cc.Director.getInstance().getTextureCache().addImage(CHARMAP_PNG);
    var byPlist = new cc.LabelAtlas();
    assertEq(byPlist.initWithString("12", CHARMAP_PLIST), true);
    assertEq(byPlist.getString(), "12");
    var byFile = new cc.LabelAtlas();
    assertEq(byFile.initWithString("12", CHARMAP_PNG, 16, 16, 48), true);
    var byTexture = new cc.LabelAtlas();
    assertEq(byTexture.initWithString("123", texture, 16, 16, 48), true);
    assertEq(byTexture.getContentSize(), {width: 48, height: 16});
    assertEq(byTexture.getTexture(), texture);
    byTexture.setString("9");
    assertEq(byTexture.getString(), "9");
    assertEq(error(function () { byFile.initWithString("12", {}, 16, 16, 48); }), "Invalid Native Object");
    assertEq(error(function () { byFile.initWithString("12"); }),
             "js_engine_LabelAtlas_initWithString : wrong number of arguments");

    var bare = cc.LabelAtlas._create();
    assert(bare instanceof cc.LabelAtlas && bare instanceof cc.AtlasNode);
    assert(cc.LabelAtlas._create("7", CHARMAP_PNG, 16, 16, 48) instanceof cc.LabelAtlas);
    assert(cc.LabelAtlas._create("7", CHARMAP_PLIST) instanceof cc.LabelAtlas);
    assertEq(error(function () { cc.LabelAtlas._create("7", CHARMAP_PNG, 16, 16); }),
             "js_engine_LabelAtlas_create : wrong number of arguments");
});
