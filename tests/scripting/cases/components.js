// Script components: cc.ComponentJS runs a file whose completion value is a class, makes one
// object of it and forwards the component's life to that object's methods.

var scene = runningScene();
var componentEvents = [];

testCase("a component's object gets onAdd, onEnter and update with the frame time", function () {
    componentEvents = [];
    var obj = cc.ComponentJS.create("component_basic.js");
    assert(obj !== null, "made");
    assertEq(obj.kind, "basic", "an object of the file's class");
    var node = new cc.Node();
    assertEq(node.addComponent(obj), true);
    assertEq(componentEvents, [["onAdd", 1]]);
    scene.addChild(node);
    test.step(3);
    assertEq(componentEvents, [["onAdd", 1], ["onEnter", 1], ["update", 10], ["update", 10], ["update", 10]]);
    componentEvents = [];
    test.captureLog();
    node.removeFromParent();
    assertEq(test.takeLog(), "", "no onExit: nothing called, nothing reported");
    assertEq(componentEvents.filter(function (e) { return e[0] !== "onRemove"; }), [], "no exit call");
});

testCase("getScriptObject gives back the component's object", function () {
    var obj = cc.ComponentJS.create("component_basic.js");
    assertEq(cc.ComponentJS.prototype.getScriptObject.call(obj), obj);
    assertThrows(function () { cc.ComponentJS.prototype.getScriptObject.call(obj, 1); },
                 "js_engine_ComponentJS_getScriptObject : wrong number of arguments: 1, was expecting 0");
    assertThrows(function () { cc.ComponentJS.prototype.getScriptObject.call({}); },
                 "js_engine_ComponentJS_getScriptObject : Invalid Native Object");
});

testCase("removing the component calls onRemove; the unowned component then goes", function () {
    componentEvents = [];
    var obj = cc.ComponentJS.create("component_basic.js");
    var node = new cc.Node();
    scene.addChild(node);
    node.addComponent(obj);
    node.removeComponent(obj);
    assertEq(componentEvents.slice(0, 2), [["onAdd", 1], ["onRemove", 1]]);
    test.step(1);
    assertEq(__isObjectValid(obj), false);
    node.removeFromParent();
});

testCase("files that fail, or that end without a class, give null", function () {
    test.captureLog();
    assertEq(cc.ComponentJS.create("no_such_component.js"), null, "missing file");
    assertEq(cc.ComponentJS.create("throws.js"), null, "throwing file");
    assertEq(cc.ComponentJS.create("syntax_error.js"), null, "file that does not compile");
    assertEq(cc.ComponentJS.create("component_not_class.js"), null, "no class");
    var log = test.takeLog();
    assert(log.indexOf("thrown by the fixture") >= 0, "the fixture's exception is reported");
    assertThrows(function () { cc.ComponentJS.create({}); }, "js_engine_ComponentJS_create : Error processing arguments");
});

testCase("ctor runs the file once more and hands every argument to _ctor", function () {
    var runs = typeof componentFileRuns === "number" ? componentFileRuns : 0;
    var self = {};
    self._ctor = function () { self.got = Array.prototype.slice.call(arguments); };
    var result = cc.ComponentJS.prototype.ctor.call(self, "component_counted.js", 7, "x");
    assertEq(result, undefined);
    assertEq(componentFileRuns, runs + 1);
    assertEq(self.got, ["component_counted.js", 7, "x"]);
    var plain = {};
    cc.ComponentJS.prototype.ctor.call(plain, "component_counted.js");
    assertEq(componentFileRuns, runs + 2, "also without _ctor");
    assertThrows(function () { cc.ComponentJS.prototype.ctor.call({}); }, "js_engine_ComponentJS_ctor : Error processing arguments");
});
