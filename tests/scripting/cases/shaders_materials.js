// Shader programs and materials set from scripts: programs compiled from sources, their uniforms
// and the native names behind the script names, the program cache, and materials read from a file
// or made from a program state, with their techniques and passes; cc.glEnableVertexAttribs.

test.openGLView();

var VERTEX = "attribute vec4 a_position;\n" +
             "uniform vec4 u_tint;\n" +
             "uniform float u_scale;\n" +
             "varying vec4 v_tint;\n" +
             "void main() { v_tint = u_tint * u_scale; gl_Position = CC_MVPMatrix * a_position; }\n";
var FRAGMENT = "#ifdef GL_ES\nprecision mediump float;\n#endif\n" +
               "varying vec4 v_tint;\n" +
               "void main() { gl_FragColor = v_tint; }\n";

function linkedProgram() {
    var program = new cc.GLProgram();
    assertEq(program.initWithString(VERTEX, FRAGMENT), true, program.getVertexShaderLog());
    program.addAttribute("a_position", 0);
    assertEq(program.link(), true);
    program.updateUniforms();
    return program;
}

testCase("the declared counts are those of the script names", function () {
    var p = cc.GLProgram.prototype;
    assertEq([p.addAttribute.length, p.setUniformLocationWith4f.length, p.setUniformsForBuiltins.length,
              p.initWithString.length, p.init.length, p.setUniformLocationI32.length], [2, 5, 0, 2, 2, 2]);
    assertEq(cc.GLProgram.createWithByteArrays.length, 2);
    assertEq(cc.ShaderCache.prototype._className, "GLProgramCache");
    if (cc.Class)
        assertEq(typeof cc.GLProgram.extend, "function");
    assertEq(cc.ShaderCache.extend, undefined);
});

