// Layers as a game's scripts use them: plain layers, colour layers of a given colour and size,
// gradients with their colours, opacities and direction, and multiplexers that show one layer at a
// time, with the reports of their overloaded creators and initialisers.

test.openGLView();

var RED = {r: 255, g: 0, b: 0, a: 255};
var BLUE = {r: 0, g: 0, b: 255, a: 128};

testCase("cc.Layer and cc.LayerRGBA: create, classes and the inherited ctor", function () {
    assert(cc.Layer.create() instanceof cc.Layer);
    assertEq(error(function () { cc.Layer.create(1); }),
             "js_engine_Layer_create : wrong number of arguments");
    var rgba = cc.LayerRGBA.create();
    assert(rgba instanceof cc.LayerRGBA && rgba instanceof cc.Layer);
    assertEq(cc.LayerRGBA.prototype._className, "__LayerRGBA");
    assertEq(error(function () { cc.LayerRGBA.create(1); }),
             "js_engine___LayerRGBA_create : wrong number of arguments");
    assert(!Object.prototype.hasOwnProperty.call(cc.LayerRGBA, "extend"));
    assert(!Object.prototype.hasOwnProperty.call(cc.LayerRGBA.prototype, "ctor"));
    assert(rgba.ctor === cc.Layer.prototype.ctor);
    assertEq(typeof cc.Layer.extend, "function");
});

testCase("colour layers: the colour and the size each create form gives", function () {
    var winSize = cc.Director.getInstance().getWinSize();
    var sized = cc.LayerColor.create(RED, 30, 40);
    assertEq(sized.getColor(), {r: 255, g: 0, b: 0});
    assertEq(sized.getOpacity(), 255);
    assertEq(sized.getContentSize(), {width: 30, height: 40});
    var full = cc.LayerColor.create(BLUE);
    assertEq(full.getColor(), {r: 0, g: 0, b: 255});
    assertEq(full.getOpacity(), 128);
    assertEq(full.getContentSize(), winSize, "one colour: the window's size");
    assert(cc.LayerColor.create() instanceof cc.LayerColor);
    assertEq(error(function () { cc.LayerColor.create(RED, 30); }),
             "js_engine_LayerColor_create : wrong number of arguments");
    assertEq(error(function () { cc.LayerColor.create(RED, "wide", 40); }),
             "js_engine_LayerColor_create : wrong number of arguments");

    sized.changeWidth(50);
    assertEq(sized.getContentSize(), {width: 50, height: 40});
    sized.changeHeight(60);
    sized.changeWidthAndHeight(70, 80);
    assertEq(sized.getContentSize(), {width: 70, height: 80});
    sized.setBlendFunc({src: 770, dst: 771});
    assertEq(sized.getBlendFunc(), {src: 770, dst: 771});
});

testCase("on screen: a colour layer's rectangle in its colour, a gradient's two ends", function () {
    var scene = runningScene();
    var layer = cc.LayerColor.create({r: 0, g: 128, b: 255, a: 255}, 50, 40);
    layer.setPosition(10, 10);
    var gradient = cc.LayerGradient.create(RED, {r: 0, g: 0, b: 255, a: 255});
    gradient.changeWidthAndHeight(100, 200);
    gradient.setPosition(300, 50);
    scene.addChild(layer);
    scene.addChild(gradient);
    test.step(1);
    assertEq(test.readPixel(30, 30).slice(0, 3), [0, 128, 255], "inside the colour layer");
    assertEq(test.readPixel(70, 30).slice(0, 3), [0, 0, 0], "beside it");
    var top = test.readPixel(350, 248), bottom = test.readPixel(350, 51);
    assert(top[0] > 240 && top[2] < 15, "the start colour at the top: " + top);
    assert(bottom[2] > 240 && bottom[0] < 15, "the end colour at the bottom: " + bottom);
    scene.removeAllChildren();
});

testCase("a colour layer's init is initWithColor, in its two forms and under that name", function () {
    var layer = new cc.LayerColor();
    assertEq(layer.init(RED, 12, 14), true);
    assertEq(layer.getContentSize(), {width: 12, height: 14});
    assertEq(layer.init(BLUE), true);
    assertEq(layer.getColor(), {r: 0, g: 0, b: 255});
    assertEq(error(function () { layer.init(RED, 12); }),
             "js_engine_LayerColor_initWithColor : wrong number of arguments");
    assertEq(error(function () { cc.LayerColor.prototype.init.call({}, RED); }),
             "js_engine_LayerColor_initWithColor : Invalid Native Object");
    assertEq(cc.LayerColor.prototype.init.length, 1);
});

