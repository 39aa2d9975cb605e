// Editor scene files from scripts: the scene loader singleton and its natives, node trees with a
// per-node callback and what a loaded scene draws; the bone and skeleton nodes of timeline
// skeletons; the per-node extension data.

// The fixture folder is no search path here: the nested file is found beside the scene.
var SCENE = fixture("studio/scene.csb");

// The scene loaded, its nested timeline then stopped: the action manager would keep the nodes of a
// running timeline outside any scene alive.
function loadScene(callback) {
    var root = arguments.length ? ccs.CSLoader.createNode(SCENE, callback) : ccs.CSLoader.createNode(SCENE);
    (function stop(node) {
        node.stopAllActions();
        node.getChildren().forEach(stop);
    })(root);
    return root;
}

testCase("the loader singleton is bound weakly and unbound when it is destroyed", function () {
    var loader = ccs.CSLoader.getInstance();
    assert(loader === ccs.CSLoader.getInstance(), "one script object while it lives");
    assertEq([ccs.CSLoader.prototype.__is_ref, loader._className], [false, "CSLoader"], "not counted");
    loader.setJsonPath("a/b");
    assertEq(loader.getJsonPath(), "a/b", "its natives reach it");
    ccs.CSLoader.destroyInstance();
    test.captureLog();
    assertEq(error(function () { loader.getJsonPath(); }), "js_engine_studio_CSLoader_getJsonPath : Invalid Native Object",
             "the old object after destroyInstance");
    test.takeLog();
    var fresh = ccs.CSLoader.getInstance();
    assert(fresh !== loader, "a new script object for the new loader");
    assertEq(fresh.getJsonPath(), "", "which starts anew");
    assertEq(error(function () { new ccs.CSLoader(); }), "", "new is refused without a message");
});

testCase("createNode with a callback sees every node below the root, with the loader as this", function () {
    var seen = [], self = null;
    var root = loadScene(function (node) {
        self = this;
        seen.push(node.getName());
    });
    assert(root instanceof cc.Node, "the root");
    assertEq(seen, ["B", "C", "A", "leaf", "inner"], "children before parents, the nested file's nodes too");
    assert(self === ccs.CSLoader, "this is the loader's constructor object");
    assert(root.getChildByName("A") instanceof cc.Node, "the tree is built");
    var inner = root.getChildByName("inner");
    assert(inner.getChildByName("leaf") instanceof cc.Node, "the nested file, found beside the scene");
    assertEq([inner.getPositionX(), inner.getPositionY()], [5, 6], "with the project node's options");
    assert(loadScene() instanceof cc.Node, "without a callback");
    assert(loadScene(null) instanceof cc.Node, "a callback that is no function loads without one");
    assertEq(ccs.CSLoader.createNode(fixture("studio/timelines.json"), function () {}), null,
             "the callback form reads .csb files only");
});

testCase("a throwing node callback is reported and the load goes on", function () {
    var seen = [];
    test.captureLog();
    var root = loadScene(function (node) {
        seen.push(node.getName());
        if (node.getName() === "C")
            throw new Error("node trouble");
    });
    var log = test.takeLog();
    assertEq(seen.length, 5, "every node");
    assert(root instanceof cc.Node, "the root comes back");
    assert(String(log).indexOf("node trouble") >= 0, "reported");
});

testCase("the loader's natives without a script form refuse, the others check their arguments", function () {
    var loader = ccs.CSLoader.getInstance();
    test.captureLog();
    [[function () { loader.nodeWithFlatBuffers(null); },
      "js_engine_studio_CSLoader_nodeWithFlatBuffers : Error processing arguments"],
     [function () { loader.nodeWithFlatBuffersForSimulator({}); },
      "js_engine_studio_CSLoader_nodeWithFlatBuffersForSimulator : Error processing arguments"],
     [function () { loader.nodeWithFlatBuffers(); },
      "js_engine_studio_CSLoader_nodeWithFlatBuffers : wrong number of arguments: 0, was expecting 1"],
     [function () { loader.bindCallback("a", "Click", new cc.Node(), null); },
      "js_engine_studio_CSLoader_bindCallback : Error processing arguments"],
     [function () { loader.bindCallback("a", "Click", 5, null); },
      "js_engine_studio_CSLoader_bindCallback : Error processing arguments"],
     [function () { loader.bindCallback("a", "Click", {}, null); }, "Invalid Native Object"],
     [function () { ccs.CSLoader.createNode(); }, "js_engine_studio_CSLoader_createNode : wrong number of arguments"],
     [function () { ccs.CSLoader.createTimeline(); }, "js_engine_studio_CSLoader_createTimeline : wrong number of arguments"],
     [function () { ccs.CSLoader.getInstance(1); }, "js_engine_studio_CSLoader_getInstance : wrong number of arguments"]]
        .forEach(function (row) {
            assertEq(error(row[0]), row[1], String(row[0]));
        });
    test.takeLog();
    assertEq(loader.bindCallback("a", "Click", null, null), false, "nothing to bind");
    assert(ccs.CSLoader.createTimeline(fixture("studio/timelines.csb")) instanceof ccs.ActionTimeline, "a timeline");
    assertEq(ccs.CSLoader.createTimeline(fixture("studio/missing.csb")), null, "none for a missing file");
});

