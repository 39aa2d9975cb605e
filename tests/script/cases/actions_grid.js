// Grid actions: the bases and the grid-managing instant actions, the 3D grid effects and the tiled
// grid effects with their parameters, accessors and failures, and effects run on a node grid of a
// running scene whose grid state is checked after stepping frames.

// Sprites and grids need a GL context: the headless view gives one.
test.openGLView();
var scene = runningScene();

var SIZE = {width: 8, height: 6};

function stagedGrid() {
    var grid = cc.NodeGrid.create();
    scene.addChild(grid);
    return grid;
}

testCase("the bases cannot be made; their prototypes carry the shared natives", function () {
    [cc.GridAction, cc.Grid3DAction, cc.TiledGrid3DAction].forEach(function (Base) {
        assertThrows(function () { new Base(); }, "", Base.prototype._className);
    });
    var own = Object.getOwnPropertyNames(cc.TiledGrid3DAction.prototype).filter(function (n) {
        return n !== "constructor" && typeof cc.TiledGrid3DAction.prototype[n] === "function";
    });
    assertEq(own, [], "the tiled base adds nothing");
    var tiles = cc.ShakyTiles3D.create(1, SIZE, 2, false);
    assertEq(tiles.getGrid, cc.GridAction.prototype.getGrid);
    assertEq(tiles.getGridRect, undefined, "a tile effect has no getGridRect");
    assertEq(cc.Waves3D.create(1, SIZE, 1, 1).getGridRect, cc.Grid3DAction.prototype.getGridRect);
});

testCase("GridAction.initWithDuration takes a duration and a grid size", function () {
    var page = cc.PageTurn3D.create(3, {width: 20, height: 20});
    assert(page instanceof cc.PageTurn3D && page instanceof cc.Grid3DAction);
    assertEq(page.initWithDuration, cc.GridAction.prototype.initWithDuration);
    assertEq(page.initWithDuration(2, {width: 10, height: 8}), true);
    assertNear(page.getDuration(), 2, 1e-6);
    assertThrows(function () { page.initWithDuration(2); },
                 "js_engine_GridAction_initWithDuration : wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { page.initWithDuration(NaN, {width: 10, height: 8}); },
                 "js_engine_GridAction_initWithDuration : Error processing arguments");
    assertThrows(function () { page.initWithDuration(2, 5); },
                 "js_engine_GridAction_initWithDuration : Error processing arguments");
    assertThrows(function () { new cc.PageTurn3D(); },
                 "Constructor for the requested class is not available, please refer to the API reference.");
    assertThrows(function () { page.getGrid(1); },
                 "js_engine_GridAction_getGrid : wrong number of arguments: 1, was expecting 0");
});

testCase("StopGrid and ReuseGrid: create, times and failures", function () {
    assert(cc.StopGrid.create() instanceof cc.StopGrid);
    assert(new cc.StopGrid() instanceof cc.ActionInstant);
    assertThrows(function () { cc.StopGrid.create(1); },
                 "js_engine_StopGrid_create : wrong number of arguments");
    assert(cc.ReuseGrid.create(2.7) instanceof cc.ReuseGrid);
    assertThrows(function () { cc.ReuseGrid.create("x"); },
                 "js_engine_ReuseGrid_create : Error processing arguments");
    assertThrows(function () { cc.ReuseGrid.create(); },
                 "js_engine_ReuseGrid_create : wrong number of arguments");
    assertEq(new cc.ReuseGrid().initWithTimes(3), true);
});

testCase("an effect installs its grid on the node grid it runs on", function () {
    var node = stagedGrid();
    var waves = cc.Waves3D.create(1, {width: 10, height: 10}, 2, 5);
    test.hold(waves);
    node.runAction(waves);
    test.step(2, 0.1);
    var grid = node.getGrid();
    assert(grid instanceof cc.Grid3D, "a 3D grid is installed");
    assertEq(grid.isActive(), true);
    assertEq(grid.getGridSize(), {width: 10, height: 10});
    var made = waves.getGrid();
    var again = waves.getGrid();
    assert(made instanceof cc.Grid3D && again instanceof cc.Grid3D, "the factory makes 3D grids");
    assert(made !== again && made !== grid, "a new grid on every call");
    assertEq(waves.getGridRect(), grid.getGridRect(), "the rectangle of the installed grid");
    assertEq(made.getGridRect(), grid.getGridRect(), "the factory's grids cover the same rectangle");
    node.stopAllActions();
    node.removeFromParent();
    test.releaseHeld();
});

