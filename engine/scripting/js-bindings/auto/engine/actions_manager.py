# The action manager: the registry that holds the actions of every target node and steps them. Format:
# tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        {
            "script": "ActionManager",
            "native": "engine::ActionManager",
            "header": ["scene/actions/ActionManager.h", "scene/actions/Action.h", "scene/Node.h"],
            "extend": True,
            "functions": [
                {"script": "getActionByTag", "args": ["int tag", "object Node target"],
                 "result": "object Action"},
                {"script": "removeActionByTag", "args": ["int tag", "object Node target"]},
                {"script": "removeActionsByFlags", "args": ["uint flags", "object Node target"]},
                {"script": "removeAllActions"},
                # The engine starts the action on the target and retains both: a null action or target adds
                # nothing.
                {"script": "addAction", "args": ["object Action action", "object Node target", "bool paused"],
                 "call": "{0} && {1} ? {self}->addAction({0}, {1}, {2}) : void()"},
                {"script": "resumeTarget", "args": ["object Node target"]},
                {"script": "update", "args": ["float dt"]},
                {"script": "pauseTarget", "args": ["object Node target"]},
                {"script": "getNumberOfRunningActionsInTarget", "args": ["object Node target"],
                 "result": "ssize"},
                {"script": "removeAllActionsFromTarget", "args": ["object Node target"]},
                {"script": "resumeTargets", "args": ["vector Node targetsToResume"]},
                {"script": "removeAction", "args": ["object Action action"]},
                {"script": "removeAllActionsByTag", "args": ["int tag", "object Node target"]},
                {"script": "pauseAllRunningActions", "result": "array Node"},
                {"script": "retain", "manual": "js_engine_retain", "arity": 0},
                {"script": "release", "manual": "js_engine_release", "arity": 0},
            ],
        },
    ],
}
