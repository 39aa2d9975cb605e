// The texture cache, the device, the property-list parser class and the application as a game's
// scripts use them: loading textures by path and in the background, finding and renaming them,
// property-list text to script values (and what the parser does with text that is not a property
// list or that tries to change the shape of the result), and the reports of the classes scripts
// may not construct.

test.openGLView();
var IMAGE = fixture("images/rgba8.png");      // 16 x 12
var OTHER = fixture("sprites/sheet.png");     // 64 x 64

var parser = cc.PlistParser.getInstance();

function plist(body) {
    return '<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">' + body + "</plist>";
}

var cache = cc.Director.getInstance().getTextureCache();
// The loader's results are collected by the scheduler of a running scene's frames.
runningScene();

testCase("textures load once per path and are found, renamed and removed by key", function () {
    var texture = cache.addImage(IMAGE);
    assert(texture instanceof cc.Texture2D);
    assertEq([texture.getPixelsWide(), texture.getPixelsHigh()], [16, 12]);
    assert(cache.addImage(IMAGE) === texture, "the cached texture and its script object");
    assert(cache.getTextureForKey(IMAGE) === texture);
    var path = cache.getTextureFilePath(texture);
    assert(path.indexOf("rgba8.png") >= 0, "its key is the full path: " + path);
    assertEq(cache.getTextureFilePath(null), "");
    assert(cache.getCachedTextureInfo().indexOf("rgba8.png") >= 0);
    assertEq(typeof cache.getDescription(), "string");

    // Renaming reloads the texture object from the file the new key names.
    cache.renameTextureWithKey(path, OTHER);
    assert(cache.getTextureForKey(OTHER) === texture, "the same texture under the new key");
    assertEq(texture.getPixelsWide(), 64);
    assertEq(cache.getTextureForKey(path), null, "and no longer under the old one");
    cache.removeTextureForKey(OTHER);
    assertEq(cache.getTextureForKey(OTHER), null);
    var again = cache.addImage(OTHER);
    cache.removeTexture(again);
    assertEq(cache.getTextureForKey(OTHER), null);
    cache.removeTexture(null);
    assertEq(cache.addImage(fixture("images/none.png")), null);
    assertEq(cache.reloadTexture(fixture("images/none.png")), false);
});

testCase("an image becomes a texture under a key of the script's choosing", function () {
    var image = new cc.Image();
    assertEq(image.initWithImageFile(OTHER), true);
    var texture = cache.addImage(image, "cache-from-image");
    assert(texture instanceof cc.Texture2D);
    assertEq(texture.getPixelsWide(), 64);
    assert(cache.getTextureForKey("cache-from-image") === texture);
    cache.removeTextureForKey("cache-from-image");
    assertEq(cache.addImage(null, "cache-null"), null);
    assertEq(error(function () { cache.addImage("a.png", "key"); }),
             "js_engine_TextureCache_addImage : wrong number of arguments");
    assertEq(error(function () { cache.addImage({}, "key"); }), "Invalid Native Object");
    assertEq(error(function () { cache.addImage(); }),
             "js_engine_TextureCache_addImage : wrong number of arguments");
});

testCase("background loads call back on the main thread with the texture, or null when missing", function () {
    var results = {};
    cache.removeTextureForKey(OTHER);
    cache.addImageAsync(OTHER, function (texture) {
        results.loaded = texture;
        results.self = this;
    });
    cache.addImageAsync(fixture("images/none.png"), function (texture) { results.missing = texture; });
    cache.addImageAsync(IMAGE, null);
    cache.addImageAsync(IMAGE, 5);
    stepUntil(function () { return "loaded" in results && "missing" in results; }, "both loads' callbacks");
    assert(results.loaded instanceof cc.Texture2D, "loaded: " + results.loaded);
    assertEq(results.loaded.getPixelsWide(), 64);
    assert(results.self === cache, "this is the texture cache's script object");
    assertEq(results.missing, null);
    assertEq(error(function () { cache.addImageAsync(undefined, function () {}); }),
             "js_engine_TextureCache_addImageAsync : Error processing arguments");
    assertEq(error(function () { cache.addImageAsync(IMAGE); }),
             "js_engine_TextureCache_addImageAsync : wrong number of arguments: 1, was expecting 2");
    cache.unbindImageAsync(IMAGE);
    cache.unbindAllImageAsync();
});

testCase("a background load whose callback throws reports it and the frame goes on", function () {
    cache.removeTextureForKey(IMAGE);
    var called = 0;
    cache.addImageAsync(IMAGE, function () {
        called++;
        throw new Error("async boom");
    });
    test.captureLog();
    stepUntil(function () { return called > 0; }, "the callback");
    var log = test.takeLog();
    assertEq(called, 1);
    assert(log.indexOf("async boom") >= 0, "reported: " + log);
});

