// .ccbi documents from scripts: the reader and its factory, loading node graphs and scenes with and
// without owners, what a loaded document draws, the animation manager's sequences and its
// completion callback, the lists of script-controlled documents, and the reader's own decoding at
// the end of its data.

var CCBI = fixture("ccb/");

// Textures of the sheets a document names are made with the view's GL context.
test.openGLView();

// A reader from the factory, resolving the files a document names in the fixture folder.
function reader() {
    var r = cc._Reader.create();
    r.setCCBRootPath(CCBI);
    return r;
}

testCase("the factory's readers share the library, whose script layer loader stays the first one", function () {
    var a = cc._Reader.create(), b = cc._Reader.create();
    assert(a instanceof cc._Reader && b instanceof cc._Reader && a !== b, "two readers");
    assert(a.load(CCBI + "script_layer.ccbi") instanceof cc.Node, "a node of the empty class name");
    assert(b.load(CCBI + "script_layer.ccbi") instanceof cc.Node, "with the second reader as well");
    test.captureLog();
    assertEq(new cc._Reader().load(CCBI + "script_layer.ccbi"), null, "a reader without the library knows no such class");
    test.takeLog();
    assertEq(Object.keys(cc._Reader).indexOf("create"), -1, "the statics are not enumerable");
});

testCase("constructors: by count, sharing another reader's settings, refusing other counts", function () {
    var first = cc._Reader.create();
    first.setCCBRootPath("some/root/");
    var shared = new cc._Reader(first);
    assert(shared !== first, "a new reader");
    assertEq(shared.getCCBRootPath(), "some/root/", "that shares the settings");
    assertEq(new cc._Reader(null, null).getCCBRootPath(), "", "library and assigner may be null");
    assertEq(new cc._Reader(null, null, null, null).getOwnerOutletNames(), [], "so may resolver and listener");
    assertEq(error(function () { new cc._Reader(1, 2, 3, 4, 5); }),
             "js_engine_builder_CCBReader_constructor : wrong number of arguments");
    test.captureLog();
    assertEq(error(function () { new cc._Reader({}); }), "Invalid Native Object", "an object without a native one");
    test.takeLog();
    var seen = null;
    var Manager = cc.BuilderAnimationManager;
    Manager.prototype._ctor = function () { seen = Array.prototype.slice.call(arguments); };
    try {
        assert(new Manager(1, "two", null) instanceof Manager, "any arguments");
    } finally {
        delete Manager.prototype._ctor;
    }
    assertEq(seen, [1, "two", null], "handed to _ctor");
});

testCase("load and loadScene: arguments, owners and refusals", function () {
    var r = reader();
    assert(r.load(CCBI + "minimal.ccbi") instanceof cc.Node, "a file alone");
    assert(r.load(CCBI + "minimal.ccbi", 5) instanceof cc.Node, "an owner without native object passes none");
    assert(r.load(CCBI + "minimal", new cc.Node(), {width: 10, height: 20}) instanceof cc.Node,
           "the suffix added, with a parent size");
    assertEq(r.getAnimationManager().getRootContainerSize(), {width: 10, height: 20}, "the size reaches the manager");
    var scene = cc._Reader.loadScene.call(r, CCBI + "minimal.ccbi");
    assert(scene instanceof cc.Scene, "a scene");
    assertEq(scene.getChildrenCount(), new cc.Scene().getChildrenCount() + 1, "holding the graph");
    test.captureLog();
    assertEq(error(function () { cc._Reader.loadScene.call(r, CCBI + "minimal.ccbi", 5); }), "Invalid Native Object",
             "a scene's owner must be bound");
    assertEq(error(function () { r.load({}); }), "Error processing arguments", "a file name that is no string");
    assertEq(error(function () { r.load("x", null, 5); }), "Error processing arguments", "a size that is none");
    assertEq(error(function () { cc._Reader.prototype.load.call({}, "x"); }), "Invalid Native Object");
    test.takeLog();
    // Counts out of range and a callback setter without arguments leave a catchable error.
    [[function () { r.load(); }, "no file"],
     [function () { r.load("a", null, {width: 1, height: 1}, 4); }, "four arguments"],
     [function () { r.getAnimationManager().setCompletedAnimationCallback(); }, "no target"]].forEach(function (c) {
        assertEq(error(c[0]), "wrong number of arguments", c[1]);
    });
    test.captureLog();
    assertEq(r.load(CCBI + "missing.ccbi"), null, "a missing document");
    test.takeLog();
});

testCase("a loaded document draws its nodes", function () {
    var scene = runningScene();
    var root = reader().load(CCBI + "drawn.ccbi", null, {width: 480, height: 320});
    assert(root instanceof cc.Layer, "the root layer");
    scene.addChild(root);
    test.step(2);
    [[100, 100, [255, 0, 0], "the red sprite"], [300, 200, [0, 0, 255], "the blue sprite"],
     [220, 40, [0, 255, 0], "the green layer"], [150, 250, [0, 0, 0], "nothing"]].forEach(function (c) {
        nearPixel(test.readPixel(c[0], c[1]), c[2], c[3]);
    });
    scene.removeChild(root);
});

