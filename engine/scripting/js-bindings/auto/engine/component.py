# The node components: cc.ComponentContainer and cc.Component. Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "ComponentContainer",
            "native": "engine::ComponentContainer",
            "header": ["scene/ComponentContainer.h", "scene/Component.h"],
            "constructor": "silent",
            "is_ref": False,
            "functions": [
                {"script": "visit", "args": ["float delta"]},
                {"script": "remove", "result": "bool", "forms": [
                    {"args": ["string name"]},
                    {"args": ["object Component component"]},
                ]},
                {"script": "removeAll"},
                {"script": "add", "args": ["object Component component"], "result": "bool"},
                {"script": "isEmpty", "result": "bool"},
                {"script": "getComponent", "args": ["string name"], "call": "get",
                 "result": "object Component"},
            ],
        },
        {
            "script": "Component",
            "native": "engine::Component",
            "header": ["scene/Component.h", "scene/Node.h"],
            "extend": True,
            "functions": [
                {"script": "setEnabled", "args": ["bool enabled"]},
                {"script": "setName", "args": ["string name"]},
                {"script": "isEnabled", "result": "bool"},
                {"script": "getOwner", "result": "object Node"},
                {"script": "init", "result": "bool"},
                {"script": "setOwner", "args": ["object Node owner"]},
                {"script": "getName", "result": "string"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object Component"},
            ],
        },
    ],
}
