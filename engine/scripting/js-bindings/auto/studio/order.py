# The order in which register_all_engine_studio registers the classes: every parent before its
# children. The numbers are each class's fixed place; a class whose table does not exist yet keeps
# its place as a comment and takes it when its table comes.
# Format: tools/bindgen/README.md.
{
    "order": [
        "BoneNode",  # 1
        "SkeletonNode",  # 2
        "Frame",  # 3
        "ScaleFrame",  # 4
        "ProcessBase",  # 5
        "Tween",  # 6
        "ContourData",  # 7
        "ComAudio",  # 8
        "ActionTimeline",  # 9
        "InnerActionFrame",  # 10
        "ActionTimelineData",  # 11
        "MovementData",  # 12
        "ArmatureDataManager",  # 13
        "ColorFrame",  # 14
        "ZOrderFrame",  # 15
        "Timeline",  # 16
        "CSLoader",  # 17
        "ColliderBody",  # 18
        "InputDelegate",  # 19
        "ComController",  # 20
        "DecorativeDisplay",  # 21
        "SkewFrame",  # 22
        "RotationSkewFrame",  # 23
        "ColliderFilter",  # 24
        "VisibleFrame",  # 25
        "PositionFrame",  # 26
        "RotationFrame",  # 27
        "ColliderDetector",  # 28
        "BatchNode",  # 29
        "ActionObject",  # 30
        "Skin",  # 31
        "EventFrame",  # 32
        "ComRender",  # 33
        "DisplayManager",  # 34
        "ArmatureAnimation",  # 35
        "Armature",  # 36
        ("ActionManager", "ActionManagerEx"),  # 37
        "Bone",  # 38
        "ComAttribute",  # 39
        "TextureData",  # 40
        "BlendFuncFrame",  # 41
        "AlphaFrame",  # 42
        "ComExtensionData",  # 43
        "AnimationData",  # 44
        "AnchorPointFrame",  # 45
        "TextureFrame",  # 46
        "BaseData",  # 47
    ],
}
