// The camera actions (eye, centre and up of cc.ActionCamera; the orbit of cc.OrbitCamera) and the
// spline actions (constructors, getPoints, updatePosition, and the cardinal-spline and Catmull-Rom
// creators whose points arrive as a script array), on nodes of a running scene.

var scene = runningScene();

function near3(actual, expected, tolerance, what) {
    ["x", "y", "z"].forEach(function (k) {
        assertNear(actual[k], expected[k], tolerance, what + " " + k);
    });
}

testCase("a new camera action looks from just in front of the centre", function () {
    var camera = new cc.ActionCamera();
    near3(camera.getEye(), {x: 0, y: 0, z: 1.1920929e-7}, 1e-12, "eye");
    assertEq(camera.getCenter(), {x: 0, y: 0, z: 0});
    assertEq(camera.getUp(), {x: 0, y: 1, z: 0});
    assert(camera instanceof cc.ActionInterval);
});

testCase("setEye: three numbers and a vector store the same eye", function () {
    var node = stagedNode(scene);
    var camera = new cc.ActionCamera();
    camera.initWithDuration(1);
    node.runAction(camera);
    test.step(1);
    var before = node.getNodeToParentTransform3D();
    camera.setEye(0, 0, 10);
    assertEq(camera.getEye(), {x: 0, y: 0, z: 10});
    assert(JSON.stringify(node.getNodeToParentTransform3D()) !== JSON.stringify(before),
           "the look-at transform reaches the node");
    camera.setEye({x: 0, y: 5, z: 10});
    assertEq(camera.getEye(), {x: 0, y: 5, z: 10});
    camera.setCenter({x: 1, y: 2, z: 3});
    assertEq(camera.getCenter(), {x: 1, y: 2, z: 3});
    camera.setUp({x: 1, y: 0, z: 0});
    assertEq(camera.getUp(), {x: 1, y: 0, z: 0});
    assertThrows(function () { camera.setEye(1, 2); },
                 "js_engine_ActionCamera_setEye : wrong number of arguments");
    assertThrows(function () { camera.setEye({x: 1, y: 2}); },
                 "js_engine_ActionCamera_setEye : wrong number of arguments");
    assertThrows(function () { camera.setUp(5); },
                 "js_engine_ActionCamera_setUp : Error processing arguments");
    assertThrows(function () { camera.getEye(1); },
                 "js_engine_ActionCamera_getEye : wrong number of arguments: 1, was expecting 0");
    node.removeFromParent();
});

testCase("the camera setters of an action without a target only store", function () {
    var camera = new cc.ActionCamera();
    camera.setEye(1, 2, 3);
    camera.setCenter({x: 4, y: 5, z: 6});
    camera.setUp({x: 0, y: 0, z: 1});
    assertEq(camera.getEye(), {x: 1, y: 2, z: 3});
    assertEq(camera.getCenter(), {x: 4, y: 5, z: 6});
});

testCase("OrbitCamera: create and initWithDuration take seven numbers", function () {
    var orbit = cc.OrbitCamera.create(2, 1, 0, 0, 180, 0, 0);
    assert(orbit instanceof cc.OrbitCamera && orbit instanceof cc.ActionCamera);
    assertNear(orbit.getDuration(), 2, 1e-6);
    assertEq(new cc.OrbitCamera().initWithDuration(1, 1, 0, 0, 90, 0, 0), true);
    assertThrows(function () { cc.OrbitCamera.create(2, 1, 0, 0, 180, 0); },
                 "js_engine_OrbitCamera_create : wrong number of arguments");
    assertThrows(function () { cc.OrbitCamera.create(2, 1, 0, 0, "a", 0, 0); },
                 "js_engine_OrbitCamera_create : Error processing arguments");
    assertThrows(function () { new cc.OrbitCamera().initWithDuration(1); },
                 "js_engine_OrbitCamera_initWithDuration : wrong number of arguments: 1, was expecting 7");
});

testCase("sphericalRadius can never be called from a script", function () {
    var orbit = new cc.OrbitCamera();
    assertThrows(function () { orbit.sphericalRadius(1, 2, 3); },
                 "js_engine_OrbitCamera_sphericalRadius : Error processing arguments");
    assertThrows(function () { orbit.sphericalRadius(); },
                 "js_engine_OrbitCamera_sphericalRadius : wrong number of arguments: 0, was expecting 3");
});

