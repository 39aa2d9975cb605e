# The physics library's script namespace: one row per library function (the generator's cp kind),
# and the classes that take their methods from those rows.
{
    "module": "chipmunk",
    "kind": "cp",
    "object": "cp",
    "define_functions": "jsb_chipmunk_define_functions",
    "includes": ["scripting/js-bindings/manual/cp/jsb_cp_conversions.h"],
    # Written by hand, defined after the rows (enumerable and permanent, but scripts may replace
    # them).
    "manual_functions": [
        ["spaceAddCollisionHandler", "JSB_cpSpaceAddCollisionHandler", 8],
        ["spaceRemoveCollisionHandler", "JSB_cpSpaceRemoveCollisionHandler", 3],
        ["arbiterGetBodies", "JSB_cpArbiterGetBodies", 1],
        ["arbiterGetShapes", "JSB_cpArbiterGetShapes", 1],
        ["bodyGetUserData", "JSB_cpBodyGetUserData", 1],
        ["bodySetUserData", "JSB_cpBodySetUserData", 2],
        ["areaForPoly", "JSB_cpAreaForPoly", 1],
        ["momentForPoly", "JSB_cpMomentForPoly", 3],
        ["centroidForPoly", "JSB_cpCentroidForPoly", 1],
        ["recenterPoly", "JSB_cpRecenterPoly", 1],
        ["momentForSegment", "JSB_cpMomentForSegment", 4],
    ],
}
