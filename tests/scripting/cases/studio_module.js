// The ccs namespace as registration leaves it: its classes in their fixed order, each on its
// parent's prototype with its markers, and the constructors of each kind.

// Every class the module registers, in its fixed registration order; a build defines some of them,
// always in this order.
var ORDER = [
    "BoneNode", "SkeletonNode", "Frame", "ScaleFrame", "ProcessBase", "Tween", "ContourData", "ComAudio",
    "ActionTimeline", "InnerActionFrame", "ActionTimelineData", "MovementData", "ArmatureDataManager",
    "ColorFrame", "ZOrderFrame", "Timeline", "CSLoader", "ColliderBody", "InputDelegate", "ComController",
    "DecorativeDisplay", "SkewFrame", "RotationSkewFrame", "ColliderFilter", "VisibleFrame", "PositionFrame",
    "RotationFrame", "ColliderDetector", "BatchNode", "ActionObject", "Skin", "EventFrame", "ComRender",
    "DisplayManager", "ArmatureAnimation", "Armature", "ActionManager", "Bone", "ComAttribute", "TextureData",
    "BlendFuncFrame", "AlphaFrame", "ComExtensionData", "AnimationData", "AnchorPointFrame", "TextureFrame",
    "BaseData",
];

// script class: [parent prototype (a ccs name or an object), _className]
var SHAPES = {
    Frame: [Object.prototype, "Frame"],
    Timeline: [Object.prototype, "Timeline"],
    ActionTimelineData: [Object.prototype, "ActionTimelineData"],
    ActionTimeline: [cc.Action.prototype, "ActionTimeline"],
    ScaleFrame: ["Frame", "ScaleFrame"],
    InnerActionFrame: ["Frame", "InnerActionFrame"],
    ColorFrame: ["Frame", "ColorFrame"],
    ZOrderFrame: ["Frame", "ZOrderFrame"],
    SkewFrame: ["Frame", "SkewFrame"],
    RotationSkewFrame: ["SkewFrame", "RotationSkewFrame"],
    VisibleFrame: ["Frame", "VisibleFrame"],
    PositionFrame: ["Frame", "PositionFrame"],
    RotationFrame: ["Frame", "RotationFrame"],
    EventFrame: ["Frame", "EventFrame"],
    BlendFuncFrame: ["Frame", "BlendFuncFrame"],
    AlphaFrame: ["Frame", "AlphaFrame"],
    AnchorPointFrame: ["Frame", "AnchorPointFrame"],
    TextureFrame: ["Frame", "TextureFrame"],
};

testCase("ccs defines its classes in their fixed order", function () {
    assertEq(ORDER.length, 47, "the module's classes");
    var defined = Object.getOwnPropertyNames(ccs).filter(function (name) {
        return typeof ccs[name] === "function" && ccs[name].prototype && ccs[name].prototype.__nativeObj;
    });
    defined.forEach(function (name) {
        assert(ORDER.indexOf(name) >= 0, "ccs." + name + " has a place in the order");
    });
    var places = defined.map(function (name) { return ORDER.indexOf(name); });
    assertEq(places, places.slice().sort(function (a, b) { return a - b; }), "defined in registration order");
    Object.keys(SHAPES).forEach(function (name) {
        assert(defined.indexOf(name) >= 0, "ccs." + name + " is defined");
    });
});

testCase("every ccs class chains to its parent and carries its markers", function () {
    Object.keys(SHAPES).forEach(function (name) {
        var shape = SHAPES[name];
        var proto = ccs[name].prototype;
        var parent = typeof shape[0] === "string" ? ccs[shape[0]].prototype : shape[0];
        assert(Object.getPrototypeOf(proto) === parent, name + ": parent prototype");
        assertEq([proto._className, proto.__nativeObj, proto.__is_ref], [shape[1], true, true], name + ": markers");
        assertEq(ccs[name].extend, undefined, name + ": no extend");
        assertEq(Object.prototype.hasOwnProperty.call(proto, "ctor"), false, name + ": no ctor");
    });
});

