// new X(args) against X.create(args), for every class of the binding tables that has a create:
// with arguments of each of the create's forms (values by kind, files for the classes that load
// one), new gives an object whose getters read what the created object's read, or the failure
// create gives (a create that makes nothing has new give its object empty, with a log line naming
// the class and the arguments); never a silent empty object. Classes whose new refuses by design
// (silent or unavailable constructors) are left out. Then the classes without a create: each form
// of their new against the init native it stands for, run on an object new made without arguments.

var manifests = bindingManifests();

test.openGLView();
var scene = runningScene();
var PNG = fixture("images/rgba8.png");
var FNT = fixture("fonts/bmfont/test.fnt");
var TTF = fixture("fonts/LabelTest.ttf");

// The string arguments of the classes that load a file, in order; every other string is "AB".
var STRINGS = {
    "cc.LabelBMFont": ["AB", FNT],
    "cc.LabelTTF": ["AB", TTF],
    "cc.Label": ["AB", TTF],
    "cc.TMXTiledMap": [fixture("tilemaps/ortho_zlib.tmx")],
    "cc.ParticleSystem": [fixture("particles/gravity.plist")],
    "cc.ParticleSystemQuad": [fixture("particles/gravity.plist")],
    "cc.SpriteFrame": [PNG],
    "cc.SpriteBatchNode": [PNG],
    "cc.MotionStreak": [PNG],
    "cc.TextureAtlas": [PNG],
    "cc.ParticleBatchNode": [PNG],
    "cc.LabelAtlas": ["12", fixture("fonts/bmfont/charmap.png")],
    "ccui.ImageView": [PNG],
    "ccui.Button": [PNG, PNG, PNG],
    "ccui.CheckBox": [PNG, PNG, PNG, PNG, PNG],
    "ccui.RadioButton": [PNG, PNG, PNG, PNG, PNG],
    "ccui.LoadingBar": [PNG],
    "ccui.Slider": [PNG, PNG],
    "ccui.Scale9Sprite": [PNG],
    "ccui.TextBMFont": ["AB", FNT],
    "ccui.TextAtlas": ["12", fixture("fonts/bmfont/charmap.png"), "0"],
    "ccui.Text": ["AB", TTF],
    "ccui.TextField": ["AB", TTF],
    "cc.ControlSlider": [PNG, PNG, PNG, PNG],
    "cc.ControlPotentiometer": [PNG, PNG, PNG],
    "cc.ControlSwitch": [PNG, PNG, PNG, PNG],
    "cc.ControlStepper": [PNG, PNG],
    "jsb.Sprite3D": [fixture("models3d/cube.c3b"), PNG],
    "jsb.BillBoard": [PNG],
};

// Getters whose value is the object's own whatever made it: counters and identities.
var OWN_VALUES = ["getOrderOfArrival", "getDescription", "getID", "getUniqueID", "getObjectID", "getReferenceCount",
                  "_getID", "getTimestamp"];

var natives = [], classes = [];
manifests.forEach(function (m) {
    natives = natives.concat(m.natives);
    classes = classes.concat(m.classes.map(function (c) { return [m.namespace, c]; }));
});

function valueOf(expression) {
    return Function("return " + expression)();
}

// Puts `value` under `name` on `object`; the returned function puts back what was there.
function replace(object, name, value) {
    var had = Object.getOwnPropertyDescriptor(object, name);
    object[name] = value;
    return function () {
        if (had)
            Object.defineProperty(object, name, had);
        else
            delete object[name];
    };
}

// A new instance of an engine class (or of one derived from it) each call, by the first sample
// of the classes' that makes one.
var samples = {};
function instanceOf(native) {
    if (!Object.prototype.hasOwnProperty.call(samples, native)) {
        samples[native] = null;
        var target = null;
        classes.forEach(function (entry) {
            if (entry[1].native === native)
                target = entry;
        });
        if (target) {
            var targetClass = valueOf(target[0] + "." + target[1].className);
            classes.some(function (entry) {
                if (!entry[1].sample)
                    return false;
                try {
                    if (valueOf(entry[1].sample) instanceof targetClass)
                        samples[native] = entry[1].sample;
                } catch (e) {
                    // The next sample.
                }
                return samples[native] !== null;
            });
        }
    }
    if (samples[native] === null)
        return null;
    var made = valueOf(samples[native]);
    test.hold(made);
    return made;
}

var VALUES = {
    "int": 2, "uint": 2, "ushort": 2, "uint16": 2, "ubyte": 200, "ssize": 2, "long": 2, "ulong": 2,
    "float": 1.5, "number": 1.5, "double": 1.5, "bool": true,
    "Vec2": {x: 3, y: 4}, "point": {x: 3, y: 4}, "Vec3": {x: 1, y: 2, z: 3}, "Vec4": {x: 1, y: 2, z: 3, w: 4},
    "Quaternion": {x: 0, y: 0, z: 0, w: 1}, "Size": {width: 30, height: 20},
    "Rect": {x: 0, y: 0, width: 8, height: 6}, "Color3B": {r: 10, g: 20, b: 30},
    "Color4B": {r: 10, g: 20, b: 30, a: 40}, "Color4F": {r: 0.1, g: 0.2, b: 0.3, a: 0.4},
    "Mat4": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], "ValueMap": {}, "ValueVector": [],
    "NavMeshAgentParam": {}, "function": function () {},
};

function argumentsFor(path, kinds) {
    var strings = (STRINGS[path] || []).slice();
    return kinds.map(function (kind) {
        var words = kind.split(" ");
        if (words[0] === "nonnull")
            words.shift();
        if (words[0] === "string" || words[0] === "cstring")
            return strings.length ? strings.shift() : "AB";
        if (words[0] === "enum")
            return 0;
        if (words[0] === "object" || words[0] === "checked" || words[0] === "opaque")
            return instanceOf(words[1]);
        if (words[0] === "vector")
            return [];
        if (Object.prototype.hasOwnProperty.call(VALUES, words[0]))
            return VALUES[words[0]];
        return undefined;
    });
}

