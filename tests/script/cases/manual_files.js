// File, shader, texture and console natives: bytes in and out of files, property-list files, and
// the refusals of the GL natives (which need no GL context to refuse).

var files = cc.FileUtils.getInstance();
// The runner's temporary folder, which is also its first search path.
var TEMP = tempDir();

testCase("bytes written with writeDataToFile come back with getDataFromFile", function () {
    var bytes = new Uint8Array([0, 1, 2, 127, 128, 200, 255, 0]);
    assertEq(files.writeDataToFile(bytes, TEMP + "bytes.bin"), true);
    var back = files.getDataFromFile("bytes.bin");
    assert(back instanceof Uint8Array, "a Uint8Array");
    assertEq(Array.prototype.slice.call(back), Array.prototype.slice.call(bytes));
    back[0] = 99;
    assertEq(files.getDataFromFile("bytes.bin")[0], 0, "a copy");
    assertEq(files.writeDataToFile(new Uint8Array(0), TEMP + "empty.bin"), true);
});

testCase("missing and empty files report the name", function () {
    assertThrows(function () { files.getDataFromFile("no_such_file.bin"); }, "get file(no_such_file.bin) data fails");
    files.writeDataToFile(new Uint8Array(0), TEMP + "empty2.bin");
    assertThrows(function () { files.getDataFromFile("empty2.bin"); }, "get file(empty2.bin) data fails");
});

testCase("writeDataToFile takes a Uint8Array only", function () {
    [[1, 2, 3], 5, new Int8Array(2), "bytes", null].forEach(function (data) {
        assertThrows(function () { files.writeDataToFile(data, TEMP + "x.bin"); },
                     "js_engine_CCFileUtils_writeDataToFile : Error processing arguments", String(data));
    });
    assertThrows(function () { files.writeDataToFile(new Uint8Array(1), {}); },
                 "js_engine_CCFileUtils_writeDataToFile : Error processing arguments");
    assertThrows(function () { files.writeDataToFile(new Uint8Array(1)); },
                 "js_engine_CCFileUtils_writeDataToFile : wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { files.getDataFromFile(); }, "wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { cc.FileUtils.prototype.getDataFromFile.call({}, "x"); }, "Invalid Native Object");
    assertThrows(function () { cc.FileUtils.prototype.writeDataToFile.call(new cc.Node(), new Uint8Array(1), "x"); },
                 "js_engine_CCFileUtils_writeDataToFile : Invalid Native Object");
});

testCase("createDictionaryWithContentsOfFile reads a property list", function () {
    test.writeFile("dict.plist", '<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>' +
                   "<key>name</key><string>hero</string><key>hp</key><integer>12</integer>" +
                   "<key>tags</key><array><string>a</string></array></dict></plist>");
    var dict = files.createDictionaryWithContentsOfFile("dict.plist");
    assertEq(dict.name, "hero");
    assertEq(dict.hp, 12);
    assertEq(dict.tags, ["a"]);
    assertThrows(function () { files.createDictionaryWithContentsOfFile(); },
                 "wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { files.createDictionaryWithContentsOfFile(null); }, "Error processing arguments");
});

testCase("attributes of the file natives", function () {
    var d = Object.getOwnPropertyDescriptor(cc.FileUtils.prototype, "getDataFromFile");
    assertEq([d.enumerable, d.configurable], [true, false]);
    assertEq(cc.FileUtils.prototype.writeDataToFile.length, 2);
});

testCase("console.log prints strings and numbers and refuses the rest", function () {
    test.captureLog();
    console.log("hello from a script");
    console.log(5);
    var log = test.takeLog();
    assert(/hello from a script/.test(log) && /\n5\n|^5\n/m.test(log), log);
    [{}, null, true, undefined].forEach(function (v) {
        assertThrows(function () { console.log(v); }, "js_console_log : Error processing arguments", String(v));
    });
    assertThrows(function () { console.log(); }, "js_console_log : wrong number of arguments");
    assertThrows(function () { console.log("a", "b"); }, "js_console_log : wrong number of arguments");
});

testCase("the shader and texture natives refuse objects that are not theirs", function () {
    var table = [
        [cc.GLProgram.prototype.setUniformLocationF32, [1, 2], "Invalid Native Object"],
        [cc.GLProgram.prototype.getProgram, [], "Invalid Native Object"],
        [cc.GLProgram.prototype.setUniformLocationWithMatrixfvUnion, [1, [], 1, 2], "Invalid Native Object"],
        [cc.GLProgramState.prototype.setVertexAttribPointer, [],
         "js_engine_GLProgramState_setVertexAttribPointer : Invalid Native Object"],
        [cc.GLProgramState.prototype.setUniformVec4, [], "js_engine_GLProgramState_setUniformVec4 : Invalid Native Object"],
        [cc.Texture2D.prototype.setTexParameters, [1, 2, 3, 4], "Invalid Native Object"],
    ];
    table.forEach(function (row) {
        assertThrows(function () { row[0].apply(new cc.Node(), row[1]); }, row[2]);
    });
    assertEq(cc.GLProgram.prototype.setUniformLocationWithMatrixfvUnion.length, 4);
    assertEq(cc.GLProgramState.prototype.setVertexAttribPointer.length, 6);
});
