# The scenery nodes: billboards (sprites that face the camera), sky boxes over cube textures, and
# terrains made from a height map.
# Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::BillBoard::Mode": ["FACE_CAMERA_POSITION", "FACE_VIEW_PLANE"],
    },
    "classes": [
        {
            "script": "TextureCube",
            "native": "engine::TextureCube",
            "header": "renderer/TextureCube.h",
            "parent": "engine::Texture2D",
            "sample": None,
            "functions": [
                {"script": "reloadTexture", "result": "bool"},
                {"script": "setTexParameters", "manual": "js_engine_CCTextureCube_setTexParameters", "arity": 4},
            ],
            "static_functions": [
                {"script": "create",
                 "args": ["string positiveX", "string negativeX", "string positiveY", "string negativeY",
                          "string positiveZ", "string negativeZ"],
                 "result": "new object TextureCube"},
            ],
        },
        {
            "script": "Terrain",
            "native": "engine::Terrain",
            "header": ["3d/Terrain.h", "renderer/Texture2D.h"],
            "parent": "engine::Node",
            "functions": [
                {"script": "initHeightMap", "args": ["string path"], "result": "bool"},
                {"script": "setMaxDetailMapAmount", "args": ["int amount"]},
                {"script": "setDrawWire", "args": ["bool drawWire"]},
                # The detail map record has no script form here.
                {"script": "setDetailMap", "args": ["uint index", "raw engine::Terrain::DetailMap detailMap"]},
                {"script": "resetHeightMap", "args": ["string path"]},
                {"script": "setLightDir", "args": ["Vec3 direction"]},
                {"script": "setAlphaMap", "args": ["nonnull object Texture2D texture"]},
                {"script": "setSkirtHeightRatio", "args": ["float ratio"]},
                {"script": "convertToTerrainSpace", "args": ["Vec2 position"], "result": "Vec2"},
                {"script": "initTextures", "result": "bool", "access": "protected"},
                {"script": "initProperties", "result": "bool", "access": "protected"},
                # A normal is written through a native Vec3, which scripts do not have: only null.
                {"script": "getHeight", "result": "float", "forms": [
                    {"args": ["Vec2 position"], "call": "{self}->getHeight({0})"},
                    {"args": ["Vec2 position", "opaque engine::Vec3 normal"], "call": "{self}->getHeight({0}, {1})"},
                    {"args": ["float x", "float z"], "call": "{self}->getHeight({0}, {1})"},
                    {"args": ["float x", "float z", "opaque engine::Vec3 normal"],
                     "call": "{self}->getHeight({0}, {1}, {2})"},
                ]},
                {"script": "initWithTerrainData", "args": ["TerrainData terrainData", "int crackFixMode"],
                 "call": "{self}->initWithTerrainData({0}, static_cast<engine::Terrain::CrackFixMode>({1}))",
                 "result": "bool"},
                {"script": "setLODDistance", "args": ["float lod1", "float lod2", "float lod3"]},
                {"script": "getTerrainSize", "result": "Size"},
                {"script": "getIntersectionPoint", "forms": [
                    {"args": ["Ray ray"], "call": "{self}->getIntersectionPoint({0})", "result": "Vec3"},
                    {"args": ["Ray ray", "Vec3 point"], "call": "{self}->getIntersectionPoint({0}, {1})",
                     "result": "bool"},
                ]},
                {"script": "getNormal", "args": ["int pixelX", "int pixelY"], "result": "Vec3"},
                {"script": "reload"},
                {"script": "getImageHeight", "args": ["int pixelX", "int pixelY"], "result": "float"},
                {"script": "setLightMap", "args": ["string path"]},
                {"script": "setIsEnableFrustumCull", "args": ["bool enabled"]},
                {"script": "getMinHeight", "result": "float"},
                {"script": "getMaxHeight", "result": "float"},
                {"script": "getHeightData", "manual": "js_engine_Terrain_getHeightData", "arity": 0},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_engine_Terrain_create", "arity": 2},
            ],
        },
        {
            "script": "Skybox",
            "native": "engine::Skybox",
            "header": ["3d/Skybox.h", "renderer/TextureCube.h"],
            "parent": "engine::Node",
            "functions": [
                {"script": "reload"},
                {"script": "init", "result": "bool",
                 "args": ["string positiveX", "string negativeX", "string positiveY", "string negativeY",
                          "string positiveZ", "string negativeZ"]},
                {"script": "setTexture", "args": ["object TextureCube texture"]},
            ],
            "static_functions": [
                {"script": "create", "result": "object Skybox", "forms": [
                    {"args": []},
                    {"args": ["string positiveX", "string negativeX", "string positiveY", "string negativeY",
                              "string positiveZ", "string negativeZ"]},
                ]},
            ],
        },
        {
            "script": "BillBoard",
            "native": "engine::BillBoard",
            "header": ["3d/BillBoard.h", "renderer/Texture2D.h"],
            "parent": "engine::Sprite",
            "functions": [
                {"script": "getMode", "result": "enum"},
                {"script": "setMode", "args": ["enum engine::BillBoard::Mode mode"]},
            ],
            "static_functions": [
                {"script": "createWithTexture", "args": ["object Texture2D texture",
                                                         "enum engine::BillBoard::Mode mode = engine::BillBoard::Mode::FACE_CAMERA_POSITION"],
                 "result": "new object BillBoard"},
                {"script": "create", "result": "object BillBoard", "forms": [
                    {"args": [], "call": "engine::BillBoard::create()"},
                    {"args": ["string filename"], "call": "engine::BillBoard::create({0})"},
                    {"args": ["enum engine::BillBoard::Mode mode"], "call": "engine::BillBoard::create({0})"},
                    {"args": ["string filename", "enum engine::BillBoard::Mode mode"],
                     "call": "engine::BillBoard::create({0}, {1})"},
                    {"args": ["string filename", "Rect rect"], "call": "engine::BillBoard::create({0}, {1})"},
                    {"args": ["string filename", "Rect rect", "enum engine::BillBoard::Mode mode"],
                     "call": "engine::BillBoard::create({0}, {1}, {2})"},
                ]},
            ],
        },
    ],
}
