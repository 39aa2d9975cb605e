# The roots of the grid effects (cc.GridAction, cc.Grid3DAction, cc.TiledGrid3DAction) and the two
# instant actions that manage a node's grid (cc.StopGrid, cc.ReuseGrid).
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        # Before the action starts on a node grid, getGrid makes a grid over the empty rectangle.
        {
            "script": "GridAction",
            "native": "engine::GridAction",
            "header": ["scene/actions/ActionGrid.h", "scene/actions/Grid.h"],
            "parent": "engine::ActionInterval",
            "constructor": "silent",
            "sample": "cc.PageTurn3D.create(1, {width: 4, height: 4})",
            "functions": [
                {"script": "getGrid", "result": "object GridBase"},
                {"script": "initWithDuration", "args": ["float duration", "Size gridSize"], "result": "bool"},
            ],
        },
        # GetGridRect is the empty rectangle while the target has no 3D grid installed.
        {
            "script": "Grid3DAction",
            "native": "engine::Grid3DAction",
            "header": "scene/actions/ActionGrid.h",
            "parent": "engine::GridAction",
            "constructor": "silent",
            "sample": "cc.PageTurn3D.create(1, {width: 4, height: 4})",
            "functions": [
                {"script": "getGridRect", "result": "Rect"},
            ],
        },
        {
            "script": "TiledGrid3DAction",
            "native": "engine::TiledGrid3DAction",
            "header": "scene/actions/ActionGrid.h",
            "parent": "engine::GridAction",
            "constructor": "silent",
        },
        {
            "script": "StopGrid",
            "native": "engine::StopGrid",
            "header": "scene/actions/ActionGrid.h",
            "parent": "engine::ActionInstant",
            "static_functions": [
                {"script": "create", "result": "new object StopGrid"},
            ],
        },
        {
            "script": "ReuseGrid",
            "native": "engine::ReuseGrid",
            "header": "scene/actions/ActionGrid.h",
            "parent": "engine::ActionInstant",
            "functions": [
                {"script": "initWithTimes", "args": ["int times"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["int times"], "result": "new object ReuseGrid"},
            ],
        },
    ],
}
