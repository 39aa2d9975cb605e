# The tween action, which animates a named property of a tween delegate between two values.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        # A target that is not a tween delegate is left alone.
        {
            "script": "ActionTween",
            "native": "engine::ActionTween",
            "header": "scene/actions/ActionTween.h",
            "parent": "engine::ActionInterval",
            "constructor": "unavailable",
            "extend": True,
            "sample": "cc.ActionTween.create(1, 'width', 0, 1)",
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "string key", "float from",
                                                        "float to"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "string key", "float from", "float to"],
                 "result": "new object ActionTween"},
            ],
        },
    ],
}
