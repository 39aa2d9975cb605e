// Labels as a game's scripts use them: cc.Label in a TrueType font, a bitmap font, a char map and a
// system font with their sizes, layout settings and effects, script subclasses of the label
// classes, and createWithTTF and setTTFConfig with a TrueType configuration object.

test.openGLView();
var TTF = fixture("fonts/LabelTest.ttf");
var FNT = fixture("fonts/bmfont/test.fnt");
var CHARMAP_PNG = fixture("fonts/bmfont/charmap.png");
var CHARMAP_PLIST = fixture("fonts/bmfont/charmap.plist");

testCase("a TrueType label: initWithTTF lays the text out at the size asked for", function () {
    var small = new cc.Label();
    assertEq(small.initWithTTF("Hello", TTF, 24), true);
    var large = new cc.Label();
    assertEq(large.initWithTTF("Hello", TTF, 48), true);
    var longer = new cc.Label();
    assertEq(longer.initWithTTF("Hello Hello", TTF, 24), true);
    [small, large, longer].forEach(function (label) { label.updateContent(); });
    var s = small.getContentSize(), l = large.getContentSize(), w = longer.getContentSize();
    assert(s.width > 0 && s.height > 0, "laid out: " + JSON.stringify(s));
    assertNear(l.height / s.height, 2, 0.25, "twice the size, about twice as high");
    assertNear(l.width / s.width, 2, 0.25, "and about twice as wide");
    assert(w.width > s.width * 1.8, "more text is wider");
    assertEq(small.getString(), "Hello");
    assertEq(small.getStringLength(), 5);
    assertEq(small.getStringNumLines(), 1);
    assert(small.getLetter(0) instanceof cc.Sprite, "letters are sprites");
    assert(small.getLetter(0) === small.getLetter(0), "the same letter object each time");
    assertEq(small.getLetter(5), null);
    assertEq(small.getLetter(-1), null);
    assertEq(small.getTTFConfig(), null);

    small.setAdditionalKerning(1.5);
    small.enableWrap(false);
    small.setOverflow(1);
    small.setLineHeight(30);
    small.setMaxLineWidth(80);
    assertEq([small.getAdditionalKerning(), small.isWrapEnabled(), small.getOverflow(), small.getLineHeight(),
              small.getMaxLineWidth()], [1.5, false, 1, 30, 80]);
});

testCase("initWithTTF forms: 3 to 6 arguments; anything else is the plain count report", function () {
    var label = new cc.Label();
    assertEq(label.initWithTTF("Hi", TTF, 20, {width: 100, height: 40}, 1, 2), true);
    assertEq(label.getDimensions(), {width: 100, height: 40});
    assertEq(label.initWithTTF("Hi", TTF, 20, {width: 60, height: 30}, 1), true);
    assertEq(label.getDimensions(), {width: 60, height: 30});
    assertEq(label.initWithTTF("Hi", TTF, 20, {width: 0, height: 0}), true);
    assertEq(new cc.Label().initWithTTF("Hi", fixture("fonts/missing.ttf"), 20), false);
    var plain = "js_engine_Label_initWithTTF : wrong number of arguments";
    assertEq(error(function () { label.initWithTTF("Hi", TTF); }), plain);
    assertEq(error(function () { label.initWithTTF("Hi", TTF, "big"); }), plain);
    assertEq(error(function () { label.initWithTTF("Hi", TTF, 20, {}, 0, 0, 0); }), plain);
    assertEq(cc.Label.prototype.initWithTTF.length, 2);
});

testCase("bitmap-font labels: sizes from the font file, letters as sprites, null for no font", function () {
    var label = cc.Label.createWithBMFont(FNT, "AB");
    assert(label instanceof cc.Label, "created");
    label.updateContent();
    var ab = label.getContentSize();
    assertEq(ab.height, 16, "the font's line height");
    label.setString("ABC");
    label.updateContent();
    assert(label.getContentSize().width > ab.width, "a third letter widens it");
    assertEq(label.getBMFontFilePath(), FNT);
    assert(label.getLetter(1) instanceof cc.Sprite);
    assertEq(label.getLetter(3), null);
    assertEq(cc.Label.createWithBMFont(fixture("fonts/none.fnt"), "AB"), null);
    assertEq(error(function () { cc.Label.createWithBMFont(FNT); }),
             "js_engine_Label_createWithBMFont : wrong number of arguments");

    var offset = new cc.Label();
    assertEq(offset.setBMFontFilePath(FNT, {x: 0, y: 0}, 32), true);
    assertEq(offset.getBMFontSize(), 32);
    assertEq(error(function () { offset.setBMFontFilePath(); }),
             "js_engine_Label_setBMFontFilePath : wrong number of arguments: 0, was expecting 1");
});

