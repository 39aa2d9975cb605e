// The script runtime's own global functions: what console.log prints and refuses, and the declared
// counts of console.log and garbageCollect.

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

testCase("console.log and garbageCollect declare one argument", function () {
    assertEq(console.log.length, 1);
    assertEq(garbageCollect.length, 1);
    assertEq(garbageCollect(), undefined, "and it gives back nothing");
});
