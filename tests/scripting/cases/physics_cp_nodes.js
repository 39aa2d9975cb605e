// The nodes over the physics namespace: a sprite that follows a body and a debug node that draws
// a space. Bodies and spaces reach them only as live ids; a node never keeps one past its free.

var EPA = "Error processing arguments";
// A cp refusal's text: the words above, then what refused and why ("...: cp.spaceStep: shape 5
// names body 7, which is not in the space"); read as those words alone where only the refusal counts.
function refusal(fn) {
    var text = error(fn);
    return /^Error processing arguments: [\w. ]+: \S/.test(text) ? EPA : text;
}
var IMAGE = fixture("images/rgb8.png");

test.openGLView();
var scene = runningScene(cc.Scene.create());

testCase("a physics sprite follows its body and gives back the body's own object", function () {
    var sprite = cc.PhysicsSprite.create(IMAGE);
    assert(sprite instanceof cc.PhysicsSprite && sprite instanceof cc.Sprite);
    assert(cc.PhysicsSprite.create(IMAGE, {x: 0, y: 0, width: 2, height: 2}) instanceof cc.PhysicsSprite);
    assertEq(cc.PhysicsSprite.createWithSpriteFrameName("no such frame"), null);
    assertThrows(function () { cc.PhysicsSprite.create(); },
                 "js_engine_PhysicsSprite_create : wrong number of arguments");
    assertThrows(function () { cc.PhysicsSprite.create(IMAGE, {x: 0, y: 0, width: 1, height: 1}, 3); },
                 "js_engine_PhysicsSprite_create : wrong number of arguments");
    assertEq(sprite.isDirty(), true);
    assertEq(sprite.getCPBody(), null, "no body yet");

    var space = cp.spaceNew();
    cp.spaceSetGravity(space, {x: 0, y: -100});
    var body = new cp.Body(1, cp.momentForCircle(1, 0, 5, {x: 0, y: 0}));
    cp.spaceAddBody(space, body.getHandle());
    body.setPosition({x: 100, y: 200});
    body.setAngle(Math.PI / 2);
    sprite._setCPBody(body.getHandle());
    assertEq(sprite.getCPBody(), body, "the object made by new cp.Body");
    assertEq(sprite.getCPBody(), sprite.getCPBody());
    scene.addChild(sprite);
    assertEq(sprite.getPositionX(), 100);
    assertNear(sprite.getRotation(), -90, 1e-3, "degrees, clockwise");
    for (var i = 0; i < 30; i++)
        cp.spaceStep(space, 1 / 60);
    test.step(1);
    assert(sprite.getPositionY() < 200, "the sprite fell with its body");
    assertNear(sprite.getPositionY(), body.getPosition().y, 1e-3);
    sprite.setIgnoreBodyRotation("yes");
    assertEq(sprite.getIgnoreBodyRotation(), true);
    sprite.setIgnoreBodyRotation();
    assertEq(sprite.getIgnoreBodyRotation(), false);

    // Ids that name no live body are refused, catchably.
    var freed = cp.bodyNew(1, 1);
    cp.bodyFree(freed);
    [["a freed body", freed], ["a forged id", 123456], ["a space", space], ["no id", {}], ["null", 0]]
        .forEach(function (c) { assertEq(refusal(function () { sprite._setCPBody(c[1]); }), EPA, c[0]); });
    assertEq(error(function () { sprite._setCPBody(); }), "Invalid number of arguments");
    assertEq(sprite.getCPBody(), body, "a refused id changes nothing");

    // Its body freed, the sprite stays where the body last was and follows nothing.
    var last = body.getPosition();
    cp.spaceFree(space);
    body.destroy();
    assertEq(sprite.getCPBody(), null);
    assertNear(sprite.getPositionY(), last.y, 1e-3);
    test.step(2);
    sprite.removeFromParent();
});

testCase("a script subclass of the physics sprite runs its _ctor", function () {
    var Sub = cc.PhysicsSprite.extend({
        _ctor: function (tag) { this.tag = tag; },
    });
    var sub = new Sub(7);
    assertEq(sub.tag, 7);
    assertEq(sub.isDirty(), true);
    assertEq(sub.getCPBody(), null);
});

