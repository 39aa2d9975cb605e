// Grid actions: the bases and the grid-managing instant actions with their failures, and effects run
// on a node grid of a running scene whose grid state is checked after stepping frames.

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
