// cc.Configuration and cc.Properties from scripts: one configuration object with its values and
// defaults, and property files with their namespaces, typed getters and out arguments.

testCase("the configuration: one object, values stored and read back, defaults", function () {
    var config = cc.Configuration.getInstance();
    assert(cc.Configuration.getInstance() === config);
    assertEq(error(function () { new cc.Configuration(); }), "");
    config.setValue("bindings.number", 3);
    assertEq(config.getValue("bindings.number"), 3);
    config.setValue("bindings.text", "three");
    assertEq(config.getValue("bindings.text"), "three");
    config.setValue("bindings.list", [1, "two"]);
    assertEq(config.getValue("bindings.list"), [1, "two"]);
    config.setValue("bindings.none", null);
    assertEq(config.getValue("bindings.none"), null);
    assertEq(config.getValue("bindings.never"), null);
    assertEq(config.getValue("bindings.never", true), true);
    assertEq(config.getValue("bindings.never", 5), 5);
    assertEq(error(function () { config.getValue(); }),
             "js_engine_Configuration_getValue : wrong number of arguments: 0, was expecting 1");
    assertEq(config.checkForGLExtension(5), config.checkForGLExtension("5"), "a number is tested as its text");
    assertEq(error(function () { config.checkForGLExtension(true); }),
             "js_engine_Configuration_checkForGLExtension : Error processing arguments");
    assertEq([config.supportsETC(), config.supportsS3TC()], [false, false]);
    assertEq(typeof config.dumpInfo(), "string");
    assertEq(error(function () { cc.Configuration.destroyInstance(1); }),
             "js_engine_Configuration_destroyInstance : wrong number of arguments");
});

testCase("property files: namespaces, typed getters, out arguments that only test the text", function () {
    test.writeFile("bindings/game.material",
                   "material hero\n{\n    speed = 2.5\n    lives = 3\n    flag = true\n    at = 1, 2\n" +
                   "    colour = #ff00ffcc\n    short = #ff00ff\n    pos = 1, 2, 3\n" +
                   "    technique fast\n    {\n        pass = 1\n    }\n}\n");
    var props = cc.Properties.createNonRefCounted("bindings/game.material");
    assert(props instanceof cc.Properties, "loaded");
    assertEq(props.__is_ref, false);
    var hero = props.getNextNamespace() || props;
    assertEq(hero.getNamespace(), "material");
    assertEq(hero.getId(), "hero");
    assertEq(hero.getFloat("speed"), 2.5);
    assertEq(hero.getInt("lives"), 3);
    assertEq(hero.getBool("flag"), true);
    assertEq(hero.getBool("missing", true), true);
    assertEq(hero.getString("missing"), null);
    assertEq(hero.getString("missing", "fallback"), "fallback");
    assertEq(hero.getType("at"), 3);
    assertEq(hero.getType("pos"), 4);
    assertEq(hero.getType("missing"), 0);
    assertEq(hero.exists("lives"), true);
    assertEq(hero.getVec3("pos", null), true);
    assertEq(hero.getVec2("at", []), true);
    assertEq(hero.getColor("colour", null), true);
    assertEq(hero.getColor("short", null), false);
    assertEq(hero.getMat4("pos", null), false, "the matrix getter gets a place to write even for null");
    assertEq(error(function () { hero.getVec3("pos", {x: 0, y: 0, z: 0}); }), "Invalid Native Object");
    assertEq(error(function () { hero.getVec3("pos", new cc.Node()); }),
             "js_engine_Properties_getVec3 : Error processing arguments", "the engine never writes into a bound object");
    assertEq(error(function () { hero.getBool("a", true, 3); }),
             "js_engine_Properties_getBool : wrong number of arguments: 3, was expecting 0");
    assertEq(error(function () { hero.getPath("pos", ""); }), "js_engine_Properties_getPath : Error processing arguments");
    var fast = hero.getNamespace("fast");
    assert(fast instanceof cc.Properties);
    assert(hero.getNamespace("fast") === fast, "the same native namespace gives the same script object");
    hero.rewind();
    var first = hero.getNextProperty();
    assertEq(first, "speed");
    assertEq(hero.getString(), "2.5");
    assertEq(cc.Properties.parseColor("#01020304", null), true);
    assertEq(error(function () { new cc.Properties(); }),
             "Constructor for the requested class is not available, please refer to the API reference.");
});
