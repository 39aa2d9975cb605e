# The tile-grid node, the stencil-clipping node and the vector-drawing node: cc.AtlasNode, cc.ClippingNode and
# cc.DrawNode. Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        {
            "script": "AtlasNode",
            "native": "engine::AtlasNode",
            "header": ["scene/AtlasNode.h", "renderer/Texture2D.h", "renderer/TextureAtlas.h"],
            "parent": "engine::Node",
            "functions": [
                {"script": "updateAtlasValues"},
                {"script": "initWithTileFile", "result": "bool",
                 "args": ["string tile", "int tileWidth", "int tileHeight", "int itemsToRender"]},
                {"script": "getTexture", "result": "object Texture2D"},
                {"script": "setTextureAtlas", "args": ["object TextureAtlas textureAtlas"]},
                {"script": "setBlendFunc", "args": ["BlendFunc blendFunc"]},
                # No script class stands for texture atlases: an atlas without a script object comes
                # back as null.
                {"script": "getTextureAtlas", "result": "object TextureAtlas"},
                {"script": "getBlendFunc", "result": "BlendFunc"},
                {"script": "getQuadsToDraw", "result": "ssize"},
                {"script": "setTexture", "args": ["object Texture2D texture"]},
                {"script": "initWithTexture", "result": "bool",
                 "args": ["object Texture2D texture", "int tileWidth", "int tileHeight",
                          "int itemsToRender"]},
                {"script": "setQuadsToDraw", "args": ["ssize quadsToDraw"]},
            ],
            "static_functions": [
                {"script": "create", "result": "new object AtlasNode",
                 "args": ["string filename", "int tileWidth", "int tileHeight", "int itemsToRender"]},
            ],
        },
        {
            "script": "ClippingNode",
            "native": "engine::ClippingNode",
            "header": "scene/ClippingNode.h",
            "parent": "engine::Node",
            "functions": [
                {"script": "hasContent", "result": "bool"},
                {"script": "setInverted", "args": ["bool inverted"]},
                {"script": "setStencil", "args": ["object Node stencil"]},
                {"script": "getAlphaThreshold", "result": "float"},
                {"script": "getStencil", "result": "object Node"},
                {"script": "setAlphaThreshold", "args": ["float alphaThreshold"]},
                {"script": "isInverted", "result": "bool"},
                {"script": "init", "manual": "js_engine_ClippingNode_init", "arity": 0},
            ],
            "static_functions": [
                {"script": "create", "arity": 0, "result": "object ClippingNode", "forms": [
                    {"args": ["object Node stencil"]},
                    {"args": []},
                ]},
            ],
        },
        # The engine reads as many points as the count says from the array: a count beyond the points the
        # script gave (or a negative one) is cut to the array's length.
        {
            "script": "DrawNode",
            "native": "engine::DrawNode",
            "header": ["scene/DrawNode.h", "scene/actions/ActionCatmullRom.h"],
            "parent": "engine::Node",
            "extend": True,
            "functions": [
                {"script": "drawLine", "args": ["Vec2 origin", "Vec2 destination", "Color4F color"]},
                {"script": "drawPoints", "arity": 3, "forms": [
                    {"args": ["Vec2_vector points", "uint count", "Color4F color"],
                     "call": "{self}->drawPoints({0}.data(), "
                             "std::min<unsigned int>({1}, static_cast<unsigned int>({0}.size())), {2})"},
                    {"args": ["Vec2_vector points", "uint count", "float pointSize", "Color4F color"],
                     "call": "{self}->drawPoints({0}.data(), "
                             "std::min<unsigned int>({1}, static_cast<unsigned int>({0}.size())), {2}, {3})"},
                ]},
                {"script": "drawRect", "arity": 3, "forms": [
                    {"args": ["Vec2 origin", "Vec2 destination", "Color4F color"]},
                    {"args": ["Vec2 p1", "Vec2 p2", "Vec2 p3", "Vec2 p4", "Color4F color"]},
                ]},
                {"script": "drawSolidCircle", "arity": 5, "forms": [
                    {"args": ["Vec2 center", "float radius", "float angle", "uint segments", "float scaleX",
                              "float scaleY", "Color4F color"]},
                    {"args": ["Vec2 center", "float radius", "float angle", "uint segments",
                              "Color4F color"]},
                ]},
                {"script": "setLineWidth", "args": ["int lineWidth"]},
                {"script": "onDrawGLPoint", "args": ["Mat4 transform", "uint flags"]},
                {"script": "drawPolygon",
                 "args": ["Vec2_vector verts", "int count", "Color4F fillColor", "float borderWidth",
                          "Color4F borderColor"],
                 "call": "{self}->drawPolygon({0}.data(), "
                         "std::clamp<int>({1}, 0, static_cast<int>({0}.size())), "
                         "{2}, {3}, {4})"},
                {"script": "drawDot", "args": ["Vec2 pos", "float radius", "Color4F color"]},
                {"script": "drawCatmullRom", "args": ["object PointArray points", "uint segments",
                                                      "Color4F color"]},
                {"script": "drawSegment", "args": ["Vec2 from", "Vec2 to", "float radius", "Color4F color"]},
                {"script": "getBlendFunc", "result": "BlendFunc"},
                {"script": "onDraw", "args": ["Mat4 transform", "uint flags"]},
                {"script": "drawCircle", "arity": 6, "forms": [
                    {"args": ["Vec2 center", "float radius", "float angle", "uint segments",
                              "bool drawLineToCenter",
                              "float scaleX", "float scaleY", "Color4F color"]},
                    {"args": ["Vec2 center", "float radius", "float angle", "uint segments",
                              "bool drawLineToCenter",
                              "Color4F color"]},
                ]},
                {"script": "drawQuadBezier",
                 "args": ["Vec2 origin", "Vec2 control", "Vec2 destination", "uint segments",
                          "Color4F color"]},
                {"script": "onDrawGLLine", "args": ["Mat4 transform", "uint flags"]},
                {"script": "drawSolidPoly", "args": ["Vec2_vector poli", "uint count", "Color4F color"],
                 "call": "{self}->drawSolidPoly({0}.data(), "
                         "std::min<unsigned int>({1}, static_cast<unsigned int>({0}.size())), {2})"},
                {"script": "drawTriangle", "args": ["Vec2 p1", "Vec2 p2", "Vec2 p3", "Color4F color"]},
                {"script": "setBlendFunc", "args": ["BlendFunc blendFunc"]},
                {"script": "clear"},
                {"script": "drawCardinalSpline",
                 "args": ["object PointArray config", "float tension", "uint segments", "Color4F color"]},
                {"script": "drawSolidRect", "args": ["Vec2 origin", "Vec2 destination", "Color4F color"]},
                {"script": "getLineWidth", "result": "float"},
                {"script": "drawPoint", "args": ["Vec2 point", "float pointSize", "Color4F color"]},
                {"script": "drawCubicBezier",
                 "args": ["Vec2 origin", "Vec2 control1", "Vec2 control2", "Vec2 destination",
                          "uint segments",
                          "Color4F color"]},
            ],
            "static_functions": [
                {"script": "create", "args": ["int defaultLineWidth = 2"], "result": "new object DrawNode"},
            ],
        },
    ],
}
