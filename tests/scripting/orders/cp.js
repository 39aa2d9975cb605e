// The seeded orders of cp objects: from a seed, a long sequence of operations on spaces, bodies,
// shapes of each kind and joints of each kind (made, added, removed, destroyed, freed through the
// flat functions, dropped and collected, moved to other bodies, wrapped again), made at the top
// and from inside the collision phases, post-step callbacks and iterations they set up, with
// collections forced among them; shapes and joints added before their bodies join; debug nodes
// drawn over the spaces in frames, moved between spaces and freed, from the top and from the
// callbacks. No post-step callback runs while a frame is drawn. After each step what a script
// holds and never freed is alive;
// once everything is dropped and collected, test.cpLiveObjects() is back at its count before.
// A crash or a sanitizer report is the runner's to see: the note names the step that was running.
//
//   test.arguments(): ["list"]              writes the fixed seeds to the note ("SEEDS 1 2 3")
//                     ["seed=N"(, "ops=M")] runs seed N (M operations, 1,500 by default),
//                                           noting each step before it runs and "done" last;
//                     "log"                 also logs each step

// The fixed sample: seeds that once failed, then one drawn at random. 1, 7, 12 and 14 crashed (12
// in a post-step callback that added a shape to a space being freed); 2 and 214 ended in the
// library's assertions ("Cannot remove a constraint that was not added to the space", "The body
// is already sleeping"); 45 never ended a step; 3, 4, 13 and 61 left objects alive (spaces their
// handlers named, among others); 1, once shapes and joints were added before their bodies, left
// the joint of a sleeping body in its freed space (the library's list of joints leaves it out).
var ORDERS_SEEDS = [1, 2, 3, 4, 7, 12, 13, 14, 45, 61, 214];
var ORDERS_OPERATIONS = 1500;
// How deep callbacks nest (a callback's operations may set up further callbacks), and how many
// operations each runs.
var ORDERS_DEPTH = 3;
var ORDERS_INNER = 3;

var ordersArgs = {};
test.arguments().forEach(function (a) {
    var eq = a.indexOf("=");
    ordersArgs[eq < 0 ? a : a.slice(0, eq)] = eq < 0 ? true : a.slice(eq + 1);
});

// xorshift32: the same sequence for the same seed on every machine.
function OrdersRandom(seed) {
    this.state = (seed >>> 0) || 0x9e3779b9;
}
OrdersRandom.prototype.next = function () {
    var x = this.state;
    x ^= x << 13;
    x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5;
    this.state = x >>> 0;
    return this.state / 4294967296;
};
OrdersRandom.prototype.below = function (n) {
    return Math.floor(this.next() * n);
};
OrdersRandom.prototype.range = function (lo, hi) {
    return lo + this.next() * (hi - lo);
};

var rng = null;
// Debug nodes in the scene, and whether a frame is being drawn (no script of a space may run then).
var debugNodes = [];
var drawing = false;
var ranWhileDrawing = false;
// What the script holds: entries {object, kind, made, freed}. `made` marks objects a constructor
// made (which own their library objects, but for the static body of infinite mass): those never
// freed must stay alive. `unowned` holds the ids of library objects no script object owns (made
// through the flat functions, or static bodies of infinite mass), which the end frees by hand.
var held = null;
var unowned = null;
var noted = "";

function ordersReset() {
    held = {space: [], body: [], shape: [], joint: [], other: []};
    unowned = {space: [], body: [], shape: [], joint: []};
}

function pick(list) {
    return list.length ? list[rng.below(list.length)] : null;
}
function pickObject(kind) {
    var e = pick(held[kind]);
    return e ? e.object : null;
}
function anyKind() {
    return ["space", "body", "shape", "joint"][rng.below(4)];
}
function hold(kind, object, made) {
    if (object && typeof object === "object")
        held[kind].push({object: object, kind: kind, made: !!made, freed: false});
    return object;
}
// The script freed the library object of this id: entries naming it are freed.
function freedId(id) {
    ["space", "body", "shape", "joint", "other"].forEach(function (kind) {
        held[kind].forEach(function (e) {
            if (e.object.getHandle() === id)
                e.freed = true;
        });
    });
    ["space", "body", "shape", "joint"].forEach(function (kind) {
        var at = unowned[kind].indexOf(id);
        if (at >= 0)
            unowned[kind].splice(at, 1);
    });
}