// What a getter reads, as plain data: bound objects by their class, numbers to four places.
function plain(value, depth) {
    if (typeof value === "number")
        return isNaN(value) ? "NaN" : Math.round(value * 1e4) / 1e4;
    if (value === null || typeof value !== "object")
        return value;
    if (value.__nativeObj)
        return "<" + value._className + ">";
    if (depth > 3)
        return "...";
    if (Array.isArray(value))
        return value.map(function (v) { return plain(v, depth + 1); });
    var out = {};
    Object.keys(value).sort().forEach(function (k) { out[k] = plain(value[k], depth + 1); });
    return out;
}

// What f logs (shown again too); the capture ends even when f throws.
function logOf(f) {
    test.captureLog();
    var text;
    try {
        f();
    } finally {
        text = test.takeLog();
    }
    return text;
}

function failure(f) {
    try {
        f();
    } catch (e) {
        return String(e && e.message !== undefined ? e.message : e);
    }
    return null;
}

// The getters of a class: the prototype natives of its chain that read without arguments.
var getterNames = {};
natives.forEach(function (n) {
    if (n.isStatic || n.manual || !/^(get|is)[A-Z]/.test(n.name) || n.counts.indexOf(0) < 0 ||
        OWN_VALUES.indexOf(n.name) >= 0)
        return;
    (getterNames[n.owner] = getterNames[n.owner] || []).push(n.name);
});
var prototypesByOwner = new Map();
Object.keys(getterNames).forEach(function (owner) {
    try {
        prototypesByOwner.set(valueOf(owner), getterNames[owner]);
    } catch (e) {
        // A class this build does not have.
    }
});
function readAll(object) {
    var read = {};
    for (var p = Object.getPrototypeOf(object); p; p = Object.getPrototypeOf(p)) {
        (prototypesByOwner.get(p) || []).forEach(function (name) {
            if (Object.prototype.hasOwnProperty.call(read, name))
                return;
            var value;
            var error = failure(function () { value = object[name](); });
            read[name] = error === null ? plain(value, 0) : "throws " + error;
        });
    }
    return read;
}

// Compares new and create over one argument list; a text saying how they differ, or null.
function compare(path, cls, kinds) {
    var created, made;
    test.captureLog();
    var createError = failure(function () { created = cls.create.apply(cls, argumentsFor(path, kinds)); });
    test.takeLog();
    test.captureLog();
    var newError = failure(function () { made = Reflect.construct(cls, argumentsFor(path, kinds)); });
    var newLog = test.takeLog();
    if (createError === null && (created === null || created === undefined)) {
        if (newError !== null)
            return "create made nothing, new threw " + newError;
        if (!(made instanceof cls))
            return "create made nothing, new made no " + path;
        var said = newLog.split("\n").filter(function (line) {
            return line.indexOf("new " + path + "(") === 0 && / made nothing of these arguments/.test(line);
        });
        return said.length === 1 ? null : "create made nothing, new logged " + JSON.stringify(newLog);
    }
    if (createError !== null || newError !== null) {
        if (createError === newError)
            return null;
        return "create " + (createError === null ? "made an object" : "failed: " + createError) + ", new " +
               (newError === null ? "made one" : "failed: " + newError);
    }
    test.hold(created);
    test.hold(made);
    if (!(made instanceof cls))
        return "new made no " + path;
    var a = readAll(created), b = readAll(made);
    var differing = Object.keys(a).filter(function (k) { return JSON.stringify(a[k]) !== JSON.stringify(b[k]); });
    if (differing.length === 0)
        return null;
    return differing.slice(0, 4).map(function (k) {
        return k + " " + JSON.stringify(b[k]) + " (create: " + JSON.stringify(a[k]) + ")";
    }).join(", ");
}

var walked = 0, forms = 0, disagreeing = [];
testCase("new X(args) makes what X.create(args) makes, for every class of the tables with a create", function () {
    var creates = natives.filter(function (n) { return n.isStatic && n.name === "create"; });
    var constructorOf = {};
    var ownArguments = {};
    var byCreate = {};
    classes.forEach(function (entry) {
        constructorOf[entry[0] + "." + entry[1].className] = entry[1].constructor;
        ownArguments[entry[0] + "." + entry[1].className] = entry[1].constructorArgs > 0 ||
                                                             entry[1].constructorCounts.length > 0;
        byCreate[entry[0] + "." + entry[1].className] = entry[1].newByCreate;
    });
    creates.forEach(function (n) {
        var path = n.owner;
        // new refuses by design, or its native constructor takes the arguments itself, or its table
        // keeps new to the engine's constructor (the case below walks those).
        if (constructorOf[path] !== "native" || ownArguments[path] || byCreate[path] === false)
            return;
        var cls;
        try {
            cls = valueOf(path);
        } catch (e) {
            return;
        }
        walked++;
        // A hand-written create's forms are its texts' own: the class's sample arguments stand in.
        var problems = [];
        (n.manual ? [] : n.forms).forEach(function (kinds, i) {
            forms++;
            var problem = compare(path, cls, kinds);
            if (problem)
                problems.push("form " + (i + 1) + ": " + problem);
        });
        if (problems.length)
            disagreeing.push(path + ": " + problems.join("; "));
    });
    log("constructors: " + walked + " classes with a create, " + forms + " forms, " + disagreeing.length +
        " classes whose new differs");
    disagreeing.forEach(function (line) { log("constructors: " + line); });
    assertEq(disagreeing, [], "classes whose new differs from their create");
    assert(walked > 250, "the walk reached the classes of every module (" + walked + ")");
});

