# The script classes over the rows: each takes as methods the rows whose script name starts with
# its prefix (the prefix dropped, the this-object's id given as the first argument), is built
# through its constructor rows (the one whose length is the argument count, else the first) and
# frees its library object with its destroy row. Parents come first; a class without one derives
# from cp.Base.
{
    "classes": [
        {"script": "Constraint", "prefix": "constraint", "kind": "constraint", "destroy": "cpConstraintFree"},
        {"script": "GrooveJoint", "parent": "Constraint", "prefix": "grooveJoint", "kind": "constraint",
         "constructor": ["cpGrooveJointNew"], "destroy": "cpConstraintFree"},
        {"script": "SimpleMotor", "parent": "Constraint", "prefix": "simpleMotor", "kind": "constraint",
         "constructor": ["cpSimpleMotorNew"], "destroy": "cpConstraintFree"},
        # One pivot in world coordinates, or an anchor on each body.
        {"script": "PivotJoint", "parent": "Constraint", "prefix": "pivotJoint", "kind": "constraint",
         "constructor": ["cpPivotJointNew", "cpPivotJointNew2"], "destroy": "cpConstraintFree"},
        {"script": "PinJoint", "parent": "Constraint", "prefix": "pinJoint", "kind": "constraint",
         "constructor": ["cpPinJointNew"], "destroy": "cpConstraintFree"},
        {"script": "SlideJoint", "parent": "Constraint", "prefix": "slideJoint", "kind": "constraint",
         "constructor": ["cpSlideJointNew"], "destroy": "cpConstraintFree"},
        {"script": "GearJoint", "parent": "Constraint", "prefix": "gearJoint", "kind": "constraint",
         "constructor": ["cpGearJointNew"], "destroy": "cpConstraintFree"},
        {"script": "DampedRotarySpring", "parent": "Constraint", "prefix": "dampedRotarySpring",
         "kind": "constraint", "constructor": ["cpDampedRotarySpringNew"], "destroy": "cpConstraintFree"},
        {"script": "DampedSpring", "parent": "Constraint", "prefix": "dampedSpring", "kind": "constraint",
         "constructor": ["cpDampedSpringNew"], "destroy": "cpConstraintFree"},
        {"script": "RatchetJoint", "parent": "Constraint", "prefix": "ratchetJoint", "kind": "constraint",
         "constructor": ["cpRatchetJointNew"], "destroy": "cpConstraintFree"},
        {"script": "RotaryLimitJoint", "parent": "Constraint", "prefix": "rotaryLimitJoint", "kind": "constraint",
         "constructor": ["cpRotaryLimitJointNew"], "destroy": "cpConstraintFree"},
        {"script": "Arbiter", "prefix": "arbiter", "kind": "arbiter", "manual": [
            ["getBodies", "JSB_cpArbiter_getBodies", 2],
            ["getShapes", "JSB_cpArbiter_getShapes", 2],
        ]},
        {"script": "Space", "prefix": "space", "kind": "space", "constructor": ["cpSpaceNew"],
         "destroy": "cpSpaceFree", "manual": [
             ["segmentQueryFirst", "JSB_cpSpace_segmentQueryFirst", 4],
             ["pointQueryNearest", "JSB_cpSpace_pointQueryNearest", 3],
             ["eachShape", "JSB_cpSpace_eachShape", 2],
             ["eachBody", "JSB_cpSpace_eachBody", 2],
             ["eachConstraint", "JSB_cpSpace_eachConstraint", 2],
             ["addPostStepCallback", "JSB_cpSpace_addPostStepCallback", 3],
             ["addCollisionHandler", "JSB_cpSpace_addCollisionHandler", 2],
             ["removeCollisionHandler", "JSB_cpSpace_removeCollisionHandler", 2],
             ["setDefaultCollisionHandler", "JSB_cpSpace_setDefaultCollisionHandler", 2],
         ]},
        # new cp.Body(mass, moment): both infinite make a static body, which the object does not own.
        {"script": "Body", "prefix": "body", "kind": "body", "constructor": "manual JSB_cpBody_constructor",
         "destroy": "cpBodyFree", "manual": [
             ["eachShape", "JSB_cpBody_eachShape", 2],
             ["eachConstraint", "JSB_cpBody_eachConstraint", 2],
             ["eachArbiter", "JSB_cpBody_eachArbiter", 2],
         ]},
        {"script": "Shape", "prefix": "shape", "kind": "shape", "destroy": "cpShapeFree", "manual": [
            ["pointQuery", "JSB_cpShape_pointQuery", 2],
            ["segmentQuery", "JSB_cpShape_segmentQuery", 4],
        ]},
        {"script": "CircleShape", "parent": "Shape", "prefix": "circleShape", "kind": "shape",
         "constructor": ["cpCircleShapeNew"], "destroy": "cpShapeFree"},
        {"script": "SegmentShape", "parent": "Shape", "prefix": "segmentShape", "kind": "shape",
         "constructor": ["cpSegmentShapeNew"], "destroy": "cpShapeFree"},
        # new cp.PolyShape(body, verts, offset) or (body, verts, transform, radius).
        {"script": "PolyShape", "parent": "Shape", "prefix": "polyShape", "kind": "shape",
         "constructor": "manual JSB_cpPolyShape_constructor", "destroy": "cpShapeFree", "manual": [
             ["getVerts", "JSB_cpPolyShape_getVerts", 0],
         ]},
    ],
}