// Whether the library object of an id of this kind is alive (its id still resolves).
var ALIVE_PROBES = {
    space: function (id) { cp.spaceIsLocked(id); },
    body: function (id) { cp.bodyGetMass(id); },
    shape: function (id) { cp.shapeGetBody(id); },
    joint: function (id) { cp.constraintGetBodyA(id); },
};
function alive(kind, id) {
    try {
        ALIVE_PROBES[kind](id);
        return true;
    } catch (e) {
        return false;
    }
}

// A body to hang a shape or joint on: one held, or a space's static body.
function someBody() {
    if (rng.below(4) === 0) {
        var space = pickObject("space");
        if (space)
            return hold("other", space.getStaticBody());
    }
    return pickObject("body");
}
function position() {
    return {x: rng.range(-30, 30), y: rng.range(-10, 30)};
}

function newBody() {
    switch (rng.below(6)) {
    case 0: {
        var staticBody = new cp.Body(Infinity, Infinity);
        unowned.body.push(staticBody.getHandle());
        return hold("body", staticBody, true);
    }
    case 1: {
        var id = cp.bodyNew(rng.range(0.5, 3), cp.momentForCircle(1, 0, 5, {x: 0, y: 0}));
        unowned.body.push(id);
        cp.bodySetPosition(id, position());
        return hold("other", new cp.Base(id));
    }
    default: {
        var body = new cp.Body(rng.range(0.5, 3), cp.momentForCircle(1, 0, 5, {x: 0, y: 0}));
        body.setPosition(position());
        if (rng.below(5) === 0)
            body.setType(rng.below(2) ? 1 : 2);
        return hold("body", body, true);
    }
    }
}

function newShape() {
    var body = someBody();
    if (!body)
        return null;
    var shape;
    switch (rng.below(5)) {
    case 0:
        shape = new cp.CircleShape(body, rng.range(1, 8), {x: 0, y: 0});
        break;
    case 1:
        shape = new cp.SegmentShape(body, {x: -20, y: 0}, {x: 20, y: rng.range(-2, 2)}, rng.range(0, 2));
        break;
    case 2:
        shape = new cp.PolyShape(body, [-4, -4, -4, 4, 4, 4, 4, -4], {x: 0, y: 0});
        break;
    case 3:
        shape = new cp.PolyShape(body, [-3, 0, 0, 5, 3, 0], cp.transformIdentity, 1);
        break;
    default: {
        var id = cp.boxShapeNew(body.getHandle(), 6, 4, 0);
        unowned.shape.push(id);
        return hold("other", new cp.Base(id));
    }
    }
    shape.setCollisionType(rng.below(3));
    return hold("shape", shape, true);
}

var JOINTS = [
    function (a, b) { return new cp.PinJoint(a, b, {x: 0, y: 0}, {x: 1, y: 0}); },
    function (a, b) { return new cp.SlideJoint(a, b, {x: 0, y: 0}, {x: 0, y: 0}, 2, 8); },
    function (a, b) { return new cp.PivotJoint(a, b, {x: 0, y: 0}); },
    function (a, b) { return new cp.PivotJoint(a, b, {x: 0, y: 0}, {x: 1, y: 1}); },
    function (a, b) { return new cp.GrooveJoint(a, b, {x: -5, y: 0}, {x: 5, y: 0}, {x: 0, y: 0}); },
    function (a, b) { return new cp.DampedSpring(a, b, {x: 0, y: 0}, {x: 0, y: 0}, 5, 10, 1); },
    function (a, b) { return new cp.DampedRotarySpring(a, b, 0, 10, 1); },
    function (a, b) { return new cp.RotaryLimitJoint(a, b, -1, 1); },
    function (a, b) { return new cp.RatchetJoint(a, b, 0, 0.5); },
    function (a, b) { return new cp.GearJoint(a, b, 0, 2); },
    function (a, b) { return new cp.SimpleMotor(a, b, 1); },
];

function newJoint() {
    var a = someBody(), b = someBody();
    if (!a || !b)
        return null;
    if (rng.below(6) === 0) {
        var id = cp.pinJointNew(a.getHandle(), b.getHandle(), {x: 0, y: 0}, {x: 0, y: 0});
        unowned.joint.push(id);
        return hold("other", new cp.Base(id));
    }
    return hold("joint", JOINTS[rng.below(JOINTS.length)](a, b), true);
}

