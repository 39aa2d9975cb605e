// Tile maps from scripts: maps from a file and from XML text, their layers, tiles and GIDs with
// flip flags (a layer's whole tile array and one tile's flags), object groups and properties, the
// parser records, and the TGA-driven tile atlas.

test.openGLView();

var TILEMAPS = fixture("tilemaps/");
var FLIP_H = 2147483648, FLIP_V = 1073741824, FLIP_D = 536870912;

var XML =
    '<?xml version="1.0" encoding="UTF-8"?>\n' +
    '<map version="1.0" orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="16">\n' +
    ' <properties><property name="title" value="yard"/><property name="level" value="3"/></properties>\n' +
    ' <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16">\n' +
    '  <image source="tiles.png" width="64" height="32"/>\n' +
    '  <tile id="1"><properties><property name="solid" value="yes"/></properties></tile>\n' +
    ' </tileset>\n' +
    ' <layer name="ground" width="3" height="2">\n' +
    '  <properties><property name="depth" value="deep"/></properties>\n' +
    '  <data><tile gid="1"/><tile gid="2"/><tile gid="0"/><tile gid="3221225475"/><tile gid="4"/><tile gid="5"/></data>\n' +
    ' </layer>\n' +
    ' <objectgroup name="spawns">\n' +
    '  <properties><property name="kind" value="enemies"/></properties>\n' +
    '  <object name="boss" x="16" y="8" width="4" height="4"/>\n' +
    '  <object name="minion" x="32" y="0"/>\n' +
    ' </objectgroup>\n' +
    '</map>\n';

// Property maps come back as script objects whose own keys are the properties; compare their
// contents, whatever object carries them.
function props(value) {
    if (value === null || typeof value !== "object")
        return value;
    var copy = {};
    Object.keys(value).forEach(function (key) { copy[key] = props(value[key]); });
    return copy;
}

var scene = runningScene(cc.Scene.create());

testCase("a map from a file: sizes, layers and GIDs without their flip flags", function () {
    var map = cc.TMXTiledMap.create(TILEMAPS + "ortho_xml.tmx");
    assert(map !== null, "the file loads");
    assertEq(map.getResourceFile(), TILEMAPS + "ortho_xml.tmx");
    assertEq(map.getMapSize(), {width: 4, height: 3});
    assertEq(map.getTileSize(), {width: 16, height: 16});
    assertEq([map.getMapOrientation(), map.getLayerNum()], [0, 1]);
    var layer = map.getLayer("ground");
    assert(layer instanceof cc.TMXLayer && layer instanceof cc.SpriteBatchNode);
    assertEq(map.getLayer("ground"), layer, "the same script object");
    assertEq(map.getLayer("nothing"), null);
    assertEq(layer.getLayerName(), "ground");
    assertEq(layer.getLayerSize(), {width: 4, height: 3});
    var expected = [[1, 2, 3, 4], [5, 5, 5, 6], [0, 7, 8, 1]];
    for (var y = 0; y < 3; y++) {
        for (var x = 0; x < 4; x++) {
            assertEq(layer.getTileGIDAt({x: x, y: y}), expected[y][x], "cell " + x + "," + y);
            assertEq(layer.getTileGIDAt({x: x, y: y}, 0), expected[y][x], "with a flags word");
        }
    }
    assertEq(layer.getTileGIDAt({x: 0.9, y: 1.2}), 5, "coordinates are truncated");
    assertEq(layer.getTileGIDAt({x: 9, y: 9}), 0, "outside the layer");
    assertEq(layer.getTileGIDAt({x: -1, y: 0}), 0);
    assertThrows(function () { layer.getTileGIDAt(); },
                 "js_engine_TMXLayer_getTileGIDAt : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { layer.getTileGIDAt({x: 0, y: 0}, "x"); },
                 "js_engine_TMXLayer_getTileGIDAt : Error processing arguments");
    assertEq(layer.getPositionAt({x: 1, y: 0}), {x: 16, y: 32});
    assertEq(layer.getTileAt({x: 0, y: 2}), null, "an empty cell has no sprite");
    var sprite = layer.getTileAt({x: 1, y: 0});
    assert(sprite instanceof cc.Sprite);
    assertEq(layer.getTileAt({x: 1, y: 0}), sprite);
    scene.addChild(map);
    test.step(2);
    map.removeFromParent();
    assertEq(cc.TMXTiledMap.create(TILEMAPS + "no_such.tmx"), null);
});