testCase("an orbit over 180 degrees of zenith ends behind the centre", function () {
    var node = stagedNode(scene);
    var orbit = cc.OrbitCamera.create(1, 1, 0, 0, 180, 0, 0);
    test.hold(orbit);
    node.runAction(orbit);
    test.step(1);
    assert(orbit.getEye().z > 0, "starts in front");
    test.step(1, 1.01);
    assert(orbit.getEye().z < 0, "ends behind, " + JSON.stringify(orbit.getEye()));
    node.removeFromParent();
    test.releaseHeld();
});

testCase("spline actions: constructors, points and positions", function () {
    assertEq(new cc.CardinalSplineTo().getPoints(), null);
    assertThrows(function () { new cc.CatmullRomTo(); },
                 "Constructor for the requested class is not available, please refer to the API reference.");
    assertThrows(function () { new cc.CatmullRomBy(); },
                 "Constructor for the requested class is not available, please refer to the API reference.");
    assertEq(Object.getPrototypeOf(cc.CatmullRomBy.prototype), cc.CardinalSplineBy.prototype);
    assertEq(Object.getPrototypeOf(cc.CatmullRomTo.prototype), cc.CardinalSplineTo.prototype);

    var node = new cc.Node();
    node.setPositionX(100);
    node.setPositionY(100);
    var idle = new cc.CardinalSplineTo();
    idle.updatePosition({x: 1, y: 1});
    assertEq(node.getPositionX(), 100, "an action that has not started moves nothing");

    var to = new cc.CardinalSplineTo();
    to.startWithTarget(node);
    to.updatePosition({x: 5, y: 6});
    assertEq(node.getPosition(), {x: 5, y: 6}, "the To kind moves to the position");

    node.setPositionX(100);
    node.setPositionY(100);
    var by = new cc.CardinalSplineBy();
    by.startWithTarget(node);
    by.updatePosition({x: 5, y: 6});
    assertEq(node.getPosition(), {x: 105, y: 106}, "the By kind adds its start position");
    assertThrows(function () { by.updatePosition(3); },
                 "js_engine_CardinalSplineTo_updatePosition : Error processing arguments");
});

testCase("cardinal-spline and Catmull-Rom actions", function () {
    var node = stagedNode(scene);
    var points = [{x: 0, y: 0}, {x: 30, y: 10}, {x: 40, y: 40}];
    var to = cc.CardinalSplineTo.create(0.2, points, 0);
    assert(to instanceof cc.CardinalSplineTo);
    node.runAction(to);
    test.step(20);
    assertEq(node.getPosition(), {x: 40, y: 40}, "the last point");
    node.setPosition(1, 1);
    node.runAction(cc.CatmullRomBy.create(0.2, points));
    test.step(20);
    assertEq(node.getPosition(), {x: 41, y: 41}, "relative to the start");
    assert(cc.CatmullRomTo.create(1, points) instanceof cc.CatmullRomTo);
    assert(cc.CardinalSplineBy.create(1, points, 0.5) instanceof cc.CardinalSplineBy);
    assertThrows(function () { cc.CardinalSplineTo.create(1, points); }, "wrong number of arguments: 2, was expecting 3");
    assertThrows(function () { cc.CatmullRomTo.create(1); }, "wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { cc.CatmullRomBy.create(1, "x"); }, "Error processing arguments");
    var spline = cc.CardinalSplineTo.create(5, points, 0);
    assertEq(spline.initWithDuration(1, points, 0.2), true);
    assertEq(spline.initWithDuration(1, [points[0]], 0.2), false, "one point is no path");
    assertThrows(function () { spline.initWithDuration(1, points); },
                 "js_engine_CardinalSplineTo_initWithDuration : wrong number of arguments: 2, was expecting 3");
    assertThrows(function () { spline.initWithDuration(1, 2, 3); },
                 "js_engine_CardinalSplineTo_initWithDuration : Error processing arguments");
    [cc.CatmullRomTo.create(5, points), cc.CatmullRomBy.create(5, points)].forEach(function (c) {
        assertEq(c.initWithDuration(2, points), true);
        assertNear(duration(c), 2, 1e-6);
    });
    assertThrows(function () { cc.CatmullRomTo.create(1, points).initWithDuration(1); },
                 "js_engine_CatmullRom_initWithDuration : wrong number of arguments: 1, was expecting 2");
    node.removeFromParent();
});
