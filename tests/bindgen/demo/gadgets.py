# The demo classes: one member of each shape the format describes. Format: tools/bindgen/README.md.
{
    "enums": {
        "bindgendemo::Gadget::Shade": ["PALE", "MID", "DARK"],
        "bindgendemo::Gadget::Marks": "any",
    },
    "classes": [
        {
            "script": "Gadget",
            "native": "bindgendemo::Gadget",
            "header": "bindgen/BindgenDemo.h",
            "extend": True,
            "functions": [
                {"script": "getCount", "result": "int"},
                {"script": "setCount", "args": ["int count"]},
                {"script": "set", "arity": 1, "forms": [
                    {"args": ["object Gadget other"]},
                    {"args": ["int count"]},
                    {"args": ["string label"]},
                ]},
                {"script": "getLabel", "result": "string"},
                {"script": "add", "args": ["int a", "int b = 10", "bool twice = false"], "result": "int"},
                {"script": "scale", "args": ["float factor"], "result": "float"},
                {"script": "offset", "args": ["Vec2 by"], "result": "Vec2"},
                {"script": "offsetPoint", "native": "offsetPoint", "call": "offset", "args": ["point by"],
                 "result": "point"},
                {"script": "setOnChange", "args": ["function callback(object Gadget gadget, int value) -> bool"]},
                {"script": "change", "args": ["int value"], "result": "bool"},
                {"script": "getPeer", "result": "object Gadget", "count_report": "plain"},
                {"script": "setPeer", "args": ["object Gadget peer"]},
                {"script": "setPeerChecked", "call": "setPeer", "native": "setPeerChecked",
                 "args": ["object Gadget peer"], "check": "{0} != nullptr"},
                {"script": "setPeerOfClass", "call": "setPeer", "native": "setPeerOfClass",
                 "args": ["checked Gadget peer"]},
                {"script": "setOfClass", "native": "setOfClass", "call": "set", "forms": [
                    {"args": ["checked Gadget other"]},
                    {"args": ["bool flag"], "call": "{self}->set(std::string({0} ? \"other\" : \"none\"))"},
                ]},
                {"script": "spawn", "result": "owned object Gadget"},
                {"script": "split", "args": ["out int half"], "result": "bool"},
                {"script": "fill", "args": ["raw const unsigned char* data", "int length"]},
                {"script": "getKind", "result": "cstring"},
                {"script": "restart", "call": "init", "access": "protected", "args": ["int start"], "result": "bool"},
                {"script": "twice", "native": "getCountTwice", "call": "{self}->getCount() * 2", "result": "int"},
                {"script": "describe", "manual": "js_demo_Gadget_describe", "arity": 0},
                {"script": "getHandle", "call": None, "result": "null"},
                {"script": "push", "args": ["int item"]},
                {"script": "getItem", "args": ["int index < {self}->getItemCount()"], "result": "int"},
                {"script": "itemOr", "native": "itemOr", "forms": [
                    {"args": ["int index < {self}->getItemCount()"], "call": "getItem", "result": "int"},
                    {"args": ["string label"], "call": "{self}->getItemCount()", "result": "int"},
                ]},
                {"script": "countOf", "args": ["nonnull object Gadget other"], "result": "int"},
                {"script": "countOr", "native": "countOr", "forms": [
                    {"args": ["nonnull checked Gadget other"], "call": "countOf", "result": "int"},
                    {"args": ["bool flag"], "call": "{0} ? -1 : -2", "result": "int"},
                ]},
                {"script": "getPart", "result": "object Part"},
                {"script": "setShade", "args": ["enum bindgendemo::Gadget::Shade shade"]},
                {"script": "getShade", "result": "int"},
                {"script": "shadeOr", "native": "shadeOr", "forms": [
                    {"args": ["enum bindgendemo::Gadget::Shade shade"], "call": "setShade"},
                    {"args": ["string label"], "call": "set"},
                ]},
                {"script": "setMarks", "args": ["enum bindgendemo::Gadget::Marks marks"]},
                {"script": "getMarks", "result": "int"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object Gadget"},
                {"script": "liveCount", "result": "int"},
            ],
        },
        {
            "script": "Thing",
            "native": "bindgendemo::Widget",
            "header": "bindgen/BindgenDemo.h",
            "parent": "bindgendemo::Gadget",
            "extend": True,
            "functions": [
                {"script": "getSize", "result": "int"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object Widget"},
            ],
        },
        {
            # Scripts get a part from its gadget and can do nothing with it.
            "script": "Part",
            "native": "bindgendemo::Part",
            "header": "bindgen/BindgenDemo.h",
            "constructor": "silent",
        },
        {
            # An object from new has no gadget until _init: it counts as unbound until then.
            "script": "Holder",
            "native": "bindgendemo::Holder",
            "header": "bindgen/BindgenDemo.h",
            "ready": "{self}->getInner() != nullptr",
            "ready_report": "unbound",
            "functions": [
                {"script": "_init", "call": "init", "args": ["object Gadget inner"], "result": "bool",
                 "before_ready": True},
                {"script": "getInnerCount", "result": "int"},
                {"script": "sameCount", "args": ["nonnull object Holder other"], "result": "bool"},
            ],
        },
        {
            "script": "Record",
            "native": "bindgendemo::Record",
            "header": "bindgen/BindgenDemo.h",
            "fields": [
                {"script": "x", "kind": "float"},
                {"script": "z", "kind": "int"},
                {"script": "on", "kind": "bool"},
                {"script": "name", "kind": "string"},
                {"script": "names", "kind": "string_vector"},
                # The script name differs from the member, which names the accessors.
                {"script": "pointList", "field": "points", "kind": "Vec2_vector"},
                {"script": "gadgets", "kind": "vector Gadget"},
                {"script": "byName", "kind": "map Gadget"},
            ],
            "static_functions": [
                {"script": "liveCount", "result": "int"},
            ],
        },
        {
            "script": "Badge",
            "native": "bindgendemo::Badge",
            "header": "bindgen/BindgenDemo.h",
            "constructor_forms": [
                {"args": []},
                {"args": ["checked Gadget owner", "cstring label"]},
            ],
            "functions": [
                {"script": "describe", "result": "string"},
            ],
        },
        {
            "script": "Plain",
            "native": "bindgendemo::Plain",
            "header": "bindgen/BindgenDemo.h",
            "constructor": "weak",
            "is_ref": False,
            "constructor_args": ["int value"],
            "functions": [
                {"script": "getValue", "result": "int"},
            ],
            "static_functions": [
                {"script": "liveCount", "result": "int"},
            ],
        },
    ],
}
