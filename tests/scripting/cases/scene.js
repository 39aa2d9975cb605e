// Scenes from scripts: a scene of nodes drawn into the headless view (its pixels read back), and
// Scene.init.

test.openGLView();
var director = cc.Director.getInstance();

testCase("a scene of nodes draws into the view: clear colour, a layer, a hidden and a moved node", function () {
    var scene = runningScene(cc.Scene.create());
    assert(director.getRunningScene() === scene, "the scene runs after one frame");
    assertEq(scene.getContentSize(), {width: 480, height: 320});
    assert(scene.getDefaultCamera() instanceof cc.Camera, "the scene's default camera");
    director.setClearColor({r: 0, g: 0, b: 255, a: 255});
    var root = new cc.Node();
    scene.addChild(root);
    var red = cc.LayerColor.create({r: 255, g: 0, b: 0, a: 255}, 100, 100);
    root.addChild(red);
    test.step(1);
    nearPixel(test.readPixel(50, 50), [255, 0, 0], "inside the layer");
    nearPixel(test.readPixel(300, 200), [0, 0, 255], "the clear colour outside it");
    red.setVisible(false);
    test.step(1);
    nearPixel(test.readPixel(50, 50), [0, 0, 255], "a hidden layer draws nothing");
    red.setVisible(true);
    root.setPositionX(200);
    test.step(1);
    nearPixel(test.readPixel(50, 50), [0, 0, 255], "the layer moved with its parent");
    nearPixel(test.readPixel(250, 50), [255, 0, 0], "to where the parent is");
    root.setScale(0.5);
    test.step(1);
    nearPixel(test.readPixel(240, 40), [255, 0, 0], "scaled about the parent's origin");
    nearPixel(test.readPixel(260, 60), [0, 0, 255]);
    director.setClearColor({r: 0, g: 0, b: 0, a: 255});
});

testCase("Scene init", function () {
    var s = new cc.Scene();
    assertEq(s.init(), true);
    assertThrows(function () { s.init(1); }, "js_engine_Scene_init : wrong number of arguments: 1, was expecting 0");
    assertThrows(function () { cc.Scene.prototype.init.call(new cc.Node()); }, "js_engine_Scene_init : Invalid Native Object");
});
