// cc.GLProgramState from scripts: program states with their uniforms and vertex attributes, with
// what they refuse.

// Render textures and the program states of their sprites need a GL context: the headless view
// gives one.
test.openGLView();

testCase("program states: no constructor, null programs refused, names that find nothing", function () {
    assertEq(error(function () { new cc.GLProgramState(); }),
             "Constructor for the requested class is not available, please refer to the API reference.");
    assertEq(error(function () { cc.GLProgramState.create(null); }),
             "js_engine_GLProgramState_create : Error processing arguments");
    assertEq(cc.GLProgramState.getOrCreateWithGLProgramName("no such program"), null);
});

testCase("setUniformVec4 and setVertexAttribPointer on a sprite's program state", function () {
    var rt = cc.RenderTexture.create(8, 8);
    var state = rt.getSprite().getGLProgramState();
    state.setUniformVec4("3", {x: 1, y: 2, z: 3, w: 4});
    assertThrows(function () { state.setUniformVec4("u", 5); },
                 "js_engine_GLProgramState_setUniformVec4 : wrong number of arguments: 2, was expecting 2");
    state.setVertexAttribPointer("a_position", 2, 0x1406, 256, 0, 0);
    assertThrows(function () { state.setVertexAttribPointer("a", 2, 0x1406, 0, 0); },
                 "js_engine_GLProgramState_setVertexAttribPointer : wrong number of arguments: 5, was expecting 6");
});

testCase("the program state natives refuse objects that are not program states", function () {
    var table = [
        [cc.GLProgramState.prototype.setVertexAttribPointer, [],
         "js_engine_GLProgramState_setVertexAttribPointer : Invalid Native Object"],
        [cc.GLProgramState.prototype.setUniformVec4, [], "js_engine_GLProgramState_setUniformVec4 : Invalid Native Object"],
    ];
    table.forEach(function (row) {
        assertThrows(function () { row[0].apply(new cc.Node(), row[1]); }, row[2]);
    });
    assertEq(cc.GLProgramState.prototype.setVertexAttribPointer.length, 6);
});
