// Soak: scenes of a 3D physics world with a floor, falling boxes and a node-driven body, with a
// pause scene pushed over them and popped, made and dropped over and over. After the pause the
// world must still hold its bodies: a ray cast down finds the boxes.
test.openGLView();

var CUBE = fixture("models3d/cube.c3b");

function physicsScene() {
    var scene = new cc.Scene();
    assert(scene.initWithPhysics(), "initWithPhysics");
    return scene;
}

function box(mass) {
    return {shape: jsb.Physics3DShape.createBox({x: 2, y: 2, z: 2}), mass: mass};
}

testCase("3D physics comes and goes without leaving anything behind", function () {
    churn("3D physics", 15, 150, function (scene) {
        var world = scene.getPhysics3DWorld();
        var floor = jsb.Physics3DRigidBody.create({shape: jsb.Physics3DShape.createBox({x: 40, y: 2, z: 40}), mass: 0,
                                                   originalTransform: [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1]});
        world.addPhysics3DObject(floor);
        for (var i = 0; i < 8; i++) {
            var sprite = jsb.PhysicsSprite3D.create(CUBE, box(1));
            sprite.setPosition3D({x: 4 * i - 14, y: 5 + i, z: 0});
            scene.addChild(sprite);
        }
        var driven = jsb.PhysicsSprite3D.create(CUBE, box(0));
        driven.setPosition3D({x: 0, y: 3, z: 10});
        driven.runAction(cc.RepeatForever.create(cc.RotateBy.create(1, {x: 0, y: 90, z: 0})));
        scene.addChild(driven);
        return function () {
            cc.director.pushScene(cc.Scene.create());
            test.step(20);
            cc.director.popScene();
            test.step(5);
            assert(world.rayCast({x: -14, y: 20, z: 0}, {x: -14, y: 0.5, z: 0}),
                   "after a pause scene came and went, a ray cast still finds a box");
            world.removeAllPhysics3DObjects();
        };
    }, physicsScene);
});