testCase("a tile effect installs a tiled grid; StopGrid switches it off; ReuseGrid counts", function () {
    var node = stagedGrid();
    var shaky = cc.ShakyTiles3D.create(0.2, SIZE, 3, true);
    test.hold(shaky);
    var sequence = new cc.Sequence();
    sequence.init([shaky, cc.ReuseGrid.create(2), cc.DelayTime.create(0.2), cc.StopGrid.create()]);
    node.runAction(sequence);
    test.step(2, 0.1);
    assert(node.getGrid() instanceof cc.TiledGrid3D, "a tiled grid is installed");
    assert(shaky.getGrid() instanceof cc.TiledGrid3D, "and the tile factory makes one");
    test.step(1, 0.15);
    assertEq(node.getGrid().getReuseGrid(), 2, "ReuseGrid added its times");
    test.step(3, 0.1);
    assertEq(node.getGrid().isActive(), false, "StopGrid switched the grid off");
    node.removeFromParent();
    test.releaseHeld();
});

testCase("3D effects: parameters read back as the engine stored them", function () {
    var ripple = cc.Ripple3D.create(1, {width: 16, height: 12}, {x: 160, y: 240}, 100, 4, 20);
    assert(ripple instanceof cc.Ripple3D);
    assertEq(ripple.getAmplitude(), 20);
    assertEq(ripple.getAmplitudeRate(), 1);
    assertEq(ripple.getPosition(), {x: 160, y: 240});
    ripple.setPosition({x: 1, y: 2});
    assertEq(ripple.getPosition(), {x: 1, y: 2});
    ripple.setAmplitudeRate(0.5);
    assertEq(ripple.getAmplitudeRate(), 0.5);
    assertThrows(function () { cc.Ripple3D.create(1, {width: 16, height: 12}, {x: 160, y: 240}, 100, 4); },
                 "js_engine_Ripple3D_create : wrong number of arguments");
    var lens = cc.Lens3D.create(1, {width: 16, height: 12}, {x: 0, y: 0}, 50);
    assertEq(lens.getLensEffect(), 0.699999988079071);
    lens.setLensEffect(0.25);
    assertEq(lens.getLensEffect(), 0.25);
    lens.setPosition({x: 5, y: 5});
    assertEq(lens.getPosition(), {x: 5, y: 5});
    ["false", 0, undefined, "", {}].forEach(function (value) {
        assertEq(lens.setConcave(value), undefined, "setConcave never fails on its argument");
    });
    assertThrows(function () { lens.setConcave(); },
                 "js_engine_Lens3D_setConcave : wrong number of arguments: 0, was expecting 1");
    var twirl = cc.Twirl.create(1, SIZE, {x: 3, y: 4}, 2, 7);
    assertEq(twirl.getPosition(), {x: 3, y: 4});
    assertEq(twirl.getAmplitude(), 7);
    assertThrows(function () { twirl.setPosition({x: 1}); },
                 "js_engine_Twirl_setPosition : Error processing arguments");
    assertEq(twirl.getPosition(), {x: 3, y: 4}, "a failed setter changes nothing");
    var liquid = cc.Liquid.create(1, SIZE, 3, 9);
    assertEq(liquid.getAmplitude(), 9);
    liquid.setAmplitude(2);
    assertEq(liquid.getAmplitude(), 2);
    var waves = cc.Waves.create(2, {width: 15, height: 10}, 3, 5, "", 1);
    assertEq(waves.getAmplitude(), 5);
    assertEq(waves.getAmplitudeRate(), 1);
});

