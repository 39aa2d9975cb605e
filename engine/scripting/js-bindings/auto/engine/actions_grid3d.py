# The 3D grid effects, which bend the vertex grid of a node grid: waves, flips, lens, ripple, shaking,
# liquid, twirl and the page turn.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    # Signatures that several of the classes below share: a name in a class's function list stands for
    # the set's functions, {class} for the class's native class (tools/bindgen/README.md).
    "signatures": {
        # cc.Waves3D and cc.Liquid: waves of an amplitude over the grid.
        "waves init": [
            {"script": "initWithDuration", "args": ["float duration", "Size gridSize", "uint waves",
                                                    "float amplitude"],
             "result": "bool"},
        ],
        "waves create": [
            {"script": "create", "args": ["float duration", "Size gridSize", "uint waves",
                                          "float amplitude"],
             "result": "new object {class}"},
        ],
        # cc.Waves3D, cc.Liquid and cc.Waves: the amplitude after the initWithDuration.
        "wave amplitude": [
            {"script": "getAmplitude", "result": "float"},
            {"script": "getAmplitudeRate", "result": "float"},
            {"script": "setAmplitude", "args": ["float amplitude"]},
        ],
        # cc.Ripple3D and cc.Twirl: the amplitude and the centre after the initWithDuration.
        "centred amplitude": [
            {"script": "getAmplitudeRate", "result": "float"},
            {"script": "setAmplitude", "args": ["float amplitude"]},
            {"script": "getAmplitude", "result": "float"},
            {"script": "setPosition", "args": ["Vec2 position"]},
            {"script": "getPosition", "result": "Vec2"},
        ],
    },
    "classes": [
        {
            "script": "Waves3D",
            "native": "engine::Waves3D",
            "header": "scene/actions/ActionGrid3D.h",
            "parent": "engine::Grid3DAction",
            "functions": [
                {"script": "setAmplitudeRate", "args": ["float amplitudeRate"]},
                "waves init",
                "wave amplitude",
            ],
            "static_functions": ["waves create"],
        },
        {
            "script": "FlipX3D",
            "native": "engine::FlipX3D",
            "header": "scene/actions/ActionGrid3D.h",
            "parent": "engine::Grid3DAction",
            "extend": True,
            "functions": [
                {"script": "initWithSize", "args": ["Size gridSize", "float duration"], "result": "bool"},
                {"script": "initWithDuration", "args": ["float duration"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration"],
                 "result": "new object FlipX3D"},
            ],
        },
        {
            "script": "FlipY3D",
            "native": "engine::FlipY3D",
            "header": "scene/actions/ActionGrid3D.h",
            "parent": "engine::FlipX3D",
            "extend": True,
            "static_functions": [
                {"script": "create", "args": ["float duration"],
                 "result": "new object FlipY3D"},
            ],
        },
        {
            "script": "Lens3D",
            "native": "engine::Lens3D",
            "header": "scene/actions/ActionGrid3D.h",
            "parent": "engine::Grid3DAction",
            "functions": [
                {"script": "setConcave", "args": ["bool concave"]},
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize",
                                                        "Vec2 position", "float radius"],
                 "result": "bool"},
                {"script": "setLensEffect", "args": ["float lensEffect"]},
                {"script": "getLensEffect", "result": "float"},
                {"script": "setPosition", "args": ["Vec2 position"]},
                {"script": "getPosition", "result": "Vec2"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "Size gridSize", "Vec2 position",
                                              "float radius"],
                 "result": "new object Lens3D"},
            ],
        },
        {
            "script": "Ripple3D",
            "native": "engine::Ripple3D",
            "header": "scene/actions/ActionGrid3D.h",
            "parent": "engine::Grid3DAction",
            "functions": [
                {"script": "setAmplitudeRate", "args": ["float amplitudeRate"]},
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize", "Vec2 position",
                                                        "float radius", "uint waves", "float amplitude"],
                 "result": "bool"},
                "centred amplitude",
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "Size gridSize", "Vec2 position",
                                              "float radius", "uint waves", "float amplitude"],
                 "result": "new object Ripple3D"},
            ],
        },
        {
            "script": "Shaky3D",
            "native": "engine::Shaky3D",
            "header": "scene/actions/ActionGrid3D.h",
            "parent": "engine::Grid3DAction",
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize", "int range",
                                                        "bool shakeZ"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "Size gridSize", "int range", "bool shakeZ"],
                 "result": "new object Shaky3D"},
            ],
        },
        {
            "script": "Liquid",
            "native": "engine::Liquid",
            "header": "scene/actions/ActionGrid3D.h",
            "parent": "engine::Grid3DAction",
            "functions": [
                {"script": "setAmplitudeRate", "args": ["float amplitudeRate"]},
                "waves init",
                "wave amplitude",
            ],
            "static_functions": ["waves create"],
        },
        {
            "script": "Waves",
            "native": "engine::Waves",
            "header": "scene/actions/ActionGrid3D.h",
            "parent": "engine::Grid3DAction",
            "functions": [
                {"script": "setAmplitudeRate", "args": ["float amplitudeRate"]},
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize", "uint waves",
                                                        "float amplitude", "bool horizontal",
                                                        "bool vertical"],
                 "result": "bool"},
                "wave amplitude",
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "Size gridSize", "uint waves",
                                              "float amplitude", "bool horizontal", "bool vertical"],
                 "result": "new object Waves"},
            ],
        },
        {
            "script": "Twirl",
            "native": "engine::Twirl",
            "header": "scene/actions/ActionGrid3D.h",
            "parent": "engine::Grid3DAction",
            "functions": [
                {"script": "setAmplitudeRate", "args": ["float amplitudeRate"]},
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize",
                                                        "Vec2 position", "uint twirls", "float amplitude"],
                 "result": "bool"},
                "centred amplitude",
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "Size gridSize", "Vec2 position",
                                              "uint twirls", "float amplitude"],
                 "result": "new object Twirl"},
            ],
        },
        {
            "script": "PageTurn3D",
            "native": "engine::PageTurn3D",
            "header": "scene/actions/ActionPageTurn3D.h",
            "parent": "engine::Grid3DAction",
            "constructor": "unavailable",
            "static_functions": [
                {"script": "create", "args": ["float duration", "Size gridSize"],
                 "result": "new object PageTurn3D"},
            ],
        },
    ],
}
