// Cameras, their background brushes and lights from scripts: creation, projection and
// unprojection, the narrowed depth and flag values, the natives whose values have no script form,
// and the brush and light kinds.

test.openGLView();

var scene = runningScene(cc.Scene.create());

testCase("cameras: creation, projection and the default and visiting cameras", function () {
    var a = cc.Camera.create(), b = cc.Camera.create();
    assert(a !== b, "every create gives a new script object");
    assertEq(a._className, "Camera");
    assertEq(cc.Camera.getDefaultCamera(), cc.Camera.getDefaultCamera(), "the running scene's camera, once");
    assert(cc.Camera.getDefaultCamera() instanceof cc.Camera);
    var perspective = cc.Camera.createPerspective(60, 1.5, 1, 1000);
    assertEq(perspective.getType(), 1);
    assertNear(perspective.getNearPlane(), 1, 1e-6);
    assertNear(perspective.getFarPlane(), 1000, 1e-3);
    assertEq(perspective.getProjectionMatrix().length, 16);
    var ortho = cc.Camera.createOrthographic(480, 320, 1, 100);
    assertEq(ortho.getType(), 2);
    var p = ortho.project({x: 1, y: 2, z: 3});
    assertEq(Object.keys(p).sort(), ["x", "y"]);
    var fresh = new cc.Camera();
    assertEq(fresh.initPerspective(60, 1, 1, 100), true);
    assertEq(fresh.getType(), 1);
    perspective.lookAt({x: 0, y: 0, z: -1});
    var oneArg = perspective.getViewMatrix();
    perspective.lookAt({x: 0, y: 0, z: -1}, {x: 0, y: 1, z: 0});
    assertEq(perspective.getViewMatrix(), oneArg, "the up direction defaults to +y");
    assertThrows(function () { perspective.lookAt(); },
                 "js_engine_Camera_lookAt : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { perspective.lookAt({x: 0, y: 0, z: 0}, {x: 0, y: 1, z: 0}, 1); },
                 "js_engine_Camera_lookAt : wrong number of arguments: 3, was expecting 1");
    assertThrows(function () { cc.Camera.createPerspective(60, 1.5, 1); },
                 "js_engine_Camera_createPerspective : wrong number of arguments");
    assertThrows(function () { cc.Camera.createPerspective(60, NaN, 1, 2); },
                 "js_engine_Camera_createPerspective : Error processing arguments");
    scene.addChild(perspective);
    test.step(2);
    perspective.removeFromParent();
});

testCase("depth and camera flag keep their narrow widths; the viewport has no script form", function () {
    var camera = cc.Camera.create();
    camera.setDepth(2);
    assertEq(camera.getDepth(), null, "the depth is never converted back");
    // Without a frame buffer the render order is 127 * 256 plus the signed depth.
    [[300, 44], [200, -56], [-1, -1], [127, 127]].forEach(function (row) {
        camera.setDepth(row[0]);
        assertEq(camera.getRenderOrder(), 127 * 256 + row[1], "depth " + row[0]);
    });
    camera.setCameraFlag(65537);
    assertEq(camera.getCameraFlag(), 1);
    camera.setCameraFlag(-1);
    assertEq(camera.getCameraFlag(), 65535);
    [{x: 0}, 5, null].forEach(function (v) {
        assertThrows(function () { camera.setViewport(v); }, "js_engine_Camera_setViewport : Error processing arguments");
    });
    assertThrows(function () { camera.setViewport(); },
                 "js_engine_Camera_setViewport : wrong number of arguments: 0, was expecting 1");
    assertEq(cc.Camera.getDefaultViewport(), null);
    assertThrows(function () { cc.Camera.setDefaultViewport({}); },
                 "js_engine_Camera_setDefaultViewport : Error processing arguments");
    assertThrows(function () { cc.Camera.setDefaultViewport({}, {}); },
                 "js_engine_Camera_setDefaultViewport : wrong number of arguments");
});

