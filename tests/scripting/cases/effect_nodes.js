// Motion streaks and node grids as a game's scripts use them: a streak made from a texture or an
// image file with its stroke and modes, and a node grid with its grid rectangle, target and grid.

test.openGLView();
var IMAGE = fixture("images/rgba8.png");
var WHITE = {r: 255, g: 255, b: 255};

testCase("streaks from a texture, an image file or no texture; the other forms are refused", function () {
    var texture = cc.Director.getInstance().getTextureCache().addImage(IMAGE);
    var byTexture = cc.MotionStreak.create(0.5, 1, 10, WHITE, texture);
    assert(byTexture instanceof cc.MotionStreak, "texture form");
    assert(byTexture.getTexture() === texture);
    var byFile = cc.MotionStreak.create(0.5, 1, 10, WHITE, IMAGE);
    assert(byFile instanceof cc.MotionStreak, "path form");
    assert(byFile.getTexture() === texture, "the file's cached texture");
    var bare = cc.MotionStreak.create(0.5, 1, 10, WHITE, null);
    assert(bare instanceof cc.MotionStreak, "null: the texture form without a texture");
    assertEq(bare.getTexture(), null);
    assertEq(error(function () { cc.MotionStreak.create(0.5, 1, 10, WHITE, {}); }), "Invalid Native Object");
    assertEq(error(function () { cc.MotionStreak.create(0.5, 1, 10, WHITE); }),
             "js_engine_MotionStreak_create : wrong number of arguments");

    var made = new cc.MotionStreak();
    assertEq(made.initWithFade(1, 2, 16, {r: 255, g: 0, b: 0}, IMAGE), true);
    assertEq(made.getStroke(), 16);
    assertEq(error(function () { made.initWithFade("slow", 2, 16, WHITE, IMAGE); }),
             "js_engine_MotionStreak_initWithFade : wrong number of arguments");
    assertEq(error(function () { made.initWithFade(1, 2, 16, WHITE, {}); }), "Invalid Native Object");
});

testCase("a streak's stroke, modes, colour and blend function", function () {
    var streak = cc.MotionStreak.create(0.5, 1, 10, WHITE, IMAGE);
    streak.setStroke(4.5);
    assertEq(streak.getStroke(), 4.5);
    assertEq(error(function () { streak.setStroke("wide"); }),
             "js_engine_MotionStreak_setStroke : Error processing arguments");
    streak.setFastMode(true);
    assertEq(streak.isFastMode(), true);
    streak.setFastMode(undefined);
    assertEq(streak.isFastMode(), false, "undefined is false");
    streak.setStartingPositionInitialized(true);
    assertEq(streak.isStartingPositionInitialized(), true);
    streak.tintWithColor({r: 0, g: 128, b: 255});
    streak.setBlendFunc({src: 770, dst: 1});
    assertEq(streak.getBlendFunc(), {src: 770, dst: 1});
    streak.setTexture(null);
    assertEq(streak.getTexture(), null);
    streak.reset();

    var scene = new cc.Scene();
    test.runScene(scene);
    scene.addChild(streak);
    for (var x = 0; x < 5; x++) {
        streak.setPosition(100 + 40 * x, 100);
        test.step(1);
    }
    scene.removeChild(streak);
    var Trail = cc.MotionStreak.extend({});
    assert(new Trail() instanceof cc.MotionStreak);
});

testCase("node grids: no grid until an effect runs, the grid rectangle, the target; no extend", function () {
    var grid = cc.NodeGrid.create();
    assert(grid instanceof cc.NodeGrid);
    assertEq(grid.getGrid(), null);
    assertEq(grid.getGridRect(), {x: 0, y: 0, width: 0, height: 0});
    var framed = cc.NodeGrid.create({x: 10, y: 20, width: 100, height: 50});
    assertEq(framed.getGridRect(), {x: 10, y: 20, width: 100, height: 50});
    var target = new cc.Node();
    framed.setTarget(target);
    framed.setTarget(null);
    assertEq(error(function () { grid.getGrid(1); }),
             "js_engine_NodeGrid_getGrid : wrong number of arguments");
    assertEq(error(function () { cc.NodeGrid.create(5); }),
             "js_engine_NodeGrid_create : wrong number of arguments");
    assertEq(error(function () { cc.NodeGrid.create({}, {}); }),
             "js_engine_NodeGrid_create : wrong number of arguments");
    assertEq(cc.NodeGrid.extend, undefined);
    var made = new cc.NodeGrid();
    assertEq(made.getGrid(), null, "new makes a bound node grid");
    assert(!Object.prototype.hasOwnProperty.call(cc.NodeGrid.prototype, "ctor"));
});

testCase("NodeGrid.setGrid takes a grid or null", function () {
    var grid = cc.NodeGrid.create();
    grid.setGrid(null);
    assertEq(grid.getGrid(), null);
    assertThrows(function () { grid.setGrid(5); }, "js_engine_NodeGrid_setGrid : Error processing arguments");
    assertThrows(function () { grid.setGrid(new cc.Node()); }, "Invalid Native Object");
    assertThrows(function () { grid.setGrid(); }, "js_engine_NodeGrid_setGrid : wrong number of arguments: 0, was expecting 1");
});