// The engine objects alive now that were not at the census `before` (those of new are in the
// pool still).
function madeSince(before) {
    var after = test.census(), count = 0;
    Object.keys(after).concat(Object.keys(before)).forEach(function (name, i, all) {
        if (name.indexOf("object ") === 0 && all.indexOf(name) === i)
            count += (after[name] || 0) - (before[name] || 0);
    });
    return count;
}

testCase("new through a create makes one engine object, the create's, and new's object stands for it", function () {
    // [class, new's arguments, what the create's arguments make the object answer]
    var rows = [
        [cc.Node, [], function (o) { return o.getChildrenCount(); }, 0],
        [cc.LayerColor, [cc.color(10, 20, 30, 255), 40, 70], function (o) { var s = o.getContentSize(); return [s.width, s.height]; }, [40, 70]],
        [cc.MoveTo, [2.5, cc.p(3, 4)], function (o) { return o.getDuration(); }, 2.5],
        [cc.Sequence, [cc.DelayTime.create(1), cc.DelayTime.create(2)], function (o) { return o.getDuration(); }, 3],
    ];
    rows.forEach(function (row) {
        var before = test.census();
        var made = Reflect.construct(row[0], row[1]);
        assertEq(madeSince(before), 1, made._className + ": engine objects new made");
        assert(made instanceof row[0], made._className);
        assertEq(row[2](made), row[3], made._className + ": the create's object");
    });
    // A class without a create (its _ctor calls an init native on the object) makes one too.
    var before = test.census();
    var sprite = new cc.Sprite();
    assertEq(madeSince(before), 1, "cc.Sprite: engine objects new made");
    assert(sprite.getTexture() === null || sprite.getTexture() instanceof cc.Texture2D, "the init ran on it");
});

testCase("the hand-written creates: new with their arguments makes what create makes", function () {
    var rows = [
        [cc.Sequence, [cc.DelayTime.create(1), cc.DelayTime.create(2)], "getDuration", 3],
        [cc.Spawn, [cc.DelayTime.create(1), cc.DelayTime.create(2)], "getDuration", 2],
        [cc.Sequence, [[cc.DelayTime.create(1), cc.DelayTime.create(0.5)]], "getDuration", 1.5],
        [cc.BezierBy, [2, [{x: 0, y: 0}, {x: 1, y: 1}, {x: 2, y: 0}]], "getDuration", 2],
        [cc.CardinalSplineTo, [3, [{x: 0, y: 0}, {x: 1, y: 1}], 0.5], "getDuration", 3],
    ];
    rows.forEach(function (row) {
        var made = Reflect.construct(row[0], row[1]);
        var created = row[0].create.apply(row[0], row[1]);
        assert(made instanceof row[0], made._className);
        assertNear(made[row[2]](), row[3], 1e-6, made._className + " by new");
        assertNear(created[row[2]](), row[3], 1e-6, made._className + " by create");
    });
    var calls = 0;
    var call = new cc.CallFunc(function () { calls++; });
    scene.runAction(call);
    test.step(2);
    assertEq(calls, 1, "new cc.CallFunc(f) calls f when it runs");
    assertEq(error(function () { new cc.Sequence({}); }), error(function () { cc.Sequence.create({}); }),
             "an argument create refuses, new refuses alike");
});

testCase("the classes games build most: new with their create's arguments is whole", function () {
    var moveBy = new cc.MoveBy(1, cc.p(10, 0));
    assertNear(moveBy.getDuration(), 1, 1e-6, "a move lasts its duration");
    assertNear(new cc.Sequence(moveBy, new cc.TintTo(0.5, 1, 2, 3)).getDuration(), 1.5, 1e-6, "a sequence sums them");
    assertNear(new cc.Speed(cc.DelayTime.create(1), 2)._getSpeed(), 2, 1e-6, "a speed keeps its speed");
    var label = new cc.LabelBMFont("AB", FNT);
    assert(label.getContentSize().width > 0, "a bitmap-font label has a size");
    var ttf = new cc.LabelTTF("AB", TTF, 20);
    assert(ttf.getContentSize().width > 0, "a TrueType label has a size");
    var gradient = new cc.LayerGradient(cc.color(255, 0, 0), cc.color(0, 0, 255));
    assertEq(gradient.getEndColor(), {r: 0, g: 0, b: 255}, "a gradient takes its colours");
    var texture = cc.textureCache.addImage(PNG);
    var frame = new cc.SpriteFrame(texture, cc.rect(0, 0, 4, 4));
    assertEq(frame.getTexture(), texture, "a sprite frame holds its texture");
    var particles = new cc.ParticleSystem(fixture("particles/gravity.plist"));
    assert(particles.getTotalParticles() > 0, "a particle system of a list holds particles");
    var texture0 = particles.getTexture();
    particles.setDisplayFrame(frame);
    assert(particles.getTexture() !== null && texture0 !== undefined, "and takes a frame made by new");
    var render = new cc.RenderTexture(16, 8);
    assert(render.getSprite() !== null, "a render texture has its sprite");
    var clipping = new cc.ClippingNode(cc.Node.create());
    assert(clipping.getStencil() !== null, "a clipping node has its stencil");
});

