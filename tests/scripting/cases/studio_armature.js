// Armatures from scripts: armature files loaded at once and in the background, movements played
// with their movement and frame events, the data-manager singleton, and the bone, display and
// tween natives whose argument rules depart from the plain ones.

var WALKER = fixture("armature/walker.json");
var manager = ccs.ArmatureDataManager.getInstance();
manager.addArmatureFileInfo(WALKER);

// A walker armature in the running scene.
function stagedWalker() {
    var scene = runningScene();
    var armature = ccs.Armature.create("walker");
    scene.addChild(armature);
    return armature;
}

testCase("a loaded armature has its bones, movements and animation", function () {
    var armature = ccs.Armature.create("walker");
    assert(armature instanceof ccs.Armature && armature instanceof cc.Node, "an armature node");
    var bones = armature.getBoneDic();
    assertEq(Object.keys(bones).length, 30, "thirty bones");
    assert(bones.bone00 === armature.getBone("bone00") && bones.bone00 instanceof ccs.Bone, "the same bone objects");
    assertEq([armature.getBone("nothing"), armature.getBone("bone00").getParentBone()], [null, null],
             "a missing bone, a root bone's parent");
    var animation = armature.getAnimation();
    assert(animation instanceof ccs.ArmatureAnimation && animation instanceof ccs.ProcessBase, "its animation");
    assert(armature.getAnimation() === animation, "one script object");
    assertEq(animation.getMovementCount(), 2, "two movements");
    assertEq(animation.getAnimationData().movementNames, ["walk", "wave"], "in file order");
    assertEq(armature.boundingBox(), armature.getBoundingBox(), "boundingBox is the armature's bounding box");
    var bone = armature.getBone("bone01");
    assert(bone.getTween() === bone.getTween() && bone.getTween() instanceof ccs.Tween, "one tween object");
    assert(bone.getDisplayManager() instanceof ccs.DisplayManager, "a display manager");
    assertEq(manager.isAutoLoadSpriteFile(), true, "the one-file form loads the sheets itself");
});

testCase("an armature holds the player a script gives it, and each goes when its last holder does", function () {
    (function () {
        var armature = stagedWalker();
        var own = armature.getAnimation();
        var player = ccs.ArmatureAnimation.create(armature);
        player.setAnimationData(own.getAnimationData());
        armature.setAnimation(player);
        assert(armature.getAnimation() === player, "the given player");
        assertEq(error(function () { own.play("wave"); }), "js_engine_studio_ArmatureAnimation_play : Invalid Native Object",
                 "the replaced player had no other holder");
        player.play("wave");
        test.step(5, 1 / 60);
        assert(player.isPlaying(), "the given player plays the armature");
        armature.removeFromParent();
    })();
    test.step(1);
    test.compactGC();
    test.step(1);
});

testCase("play takes a name and two optional counts; the others check their forms", function () {
    var armature = stagedWalker();
    var animation = armature.getAnimation();
    animation.play("wave");
    assertEq(animation.getCurrentMovementID(), "wave", "playing");
    [[function () { animation.play(); }, "js_engine_studio_ArmatureAnimation_play : wrong number of arguments: 0, was expecting 1"],
     [function () { animation.play("a", 1, 2, 3); },
      "js_engine_studio_ArmatureAnimation_play : wrong number of arguments: 4, was expecting 1"],
     [function () { animation.playWithNames(["walk", 3]); }, "not supported type in array"],
     [function () { ccs.ArmatureAnimation.create(); }, "js_engine_studio_ArmatureAnimation_create : wrong number of arguments"],
     [function () { ccs.Armature.create("walker", 5); }, "js_engine_studio_Armature_create : wrong number of arguments"],
     [function () { armature.init(); }, "js_engine_studio_Armature_init : wrong number of arguments"],
     [function () { new ccs.Tween().play(null, 1, 2, 3); },
      "js_engine_studio_Tween_play : wrong number of arguments: 4, was expecting 5"],
     [function () { new ccs.ActionObject().play(5); }, "js_engine_studio_ActionObject_play : wrong number of arguments"],
     [function () { manager.addArmatureFileInfo("a", "b"); },
      "js_engine_studio_ArmatureDataManager_addArmatureFileInfo : wrong number of arguments"],
     [function () { ccs.Skin.createWithSpriteFrameName(true); },
      "js_engine_studio_Skin_createWithSpriteFrameName : Error processing arguments"]]
        .forEach(function (row) {
            test.captureLog();
            assertEq(error(row[0]), row[1], String(row[0]));
            test.takeLog();
        });
    animation.playWithIndexes([0, 1.7]);
    assertEq(animation.getCurrentMovementID(), "walk", "the list starts with index 0");
    animation.playWithIndex(5);
    assertEq(animation.getCurrentMovementID(), "walk", "an index outside the list plays nothing");
    assertEq(ccs.Armature.create("walker", null).getParentBone(), null, "a name and null: no parent bone");
    assertEq(ccs.Skin.createWithSpriteFrameName("no such frame"), null, "no frame of that name");
    new ccs.ActionObject().play(null);
    assertEq(ccs.ActionManager.getInstance().playActionByName("never.json", "none"), null, "an unknown file");
});

