// Soak: armatures playing their movements, and skeletons playing and queueing animations, made and
// dropped over and over.
test.openGLView();

ccs.ArmatureDataManager.getInstance().addArmatureFileInfo(fixture("armature/walker.json"));
var JSON_FILE = fixture("skeleton/hero.json"), ATLAS = fixture("skeleton/hero.atlas");

testCase("armatures come and go without leaving anything behind", function () {
    churn("armatures", 15, 200, function (scene) {
        for (var i = 0; i < 10; i++) {
            var armature = ccs.Armature.create("walker");
            armature.setPosition(40 * i + 20, 100);
            armature.getAnimation().play(i % 2 ? "walk" : "wave", -1, 1);
            scene.addChild(armature);
        }
    });
});

testCase("skeletons come and go without leaving anything behind", function () {
    churn("skeletons", 15, 200, function (scene) {
        for (var i = 0; i < 10; i++) {
            var skeleton = sp.SkeletonAnimation.create(JSON_FILE, ATLAS);
            skeleton.setPosition(40 * i + 20, 100);
            skeleton.setAnimation(0, i % 2 ? "walk" : "idle", true);
            skeleton.addAnimation(1, "idle", false, 0.5);
            scene.addChild(skeleton);
        }
    });
});

// The data manager is a singleton the process would keep.
ccs.ArmatureDataManager.destroyInstance();