testCase("a create that makes nothing: new gives its object empty and names the class and the file", function () {
    var missing = fixture("no_such_file");
    var rows = [
        [cc.ParticleSystem, "cc.ParticleSystem", [missing + ".plist"], "getTotalParticles", 0],
        [cc.TMXTiledMap, "cc.TMXTiledMap", [missing + ".tmx"], "getMapSize", {width: 0, height: 0}],
        [cc.LabelBMFont, "cc.LabelBMFont", ["AB", missing + ".fnt"], "getString", ""],
    ];
    rows.forEach(function (row) {
        var cls = row[0], made;
        assertEq(cls.create.apply(cls, row[2]), null, row[1] + ": its create makes nothing");
        var thrown;
        var lines = logOf(function () {
            thrown = failure(function () { made = Reflect.construct(cls, row[2]); });
        }).split("\n").filter(function (line) { return line.indexOf("new " + row[1]) === 0; });
        assertEq(thrown, null, row[1] + ": new does not throw");
        assert(made instanceof cls, row[1] + ": new gives its object");
        assertEq(made[row[3]](), row[4], row[1] + ": empty");
        assertEq(lines, ["new " + row[1] + "(" + row[2].map(function (a) { return JSON.stringify(a); }).join(", ") +
                         "): its create made nothing of these arguments, the object stays empty"],
                 row[1] + ": one line naming the class and the arguments");
    });
    // The scene goes on being built after a misnamed file.
    var built = [];
    (function buildScene() {
        var layer = new cc.Layer();
        layer.addChild(new cc.ParticleSystem(missing + ".plist"));
        built.push("particles");
        layer.addChild(new cc.Sprite(PNG));
        built.push("sprite");
    })();
    assertEq(built, ["particles", "sprite"], "the function building the scene runs to its end");
    // What new is given is named short: long texts cut, objects by kind, at most eight.
    var line = logOf(function () { new cc.ParticleSystem(new Array(200).join("x")); }).split("\n").filter(function (l) {
        return l.indexOf("new cc.ParticleSystem(") === 0;
    })[0];
    assertEq(line, "new cc.ParticleSystem(\"" + new Array(65).join("x") +
                   "...\"): its create made nothing of these arguments, the object stays empty", "a long name cut");
});

