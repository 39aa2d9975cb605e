// The hand-written natives that need a GL context: tile arrays and flags of a tile layer, the
// forms of RenderTexture.saveToFile and its callback, texture parameters and shader programs.

test.openGLView();
var TILEMAPS = fixture("tilemaps/");
var scene = runningScene();

testCase("getTiles copies the layer's global ids, flip bits included", function () {
    var layer = cc.TMXTiledMap.create(TILEMAPS + "ortho_xml.tmx").getLayer("ground");
    var tiles = layer.getTiles();
    assert(tiles instanceof Uint32Array, "a Uint32Array");
    assertEq(Array.prototype.slice.call(tiles),
             [1, 2, 3, 4, 2147483653, 1073741829, 2684354565, 6, 0, 7, 8, 1]);
    tiles[0] = 99;
    assertEq(layer.getTileGIDAt({x: 0, y: 0}), 1, "a copy: the layer is unchanged");
    assertThrows(function () { layer.getTiles(1); }, "wrong number of arguments: 1, was expecting 0");
});

testCase("getTileFlagsAt gives the flag bits of one tile", function () {
    var layer = cc.TMXTiledMap.create(TILEMAPS + "ortho_xml.tmx").getLayer("ground");
    assertEq(layer.getTileFlagsAt({x: 0, y: 1}), 2147483648, "horizontal flip");
    assertEq(layer.getTileFlagsAt({x: 1, y: 1}), 1073741824, "vertical flip");
    assertEq(layer.getTileFlagsAt({x: 2, y: 1}), 2684354560, "horizontal flip and rotation");
    assertEq(layer.getTileFlagsAt({x: 3, y: 1}), 0);
    assertThrows(function () { layer.getTileFlagsAt(); }, "wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { layer.getTileFlagsAt({x: 1}); }, "Error processing arguments");
});

testCase("saveToFile: the format forms first, the callback gets the texture and the full path", function () {
    var rt = cc.RenderTexture.create(8, 8);
    scene.addChild(rt);
    var calls = [];
    var writable = cc.FileUtils.getInstance().getWritablePath();
    var record = function (texture, path) { calls.push([texture, path]); };
    assertEq(rt.saveToFile("manual_rt1.png", 1, true, record), true);
    test.step(2);
    assertEq(calls.length, 1, "called after the render pass");
    assert(calls[0][0] === rt, "the render texture's own object");
    assertEq(calls[0][1], writable + "manual_rt1.png");
    // A second argument that converts to a number (true does) is a format: a flag must not.
    assertEq(rt.saveToFile("manual_rt2.png", "rgba", record), true);
    test.step(2);
    assertEq(calls.length, 2);
    assertEq(calls[1][1], writable + "manual_rt2.png");
    // A third argument after a numeric second is the RGBA flag only: this function is never called.
    assertEq(rt.saveToFile("manual_rt3.png", 1, function () { calls.push("never"); }), true);
    assertEq(rt.saveToFile("manual_rt4.jpg"), true);
    assertEq(rt.saveToFile("manual_rt5.png", "not a format"), true, "a non-numeric second is the RGBA flag");
    test.step(2);
    assertEq(calls.length, 2);
    assertEq(cc.FileUtils.getInstance().isFileExist(writable + "manual_rt1.png"), true);
    assertThrows(function () { rt.saveToFile(); }, "js_engine_RenderTexture_saveToFile : wrong number of arguments");
    assertThrows(function () { rt.saveToFile({}, 1); }, "js_engine_RenderTexture_saveToFile : wrong number of arguments");
    rt.removeFromParent();
});

testCase("setTexParameters, getProgram and glEnableVertexAttribs", function () {
    var rt = cc.RenderTexture.create(8, 8);
    var texture = rt.getSprite().getTexture();
    var gl = {NEAREST: 0x2600, LINEAR: 0x2601, CLAMP_TO_EDGE: 0x812F};
    texture.setTexParameters(gl.NEAREST, gl.NEAREST, gl.CLAMP_TO_EDGE, gl.CLAMP_TO_EDGE);
    assertThrows(function () { texture.setTexParameters(1, 2, 3); }, "wrong number of arguments: 3, was expecting 4");
    assertThrows(function () { texture.setTexParameters(1, 2, 3, "x"); }, "Error processing arguments");
    var program = rt.getSprite().getShaderProgram();
    assert(program.getProgram() > 0, "a GL program name");
    assertThrows(function () { program.getProgram(1); }, "wrong number of arguments: 1, was expecting 0");
    assertEq(program.setUniformLocationF32(-1, 1, 2, 3, 4), undefined);
    assertEq(program.setUniformLocationF32(-1), undefined, "one argument sets nothing");
    assertEq(program.setUniformLocationF32(-1, 1, 2, 3, 4, 5), undefined, "six set nothing");
    assertEq(program.setUniformLocationWithMatrixfvUnion(-1, [1, 0, 0, 1], 1, 2), undefined);
    assertThrows(function () { program.setUniformLocationWithMatrixfvUnion(-1, [1, 0, 0], 1, 2); },
                 "Error processing arguments", "fewer numbers than one 2x2 matrix");
    assertThrows(function () { program.setUniformLocationWithMatrixfvUnion(-1, [1, 0, 0, 1], 2, 2); },
                 "Error processing arguments", "fewer numbers than two matrices");
    cc.glEnableVertexAttribs(7);
    var state = rt.getSprite().getGLProgramState();
    state.setUniformVec4("3", {x: 1, y: 2, z: 3, w: 4});
    assertThrows(function () { state.setUniformVec4("u", 5); },
                 "js_engine_GLProgramState_setUniformVec4 : wrong number of arguments: 2, was expecting 2");
    state.setVertexAttribPointer("a_position", 2, 0x1406, 256, 0, 0);
    assertThrows(function () { state.setVertexAttribPointer("a", 2, 0x1406, 0, 0); },
                 "js_engine_GLProgramState_setVertexAttribPointer : wrong number of arguments: 5, was expecting 6");
});
