// Loading scripts from scripts, and the default global functions: require and executeScript
// run a file once compiled per path (until __cleanScript), the globals carry the declared
// lengths and attributes, and the platform queries answer as this platform does.

var global = this;

testCase("require compiles a file once per path and runs it every time", function () {
    test.writeFile("loading/counter.js", "loadCount = (typeof loadCount === 'number' ? loadCount : 0) + 1; 'v1';");
    assertEq(require("loading/counter.js"), "v1");
    test.writeFile("loading/counter.js", "loadCount = 100; 'v2';");
    assertEq(require("loading/counter.js"), "v1", "the cached compilation runs");
    assertEq(loadCount, 2);
    assertEq(__cleanScript("loading/counter.js"), undefined);
    assertEq(require("loading/counter.js"), "v2", "compiled again after __cleanScript");
    assertEq(loadCount, 100);
});

testCase("executeScript: no argument does nothing; a non-string second argument runs here", function () {
    assertEq(executeScript(), undefined);
    test.writeFile("loading/here.js", "ranHere = this === global; 'done';");
    assertEq(executeScript("loading/here.js", 5), "done");
    assertEq(ranHere, true);
    assertEq(__jsc__.executeScript("loading/here.js"), "done");
});

testCase("the default globals have their declared lengths and attributes", function () {
    var table = [
        // [object, name, length, enumerable, writable, configurable]
        [global, "require", 1, false, true, false],
        [global, "log", 0, false, false, false],
        [global, "executeScript", 1, false, false, false],
        [global, "forceGC", 0, false, false, false],
        [global, "__getPlatform", 0, false, false, false],
        [global, "__getOS", 0, false, false, false],
        [global, "__getVersion", 0, false, false, false],
        [global, "__restartVM", 0, true, false, false],
        [global, "__cleanScript", 1, false, false, false],
        [global, "__isObjectValid", 1, false, false, false],
        [global, "close", 0, false, false, false],
        [__jsc__, "garbageCollect", 0, true, false, false],
        [__jsc__, "dumpRoot", 0, true, false, false],
        [__jsc__, "executeScript", 1, true, false, false],
    ];
    table.forEach(function (row) {
        var d = Object.getOwnPropertyDescriptor(row[0], row[1]);
        assert(d, row[1] + " is defined");
        assertEq([typeof d.value, d.value.length, d.enumerable, d.writable, d.configurable],
                 ["function", row[2], row[3], row[4], row[5]], row[1]);
    });
});

testCase("the preparation script's cc is kept; __jsc__ is the runtime's own", function () {
    assertEq(typeof cc.Class.extend, "function");
    assertEq(typeof __jsc__, "object");
    __jsc__.dumpRoot();
    __jsc__.garbageCollect();
    assertEq(cc.garbageCollect(), undefined);
});

testCase("platform queries", function () {
    assertEq(__getPlatform(), 4, "a phone");
    assertEq(__getOS(), "iOS");
    assertEq(__getVersion(), "engine-3.11.1");
});
