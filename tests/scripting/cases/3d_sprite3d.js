// 3D sprites from scripts: each model format loads and draws, a model that does not load gives
// null and one log line, meshes and skeletons by index (null outside the range), the animation
// that moves an attach node with its bone, the model cache, model readers that belong to their
// script objects, and the asynchronous load that calls back once.

test.openGLView();

var C3B = fixture("models3d/cube.c3b"), C3T = fixture("models3d/cube.c3t"), OBJ = fixture("models3d/cube.obj");
var ARM = fixture("models3d/arm.c3b");
// The camera flag the cases' cameras and sprites share.
var USER1 = 2;

// A scene whose default camera looks at the origin from 5 along z.
function lookingScene() {
    var scene = new cc.Scene();
    var camera = cc.Camera.createPerspective(60, 480 / 320, 1, 100);
    camera.setCameraFlag(USER1);
    camera.setPosition3D({x: 0, y: 0, z: 5});
    camera.lookAt({x: 0, y: 0, z: 0}, {x: 0, y: 1, z: 0});
    scene.addChild(camera);
    return runningScene(scene);
}

testCase("a sprite of each model format draws its textured cube at the middle of the view", function () {
    [C3B, C3T, OBJ].forEach(function (path) {
        var scene = lookingScene();
        var sprite = jsb.Sprite3D.create(path);
        assert(sprite instanceof jsb.Sprite3D, path);
        assert(sprite.getMeshCount() + sprite.getChildrenCount() > 0, path + ": meshes, or child sprites with them");
        sprite.setCameraMask(USER1);
        scene.addChild(sprite);
        test.step(1);
        var middle = test.readPixel(240, 160), corner = test.readPixel(2, 2);
        assert(middle[0] + middle[1] + middle[2] > corner[0] + corner[1] + corner[2] + 30,
               path + ": the cube covers the middle (" + middle + " against " + corner + ")");
        var box = sprite.getAABB();
        assertEq(Object.keys(box), ["min", "max"], "min and max are enumerable");
        // An OBJ file's shapes are child sprites: the root's own box is empty.
        if (path !== OBJ)
            assertNear(box.max.x - box.min.x, 2, 1e-4, path + ": the unit half-size box");
    });
    assertEq(error(function () { jsb.Sprite3D.create(C3B).getAABB(1); }),
             "js_engine_Sprite3D_getAABB : wrong number of arguments");
});

testCase("a model that does not load gives null and one log line", function () {
    test.captureLog();
    assertEq(jsb.Sprite3D.create(fixture("models3d/bad_magic.c3b")), null);
    var lines = test.takeLog().split("\n").filter(function (line) { return line.length > 0; });
    assertEq(lines.length, 1, "one line: " + JSON.stringify(lines));
    assertEq(error(function () { jsb.Sprite3D.create(C3B, "a", "b"); }),
             "js_engine_3d_Sprite3D_create : wrong number of arguments");
});

testCase("meshes, materials and bones by index: null outside the range, and records refused", function () {
    var sprite = jsb.Sprite3D.create(C3B);
    var mesh = sprite.getMeshByIndex(0);
    assert(mesh instanceof jsb.Mesh);
    assertEq(sprite.getMesh(), mesh, "one script object per mesh");
    assertEq(sprite.getMeshes()[0], mesh);
    test.captureLog();
    assertEq([sprite.getMeshByIndex(1), sprite.getMeshByIndex(-1), sprite.getMaterial(5)], [null, null, null]);
    test.takeLog();
    assertEq(new jsb.Sprite3D().getMesh(), null, "a sprite without meshes");
    var material = sprite.getMaterial(0);
    assert(material instanceof cc.Material, "the mesh's material");
    assertEq(error(function () { sprite.setMaterial(material, 1); }),
             "js_engine_3d_Sprite3D_setMaterial : wrong number of arguments");
    sprite.setMaterial(material, 0);
    var count = mesh.getMeshVertexAttribCount();
    assertEq(count, 3, "position, normal, texture coordinate");
    var first = mesh.getMeshVertexAttribute(0);
    assertEq(Object.keys(first), ["size", "type", "vertexAttrib", "attribSizeBytes"]);
    assertEq([first.size, first.attribSizeBytes], [3, 12]);
    [count, -1].forEach(function (index) {
        assertEq(error(function () { mesh.getMeshVertexAttribute(index); }),
                 "js_engine_3d_Mesh_getMeshVertexAttribute : Error processing arguments", "index " + index);
    });
    var bare = new jsb.Mesh();
    assertEq([bare.getMeshVertexAttribCount(), bare.getVertexSizeInBytes(), bare.getMeshIndexData()], [0, 0, null],
             "a mesh from new has no index data");
    assertEq(error(function () { bare.getMeshVertexAttribute(0); }),
             "js_engine_3d_Mesh_getMeshVertexAttribute : Error processing arguments");

    var arm = jsb.Sprite3D.create(ARM), skeleton = arm.getSkeleton();
    assert(skeleton instanceof jsb.Skeleton3D);
    assertEq([skeleton.getBoneCount(), skeleton.getRootCount()], [2, 1]);
    var upper = skeleton.getBoneByName("upper");
    assert(upper instanceof jsb.Bone3D, "a bone is an object of its class");
    assertEq(skeleton.getRootBone(0), upper, "the root");
    assertEq(skeleton.getBoneByIndex(skeleton.getBoneIndex(upper)), upper);
    assertEq([skeleton.getRootBone(1), skeleton.getRootBone(-1), skeleton.getBoneByIndex(2)], [null, null, null]);
    assert(arm.getMesh().getSkin() instanceof jsb.MeshSkin, "a skinned mesh's skin");
    assert(arm.getMesh().getMeshIndexData() instanceof jsb.MeshIndexData);
    ["Bone3D", "MeshSkin", "MeshIndexData", "Animation3DCurve"].forEach(function (name) {
        assertEq(error(function () { new jsb[name](); }), "", "new jsb." + name);
    });
    assertEq(error(function () { jsb.AttachNode.create(null); }),
             "js_engine_3d_AttachNode_create : Error processing arguments", "an attach node needs a bone");
});