function newSpace() {
    if (rng.below(6) === 0) {
        var id = cp.spaceNew();
        unowned.space.push(id);
        cp.spaceSetGravity(id, {x: 0, y: -100});
        return hold("other", new cp.Base(id));
    }
    var space = new cp.Space();
    space.setGravity({x: 0, y: -100});
    if (rng.below(3) === 0)
        space.setSleepTimeThreshold(0.2);
    return hold("space", space, true);
}

// The operations on members go through the class methods or the flat functions on ids.
function memberOf(kind) {
    return kind === "body" ? "Body" : kind === "shape" ? "Shape" : "Constraint";
}
function addMember(kind) {
    var space = pickObject("space"), member = pickObject(kind);
    if (!space || !member)
        return;
    if (rng.below(3) === 0)
        cp["spaceAdd" + memberOf(kind)](space.getHandle(), member.getHandle());
    else
        space["add" + memberOf(kind)](member);
}
function removeMember(kind) {
    var member = pickObject(kind);
    if (!member)
        return;
    var space = rng.below(3) ? member.getSpace() : pickObject("space");
    if (!space)
        return;
    if (rng.below(3) === 0)
        cp["spaceRemove" + memberOf(kind)](space.getHandle(), member.getHandle());
    else
        space["remove" + memberOf(kind)](member);
}

function spaceIdOf(object) {
    try {
        var space = object.getSpace();
        return space ? space.getHandle() : 0;
    } catch (e) {
        return "?";
    }
}

var FLAT_FREES = {space: "spaceFree", body: "bodyFree", shape: "shapeFree", joint: "constraintFree"};
function destroyOne(kind, flat) {
    var e = pick(held[kind]);
    if (!e)
        return;
    var id = e.object.getHandle();
    if (ordersArgs.log)
        cc.log("  the " + kind + " " + id + (e.object.getSpace ? " of space " + spaceIdOf(e.object) : ""));
    if (flat)
        cp[FLAT_FREES[kind]](id);
    else
        e.object.destroy();
    freedId(id);
}

function dropOne() {
    var kind = rng.below(6) ? anyKind() : "other";
    var list = held[kind];
    if (list.length)
        list.splice(rng.below(list.length), 1);
}

function stepSpace() {
    var space = pickObject("space");
    if (!space)
        return;
    var steps = 1 + rng.below(4);
    for (var i = 0; i < steps; i++)
        space.step(1 / 60);
}

// Operations run from inside the callbacks: a few, noted with where they run.
function inner(where, depth) {
    if (depth >= ORDERS_DEPTH)
        return;
    var count = 1 + rng.below(ORDERS_INNER);
    var outer = noted;
    for (var i = 0; i < count; i++)
        runOne(outer + " > " + where + " " + i, depth + 1);
    noted = outer;
}

var PHASES = ["begin", "preSolve", "postSolve", "separate"];
// The functions a space calls back name it, as a game's do (its entity holds the space).
function phaseFunctions(space, depth, objects) {
    var game = {space: space};
    return PHASES.map(function (phase) {
        if (rng.below(3) === 0)
            return null;
        var answer = rng.below(4) !== 0;
        return function (arbiter, space) {
            if (objects && arbiter && rng.below(3) === 0) {
                var shapes = arbiter.getShapes();
                if (rng.below(2))
                    hold("other", shapes[rng.below(2)]);
                var bodies = arbiter.getBodies();
                if (rng.below(2))
                    hold("other", bodies[rng.below(2)]);
            }
            inner(phase, depth);
            return answer && !!game.space;
        };
    });
}

function addHandler(depth) {
    var space = pickObject("space");
    if (!space)
        return;
    var a = rng.below(3), b = rng.below(3);
    switch (rng.below(5)) {
    case 0:
        space.setDefaultCollisionHandler.apply(space, phaseFunctions(space, depth, true));
        break;
    case 1:
        cp.spaceAddCollisionHandler.apply(null, [space.getHandle(), a, b].concat(phaseFunctions(space, depth, false)));
        break;
    case 2:
        space.removeCollisionHandler(a, b);
        break;
    default:
        space.addCollisionHandler.apply(space, [a, b].concat(phaseFunctions(space, depth, true)));
    }
}

