# The instant actions: show, hide, toggle, remove, flip and place a node, and the two callback actions. The
# callback natives of cc.CallFunc (create, initWithFunction) take a script function and are hand-written
# (manual/); cc._CallFunc gets none. Format: tools/bindgen/README.md. Functions are listed in registration
# order.
{
    "classes": [
        {
            "script": "ActionInstant",
            "native": "engine::ActionInstant",
            "header": "scene/actions/Action.h",
            "parent": "engine::FiniteTimeAction",
            "constructor": "silent",
        },
        {
            "script": "Show",
            "native": "engine::Show",
            "header": "scene/actions/ActionInstant.h",
            "parent": "engine::ActionInstant",
            "extend": True,
            "static_functions": [
                {"script": "create", "result": "new object Show"},
            ],
        },
        {
            "script": "Hide",
            "native": "engine::Hide",
            "header": "scene/actions/ActionInstant.h",
            "parent": "engine::ActionInstant",
            "extend": True,
            "static_functions": [
                {"script": "create", "result": "new object Hide"},
            ],
        },
        {
            "script": "ToggleVisibility",
            "native": "engine::ToggleVisibility",
            "header": "scene/actions/ActionInstant.h",
            "parent": "engine::ActionInstant",
            "static_functions": [
                {"script": "create", "result": "new object ToggleVisibility"},
            ],
        },
        {
            "script": "RemoveSelf",
            "native": "engine::RemoveSelf",
            "header": "scene/actions/ActionInstant.h",
            "parent": "engine::ActionInstant",
            "functions": [
                {"script": "init", "args": ["bool isNeedCleanUp"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["bool isNeedCleanUp = true"],
                 "result": "new object RemoveSelf"},
            ],
        },
        {
            "script": "FlipX",
            "native": "engine::FlipX",
            "header": "scene/actions/ActionInstant.h",
            "parent": "engine::ActionInstant",
            "extend": True,
            "functions": [
                {"script": "initWithFlipX", "args": ["bool x"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["bool x"], "result": "new object FlipX"},
            ],
        },
        {
            "script": "FlipY",
            "native": "engine::FlipY",
            "header": "scene/actions/ActionInstant.h",
            "parent": "engine::ActionInstant",
            "extend": True,
            "functions": [
                {"script": "initWithFlipY", "args": ["bool y"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["bool y"], "result": "new object FlipY"},
            ],
        },
        {
            "script": "Place",
            "native": "engine::Place",
            "header": "scene/actions/ActionInstant.h",
            "parent": "engine::ActionInstant",
            "extend": True,
            "functions": [
                {"script": "initWithPosition", "args": ["Vec2 pos"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["Vec2 pos"], "result": "new object Place"},
            ],
        },
        {
            "script": "_CallFunc",
            "native": "engine::CallFunc",
            "header": ["scene/actions/ActionInstant.h", "scene/Node.h"],
            "parent": "engine::ActionInstant",
            "extend": True,
            "functions": [
                {"script": "execute"},
            ],
        },
        {
            "script": "CallFunc",
            "native": "engine::CallFuncN",
            "header": "scene/actions/ActionInstant.h",
            "parent": "engine::CallFunc",
            "extend": True,
            "functions": [
                {"script": "initWithFunction", "manual": "js_engine_CallFunc_initWithFunction", "arity": 1},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_callFunc", "arity": 1, "property": "readonly"},
            ],
        },
    ],
}