// The armature, display, node, loader and component classes: [parent prototype, _className,
// __is_ref, extend].
var ARMATURE_SHAPES = {
    BoneNode: [cc.Node.prototype, "BoneNode", true, true],
    SkeletonNode: ["BoneNode", "SkeletonNode", true, true],
    ProcessBase: [Object.prototype, "ProcessBase", true, false],
    Tween: ["ProcessBase", "Tween", true, false],
    ContourData: [Object.prototype, "ContourData", true, false],
    MovementData: [Object.prototype, "MovementData", true, false],
    ArmatureDataManager: [Object.prototype, "ArmatureDataManager", true, false],
    CSLoader: [Object.prototype, "CSLoader", false, false],
    ColliderBody: [Object.prototype, "ColliderBody", true, false],
    DecorativeDisplay: [Object.prototype, "DecorativeDisplay", true, false],
    ColliderDetector: [Object.prototype, "ColliderDetector", true, false],
    BatchNode: [cc.Node.prototype, "BatchNode", true, false],
    ActionObject: [Object.prototype, "ActionObject", true, false],
    Skin: [cc.Sprite.prototype, "Skin", true, false],
    DisplayManager: [Object.prototype, "DisplayManager", true, false],
    ArmatureAnimation: ["ProcessBase", "ArmatureAnimation", true, false],
    Armature: [cc.Node.prototype, "Armature", true, true],
    ActionManager: [Object.prototype, "ActionManagerEx", true, false],
    Bone: [cc.Node.prototype, "Bone", true, false],
    TextureData: [Object.prototype, "TextureData", true, false],
    ComExtensionData: [cc.Component.prototype, "ComExtensionData", true, false],
    ComAudio: [cc.Component.prototype, "ComAudio", true, false],
    ComAttribute: [cc.Component.prototype, "ComAttribute", true, false],
    ComRender: [cc.Component.prototype, "ComRender", true, false],
    ComController: [cc.Component.prototype, "ComController", true, true],
    InputDelegate: [Object.prototype, "InputDelegate", false, false],
    ColliderFilter: [Object.prototype, "ColliderFilter", false, false],
    AnimationData: [Object.prototype, "AnimationData", true, false],
    BaseData: [Object.prototype, "BaseData", true, false],
};

testCase("the armature, node, loader and component classes chain to their parents with their markers", function () {
    Object.keys(ARMATURE_SHAPES).forEach(function (name) {
        var shape = ARMATURE_SHAPES[name];
        var proto = ccs[name].prototype;
        var parent = typeof shape[0] === "string" ? ccs[shape[0]].prototype : shape[0];
        assert(Object.getPrototypeOf(proto) === parent, name + ": parent prototype");
        assertEq([proto._className, proto.__nativeObj, proto.__is_ref], [shape[1], true, shape[2]], name + ": markers");
        assertEq(ccs[name].extend === cc.Class.extend, shape[3], name + ": extend");
        assertEq(Object.prototype.hasOwnProperty.call(proto, "ctor"), shape[3], name + ": its own ctor with extend");
    });
});

testCase("the refused constructors fail catchably and without a message", function () {
    ["ArmatureDataManager", "CSLoader", "ColliderBody", "DecorativeDisplay", "ColliderDetector", "BatchNode",
     "ActionManager", "InputDelegate", "ColliderFilter"].forEach(function (name) {
        assertEq(error(function () { new ccs[name](); }), "", "new ccs." + name);
    });
});

testCase("new ccs.Frame() says that the class cannot be constructed, catchably", function () {
    var message = null;
    try {
        new ccs.Frame();
    } catch (e) {
        message = String(e.message);
    }
    assertEq(message, "Constructor for the requested class is not available, please refer to the API reference.");
});
