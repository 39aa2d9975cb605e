// cc.Texture2D from scripts: textures made from images and from text, their size, format and
// filtering natives, and what each refuses.

// Textures need a GL context: the headless view gives one.
test.openGLView();

testCase("a texture from an image: its size, format and filtering natives", function () {
    var image = new cc.Image();
    assert(image.initWithImageFile(fixture("images/grey_alpha.png")));
    var texture = new cc.Texture2D();
    assertEq(texture.initWithImage(image), true);
    assertEq([texture.getPixelsWide(), texture.getPixelsHigh()], [16, 12]);
    assertEq(texture.getContentSize(), {width: 16, height: 12});
    assert(texture.getName() > 0, "a GL texture name");
    assertEq(texture.getBitsPerPixelForFormat(), texture.getBitsPerPixelForFormat(texture.getPixelFormat()));
    assertEq(typeof texture.getStringForFormat(), "string");
    texture.setMaxS(0.5);
    assertEq(texture.getMaxS(), 0.5);
    assertEq(error(function () { texture.setMaxS("abc"); }), "js_engine_Texture2D_setMaxS : Error processing arguments");
    assertEq(error(function () { texture.initWithImage(image, "rgba"); }),
             "js_engine_Texture2D_initWithImage : wrong number of arguments");
    assertEq(error(function () { texture.initWithImage({}); }), "Invalid Native Object");
    assertEq(error(function () { texture.getBitsPerPixelForFormat("x"); }),
             "js_engine_Texture2D_getBitsPerPixelForFormat : wrong number of arguments");
    test.captureLog();
    assertEq(error(function () { texture.initWithMipmaps({}, 1, 2, 3, 4); }),
             "js_engine_Texture2D_initWithMipmaps : Error processing arguments");
    assert(/Function: js_engine_Texture2D_initWithMipmaps/.test(test.takeLog()), "and logged");
    texture.setShaderProgram(null);
    assertEq(texture.getShaderProgram(), null);
    var format = cc.Texture2D.getDefaultAlphaPixelFormat();
    cc.Texture2D.setDefaultAlphaPixelFormat(format);
    assertEq(cc.Texture2D.getDefaultAlphaPixelFormat(), format);
    assertEq(error(function () { cc.Texture2D.setDefaultAlphaPixelFormat(); }),
             "js_engine_Texture2D_setDefaultAlphaPixelFormat : wrong number of arguments");
});

testCase("a texture of text in each of its argument forms", function () {
    var forms = [
        ["Ab", "DejaVu Sans", 20],
        ["Ab", {fontName: "DejaVu Sans", fontSize: 20}],
        ["Ab", "DejaVu Sans", 20, {width: 120, height: 40}],
        ["Ab", "DejaVu Sans", 20, {width: 120, height: 40}, 2],
        ["Ab", "DejaVu Sans", 20, {width: 120, height: 40}, 2, 1],
    ];
    forms.forEach(function (args) {
        var texture = new cc.Texture2D();
        assertEq(texture.initWithString.apply(texture, args), true, args.length + " arguments");
        assert(texture.getName() > 0 && texture.hasPremultipliedAlpha());
        if (args.length > 3)
            assertEq([texture.getPixelsWide(), texture.getPixelsHigh()], [120, 40]);
    });
    var texture = new cc.Texture2D();
    assertEq(texture.initWithString("", "DejaVu Sans", 20), false);
    assertEq(error(function () { texture.initWithString("Ab"); }),
             "js_engine_Texture2D_initWithString : wrong number of arguments");
});

testCase("setTexParameters takes the four filter and wrap values", function () {
    var rt = cc.RenderTexture.create(8, 8);
    var texture = rt.getSprite().getTexture();
    var gl = {NEAREST: 0x2600, LINEAR: 0x2601, CLAMP_TO_EDGE: 0x812F};
    texture.setTexParameters(gl.NEAREST, gl.NEAREST, gl.CLAMP_TO_EDGE, gl.CLAMP_TO_EDGE);
    assertThrows(function () { texture.setTexParameters(1, 2, 3); }, "wrong number of arguments: 3, was expecting 4");
    assertThrows(function () { texture.setTexParameters(1, 2, 3, "x"); }, "Error processing arguments");
});

testCase("setTexParameters refuses an object that is not a texture", function () {
    assertThrows(function () { cc.Texture2D.prototype.setTexParameters.apply(new cc.Node(), [1, 2, 3, 4]); },
                 "Invalid Native Object");
});