testCase("the debug node's space crosses as an id, and only a live one", function () {
    var fresh = new cc.PhysicsDebugNode();
    assertEq(fresh.getSpace(), 0);
    assertEq(error(function () { fresh.getSpace(1); }), "Invalid number of arguments");
    var space = cp.spaceNew();
    var node = cc.PhysicsDebugNode._create(space);
    assert(node instanceof cc.PhysicsDebugNode && node instanceof cc.DrawNode);
    assertEq(node.getSpace(), space);
    node._setSpace(0);
    assertEq(node.getSpace(), 0);
    var body = cp.bodyNew(1, 1);
    [["a body", body], ["a forged id", 777777], ["no number", "x"]].forEach(function (c) {
        assertEq(refusal(function () { node._setSpace(c[1]); }), EPA, c[0]);
        assertEq(refusal(function () { cc.PhysicsDebugNode._create(c[1]); }), EPA, c[0]);
    });
    assertEq(error(function () { cc.PhysicsDebugNode._create(); }), "Invalid number of arguments");
    assertEq(error(function () { node._setSpace(space, 1); }), "Invalid number of arguments");
    cp.bodyFree(body);
    cp.spaceFree(space);
});

testCase("the debug node draws the space's shapes, and nothing once the space is freed", function () {
    var background = test.readPixel(5, 5);
    var space = cp.spaceNew();
    var ball = cp.bodyNew(1, cp.momentForCircle(1, 0, 20, {x: 0, y: 0}));
    cp.spaceAddBody(space, ball);
    cp.bodySetPosition(ball, {x: 100, y: 100});
    var circle = cp.circleShapeNew(ball, 20, {x: 0, y: 0});
    cp.spaceAddShape(space, circle);
    var wall = cp.segmentShapeNew(cp.spaceGetStaticBody(space), {x: 300, y: 20}, {x: 300, y: 300}, 4);
    cp.spaceAddShape(space, wall);
    var node = cc.PhysicsDebugNode._create(space);
    scene.addChild(node);
    test.step(1);
    // A dynamic body's shape is red at half alpha, a static one grey.
    var inBall = test.readPixel(100, 100);
    assert(inBall[0] > background[0] + 60 && inBall[1] <= background[1] + 2, "red over the ball: " + inBall);
    var onWall = test.readPixel(300, 150);
    assert(onWall[0] > background[0] + 20 && Math.abs(onWall[0] - onWall[1]) <= 2, "grey over the wall: " + onWall);
    nearPixel(test.readPixel(200, 250), background, "nothing between them");
    // The ball moves: the next frame draws it where it is.
    cp.bodySetPosition(ball, {x: 180, y: 100});
    test.step(1);
    nearPixel(test.readPixel(100, 100), background, "the old place is clear");
    assert(test.readPixel(180, 100)[0] > background[0] + 60, "drawn at its new place");

    cp.spaceFree(space);
    assertEq(node.getSpace(), 0, "the node let go of the freed space");
    test.step(1);
    nearPixel(test.readPixel(180, 100), background, "nothing drawn after the free");
    node.removeFromParent();
    cp.shapeFree(circle);
    cp.shapeFree(wall);
    cp.bodyFree(ball);
});

testCase("no post-step callback runs while the renderer draws a debug node; the next step runs them", function () {
    var space = new cp.Space();
    var body = space.addBody(new cp.Body(1, 1));
    space.addShape(new cp.CircleShape(body, 10, {x: 0, y: 0}));
    space.addConstraint(new cp.PivotJoint(body, space.getStaticBody(), {x: 0, y: 0}));
    var node = cc.PhysicsDebugNode._create(space.getHandle());
    scene.addChild(node);
    var ran = [];
    // What a callback would do in the middle of the draw: point the node elsewhere, take it out.
    space.addPostStepCallback(function () { ran.push("first"); node._setSpace(0); });
    space.addPostStepCallback(function () { ran.push("second, space " + node.getSpace()); node.removeFromParent(); });
    test.step(2);
    assertEq(ran.length, 0, "the frames drawn ran none");
    assertEq(node.getSpace(), space.getHandle());
    space.step(1 / 60);
    assertEq(ran.join(" "), "first second, space 0", "the step ran both");
    test.step(1);
});