// The classes without a create: new X(args) against the init native the form stands for, run on
// an object new made without arguments. CALLBACK and TARGET stand in the arguments for a menu
// item's callback and its target: new takes the pair, the init native the callback bound to the
// target (or the callback alone), and activating each item calls the callback once, with the
// target (else the item) as this and the item as sender.
var CALLBACK = {}, TARGET = {};
var CHARMAP = fixture("fonts/bmfont/charmap.png");
var PNG2 = fixture("images/rgb8.png");
testCase("the classes without a create: each form of new makes what its init native makes", function () {
    var texture = cc.textureCache.addImage(PNG);
    var frameA = cc.SpriteFrame.create(PNG, cc.rect(0, 0, 2, 3)), frameB = cc.SpriteFrame.create(PNG, cc.rect(1, 0, 3, 1));
    var stepA = cc.AnimationFrame.create(frameA, 2, {}), stepB = cc.AnimationFrame.create(frameB, 3, {});
    var image = new cc.Image();
    image.initWithImageFile(PNG2);
    var vertex = test.writeFile("ctor_shader.vsh", "attribute vec4 a_position; void main() { gl_Position = a_position; }");
    var fragment = test.writeFile("ctor_shader.fsh", "precision mediump float; void main() { gl_FragColor = vec4(1.0); }");
    function label(text) { return cc.LabelTTF.create(text, TTF, 12); }
    function font(text) { return new cc.MenuItemFont(text); }
    function layer(width) { var l = new cc.LayerColor(cc.color(1, 2, 3, 255), width, 5); test.hold(l); return l; }
    // Nodes a form adds as children: one set for new, one for the init native.
    var items = [font("A"), font("BB"), font("CCC")], layers = [layer(7), layer(9)];
    var itemsToo = [font("A"), font("BB"), font("CCC")], layersToo = [layer(7), layer(9)];
    var polygon = jsb.AutoPolygon.generatePolygon(PNG);
    // What a reading of the getters does not show: a program's GL object, the item a toggle shows
    // once activated (which calls its callback too: the check below counts it).
    function programOf(o) { return o.getProgram() > 0; }
    function selectedOf(o) {
        o.activate();
        var shown = o.getSelectedItem();
        return [o.getSelectedIndex(), shown && shown.getString()];
    }
    // [class, new's arguments, the init native, its arguments, what else to read of both, what
    // else the init native's object is given after it]
    var rows = [
        ["cc.Sprite", [], "init", []],
        ["cc.Sprite", [PNG], "initWithFile", [PNG]],
        ["cc.Sprite", [PNG, cc.rect(1, 1, 2, 3)], "initWithFile", [PNG, cc.rect(1, 1, 2, 3)]],
        ["cc.Sprite", [PNG, undefined], "initWithFile", [PNG]],
        ["cc.Sprite", [frameB], "initWithSpriteFrame", [frameB]],
        ["cc.Sprite", [texture], "initWithTexture", [texture]],
        ["cc.Sprite", [texture, cc.rect(0, 1, 3, 2)], "initWithTexture", [texture, cc.rect(0, 1, 3, 2)]],
        ["cc.Sprite", [texture, cc.rect(0, 1, 3, 2), true], "initWithTexture", [texture, cc.rect(0, 1, 3, 2), true]],
        ["cc.Sprite", [polygon], "initWithPolygon", [polygon]],
        ["cc.SpriteFrame", [texture, cc.rect(1, 2, 3, 1)], "initWithTexture", [texture, cc.rect(1, 2, 3, 1)]],
        ["cc.SpriteFrame", [texture, cc.rect(1, 2, 3, 1), true, cc.p(1, 2), cc.size(5, 6)], "initWithTexture",
         [texture, cc.rect(1, 2, 3, 1), true, cc.p(1, 2), cc.size(5, 6)]],
        ["cc.Animation", [], "init", []],
        ["cc.Animation", [[frameA, frameB]], "initWithSpriteFrames", [[frameA, frameB], 0, 1]],
        ["cc.Animation", [[frameA, frameB], 0.25], "initWithSpriteFrames", [[frameA, frameB], 0.25, 1]],
        ["cc.Animation", [[frameA, frameB], 0.25, 3], "initWithSpriteFrames", [[frameA, frameB], 0.25, 3]],
        ["cc.Animation", [[stepA, stepB], 0.25], "initWithAnimationFrames", [[stepA, stepB], 0.25, 1]],
        ["cc.Animation", [[stepA, stepB], 0.25, 4], "initWithAnimationFrames", [[stepA, stepB], 0.25, 4]],
        ["cc.Texture2D", [image], "initWithImage", [image]],
        ["cc.Texture2D", [image, 3], "initWithImage", [image, 3]],
        ["cc.Texture2D", [image, undefined], "initWithImage", [image]],
        ["cc.Texture2D", ["AB", TTF, 20], "initWithString", ["AB", TTF, 20]],
        ["cc.Texture2D", ["AB", TTF, 20, cc.size(60, 30), 2], "initWithString", ["AB", TTF, 20, cc.size(60, 30), 2]],
        ["cc.Image", [PNG2], "initWithImageFile", [PNG2]],
        ["cc.GLProgram", [vertex, fragment], "init", [vertex, fragment], programOf],
        ["cc.GLProgram", [vertex, fragment, "LIT 1;DIM 2"], "init", [vertex, fragment, "LIT 1;DIM 2"], programOf],
        ["cc.ParticleData", [7], "init", [7]],
        ["cc.LabelAtlas", ["123", fixture("fonts/bmfont/charmap.plist")], "initWithString",
         ["123", fixture("fonts/bmfont/charmap.plist")]],
        ["cc.LabelAtlas", ["123", CHARMAP, 8, 12, 48], "initWithString", ["123", CHARMAP, 8, 12, 48]],
        ["cc.LabelAtlas", ["123", CHARMAP, 8, 12, "0"], "initWithString", ["123", CHARMAP, 8, 12, 48]],
        ["cc.LabelAtlas", ["123", texture, 1, 2, 49], "initWithString", ["123", texture, 1, 2, 49]],
        ["cc.LayerMultiplex", [], "init", []],
        ["cc.LayerMultiplex", [layers[0], layers[1]], "initWithArray", [layersToo], function (o) { o.switchTo(1); }],
        ["cc.LayerMultiplex", [[layer(3), layer(4)]], "initWithArray", [[layer(3), layer(4)]],
         function (o) { o.switchTo(1); }],
        ["cc.Menu", [items[0], items[1]], "initWithArray", [[itemsToo[0], itemsToo[1]]]],
        ["cc.Menu", [[items[2]]], "initWithArray", [[itemsToo[2]]]],
        ["cc.MenuItem", [CALLBACK], "initWithCallback", [CALLBACK]],
        ["cc.MenuItem", [CALLBACK, TARGET], "initWithCallback", [CALLBACK]],
        ["cc.MenuItemLabel", [label("L")], "initWithLabel", [label("L"), null]],
        ["cc.MenuItemLabel", [label("L"), CALLBACK, TARGET], "initWithLabel", [label("L"), CALLBACK]],
        ["cc.MenuItemFont", ["Go"], "initWithString", ["Go", null]],
        ["cc.MenuItemFont", ["Go", CALLBACK], "initWithString", ["Go", CALLBACK]],
        ["cc.MenuItemFont", ["Go", CALLBACK, TARGET], "initWithString", ["Go", CALLBACK]],
        ["cc.MenuItemAtlasFont", ["12", CHARMAP, 8, 12, 48], "initWithString", ["12", CHARMAP, 8, 12, 48, null]],
        ["cc.MenuItemAtlasFont", ["12", CHARMAP, 8, 12, "0", CALLBACK], "initWithString",
         ["12", CHARMAP, 8, 12, 48, CALLBACK]],
        ["cc.MenuItemAtlasFont", ["12", CHARMAP, 8, 12, 48, CALLBACK, TARGET], "initWithString",
         ["12", CHARMAP, 8, 12, 48, CALLBACK]],
        ["cc.MenuItemSprite", [new cc.Sprite(PNG), new cc.Sprite(PNG2)], "initWithNormalSprite",
         [new cc.Sprite(PNG), new cc.Sprite(PNG2), null, null]],
        ["cc.MenuItemSprite", [new cc.Sprite(PNG), new cc.Sprite(PNG2), CALLBACK, TARGET], "initWithNormalSprite",
         [new cc.Sprite(PNG), new cc.Sprite(PNG2), null, CALLBACK]],
        ["cc.MenuItemSprite", [new cc.Sprite(PNG), new cc.Sprite(PNG2), new cc.Sprite(PNG2), CALLBACK, TARGET],
         "initWithNormalSprite", [new cc.Sprite(PNG), new cc.Sprite(PNG2), new cc.Sprite(PNG2), CALLBACK]],
        ["cc.MenuItemImage", [], "init", []],
        ["cc.MenuItemImage", [PNG, PNG2], "initWithNormalImage", [PNG, PNG2, "", null]],
        ["cc.MenuItemImage", [PNG, PNG2, CALLBACK], "initWithNormalImage", [PNG, PNG2, "", CALLBACK]],
        ["cc.MenuItemImage", [PNG, PNG2, CALLBACK, TARGET], "initWithNormalImage", [PNG, PNG2, "", CALLBACK]],
        ["cc.MenuItemImage", [PNG2, PNG, PNG, CALLBACK], "initWithNormalImage", [PNG2, PNG, PNG, CALLBACK]],
        ["cc.MenuItemImage", [PNG2, PNG, PNG, CALLBACK, TARGET], "initWithNormalImage", [PNG2, PNG, PNG, CALLBACK]],
        // A toggle's init native takes its first item; the others and the callback follow it.
        ["cc.MenuItemToggle", [font("A"), font("BB")], "initWithItem", [font("A")], selectedOf,
         function (o) { o.addSubItem(font("BB")); }],
        ["cc.MenuItemToggle", [font("A"), font("BB"), font("CCC"), CALLBACK], "initWithItem", [font("A")], selectedOf,
         function (o, callback) { o.addSubItem(font("BB")); o.addSubItem(font("CCC")); o.setCallback(callback); }],
        ["cc.MenuItemToggle", [font("A"), font("BB"), CALLBACK, TARGET], "initWithItem", [font("A")], selectedOf,
         function (o, callback) { o.addSubItem(font("BB")); o.setCallback(callback); }],
    ];
    var failing = [];
    rows.forEach(function (row) {
        var thrown = failure(function () { walkRow(row); });
        if (thrown !== null)
            failing.push(row[0] + "(" + row[1].length + " arguments): throws " + thrown);
    });
    function walkRow(row) {
        var path = row[0], cls = valueOf(path), then = row[4], more = row[5];
        var calls = [];
        var target = row[1].indexOf(TARGET) >= 0 ? {name: "target"} : null;
        var callback = function (sender) { calls.push([this, sender]); };
        var newArguments = row[1].filter(function (a) { return a !== TARGET; }).map(function (a) {
            return a === CALLBACK ? callback : a;
        });
        if (target)
            newArguments.push(target);
        var bound = target ? function (sender) { return callback.call(target, sender); } : callback;
        var initArguments = row[3].map(function (a) { return a === CALLBACK ? bound : a; });
        // The engine's constructor alone: a subclass whose _ctor does nothing (where the class has
        // subclasses; the others' new without arguments does nothing).
        function bareObject() {
            return cls.extend ? new (cls.extend({_ctor: function () {}}))() : new cls();
        }
        var made = Reflect.construct(cls, newArguments);
        var fresh = bareObject(), bare = bareObject();
        if (cls.prototype.__is_ref)
            [made, fresh, bare].forEach(function (o) { test.hold(o); });
        fresh[row[2]].apply(fresh, initArguments);
        if (more)
            more(fresh, bound);
        var what = path + "(" + row[1].length + " arguments)";
        var problems = [];
        var a = readAll(fresh), b = readAll(made), c = readAll(bare);
        // A texture's GL name is its own, whatever made it.
        if (path === "cc.Texture2D")
            [a, b, c].forEach(function (read) { delete read.getName; });
        if (then) {
            b.then = plain(then(made), 0);
            a.then = plain(then(fresh), 0);
            c.then = plain(then(bare), 0);
        }
        Object.keys(a).forEach(function (k) {
            if (JSON.stringify(a[k]) !== JSON.stringify(b[k]))
                problems.push(k + " " + JSON.stringify(b[k]) + " (" + row[2] + ": " + JSON.stringify(a[k]) + ")");
        });
        var told = JSON.stringify(a) !== JSON.stringify(c);
        if (row[1].indexOf(CALLBACK) >= 0) {
            if (!then) {
                made.activate();
                fresh.activate();
            }
            var expected = [[target || made, made], [target || fresh, fresh]];
            var right = calls.map(function (c, i) {
                return !!expected[i] && c[0] === expected[i][0] && c[1] === expected[i][1];
            });
            if (calls.length !== 2 || right.indexOf(false) >= 0)
                problems.push("activate calls " + calls.length + " (this and sender as given: " + right + ")");
            told = true;
        }
        if (!told)
            problems.push(row[2] + " reads as the engine's constructor left it: the row tells nothing");
        if (problems.length)
            failing.push(what + ": " + problems.slice(0, 4).join(", "));
    }
    log("constructors: " + rows.length + " forms of new without a create, " + failing.length + " differ");
    failing.forEach(function (line) { log("constructors: " + line); });
    assertEq(failing, [], "forms of new that differ from their init native");
});

