// The armature data records from scripts: their fields as accessor properties (numbers, integers,
// flags, names, lists and maps, built aside and stored whole), their functions, and the records
// that have no script class.

testCase("number, integer and flag fields store what the script assigns, converted by the member's type", function () {
    var base = new ccs.BaseData();
    var movement = ccs.MovementData.create();
    var texture = ccs.TextureData.create();
    // [record, property, assigned, read back]
    [[base, "x", 3, 3], [base, "y", -0.5, -0.5], [base, "zOrder", 2.9, 2], [base, "zOrder", -2.9, -2],
     [base, "scaleX", 1.5, 1.5], [base, "tweenRotate", 2, 2], [base, "a", 7.8, 7], [base, "isUseColorInfo", 1, true],
     [movement, "loop", 0, false], [movement, "duration", 12.7, 12], [movement, "scale", 0.25, 0.25],
     [movement, "tweenEasing", -1, -1], [texture, "width", 40, 40], [texture, "pivotY", 0.75, 0.75]]
        .forEach(function (c) {
            c[0][c[1]] = c[2];
            assertEq(c[0][c[1]], c[3], c[0]._className + "." + c[1] + " = " + c[2]);
        });
    assertEq([base.scaleY, base.r, movement.durationTo, texture.pivotX], [1, 255, 0, 0.5], "the engine's defaults");
    assertEq(Object.prototype.hasOwnProperty.call(base, "x"), false, "the field lives on the prototype, not the object");
});

testCase("the colour of a base record is its four colour fields", function () {
    var base = ccs.BaseData.create();
    base.setColor({r: 10, g: 20, b: 30, a: 40});
    assertEq([base.r, base.g, base.b, base.a], [10, 20, 30, 40], "setColor fills the fields");
    base.g = 99;
    assertEq(base.getColor(), {r: 10, g: 99, b: 30, a: 40}, "getColor reads them");
    assert(ccs.BaseData.create() !== ccs.BaseData.create(), "each create makes a new record");
});

testCase("a record's fields on an object without a native record are refused catchably, naming the accessor", function () {
    [[ccs.BaseData.prototype, "x", "js_get_BaseData_x", "js_set_BaseData_x"],
     [ccs.MovementData.prototype, "loop", "js_get_MovementData_loop", "js_set_MovementData_loop"],
     [ccs.ContourData.prototype, "vertextList", "js_get_ContourData_vertexList", "js_set_ContourData_vertexList"],
     [ccs.TextureData.prototype, "contourDataList", "js_get_TextureData_contourDataList",
      "js_set_TextureData_contourDataList"]]
        .forEach(function (c) {
            assertEq(error(function () { return c[0][c[1]]; }), c[2] + " : Invalid native object.", "get " + c[1]);
            assertEq(error(function () { c[0][c[1]] = 1; }), c[3] + " : Invalid native object.", "set " + c[1]);
        });
});

testCase("names convert as strings; anything else is refused and the name kept", function () {
    test.captureLog();
    [[ccs.AnimationData.create(), "js_set_AnimationData_name"], [ccs.MovementData.create(), "js_set_MovementData_name"],
     [ccs.TextureData.create(), "js_set_TextureData_name"]]
        .forEach(function (c) {
            c[0].name = "walk";
            c[0].name = 12;
            assertEq(c[0].name, "12", "a number in its string form");
            [true, undefined, null, {}].forEach(function (bad) {
                assertEq(error(function () { c[0].name = bad; }), c[1] + " : Error processing arguments", String(bad));
            });
            assertEq(c[0].name, "12", "the name is kept");
        });
    test.takeLog();
});

testCase("the contour's vertextList (so spelt) takes the points of an array and skips the rest", function () {
    var contour = ccs.ContourData.create();
    contour.vertextList = [{x: 1, y: 2}, 7, {x: 3, y: 4}];
    assertEq(contour.vertextList, [{x: 1, y: 2}, {x: 3, y: 4}], "two points stored");
    contour.addVertex({x: 5, y: 6});
    assertEq(contour.vertextList.length, 3, "addVertex appends");
    contour.vertexList = [];
    assertEq(contour.vertextList.length, 3, "the other spelling is a plain property");
    assertThrows(function () { contour.vertextList = 5; });
    assertEq(contour.vertextList.length, 3, "a value that is no array changes nothing");
});

testCase("contourDataList holds bound contours; a bad element leaves the list as it was", function () {
    var texture = ccs.TextureData.create();
    var a = ccs.ContourData.create(), b = ccs.ContourData.create();
    texture.contourDataList = [a, b];
    assertEq(texture.contourDataList.length, 2, "both stored");
    assert(texture.contourDataList[0] === a && texture.getContourData(1) === b, "the same script objects");
    test.captureLog();
    assertEq(error(function () { texture.contourDataList = [a, {}]; }), "Invalid Native Object");
    assertEq(error(function () { texture.contourDataList = [7]; }),
             "js_set_TextureData_contourDataList : Error processing arguments");
    assertEq(error(function () { texture.contourDataList = [new ccs.BaseData()]; }),
             "js_set_TextureData_contourDataList : Error processing arguments", "a record of another class");
    test.takeLog();
    assertEq(texture.contourDataList.length, 2, "unchanged after each refusal");
    assertEq([texture.getContourData(2), texture.getContourData(-1), texture.getContourData(1e10)], [null, null, null],
             "an index outside the list gives null");
});

