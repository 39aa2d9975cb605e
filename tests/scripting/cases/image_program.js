// cc.Image and cc.GLProgramState from scripts: an image loaded from a file, saved and loaded again,
// and program states with their uniforms and vertex attributes, with what each refuses.

// Render textures and the program states of their sprites need a GL context: the headless view
// gives one.
test.openGLView();

testCase("an image loads from a file, reports its size and format, and saves", function () {
    var image = new cc.Image();
    assertEq([image.getWidth(), image.getHeight(), image.getDataLen(), image.getNumberOfMipmaps()], [0, 0, 0, 0]);
    assertEq(image.getFileType(), 10, "unknown until loaded");
    assertEq(image.initWithImageFile(fixture("images/missing.png")), false);
    assertEq(image.initWithImageFile(fixture("images/rgb8.png")), true);
    assertEq([image.getWidth(), image.getHeight(), image.getFileType()], [16, 12, 1]);
    assertEq(image.hasAlpha(), false);
    assertEq(image.getData(), null, "pixel data has no script form");
    assertEq(image.getMipmaps(), null);
    var out = cc.FileUtils.getInstance().getWritablePath() + "image_program_copy.png";
    assertEq(image.saveToFile(out), true);
    var copy = new cc.Image();
    assertEq(copy.initWithImageFile(out), true);
    assertEq([copy.getWidth(), copy.getHeight()], [16, 12]);
    cc.FileUtils.getInstance().removeFile(out);
    assertEq(error(function () { image.saveToFile(); }),
             "js_engine_Image_saveToFile : wrong number of arguments: 0, was expecting 1");
    test.captureLog();
    assertEq(error(function () { image.initWithRawData(null, 4, 1, 1, 8); }),
             "js_engine_Image_initWithRawData : Error processing arguments", "raw pixels have no script form");
    test.takeLog();
    assertEq(error(function () { cc.Image.setPVRImagesHavePremultipliedAlpha(); }),
             "js_engine_Image_setPVRImagesHavePremultipliedAlpha : wrong number of arguments");
});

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
