# The parallax scrolling node cc.ParallaxNode as scripts see it.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        {
            "script": "ParallaxNode",
            "native": "engine::ParallaxNode",
            "header": "scene/ParallaxNode.h",
            "parent": "engine::Node",
            "extend": True,
            "functions": [
                # The array of parallax records has no script form.
                {"script": "getParallaxArray", "call": None, "result": "null", "count_report": "plain"},
                {"script": "addChild", "args": ["object Node child", "int z", "Vec2 ratio", "Vec2 offset"]},
                {"script": "removeAllChildrenWithCleanup", "args": ["bool cleanup"]},
                {"script": "setParallaxArray", "args": ["raw ccRefArray* parallaxArray"]},
            ],
            "static_functions": [
                {"script": "create", "result": "new object ParallaxNode"},
            ],
        },
    ],
}