testCase("tiles changed by scripts, with and without flags", function () {
    var map = cc.TMXTiledMap.create(TILEMAPS + "ortho_xml.tmx");
    var layer = map.getLayer("ground");
    layer.setTileGID(3, {x: 0, y: 0});
    assertEq(layer.getTileGIDAt({x: 0, y: 0}), 3);
    layer.setTileGID(2, {x: 0, y: 0}, 0);
    assertEq(layer.getTileGIDAt({x: 0, y: 0}), 2);
    layer.setTileGID(4, {x: 1, y: 0}, FLIP_H);
    assertEq(layer.getTileGIDAt({x: 1, y: 0}), 4, "the GID comes back without its flag");
    if (layer.getTileFlagsAt)
        assertEq(layer.getTileFlagsAt({x: 1, y: 0}), FLIP_H);
    layer.setTileGID(7, {x: 0, y: 2});
    assertEq(layer.getTileGIDAt({x: 0, y: 2}), 7, "an empty cell is filled");
    layer.setTileGID(0, {x: 0, y: 2});
    assertEq(layer.getTileGIDAt({x: 0, y: 2}), 0, "GID 0 empties the cell");
    layer.removeTileAt({x: 3, y: 0});
    assertEq(layer.getTileGIDAt({x: 3, y: 0}), 0);
    layer.setTileGID(1, {x: 40, y: 40});
    layer.removeTileAt({x: 40, y: 40});
    assertThrows(function () { layer.setTileGID(3); }, "js_engine_TMXLayer_setTileGID : wrong number of arguments");
    assertThrows(function () { layer.setTileGID(3, 5); }, "js_engine_TMXLayer_setTileGID : wrong number of arguments");
    assertThrows(function () { layer.setTiles([1, 2]); }, "js_engine_TMXLayer_setTiles : Error processing arguments");
    layer.releaseMap();
    assertEq(layer.getTileGIDAt({x: 0, y: 0}), 0, "no tiles after releaseMap");
    layer.setTileGID(3, {x: 0, y: 0});
    assertEq(layer.getTileAt({x: 0, y: 0}), null);
});

testCase("a map from XML: properties of the map, a layer and a tile GID", function () {
    var map = cc.TMXTiledMap.createWithXML(XML, TILEMAPS);
    assert(map !== null, "the XML text parses");
    assertEq(map.getResourceFile(), XML);
    assertEq(map.getProperty("title"), "yard");
    assertEq(map.getProperty("nothing"), null);
    assertEq(props(map.getProperties()), {title: "yard", level: "3"});
    var layer = map.getLayer("ground");
    assertEq(layer.getTileGIDAt({x: 0, y: 1}), 3, "both flip flags stripped");
    if (layer.getTileFlagsAt)
        assertEq(layer.getTileFlagsAt({x: 0, y: 1}), FLIP_H + FLIP_V);
    assertEq(layer.getProperty("depth"), "deep");
    assertEq(layer.getProperty("nothing"), null);
    assertEq(props(layer.getProperties()), {depth: "deep"});
    layer.setProperties(null);
    assertEq(props(layer.getProperties()), {});
    assertEq(props(map.getPropertiesForGID(2)), {solid: "yes"});
    assertEq(map.getPropertiesForGID(1), null);
    assertEq(map.getPropertiesForGID(2, null), true);
    assertEq(map.getPropertiesForGID(1, null), false);
    assertEq(map.getPropertiesForGID(2, layer), true);
    assertThrows(function () { map.getPropertiesForGID(2, {}); }, "Invalid Native Object");
    assertThrows(function () { map.getPropertiesForGID(2, 5); },
                 "js_engine_TMXTiledMap_getPropertiesForGID : wrong number of arguments");
    assertThrows(function () { map.getPropertiesForGID("x"); },
                 "js_engine_TMXTiledMap_getPropertiesForGID : wrong number of arguments");
    map.setProperties({title: "field"});
    assertEq(map.getProperty("title"), "field");
    assertThrows(function () { cc.TMXTiledMap.createWithXML(XML); },
                 "js_engine_TMXTiledMap_createWithXML : wrong number of arguments");
});