testCase("JSON node files load from a file or from their text; init fills the tables once", function () {
    // The file's sprite needs the GL view.
    test.openGLView();
    var loader = ccs.CSLoader.getInstance();
    assertEq(loader.init(), undefined, "a second init changes nothing");
    var fromFile = loader.loadNodeWithFile(fixture("studio/timelines.json"));
    assert(fromFile instanceof cc.Node, "the file's root");
    assert(fromFile.getChildren()[0] instanceof cc.Sprite, "with its sprite child");
    var text = '{"nodeTree": {"classname": "Node", "options": {"x": 12, "y": 34}, "children": [' +
               '{"classname": "Node", "options": {"rotation": 30}}]}}';
    var fromText = loader.loadNodeWithContent(text);
    assert(fromText instanceof cc.Node, "the text's root");
    assertEq([fromText.getPositionX(), fromText.getPositionY()], [12, 34], "with its options");
    assertEq(fromText.getChildren()[0].getRotation(), 30, "and its child");
    test.captureLog();
    assertEq(loader.loadNodeWithContent("{"), null, "text that is no JSON gives null");
    assertEq(loader.loadNodeWithFile(fixture("studio/missing.json")), null, "so does a missing file");
    var missingLine = test.takeLog();
    assert(missingLine.indexOf("the node file cannot be read") >= 0 && missingLine.indexOf("larger than") < 0,
           "a missing file is not called too large: " + missingLine);
    test.captureLog();
    [[function () { loader.loadNodeWithContent(); },
      "js_engine_studio_CSLoader_loadNodeWithContent : wrong number of arguments: 0, was expecting 1"],
     [function () { loader.init(1); }, "js_engine_studio_CSLoader_init : wrong number of arguments: 1, was expecting 0"]]
        .forEach(function (row) {
            assertEq(error(row[0]), row[1], String(row[0]));
        });
    test.takeLog();
});

testCase("a loaded scene draws its sprites", function () {
    test.openGLView();
    var scene = runningScene();
    var root = ccs.CSLoader.createNode("studio/red_scene.csb");
    assert(root instanceof cc.Node, "loaded through the search path");
    scene.addChild(root);
    test.step(2);
    nearPixel(test.readPixel(120, 160), [255, 0, 0], "inside the red sprite");
    nearPixel(test.readPixel(120, 180), [0, 0, 0], "above it");
});

testCase("bone and skeleton nodes: skins, racks and the bone map", function () {
    var skeleton = ccs.SkeletonNode.create();
    assertEq(skeleton.getAllSubBonesMap(), {}, "no bones yet");
    var bone = ccs.BoneNode.create(40);
    assertEq(bone.getDebugDrawLength(), 40, "the rack length");
    bone.setName("arm");
    skeleton.addChild(bone);
    assert(skeleton.getBoneNode("arm") === bone && skeleton.getAllSubBonesMap().arm === bone, "found by name");
    assert(bone.getRootSkeletonNode() === skeleton, "its skeleton");
    var skin = new cc.Sprite();
    skin.setName("hand");
    bone.addSkin(skin, true);
    bone.addSkin(null, false, false);
    assertEq(bone.getSkins().length, 1, "null adds nothing");
    bone.displaySkin("hand", true);
    bone.displaySkin(null, true);
    skeleton.addSkinGroup("g", {arm: "hand"});
    skeleton.changeSkins("g");
    skeleton.changeSkins({});
    skeleton.changeSkins(null);
    bone.setDebugDrawColor({r: 255, g: 0, b: 0, a: 255});
    assertEq(bone.getDebugDrawColor(), {r: 255, g: 0, b: 0, a: 255}, "the rack colour in 0-255");
    test.captureLog();
    [[function () { bone.displaySkin(true, true); }, "js_engine_studio_BoneNode_displaySkin : wrong number of arguments"],
     [function () { bone.displaySkin({}, true); }, "Invalid Native Object"],
     [function () { bone.addSkin(5, true); }, "js_engine_studio_BoneNode_addSkin : wrong number of arguments"],
     [function () { bone.getChildBones(1); }, "js_engine_studio_BoneNode_getChildBones : wrong number of arguments"],
     [function () { ccs.BoneNode.create("x"); }, "js_engine_studio_BoneNode_create : wrong number of arguments"],
     [function () { ccs.SkeletonNode.create(1); }, "js_engine_studio_SkeletonNode_create : wrong number of arguments"],
     [function () { skeleton.changeSkins(5, 6); }, "js_engine_studio_SkeletonNode_changeSkins : wrong number of arguments"]]
        .forEach(function (row) {
            assertEq(error(row[0]), row[1], String(row[0]));
        });
    test.takeLog();
});

testCase("script subclasses of bone nodes, skeletons and armatures keep their native objects in a scene", function () {
    var scene = runningScene();
    var made = [ccs.BoneNode, ccs.SkeletonNode, ccs.Armature].map(function (Base) {
        var Sub = Base.extend({ctor: function () { this._super(); this.tagged = true; }});
        var node = new Sub();
        scene.addChild(node);
        return node;
    });
    test.compactGC();
    test.step(2);
    made.forEach(function (node) {
        assert(node.tagged && node.getParent() === scene, node._className + " is still bound and staged");
    });
});

testCase("the extension data component carries the action tag and the custom property", function () {
    var data = ccs.ComExtensionData.create();
    assert(data instanceof cc.Component, "a component");
    data.setActionTag(7);
    data.setCustomProperty("p");
    assertEq([data.getActionTag(), data.getCustomProperty()], [7, "p"], "stored");
    assertEq(new ccs.ComExtensionData().getActionTag(), 0, "new makes one too");
});

ccs.CSLoader.destroyInstance();