testCase("movement events reach the script with the armature, the kind and the movement's name", function () {
    var armature = stagedWalker();
    var animation = armature.getAnimation();
    var seen = [], target = {};
    animation.setMovementEventCallFunc(function (who, kind, id) {
        seen.push([who === armature, kind, id, this === target]);
    }, target);
    animation.play("wave");
    test.step(40, 1 / 60);
    assertEq(seen.slice(0, 2), [[true, 0, "wave", true], [true, 1, "wave", true]], "start, then complete");
    seen.length = 0;
    animation.play("walk");
    test.step(40, 1 / 60);
    assertEq(seen[0], [true, 0, "walk", true], "a looping movement starts");
    assert(seen.length > 1 && seen.slice(1).every(function (s) { return s[1] === 2 && s[2] === "walk"; }),
           "then completes loops: " + JSON.stringify(seen));
});

testCase("a second movement callback replaces the first; null and undefined silence it", function () {
    var armature = stagedWalker();
    var animation = armature.getAnimation();
    var first = 0, second = 0;
    animation.setMovementEventCallFunc(function () { first++; });
    animation.setMovementEventCallFunc(function () { second++; });
    animation.play("wave");
    test.step(40, 1 / 60);
    assertEq(first, 0, "the first is no longer called");
    assert(second >= 2, "the second is");
    animation.setMovementEventCallFunc(null, 1, 2);
    animation.play("wave");
    test.step(40, 1 / 60);
    animation.setMovementEventCallFunc(function () { second += 100; });
    animation.setMovementEventCallFunc(undefined);
    animation.play("wave");
    test.step(40, 1 / 60);
    assert(second < 100, "cleared by null, then by undefined");
    [[], [function () {}, null, null]].forEach(function (argv) {
        assertEq(error(function () { animation.setMovementEventCallFunc.apply(animation, argv); }),
                 "Invalid number of arguments", argv.length + " arguments");
    });
});

testCase("the listener keeps its callback when the animation lets go of its user object", function () {
    var armature = stagedWalker();
    var animation = armature.getAnimation();
    var kinds = [];
    animation.setMovementEventCallFunc(function (who, kind) { kinds.push(kind); });
    test.dropUserObject(animation);
    test.step(1);
    test.compactGC();
    animation.play("wave");
    test.step(40, 1 / 60);
    assertEq(kinds.slice(0, 2), [0, 1], "still called, with the wrapper it was given");
});

testCase("frame events reach the script with the bone, the event and both frame indices", function () {
    var armature = stagedWalker();
    var animation = armature.getAnimation();
    var seen = [];
    animation.setFrameEventCallFunc(function (bone, name, origin, current) {
        seen.push([bone === armature.getBone("bone00"), name, typeof origin, typeof current]);
    });
    animation.play("wave");
    test.step(40, 1 / 60);
    assert(seen.length >= 1, "the event was raised");
    assertEq(seen[0], [true, "step", "number", "number"], "its arguments");
});

testCase("a throwing event callback is reported and the animation goes on", function () {
    var armature = stagedWalker();
    var animation = armature.getAnimation();
    var calls = 0;
    animation.setMovementEventCallFunc(function () {
        calls++;
        throw new Error("callback trouble");
    });
    animation.play("walk");
    test.captureLog();
    test.step(40, 1 / 60);
    var log = test.takeLog();
    assert(calls >= 2, "called again after throwing");
    assert(String(log).indexOf("callback trouble") >= 0, "reported: " + log);
    assert(animation.isPlaying(), "still playing");
});

