// Soak: lit 3D models under a directional, a point and an ambient light, and skinned models
// running their animation, seen through a perspective camera, made and dropped over and over.
test.openGLView();

var CUBE = fixture("models3d/cube.c3b"), ARM = fixture("models3d/arm.c3b");
// The camera flag the models are drawn by: a camera of their own.
var USER1 = 2;

function camera(scene) {
    var eye = cc.Camera.createPerspective(60, 480 / 320, 1, 1000);
    eye.setCameraFlag(USER1);
    eye.setPosition3D({x: 0, y: 10, z: 40});
    eye.lookAt({x: 0, y: 0, z: 0}, {x: 0, y: 1, z: 0});
    scene.addChild(eye);
}

testCase("lit models come and go without leaving anything behind", function () {
    var white = cc.color(255, 255, 255);
    churn("lit models", 15, 200, function (scene) {
        camera(scene);
        scene.addChild(cc.DirectionLight.create({x: 0, y: -1, z: -1}, white));
        scene.addChild(cc.PointLight.create({x: 0, y: 10, z: 10}, cc.color(255, 0, 0), 50));
        scene.addChild(cc.AmbientLight.create(cc.color(40, 40, 40)));
        for (var i = 0; i < 6; i++) {
            var model = jsb.Sprite3D.create(CUBE);
            assert(model, "the cube loads");
            model.setPosition3D({x: 6 * i - 15, y: 0, z: 0});
            model.setCameraMask(USER1);
            model.runAction(cc.RepeatForever.create(cc.RotateBy.create(1, {x: 30, y: 60, z: 0})));
            scene.addChild(model);
        }
    });
});

testCase("skinned models come and go without leaving anything behind", function () {
    churn("skinned models", 15, 200, function (scene) {
        camera(scene);
        for (var i = 0; i < 6; i++) {
            var model = jsb.Sprite3D.create(ARM);
            assert(model, "the arm loads");
            model.setPosition3D({x: 6 * i - 15, y: 0, z: 0});
            model.setCameraMask(USER1);
            var animate = jsb.Animate3D.create(jsb.Animation3D.create(ARM));
            model.runAction(cc.RepeatForever.create(animate));
            scene.addChild(model);
        }
    });
});
