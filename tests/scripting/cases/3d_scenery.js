// The scenery nodes from scripts: terrains from a description (heights and ray hits as the height
// map gives them; missing numbers keep their defaults, NaN and a fifth detail map refused),
// billboards by their create forms, sky boxes and cube textures.

test.openGLView();

function scenery(name) {
    return fixture("3d/scenery/" + name);
}

function description(map, extra) {
    var d = {heightMap: scenery(map), alphaMap: "", chunkSize: {width: 32, height: 32}, mapHeight: 10, mapScale: 1};
    for (var key in extra || {})
        d[key] = extra[key];
    return d;
}

// The height a grey value gives: 0 at the bottom, mapHeight at 255, centred on 0.
function heightOf(grey, mapHeight) {
    return grey / 255 * mapHeight - mapHeight / 2;
}

testCase("terrain heights and ray hits match the height map", function () {
    var terrain = jsb.Terrain.create(description("peaks_129.png"));
    assert(terrain instanceof jsb.Terrain);
    assertEq(terrain.getTerrainSize(), {width: 129, height: 129});
    assertNear(terrain.getImageHeight(3, 4), -5, 1e-5, "the black pixel");
    assertNear(terrain.getImageHeight(100, 50), 5, 1e-5, "the white pixel");
    assertEq([terrain.getMinHeight(), terrain.getMaxHeight()], [-5, 5]);
    var heights = terrain.getHeightData();
    assertEq(heights.length, 129 * 129);
    assertNear(heights[4 * 129 + 3], -5, 1e-5);
    assertEq(error(function () { terrain.getHeightData(1); }), "js_engine_Terrain_getHeightData : wrong number of arguments");
    assertEq(error(function () { jsb.Terrain.prototype.getHeightData.call({}); }),
             "js_engine_Terrain_getHeightData : Invalid Native Object");

    var flat = jsb.Terrain.create(description("flat_129.png"), 0);
    var level = heightOf(128, 10);
    assertNear(flat.getHeight(0, 0), level, 1e-4, "x and z");
    assertNear(flat.getHeight({x: 3, y: -7}, null), level, 1e-4, "a position and no normal");
    var hit = flat.getIntersectionPoint({origin: {x: 1, y: 100, z: 2}, direction: {x: 0, y: -3, z: 0}});
    assertNear(hit.y, level, 1e-3, "a ray straight down meets the map's level");
    assertNear(hit.x, 1, 1e-3);
    assertNear(hit.z, 2, 1e-3);
    assertEq(flat.getIntersectionPoint({origin: {x: 1, y: 100, z: 2}, direction: {x: 0, y: 1, z: 0}},
                                       {x: 0, y: 0, z: 0}), false, "a ray up misses");
    assertEq(error(function () { flat.getIntersectionPoint({origin: {x: 1, y: 100}, direction: {x: 0, y: 1, z: 0}}); }),
             "js_engine_3d_Terrain_getIntersectionPoint : wrong number of arguments");
});

testCase("a terrain description keeps the defaults of what it leaves out and refuses NaN and a fifth detail map", function () {
    var d = description("flat_129.png");
    delete d.mapHeight;
    var terrain = jsb.Terrain.create(d);
    assertNear(terrain.getMaxHeight(), heightOf(128, 2), 1e-4, "the default map height, 2");
    [["mapScale", NaN], ["mapHeight", "tall"], ["chunkSize", undefined], ["alphaMap", undefined],
     ["detailMap", [{file: scenery("detail_red.png"), size: NaN}]],
     ["detailMap", [1, 2, 3, 4, 5].map(function () { return {file: scenery("detail_red.png")}; })]].forEach(function (c) {
        var bad = description("flat_129.png");
        bad[c[0]] = c[1];
        assertEq(error(function () { jsb.Terrain.create(bad); }), "js_engine_Terrain_create : Error processing arguments",
                 c[0] + " " + String(c[1]));
    });
    var four = description("flat_129.png", {detailMap: [1, 2, 3, 4].map(function () { return {file: scenery("detail_red.png")}; })});
    assert(jsb.Terrain.create(four, 1) instanceof jsb.Terrain, "four detail maps, sizes left at 35");
    assertEq(error(function () { jsb.Terrain.create(); }), "js_engine_Terrain_create : wrong number of arguments");
    var bare = new jsb.Terrain();
    assertEq(bare.initWithTerrainData(description("flat_129.png"), 1), true, "a terrain from new, given its data");
});

testCase("billboards by their create forms, sky boxes and cube textures", function () {
    var board = scenery("board.png");
    assertEq(jsb.BillBoard.create().getMode(), 0, "the default mode");
    assertEq(jsb.BillBoard.create(board, 1).getMode(), 1);
    assert(jsb.BillBoard.create(board, {x: 0, y: 0, width: 4, height: 4}) instanceof jsb.BillBoard, "a rectangle");
    assertEq(jsb.BillBoard.createWithTexture(cc.textureCache.addImage(board)).getMode(), 0);
    var faces = ["face_grey.png", "face_grey.png", "face_grey.png", "face_grey.png", "face_grey.png", "face_grey.png"].map(scenery);
    var cube = jsb.TextureCube.create.apply(null, faces);
    assert(cube instanceof jsb.TextureCube && cube instanceof cc.Texture2D);
    var LINEAR = 0x2601, CLAMP_TO_EDGE = 0x812f;
    cube.setTexParameters(LINEAR, LINEAR, CLAMP_TO_EDGE, CLAMP_TO_EDGE);
    assertEq(error(function () { cube.setTexParameters(1, 2, 3); }),
             "js_engine_CCTextureCube_setTexParameters : wrong number of arguments: 3, was expecting 4");
    var sky = jsb.Skybox.create();
    sky.setTexture(cube);
    assert(jsb.Skybox.create.apply(null, faces) instanceof jsb.Skybox);
});
