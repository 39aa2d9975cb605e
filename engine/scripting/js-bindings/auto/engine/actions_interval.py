# The interval action base and the composite actions that run other actions: cc.ActionInterval, cc.Sequence,
# cc.Repeat, cc.RepeatForever and cc.Spawn. The static create of cc.Sequence and cc.Spawn and the prototype
# natives "repeat", "repeatForever", "_speed" and "easing" are hand-written (manual/). Format:
# tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        {
            "script": "ActionInterval",
            "native": "engine::ActionInterval",
            "header": "scene/actions/Action.h",
            "parent": "engine::FiniteTimeAction",
            "constructor": "silent",
            "sample": "cc.DelayTime.create(1)",
            "functions": [
                {"script": "getAmplitudeRate", "result": "float"},
                {"script": "initWithDuration", "args": ["float duration"], "result": "bool"},
                {"script": "setAmplitudeRate", "args": ["float amplitudeRate"]},
                {"script": "getElapsed", "result": "float"},
                {"script": "repeat", "manual": "js_engine_ActionInterval_repeat", "arity": 1},
                {"script": "repeatForever", "manual": "js_engine_ActionInterval_repeatForever", "arity": 0},
                {"script": "_speed", "manual": "js_engine_ActionInterval_speed", "arity": 1},
                {"script": "easing", "manual": "js_engine_ActionInterval_easing", "arity": 0},
            ],
        },
        # The engine refuses null halves (initWithTwoActions false).
        {
            "script": "Sequence",
            "native": "engine::Sequence",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "init", "args": ["vector FiniteTimeAction arrayOfActions"], "result": "bool"},
                {"script": "initWithTwoActions", "args": ["object FiniteTimeAction actionOne",
                                                          "object FiniteTimeAction actionTwo"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_engine_CCSequence_create",
                 "arity": 0, "property": "readonly"},
            ],
        },
        # The engine refuses a null inner action (initWithAction false, create null).
        {
            "script": "Repeat",
            "native": "engine::Repeat",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "setInnerAction", "args": ["object FiniteTimeAction action"]},
                {"script": "initWithAction", "args": ["object FiniteTimeAction action", "uint times"],
                 "result": "bool"},
                {"script": "getInnerAction", "result": "object FiniteTimeAction"},
            ],
            "static_functions": [
                {"script": "create", "args": ["object FiniteTimeAction action", "uint times"],
                 "result": "new object Repeat"},
            ],
        },
        # The engine refuses a null inner action (initWithAction false, create null).
        {
            "script": "RepeatForever",
            "native": "engine::RepeatForever",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "setInnerAction", "args": ["object ActionInterval action"]},
                {"script": "initWithAction", "args": ["object ActionInterval action"], "result": "bool"},
                {"script": "getInnerAction", "result": "object ActionInterval"},
            ],
            "static_functions": [
                {"script": "create", "args": ["object ActionInterval action"],
                 "result": "new object RepeatForever"},
            ],
        },
        # The engine refuses null halves (initWithTwoActions false).
        {
            "script": "Spawn",
            "native": "engine::Spawn",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "init", "args": ["vector FiniteTimeAction arrayOfActions"], "result": "bool"},
                {"script": "initWithTwoActions", "args": ["object FiniteTimeAction action1",
                                                          "object FiniteTimeAction action2"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_engine_CCSpawn_create", "arity": 0, "property": "readonly"},
            ],
        },
    ],
}