testCase("3D effects: amplitudes and counts convert as numbers and unsigned integers", function () {
    var waves = cc.Waves3D.create(1, {width: 10, height: 10}, -3, 5);
    assert(waves instanceof cc.Waves3D, "a negative count of waves is 0, not an error");
    assertEq(new cc.Waves3D().initWithDuration(1, {width: 10, height: 10}, 2.9, 5), true);
    assertThrows(function () { cc.Waves3D.create(1, {width: 10, height: 10}, NaN, 5); },
                 "js_engine_Waves3D_create : Error processing arguments");
    waves.setAmplitude(3);
    assertThrows(function () { waves.setAmplitude(NaN); },
                 "js_engine_Waves3D_setAmplitude : Error processing arguments");
    assertEq(waves.getAmplitude(), 3, "the old amplitude stays");
    waves.setAmplitude("0.5");
    assertEq(waves.getAmplitude(), 0.5);
    waves.setAmplitude(1e40);
    assertEq(waves.getAmplitude(), Infinity);
    assert(cc.Shaky3D.create(1, {width: 10, height: 10}, 4.8, 1) instanceof cc.Shaky3D);
    var shaky = new cc.Shaky3D();
    assertEq(shaky.initWithDuration(1, {width: 10, height: 10}, 4, false), true);
    assertEq(shaky.getAmplitude, undefined, "no amplitude of its own");
    assertEq(shaky.getAmplitudeRate, cc.ActionInterval.prototype.getAmplitudeRate);
    assertEq(shaky.getAmplitudeRate(), 0);
});

testCase("FlipX3D and FlipY3D take only the 1 x 1 grid", function () {
    var flip = cc.FlipX3D.create(1);
    assert(flip instanceof cc.FlipX3D);
    assertEq(flip.initWithSize({width: 2, height: 2}, 1), false);
    assertEq(flip.initWithSize({width: 1, height: 1}, 1), true);
    assertEq(flip.initWithDuration(2), true);
    var flipY = new cc.FlipY3D();
    assert(flipY instanceof cc.FlipX3D);
    assertEq(flipY.initWithSize, cc.FlipX3D.prototype.initWithSize);
    assertEq(flipY.initWithSize({width: 2, height: 2}, 1), false);
    assertEq(flipY.initWithSize({width: 1, height: 1}, 1), true);
    assert(cc.FlipY3D.create(1) instanceof cc.FlipY3D);
    assertEq(typeof cc.FlipX3D.prototype.ctor, "function");
    assertThrows(function () { flip.initWithSize(1, {width: 1, height: 1}); },
                 "js_engine_FlipX3D_initWithSize : Error processing arguments");
});

testCase("tile effects: creates, counts and argument failures", function () {
    assert(cc.TurnOffTiles.create(2, SIZE) instanceof cc.TurnOffTiles);
    assert(cc.TurnOffTiles.create(2, SIZE, 7) instanceof cc.TurnOffTiles);
    assertThrows(function () { cc.TurnOffTiles.create(2); },
                 "js_engine_TurnOffTiles_create : wrong number of arguments");
    assertThrows(function () { cc.TurnOffTiles.create(NaN, SIZE); },
                 "js_engine_TurnOffTiles_create : wrong number of arguments");
    assert(cc.ShakyTiles3D.create(1, SIZE, 5, "yes") instanceof cc.ShakyTiles3D);
    assertThrows(function () { cc.ShakyTiles3D.create(1, SIZE, 5); },
                 "js_engine_ShakyTiles3D_create : wrong number of arguments");
    assert(cc.ShatteredTiles3D.create(1, SIZE, 5, 0) instanceof cc.ShatteredTiles3D);
    assert(cc.SplitRows.create(1, 5) instanceof cc.SplitRows);
    assertThrows(function () { cc.SplitRows.create(1, NaN); },
                 "js_engine_SplitRows_create : Error processing arguments");
    assert(cc.SplitCols.create(1, 3) instanceof cc.SplitCols);
    assertEq(new cc.WavesTiles3D().initWithDuration(1, SIZE, 2, 3), true);
    assertThrows(function () { new cc.WavesTiles3D().initWithDuration(1, SIZE, 2); },
                 "js_engine_WavesTiles3D_initWithDuration : wrong number of arguments: 3, was expecting 4");
    assertEq(new cc.ShuffleTiles().initWithDuration(1, SIZE, 3), true);
    assertEq(new cc.TurnOffTiles().initWithDuration(1, SIZE, 3), true);
});