testCase("an animation moves the attach node of the bone it turns", function () {
    var scene = runningScene();
    var arm = jsb.Sprite3D.create(ARM);
    scene.addChild(arm);
    var hand = arm.getAttachNode("lower");
    assert(hand instanceof jsb.AttachNode);
    var animation = jsb.Animation3D.create(ARM);
    assertEq(animation, jsb.Animation3D.create(ARM, ""), "the default animation, shared");
    assertNear(animation.getDuration(), 1, 1e-6);
    assert(animation.getBoneCurveByName("lower") instanceof jsb.Animation3DCurve);
    assertEq(animation.getBoneCurveByName("nobody"), null);
    var before = hand.convertToWorldSpaceAR({x: 0, y: 1});
    var animate = jsb.Animate3D.create(animation);
    assert(animate instanceof jsb.Animate3D);
    play(arm, animate, 0.999, 4);
    // A quarter turn about z of the lower bone swings the point one up from it to its left.
    var after = hand.convertToWorldSpaceAR({x: 0, y: 1});
    assertNear(before.x, 0, 1e-3, "before");
    assert(after.x < -0.9, "the point swung left: " + JSON.stringify(after));
    assertEq(error(function () { jsb.Animate3D.create(null); }), "js_engine_3d_Animate3D_create : wrong number of arguments");
    assertEq(error(function () { jsb.Animate3D.create({}); }), "Invalid Native Object");
    var framed = jsb.Animate3D.createWithFrames(animation, 0, 10);
    assertNear(framed.getDuration(), 10 / 30, 1e-5, "30 frames a second by default");
    var time = jsb.Animate3D.getTransitionTime();
    jsb.Animate3D.setTransitionTime(-1);
    assertEq(jsb.Animate3D.getTransitionTime(), time, "a negative transition time is ignored");
});

testCase("the model cache is one script object, and scripts cannot make one", function () {
    var cache = jsb.Sprite3DCache.getInstance();
    assertEq(cache, jsb.Sprite3DCache.getInstance());
    assertEq(error(function () { new jsb.Sprite3DCache(); }), "", "refused catchably, without a message");
    cache.removeAllSprite3DData();
    jsb.Sprite3DCache.destroyInstance();
    assertEq(error(function () { cache.removeAllSprite3DData(); }),
             "js_engine_3d_Sprite3DCache_removeAllSprite3DData : Invalid Native Object",
             "the old object is unbound with its singleton");
    assert(jsb.Sprite3DCache.getInstance() !== cache, "a new singleton, a new object");
});

testCase("a model reader belongs to its script object; destroyBundle deletes it once", function () {
    var bundle = jsb.Bundle3D.createBundle();
    assertEq(bundle.load(C3B), true);
    jsb.Bundle3D.destroyBundle(bundle);
    assertEq(error(function () { bundle.load(C3B); }), "js_engine_3d_Bundle3D_load : Invalid Native Object");
    jsb.Bundle3D.destroyBundle(null);
    var made = new jsb.Bundle3D();
    assertEq(made.load(C3T), true);
    jsb.Bundle3D.destroyBundle(made);
    made = null;
    bundle = null;
    // The finalizers of the destroyed readers' objects must not delete them again.
    forceGC();
    assertEq(jsb.Bundle3D.getTrianglesList(C3B).length, 36, "the cube's triangle corners");
    assertEq(error(function () { jsb.Bundle3D.loadObj(1, 2, 3, OBJ); }),
             "js_engine_3d_Bundle3D_loadObj : Error processing arguments", "model records have no script form");
});

testCase("createAsync calls back once, with the sprite and the parameter, whether cached or not", function () {
    var calls = [], target = {name: "target"};
    jsb.Sprite3D.createAsync(C3T, function (sprite, p) {
        calls.push([this, sprite instanceof jsb.Sprite3D && sprite.getMeshCount(), p]);
    }, target, 7);
    stepUntil(function () { return calls.length > 0; }, "the background load's end");
    test.step(2);
    assertEq(calls.length, 1, "once");
    assertEq(calls[0][0], target, "this");
    assertEq(calls[0][1], 1, "the loaded sprite, with its mesh");
    assertEq(calls[0][2], 7);
    var cached = 0;
    jsb.Sprite3D.createAsync(C3T, cube(), function () { cached++; }, null, "p");
    assertEq(cached, 1, "a cached model calls back before createAsync returns");
    function cube() { return fixture("models3d/cube.png"); }
    assertEq(error(function () { jsb.Sprite3D.createAsync(C3T, function () {}, null); }),
             "js_engine_Sprite3D_createAsync : wrong number of arguments");
    assertEq(error(function () { jsb.Sprite3D.createAsync(C3T, 5, null, 1); }),
             "js_engine_Sprite3D_createAsync : Error processing arguments", "a callback that is no function");
});
