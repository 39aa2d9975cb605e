// The node-family natives: TrueType labels, layers, clipping nodes, grids, cameras, tile layers,
// batch nodes, render textures and cc.EventKeyboard, and the API being the same after a restart.
// This file runs twice (the second run after __restartVM).

if (test.startCount() === 1) {
    test.expectStarts(2);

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

    testCase("Layer.init and ClippingNode.init", function () {
        var layer = new cc.Layer();
        assertEq(layer.init(), true);
        assertThrows(function () { layer.init(1); }, "js_engine_CCLayer_init : wrong number of arguments: 1, was expecting 0");
        var clipper = cc.ClippingNode.create();
        assertEq(clipper.init(), true);
        var stencil = new cc.Node();
        assertEq(clipper.init(stencil), true);
        assert(clipper.getStencil() === stencil, "the stencil is set");
        assertThrows(function () { clipper.init(5); }, "js_engine_ClippingNode_init : Error processing arguments");
        assertThrows(function () { clipper.init({}); }, "Invalid Native Object");
        assertThrows(function () { clipper.init(stencil, 1); },
                     "js_engine_ClippingNode_init : wrong number of arguments: 2, was expecting 1");
        assertThrows(function () { cc.ClippingNode.prototype.init.call(layer); },
                     "js_engine_ClippingNode_init : Invalid Native Object");
    });

    testCase("NodeGrid.setGrid takes a grid or null", function () {
        var grid = cc.NodeGrid.create();
        grid.setGrid(null);
        assertEq(grid.getGrid(), null);
        assertThrows(function () { grid.setGrid(5); }, "js_engine_NodeGrid_setGrid : Error processing arguments");
        assertThrows(function () { grid.setGrid(new cc.Node()); }, "Invalid Native Object");
        assertThrows(function () { grid.setGrid(); }, "js_engine_NodeGrid_setGrid : wrong number of arguments: 0, was expecting 1");
    });

    testCase("Camera.unproject and isVisibleInFrustum", function () {
        // Without a window the projection has no size: only the shape of the results is checked.
        var camera = cc.Camera.create();
        assertEq(Object.keys(camera.unproject({x: 1, y: 2, z: 0})).sort(), ["x", "y", "z"]);
        assertEq(Object.keys(camera.unproject({width: 10, height: 10}, {x: 1, y: 2, z: 0}, "extra")).sort(),
                 ["x", "y", "z"]);
        assertEq(typeof camera.isVisibleInFrustum({min: {x: -1, y: -1, z: -1}, max: {x: 1, y: 1, z: 1}}), "boolean");
        assertThrows(function () { camera.unproject(); },
                     "js_engine_Camera_unproject : wrong number of arguments: 0, was expecting 1");
        assertThrows(function () { camera.unproject({x: 1, y: 2}); }, "js_engine_Camera_unproject : Error processing arguments");
        assertThrows(function () { camera.isVisibleInFrustum({min: {x: 0, y: 0, z: 0}}); },
                     "js_engine_Camera_isVisibleInFrustum : Error processing arguments");
        assertThrows(function () { camera.isVisibleInFrustum(); },
                     "js_engine_Camera_isVisibleInFrustum : wrong number of arguments: 0, was expecting 1");
    });

    testCase("refusals of natives whose objects need a GL context to exist", function () {
        var node = new cc.Node();
        var table = [
            [function () { cc.TMXLayer.prototype.getTiles.call(node); }, "Invalid Native Object"],
            [function () { cc.TMXLayer.prototype.getTileFlagsAt.call(node, {x: 0, y: 0}); }, "Invalid Native Object"],
            [function () { cc.SpriteBatchNode.prototype.getDescendants.call(node); },
             "js_engine_SpriteBatchNode_getDescendants : Invalid Native Object"],
            [function () { cc.RenderTexture.prototype.saveToFile.call(node, "a.png"); },
             "js_engine_RenderTexture_saveToFile : Invalid Native Object"],
        ];
        table.forEach(function (row) { assertThrows(row[0], row[1]); });
        assertEq(cc.RenderTexture.prototype.saveToFile.length, 4);
    });

    testCase("cc.EventKeyboard asks the scripts' parseKeyCode for the key code", function () {
        var shipped = parseKeyCode;
        parseKeyCode = undefined;
        assertThrows(function () { new cc.EventKeyboard("a", true); },
                     "js_engine_EventKeyboard_constructor : Error processing arguments", "no parseKeyCode");
        var asked = [];
        parseKeyCode = function (key, pressed) { asked.push([key, pressed]); return 124; };
        var event = new cc.EventKeyboard("a", true);
        assert(event instanceof cc.EventKeyboard, "an EventKeyboard");
        assert(event instanceof cc.Event, "derived from cc.Event");
        assertEq(event.__nativeObj, true);
        assertEq(asked, [["a", true]]);
        parseKeyCode = function () { return "not a number"; };
        assertThrows(function () { new cc.EventKeyboard("b"); }, "js_engine_EventKeyboard_constructor : Error processing arguments");
        parseKeyCode = shipped;
        assertEq(new cc.EventKeyboard("space", true).__nativeObj, true, "the boot script's parseKeyCode");
    });

    testCase("restart", function () {
        // The labels made above are freed before the restart: a label the autorelease pool still
        // holds at a director reset touches the listener the reset already freed (Label.cpp).
        test.step(1);
        test.mark("pClampLength", cc.pClamp.length);
        __restartVM();
    });
    test.runFrames(2);
} else {
    testCase("the API is the same after a restart", function () {
        assertEq(cc.pClamp.length, test.marked("pClampLength"));
        assertEq(cc.pAdd({x: 1, y: 2}, {x: 3, y: 4}), {x: 4, y: 6});
        assertEq(typeof cc.math.quatMultiply, "function");
        assertEq(typeof jsb.PolygonInfo, "function");
        assertEq(typeof cc.Sequence.create, "function");
        assertEq(new jsb.PolygonInfo().getVertCount(), 0);
        var node = new cc.Node();
        node.setPosition(2, 3);
        assertEq(node.getPosition(), {x: 2, y: 3});
    });
}