testCase("char-map labels from an image, a property list and a texture", function () {
    var fromImage = cc.Label.createWithCharMap(CHARMAP_PNG, 16, 16, 48);
    assert(fromImage instanceof cc.Label);
    var fromPlist = cc.Label.createWithCharMap(CHARMAP_PLIST);
    assert(fromPlist instanceof cc.Label);
    var texture = cc.Director.getInstance().getTextureCache().addImage(CHARMAP_PNG);
    var fromTexture = cc.Label.createWithCharMap(texture, 16, 16, 48);
    assert(fromTexture instanceof cc.Label);
    fromTexture.setString("0123");
    fromTexture.updateContent();
    assertEq(fromTexture.getContentSize(), {width: 64, height: 16}, "four 16 x 16 cells");
    assertEq(cc.Label.createWithCharMap(fixture("fonts/none.plist")), null);

    var label = new cc.Label();
    assertEq(label.setCharMap(CHARMAP_PNG, 16, 16, 48), true, "file form");
    assertEq(label.setCharMap(CHARMAP_PLIST), true, "property-list form");
    assertEq(label.setCharMap(texture, 16, 16, 48), true, "texture form");
    assertEq(error(function () { label.setCharMap({}, 16, 16, 48); }), "Invalid Native Object");
    assertEq(error(function () { label.setCharMap(CHARMAP_PNG, 16, 16); }),
             "js_engine_Label_setCharMap : wrong number of arguments");
    assertEq(error(function () { cc.Label.createWithCharMap(); }),
             "js_engine_Label_createWithCharMap : wrong number of arguments");
});

testCase("system-font labels: the defaults of createWithSystemFont and the layout setters", function () {
    var label = cc.Label.createWithSystemFont("Score", "Arial", 20);
    assertEq(label.getString(), "Score");
    assertEq(label.getSystemFontName(), "Arial");
    assertEq(label.getSystemFontSize(), 20);
    assertEq(label.getDimensions(), {width: 0, height: 0});
    assertEq([label.getHorizontalAlignment(), label.getVerticalAlignment()], [0, 0]);
    assertEq(error(function () { cc.Label.createWithSystemFont("Score", "Arial"); }),
             "js_engine_Label_createWithSystemFont : wrong number of arguments");

    label.setDimensions(0, 50);
    label.setWidth(100);
    assertEq(label.getDimensions(), {width: 100, height: 50}, "setWidth keeps the height");
    label.setHeight(60);
    assertEq([label.getWidth(), label.getHeight()], [100, 60]);
    label.setAlignment(2, 1);
    label.setAlignment(1);
    assertEq([label.getHorizontalAlignment(), label.getVerticalAlignment()], [1, 1],
             "one argument keeps vertical");
    assertEq(label.getTextAlignment(), label.getHorizontalAlignment());
    label.setVerticalAlignment(2);
    label.setHorizontalAlignment(0);
    assertEq([label.getHorizontalAlignment(), label.getVerticalAlignment()], [0, 2]);
    label.setLineSpacing(4);
    label.setClipMarginEnabled(true);
    assertEq([label.getLineSpacing(), label.isClipMarginEnabled()], [4, true]);
    label.setTextColor({r: 10, g: 20, b: 30, a: 40});
    assertEq(label.getTextColor(), {r: 10, g: 20, b: 30, a: 40});

    assertEq(error(function () { label.setAlignment("left"); }),
             "js_engine_Label_setAlignment : wrong number of arguments");
    assertEq(error(function () { label.setDimensions(10, NaN); }),
             "js_engine_Label_setDimensions : Error processing arguments");
    assertEq(error(function () { label.setDimensions(10); }),
             "js_engine_Label_setDimensions : wrong number of arguments: 1, was expecting 2");
    assertEq(error(function () { label.disableEffect(1, 2); }),
             "js_engine_Label_disableEffect : wrong number of arguments");
});

