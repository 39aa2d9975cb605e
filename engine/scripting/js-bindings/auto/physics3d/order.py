# The order in which register_all_engine_physics3d registers the classes: the base constraint
# before the joints, the physics object before the rigid body.
# Format: tools/bindgen/README.md.
{
    "order": [
        "Physics3DConstraint",
        "Physics3D6DofConstraint",
        "Physics3DObject",
        "Physics3DRigidBody",
        "Physics3DWorld",
        "Physics3DSliderConstraint",
        "Physics3DComponent",
        "Physics3DConeTwistConstraint",
        "Physics3DPointToPointConstraint",
        "PhysicsSprite3D",
        "Physics3DHingeConstraint",
        "Physics3DShape",
    ],
}