testCase("the completion callback runs once per finished sequence, with its target as this", function () {
    var scene = runningScene();
    var r = reader();
    var root = r.load(CCBI + "chained.ccbi");
    // The root holds its manager: it lives as long as the root, the reader only for this frame.
    var manager = r.getAnimationManager();
    assertEq(manager.getRunningSequenceName(), "intro", "the auto-play sequence runs");
    var target = {name: "target"}, calls = [];
    manager.setCompletedAnimationCallback(target, function () {
        calls.push([this, manager.getLastCompletedSequenceName()]);
    });
    scene.addChild(root);
    test.compactGC();
    advance(3, 30);
    assertEq(calls.length, 2, "intro and the outro it chains to");
    assert(calls[0][0] === target && calls[1][0] === target, "this is the target");
    assertEq([calls[0][1], calls[1][1]], ["intro", "outro"], "in order");
    assertEq(manager.getRunningSequenceName(), null, "nothing runs after the last one");

    // A target without function, and a function without target, call nothing.
    var late = [];
    manager.setCompletedAnimationCallback({});
    manager.runAnimationsForSequenceNamed("outro");
    advance(1, 10);
    manager.setCompletedAnimationCallback(null, function () { late.push("called"); });
    manager.runAnimationsForSequenceNamed("outro");
    advance(1, 10);
    assertEq(late, [], "nothing called");
    scene.removeChild(root);
});

testCase("the animation manager's sequences, names and sizes", function () {
    var manager = new cc.BuilderAnimationManager();
    assertEq(manager.getRunningSequenceName(), null, "none runs");
    assertEq(manager.getRootNode(), null, "no root");
    var node = new cc.Node();
    node.setContentSize(30, 40);
    manager.setRootContainerSize({width: 5, height: 6});
    assertEq(manager.getContainerSize(node), {width: 30, height: 40}, "a node's content size");
    assertEq(manager.getContainerSize(null), {width: 5, height: 6}, "the root's for null");
    assertEq(manager.debug(), undefined);
    test.captureLog();
    assertEq(error(function () { manager.setSequences("intro"); }),
             "js_engine_builder_CCBAnimationManager_setSequences : Error processing arguments");
    assertEq(error(function () { manager.setCallFunc(null, "x"); }),
             "js_engine_builder_CCBAnimationManager_setCallFunc : Error processing arguments", "a null action");
    assertEq(error(function () { manager.actionForCallbackChannel(null); }),
             "js_engine_builder_CCBAnimationManager_actionForCallbackChannel : Error processing arguments");
    assertEq(error(function () { cc._Reader.setResolutionScale(NaN); }),
             "js_engine_builder_CCBReader_setResolutionScale : Error processing arguments");
    test.takeLog();
    var scene = runningScene();
    var r = reader();
    // Its auto-play sequence runs: the root goes through a running scene, which ends it.
    var root = r.load(CCBI + "chained.ccbi");
    scene.addChild(root);
    var loaded = r.getAnimationManager();
    assertEq([loaded.getSequenceId("outro"), loaded.getSequenceDuration("outro")], [1, 0.5], "the document's sequences");
    assertEq(loaded.getAutoPlaySequenceId(), 0);
    assertEq(loaded.getRunningSequenceName(), "intro");
    scene.removeChild(root);
});

testCase("a script-controlled document hands its lists to scripts", function () {
    var r = reader();
    var root = r.load(CCBI + "script_controlled.ccbi");
    assert(root instanceof cc.Node, "loaded");
    var manager = r.getAnimationManager();
    assertEq(manager.getDocumentControllerName(), "MainController");
    assertEq(manager.getKeyframeCallbacks(), ["2:onDone", "1:onTick"], "target type and name of each keyframe");
    var outlets = reader();
    outlets.load(CCBI + "script_outlets.ccbi");
    assertEq(outlets.getOwnerOutletNames(), ["ownerOutlet"], "the owner's outlets");
    assertEq(outlets.getOwnerCallbackNames(), ["onTap"], "and callbacks");
    assertEq(outlets.getOwnerOutletNodes().length, 1, "with their nodes");
    var documentManager = outlets.getAnimationManager();
    assertEq(documentManager.getDocumentCallbackNames(), ["onDocTap"], "the document's callbacks");
    assertEq(outlets.getAnimationManagersForNodes().length, outlets.getNodesWithAnimationManagers().length,
             "a manager per root");
});

testCase("the reader's decoding stops at the end of its data", function () {
    test.captureLog();
    var fresh = new cc._Reader();
    assertEq(fresh.readUTF8(), "", "no data at all");
    assertEq(fresh.readCallbackKeyframesForSeq(null), false, "no keyframes to read");
    assertEq(fresh.readSoundKeyframesForSeq(null), false);
    var used = reader();
    used.load(CCBI + "minimal.ccbi");
    for (var i = 0; i < 3; i++)
        assertEq(used.readUTF8(), "", "past a loaded document's end, however often");
    assertEq(used.readCallbackKeyframesForSeq(null), false);
    test.takeLog();
});

testCase("a menu item of a script layer resolves through the layer and calls nothing without owner", function () {
    var root = reader().load(CCBI + "script_layer.ccbi");
    var item = root.getChildren()[0].getChildren()[0];
    assert(item instanceof cc.MenuItem, "the item");
    item.activate();
    assert(true, "activating it calls nothing");
});
