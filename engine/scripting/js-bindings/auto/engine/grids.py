# The grids that grid effects draw a node through, as scripts see them: cc.GridBase, cc.Grid3D and
# cc.TiledGrid3D.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        {
            "script": "GridBase",
            "native": "engine::GridBase",
            "header": ["scene/actions/Grid.h", "scene/Node.h", "renderer/Texture2D.h"],
            "constructor": "unavailable",
            "extend": True,
            "sample": "cc.Grid3D.create({width: 2, height: 2})",
            "functions": [
                {"script": "setGridSize", "args": ["Size gridSize"]},
                {"script": "setGridRect", "args": ["Rect rect"]},
                {"script": "afterBlit"},
                {"script": "getGridRect", "result": "Rect"},
                {"script": "afterDraw", "args": ["object Node target"]},
                {"script": "beforeDraw"},
                {"script": "calculateVertexPoints"},
                {"script": "isTextureFlipped", "result": "bool"},
                {"script": "getGridSize", "result": "Size"},
                {"script": "getStep", "result": "Vec2"},
                {"script": "set2DProjection"},
                {"script": "setStep", "args": ["Vec2 step"]},
                {"script": "setTextureFlipped", "args": ["bool flipped"]},
                {"script": "blit"},
                {"script": "setActive", "args": ["bool active"]},
                {"script": "getReuseGrid", "result": "int"},
                {"script": "initWithSize", "arity": 1, "result": "bool", "forms": [
                    {"args": ["Size gridSize"]},
                    {"args": ["Size gridSize", "Rect rect"]},
                    {"args": ["Size gridSize", "object Texture2D texture", "bool flipped"]},
                    {"args": ["Size gridSize", "object Texture2D texture", "bool flipped", "Rect rect"]},
                ]},
                {"script": "beforeBlit"},
                {"script": "setReuseGrid", "args": ["int reuseGrid"]},
                {"script": "isActive", "result": "bool"},
                {"script": "reuse"},
            ],
            "static_functions": [
                {"script": "create", "arity": 1, "result": "object GridBase", "forms": [
                    {"args": ["Size gridSize", "object Texture2D texture", "bool flipped"]},
                    {"args": ["Size gridSize"]},
                ]},
            ],
        },
        {
            "script": "Grid3D",
            "native": "engine::Grid3D",
            "header": ["scene/actions/Grid.h", "renderer/Texture2D.h"],
            "parent": "engine::GridBase",
            "extend": True,
            "functions": [
                {"script": "getNeedDepthTestForBlit", "result": "bool"},
                {"script": "setNeedDepthTestForBlit", "args": ["bool need"]},
            ],
            "static_functions": [
                {"script": "create", "arity": 1, "result": "object Grid3D", "forms": [
                    {"args": ["Size gridSize"]},
                    {"args": ["Size gridSize", "Rect rect"]},
                    {"args": ["Size gridSize", "object Texture2D texture", "bool flipped"]},
                    {"args": ["Size gridSize", "object Texture2D texture", "bool flipped", "Rect rect"]},
                ]},
            ],
        },
        {
            "script": "TiledGrid3D",
            "native": "engine::TiledGrid3D",
            "header": ["scene/actions/Grid.h", "renderer/Texture2D.h"],
            "parent": "engine::GridBase",
            "extend": True,
            "static_functions": [
                {"script": "create", "arity": 1, "result": "object TiledGrid3D", "forms": [
                    {"args": ["Size gridSize"]},
                    {"args": ["Size gridSize", "Rect rect"]},
                    {"args": ["Size gridSize", "object Texture2D texture", "bool flipped"]},
                    {"args": ["Size gridSize", "object Texture2D texture", "bool flipped", "Rect rect"]},
                ]},
            ],
        },
    ],
}