testCase("object groups: lookup by name, objects and their properties", function () {
    var map = cc.TMXTiledMap.createWithXML(XML, TILEMAPS);
    var group = map.getObjectGroup("spawns");
    assert(group instanceof cc.TMXObjectGroup);
    assertEq(map.getObjectGroup("nothing"), null);
    assertEq(map.getObjectGroups(), [group]);
    assertEq(group.getGroupName(), "spawns");
    assertEq(group.getProperty("kind"), "enemies");
    assertEq(group.getProperty("nothing"), null);
    var objects = group.getObjects();
    assertEq(objects.length, 2);
    assertEq(objects[0].name, "boss");
    var boss = group.getObject("boss");
    assertEq([boss.name, boss.width, boss.height], ["boss", 4, 4]);
    assertEq(props(group.getObject("nobody")), {});
    group.setObjects([{name: "only", x: 1}]);
    assertEq(group.getObjects().length, 1);
    assertEq(group.getObject("only").x, 1);
    assertThrows(function () { group.setObjects(5); }, "js_engine_TMXObjectGroup_setObjects : Error processing arguments");
    assertThrows(function () { map.getObjectGroups(1); },
                 "js_engine_TMXTiledMap_getObjectGroups : wrong number of arguments");
    var fresh = new cc.TMXObjectGroup();
    assertEq([fresh.getObjects(), fresh.getGroupName(), fresh.getPositionOffset()], [[], "", {x: 0, y: 0}]);
    map.setObjectGroups([fresh, 5, "x", {}, group]);
    assertEq(map.getObjectGroups(), [fresh, group], "only bound groups are kept, in order");
});

testCase("parser records: map info, layer and tileset descriptions", function () {
    assertEq(cc.TMXMapInfo.create(TILEMAPS + "no_such.tmx"), null);
    assertEq(cc.TMXMapInfo.createWithXML("", TILEMAPS), null);
    var info = cc.TMXMapInfo.createWithXML(XML, TILEMAPS);
    assert(info !== null);
    assertEq(info.getMapSize(), {width: 3, height: 2});
    assertEq(info.getOrientation(), 0);
    var layers = info.getLayers();
    assertEq(layers.length, 1);
    assertEq(props(layers[0].getProperties()), {depth: "deep"});
    var tilesets = info.getTilesets();
    assertEq(tilesets.length, 1);
    var tileset = tilesets[0];
    assertEq(props(info.getTileProperties()), {"2": {solid: "yes"}});
    assertEq(info.getObjectGroups().length, 1);
    assertEq(info.parseXMLString(""), false);
    var fileInfo = new cc.TMXMapInfo();
    assertEq(fileInfo.initWithTMXFile(TILEMAPS + "ortho_xml.tmx"), true);
    assertEq(fileInfo.getTMXFileName(), TILEMAPS + "ortho_xml.tmx");
    fileInfo.setTMXFileName("renamed.tmx");
    assertEq(fileInfo.getTMXFileName(), "renamed.tmx");
    fileInfo.setProperties(null);
    assertEq(props(fileInfo.getProperties()), {});
    info.setLayers([layers[0], 3, new cc.TMXLayerInfo(), "x"]);
    assertEq(info.getLayers().length, 2);
    assertEq(info.getLayers()[0], layers[0]);

    var layer = cc.TMXLayer.create(tileset, layers[0], info);
    assert(layer !== null, "a layer made from the records");
    assertEq(layer.getTileGIDAt({x: 1, y: 0}), 2);
    assertEq(layer.getTileSet(), tileset);
    assertEq(cc.TMXLayer.create(tileset, layers[0], info), null, "the tiles went to the first layer");
    var second = new cc.TMXLayer();
    assertEq(second.initWithTilesetInfo(tileset, layers[0], info), false);
    layer.setupTiles();
    // The layer gave the tileset its image's size: 4 columns of 16 pixels.
    assertEq(tileset.getRectForGID(2), {x: 16, y: 0, width: 16, height: 16});
    assertEq(tileset.getRectForGID(6), {x: 16, y: 16, width: 16, height: 16});
    assertEq(tileset.getRectForGID(6 + FLIP_H + FLIP_D), tileset.getRectForGID(6), "flags are ignored");
    layer.setTileSet(tileset);
    assertEq(layer.getTileSet(), tileset, "setting the same tileset keeps it");
    layer.setTileSet(null);
    assertEq(layer.getTileSet(), null);
    assertEq(cc.TMXLayer.create(null, layers[0], info), null);
    assertEq(cc.TMXLayer.create(tileset, null, null), null);
    assertThrows(function () { cc.TMXLayer.create(tileset, {}, info); }, "Invalid Native Object");
    assertThrows(function () { cc.TMXLayer.create(tileset, 5, info); },
                 "js_engine_TMXLayer_create : Error processing arguments");
    assertThrows(function () { layer.setTileSet(5); }, "js_engine_TMXLayer_setTileSet : Error processing arguments");
    assertThrows(function () { info.getLayers(1); }, "js_engine_TMXMapInfo_getLayers : wrong number of arguments");
});