testCase("new cc.Sprite: the forms its constructor does itself, and what a game puts in their place", function () {
    var texture = cc.textureCache.addImage(PNG);
    var frame = cc.SpriteFrame.create(PNG, cc.rect(1, 0, 3, 1));
    var root = cc.Node.prototype, proto = cc.Sprite.prototype;
    var rootCtor = root._ctor, table = rootCtor.madeByClass, form = table.get(proto);
    var boom = new Error("boom");
    var seen = [];
    // `name` on `object` as a getter that gives `value`, for one row.
    function getter(object, name, value) {
        var had = Object.getOwnPropertyDescriptor(object, name);
        Object.defineProperty(object, name, {
            get: function () {
                seen.push("get " + name);
                return value;
            },
            configurable: true,
        });
        return function () {
            if (had)
                Object.defineProperty(object, name, had);
            else
                delete object[name];
        };
    }
    function wrapped(name, answer) {
        var native = proto[name];
        return replace(proto, name, function () {
            seen.push(name + "/" + arguments.length);
            var result = native.apply(this, arguments);
            return answer === undefined ? result : answer;
        });
    }
    function size(sprite) {
        var s = sprite.getContentSize();
        return [s.width, s.height];
    }
    var Sub = cc.Sprite.extend({
        ctor: function (t) {
            seen.push("ctor/" + arguments.length);
            this._super(t);
        },
    });
    var PLAIN = "";
    // [what, the game's change (its undo is returned), new, engine objects made, the made object's
    // size, the calls seen, the log line of new]
    var rows = [
        ["no arguments", null, function () { return new cc.Sprite(); }, 1, [0, 0], [], PLAIN],
        ["a texture", null, function () { return new cc.Sprite(texture); }, 1, [16, 12], [], PLAIN],
        ["a texture and undefined", null, function () { return new cc.Sprite(texture, undefined); }, 1, [16, 12], [],
         PLAIN],
        ["a texture and a rect", null, function () { return new cc.Sprite(texture, cc.rect(0, 1, 3, 2)); }, 1, [3, 2],
         [], PLAIN],
        ["a sprite frame", null, function () { return new cc.Sprite(frame); }, 1, [3, 1], [], PLAIN],
        ["a subclass with a ctor", null, function () { return new Sub(texture); }, 1, [16, 12], ["ctor/1"], PLAIN],
        ["the game's init", function () { return wrapped("init"); }, function () { return new cc.Sprite(); }, 1,
         [0, 0], ["init/0"], PLAIN],
        ["the game's initWithTexture", function () { return wrapped("initWithTexture"); },
         function () { return new cc.Sprite(texture, undefined); }, 1, [16, 12], ["initWithTexture/1"], PLAIN],
        ["the game's initWithTexture making nothing", function () { return wrapped("initWithTexture", false); },
         function () { return new cc.Sprite(texture); }, 1, [16, 12], ["initWithTexture/1"],
         "new cc.Sprite(an object): initWithTexture made nothing of these arguments, the object stays empty"],
        ["the game's initWithTexture making nothing, and undefined", function () { return wrapped("initWithTexture", false); },
         function () { return new cc.Sprite(texture, undefined); }, 1, [16, 12], ["initWithTexture/1"],
         "new cc.Sprite(an object, undefined): initWithTexture made nothing of these arguments, the object stays empty"],
        ["the class's own _ctor", function () {
            return replace(proto, "_ctor", function (t) { seen.push("_ctor/" + arguments.length + "/" + (t === texture)); });
        }, function () { return new cc.Sprite(texture); }, 1, [0, 0], ["_ctor/1/true"], PLAIN],
        ["the root's _ctor replaced", function () {
            return replace(root, "_ctor", function () { seen.push("root/" + arguments.length); });
        }, function () { return new cc.Sprite(texture); }, 1, [0, 0], ["root/1"], PLAIN],
        ["the root's entry for the class replaced", function () {
            table.set(proto, function (t) { seen.push("entry/" + (this instanceof cc.Sprite) + "/" + (t === texture)); });
            return function () { table.set(proto, form, true); };
        }, function () { return new cc.Sprite(texture); }, 1, [0, 0], ["entry/true/true"], PLAIN],
        ["the boot form given back without its mark", function () {
            table.set(proto, form);
            return function () { table.set(proto, form, true); };
        }, function () { return new cc.Sprite(texture); }, 1, [16, 12], [], PLAIN],
        // A getter runs once for each new, as the form reads each property once: the second new
        // finds what the first one's look-up kept.
        ["the root's _ctor given by a getter on the class's prototype", function () {
            return getter(proto, "_ctor", rootCtor);
        }, function () { new cc.Sprite(texture); return new cc.Sprite(texture); }, 2, [16, 12],
         ["get _ctor", "get _ctor"], PLAIN],
        ["init given by a getter on the class's prototype", function () { return getter(proto, "init", proto.init); },
         function () { new cc.Sprite(); return new cc.Sprite(); }, 2, [0, 0], ["get init", "get init"], PLAIN],
    ];
    rows.forEach(function (row) {
        var what = "new cc.Sprite, " + row[0];
        seen = [];
        var undo = row[1] ? row[1]() : null, made, lines;
        try {
            var before = test.census();
            lines = logOf(function () { made = row[2](); }).split("\n").filter(function (line) {
                return line.indexOf("new cc.Sprite") === 0;
            });
            assertEq(madeSince(before), row[3], what + ": engine objects made");
        } finally {
            if (undo)
                undo();
        }
        assert(made instanceof cc.Sprite, what + ": a sprite");
        assertEq(size(made), row[4], what + ": its size");
        assertEq(seen, row[5], what + ": the calls");
        assertEq(lines, row[6] ? [row[6]] : [], what + ": the log");
    });
    // A _ctor that throws: new throws what it threw, and the next new is the boot form's again.
    var undo = replace(proto, "_ctor", function () { throw boom; });
    var thrown = null;
    try {
        new cc.Sprite(texture);
    } catch (e) {
        thrown = e;
    } finally {
        undo();
    }
    assert(thrown === boom, "new throws what the _ctor threw");
    assertEq(size(new cc.Sprite(texture)), [16, 12], "then new cc.Sprite(texture) is the boot form's");
    // A texture whose engine object is gone: new refuses it as initWithTexture does.
    var gone = new cc.Texture2D();
    test.step(1);
    var byInit = failure(function () { new cc.Sprite().initWithTexture(gone); });
    assert(byInit !== null, "initWithTexture refuses a texture without its engine object");
    assertEq(failure(function () { new cc.Sprite(gone); }), byInit, "new cc.Sprite refuses it alike");
    assert(table.get(proto) === form && root._ctor === rootCtor, "the rows put back what they changed");
});