testCase("files load in the background: each finished file reports its share, a loaded one at once", function () {
    var fractions = [], target = {};
    var callback = function (fraction) {
        assert(this === target, "the target is this");
        fractions.push(fraction);
    };
    manager.addArmatureFileInfoAsync(WALKER, callback, target);
    assertEq(fractions, [1], "a loaded file reports 1 before the native returns");
    fractions.length = 0;
    manager.addArmatureFileInfoAsync(fixture("armature/walker.xml"), callback, target);
    manager.addArmatureFileInfoAsync(fixture("armature/walker_v2.xml"), callback, target);
    stepUntil(function () { return fractions.length === 2; }, "both files' end");
    assertEq(fractions, [0.5, 1], "half, then all");
    assertEq(error(function () { manager.addArmatureFileInfoAsync(WALKER, callback, target, 4); }),
             "Invalid number of arguments");
});

testCase("the bone and display natives with several forms", function () {
    var bone = ccs.Bone.create("b");
    assertEq([bone.init("renamed"), bone.getName()], [true, "renamed"], "a bone's init takes its name");
    assertEq(error(function () { bone.init(); }), "js_engine_studio_Bone_init : wrong number of arguments: 0, was expecting 1");
    assertEq(error(function () { bone.removeFromParent(); }),
             "js_engine_studio_Bone_removeFromParent : wrong number of arguments: 0, was expecting 1");
    var displays = ccs.DisplayManager.create(bone);
    assertEq(displays.getDecorativeDisplayList(), [], "no displays yet");
    assertEq([displays.getCurrentDisplayIndex(), displays.getDisplayRenderNodeType()], [-1, 3], "none shown");
    displays.addDisplay(null, 0);
    assertEq(displays.getDecorativeDisplayList().length, 1, "the node form takes null");
    assert(displays.getDecorativeDisplayByIndex(0) instanceof ccs.DecorativeDisplay, "a display slot");
    assertEq(displays.getDecorativeDisplayByIndex(4), null, "an index outside the list");
    assertEq([displays.containPoint({x: 1, y: 2}), displays.containPoint(1, 2)], [false, false], "both point forms");
    test.captureLog();
    [[function () { displays.containPoint(1, NaN); }, "js_engine_studio_DisplayManager_containPoint : wrong number of arguments"],
     [function () { displays.containPoint(1, 2, 3); }, "js_engine_studio_DisplayManager_containPoint : wrong number of arguments"],
     [function () { displays.addDisplay(ccs.BaseData.create(), 0); },
      "js_engine_studio_DisplayManager_addDisplay : wrong number of arguments"],
     [function () { displays.addDisplay({}, 0); }, "Invalid Native Object"],
     [function () { ccs.DisplayManager.create(); }, "js_engine_studio_DisplayManager_create : wrong number of arguments"],
     [function () { ccs.DisplayManager.create(undefined); }, "js_engine_studio_DisplayManager_create : Error processing arguments"],
     [function () { ccs.ColliderDetector.create(5); }, "js_engine_studio_ColliderDetector_create : wrong number of arguments"]]
        .forEach(function (row) {
            assertEq(error(row[0]), row[1], String(row[0]));
        });
    test.takeLog();
    assertEq(ccs.ColliderDetector.create(null).getColliderBodyList(), [], "a detector without bodies");
    assert(ccs.BatchNode.create() !== ccs.BatchNode.create(), "two batch nodes");
});

testCase("a detector's collision bodies give their calculated vertices as plain points", function () {
    // A texture record with a triangle contour under the name of the skin's image, which a bone
    // then shows (the image needs the GL view).
    test.openGLView();
    var image = fixture("armature/rider_sheet.png");
    var contour = ccs.ContourData.create();
    contour.vertextList = [{x: 0, y: 0}, {x: 4, y: 0}, {x: 0, y: 4}];
    var texture = ccs.TextureData.create();
    texture.contourDataList = [contour];
    manager.addTextureData(image.replace(/\.png$/, ""), texture);
    var bone = ccs.Bone.create("holder");
    bone.addDisplay(ccs.Skin.create(image), 0);
    var detector = bone.getDisplayManager().getDecorativeDisplayByIndex(0).getColliderDetector();
    assert(detector instanceof ccs.ColliderDetector, "the slot has a detector");
    var bodies = detector.getColliderBodyList();
    assertEq(bodies.length, 1, "the contour made a body");
    var points = bodies[0].getCalculatedVertexList();
    assertEq(points.length, 3, "one point per vertex: " + JSON.stringify(points));
    assertEq(Object.keys(points[0]), ["x", "y"], "plain {x, y}");
    assertEq(error(function () { bodies[0].getCalculatedVertexList(1); }), "wrong number of arguments: 1, was expecting 0");
    test.captureLog();
    assertEq(error(function () { ccs.ColliderBody.prototype.getCalculatedVertexList.call({}); }), "Invalid Native Object");
    test.takeLog();
});