testCase("gradients: colours, 8-bit opacities, direction and compressed interpolation", function () {
    var gradient = cc.LayerGradient.create(RED, BLUE);
    assertEq(gradient.getStartColor(), {r: 255, g: 0, b: 0});
    assertEq(gradient.getEndColor(), {r: 0, g: 0, b: 255});
    assertEq([gradient.getStartOpacity(), gradient.getEndOpacity()], [255, 128]);
    assertEq(gradient.getVector(), {x: 0, y: -1});
    var along = cc.LayerGradient.create(RED, BLUE, {x: 1, y: 0});
    assertEq(along.getVector(), {x: 1, y: 0});
    assert(cc.LayerGradient.create() instanceof cc.LayerColor);

    gradient.setStartOpacity(300);
    assertEq(gradient.getStartOpacity(), 44, "the low 8 bits of 300");
    gradient.setEndOpacity(7);
    assertEq(gradient.getEndOpacity(), 7);
    gradient.setStartColor({r: 1, g: 2, b: 3});
    gradient.setEndColor({r: 4, g: 5, b: 6});
    assertEq([gradient.getStartColor(), gradient.getEndColor()], [{r: 1, g: 2, b: 3}, {r: 4, g: 5, b: 6}]);
    gradient.setVector({x: 0.5, y: 0.5});
    assertEq(gradient.getVector(), {x: 0.5, y: 0.5});
    gradient.setCompressedInterpolation(false);
    assertEq(gradient.isCompressedInterpolation(), false);

    var initialised = new cc.LayerGradient();
    assertEq(initialised.initWithColor(RED, BLUE, {x: -1, y: 0}), true);
    assertEq(initialised.getVector(), {x: -1, y: 0});
    assertEq(error(function () { initialised.initWithColor(RED, 5); }),
             "js_engine_LayerGradient_initWithColor : wrong number of arguments");
    assertEq(error(function () { cc.LayerGradient.create(RED); }),
             "js_engine_LayerGradient_create : wrong number of arguments");
});

testCase("multiplexers show one layer at a time; bad indices and non-layers change nothing", function () {
    var first = cc.Layer.create(), second = cc.LayerColor.create(RED);
    var multiplex = new cc.LayerMultiplex();
    assertEq(multiplex.initWithArray([first, {}, 5, second]), true);
    assertEq(multiplex.getChildren().length, 1);
    assert(multiplex.getChildren()[0] === first, "the first layer is shown");
    multiplex.switchTo(1);
    assert(multiplex.getChildren()[0] === second, "switched to the second");
    [2, -1, 1000].forEach(function (index) {
        multiplex.switchTo(index);
        multiplex.switchToAndReleaseMe(index);
        assertEq(multiplex.getChildren().length, 1, "index " + index);
    });
    var third = cc.Layer.create();
    multiplex.addLayer(third);
    multiplex.addLayer(null);
    multiplex.switchTo(2);
    assert(multiplex.getChildren()[0] === third);
    multiplex.switchToAndReleaseMe(0);
    assert(multiplex.getChildren()[0] === first);
    assertEq(error(function () { multiplex.initWithArray(5); }),
             "js_engine_LayerMultiplex_initWithArray : Error processing arguments");
    var empty = new cc.LayerMultiplex();
    assertEq(empty.initWithArray([]), true);
    assertEq(empty.getChildren().length, 0);
});

testCase("layer subclasses: ctor binds the native layer, then the script's own set-up", function () {
    var Hud = cc.LayerColor.extend({
        ctor: function () {
            cc.LayerColor.prototype.ctor.call(this);
            this.init(RED, 20, 10);
        },
    });
    var hud = new Hud();
    assertEq(hud.getContentSize(), {width: 20, height: 10});
    assert(hud instanceof cc.LayerColor);
    var Sky = cc.LayerGradient.extend({});
    var sky = new Sky();
    assertEq(sky.initWithColor(RED, BLUE), true);
    assertEq(sky.getEndColor(), {r: 0, g: 0, b: 255});
});

testCase("Layer.init", function () {
    var layer = new cc.Layer();
    assertEq(layer.init(), true);
    assertThrows(function () { layer.init(1); }, "js_engine_CCLayer_init : wrong number of arguments: 1, was expecting 0");
});
