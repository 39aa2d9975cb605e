# The progress actions, which animate the percentage of a progress timer.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        {
            "script": "ProgressTo",
            "native": "engine::ProgressTo",
            "header": "scene/actions/ActionProgressTimer.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "float percent"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "float percent"],
                 "result": "new object ProgressTo"},
            ],
        },
        {
            "script": "ProgressFromTo",
            "native": "engine::ProgressFromTo",
            "header": "scene/actions/ActionProgressTimer.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "float fromPercentage",
                                                        "float toPercentage"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "float fromPercentage", "float toPercentage"],
                 "result": "new object ProgressFromTo"},
            ],
        },
    ],
}