testCase("the shuffle's natives without a script form always fail", function () {
    var shuffle = cc.ShuffleTiles.create(1, SIZE, 5);
    assertThrows(function () { shuffle.placeTile({x: 0, y: 0}, {}); },
                 "js_engine_ShuffleTiles_placeTile : Error processing arguments");
    assertThrows(function () { shuffle.placeTile({x: 0, y: 0}); },
                 "js_engine_ShuffleTiles_placeTile : wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { shuffle.shuffle([1, 2], 2); },
                 "js_engine_ShuffleTiles_shuffle : Error processing arguments");
    assertThrows(function () { cc.TurnOffTiles.create(1, SIZE).shuffle([1], 1); },
                 "js_engine_TurnOffTiles_shuffle : Error processing arguments");
    assertEq(shuffle.getDelta({width: 1, height: 1}), {width: 0, height: 0},
             "no tile order before it starts");
});

testCase("the fade curves are the object's own through the shared native", function () {
    var pos = {width: 3, height: 2};
    [
        [cc.FadeOutTRTiles, Math.pow(5 / 7, 6)],
        [cc.FadeOutBLTiles, Math.pow(7 / 5, 6)],
        [cc.FadeOutUpTiles, Math.pow(2 / 3, 6)],
        [cc.FadeOutDownTiles, Math.pow(3 / 2, 6)],
    ].forEach(function (c) {
        var effect = c[0].create(1, SIZE);
        assertEq(effect.testFunc, cc.FadeOutTRTiles.prototype.testFunc);
        assertNear(effect.testFunc(pos, 0.5), c[1], c[1] * 1e-5, effect._className);
    });
    var up = cc.FadeOutUpTiles.create(1, SIZE);
    assertThrows(function () { up.testFunc(5, 0.5); },
                 "js_engine_FadeOutTRTiles_testFunc : Error processing arguments");
    assertEq(up.initWithDuration, cc.GridAction.prototype.initWithDuration);
    assertEq(up.initWithDuration(1, SIZE), true);
    assertEq(Object.getPrototypeOf(cc.FadeOutDownTiles.prototype), cc.FadeOutUpTiles.prototype);
    var idle = cc.FadeOutTRTiles.create(1, SIZE);
    idle.turnOffTile({x: 0, y: 0});
    idle.turnOnTile({x: 0, y: 0});
    idle.transformTile({x: 0, y: 0}, 0.5);
    assertThrows(function () { idle.transformTile({x: 0, y: 0}, NaN); },
                 "js_engine_FadeOutTRTiles_transformTile : Error processing arguments");
});

testCase("the wave and jump tiles keep their amplitude and rate", function () {
    var waves = cc.WavesTiles3D.create(2, {width: 15, height: 10}, 4, 120);
    assertEq(waves.getAmplitude(), 120);
    assertEq(waves.getAmplitudeRate(), 1);
    waves.setAmplitudeRate(0.5);
    assertEq(waves.getAmplitudeRate(), 0.5);
    assertThrows(function () { waves.setAmplitude(NaN); },
                 "js_engine_WavesTiles3D_setAmplitude : Error processing arguments");
    var jumps = cc.JumpTiles3D.create(1, SIZE, 2, 30);
    assertEq(jumps.getAmplitude(), 30);
    jumps.setAmplitude(12);
    assertEq(jumps.getAmplitude(), 12);
    assertEq(typeof cc.JumpTiles3D.prototype.ctor, "function");
    assertEq(Object.prototype.hasOwnProperty.call(cc.WavesTiles3D.prototype, "ctor"), false);
});
