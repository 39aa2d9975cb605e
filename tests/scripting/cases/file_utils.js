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

// ---- [What a script may reach] ------------------------------------------------------------------

// The refusal lines the calls of `fn` logged.
function refusals(fn) {
    test.captureLog();
    fn();
    return test.takeLog().split("\n").filter(function (line) { return line.indexOf("from a script refused") >= 0; });
}

// A path beside the writable folder (which is TEMP in this runner), outside it.
var BESIDE = TEMP.replace(/\/$/, "") + "-beside/";
var CLIMB = TEMP + "sub/../../" + BESIDE.replace(/^.*\//, "").replace(/\/?$/, "/");
// An existing file of a resource folder, which scripts read but never write.
var RESOURCE = files.fullPathForFilename("returns_value.js");

testCase("writes, removals, renames and folders go only under the writable folder", function () {
    assert(RESOURCE !== "", "the resource fixture is found");
    var inside = TEMP + "sandbox_inside.txt";
    assertEq(files.writeStringToFile("kept", inside), true);
    var outside = [
        ["an absolute path beside it", BESIDE + "x.txt"],
        ["a name relative to the working folder", "sandbox_relative.txt"],
        ["a climb out through a folder not made yet", CLIMB + "x.txt"],
        ["a climb out through an existing folder", TEMP + "../" + BESIDE.replace(/^.*\/(?=[^\/]+\/$)/, "") + "x.txt"],
        ["a resource folder", RESOURCE.replace(/[^\/]*$/, "") + "sandbox_written.txt"],
        ["the root", "/sandbox_root.txt"],
    ];
    outside.forEach(function (entry) {
        var what = entry[0], path = entry[1];
        var ops = [
            function () { return files.writeStringToFile("x", path); },
            function () { return files.writeDataToFile(new Uint8Array([1, 2]), path); },
            function () { return files.writeToFile({a: 1}, path); },
            function () { return files.writeValueMapToFile({a: 1}, path); },
            function () { return files.writeValueVectorToFile([1], path); },
            function () { return files.createDirectory(path + "/"); },
            function () { return files.removeFile(path); },
            function () { return files.removeDirectory(path + "/"); },
            function () { return files.renameFile(inside, path); },
        ];
        ops.forEach(function (op, index) {
            var result;
            var lines = refusals(function () { result = op(); });
            assertEq(result, false, what + ", operation " + index);
            assertEq(lines.length, 1, what + ", operation " + index + ": one line: " + lines.join(" | "));
            assertEq(files.isFileExist(path), false, what + ", operation " + index + ": nothing made");
        });
    });
    assertEq(files.isFileExist(inside), true, "the renames left the source where it was");
    assertEq(files.isDirectoryExist(TEMP + "sub/"), false, "the climb made no folder on the way");
    // An existing file outside stays: neither removed nor renamed over.
    var removed = refusals(function () {
        assertEq(files.removeFile(RESOURCE), false);
        assertEq(files.renameFile(RESOURCE, TEMP + "stolen.js"), false);
        assertEq(files.renameFile(RESOURCE.replace(/[^\/]*$/, ""), "returns_value.js", "gone.js"), false);
    });
    assertEq(removed.length, 3);
    assertEq(files.isFileExist(RESOURCE), true);
    assertEq(files.isFileExist(TEMP + "stolen.js"), false);
    // Inside, everything still works.
    assertEq(files.createDirectory(TEMP + "inside/deeper/"), true);
    assertEq(files.renameFile(inside, TEMP + "inside/deeper/moved.txt"), true);
    assertEq(files.getStringFromFile(TEMP + "inside/deeper/moved.txt"), "kept");
    assertEq(files.removeDirectory(TEMP + "inside/"), true);
});

testCase("the asset manager keeps its storage folder under the writable folder", function () {
    var manifest = test.writeFile("hot/project.manifest", '{"version": "1", "assets": {}}');
    var outside = [
        ["an absolute path beside it", BESIDE + "hot/"],
        ["a name relative to the working folder", "hot_relative/"],
        ["a climb out through a folder not made yet", CLIMB + "hot/"],
        ["the root", "/hot_root/"],
    ];
    outside.forEach(function (entry) {
        var what = entry[0], path = entry[1];
        [function () { return new cc.AssetsManager(manifest, path); },
         function () { return cc.AssetsManager.create(manifest, path); }].forEach(function (make, index) {
            var message = null;
            var lines = refusals(function () {
                try {
                    make();
                } catch (e) {
                    message = e.message;
                }
            });
            var how = what + (index ? ", create" : ", new");
            assert(/Error processing arguments$/.test(message), how + ": refused catchably: " + message);
            assertEq(lines.length, 1, how + ": one line: " + lines.join(" | "));
            assertEq(files.isDirectoryExist(path), false, how + ": no folder made");
        });
    });
    // Under the writable folder the manager is made, with its folder.
    var lines = refusals(function () {
        var manager = new cc.AssetsManager(manifest, TEMP + "hot/storage");
        assertEq(manager.getStoragePath(), TEMP + "hot/storage/");
        assertEq(manager.getLocalManifest().getVersion(), "1");
    });
    assertEq(lines.length, 0, lines.join(" | "));
    assertEq(files.isDirectoryExist(TEMP + "hot/storage/"), true);
});

// A folder beside the game with a manifest and files of its own, in none of the resource folders.
var BEYOND = fixture("scripting/beyond/");

// What a script gets from the files beyond the game: nothing (the two full paths are refused, the
// bare name is found nowhere).
function readsBeyond() {
    return files.getStringFromFile(BEYOND + "secret.txt") + files.getStringFromFile(BEYOND + "inner/secret.txt") +
           files.getStringFromFile("secret.txt");
}

testCase("the asset manager reads its manifest only where a script may read", function () {
    var paths = files.getSearchPaths();
    assertEq(refusals(function () { assertEq(readsBeyond(), ""); }).length, 2, "the folder is not readable");
    [function () { return new cc.AssetsManager(BEYOND + "project.manifest", TEMP + "beyond/"); },
     function () { return cc.AssetsManager.create(BEYOND + "project.manifest", TEMP + "beyond/"); }].forEach(
        function (make, index) {
            var how = index ? "create" : "new", message = null;
            var lines = refusals(function () {
                try {
                    make();
                } catch (e) {
                    message = e.message;
                }
            });
            assert(/Error processing arguments$/.test(message), how + ": refused catchably: " + message);
            assertEq(lines.length, 1, how + ": one line: " + lines.join(" | "));
            assertEq(files.getSearchPaths(), paths, how + ": the manifest's folders did not join");
            assertEq(refusals(function () { assertEq(readsBeyond(), "", how); }).length, 2, how);
            assertEq(files.isDirectoryExist(TEMP + "beyond/"), false, how + ": no folder made");
        });
});

testCase("the folders a script's manifest adds to the search paths stay where a script may read", function () {
    var paths = files.getSearchPaths();
    // "../beyond/project.manifest" is found through the search path TEMP + "through/" in the writable
    // folder, but the folder it names as a search path, "../beyond/", lies beside the game folder.
    assertEq(files.createDirectory(TEMP + "through/"), true);
    test.writeFile("beyond/project.manifest", JSON.stringify({version: "1", searchPaths: ["inner"], assets: {}}));
    files.addSearchPath(TEMP + "through/", true);
    var withSub = files.getSearchPaths();
    var manager = null;
    var lines = refusals(function () { manager = new cc.AssetsManager("../beyond/project.manifest", TEMP + "climbed/"); });
    assertEq(manager.getLocalManifest().isLoaded(), true);
    assertEq(manager.getLocalManifest().getSearchPaths(), ["../beyond/", "../beyond/inner/"]);
    assertEq(lines.length, 2, "the root and its folder, one line each: " + lines.join(" | "));
    lines.forEach(function (line) { assert(line.indexOf("climbs") >= 0, line); });
    assertEq(files.getSearchPaths(), withSub, "neither joined");
    assertEq(refusals(function () { assertEq(readsBeyond(), ""); }).length, 2);
    files.setSearchPaths(paths);
    assertEq(files.removeDirectory(TEMP + "through/"), true);
});

testCase("names holding a NUL byte are refused, never cut short", function () {
    var lines = refusals(function () {
        assertEq(files.writeStringToFile("x", TEMP + "cut\u0000tail.txt"), false);
        assertEq(files.writeDataToFile(new Uint8Array([1]), TEMP + "cut\u0000tail.txt"), false);
        assertEq(files.createDirectory(TEMP + "cut\u0000tail/"), false);
        assertEq(files.getStringFromFile("returns_value.js\u0000.png"), "");
        assertEq(files.getDataFromFile("returns_value.js\u0000.png"), null);
        assertEq(require("returns_value.js\u0000.png"), null);
        files.setWritablePath(TEMP + "cut\u0000tail/");
    });
    assertEq(lines.length, 7, lines.join(" | "));
    assertEq(files.isFileExist(TEMP + "cut"), false);
    assertEq(files.isDirectoryExist(TEMP + "cut/"), false);
    assertEq(files.getWritablePath(), TEMP);
});

testCase("reads and scripts come only from the resource folders and the writable folder", function () {
    var climb = new Array(40).join("../") + "etc/passwd";
    // Each gives what it gives for a file that is not there.
    var reads = [
        ["getStringFromFile", function (name) { return files.getStringFromFile(name); }],
        ["getDataFromFile", function (name) { return files.getDataFromFile(name); }, null],
        ["getValueMapFromFile", function (name) { return files.getValueMapFromFile(name); }],
        ["getValueVectorFromFile", function (name) { return files.getValueVectorFromFile(name); }],
        ["createDictionaryWithContentsOfFile", function (name) { return files.createDictionaryWithContentsOfFile(name); }],
        ["require", function (name) { return require(name); }, null],
        ["executeScript", function (name) { return executeScript(name); }, null],
        ["__jsc__.executeScript", function (name) { return __jsc__.executeScript(name); }, null],
    ];
    reads.forEach(function (entry) {
        var missing = entry.length > 2 ? entry[2] : entry[1]("no/such/file.plist");
        ["/etc/passwd", climb].forEach(function (name) {
            var result;
            var lines = refusals(function () { result = entry[1](name); });
            assertEq(result, missing, entry[0] + " " + name);
            assertEq(lines.length, 1, entry[0] + " " + name + ": " + lines.join(" | "));
        });
    });
    assertEq(refusals(function () { files.loadFilenameLookup("/etc/passwd"); }).length, 1);
    // What the game has is read as before.
    assertEq(files.writeStringToFile("var sandboxWritten = 7; 'ran';", TEMP + "sandbox_written.js"), true);
    assertEq(refusals(function () {
        assertEq(require(TEMP + "sandbox_written.js"), "ran");
        assert(/^returned \d+$/.test(require("returns_value.js")));
        assert(files.getStringFromFile(RESOURCE).length > 0);
        assert(files.getDataFromFile(RESOURCE) instanceof Uint8Array);
    }).length, 0);
    assertEq(sandboxWritten, 7);
});

testCase("the writable folder moves only inside the game's data folder, and search paths stay inside", function () {
    var paths = files.getSearchPaths();
    var lines = refusals(function () {
        files.setWritablePath("/");
        files.setWritablePath(BESIDE);
        files.setWritablePath(TEMP + "../");
        files.setWritablePath("relative/");
        files.addSearchPath("/etc");
        files.addSearchPath("/etc", true);
        files.addSearchPath(new Array(40).join("../") + "etc");
        files.setSearchPaths(["/etc/", TEMP]);
        files.setDefaultResourceRootPath("/");
    });
    assertEq(lines.length, 9, lines.join(" | "));
    assertEq(files.getWritablePath(), TEMP);
    assertEq(files.getSearchPaths(), paths);
    assertEq(files.getStringFromFile("passwd"), "");

    // A folder of its own inside the data folder: writing follows it, and it can come back.
    files.setWritablePath(TEMP + "saves/");
    assertEq(files.getWritablePath(), TEMP + "saves/");
    assertEq(files.createDirectory(TEMP + "saves/"), true);
    assertEq(files.writeStringToFile("s", TEMP + "saves/slot.txt"), true);
    assertEq(refusals(function () { assertEq(files.writeStringToFile("s", TEMP + "above.txt"), false); }).length, 1);
    files.setWritablePath(TEMP);
    assertEq(files.getWritablePath(), TEMP);
    // Search paths inside what a script may read are taken (a hot update's folder).
    files.addSearchPath(TEMP + "saves/", true);
    assertEq(files.getSearchPaths()[0], TEMP + "saves/");
    assertEq(files.getStringFromFile("slot.txt"), "s");
    files.setSearchPaths(paths);
    assertEq(files.getSearchPaths(), paths);
    assertEq(files.removeDirectory(TEMP + "saves/"), true);
});

testCase("a list of strings replaces the search paths; any other list sets nothing", function () {
    var EPA = "js_engine_FileUtils_setSearchPaths : Error processing arguments";
    var paths = files.getSearchPaths();
    assert(paths.length >= 2, "the runner starts with two search paths or more");
    // A list claiming a length it does not hold stops at its first hole, rather than walking
    // every index up to its length; past the conversions' bound it is not read at all.
    var holes = [paths[0]];
    holes.length = 1000;
    var huge = [paths[0]];
    huge.length = 4294967295;
    var lists = [
        ["a number", [paths[0], 5], "not supported type in array"],
        ["null", [paths[0], null], "not supported type in array"],
        ["a string object", [new String(paths[0])], "not supported type in array"],
        ["holes", holes, "not supported type in array"],
        ["a huge length", huge, EPA],
        ["no list", "a", EPA],
        ["an object like a list", {0: paths[0], length: 1}, EPA],
    ];
    lists.forEach(function (row) {
        assertEq(error(function () { files.setSearchPaths(row[1]); }), row[2], row[0]);
        assertEq(files.getSearchPaths(), paths, "kept after " + row[0]);
    });
    var orders = files.getSearchResolutionsOrder();
    assertEq(error(function () { files.setSearchResolutionsOrder(["hd/", 2]); }), "not supported type in array");
    assertEq(files.getSearchResolutionsOrder(), orders);
    // A list of strings is taken; an element that cannot be read is left out.
    var reversed = paths.slice().reverse();
    var unreadable = reversed.concat(["never/read/"]);
    Object.defineProperty(unreadable, reversed.length, {get: function () { throw new Error("unreadable"); }});
    files.setSearchPaths(unreadable);
    assertEq(files.getSearchPaths(), reversed);
    files.setSearchPaths(paths);
    assertEq(files.getSearchPaths(), paths);
});