testCase("new cc.Sprite in seeded orders of a game's changes: each new does what the object finds", function () {
    var texture = cc.textureCache.addImage(PNG);
    var root = cc.Node.prototype, proto = cc.Sprite.prototype;
    var rootCtor = root._ctor, table = rootCtor.madeByClass, form = table.get(proto);
    var nativeInit = proto.init, nativeInitWithTexture = proto.initWithTexture;
    var seen = [];
    function size(sprite) {
        var s = sprite.getContentSize();
        return [s.width, s.height];
    }
    // [what, the change (its undo is returned), the new, its size, the calls seen]; each step
    // makes one engine object.
    var steps = [
        ["nothing changed", null, function () { return new cc.Sprite(texture); }, [16, 12], []],
        ["nothing changed, no arguments", null, function () { return new cc.Sprite(); }, [0, 0], []],
        ["the root's entry for the class replaced", function () {
            table.set(proto, function () { seen.push("entry"); });
            return function () { table.set(proto, form, true); };
        }, function () { return new cc.Sprite(texture); }, [0, 0], ["entry"]],
        ["the boot form given back without its mark", function () {
            table.set(proto, form);
            return function () { table.set(proto, form, true); };
        }, function () { return new cc.Sprite(texture); }, [16, 12], []],
        ["the class's own _ctor", function () {
            return replace(proto, "_ctor", function () { seen.push("own"); });
        }, function () { return new cc.Sprite(texture); }, [0, 0], ["own"]],
        ["the root's _ctor wrapped", function () {
            return replace(root, "_ctor", function () { seen.push("wrapped"); return rootCtor.apply(this, arguments); });
        }, function () { return new cc.Sprite(texture); }, [16, 12], ["wrapped"]],
        ["the game's initWithTexture", function () {
            return replace(proto, "initWithTexture", function (t) {
                seen.push("initWithTexture");
                return nativeInitWithTexture.call(this, t);
            });
        }, function () { return new cc.Sprite(texture); }, [16, 12], ["initWithTexture"]],
        ["the game's init", function () {
            return replace(proto, "init", function () { seen.push("init"); return nativeInit.call(this); });
        }, function () { return new cc.Sprite(); }, [0, 0], ["init"]],
        ["a compacting collection first", function () {
            test.compactGC();
            return null;
        }, function () { return new cc.Sprite(texture); }, [16, 12], []],
    ];
    [3, 11, 58, 2024, 65537].forEach(function (seed) {
        var state = seed;
        function draw(n) {
            state = (Math.imul(state, 1103515245) + 12345) >>> 0;
            return (state >>> 16) % n;
        }
        for (var i = 0; i < 40; i++) {
            var step = steps[draw(steps.length)];
            var what = "seed " + seed + ", step " + i + ", " + step[0];
            seen = [];
            var undo = step[1] ? step[1]() : null, made;
            try {
                var before = test.census();
                made = step[2]();
                assertEq(madeSince(before), 1, what + ": engine objects made");
            } finally {
                if (undo)
                    undo();
            }
            assert(made instanceof cc.Sprite, what + ": a sprite");
            assertEq(size(made), step[3], what + ": its size");
            assertEq(seen, step[4], what + ": the calls");
        }
    });
    assert(table.get(proto) === form && root._ctor === rootCtor && proto.init === nativeInit &&
           proto.initWithTexture === nativeInitWithTexture, "the steps put back what they changed");
});

