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

testCase("new ccs.Frame() says that the class cannot be constructed, catchably", function () {
    var message = null;
    try {
        new ccs.Frame();
    } catch (e) {
        message = String(e.message);
    }
    assertEq(message, "Constructor for the requested class is not available, please refer to the API reference.");
});
