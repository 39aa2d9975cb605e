// The grids from scripts: the four creation forms, the base's refusal and the plain count text, the
// grid's size, reuse count and depth-test setting, and script subclasses of cc.Grid3D.

// Grids hold textures, which need a GL context: the headless view gives one.
test.openGLView();

testCase("grids: the four forms, the base's refusal and the plain count text", function () {
    var size = {width: 4, height: 3};
    assertThrows(function () { new cc.GridBase(); },
                 "Constructor for the requested class is not available, please refer to the API reference.");
    var texture = cc.Director.getInstance().getTextureCache().addImage(fixture("sprites/opaque64.png"));
    var grid = cc.Grid3D.create(size, {x: 0, y: 0, width: 40, height: 30});
    assertEq(grid._className, "Grid3D");
    assertEq(grid.getGridRect(), {x: 0, y: 0, width: 40, height: 30});
    assertEq(cc.Grid3D.create(size, texture, true).isTextureFlipped(), true);
    assertEq(cc.TiledGrid3D.create(size, texture, false, {x: 0, y: 0, width: 32, height: 32}).getGridRect(),
             {x: 0, y: 0, width: 32, height: 32});
    assertEq(cc.Grid3D.create(size, null, true), null, "the texture forms need a texture");
    assertThrows(function () { cc.Grid3D.create(size, {}, true); }, "Invalid Native Object");
    assertThrows(function () { cc.Grid3D.create(size, 5, true); }, "js_engine_Grid3D_create : wrong number of arguments");
    assertThrows(function () { cc.GridBase.create(size, null); }, "js_engine_GridBase_create : wrong number of arguments");
    assertEq(cc.TiledGrid3D.create(size)._className, "TiledGrid3D");
    assertEq(cc.GridBase.create(size)._className, "GridBase");
    var unset = new cc.Grid3D();
    assertThrows(function () { unset.initWithSize(5); }, "js_engine_GridBase_initWithSize : wrong number of arguments");
    assertThrows(function () { unset.initWithSize(); }, "js_engine_GridBase_initWithSize : wrong number of arguments");
    assertEq(unset.initWithSize(size), true);
    assertEq(unset.getGridSize(), size);
    unset.setReuseGrid(2.9);
    assertEq(unset.getReuseGrid(), 2);
    unset.setGridSize({width: 10, height: 8});
    assertEq(unset.getGridSize(), {width: 10, height: 8});
    unset.setNeedDepthTestForBlit(true);
    assertEq(unset.getNeedDepthTestForBlit(), true);
    if (cc.Class) {
        var Custom = cc.Grid3D.extend({
            ctor: function () {
                cc.Grid3D.prototype.ctor.call(this);
            },
        });
        var custom = new Custom();
        assertEq(custom.initWithSize(size), true, "the subclass has its own native grid");
        assert(typeof cc.GridBase.extend === "function" && cc.GridBase.prototype.ctor === undefined);
    }
});
