# The tiled grid effects, which cut the target's picture into tiles and move, shake, shatter, shuffle,
# fade, hide, wave, jump or split them.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    # Signatures that several of the classes below share: a name in a class's function list stands for
    # the set's functions, {class} for the class's native class (tools/bindgen/README.md).
    "signatures": {
        # cc.FadeOutTRTiles, cc.FadeOutBLTiles, cc.FadeOutUpTiles and cc.FadeOutDownTiles.
        "fade out tiles create": [
            {"script": "create", "args": ["float duration", "Size gridSize"],
             "result": "new object {class}"},
        ],
        # cc.WavesTiles3D and cc.JumpTiles3D: the amplitude before the initWithDuration.
        "tile amplitude": [
            {"script": "getAmplitude", "result": "float"},
            {"script": "setAmplitude", "args": ["float amplitude"]},
            {"script": "getAmplitudeRate", "result": "float"},
            {"script": "setAmplitudeRate", "args": ["float amplitudeRate"]},
        ],
    },
    "classes": [
        {
            "script": "ShakyTiles3D",
            "native": "engine::ShakyTiles3D",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::TiledGrid3DAction",
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize", "int range",
                                                        "bool shakeZ"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "Size gridSize", "int range", "bool shakeZ"],
                 "result": "new object ShakyTiles3D"},
            ],
        },
        {
            "script": "ShatteredTiles3D",
            "native": "engine::ShatteredTiles3D",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::TiledGrid3DAction",
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize", "int range",
                                                        "bool shatterZ"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "Size gridSize", "int range",
                                              "bool shatterZ"],
                 "result": "new object ShatteredTiles3D"},
            ],
        },
        {
            "script": "ShuffleTiles",
            "native": "engine::ShuffleTiles",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::TiledGrid3DAction",
            "functions": [
                # The tile record has no script form: every call fails.
                {"script": "placeTile", "args": ["Vec2 pos", "raw engine::Tile* t"]},
                # The index array has no script form: every call fails.
                {"script": "shuffle", "args": ["raw unsigned* array", "uint len"]},
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize", "uint seed"],
                 "result": "bool"},
                {"script": "getDelta", "args": ["Size pos"], "result": "Size"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "Size gridSize", "uint seed"],
                 "result": "new object ShuffleTiles"},
            ],
        },
        {
            "script": "FadeOutTRTiles",
            "native": "engine::FadeOutTRTiles",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::TiledGrid3DAction",
            "extend": True,
            "functions": [
                {"script": "turnOnTile", "args": ["Vec2 pos"]},
                {"script": "turnOffTile", "args": ["Vec2 pos"]},
                {"script": "transformTile", "args": ["Vec2 pos", "float distance"]},
                {"script": "testFunc", "args": ["Size pos", "float time"], "result": "float"},
            ],
            "static_functions": ["fade out tiles create"],
        },
        {
            "script": "FadeOutBLTiles",
            "native": "engine::FadeOutBLTiles",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::FadeOutTRTiles",
            "extend": True,
            "static_functions": ["fade out tiles create"],
        },
        {
            "script": "FadeOutUpTiles",
            "native": "engine::FadeOutUpTiles",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::FadeOutTRTiles",
            "extend": True,
            "static_functions": ["fade out tiles create"],
        },
        {
            "script": "FadeOutDownTiles",
            "native": "engine::FadeOutDownTiles",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::FadeOutUpTiles",
            "extend": True,
            "static_functions": ["fade out tiles create"],
        },
        {
            "script": "TurnOffTiles",
            "native": "engine::TurnOffTiles",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::TiledGrid3DAction",
            "functions": [
                {"script": "turnOnTile", "args": ["Vec2 pos"]},
                {"script": "turnOffTile", "args": ["Vec2 pos"]},
                # The index array has no script form: every call fails.
                {"script": "shuffle", "args": ["raw unsigned* array", "uint len"]},
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize", "uint seed"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "arity": 2, "result": "object TurnOffTiles", "forms": [
                    {"args": ["float duration", "Size gridSize"]},
                    {"args": ["float duration", "Size gridSize", "uint seed"]},
                ]},
            ],
        },
        {
            "script": "WavesTiles3D",
            "native": "engine::WavesTiles3D",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::TiledGrid3DAction",
            "functions": [
                "tile amplitude",
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize", "uint waves",
                                                        "float amplitude"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "Size gridSize", "uint waves",
                                              "float amplitude"],
                 "result": "new object WavesTiles3D"},
            ],
        },
        {
            "script": "JumpTiles3D",
            "native": "engine::JumpTiles3D",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::TiledGrid3DAction",
            "extend": True,
            "functions": [
                "tile amplitude",
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize",
                                                        "uint numberOfJumps", "float amplitude"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "Size gridSize", "uint numberOfJumps",
                                              "float amplitude"],
                 "result": "new object JumpTiles3D"},
            ],
        },
        {
            "script": "SplitRows",
            "native": "engine::SplitRows",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::TiledGrid3DAction",
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "uint rows"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "uint rows"],
                 "result": "new object SplitRows"},
            ],
        },
        {
            "script": "SplitCols",
            "native": "engine::SplitCols",
            "header": "scene/actions/ActionTiledGrid.h",
            "parent": "engine::TiledGrid3DAction",
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "uint cols"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "uint cols"],
                 "result": "new object SplitCols"},
            ],
        },
    ],
}