testCase("a loaded armature's sprite displays find their texture records and make collision bodies", function () {
    // The file names each sub-texture as its display without the image suffix; the displays show
    // the sheet's frames "partNN.png".
    test.openGLView();
    var image = fixture("armature/rider_sheet.png");
    ["part00.png", "part01.png"].forEach(function (name) {
        cc.spriteFrameCache.addSpriteFrame(cc.SpriteFrame.create(image, cc.rect(0, 0, 8, 8)), name);
    });
    var armature = ccs.Armature.create("walker");
    // [bone, contours of its texture record]
    [["bone00", 2], ["bone01", 0]].forEach(function (c) {
        var slot = armature.getBone(c[0]).getDisplayManager().getDecorativeDisplayByIndex(0);
        var detector = slot.getColliderDetector();
        if (c[1] === 0) {
            assertEq(detector, null, c[0] + ": a record without contours makes no detector");
            return;
        }
        assert(detector instanceof ccs.ColliderDetector, c[0] + ": a detector");
        assertEq(detector.getColliderBodyList().length, c[1], c[0] + ": one body per contour");
    });
    assertEq(manager.getTextureData("part00").contourDataList.length, 2, "the record under the display's name");
    ["part00.png", "part01.png"].forEach(function (name) { cc.spriteFrameCache.removeSpriteFrameByName(name); });
});

testCase("UI actions read from JSON text", function () {
    var actions = ccs.ActionManager.getInstance();
    var root = new cc.Node();
    var json = JSON.stringify({actionlist: [{name: "blink", loop: true, unittime: 0.5, actionnodelist: []}]});
    actions.initWithDictionaryEx("menu.json", json, root);
    var action = actions.getActionByName("menu.json", "blink");
    assert(action instanceof ccs.ActionObject, "the action is kept under its file");
    assertEq([action.getName(), action.getLoop(), action.getUnitTime()], ["blink", true, 0.5], "read from the text");
    actions.initWithDictionaryEx("broken.json", "{not json", root);
    assertEq(actions.getActionByName("broken.json", "blink"), null, "a text that does not parse gives no actions");
    test.captureLog();
    [[function () { actions.initWithDictionaryEx("a.json", "{}"); },
      "js_engine_studio_ActionManagerEx_initWithDictionaryEx : wrong number of arguments: 2, was expecting 3"],
     [function () { actions.initWithDictionaryEx("a.json", "{}", null); },
      "js_engine_studio_ActionManagerEx_initWithDictionaryEx : Error processing arguments"],
     [function () { actions.initWithDictionaryEx("a.json", true, root); },
      "js_engine_studio_ActionManagerEx_initWithDictionaryEx : Error processing arguments"],
     [function () { actions.initWithDictionaryEx("a.json", "{}", {}); }, "Invalid Native Object"],
     [function () { ccs.ActionManager.prototype.initWithDictionaryEx.call({}, "a", "{}", root); },
      "js_engine_studio_ActionManagerEx_initWithDictionaryEx : Invalid Native Object"]]
        .forEach(function (row) {
            assertEq(error(row[0]), row[1], String(row[0]));
        });
    test.takeLog();
    actions.releaseActions();
    assertEq(actions.getActionByName("menu.json", "blink"), null, "released");
});

testCase("the data-manager singleton: one script object while it lives, unbound when destroyed", function () {
    var before = ccs.ArmatureDataManager.getInstance();
    assert(before === ccs.ArmatureDataManager.getInstance(), "the same object");
    ccs.ArmatureDataManager.destroyInstance();
    assertEq(error(function () { before.isAutoLoadSpriteFile(); }),
             "js_engine_studio_ArmatureDataManager_isAutoLoadSpriteFile : Invalid Native Object");
    var after = ccs.ArmatureDataManager.getInstance();
    assert(after !== before, "a new object for the new singleton");
    assertEq(after.getAnimationData("walker"), null, "which starts empty");
    var texture = ccs.TextureData.create();
    after.addTextureData("t", texture);
    assert(after.getTextureData("t") === texture, "stored under the empty configuration file");
    var actions = ccs.ActionManager.getInstance();
    assert(actions === ccs.ActionManager.getInstance(), "the action manager's one object");
    ccs.ActionManager.destroyInstance();
    assertEq(error(function () { actions.releaseActions(); }),
             "js_engine_studio_ActionManagerEx_releaseActions : Invalid Native Object");
});

ccs.ArmatureDataManager.destroyInstance();
ccs.ActionManager.destroyInstance();