testCase("the device: static services, and no constructor for scripts", function () {
    assertEq(typeof cc.Device.getDPI(), "number");
    cc.Device.setKeepScreenOn(false);
    cc.Device.vibrate(0.1);
    assertEq(error(function () { cc.Device.vibrate(); }),
             "js_engine_Device_vibrate : wrong number of arguments");
    assertEq(error(function () { cc.Device.vibrate(NaN); }),
             "js_engine_Device_vibrate : Error processing arguments");
    assertEq(error(function () { new cc.Device(); }),
             "Constructor for the requested class is not available, please refer to the API reference.");
    assertEq(cc.Device.prototype.__is_ref, false);
});

testCase("the property-list parser: init with an encoding, then it parses as before", function () {
    var parser = cc.PlistParser.getInstance();
    assertEq(parser.init("UTF-8"), true);
    var text = '<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>level</key>' +
               '<integer>3</integer></dict></plist>';
    assertEq(parser.parse(text), {level: 3});
    assertEq(error(function () { parser.init(); }),
             "js_engine_SAXParser_init : wrong number of arguments: 0, was expecting 1");
    assertEq(error(function () { parser.init(null); }),
             "js_engine_SAXParser_init : Error processing arguments");
    assertEq(error(function () { cc.PlistParser.prototype.init.call({}, "UTF-8"); }),
             "js_engine_SAXParser_init : Invalid Native Object");
});

testCase("the parser and application classes: names, no constructors, one application object", function () {
    assertEq(cc.PlistParser.prototype._className, "SAXParser");
    assertEq(cc.PlistParser.prototype.__is_ref, false);
    assertThrows(function () { new cc.PlistParser(); });
    assertThrows(function () { new cc.Application(); });
    var app = cc.Application.getInstance();
    assert(app !== null && app === cc.Application.getInstance(), "the same script object every time");
    assertEq(typeof app.getVersion(), "string");
    assertEq(typeof app.getTargetPlatform(), "number");
    assertEq(typeof app.getCurrentLanguage(), "number");
    assertEq(error(function () { cc.Application.getInstance(1); }),
             "js_engine_Application_getInstance : wrong number of arguments");
    assertEq(error(function () { app.openURL(); }),
             "js_engine_Application_openURL : wrong number of arguments: 0, was expecting 1");
    assertEq(cc.TextureCache.prototype._className, "TextureCache");
});

testCase("one parser object for every caller", function () {
    assert(parser === cc.PlistParser.getInstance());
    assertEq(cc.PlistParser.getInstance.length, 0);
    assertEq(cc.PlistParser.prototype.parse.length, 1);
});

testCase("dictionaries, arrays, strings, numbers and booleans", function () {
    var value = parser.parse(plist("<dict><key>a</key><integer>1</integer><key>b</key>" +
                                   "<array><string>x</string><true/></array>" +
                                   "<key>c</key><real>-2.5e1</real><key>d</key><false/>" +
                                   "<key>e</key><dict/></dict>"));
    assertEq(value, {a: 1, b: ["x", true], c: -25, d: false, e: {}});
});

testCase("a top-level array, empty strings and empty booleans", function () {
    assertEq(parser.parse(plist("<array><string></string><false></false><integer> 7 </integer></array>")),
             ["", false, 7]);
});

testCase("a value spanning lines comes back with a space for the break", function () {
    assertEq(parser.parse(plist("<dict><key>k</key><string>one\ntwo</string></dict>")), {k: "one two"});
});

testCase("quotes, backslashes and control characters stay inside their string", function () {
    var sneaky = '", "admin": true, "x": "';
    var value = parser.parse(plist("<dict><key>name</key><string>" + sneaky + "</string>" +
                                   '<key>path</key><string>C:\\dir\\"q"\t</string>' +
                                   '<key>we"ird</key><integer>3</integer></dict>'));
    assertEq(value, {name: sneaky, path: 'C:\\dir\\"q"\t', 'we"ird': 3});
});

testCase("malformed documents and bad numbers give undefined and one log line", function () {
    var bad = ["", "not xml at all", plist("<dict><key>a</key><integer>1, \"b\": 2</integer></dict>"),
               plist("<dict><key>a</key><date>2020-01-01T00:00:00Z</date></dict>"),
               plist("<array><integer>0x10</integer></array>"), plist("<dict><key>a</key>")];
    bad.forEach(function (text) {
        test.captureLog();
        assertEq(parser.parse(text), undefined, JSON.stringify(text));
        assert(/js_PlistParser_parse : parse error/.test(test.takeLog()), "logged for " + JSON.stringify(text));
    });
});

testCase("the this object does not matter", function () {
    var other = Object.create(cc.PlistParser.prototype);
    assertEq(other.parse(plist("<array><integer>5</integer></array>")), [5]);
});

testCase("refusals", function () {
    assertThrows(function () { parser.parse(); }, "js_PlistParser_parse : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { parser.parse("a", "b"); },
                 "js_PlistParser_parse : wrong number of arguments: 2, was expecting 1");
    assertThrows(function () { parser.parse({}); }, "Error processing arguments");
});