function addPostStep(depth) {
    var space = pickObject("space");
    if (!space)
        return;
    var count = 1 + rng.below(2);
    var game = {space: space};
    for (var i = 0; i < count; i++)
        game.space.addPostStepCallback(function () {
            if (drawing)
                ranWhileDrawing = true;
            inner("post-step", depth, game.space);
        });
}

// Debug nodes: made over a space (or none), moved to another, taken out of the scene (which frees
// them), and frames drawn with them; from the top and from the callbacks.
function debugNodeOp() {
    var space = rng.below(4) ? pickObject("space") : null;
    var id = space ? space.getHandle() : 0;
    var node = pick(debugNodes);
    switch (node ? rng.below(3) : 0) {
    case 0: {
        var made = cc.PhysicsDebugNode._create(id);
        scene.addChild(made);
        debugNodes.push(made);
        return;
    }
    case 1:
        node._setSpace(id);
        return;
    default:
        debugNodes.splice(debugNodes.indexOf(node), 1);
        node.removeFromParent();
    }
}

// At the top only: a frame is not drawn from inside a space's callbacks.
function drawFrame(depth) {
    if (depth)
        return;
    drawing = true;
    ranWhileDrawing = false;
    try {
        test.step(1);
    } finally {
        drawing = false;
    }
    if (ranWhileDrawing)
        fail(noted + ": a post-step callback ran while the frame was drawn");
}

// A shape or joint added before its body joins the space, as games write it; the body follows
// most of the time.
function addBeforeBody() {
    var space = pickObject("space");
    if (!space)
        return;
    var body = hold("body", new cp.Body(rng.range(0.5, 3), cp.momentForCircle(1, 0, 5, {x: 0, y: 0})), true);
    body.setPosition(position());
    if (rng.below(2)) {
        space.addShape(hold("shape", new cp.CircleShape(body, rng.range(1, 8), {x: 0, y: 0}), true));
    } else {
        var to = someBody();
        if (!to)
            return;
        space.addConstraint(hold("joint", JOINTS[rng.below(JOINTS.length)](body, to), true));
    }
    if (rng.below(4))
        space.addBody(body);
}

function query(depth) {
    var space = pickObject("space");
    if (!space)
        return;
    var all = cp.shapeFilterNew(0, 4294967295, 4294967295);
    var found = rng.below(2) ? space.pointQueryNearest(position(), 20, all)
                             : space.segmentQueryFirst(position(), position(), 1, all);
    if (found && found.shape && rng.below(2))
        hold("other", found.shape);
}

function iterate(depth) {
    if (rng.below(3) === 0) {
        var body = pickObject("body");
        if (body)
            body[["eachShape", "eachConstraint", "eachArbiter"][rng.below(3)]](function (member) {
                if (rng.below(3) === 0)
                    hold("other", member);
                if (rng.below(2) === 0)
                    inner("each of a body", depth);
            });
        return;
    }
    var space = pickObject("space");
    if (space)
        space[["eachShape", "eachBody", "eachConstraint"][rng.below(3)]](function (member) {
            if (rng.below(3) === 0)
                hold("other", member);
            if (rng.below(2) === 0)
                inner("each", depth);
        });
}

// Wrappers made again for what the library names: a shape's body, a joint's bodies, a member's
// space (which adopt objects whose owners were collected).
function rewrap() {
    var shape = pickObject("shape"), joint = pickObject("joint");
    if (shape && rng.below(2))
        hold("other", shape.getBody());
    if (joint && rng.below(2))
        hold("other", rng.below(2) ? joint.getBodyA() : joint.getBodyB());
    var member = pickObject(["body", "shape", "joint"][rng.below(3)]);
    if (member)
        hold("other", member.getSpace());
}

function moveShape() {
    var shape = pickObject("shape"), body = someBody();
    if (shape && body)
        shape.setBody(body);
}

function changeBody() {
    var body = pickObject("body");
    if (!body)
        return;
    switch (rng.below(4)) {
    case 0:
        body.setType(rng.below(3));
        break;
    case 1:
        body.sleep();
        break;
    case 2:
        body.activate();
        break;
    default:
        body.setVelocity({x: rng.range(-50, 50), y: rng.range(-50, 50)});
    }
}