testCase("a tile atlas reads its cells from a TGA image", function () {
    var atlas = cc.TileMapAtlas.create(TILEMAPS + "atlas.png", TILEMAPS + "atlas_map.tga", 16, 16);
    assert(atlas !== null, "the atlas and its map load");
    assert(atlas instanceof cc.AtlasNode);
    var empty = null, filled = null;
    for (var y = 0; y < 8 && (!empty || !filled); y++) {
        for (var x = 0; x < 8; x++) {
            var cell = atlas.getTileAt({x: x, y: y});
            if (cell.r === 0 && !empty)
                empty = {x: x, y: y};
            if (cell.r !== 0 && !filled)
                filled = {x: x, y: y};
        }
    }
    assert(empty && filled, "the map has empty and filled cells");
    atlas.setTile({r: 2, g: 0, b: 0}, filled);
    assertEq(atlas.getTileAt(filled), {r: 2, g: 0, b: 0});
    atlas.setTile({r: 3, g: 0, b: 0}, empty);
    assertEq(atlas.getTileAt(empty).r, 0, "an empty cell stays empty");
    assertEq(atlas.getTileAt({x: -1, y: 1000}), {r: 0, g: 0, b: 0}, "outside the image");
    assertEq(atlas.getTGAInfo(), null);
    assertThrows(function () { atlas.setTGAInfo({}); }, "js_engine_TileMapAtlas_setTGAInfo : Error processing arguments");
    scene.addChild(atlas);
    test.step(2);
    atlas.releaseMap();
    assertEq(atlas.getTileAt(filled), {r: 0, g: 0, b: 0}, "no cells after releaseMap");
    atlas.setTile({r: 2, g: 0, b: 0}, filled);
    test.step(1);
    atlas.removeFromParent();
    assertEq(cc.TileMapAtlas.create(TILEMAPS + "atlas.png", TILEMAPS + "no_such.tga", 16, 16), null);
});

testCase("getTiles copies the layer's global ids, flip bits included", function () {
    var layer = cc.TMXTiledMap.create(TILEMAPS + "ortho_xml.tmx").getLayer("ground");
    var tiles = layer.getTiles();
    assert(tiles instanceof Uint32Array, "a Uint32Array");
    assertEq(Array.prototype.slice.call(tiles),
             [1, 2, 3, 4, 2147483653, 1073741829, 2684354565, 6, 0, 7, 8, 1]);
    tiles[0] = 99;
    assertEq(layer.getTileGIDAt({x: 0, y: 0}), 1, "a copy: the layer is unchanged");
    assertThrows(function () { layer.getTiles(1); }, "wrong number of arguments: 1, was expecting 0");
});

testCase("getTileFlagsAt gives the flag bits of one tile", function () {
    var layer = cc.TMXTiledMap.create(TILEMAPS + "ortho_xml.tmx").getLayer("ground");
    assertEq(layer.getTileFlagsAt({x: 0, y: 1}), 2147483648, "horizontal flip");
    assertEq(layer.getTileFlagsAt({x: 1, y: 1}), 1073741824, "vertical flip");
    assertEq(layer.getTileFlagsAt({x: 2, y: 1}), 2684354560, "horizontal flip and rotation");
    assertEq(layer.getTileFlagsAt({x: 3, y: 1}), 0);
    assertThrows(function () { layer.getTileFlagsAt(); }, "wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { layer.getTileFlagsAt({x: 1}); }, "Error processing arguments");
});

testCase("getTiles and getTileFlagsAt refuse objects that are not tile layers", function () {
    var node = new cc.Node();
    var table = [
        [function () { cc.TMXLayer.prototype.getTiles.call(node); }, "Invalid Native Object"],
        [function () { cc.TMXLayer.prototype.getTileFlagsAt.call(node, {x: 0, y: 0}); }, "Invalid Native Object"],
    ];
    table.forEach(function (row) { assertThrows(row[0], row[1]); });
});

// Objects made since the last frame go back to the engine in a frame of their own.
test.step(1);
