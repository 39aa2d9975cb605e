// The core engine classes other than nodes through their generated natives: images and textures,
// touches and events, the configuration, property files, the file utilities and the task pool, as
// a game's scripts use them, with the failures and refusals a script can run into.

var fixtures = new Error().fileName.replace(/script\/cases\/[^\/]*$/, "fixtures/");

function error(fn) {
    return String(assertThrows(fn).message);
}

testCase("an image loads from a file, reports its size and format, and saves", function () {
    var image = new cc.Image();
    assertEq([image.getWidth(), image.getHeight(), image.getDataLen(), image.getNumberOfMipmaps()], [0, 0, 0, 0]);
    assertEq(image.getFileType(), 10, "unknown until loaded");
    assertEq(image.initWithImageFile(fixtures + "images/missing.png"), false);
    assertEq(image.initWithImageFile(fixtures + "images/rgb8.png"), true);
    assertEq([image.getWidth(), image.getHeight(), image.getFileType()], [16, 12, 1]);
    assertEq(image.hasAlpha(), false);
    assertEq(image.getData(), null, "pixel data has no script form");
    assertEq(image.getMipmaps(), null);
    var out = cc.FileUtils.getInstance().getWritablePath() + "bindings_core_copy.png";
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

testCase("a texture from an image: its size, format and filtering natives", function () {
    test.openGLView();
    var image = new cc.Image();
    assert(image.initWithImageFile(fixtures + "images/grey_alpha.png"));
    var texture = new cc.Texture2D();
    assertEq(texture.initWithImage(image), true);
    assertEq([texture.getPixelsWide(), texture.getPixelsHigh()], [16, 12]);
    assertEq(texture.getContentSize(), {width: 16, height: 12});
    assert(texture.getName() > 0, "a GL texture name");
    assertEq(texture.getBitsPerPixelForFormat(), texture.getBitsPerPixelForFormat(texture.getPixelFormat()));
    assertEq(typeof texture.getStringForFormat(), "string");
    texture.setMaxS(0.5);
    assertEq(texture.getMaxS(), 0.5);
    assertEq(error(function () { texture.setMaxS("abc"); }), "js_engine_Texture2D_setMaxS : Error processing arguments");
    assertEq(error(function () { texture.initWithImage(image, "rgba"); }),
             "js_engine_Texture2D_initWithImage : wrong number of arguments");
    assertEq(error(function () { texture.initWithImage({}); }), "Invalid Native Object");
    assertEq(error(function () { texture.getBitsPerPixelForFormat("x"); }),
             "js_engine_Texture2D_getBitsPerPixelForFormat : wrong number of arguments");
    test.captureLog();
    assertEq(error(function () { texture.initWithMipmaps({}, 1, 2, 3, 4); }),
             "js_engine_Texture2D_initWithMipmaps : Error processing arguments");
    assert(/Function: js_engine_Texture2D_initWithMipmaps/.test(test.takeLog()), "and logged");
    texture.setShaderProgram(null);
    assertEq(texture.getShaderProgram(), null);
    var format = cc.Texture2D.getDefaultAlphaPixelFormat();
    cc.Texture2D.setDefaultAlphaPixelFormat(format);
    assertEq(cc.Texture2D.getDefaultAlphaPixelFormat(), format);
    assertEq(error(function () { cc.Texture2D.setDefaultAlphaPixelFormat(); }),
             "js_engine_Texture2D_setDefaultAlphaPixelFormat : wrong number of arguments");
});

testCase("a texture of text in each of its argument forms", function () {
    test.openGLView();
    var forms = [
        ["Ab", "DejaVu Sans", 20],
        ["Ab", {fontName: "DejaVu Sans", fontSize: 20}],
        ["Ab", "DejaVu Sans", 20, {width: 120, height: 40}],
        ["Ab", "DejaVu Sans", 20, {width: 120, height: 40}, 2],
        ["Ab", "DejaVu Sans", 20, {width: 120, height: 40}, 2, 1],
    ];
    forms.forEach(function (args) {
        var texture = new cc.Texture2D();
        assertEq(texture.initWithString.apply(texture, args), true, args.length + " arguments");
        assert(texture.getName() > 0 && texture.hasPremultipliedAlpha());
        if (args.length > 3)
            assertEq([texture.getPixelsWide(), texture.getPixelsHigh()], [120, 40]);
    });
    var texture = new cc.Texture2D();
    assertEq(texture.initWithString("", "DejaVu Sans", 20), false);
    assertEq(error(function () { texture.initWithString("Ab"); }),
             "js_engine_Texture2D_initWithString : wrong number of arguments");
});

testCase("touches and events made by scripts", function () {
    var touch = new cc.Touch();
    touch.setTouchInfo(1, 10, 20);
    assertEq(touch.getLocationInView(), {x: 10, y: 20});
    assertEq([touch.getID(), touch.getCurrentForce()], [1, 0]);
    touch.setTouchInfo(2, 10, 20, 0.5, 1);
    assertEq([touch.getID(), touch.getCurrentForce(), touch.getMaxForce()], [2, 0.5, 1]);
    assertEq(error(function () { touch.setTouchInfo(1, 10); }), "js_engine_Touch_setTouchInfo : wrong number of arguments");
    assertEq(error(function () { touch.getLocation(1); }),
             "js_engine_Touch_getLocation : wrong number of arguments: 1, was expecting 0");

    assertEq(error(function () { new cc.Event(); }), "js_engine_Event_constructor : Error processing arguments");
    var event = new cc.Event(6);
    assertEq(event.getType(), 6);
    assertEq(event.getCurrentTarget(), null);
    assertEq(event.isStopped(), false);
    event.stopPropagation();
    assertEq(event.isStopped(), true);
    var touches = new cc.EventTouch();
    assert(touches instanceof cc.Event && touches.getType() === 0, "the touch event type");
    touches.setEventCode(2);
    assertEq(touches.getEventCode(), 2);

    var custom = new cc.EventCustom(12);
    assertEq(custom.getEventName(), "12");
    [undefined, null].forEach(function (name) {
        assertEq(error(function () { new cc.EventCustom(name); }),
                 "js_engine_EventCustom_constructor : Error processing arguments");
    });
    new cc.EventAcceleration({x: 1, y: 2, z: 3, timestamp: 4});
    new cc.EventAcceleration({});
    [5, undefined].forEach(function (value) {
        assertEq(error(function () { new cc.EventAcceleration(value); }),
                 "js_engine_EventAcceleration_constructor : Error processing arguments");
    });
    new cc.EventFocus(null, null);
    assertEq(error(function () { new cc.EventFocus(null); }), "js_engine_EventFocus_constructor : Error processing arguments");
    assertEq(error(function () { new cc.EventFocus({}, null); }), "Invalid Native Object");
});

testCase("a mouse event keeps its start, previous and current points", function () {
    var m = new cc.EventMouse(1);
    assertEq([m.getButton(), m.getLocationX(), m.getScrollY()], [-1, 0, 0]);
    assertEq(m.getLocationInView(), {x: 0, y: 0});
    m.setLocation(10, 20);
    m.setLocation(30, 50);
    assertEq(m.getLocationInView(), {x: 30, y: 50});
    assertEq(m.getPreviousLocationInView(), {x: 10, y: 20});
    assertEq(m.getStartLocationInView(), {x: 10, y: 20});
    assertEq([m.getLocationX(), m.getLocationY()], [30, 50]);
    var now = m.getLocation(), before = m.getPreviousLocation(), delta = m.getDelta();
    assertNear(delta.x, now.x - before.x, 1e-4);
    assertNear(delta.y, now.y - before.y, 1e-4);
    m.setButton(2);
    assertEq(m.getButton(), 2);
    assertEq(error(function () { m.setButton("a"); }), "js_engine_EventMouse_setMouseButton : Error processing arguments");
    m.setScrollData(0, -3);
    assertEq([m.getScrollX(), m.getScrollY()], [0, -3]);
    assertEq(error(function () { m.setScrollData(1); }),
             "js_engine_EventMouse_setScrollData : wrong number of arguments: 1, was expecting 2");
    assertEq(error(function () { new cc.EventMouse(); }), "js_engine_EventMouse_constructor : Error processing arguments");
});

testCase("listener kinds: init, availability, swallowing, and a refused empty callback", function () {
    var one = new cc.EventListenerTouchOneByOne();
    assertEq(one.init(), true);
    assertEq(one.checkAvailable(), false, "no touch-began handler");
    one.setSwallowTouches(1);
    assertEq(one.isSwallowTouches(), true);
    assertEq(error(function () { one.setSwallowTouches(); }),
             "js_engine_EventListenerTouchOneByOne_setSwallowTouches : wrong number of arguments: 0, was expecting 1");
    var mouse = new cc.EventListenerMouse();
    assertEq(mouse.init(), true);
    assertEq(mouse.checkAvailable(), true);
    assertEq(error(function () { new cc.EventListener(); }), "");
    assertEq(error(function () { cc.EventListenerAcceleration.create(); }),
             "js_engine_EventListenerAcceleration_create : wrong number of arguments");
    assertEq(error(function () { cc.EventListenerCustom.create(undefined, function () {}); }),
             "js_engine_EventListenerCustom_create : Error processing arguments");
    assertEq(cc.EventListenerCustom.create("x", null).checkAvailable(), false);
    var samples = [];
    var acc = new cc.EventListenerAcceleration();
    assertEq(acc.init(function (a, event) { samples.push([a, event instanceof cc.EventAcceleration, this === acc]); }), true);
    cc.Director.getInstance().getEventDispatcher().addEventListenerWithFixedPriority(acc, 1);
    cc.Director.getInstance().getEventDispatcher().dispatchEvent(
        new cc.EventAcceleration({x: 0.5, y: -1, z: 2, timestamp: 7}));
    assertEq(samples, [[{x: 0.5, y: -1, z: 2, timestamp: 7}, true, true]]);
    cc.Director.getInstance().getEventDispatcher().removeListener(acc);
    assertEq(error(function () { new cc.EventListenerAcceleration().init(null); }),
             "js_engine_EventListenerAcceleration_init : Error processing arguments",
             "the engine would call an empty callback");
});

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

testCase("the file utilities: search paths, reading and writing strings and value maps", function () {
    var files = cc.FileUtils.getInstance();
    assert(cc.FileUtils.getInstance() === files);
    assertEq(files.__is_ref, false);
    assertEq(error(function () { new cc.FileUtils(); }), "");
    var dir = files.getWritablePath() + "bindings_files/";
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

testCase("the task pool: one object, its queues bounded, gone with destroyInstance", function () {
    var pool = cc.AsyncTaskPool.getInstance();
    assert(cc.AsyncTaskPool.getInstance() === pool);
    assertEq(pool.__is_ref, false);
    pool.stopTasks(0);
    assertEq(error(function () { pool.stopTasks(3); }), "js_engine_AsyncTaskPool_stopTasks : Error processing arguments");
    assertEq(error(function () { pool.stopTasks(-1); }), "js_engine_AsyncTaskPool_stopTasks : Error processing arguments");
    assertEq(error(function () { new cc.AsyncTaskPool(); }), "");
    cc.AsyncTaskPool.destroyInstance();
    assertEq(error(function () { pool.stopTasks(0); }), "js_engine_AsyncTaskPool_stopTasks : Invalid Native Object",
             "the old object never reaches the destroyed pool");
    var again = cc.AsyncTaskPool.getInstance();
    assert(again !== pool, "a new pool has a new object");
    again.stopTasks(1);
});

testCase("destroyInstance without a pool makes none to destroy", function () {
    cc.AsyncTaskPool.destroyInstance();
    var made = test.taskPoolsMade();
    cc.AsyncTaskPool.destroyInstance();
    cc.AsyncTaskPool.destroyInstance();
    assertEq(test.taskPoolsMade(), made, "no pool was started only to be destroyed");
    var pool = cc.AsyncTaskPool.getInstance();
    assertEq(test.taskPoolsMade(), made + 1, "the next getInstance makes the pool");
    pool.stopTasks(2);
    cc.AsyncTaskPool.destroyInstance();
    assertEq(error(function () { pool.stopTasks(0); }), "js_engine_AsyncTaskPool_stopTasks : Invalid Native Object");
});

testCase("program states: no constructor, null programs refused, names that find nothing", function () {
    assertEq(error(function () { new cc.GLProgramState(); }),
             "Constructor for the requested class is not available, please refer to the API reference.");
    assertEq(error(function () { cc.GLProgramState.create(null); }),
             "js_engine_GLProgramState_create : Error processing arguments");
    assertEq(cc.GLProgramState.getOrCreateWithGLProgramName("no such program"), null);
});