var OPERATIONS = [
    ["make a space", 3, function () { newSpace(); }],
    ["make a body", 8, function () { newBody(); }],
    ["make a shape", 8, function () { newShape(); }],
    ["make a joint", 4, function () { newJoint(); }],
    ["add a body", 6, function () { addMember("body"); }],
    ["add a shape", 8, function () { addMember("shape"); }],
    ["add a joint", 4, function () { addMember("joint"); }],
    ["remove a body", 3, function () { removeMember("body"); }],
    ["remove a shape", 3, function () { removeMember("shape"); }],
    ["remove a joint", 2, function () { removeMember("joint"); }],
    ["destroy", 4, function () { destroyOne(anyKind(), false); }],
    ["free by id", 2, function () { destroyOne(anyKind(), true); }],
    ["drop", 8, function () { dropOne(); }],
    ["collect", 3, function () { test.compactGC(); }],
    ["step", 8, function () { stepSpace(); }],
    ["set a collision handler", 3, function (depth) { addHandler(depth); }],
    ["add a post-step callback", 4, function (depth) { addPostStep(depth); }],
    ["query", 2, function (depth) { query(depth); }],
    ["iterate", 2, function (depth) { iterate(depth); }],
    ["wrap again", 2, function () { rewrap(); }],
    ["move a shape", 2, function () { moveShape(); }],
    ["change a body", 2, function () { changeBody(); }],
    ["add a shape or joint before its body", 4, function () { addBeforeBody(); }],
    ["make, move or free a debug node", 3, function () { debugNodeOp(); }],
    ["draw a frame", 2, function (depth) { drawFrame(depth); }],
];
var OPERATIONS_WEIGHT = OPERATIONS.reduce(function (sum, op) { return sum + op[1]; }, 0);

function pickOperation() {
    var at = rng.below(OPERATIONS_WEIGHT);
    for (var i = 0; i < OPERATIONS.length; i++) {
        at -= OPERATIONS[i][1];
        if (at < 0)
            return OPERATIONS[i];
    }
    return OPERATIONS[0];
}

// One operation; what the binding refuses throws, and the sequence goes on.
function runOne(label, depth) {
    var op = pickOperation();
    noted = label + ": " + op[0];
    test.note(noted);
    if (ordersArgs.log)
        cc.log(noted);
    try {
        op[2](depth);
    } catch (e) {
        if (e instanceof AssertionError)
            throw e;
    }
}

// What holds after every step: each object a constructor made, still held and never freed by the
// script, is alive.
function checkHeld(label) {
    ["space", "body", "shape", "joint"].forEach(function (kind) {
        held[kind].forEach(function (e) {
            if (e.made && !e.freed && !alive(kind, e.object.getHandle()))
                fail(label + ": a " + kind + " the script holds and never freed is gone");
        });
    });
}

// Drops everything, collects, frees what no script object owns, and collects again.
function dropAll() {
    debugNodes.forEach(function (node) { node.removeFromParent(); });
    debugNodes = [];
    drawFrame(0);
    var ids = unowned;
    ordersReset();
    for (var i = 0; i < 3; i++)
        test.compactGC();
    ["space", "joint", "shape", "body"].forEach(function (kind) {
        ids[kind].forEach(function (id) {
            try {
                cp[FLAT_FREES[kind]](id);
            } catch (e) {
            }
        });
    });
    for (var j = 0; j < 3; j++)
        test.compactGC();
}

function ordersRun(seed, operations) {
    rng = new OrdersRandom(seed);
    ordersReset();
    test.compactGC();
    var baseline = test.cpLiveObjects();
    for (var i = 0; i < operations; i++) {
        var label = "seed " + seed + " step " + i;
        runOne(label, 0);
        test.note(label + ": the check after it");
        checkHeld(label);
    }
    test.note("seed " + seed + ": everything dropped and collected");
    dropAll();
    assertEq(test.cpLiveObjects(), baseline, "seed " + seed + ": the cp objects alive once all is dropped");
}

if (ordersArgs.list) {
    test.note("SEEDS " + ORDERS_SEEDS.join(" "));
} else if (ordersArgs.seed !== undefined) {
    var ordersSeed = Number(ordersArgs.seed);
    testCase("the cp orders of seed " + ordersSeed, function () {
        ordersRun(ordersSeed, ordersArgs.ops !== undefined ? Number(ordersArgs.ops) : ORDERS_OPERATIONS);
        test.note("done");
    });
} else {
    testCase("the cp orders need list or seed=N", function () { fail("no arguments: " + test.arguments()); });
}
