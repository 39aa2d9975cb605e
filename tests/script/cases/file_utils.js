// cc.FileUtils from scripts: bytes in and out of files, property-list files read into script values,
// search paths, strings and value maps written and read back, and what each refuses.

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

testCase("a value the property-list writers could only keep in part is refused whole", function () {
    function nested(levels, leaf) {
        var value = leaf;
        for (var i = 0; i < levels; ++i)
            value = {down: value};
        return value;
    }
    var cyclic = {name: "loop", list: [1]};
    cyclic.list.push(cyclic);
    var selfMap = {name: "self"};
    selfMap.me = selfMap;
    var cases = [
        ["writeToFile", nested(66, 1), "FileUtils.writeToFile"],
        ["writeToFile", cyclic, "FileUtils.writeToFile"],
        ["writeValueMapToFile", selfMap, "FileUtils.writeValueMapToFile"],
        ["writeValueMapToFile", {list: [nested(64, "deep")]}, "FileUtils.writeValueMapToFile"],
        ["writeValueVectorToFile", [nested(65, 2)], "FileUtils.writeValueVectorToFile"],
        ["writeValueVectorToFile", (function () { var a = [0]; a.push([a]); return a; })(),
         "FileUtils.writeValueVectorToFile"],
    ];
    cases.forEach(function (c, i) {
        var path = TEMP + "refused" + i + ".plist";
        test.captureLog();
        assertEq(files[c[0]](c[1], path), false, c[0] + " " + i);
        var lines = test.takeLog().split("\n").filter(function (line) { return line.length > 0; });
        assertEq(lines, [c[2] + ": the value nests deeper than 64 levels or refers to itself, refused"], "one line");
        assertEq(files.isFileExist(path), false, "nothing written");
    });

    // 64 levels below the top, and one object reached twice without a cycle, are kept whole.
    assertEq(files.writeToFile(nested(65, 7), TEMP + "deep.plist"), true);
    var back = files.getValueMapFromFile(TEMP + "deep.plist");
    for (var i = 0; i < 65; ++i)
        back = back.down;
    assertEq(back, 7);
    var shared = {v: 1};
    assertEq(files.writeToFile({a: shared, b: shared}, TEMP + "shared.plist"), true);
    assertEq(files.getValueMapFromFile(TEMP + "shared.plist").b.v, 1);
    assertThrows(function () { files.writeToFile(5, TEMP + "x.plist"); },
                 "js_engine_FileUtils_writeToFile : Error processing arguments");
    assertThrows(function () { files.writeValueVectorToFile([1]); },
                 "js_engine_FileUtils_writeValueVectorToFile : wrong number of arguments: 1, was expecting 2");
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

testCase("the file utilities: search paths, reading and writing strings and value maps", function () {
    var files = cc.FileUtils.getInstance();
    assert(cc.FileUtils.getInstance() === files);
    assertEq(files.__is_ref, false);
    assertEq(error(function () { new cc.FileUtils(); }), "");
    var dir = files.getWritablePath() + "file_utils/";
    assertEq(files.createDirectory(dir), true);
    assertEq(files.isDirectoryExist(dir), true);
    assertEq(files.writeStringToFile("hello", dir + "a.txt"), true);
    assertEq(files.getStringFromFile(dir + "a.txt"), "hello");
    assertEq(files.isFileExist(dir + "a.txt"), true);
    assertEq(files.getFileSize(dir + "a.txt"), 5);
    assertEq(files.getFileExtension(dir + "a.TXT"), ".txt");
    assertEq(files.renameFile(dir + "a.txt", dir + "b.txt"), true);
    assertEq(files.renameFile(dir, "b.txt", "c.txt"), true);
    assertEq(files.isFileExist(dir + "c.txt"), true);
    assertEq(error(function () { files.renameFile("a"); }), "js_engine_FileUtils_renameFile : wrong number of arguments");
    var map = {name: "hero", lives: 3, alive: true, path: [1, "two"]};
    assertEq(files.writeToFile(map, dir + "m.plist"), true);
    assertEq(files.writeValueMapToFile(map, dir + "n.plist"), true);
    assertEq(files.getStringFromFile(dir + "m.plist"), files.getStringFromFile(dir + "n.plist"));
    var back = files.getValueMapFromFile(dir + "m.plist");
    assertEq([back.name, back.lives, back.alive, back.path], ["hero", 3, true, [1, "two"]]);
    var text = files.getStringFromFile(dir + "m.plist");
    assertEq(files.getValueMapFromData(text, text.length).name, "hero");
    assertEq(error(function () { files.getValueMapFromData(text, text.length + 1); }),
             "js_engine_FileUtils_getValueMapFromData : Error processing arguments", "never past the text");
    assertEq(files.isAbsolutePath("/x"), true);
    assertEq(files.isAbsolutePath("x"), false);
    assertEq(files.getFileSize("bindings/no/such/file"), 0);
    assertEq(error(function () { files.addSearchPath(); }),
             "js_engine_FileUtils_addSearchPath : wrong number of arguments: 0, was expecting 1");
    assertEq(error(function () { files.addSearchPath("a", true, 3); }),
             "js_engine_FileUtils_addSearchPath : wrong number of arguments: 3, was expecting 1");
    assertEq(files.removeFile(dir + "c.txt"), true);
    assertEq(files.removeDirectory(dir), true);
    assertEq(error(function () { cc.FileUtils.setDelegate(files); }),
             "js_engine_FileUtils_setDelegate : Error processing arguments", "the singleton cannot be its own delegate");
});