testCase("a camera's brush, scene and frame buffer take null, refuse plain objects and numbers", function () {
    var camera = cc.Camera.create();
    var brush = camera.getBackgroundBrush();
    assertEq(Object.getPrototypeOf(brush), cc.CameraBackgroundDepthBrush.prototype, "the default brush");
    assertEq(brush.getBrushType(), 1);
    assertEq(camera.getBackgroundBrush(), brush);
    [["setBackgroundBrush", "js_engine_Camera_setBackgroundBrush"], ["setScene", "js_engine_Camera_setScene"],
     ["setFrameBufferObject", "js_engine_Camera_setFrameBufferObject"]].forEach(function (row) {
        camera[row[0]](null);
        assertThrows(function () { camera[row[0]]({}); }, "Invalid Native Object", row[0]);
        assertThrows(function () { camera[row[0]](5); }, row[1] + " : Error processing arguments", row[0]);
    });
    assertEq(camera.getBackgroundBrush(), null);
    var red = cc.CameraBackgroundBrush.createColorBrush({r: 255, g: 0, b: 0, a: 255}, 1);
    camera.setBackgroundBrush(red);
    assertEq(camera.getBackgroundBrush(), red);
    assertEq(camera.isBrushValid(), true);
});

testCase("the brush factories give each kind its class", function () {
    var kinds = [
        [cc.CameraBackgroundBrush.createNoneBrush(), 0, cc.CameraBackgroundBrush],
        [cc.CameraBackgroundBrush.createDepthBrush(), 1, cc.CameraBackgroundDepthBrush],
        [cc.CameraBackgroundBrush.createDepthBrush(0.5), 1, cc.CameraBackgroundDepthBrush],
        [cc.CameraBackgroundBrush.createColorBrush({r: 255, g: 0, b: 0, a: 255}, 1), 2, cc.CameraBackgroundColorBrush],
        [cc.CameraBackgroundSkyBoxBrush.create(), 3, cc.CameraBackgroundSkyBoxBrush],
        [cc.CameraBackgroundDepthBrush.create(0.25), 1, cc.CameraBackgroundDepthBrush],
        [cc.CameraBackgroundColorBrush.create({r: 0, g: 0, b: 255, a: 128}, 0.5), 2, cc.CameraBackgroundColorBrush],
        [new cc.CameraBackgroundColorBrush(), 2, cc.CameraBackgroundColorBrush],
    ];
    kinds.forEach(function (row, i) {
        assert(row[0] !== null, "brush " + i);
        assertEq(row[0].getBrushType(), row[1], "brush " + i);
        assertEq(Object.getPrototypeOf(row[0]), row[2].prototype, "brush " + i);
    });
    // Six paths, numbers among them, convert; the brush exists once the engine has cube textures.
    var sky = cc.CameraBackgroundBrush.createSkyboxBrush("a", "b", "c", "d", "e", 6);
    assert(sky === null || sky.getBrushType() === 3, "a sky box or nothing");
    var color = kinds[3][0];
    color.setColor({r: 0, g: 255, b: 0, a: 255});
    color.setDepth(0.75);
    assertThrows(function () { cc.CameraBackgroundBrush.createDepthBrush(0.5, 1); },
                 "js_engine_CameraBackgroundBrush_createDepthBrush : wrong number of arguments");
    assertThrows(function () { cc.CameraBackgroundBrush.createDepthBrush("deep"); },
                 "js_engine_CameraBackgroundBrush_createDepthBrush : Error processing arguments");
    assertThrows(function () { cc.CameraBackgroundBrush.createSkyboxBrush("a", "b", "c", "d", "e"); },
                 "js_engine_CameraBackgroundBrush_createSkyboxBrush : wrong number of arguments");
    assertThrows(function () { cc.CameraBackgroundBrush.createSkyboxBrush("a", "b", null, "d", "e", "f"); },
                 "js_engine_CameraBackgroundBrush_createSkyboxBrush : Error processing arguments");
    assertThrows(function () { cc.CameraBackgroundSkyBoxBrush.create("a", "b", null, "d", "e", "f"); },
                 "js_engine_CameraBackgroundSkyBoxBrush_create : wrong number of arguments");
    sky = kinds[4][0];
    sky.setTexture(null);
    assertThrows(function () { sky.setTexture({}); }, "Invalid Native Object");
    assertThrows(function () { sky.setTexture(5); }, "js_engine_CameraBackgroundSkyBoxBrush_setTexture : Error processing arguments");
    sky.setActived(false);
    assertEq(sky.isActived(), false);
    assertEq(sky.isValid(), false);
});