testCase("effects: the shadow and outline defaults the natives fill in", function () {
    var label = cc.Label.createWithSystemFont("Fx", "Arial", 20);
    label.enableShadow();
    assertEq(label.isShadowEnabled(), true);
    assertEq(label.getShadowOffset(), {width: 2, height: -2});
    assertEq(label.getShadowColor(), {r: 0, g: 0, b: 0, a: 255});
    assertEq(label.getShadowBlurRadius(), 0);
    label.enableShadow({r: 255, g: 0, b: 0, a: 255});
    assertEq(label.getShadowColor(), {r: 255, g: 0, b: 0, a: 255});
    assertEq(label.getShadowOffset(), {width: 2, height: -2});
    assertEq(error(function () { label.enableShadow({r: 0, g: 0, b: 0, a: 255}, {width: 1, height: 1}, 0,
                                                    1); }),
             "js_engine_Label_enableShadow : wrong number of arguments: 4, was expecting 0");
    label.disableEffect();
    assertEq(label.isShadowEnabled(), false);

    label.enableOutline({r: 0, g: 255, b: 0, a: 255}, 3);
    assertEq(label.getOutlineSize(), 3);
    label.enableOutline({r: 0, g: 0, b: 255, a: 255});
    assertEq(label.getOutlineSize(), -1, "a colour alone passes the size -1");
    assertEq(error(function () { label.enableOutline(); }),
             "js_engine_Label_enableOutline : wrong number of arguments: 0, was expecting 1");
});

testCase("label classes extend: a script label subclass gets a bound native label", function () {
    var Score = cc.Label.extend({
        ctor: function () {
            cc.Label.prototype.ctor.call(this);
            this.setString("0");
        },
    });
    var score = new Score();
    assertEq(score.getString(), "0");
    assertEq([score.getHorizontalAlignment(), score.getVerticalAlignment()], [0, 0]);
    ["LabelTTF", "LabelBMFont", "LabelAtlas"].forEach(function (name) {
        assertEq(typeof cc[name].extend, "function", name);
    });
});

testCase("createWithTTF makes a label even when the font is missing", function () {
    var config = {fontFilePath: "no_such_font.ttf", fontSize: 12.7, glyphs: 0, customGlyphs: "",
                  distanceFieldEnable: false, outlineSize: 0};
    var label = cc.Label.createWithTTF(config, "hello");
    assert(label instanceof cc.Label, "a label");
    assert(cc.Label.createWithTTF(config, "a", 1) instanceof cc.Label, "with an alignment");
    assert(cc.Label.createWithTTF(config, "a", 1, 100) instanceof cc.Label, "with a line width");
    label.setTTFConfig(config);
    assertEq(cc.Label.createWithTTF.length, 4);
});

testCase("createWithTTF and setTTFConfig refusals", function () {
    var config = {fontFilePath: "x.ttf", fontSize: 10, customGlyphs: ""};
    assertThrows(function () { cc.Label.createWithTTF(config); });
    assertThrows(function () { cc.Label.createWithTTF(config, "a", 1, 2, 3); },
                 "js_engine_Label_createWithTTF : wrong number of arguments");
    assertThrows(function () { cc.Label.createWithTTF({fontFilePath: "x.ttf"}, "a"); },
                 "js_engine_Label_createWithTTF : Error processing arguments", "customGlyphs must be text");
    assertThrows(function () { cc.Label.createWithTTF(5, "a"); },
                 "js_engine_Label_createWithTTF : Error processing arguments");
    var label = cc.Label.createWithTTF(config, "a");
    assertThrows(function () { label.setTTFConfig(); }, "js_engine_Label_setTTFConfig : wrong number of arguments");
    assertThrows(function () { label.setTTFConfig(3); }, "js_engine_Label_setTTFConfig : Error processing arguments");
    assertThrows(function () { cc.Label.prototype.setTTFConfig.call(new cc.Node(), config); },
                 "js_engine_Label_setTTFConfig : Invalid Native Object");
});