testCase("movementDataDic and movementNames of an animation record are replaced whole", function () {
    var animation = ccs.AnimationData.create();
    assertEq([animation.getMovementCount(), animation.getMovement("walk")], [0, null], "a new record");
    var walk = ccs.MovementData.create(), run = ccs.MovementData.create();
    walk.name = "walk";
    animation.addMovement(walk);
    assertEq([animation.getMovementCount(), animation.movementNames], [1, ["walk"]], "addMovement");
    assert(animation.getMovement("walk") === walk, "found by name");
    animation.movementDataDic = {walk: walk, run: run};
    var dic = animation.movementDataDic;
    assertEq(Object.keys(dic).sort(), ["run", "walk"], "the two entries");
    assert(dic.run === run, "their script objects");
    test.captureLog();
    assertEq(error(function () { animation.movementDataDic = {walk: 1}; }),
             "js_set_AnimationData_movementDataDic : Error processing arguments.");
    assertEq(error(function () { animation.movementDataDic = {walk: {}}; }),
             "js_set_AnimationData_movementDataDic : Invalid Native Object.");
    assertEq(error(function () { animation.movementDataDic = 3; }),
             "js_set_AnimationData_movementDataDic: the js value is not an object.");
    assertEq(error(function () { animation.movementNames = "walk"; }),
             "js_set_AnimationData_movementNames : Error processing arguments.");
    test.takeLog();
    animation.movementDataDic = null;
    assertEq(Object.keys(animation.movementDataDic).sort(), ["run", "walk"], "null and the refusals keep the map");
    animation.movementNames = ["a", "b"];
    assertEq(animation.movementNames, ["a", "b"], "names replaced");
});

testCase("nulls the engine would read through are refused as conversions", function () {
    test.captureLog();
    [[function () { ccs.AnimationData.create().addMovement(null); }, "js_engine_studio_AnimationData_addMovement"],
     [function () { ccs.TextureData.create().addContourData(null); }, "js_engine_studio_TextureData_addContourData"],
     [function () { ccs.MovementData.create().addMovementBoneData(null); },
      "js_engine_studio_MovementData_addMovementBoneData"],
     [function () { ccs.Tween.create(null); }, "js_engine_studio_Tween_create"],
     [function () { new ccs.Tween().init(null); }, "js_engine_studio_Tween_init"],
     [function () { new ccs.Tween().play(null, 0, 0, 0, 0); }, "js_engine_studio_Tween_play"],
     [function () { ccs.DisplayManager.create(null); }, "js_engine_studio_DisplayManager_create"],
     [function () { new ccs.DisplayManager().init(null); }, "js_engine_studio_DisplayManager_init"],
     [function () { ccs.Bone.create("b").addChildBone(null); }, "js_engine_studio_Bone_addChildBone"],
     [function () { ccs.Bone.create("b").setBoneData(null); }, "js_engine_studio_Bone_setBoneData"],
     [function () { ccs.Armature.create().addBone(null, ""); }, "js_engine_studio_Armature_addBone"],
     [function () { ccs.Armature.create().removeBone(null, true); }, "js_engine_studio_Armature_removeBone"],
     [function () { ccs.Armature.create().changeBoneParent(null, "x"); }, "js_engine_studio_Armature_changeBoneParent"],
     [function () { ccs.ArmatureDataManager.getInstance().addTextureData("t", null); },
      "js_engine_studio_ArmatureDataManager_addTextureData"],
     [function () { ccs.ArmatureDataManager.getInstance().addAnimationData("t", null); },
      "js_engine_studio_ArmatureDataManager_addAnimationData"],
     [function () { ccs.ArmatureDataManager.getInstance().addArmatureData("t", null); },
      "js_engine_studio_ArmatureDataManager_addArmatureData"],
     [function () { new ccs.Skin().setBone(null); }, "js_engine_studio_Skin_setBone"]]
        .forEach(function (c) {
            assertEq(error(c[0]), c[1] + " : Error processing arguments", c[1]);
        });
    // A bound object of another class is no bone.
    assertEq(error(function () { new ccs.Skin().setBone(ccs.Armature.create()); }),
             "js_engine_studio_Skin_setBone : Error processing arguments", "an armature where a bone goes");
    test.takeLog();
});

testCase("results of classes without a script class are null; such arguments take only null", function () {
    var movement = ccs.MovementData.create();
    assertEq(movement.getMovementBoneData("bone00"), null, "a movement bone record");
    var manager = ccs.ArmatureDataManager.getInstance();
    assertEq([manager.getArmatureData("nothing"), manager.getArmatureDatas()], [null, null], "armature data");
    assertEq([ccs.Armature.create().getArmatureData(), ccs.DecorativeDisplay.create().getDisplayData()], [null, null],
             "an armature's data, a display's data");
    ccs.Armature.create().setArmatureData(null);
    ccs.DecorativeDisplay.create().setDisplayData(null);
    test.captureLog();
    assertEq(error(function () { ccs.DecorativeDisplay.create().setDisplayData(ccs.BaseData.create()); }),
             "js_engine_studio_DecorativeDisplay_setDisplayData : Error processing arguments", "a record of another class");
    test.takeLog();
});

// The data manager singleton holds what armatures made here registered; it goes with the run.
ccs.ArmatureDataManager.destroyInstance();