testCase("lights: kinds, defaults and their conversions", function () {
    var white = {r: 255, g: 255, b: 255};
    var lights = [
        [cc.DirectionLight.create({x: 0, y: -1, z: 0}, white), 0],
        [cc.PointLight.create({x: 1, y: 2, z: 3}, white, 50), 1],
        [cc.SpotLight.create({x: 0, y: -1, z: 0}, {x: 0, y: 5, z: 0}, white, 0.3, 0.5, 20), 2],
        [cc.AmbientLight.create(white), 3],
    ];
    lights.forEach(function (row) {
        var light = row[0];
        assertEq(light.getLightType(), row[1]);
        assertEq([light.getIntensity(), light.getLightFlag(), light.isEnabled()], [1, 1, true], light._className);
        assert(light instanceof cc.BaseLight && light instanceof cc.Node);
    });
    assertThrows(function () { new cc.BaseLight(); });
    assertEq(new cc.PointLight().getLightType(), 1);
    var point = lights[1][0];
    assertEq(point.getPosition3D(), {x: 1, y: 2, z: 3});
    assertEq(point.getRange(), 50);
    var spot = lights[2][0];
    spot.setInnerAngle(Math.PI / 3);
    assertNear(spot.getInnerAngle(), 1.0472, 1e-4);
    assertNear(spot.getCosInnerAngle(), 0.5, 1e-6);
    spot.setOuterAngle(0);
    assertNear(spot.getCosOuterAngle(), 1, 1e-6);
    var base = lights[3][0];
    base.setLightFlag(2.7);
    assertEq(base.getLightFlag(), 2);
    base.setLightFlag("4");
    assertEq(base.getLightFlag(), 4);
    assertThrows(function () { base.setLightFlag("x"); }, "js_engine_BaseLight_setLightFlag : Error processing arguments");
    base.setIntensity(0.5);
    base.setEnabled(0);
    assertEq([base.getIntensity(), base.isEnabled()], [0.5, false]);
    var direction = lights[0][0];
    direction.setDirection({x: 1, y: 0, z: 0});
    var d = direction.getDirection();
    assertNear(d.x, 1, 1e-5);
    assertNear(d.y, 0, 1e-5);
    [5, {x: 0, y: -1}].forEach(function (bad) {
        assertThrows(function () { direction.setDirection(bad); },
                     "js_engine_DirectionLight_setDirection : Error processing arguments");
    });
    assertThrows(function () { cc.SpotLight.create({x: 0, y: -1, z: 0}, {x: 0, y: 0, z: 0}, white, 0.3, 0.5); },
                 "js_engine_SpotLight_create : wrong number of arguments");
    assertThrows(function () { cc.SpotLight.create({x: 0, y: -1, z: 0}, {x: 0, y: 0, z: 0}, white, 0.3, 0.5, NaN); },
                 "js_engine_SpotLight_create : Error processing arguments");
    assertThrows(function () { cc.PointLight.create({x: 0, y: 0, z: 0}, white, "far"); },
                 "js_engine_PointLight_create : Error processing arguments");
    scene.addChild(spot);
    test.step(1);
    spot.removeFromParent();
});

testCase("Camera.unproject and isVisibleInFrustum", function () {
    // Only the shape of the results is checked.
    var camera = cc.Camera.create();
    assertEq(Object.keys(camera.unproject({x: 1, y: 2, z: 0})).sort(), ["x", "y", "z"]);
    assertEq(Object.keys(camera.unproject({width: 10, height: 10}, {x: 1, y: 2, z: 0}, "extra")).sort(),
             ["x", "y", "z"]);
    assertEq(typeof camera.isVisibleInFrustum({min: {x: -1, y: -1, z: -1}, max: {x: 1, y: 1, z: 1}}), "boolean");
    assertThrows(function () { camera.unproject(); },
                 "js_engine_Camera_unproject : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { camera.unproject({x: 1, y: 2}); }, "js_engine_Camera_unproject : Error processing arguments");
    assertThrows(function () { camera.isVisibleInFrustum({min: {x: 0, y: 0, z: 0}}); },
                 "js_engine_Camera_isVisibleInFrustum : Error processing arguments");
    assertThrows(function () { camera.isVisibleInFrustum(); },
                 "js_engine_Camera_isVisibleInFrustum : wrong number of arguments: 0, was expecting 1");
});

// Objects made since the last frame go back to the engine in a frame of their own.
test.step(1);
