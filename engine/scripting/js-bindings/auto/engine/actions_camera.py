# The camera actions (cc.ActionCamera, cc.OrbitCamera) and the spline action classes. The natives that
# make and initialise spline actions take arrays of points and are hand-written (manual/).
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        # The setters leave the target alone while the action has none.
        {
            "script": "ActionCamera",
            "native": "engine::ActionCamera",
            "header": "scene/actions/ActionCamera.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "setEye", "arity": 1, "forms": [
                    {"args": ["Vec3 eye"]},
                    {"args": ["float x", "float y", "float z"]},
                ]},
                {"script": "getEye", "result": "Vec3"},
                {"script": "setUp", "args": ["Vec3 up"]},
                {"script": "getCenter", "result": "Vec3"},
                {"script": "setCenter", "args": ["Vec3 center"]},
                {"script": "getUp", "result": "Vec3"},
            ],
        },
        {
            "script": "OrbitCamera",
            "native": "engine::OrbitCamera",
            "header": "scene/actions/ActionCamera.h",
            "parent": "engine::ActionCamera",
            "extend": True,
            "functions": [
                # The engine writes its results through pointers, which have no script form: every call fails.
                {"script": "sphericalRadius", "args": ["raw float* newRadius", "raw float* zenith",
                                                       "raw float* azimuth"]},
                {"script": "initWithDuration", "args": ["float t", "float radius", "float deltaRadius",
                                                        "float angleZ", "float deltaAngleZ", "float angleX",
                                                        "float deltaAngleX"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float t", "float radius", "float deltaRadius", "float angleZ",
                                              "float deltaAngleZ", "float angleX", "float deltaAngleX"],
                 "result": "new object OrbitCamera"},
            ],
        },
        {
            "script": "CardinalSplineTo",
            "native": "engine::CardinalSplineTo",
            "header": "scene/actions/ActionCatmullRom.h",
            "parent": "engine::ActionInterval",
            "functions": [
                # The point array has no script class: the points come back as null.
                {"script": "getPoints", "call": None, "result": "null"},
                # Leaves the target alone while the action has none.
                {"script": "updatePosition", "args": ["Vec2 newPos"]},
                {"script": "initWithDuration", "manual": "js_engine_CardinalSplineTo_initWithDuration",
                 "arity": 3},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_CardinalSplineTo_create",
                 "arity": 2, "property": "readonly"},
            ],
        },
        {
            "script": "CardinalSplineBy",
            "native": "engine::CardinalSplineBy",
            "header": "scene/actions/ActionCatmullRom.h",
            "parent": "engine::CardinalSplineTo",
            "static_functions": [
                {"script": "create", "manual": "js_CardinalSplineBy_create",
                 "arity": 2, "property": "readonly"},
            ],
        },
        {
            "script": "CatmullRomTo",
            "native": "engine::CatmullRomTo",
            "header": "scene/actions/ActionCatmullRom.h",
            "parent": "engine::CardinalSplineTo",
            "constructor": "unavailable",
            "functions": [
                {"script": "initWithDuration", "manual": "js_CatmullRomActions_initWithDuration", "arity": 2},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_CatmullRomTo_create", "arity": 2, "property": "readonly"},
            ],
        },
        {
            "script": "CatmullRomBy",
            "native": "engine::CatmullRomBy",
            "header": "scene/actions/ActionCatmullRom.h",
            "parent": "engine::CardinalSplineBy",
            "constructor": "unavailable",
            "functions": [
                {"script": "initWithDuration", "manual": "js_CatmullRomActions_initWithDuration", "arity": 2},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_CatmullRomBy_create", "arity": 2, "property": "readonly"},
            ],
        },
    ],
}
