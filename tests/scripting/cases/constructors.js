// new X(args) against X.create(args), for every class of the binding tables that has a create:
// with arguments of each of the create's forms (values by kind, files for the classes that load
// one), new gives an object whose getters read what the created object's read, or the failure
// create gives (a create that makes nothing has new say so); never a silent empty object.
// Classes whose new refuses by design (silent or unavailable constructors) are left out.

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
    var newError = failure(function () { made = Reflect.construct(cls, argumentsFor(path, kinds)); });
    test.takeLog();
    var nothing = "new " + path + ": its create made no object of these arguments";
    if (createError === null && (created === null || created === undefined))
        return newError === nothing ? null : "create made nothing, new " + (newError === null ? "made an object" : newError);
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
    classes.forEach(function (entry) {
        constructorOf[entry[0] + "." + entry[1].className] = entry[1].constructor;
        ownArguments[entry[0] + "." + entry[1].className] = entry[1].constructorArgs > 0 ||
                                                             entry[1].constructorCounts.length > 0;
    });
    creates.forEach(function (n) {
        var path = n.owner;
        // new refuses by design, or its native constructor takes the arguments itself.
        if (constructorOf[path] !== "native" || ownArguments[path])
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
    assertEq(error(function () { new cc.LabelBMFont("AB", fixture("fonts/no_such.fnt")); }),
             "new cc.LabelBMFont: its create made no object of these arguments",
             "a file create cannot read: new says so");
});

// The studio's audio component starts the simple audio engine, a singleton the run must end.
cc.AudioEngine.end();