testCase("without a create: new gives the object even when its init makes nothing, and says so", function () {
    var missing = fixture("no_such_file.png");
    var rows = [
        [cc.Sprite, "cc.Sprite", [missing], "initWithFile"],
        [cc.Sprite, "cc.Sprite", ["#no such frame"], "initWithSpriteFrameName", ["no such frame"]],
        [cc.Image, "cc.Image", [missing], "initWithImageFile"],
        [cc.GLProgram, "cc.GLProgram", [missing, missing], "init"],
        [cc.LabelAtlas, "cc.LabelAtlas", ["12", missing, 8, 12, 48], "initWithString"],
    ];
    rows.forEach(function (row) {
        var fresh = new row[0](), answer;
        logOf(function () { answer = fresh[row[3]].apply(fresh, row[4] || row[2]); });
        assertEq(answer, false, row[1] + ": " + row[3] + " makes nothing");
        var made, thrown;
        var lines = logOf(function () {
            thrown = failure(function () { made = Reflect.construct(row[0], row[2]); });
        }).split("\n").filter(function (line) { return line.indexOf("new " + row[1]) === 0; });
        assertEq(thrown, null, row[1] + ": new does not throw");
        assert(made instanceof row[0], row[1] + ": new gives its object");
        var given = row[2].map(function (a) { return typeof a === "string" ? JSON.stringify(a) : String(a); });
        assertEq(lines, ["new " + row[1] + "(" + given.join(", ") + "): " + row[3] +
                         " made nothing of these arguments, the object stays empty"],
                 row[1] + ": one line naming the class and the arguments");
    });
});

testCase("without a create: an argument the init native refuses, new refuses alike", function () {
    var rows = [
        [ccui.RichElement, [1, cc.color(1, 2, 3), 4], "init", ["x", cc.color(1, 2, 3), 4]],
        [cc.Animation, [[], 0.5, 2], "initWithSpriteFrames", [[], "slow", 2]],
        [cc.MenuItemAtlasFont, ["1", CHARMAP, 8, 12, 48, null], "initWithString",
         ["1", CHARMAP, "wide", 12, 48, null]],
        [cc.LabelAtlas, ["1", CHARMAP, 8, 12, 48], "initWithString", ["1", CHARMAP, 8, {}, 48]],
        [cc.ParticleData, [3], "init", ["many"]],
        [cc.MenuItemToggle, [new cc.MenuItemFont("A")], "initWithItem", [5]],
    ];
    rows.forEach(function (row) {
        var fresh = new row[0]();
        assertEq(failure(function () { fresh[row[2]].apply(fresh, row[1]); }), null,
                 row[2] + " takes the good arguments");
        var byInit = failure(function () { fresh[row[2]].apply(fresh, row[3]); });
        assert(byInit !== null, row[2] + " refuses " + JSON.stringify(row[3]));
        assertEq(failure(function () { Reflect.construct(row[0], row[3]); }), byInit,
                 "new refuses as " + row[2] + " does");
    });
});

testCase("new without arguments where the table keeps new to the engine's constructor", function () {
    var frame = new ccs.EventFrame();
    assertEq(frame.isEnterWhenPassed(), false, "new ccs.EventFrame(): not initialised");
    frame.init();
    assertEq(frame.isEnterWhenPassed(), ccs.EventFrame.create().isEnterWhenPassed(), "until its init has run");
});

// The studio's audio component starts the simple audio engine, a singleton the run must end.
cc.AudioEngine.end();
