# cc.GLProgramState, a shader program with the values of one of its users.
# Format: tools/bindgen/README.md.
{
    "classes": [
        # Callbacks that are not functions are refused: the engine calls a stored callback unconditionally;
        # the value arrays of the v-setters have no script form.
        {
            "script": "GLProgramState",
            "native": "engine::GLProgramState",
            "header": ["renderer/GLProgramState.h", "renderer/GLProgram.h", "renderer/Texture2D.h", "scene/Node.h"],
            "constructor": "unavailable",
            "sample": "cc.GLProgramState.getOrCreateWithGLProgramName('ShaderPositionTextureColor')",
            "functions": [
                {"script": "setUniformInt", "forms": [
                    {"args": ["int location", "int value"]},
                    {"args": ["string name", "int value"]},
                ]},
                {"script": "setUniformFloat", "forms": [
                    {"args": ["int location", "float value"]},
                    {"args": ["string name", "float value"]},
                ]},
                {"script": "setUniformVec2", "forms": [
                    {"args": ["int location", "Vec2 value"]},
                    {"args": ["string name", "Vec2 value"]},
                ]},
                {"script": "setUniformVec3", "forms": [
                    {"args": ["int location", "Vec3 value"]},
                    {"args": ["string name", "Vec3 value"]},
                ]},
                {"script": "setUniformMat4", "forms": [
                    {"args": ["int location", "Mat4 value"]},
                    {"args": ["string name", "Mat4 value"]},
                ]},
                {"script": "setUniformTexture", "forms": [
                    {"args": ["int location", "object Texture2D texture"], "check": "{1} != nullptr"},
                    {"args": ["int location", "uint textureId"]},
                    {"args": ["string name", "uint textureId"]},
                    {"args": ["string name", "object Texture2D texture"], "check": "{1} != nullptr"},
                ]},
                {"script": "setUniformVec2v", "forms": [
                    {"args": ["int location", "ssize count", "raw const engine::Vec2* pointer"]},
                    {"args": ["string name", "ssize count", "raw const engine::Vec2* pointer"]},
                ]},
                {"script": "setUniformVec3v", "forms": [
                    {"args": ["int location", "ssize count", "raw const engine::Vec3* pointer"]},
                    {"args": ["string name", "ssize count", "raw const engine::Vec3* pointer"]},
                ]},
                {"script": "setUniformFloatv", "forms": [
                    {"args": ["int location", "ssize count", "raw const float* pointer"]},
                    {"args": ["string name", "ssize count", "raw const float* pointer"]},
                ]},
                {"script": "setUniformCallback", "forms": [
                    {"args": ["int location",
                              "function callback(object GLProgram program, Uniform uniform)"],
                     "check": "static_cast<bool>({1})"},
                    {"args": ["string name",
                              "function callback(object GLProgram program, Uniform uniform)"],
                     "check": "static_cast<bool>({1})"},
                ]},
                {"script": "setVertexAttribCallback",
                 "args": ["string name", "function callback(raw engine::VertexAttrib* attrib)"],
                 "check": "static_cast<bool>({1})"},
                {"script": "setParameterAutoBinding", "args": ["string uniformName", "string autoBinding"]},
                {"script": "applyAutoBinding", "args": ["string uniformName", "string autoBinding"]},
                {"script": "setNodeBinding", "args": ["object Node node"]},
                {"script": "getNodeBinding", "result": "object Node"},
                {"script": "setGLProgram", "args": ["object GLProgram program"], "check": "{0} != nullptr"},
                {"script": "getGLProgram", "result": "object GLProgram"},
                {"script": "apply", "args": ["Mat4 modelView"]},
                {"script": "applyGLProgram", "args": ["Mat4 modelView"]},
                {"script": "applyAttributes", "args": ["bool applyAttribFlags = true"]},
                {"script": "applyUniforms"},
                {"script": "clone", "result": "object GLProgramState"},
                {"script": "getUniformCount", "result": "ssize"},
                {"script": "getVertexAttribCount", "result": "ssize"},
                {"script": "getVertexAttribsFlags", "result": "uint"},
                # Added after the generated table. The offset is into the vertex buffer bound when
                # the state is applied; normalized passes its low byte as the GL boolean.
                {"script": "setVertexAttribPointer",
                 "args": ["string name", "int size", "uint type", "uint16 normalized", "int stride",
                          "long offset"],
                 "call": "{self}->setVertexAttribPointer({0}, {1}, {2}, static_cast<GLboolean>({3} & 0xff), "
                         "{4}, reinterpret_cast<GLvoid*>({5}))"},
                {"script": "setUniformVec4", "manual": "js_engine_GLProgramState_setUniformVec4", "arity": 2},
            ],
            "static_functions": [
                {"script": "create", "args": ["object GLProgram program"], "check": "{0} != nullptr",
                 "result": "new object GLProgramState"},
                {"script": "getOrCreateWithGLProgram", "args": ["object GLProgram program"],
                 "check": "{0} != nullptr", "result": "object GLProgramState"},
                {"script": "getOrCreateWithGLProgramName", "args": ["string name"],
                 "result": "object GLProgramState"},
                {"script": "getOrCreateWithShaders",
                 "args": ["string vertexShader", "string fragShader", "string compileTimeDefines"],
                 "result": "object GLProgramState"},
            ],
        },
    ],
}
