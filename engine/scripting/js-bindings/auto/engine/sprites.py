# The textured quad node and the node with a second, protected child list: cc.Sprite and cc.ProtectedNode.
# Format: tools/bindgen/README.md. Functions are listed in registration order. The sprite's create functions
# are script-side.
{
    "classes": [
        {
            "script": "Sprite",
            "native": "engine::Sprite",
            "header": ["scene/Sprite.h", "scene/SpriteBatchNode.h", "scene/SpriteFrame.h",
                       "renderer/Texture2D.h",
                       "renderer/TextureAtlas.h"],
            "parent": "engine::Node",
            "extend": True,
            "new_form": "jsb_engine_Sprite_new_form",
            "functions": [
                {"script": "setSpriteFrame", "arity": 1, "forms": [
                    {"args": ["object SpriteFrame newFrame"]},
                    {"args": ["string spriteFrameName"]},
                ]},
                {"script": "setTexture", "arity": 1, "forms": [
                    {"args": ["object Texture2D texture"]},
                    {"args": ["string filename"]},
                ]},
                {"script": "getTexture", "result": "object Texture2D"},
                {"script": "setFlippedY", "args": ["bool flippedY"]},
                {"script": "setFlippedX", "args": ["bool flippedX"]},
                {"script": "setRotationSkewX", "args": ["float rotationX"]},
                {"script": "setRotationSkewY", "args": ["float rotationY"]},
                {"script": "getResourceType", "result": "int"},
                {"script": "initWithTexture", "arity": 1, "result": "bool", "forms": [
                    {"args": ["object Texture2D texture"]},
                    {"args": ["object Texture2D texture", "Rect rect"]},
                    {"args": ["object Texture2D texture", "Rect rect", "bool rotated"]},
                ]},
                {"script": "getBatchNode", "result": "object SpriteBatchNode"},
                {"script": "getOffsetPosition", "result": "Vec2"},
                {"script": "removeAllChildrenWithCleanup", "args": ["bool cleanup"]},
                {"script": "setTextureRect", "arity": 1, "forms": [
                    {"args": ["Rect rect"]},
                    {"args": ["Rect rect", "bool rotated", "Size untrimmedSize"]},
                ]},
                {"script": "initWithSpriteFrameName", "args": ["string spriteFrameName"], "result": "bool"},
                {"script": "isFrameDisplayed", "args": ["object SpriteFrame frame"], "result": "bool"},
                {"script": "getAtlasIndex", "result": "ssize"},
                {"script": "setBatchNode", "args": ["object SpriteBatchNode spriteBatchNode"]},
                {"script": "getBlendFunc", "result": "BlendFunc"},
                {"script": "setDisplayFrameWithAnimationName", "args": ["string animationName",
                                                                        "ssize frameIndex"]},
                {"script": "setTextureAtlas", "args": ["object TextureAtlas textureAtlas"]},
                {"script": "getSpriteFrame", "result": "object SpriteFrame"},
                {"script": "getResourceName", "result": "string"},
                {"script": "isDirty", "result": "bool"},
                {"script": "setAtlasIndex", "args": ["ssize atlasIndex"]},
                {"script": "setDirty", "args": ["bool dirty"]},
                {"script": "isTextureRectRotated", "result": "bool"},
                {"script": "getTextureRect", "result": "Rect"},
                {"script": "initWithFile", "arity": 1, "result": "bool", "forms": [
                    {"args": ["string filename"]},
                    {"args": ["string filename", "Rect rect"]},
                ]},
                {"script": "setBlendFunc", "args": ["BlendFunc blendFunc"]},
                # No script class stands for texture atlases: an atlas without a script object comes
                # back as null.
                {"script": "getTextureAtlas", "result": "object TextureAtlas"},
                {"script": "initWithSpriteFrame", "args": ["object SpriteFrame spriteFrame"],
                 "result": "bool"},
                {"script": "isFlippedX", "result": "bool"},
                {"script": "isFlippedY", "result": "bool"},
                {"script": "setVertexRect", "args": ["Rect rect"]},
                # Added after the generated table. The sprite takes the polygon by reference: null
                # carries none and is refused.
                {"script": "initWithPolygon", "args": ["object PolygonInfo info"], "check": "{0} != nullptr",
                 "call": "{self}->initWithPolygon(*{0})", "result": "bool"},
                {"script": "setPolygonInfo", "args": ["object PolygonInfo info"], "check": "{0} != nullptr",
                 "call": "{self}->setPolygonInfo(*{0})"},
                {"script": "textureLoaded", "manual": "js_engine_Sprite_textureLoaded", "arity": 0},
            ],
        },
        {
            "script": "ProtectedNode",
            "native": "engine::ProtectedNode",
            "header": "scene/ProtectedNode.h",
            "parent": "engine::Node",
            "functions": [
                {"script": "addProtectedChild", "arity": 1, "forms": [
                    {"args": ["object Node child"]},
                    {"args": ["object Node child", "int localZOrder"]},
                    {"args": ["object Node child", "int localZOrder", "int tag"]},
                ]},
                {"script": "disableCascadeColor"},
                {"script": "removeProtectedChildByTag", "args": ["int tag", "bool cleanup = true"]},
                {"script": "reorderProtectedChild", "args": ["object Node child", "int localZOrder"]},
                {"script": "removeAllProtectedChildrenWithCleanup", "args": ["bool cleanup"]},
                {"script": "disableCascadeOpacity"},
                {"script": "sortAllProtectedChildren"},
                {"script": "getProtectedChildByTag", "args": ["int tag"], "result": "object Node"},
                {"script": "removeProtectedChild", "args": ["object Node child", "bool cleanup = true"]},
                {"script": "removeAllProtectedChildren"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object ProtectedNode"},
            ],
        },
    ],
}
