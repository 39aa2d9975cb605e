# The camera actions (cc.ActionCamera, cc.OrbitCamera) and the spline action classes. The natives that
# make and initialise spline actions take arrays of points and are hand-written (manual/); here the
# spline classes have only their constructors, getPoints and updatePosition.
# Format: tools/bindgen/README.md. Functions are listed in the order of the function-spec table.
{
    "classes": [
        {
            "script": "ActionCamera",
            "native": "engine::ActionCamera",
            "header": "scene/actions/ActionCamera.h",
            "parent": "engine::ActionInterval",
            "constructor": "native",
            "extend": True,
            "note": "the setters leave the target alone while the action has none",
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
            "constructor": "native",
            "extend": True,
            "functions": [
                {"script": "sphericalRadius", "args": ["raw float* newRadius", "raw float* zenith",
                                                       "raw float* azimuth"],
                 "note": "the engine writes its results through pointers, which have no script form: every "
                         "call fails"},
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
            "constructor": "native",
            "functions": [
                {"script": "getPoints", "call": None, "result": "null",
                 "note": "the point array has no script class: the points come back as null"},
                {"script": "updatePosition", "args": ["Vec2 newPos"],
                 "note": "leaves the target alone while the action has none"},
            ],
        },
        {
            "script": "CardinalSplineBy",
            "native": "engine::CardinalSplineBy",
            "header": "scene/actions/ActionCatmullRom.h",
            "parent": "engine::CardinalSplineTo",
            "constructor": "native",
        },
        {
            "script": "CatmullRomTo",
            "native": "engine::CatmullRomTo",
            "header": "scene/actions/ActionCatmullRom.h",
            "parent": "engine::CardinalSplineTo",
            "constructor": "unavailable",
        },
        {
            "script": "CatmullRomBy",
            "native": "engine::CatmullRomBy",
            "header": "scene/actions/ActionCatmullRom.h",
            "parent": "engine::CardinalSplineBy",
            "constructor": "unavailable",
        },
    ],
}