testCase("a program compiled from sources: uniforms, attributes and values", function () {
    var program = linkedProgram();
    program.use();
    var scale = program.getUniformLocation("u_scale");
    assert(scale >= 0, "u_scale is active");
    assertEq(program.getUniformLocationForName("u_scale"), scale);
    assertEq(program.getAttribLocation("a_position"), 0);
    var uniform = program.getUniform("u_tint");
    assertEq(Object.keys(uniform).sort(), ["location", "name", "size", "type"]);
    assertEq([uniform.name, uniform.size, uniform.type], ["u_tint", 1, 0x8B52], "a vec4");
    assertEq(program.getUniform("u_missing"), null);
    assertEq(program.getUniformFlags(), null);
    assertEq(program.getVertexAttrib("a_position"), null, "the attribute record has no script form");
    program.setUniformLocationWith1f(scale, 2);
    program.setUniformLocationWith4f(uniform.location, 1, 0.5, 0.25, 1);
    program.setUniformLocationI32(null, 0);
    program.setUniformsForBuiltins();
    program.setUniformsForBuiltins([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
    assertThrows(function () { program.setUniformsForBuiltins(5); },
                 "js_engine_GLProgram_setUniformsForBuiltins : wrong number of arguments");
    assertThrows(function () { program.setUniformLocationI32(1); },
                 "js_engine_GLProgram_setUniformLocationWith1i : wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { program.setUniformLocationWith2f(scale, NaN, 1); },
                 "js_engine_GLProgram_setUniformLocationWith2f : Error processing arguments");
    assertThrows(function () { program.setUniformLocationWith2i(scale, 1, NaN); },
                 "js_engine_GLProgram_setUniformLocationWith2i : Error processing arguments");
    assertThrows(function () { program.addAttribute("a_position"); },
                 "js_engine_GLProgram_bindAttribLocation : wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { program.init("a.vsh"); }, "js_engine_GLProgram_initWithFilenames : wrong number of arguments");
    assertThrows(function () { program.init("a.vsh", {}); },
                 "js_engine_GLProgram_initWithFilenames : wrong number of arguments");
    assertThrows(function () { program.initWithString(VERTEX); },
                 "js_engine_GLProgram_initWithByteArrays : wrong number of arguments");
});

testCase("compile-time defines and failures that are not binding failures", function () {
    var defined = new cc.GLProgram();
    var guarded = "#ifndef USE_TINT\nthis does not compile\n#endif\n" + FRAGMENT;
    assertEq(defined.initWithString(VERTEX, guarded, "USE_TINT"), true, defined.getFragmentShaderLog());
    var broken = new cc.GLProgram();
    assertEq(broken.initWithString(VERTEX, "void main() { nonsense }"), false);
    assert(broken.getFragmentShaderLog().length > 0, "the compiler's log stays readable");
    assertEq(cc.GLProgram.createWithByteArrays(VERTEX, "void main() { nonsense }"), null);
    var made = cc.GLProgram.createWithByteArrays(VERTEX, FRAGMENT);
    assert(made instanceof cc.GLProgram, "a program from the create function");
    assertThrows(function () { cc.GLProgram.createWithFilenames("a.vsh"); },
                 "js_engine_GLProgram_createWithFilenames : wrong number of arguments");
});

testCase("the program cache: the singleton, a separate cache and programs by key", function () {
    var cache = cc.ShaderCache.getInstance();
    assertEq(cc.ShaderCache.getInstance(), cache);
    var separate = new cc.ShaderCache();
    assert(separate !== cache, "new gives another cache");
    assert(cache.getProgram("ShaderPositionTextureColor") instanceof cc.GLProgram, "a default program");
    assertEq(cache.getProgram("no such key"), null);
    var program = linkedProgram();
    cache.addProgram(program, "shader tint");
    assertEq(cache.getProgram("shader tint"), program);
    assertEq(separate.getProgram("shader tint"), null);
    assertThrows(function () { cache.addProgram({}, "x"); }, "Invalid Native Object");
    assertThrows(function () { cache.addProgram(5, "x"); }, "js_engine_GLProgramCache_addGLProgram : Error processing arguments");
    assertThrows(function () { cc.ShaderCache.getInstance(1); },
                 "js_engine_GLProgramCache_getInstance : wrong number of arguments");
    assertThrows(function () { cc.ShaderCache.destroyInstance(1); },
                 "js_engine_GLProgramCache_destroyInstance : wrong number of arguments");
    cache.reloadDefaultShaders();
    assert(cache.getProgram("ShaderPositionTextureColor") instanceof cc.GLProgram);
});

testCase("materials from a file: techniques, passes and the current technique", function () {
    test.writeFile("boxes.material", "material boxes\n{\n" +
                   "    technique lit\n    {\n        pass\n        {\n        }\n        pass\n        {\n        }\n    }\n" +
                   "    technique plain\n    {\n        pass\n        {\n        }\n    }\n}\n");
    var material = cc.Material.createWithFilename("boxes.material");
    assert(material !== null, "the file loads");
    assertEq([material._className, material.__is_ref, material.getName()], ["Material", true, "boxes"]);
    assertEq(material.getTechniqueCount(), 2);
    var techniques = material.getTechniques();
    assertEq(techniques.length, 2);
    assertEq(techniques[0], material.getTechniqueByIndex(0));
    assertEq(techniques[1], material.getTechniqueByIndex(1));
    assertEq(material.getTechniqueByIndex(2), null);
    assertEq(material.getTechniqueByIndex(-1), null);
    assertEq(material.getTechnique(), techniques[0]);
    assertEq(techniques[1].getName(), "plain");
    material.setTechnique("plain");
    assertEq(material.getTechnique(), techniques[1]);
    material.setTechnique("nothing");
    assertEq(material.getTechnique(), techniques[1], "an unknown name leaves the current technique");
    assertEq(material.getTechniqueByName("nothing"), null);
    var lit = techniques[0];
    assertEq(lit.getPassCount(), 2);
    var passes = lit.getPasses();
    assertEq(passes.length, 2);
    assertEq(passes[1], lit.getPassByIndex(1));
    assertEq(lit.getPassByIndex(2), null);
    assertEq(passes[0].getTopmost(null), material, "the topmost state has its own class");
    assertEq(passes[0].getTopmost(material), lit);
    assert(passes[0].getHash() >= 0);
    assertEq(passes[0].getVertexAttributeBinding(), null);
    assertEq(cc.Material.createWithFilename("no_such.material"), null);
    var copy = material.clone();
    assert(copy !== material && copy.getTechniqueCount() === 2, "a clone has its own techniques");
    assertEq(copy.getTechniqueByIndex(0).getPassCount(), 2);
});

testCase("materials built from a program state; techniques and passes made by scripts", function () {
    var state = cc.GLProgramState.getOrCreateWithGLProgramName("ShaderPositionTextureColor");
    var material = cc.Material.createWithGLStateProgram(state);
    assertEq(material.getTechniqueCount(), 1);
    var technique = cc.Technique.create(material);
    assertEq(technique.getPassCount(), 0);
    var pass = cc.Pass.createWithGLProgramState(technique, state);
    technique.addPass(pass);
    material.addTechnique(technique);
    assertEq(material.getTechniques().length, 2);
    assertEq(technique.getPasses(), [pass]);
    assertEq(pass.getGLProgramState(), state);
    assertEq(pass.getTopmost(null), material);
    assertEq(pass.clone()._className, "Pass");
    assertEq(cc.Technique.create(material).getPasses(), [], "no passes: an empty array");
    var identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
    pass.bind(identity);
    pass.unbind();
    pass.bind(identity, 0);
    pass.unbind();
    pass.bind(identity, "yes");
    pass.unbind();
    assertEq(cc.Pass.prototype.bind.length, 1);
    assertThrows(function () { pass.bind(5); }, "js_engine_Pass_bind : wrong number of arguments");
    material.setTexture(null);
    assertEq(material.getTexture(), null);
    assertThrows(function () { cc.Pass.create(5); }, "js_engine_Pass_create : Error processing arguments");
    assertThrows(function () { cc.Pass.create(); }, "js_engine_Pass_create : wrong number of arguments");
    assertThrows(function () { cc.Pass.createWithGLProgramState(5, {}); }, "Invalid Native Object");
    assertThrows(function () { cc.Technique.createWithGLProgramState(material, 5); },
                 "js_engine_Technique_createWithGLProgramState : Error processing arguments");
    ["RenderState", "Pass", "Technique", "Material"].forEach(function (name) {
        assertThrows(function () { new cc[name](); },
                     "Constructor for the requested class is not available, please refer to the API reference.", name);
    });
    assertThrows(function () { cc.RenderState.initialize(1); },
                 "js_engine_RenderState_initialize : wrong number of arguments");
});

testCase("getProgram, the uniform setters of a sprite's program, and glEnableVertexAttribs", function () {
    var rt = cc.RenderTexture.create(8, 8);
    var program = rt.getSprite().getShaderProgram();
    assert(program.getProgram() > 0, "a GL program name");
    assertThrows(function () { program.getProgram(1); }, "wrong number of arguments: 1, was expecting 0");
    assertEq(program.setUniformLocationF32(-1, 1, 2, 3, 4), undefined);
    assertEq(program.setUniformLocationF32(-1), undefined, "one argument sets nothing");
    assertEq(program.setUniformLocationF32(-1, 1, 2, 3, 4, 5), undefined, "six set nothing");
    assertEq(program.setUniformLocationWithMatrixfvUnion(-1, [1, 0, 0, 1], 1, 2), undefined);
    assertThrows(function () { program.setUniformLocationWithMatrixfvUnion(-1, [1, 0, 0], 1, 2); },
                 "Error processing arguments", "fewer numbers than one 2x2 matrix");
    assertThrows(function () { program.setUniformLocationWithMatrixfvUnion(-1, [1, 0, 0, 1], 2, 2); },
                 "Error processing arguments", "fewer numbers than two matrices");
    cc.glEnableVertexAttribs(7);
});

testCase("glEnableVertexAttribs checks its argument", function () {
    assertThrows(function () { cc.glEnableVertexAttribs(); }, "wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { cc.glEnableVertexAttribs("x"); }, "Error processing arguments");
});

testCase("the program natives refuse objects that are not programs", function () {
    var table = [
        [cc.GLProgram.prototype.setUniformLocationF32, [1, 2], "Invalid Native Object"],
        [cc.GLProgram.prototype.getProgram, [], "Invalid Native Object"],
        [cc.GLProgram.prototype.setUniformLocationWithMatrixfvUnion, [1, [], 1, 2], "Invalid Native Object"],
    ];
    table.forEach(function (row) {
        assertThrows(function () { row[0].apply(new cc.Node(), row[1]); }, row[2]);
    });
    assertEq(cc.GLProgram.prototype.setUniformLocationWithMatrixfvUnion.length, 4);
});

// Objects made since the last frame go back to the engine in a frame of their own.
test.step(1);

testCase("setUniformLocationF32: the count of numbers picks the uniform's size; other counts set nothing", function () {
    var program = linkedProgram();
    var tint = program.getUniformLocation("u_tint"), scale = program.getUniformLocation("u_scale");
    var read = function (at) { return Array.prototype.slice.call(gl._getUniform(program.getProgram(), at)); };
    program.use();
    program.setUniformLocationF32(tint, 1, 0.5, 0.25, 0.125);
    program.setUniformLocationF32(scale, 3);
    assertEq([read(tint), read(scale)], [[1, 0.5, 0.25, 0.125], [3]]);
    program.setUniformLocationF32(tint);
    program.setUniformLocationF32(tint, 9, 9, 9, 9, 9);
    assertEq(read(tint), [1, 0.5, 0.25, 0.125], "one or six numbers leave it");
});
