// Objects a script makes with `new` and never initialises: every class the binding tables let a
// script construct (read from the manifest, so that a class added to a table is covered too), and
// a subclass made with extend. Each is used the way a game uses a fresh object: its getters; a node
// gets a position, a child and, when it draws shapes, a few of them, and joins the running scene;
// an action runs on a sprite there; then frames are drawn. Every call either works or throws a
// catchable error; a fault in the engine ends the whole run instead.

require("jsb_engine_auto_manifest.js");
require("jsb_engine_extension_auto_manifest.js");
require("jsb_engine_3d_auto_manifest.js");
require("jsb_engine_navmesh_auto_manifest.js");
var manifest = jsbManifest_engine;

test.openGLView();
var scene = runningScene();
var RED = {r: 255, g: 0, b: 0, a: 255};

// Runs fn; an error it throws is the catchable refusal the case allows, and is returned.
function attempt(fn) {
    try {
        fn();
    } catch (e) {
        if (e instanceof AssertionError)
            throw e;
        return e;
    }
    return null;
}

// The shapes of each buffer of a draw node (lines, points, triangles), and a solid square at
// (200, 100) - (240, 140) to be read back.
function drawShapes(node) {
    node.drawLine({x: 0, y: 0}, {x: 30, y: 30}, RED);
    node.drawRect({x: 5, y: 5}, {x: 25, y: 25}, RED);
    node.drawCircle({x: 15, y: 15}, 10, 0, 12, true, RED);
    node.drawPoint({x: 40, y: 40}, 4, RED);
    node.drawDot({x: 50, y: 50}, 3, RED);
    node.drawSolidRect({x: 200, y: 100}, {x: 240, y: 140}, RED);
}

// What the case does with one fresh object of cc.<className>; the refusals it met are pushed to
// `refused`.
function use(made, className, refused, natives) {
    function call(what, fn) {
        var e = attempt(fn);
        if (e)
            refused.push(what + ": " + e.message);
    }
    (natives || manifest).natives.forEach(function (n) {
        if (n.className === className && !n.isStatic && !n.manual &&
            n.counts.indexOf(0) >= 0 && /^(get|is|has)[A-Z]/.test(n.name))
            call(n.name, function () { made[n.name](); });
    });
    if (made instanceof cc.Node) {
        call("setPosition", function () { made.setPosition(10, 10); });
        call("addChild", function () { made.addChild(new cc.Node()); });
        if (made instanceof cc.DrawNode)
            call("shapes", function () { drawShapes(made); });
        call("scene.addChild", function () { scene.addChild(made); });
    } else if (made instanceof cc.Action) {
        var sprite = new cc.Sprite();
        scene.addChild(sprite);
        call("clone", function () { made.clone(); });
        call("runAction", function () { sprite.runAction(made); });
    }
    test.step(2);
}

testCase("every class a script can construct is usable without init, or refuses catchably", function () {
    // A subclass made with extend first, drawn over whatever the classes below add to the scene:
    // a draw node that was never initialised still draws its shapes.
    var Panel = cc.DrawNode.extend({ctor: function () { this._super(); this.kind = "panel"; }});
    var panel = new Panel();
    panel.setLocalZOrder(1000);
    var refused = [];
    use(panel, "DrawNode", refused);
    assertEq(refused, [], "the extend subclass of the draw node");
    nearPixel(test.readPixel(220, 120), [255, 0, 0], "the solid square of the never initialised draw node");
    assertEq(panel.getLineWidth(), 2);

    var constructed = 0;
    manifest.classes.forEach(function (c) {
        var constructs = c.constructor === "native" || c.constructor === "weak";
        if (!constructs || c.prototype !== "cc." + c.className + ".prototype")
            return;
        var Ctor = cc[c.className];
        var made = null;
        if (attempt(function () { made = new Ctor(); }))
            return;
        assert(made instanceof Ctor, "new cc." + c.className + " makes an instance of the class");
        constructed++;
        use(made, c.className, []);
    });
    assert(constructed > 150, "the walk reached the constructible classes (" + constructed + ")");
});

testCase("every extension class a script can construct is usable without init, or refuses catchably", function () {
    var constructed = 0;
    jsbManifest_engine_extension.classes.forEach(function (c) {
        var constructs = c.constructor === "native" || c.constructor === "weak";
        if (!constructs || c.prototype !== "cc." + c.className + ".prototype")
            return;
        var Ctor = cc[c.className];
        var made = null;
        if (attempt(function () { made = new Ctor(); }))
            return;
        assert(made instanceof Ctor, "new cc." + c.className + " makes an instance of the class");
        constructed++;
        use(made, c.className, [], jsbManifest_engine_extension);
    });
    assert(constructed >= 12, "the walk reached the constructible extension classes (" + constructed + ")");
});

testCase("every 3D and navigation class a script can construct is usable without init, or refuses catchably", function () {
    var constructed = 0;
    jsbManifest_engine_3d.classes.concat(jsbManifest_engine_navmesh.classes).forEach(function (c) {
        var constructs = c.constructor === "native" || c.constructor === "weak";
        if (!constructs || c.prototype !== "jsb." + c.className + ".prototype")
            return;
        var Ctor = jsb[c.className];
        var made = null;
        if (attempt(function () { made = new Ctor(); }))
            return;
        assert(made instanceof Ctor, "new jsb." + c.className + " makes an instance of the class");
        constructed++;
        use(made, c.className, [], {natives: jsbManifest_engine_3d.natives.concat(jsbManifest_engine_navmesh.natives)});
    });
    assert(constructed >= 12, "the walk reached the constructible 3D and navigation classes (" + constructed + ")");
});
