// The game folder is the bundle: relative names and search paths ("res", "res/ui/") resolve inside
// it, as a game on the phone expects, whatever the game does to its search paths, and the
// folders of the manifest it ships join them at the first start. The runner's game folder is
// tests/fixtures/scripting/game (make_game.py). The cases run in order: the later ones leave only
// the game's own folders in the search paths.

var files = cc.FileUtils.getInstance();
var GAME = fixture("scripting/game/");
var TEMP = tempDir();
// The runner's search paths: its temporary folder, the game folder's entry, its support folders.
var PATHS = files.getSearchPaths();

// The refusal lines the calls of `fn` logged.
function refusals(fn) {
    test.captureLog();
    fn();
    return test.takeLog().split("\n").filter(function (line) { return line.indexOf("from a script refused") >= 0; });
}

testCase("a game adds \"res\" and finds its files there", function () {
    assertEq(files.fullPathForFilename("main.js"), GAME + "main.js");
    assertEq(files.fullPathForFilename("res/ui/title.txt"), GAME + "res/ui/title.txt");
    var lines = refusals(function () {
        files.addSearchPath("res");
        files.addSearchPath("res/ui/", true);
    });
    assertEq(lines, []);
    var paths = files.getSearchPaths();
    assertEq([paths[0], paths[paths.length - 1]], ["res/ui/", "res/"]);
    assertEq(files.fullPathForFilename("images/star.txt"), GAME + "res/images/star.txt");
    assertEq(files.getStringFromFile("title.txt"), "the title under res/ui");
    assertEq(files.getStringFromFile("ui/title.txt"), "the title under res/ui");
    assertEq(files.isFileExist("levels/one.txt"), true);
    assertEq(files.isDirectoryExist("images/"), true);
    files.setSearchPaths(PATHS);
    assertEq(files.getSearchPaths(), PATHS);
});

testCase("the folders of the manifest the game ships join the search paths at the first start", function () {
    assertEq(files.fullPathForFilename("one.txt"), "", "not found before");
    var manager = new cc.AssetsManager("res/project.manifest", TEMP + "hot/");
    assertEq(manager.getLocalManifest().isLoaded(), true);
    assertEq(manager.getLocalManifest().getVersion(), "1");
    assertEq(files.getSearchPaths().slice(0, 2), ["res/levels/", "res/"]);
    assertEq(files.fullPathForFilename("one.txt"), GAME + "res/levels/one.txt");
    assertEq(files.getStringFromFile("images/star.txt"), "the star the game ships");
    files.setSearchPaths(PATHS);
});

testCase("setSearchPaths([\"res\"]) keeps the game's own files, and the game folder may be named", function () {
    files.setSearchPaths(["res"]);
    assertEq(files.getSearchPaths(), ["res/", ""]);
    assertEq(files.fullPathForFilename("main.js"), GAME + "main.js");
    assertEq(files.getStringFromFile("ui/title.txt"), "the title under res/ui");
    var lines = refusals(function () { require("main.js"); });
    assertEq(lines, []);
    assertEq(gameFolderMainRuns, 1);
    // The game folder by its full path lies in what a script may read.
    lines = refusals(function () { files.addSearchPath(GAME + "res/images"); });
    assertEq(lines, []);
    assertEq(files.getStringFromFile("star.txt"), "the star the game ships");
    // What the runner had beside the game is not the game's: it cannot come back.
    lines = refusals(function () { files.setSearchPaths(PATHS); });
    assertEq(lines.length, 1, lines.join(" | "));
});

testCase("file utilities made anew by setDelegate(null) find the game's files", function () {
    cc.FileUtils.setDelegate(null);
    var fresh = cc.FileUtils.getInstance();
    assertEq(fresh.getSearchPaths(), [""]);
    assertEq(fresh.fullPathForFilename("main.js"), GAME + "main.js");
    assertEq(fresh.getStringFromFile("res/ui/title.txt"), "the title under res/ui");
    fresh.addSearchPath("res");
    assertEq(fresh.getStringFromFile("images/star.txt"), "the star the game ships");
});
