// jsb.PolygonInfo and jsb.AutoPolygon: polygon data owned by its script object, the tracer over
// an image, and sprites fed with the result.

// An 8 x 8 RGBA image, transparent but for an opaque 4 x 4 square in the middle.
var png = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 8, 0, 0, 0, 8, 8, 6,
                          0, 0, 0, 196, 15, 190, 139, 0, 0, 0, 20, 73, 68, 65, 84, 120, 156, 99, 96, 160, 26, 248, 15,
                          68, 200, 120, 32, 20, 144, 13, 0, 113, 120, 31, 225, 132, 121, 108, 214, 0, 0, 0, 0, 73, 69,
                          78, 68, 174, 66, 96, 130]);
var TEMP = tempDir();
cc.FileUtils.getInstance().writeDataToFile(png, TEMP + "square.png");

testCase("a new PolygonInfo is empty", function () {
    var info = new jsb.PolygonInfo();
    assertEq(info.rect, {x: 0, y: 0, width: 0, height: 0});
    assertEq(info.filename, "");
    assertEq(info.getVertCount(), 0);
    assertEq(info.getTrianglesCount(), 0);
    assertEq(info.getTriaglesCount(), 0);
    assertEq(info.getArea(), 0);
    assertEq(info.__nativeObj, true);
    assert(!("_className" in jsb.PolygonInfo.prototype), "no _className");
});

testCase("rect and filename accessors", function () {
    var info = new jsb.PolygonInfo();
    info.rect = {x: 1, y: 2, width: 3, height: 4};
    assertEq(info.rect, {x: 1, y: 2, width: 3, height: 4});
    info.rect = 5;
    assertEq(info.rect, {x: 1, y: 2, width: 3, height: 4}, "a number leaves the rect as it was");
    info.filename = "a.png";
    assertEq(info.filename, "a.png");
    info.filename = {};
    assertEq(info.filename, "a.png");
    var d = Object.getOwnPropertyDescriptor(jsb.PolygonInfo.prototype, "rect");
    assertEq([d.enumerable, d.configurable, typeof d.get, typeof d.set], [true, false, "function", "function"]);
    assertThrows(function () { d.get.call({}); }, "js_get_PolygonInfo_rect : Invalid native object.");
    assertThrows(function () { d.set.call({}, {}); }, "js_set_PolygonInfo_rect : Invalid native object.");
    var f = Object.getOwnPropertyDescriptor(jsb.PolygonInfo.prototype, "filename");
    assertThrows(function () { f.get.call(new cc.Node()); }, "js_get_PolygonInfo_filename : Invalid native object.");
});

testCase("PolygonInfo refusals", function () {
    var info = new jsb.PolygonInfo();
    assertThrows(function () { info.getArea(1); },
                 "js_engine_PolygonInfo_getArea : wrong number of arguments: 1, was expecting 0");
    assertThrows(function () { info.getVertCount.call({}); }, "js_engine_PolygonInfo_getVertCount : Invalid Native Object");
    assertThrows(function () { info.getTrianglesCount.call(new jsb.AutoPolygon("square.png")); },
                 "js_engine_PolygonInfo_getTrianglesCount : Invalid Native Object");
});

testCase("a subclass's _ctor runs with the constructor's arguments", function () {
    var seen = null;
    function Sub() {}
    Sub.prototype = Object.create(jsb.PolygonInfo.prototype);
    jsb.PolygonInfo.prototype._ctor = function (a, b) { seen = [a, b]; };
    try {
        new jsb.PolygonInfo(1, "two");
    } finally {
        delete jsb.PolygonInfo.prototype._ctor;
    }
    assertEq(seen, [1, "two"]);
});

testCase("generatePolygon traces the opaque square", function () {
    var info = jsb.AutoPolygon.generatePolygon("square.png");
    assert(info instanceof jsb.PolygonInfo, "a PolygonInfo");
    assert(info.getTrianglesCount() >= 2, "triangles: " + info.getTrianglesCount());
    assert(info.getVertCount() >= 3, "vertices");
    assert(Math.abs(info.getArea()) > 0, "area");
    assert(/square\.png$/.test(info.filename), info.filename);
    var part = jsb.AutoPolygon.generatePolygon("square.png", {x: 0, y: 0, width: 8, height: 8}, 1, 0.1);
    assert(part.getTrianglesCount() >= 2);
    var tracer = new jsb.AutoPolygon("square.png");
    assertEq(tracer.__nativeObj, true);
});

testCase("generatePolygon and AutoPolygon refusals", function () {
    var table = [
        [function () { jsb.AutoPolygon.generatePolygon(); }, "js_engine_AutoPolygon_generatePolygon : wrong number of arguments"],
        [function () { jsb.AutoPolygon.generatePolygon("a", {x: 0, y: 0, width: 1, height: 1}, 1, 1, 5); },
         "js_engine_AutoPolygon_generatePolygon : wrong number of arguments"],
        [function () { jsb.AutoPolygon.generatePolygon("square.png", {x: 0, y: 0, width: 1, height: 1}, NaN); },
         "js_engine_AutoPolygon_generatePolygon : Error processing arguments"],
        [function () { jsb.AutoPolygon.generatePolygon("square.png", 7); },
         "js_engine_AutoPolygon_generatePolygon : Error processing arguments"],
        [function () { new jsb.AutoPolygon(); }, "js_engine_AutoPolygon_constructor : Error processing arguments"],
    ];
    table.forEach(function (row) { assertThrows(row[0], row[1]); });
    assertEq(jsb.AutoPolygon.generatePolygon.length, 1);
});

testCase("dropped polygon objects are freed by the collector", function () {
    for (var i = 0; i < 200; i++) {
        new jsb.PolygonInfo();
        jsb.AutoPolygon.generatePolygon("square.png");
        new jsb.AutoPolygon("square.png");
    }
    forceGC();
    test.compactGC();
    // Still usable after objects moved.
    var kept = jsb.AutoPolygon.generatePolygon("square.png");
    test.compactGC();
    assert(kept.getTrianglesCount() >= 2);
});

testCase("a sprite takes polygon information", function () {
    var sprite = new cc.Sprite();
    var info = jsb.AutoPolygon.generatePolygon("square.png");
    sprite.setPolygonInfo(info);
    assertEq(sprite.textureLoaded(), false, "no texture");
    assertThrows(function () { sprite.setPolygonInfo(null); }, "js_engine_Sprite_setPolygonInfo : Error processing arguments");
    assertThrows(function () { sprite.initWithPolygon(5); }, "js_engine_Sprite_initWithPolygon : Error processing arguments");
    assertThrows(function () { sprite.initWithPolygon({}); }, "Invalid Native Object");
    assertThrows(function () { sprite.initWithPolygon(); },
                 "js_engine_Sprite_initWithPolygon : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { cc.Sprite.prototype.setPolygonInfo.call(new cc.Node(), info); },
                 "js_engine_Sprite_setPolygonInfo : Invalid Native Object");
    assertThrows(function () { cc.Sprite.prototype.textureLoaded.call({}); }, "Invalid Native Object");
});
