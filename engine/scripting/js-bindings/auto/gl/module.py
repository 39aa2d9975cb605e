# The gl script object: WebGL-style functions over OpenGL ES 2.0, made by the generator's gl kind
# (tools/bindgen/README.md, "The gl kind"). Its hand-written part is in manual/gl/.
{
    "module": "opengl",
    "kind": "gl",
    "object": "gl",
    "define_functions": "jsb_opengl_define_functions",
    # The natives of the hand-written class the module registers on the way, for the shape test:
    # (owner, name, native).
    "class_natives": [["cc.GLNode", "create", "js_engine_GLNode_create"],
                      ["cc.GLNode.prototype", "ctor", "js_engine_GLNode_ctor"]],
    "includes": ["scripting/js-bindings/manual/gl/jsb_opengl_checks.h",
                 "scripting/js-bindings/manual/gl/jsb_opengl_manual.h"],
}
