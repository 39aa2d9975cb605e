// The gl object: its functions and their attributes, the natives' conversions and size rules,
// the hand-written readers on real shaders and programs, and cc.GLNode drawing at its place in
// the render queue.

require("jsb_opengl_auto_manifest.js");

var GL = {
    TRIANGLES: 4, TRIANGLE_STRIP: 5, COLOR_BUFFER_BIT: 16384, ARRAY_BUFFER: 34962, ELEMENT_ARRAY_BUFFER: 34963,
    STATIC_DRAW: 35044, FLOAT: 5126, UNSIGNED_BYTE: 5121, UNSIGNED_SHORT: 5123, RGBA: 6408, RGB: 6407,
    TEXTURE_2D: 3553, TEXTURE0: 33984, TEXTURE3: 33987, TEXTURE_MIN_FILTER: 10241, TEXTURE_MAG_FILTER: 10240,
    NEAREST: 9728, LINEAR: 9729, VERTEX_SHADER: 35633, FRAGMENT_SHADER: 35632, COMPILE_STATUS: 35713,
    LINK_STATUS: 35714, BLEND: 3042, ZERO: 0, ONE: 1, SCISSOR_TEST: 3089, UNPACK_ALIGNMENT: 3317,
    ATTACHED_SHADERS: 35717, FLOAT_VEC4: 35666, FLOAT_MAT4: 35676, NO_ERROR: 0, PACK_ALIGNMENT: 3333,
};

testCase("without a GL context every function refuses", function () {
    test.captureLog();
    assertEq(error(function () { gl.clear(GL.COLOR_BUFFER_BIT); }), "Error processing arguments", "a generated native");
    assertEq(error(function () { gl._createBuffer(); }), "Error processing arguments", "a hand-written one");
    assertEq(error(function () { gl.getSupportedExtensions(); }), "Error processing arguments", "the extension list");
    test.takeLog();
});

test.openGLView();

testCase("gl holds its functions in order with their lengths and attributes, and no constants", function () {
    var names = Object.keys(gl);
    assertEq(names, jsbManifest_opengl.functions.map(function (f) { return f.name; }), "the table's order");
    assertEq(names.length, 127, "127 functions");
    assertEq([names[0], names[1], names[126]], ["getSupportedExtensions", "activeTexture", "viewport"], "ends");
    jsbManifest_opengl.functions.forEach(function (f) {
        var d = Object.getOwnPropertyDescriptor(gl, f.name);
        assertEq([typeof d.value, d.value.length, d.enumerable, d.writable, d.configurable],
                 ["function", f.arity, true, false, false], f.name);
    });
    assertEq([gl.bufferData.length, gl._createBuffer.length, gl.uniformMatrix4fv.length, gl._getActiveAttrib.length],
             [4, 2, 4, 7], "declared counts that differ from the required ones");
    var clear = gl.clear;
    gl.clear = null;
    delete gl.clear;
    assert(gl.clear === clear, "a function can neither be replaced nor deleted");
    assertEq(gl.TEXTURE_2D, undefined, "no constants");
    assert(Object.getPrototypeOf(gl) === Object.prototype, "a plain object");
});

testCase("a wrong argument count and unconvertible arguments are refused catchably", function () {
    test.captureLog();
    [[function () { gl.drawArrays(4, 0); }, "Invalid number of arguments"],
     [function () { gl.drawArrays(4, 0, 3, 1); }, "Invalid number of arguments"],
     [function () { gl._createTexture(1); }, "Invalid number of arguments"],
     [function () { gl._deleteBuffer(); }, "Invalid number of arguments"],
     [function () { gl.getTexParameter(1); }, "JSB_glGetTexParameterfv: Invalid number of arguments"],
     [function () { gl._getUniform(1); }, "JSB_glGetUniformfv: Invalid number of arguments"],
     [function () { gl.viewport(0, 0, undefined, 480); }, "Error processing arguments"],
     [function () { gl.getTexParameter(GL.TEXTURE_2D, "x"); }, "JSB_glGetTexParameterfv: Error processing arguments"],
     [function () { gl._getUniform("x", 0); }, "JSB_glGetUniformfv: Error processing arguments"],
     [function () { gl.uniformMatrix4fv(0, false, new Float64Array(16)); }, "TypedArray type different than expected type"],
     [function () { gl.uniform1iv(0, 1, new Float32Array(1)); }, "TypedArray type different than expected type"],
     [function () { gl.bufferData(GL.ARRAY_BUFFER, null, GL.STATIC_DRAW); }, "Error converting value to object"],
     [function () { gl.bufferData(GL.ARRAY_BUFFER, {}, GL.STATIC_DRAW); }, "Not an ArrayBufferView object"],
    ].forEach(function (c) { assertEq(error(c[0]), c[1], String(c[0])); });
    test.takeLog();
    assertEq(gl.getError(), GL.NO_ERROR, "no GL call was made");
});

// ---- Programs and the readers ----

var VERTEX = "attribute vec4 a_position; attribute vec2 a_texCoord; uniform mat4 u_mvp; varying vec2 v_tex;\n" +
             "void main() { gl_Position = u_mvp * a_position; v_tex = a_texCoord; }";
var COLOUR = "precision mediump float; uniform vec4 u_color; void main() { gl_FragColor = u_color; }";
var TEXTURED = "precision mediump float; uniform sampler2D u_tex; varying vec2 v_tex;\n" +
               "void main() { gl_FragColor = texture2D(u_tex, v_tex); }";

function shader(type, source) {
    var s = gl._createShader(type);
    gl._shaderSource(s, source);
    gl._compileShader(s);
    return s;
}

function program(fragment) {
    var p = gl._createProgram();
    gl._attachShader(p, shader(GL.VERTEX_SHADER, VERTEX));
    gl._attachShader(p, shader(GL.FRAGMENT_SHADER, fragment));
    gl._bindAttribLocation(p, 0, "a_position");
    gl._bindAttribLocation(p, 1, "a_texCoord");
    gl._linkProgram(p);
    return p;
}

testCase("the readers of shaders and programs on real ones", function () {
    var good = shader(GL.VERTEX_SHADER, VERTEX);
    assertEq(gl._getShaderParameter(good, GL.COMPILE_STATUS), 1, "compiled: 1, not true");
    assertEq(gl._getShaderSource(good), VERTEX, "the source");
    var bad = shader(GL.FRAGMENT_SHADER, "void main() { nonsense; }");
    assertEq(gl._getShaderParameter(bad, GL.COMPILE_STATUS), 0, "failed: 0");
    assert(gl._getShaderInfoLog(bad).length > 0, "a failed compile has a log");
    var p = program(COLOUR);
    assertEq(gl._getProgramParameter(p, GL.LINK_STATUS), 1, "linked");
    assertEq(typeof gl._getProgramInfoLog(p), "string", "a log string");
    assertEq(gl._getAttachedShaders(p).length, 2, "two shaders attached");
    var lone = gl._createProgram();
    gl._attachShader(lone, good);
    assertEq(gl._getAttachedShaders(lone), [good], "one shader attached");
    assert(gl.isShader(gl._getAttachedShaders(p)[0]) === 1, "names of live shaders, and 0 or 1 from the is functions");
    assertEq(gl._getActiveAttrib(p, 0).type, GL.FLOAT_VEC4, "a_position is a vec4");
    var attrib = gl._getActiveAttrib(p, 0);
    assertEq(Object.keys(attrib), ["size", "type", "name"], "the record's properties in order");
    assertEq(attrib, {size: 1, type: GL.FLOAT_VEC4, name: "a_position"}, "attribute 0");
    assertEq(gl._getActiveAttrib(p, 9), {size: -1, type: -1, name: ""}, "beyond the last attribute");
    assertEq(gl.getError(), 1281, "which the GL reports as an invalid value");
    var uniforms = [gl._getActiveUniform(p, 0).name, gl._getActiveUniform(p, 1).name].sort();
    assertEq(uniforms, ["u_color", "u_mvp"], "whole uniform names");
    assertEq(gl._getAttribLocation(p, "a_position"), 0, "a bound location");
    assertEq(gl._getUniformLocation(p, "missing"), -1, "no such uniform");

    gl._useProgram(p);
    var color = gl._getUniformLocation(p, "u_color");
    gl.uniform4f(color, 0.5, 0.25, 0, 1);
    var value = gl._getUniform(p, color);
    assert(value instanceof Float32Array, "a vec4 reads as 32-bit floats");
    assertEq(Array.prototype.slice.call(value), [0.5, 0.25, 0, 1], "the value set");
    assertEq(gl._getUniform(p, gl._getUniformLocation(p, "u_mvp")).length, 16, "a mat4: 16 floats");
    var ints = program("precision mediump float; uniform ivec2 u_i; uniform bool u_b; uniform vec3 u_v;\n" +
                       "void main() { gl_FragColor = vec4(float(u_i.x + u_i.y), u_b ? 1.0 : 0.0, u_v.z, 1.0); }");
    gl._useProgram(ints);
    gl.uniform2i(gl._getUniformLocation(ints, "u_i"), 3, 4);
    var iv = gl._getUniform(ints, gl._getUniformLocation(ints, "u_i"));
    assert(iv instanceof Int32Array, "an ivec2 reads as 32-bit integers");
    assertEq(Array.prototype.slice.call(iv), [3, 4], "its value");
    gl.uniform3f(gl._getUniformLocation(ints, "u_v"), 0.5, 0.25, 2);
    assertEq(Array.prototype.slice.call(gl._getUniform(ints, gl._getUniformLocation(ints, "u_v"))), [0.5, 0.25, 2],
             "a vec3: 3 floats");
    test.captureLog();
    assertEq(error(function () { gl._getUniform(ints, gl._getUniformLocation(ints, "u_b")); }),
             "JSB_glGetUniformfv: Uniform Type not supported", "a bool uniform");
    test.takeLog();
    gl._useProgram(0);

    var t = gl._createTexture();
    gl._bindTexture(GL.TEXTURE_2D, t);
    gl.texParameteri(GL.TEXTURE_2D, GL.TEXTURE_MIN_FILTER, GL.LINEAR);
    assertEq(gl.getTexParameter(GL.TEXTURE_2D, GL.TEXTURE_MIN_FILTER), GL.LINEAR, "a texture parameter");
    gl._bindTexture(GL.TEXTURE_2D, 0);
    gl._deleteTexture(t);
    assertEq(gl.isTexture(t), 0, "deleted");

    var extensions = gl.getSupportedExtensions();
    assert(Array.isArray(extensions) && extensions.length > 0, "the extension list");
    assert(extensions.every(function (e) { return e.length > 0 && e.indexOf(" ") < 0; }), "split at the blanks");
    var b = gl._createBuffer();
    assert(b > 0 && gl._createBuffer() !== b, "new names");
    assertEq([gl.isBuffer(b), gl.isBuffer(0)], [0, 0], "a name not yet bound is no buffer, as 0");
    gl._bindBuffer(GL.ARRAY_BUFFER, b);
    assertEq(gl.isBuffer(b), 1, "a bound one is, as 1");
    gl._bindBuffer(GL.ARRAY_BUFFER, 0);
    gl._deleteBuffer(b);
    assertEq(gl.getError(), GL.NO_ERROR, "no GL error on the way");
});

// ---- Drawing ----

function multiply(a, b) {
    var out = [];
    for (var c = 0; c < 4; c++)
        for (var r = 0; r < 4; r++) {
            var s = 0;
            for (var k = 0; k < 4; k++)
                s += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = s;
        }
    return out;
}

// Everything a draw function needs, made once with a context.
var resources = (function () {
    var r = {colour: program(COLOUR), textured: program(TEXTURED)};
    r.quad = gl._createBuffer();
    gl._bindBuffer(GL.ARRAY_BUFFER, r.quad);
    // x, y, s, t of a 20 x 20 quad as a strip.
    gl.bufferData(GL.ARRAY_BUFFER, new Float32Array([0, 0, 0, 0, 20, 0, 1, 0, 0, 20, 0, 1, 20, 20, 1, 1]),
                  GL.STATIC_DRAW);
    r.indices = gl._createBuffer();
    gl._bindBuffer(GL.ELEMENT_ARRAY_BUFFER, r.indices);
    gl.bufferData(GL.ELEMENT_ARRAY_BUFFER, new Uint16Array([0, 1, 2, 1, 3, 2]), GL.STATIC_DRAW);
    gl._bindBuffer(GL.ELEMENT_ARRAY_BUFFER, 0);
    gl._bindBuffer(GL.ARRAY_BUFFER, 0);
    r.texture = gl._createTexture();
    gl._bindTexture(GL.TEXTURE_2D, r.texture);
    gl.pixelStorei(GL.UNPACK_ALIGNMENT, 1);
    gl._texImage2D(GL.TEXTURE_2D, 0, GL.RGB, 2, 2, 0, GL.RGB, GL.UNSIGNED_BYTE,
                   new Uint8Array([0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0]));
    gl.texParameteri(GL.TEXTURE_2D, GL.TEXTURE_MIN_FILTER, GL.NEAREST);
    gl.texParameteri(GL.TEXTURE_2D, GL.TEXTURE_MAG_FILTER, GL.NEAREST);
    gl._bindTexture(GL.TEXTURE_2D, 0);
    return r;
})();

function bindQuad(mvp, p) {
    gl._useProgram(p);
    gl.uniformMatrix4fv(gl._getUniformLocation(p, "u_mvp"), false, new Float32Array(mvp));
    gl._bindBuffer(GL.ARRAY_BUFFER, resources.quad);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, GL.FLOAT, false, 16, 0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(1, 2, GL.FLOAT, false, 16, 8);
}

// A red quad at the node's origin, a green textured one 40 points to its right.
function drawQuads() {
    var mv = cc.director.getMatrix(0);
    var mvp = multiply(cc.director.getMatrix(1), mv);
    bindQuad(mvp, resources.colour);
    gl.uniform4f(gl._getUniformLocation(resources.colour, "u_color"), 1, 0, 0, 1);
    gl.drawArrays(GL.TRIANGLE_STRIP, 0, 4);
    bindQuad(multiply(mvp, [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 40, 0, 0, 1]), resources.textured);
    gl.activeTexture(GL.TEXTURE0);
    gl._bindTexture(GL.TEXTURE_2D, resources.texture);
    gl.uniform1i(gl._getUniformLocation(resources.textured, "u_tex"), 0);
    gl._bindBuffer(GL.ELEMENT_ARRAY_BUFFER, resources.indices);
    gl.drawElements(GL.TRIANGLES, 6, GL.UNSIGNED_SHORT, 0);
}

testCase("a GLNode draws once per frame with its transform as the model-view matrix", function () {
    var scene = runningScene();
    var calls = [];
    var Quads = cc.GLNode.extend({
        draw: function () {
            calls.push({self: this, args: arguments.length, mv: cc.director.getMatrix(0)});
            drawQuads();
        },
    });
    var node = new Quads();
    node.setPosition(100, 50);
    scene.addChild(node);
    var before = cc.director.getMatrix(0);
    test.step(1);
    assertEq(calls.length, 1, "once per frame");
    assert(calls[0].self === node && calls[0].args === 0, "this is the node, no arguments");
    assertEq([calls[0].mv[12], calls[0].mv[13]], [100, 50], "the node's transform");
    assertEq(cc.director.getMatrix(0), before, "the model-view stack is back");
    nearPixel(test.readPixel(110, 60), [255, 0, 0], "the coloured quad");
    nearPixel(test.readPixel(150, 60), [0, 255, 0], "the textured quad");
    nearPixel(test.readPixel(130, 60), [0, 0, 0], "between them");
    test.step(2);
    assertEq(calls.length, 3, "every frame");
    assertEq(gl.getError(), GL.NO_ERROR, "no GL error");
    node.removeFromParent();
});

testCase("draws run at the node's global z order, and what draws after them is right", function () {
    var scene = runningScene();
    var order = [];
    var node = new cc.GLNode();
    node.draw = function () {
        order.push("gl");
        drawQuads();
        // State the renderer does not expect: another program, blending that draws nothing, a
        // high texture unit, a small viewport and a scissor box.
        gl._useProgram(resources.colour);
        gl.enable(GL.BLEND);
        gl.blendFunc(GL.ZERO, GL.ZERO);
        gl.activeTexture(GL.TEXTURE3);
        gl.viewport(0, 0, 8, 8);
        gl.enable(GL.SCISSOR_TEST);
        gl.scissor(0, 0, 4, 4);
    };
    node.setPosition(100, 50);
    node.setGlobalZOrder(1);
    var below = new cc.GLNode();
    below.draw = function () { order.push("below"); };
    below.setGlobalZOrder(-1);
    var sprite = new cc.Sprite("studio/red.png");
    sprite.setAnchorPoint(0, 0);
    sprite.setPosition(300, 200);
    sprite.setGlobalZOrder(2);
    scene.addChild(sprite);
    scene.addChild(node);
    scene.addChild(below);
    test.step(1);
    assertEq(order, ["below", "gl"], "by global z order");
    nearPixel(test.readPixel(305, 205), [255, 0, 0], "the sprite drawn after the script");
    nearPixel(test.readPixel(110, 60), [255, 0, 0], "and the script's own quad");
    test.step(1);
    nearPixel(test.readPixel(305, 205), [255, 0, 0], "the next frame too");
    function count(what) { return order.filter(function (o) { return o === what; }).length; }
    delete node.draw;
    test.step(1);
    assertEq([count("gl"), count("below")], [2, 3], "no draw function: not called");
    below.setVisible(false);
    test.step(1);
    assertEq(count("below"), 3, "invisible: not called");
    [node, below, sprite].forEach(function (n) { n.removeFromParent(); });
});

testCase("gl calls outside a draw leave nothing wrong for the next frame", function () {
    var scene = runningScene();
    var sprite = new cc.Sprite("studio/red.png");
    sprite.setAnchorPoint(0, 0);
    sprite.setPosition(300, 200);
    scene.addChild(sprite);
    gl.enable(GL.BLEND);
    gl.blendFunc(GL.ZERO, GL.ZERO);
    gl.viewport(0, 0, 8, 8);
    gl._useProgram(resources.textured);
    gl.activeTexture(GL.TEXTURE3);
    test.step(1);
    nearPixel(test.readPixel(305, 205), [255, 0, 0], "the sprite");
    // Each capability the script turns over outside a draw is as the renderer had it once the
    // renderer has drawn.
    var POLYGON_OFFSET_FILL = 32823, SAMPLE_ALPHA_TO_COVERAGE = 32926, SAMPLE_COVERAGE = 32928, DITHER = 3024,
        STENCIL_TEST = 2960, CULL_FACE = 2884, DEPTH_TEST = 2929;
    [POLYGON_OFFSET_FILL, SAMPLE_ALPHA_TO_COVERAGE, SAMPLE_COVERAGE, DITHER, STENCIL_TEST, GL.SCISSOR_TEST,
     GL.BLEND, CULL_FACE, DEPTH_TEST].forEach(function (cap) {
        var before = gl.isEnabled(cap);
        if (before)
            gl.disable(cap);
        else
            gl.enable(cap);
        test.step(1);
        assertEq(gl.isEnabled(cap), before, "capability " + cap);
    });
    sprite.removeFromParent();
});

testCase("an unpack alignment set outside a draw is not what the next frame's draws see", function () {
    var scene = runningScene();
    var seen = null;
    var node = new cc.GLNode();
    node.draw = function () {
        // Twelve bytes are two tight rows of two RGB pixels: enough at an alignment of 1 only.
        var t = gl._createTexture();
        gl._bindTexture(GL.TEXTURE_2D, t);
        seen = error(function () {
            gl._texImage2D(GL.TEXTURE_2D, 0, GL.RGB, 2, 2, 0, GL.RGB, GL.UNSIGNED_BYTE, new Uint8Array(12));
        });
        gl._bindTexture(GL.TEXTURE_2D, 0);
        gl._deleteTexture(t);
    };
    scene.addChild(node);
    gl.pixelStorei(GL.UNPACK_ALIGNMENT, 1);
    test.step(1);
    assertEq(seen, "Error processing arguments", "rows padded to the renderer's four bytes");
    node.removeFromParent();
});

testCase("a throwing draw is reported once until it draws again, and the stack is popped", function () {
    var scene = runningScene();
    var fail = true, calls = 0;
    var node = cc.GLNode.create(1, 2);
    node.draw = function () {
        calls++;
        if (fail)
            throw new Error("draw trouble");
    };
    scene.addChild(node);
    var before = cc.director.getMatrix(0);
    test.captureLog();
    test.step(3);
    var log = String(test.takeLog());
    assertEq(calls, 3, "called every frame");
    assertEq(log.split("draw trouble").length - 1, 1, "reported once");
    assertEq(cc.director.getMatrix(0), before, "the stack is popped");
    fail = false;
    test.step(1);
    fail = true;
    test.captureLog();
    test.step(1);
    assertEq(String(test.takeLog()).split("draw trouble").length - 1, 1, "reported again after a good draw");
    node.draw = 5;
    test.captureLog();
    test.step(1);
    test.takeLog();
    node.removeFromParent();
});

testCase("culling or the depth test turned on outside a draw does not outlast the frame", function () {
    var CULL_FACE = 2884, DEPTH_TEST = 2929;
    // Mirrored: its triangles wind the other way, so culling would drop it. As the notification
    // node it is drawn by the frame's last queue, after the listener below.
    var sprite = new cc.Sprite("studio/red.png");
    sprite.setAnchorPoint(0, 0);
    sprite.setScaleX(-1);
    sprite.setPosition(310, 200);
    cc.director.setNotificationNode(sprite);
    // Turned on once, between the scene's visit and the last queue; the second frame has no
    // script GL call and starts from what the first left.
    var dispatcher = cc.director.getEventDispatcher();
    var cap = 0;
    var listener = dispatcher.addCustomListener("director_after_visit", function () {
        if (cap)
            gl.enable(cap);
        cap = 0;
    });
    [CULL_FACE, DEPTH_TEST].forEach(function (which) {
        cap = which;
        test.step(2);
        assert(!gl.isEnabled(which), "capability " + which + " is off again");
        nearPixel(test.readPixel(305, 205), [255, 0, 0], "the mirrored sprite with capability " + which);
    });
    dispatcher.removeListener(listener);
    cc.director.setNotificationNode(null);
});

testCase("a scissor set outside a draw narrows neither the next frame's clear nor a later draw", function () {
    var scene = runningScene();
    var sprite = new cc.Sprite("studio/red.png");
    sprite.setAnchorPoint(0, 0);
    sprite.setPosition(300, 200);
    scene.addChild(sprite);
    test.step(1);
    nearPixel(test.readPixel(305, 205), [255, 0, 0], "the sprite");
    sprite.removeFromParent();
    gl.enable(GL.SCISSOR_TEST);
    gl.scissor(0, 0, 1, 1);
    test.step(1);
    nearPixel(test.readPixel(305, 205), [0, 0, 0], "cleared where the sprite was");
    // Nor its box: a draw that turns the test on without a box of its own has the renderer's,
    // the whole window, again.
    var node = new cc.GLNode();
    node.setPosition(100, 50);
    node.draw = function () {
        gl.enable(GL.SCISSOR_TEST);
        drawQuads();
        gl.disable(GL.SCISSOR_TEST);
    };
    scene.addChild(node);
    gl.scissor(0, 0, 1, 1);
    test.step(1);
    nearPixel(test.readPixel(110, 60), [255, 0, 0], "the quad inside the renderer's box");
    node.removeFromParent();
});

testCase("cc.GLNode's constructor, create and a subclass's ctor", function () {
    test.captureLog();
    assertEq(error(function () { new cc.GLNode(1); }), "wrong number of arguments: 1, was expecting 0", "new with one");
    test.takeLog();
    assert(cc.GLNode.create(1, 2) instanceof cc.Node, "create ignores its arguments");
    var seen = null;
    var Sub = cc.GLNode.extend({
        ctor: function (a, b) {
            cc.GLNode.prototype.ctor.call(this, a, b);
        },
        _ctor: function (a, b) { seen = [a, b]; },
    });
    var s = new Sub(3, 4);
    assert(s instanceof cc.GLNode, "an instance of the subclass");
    assertEq(seen, [3, 4], "_ctor got the arguments");
    s.setPosition(1, 2);
    assertEq(s.getPositionX(), 1, "bound to a native node");
    assertEq([cc.GLNode.prototype.hasOwnProperty("_className"), cc.GLNode.prototype.hasOwnProperty("__nativeObj")],
             [false, false], "no marks on the prototype");
});

// ---- Size rules ----

testCase("undersized views and arrays are refused before the GL, one catchable error each", function () {
    var scene = runningScene();
    var checked = false;
    var node = new cc.GLNode();
    node.setPosition(100, 50);
    var pixels = new Uint8Array(4);
    node.draw = function () {
        drawQuads();
        var p = resources.colour;
        var loc = gl._getUniformLocation(p, "u_color");
        gl._useProgram(p);
        gl._bindBuffer(GL.ELEMENT_ARRAY_BUFFER, 0);
        var failures = [];
        [["readPixels", function () { gl.readPixels(0, 0, 2, 2, GL.RGBA, GL.UNSIGNED_BYTE, new Uint8Array(15)); }],
         ["readPixels rows padded", function () { gl.pixelStorei(GL.PACK_ALIGNMENT, 8);
                                                  gl.readPixels(0, 0, 3, 2, GL.RGB, GL.UNSIGNED_BYTE, new Uint8Array(24)); }],
         ["texImage2D", function () { gl._texImage2D(GL.TEXTURE_2D, 0, GL.RGBA, 4, 4, 0, GL.RGBA, GL.UNSIGNED_BYTE,
                                                     new Uint8Array(63)); }],
         ["texSubImage2D", function () { gl._texSubImage2D(GL.TEXTURE_2D, 0, 0, 0, 2, 2, GL.RGBA, GL.UNSIGNED_BYTE,
                                                           new Uint8Array(15)); }],
         ["compressedTexImage2D", function () { gl.compressedTexImage2D(GL.TEXTURE_2D, 0, 0x8D64, 4, 4, 0, 8,
                                                                        new Uint8Array(7)); }],
         ["compressedTexSubImage2D", function () { gl.compressedTexSubImage2D(GL.TEXTURE_2D, 0, 0, 0, 4, 4, 0x8D64,
                                                                              8, new Uint8Array(7)); }],
         ["uniform4fv", function () { gl.uniform4fv(loc, 2, new Float32Array(7)); }],
         ["uniform2iv", function () { gl.uniform2iv(loc, 1, new Int32Array(1)); }],
         ["uniformMatrix4fv", function () { gl.uniformMatrix4fv(loc, false, new Float32Array(15)); }],
         ["uniformMatrix3fv", function () { gl.uniformMatrix3fv(loc, false, new Float32Array(8)); }],
         ["vertexAttrib4fv", function () { gl.vertexAttrib4fv(2, new Float32Array(3)); }],
         ["vertexAttribPointer without a buffer", function () { gl._bindBuffer(GL.ARRAY_BUFFER, 0);
                                                                gl.vertexAttribPointer(0, 2, GL.FLOAT, false, 16, 0); }],
         ["vertexAttribPointer past its buffer", function () { gl._bindBuffer(GL.ARRAY_BUFFER, resources.quad);
                                                               gl.vertexAttribPointer(0, 2, GL.FLOAT, false, 16, 65); }],
         ["bufferSubData", function () { gl._bindBuffer(GL.ARRAY_BUFFER, resources.quad);
                                         gl.bufferSubData(GL.ARRAY_BUFFER, 60, new Float32Array(2)); }],
         ["drawArrays past the vertices", function () { bindQuad(cc.director.getMatrix(1), p);
                                                        gl.drawArrays(GL.TRIANGLE_STRIP, 1, 4); }],
         ["drawElements client indices", function () { gl._bindBuffer(GL.ELEMENT_ARRAY_BUFFER, 0);
                                                       gl.drawElements(GL.TRIANGLES, 6, GL.UNSIGNED_SHORT,
                                                                       new Uint16Array(5)); }],
         ["drawElements an index past the vertices", function () {
             gl.drawElements(GL.TRIANGLES, 3, GL.UNSIGNED_BYTE, new Uint8Array([0, 1, 4])); }],
         ["drawElements an offset without a buffer", function () {
             gl.drawElements(GL.TRIANGLES, 3, GL.UNSIGNED_SHORT, 0); }],
         ["drawElements past the element buffer", function () {
             gl._bindBuffer(GL.ELEMENT_ARRAY_BUFFER, resources.indices);
             gl.drawElements(GL.TRIANGLES, 6, GL.UNSIGNED_SHORT, 2); }],
         ["drawElements an index past the vertices after the offset", function () {
             // The first three would fit: only the indices from the offset on are read.
             gl._bindBuffer(GL.ELEMENT_ARRAY_BUFFER, gl._createBuffer());
             gl.bufferData(GL.ELEMENT_ARRAY_BUFFER, new Uint16Array([0, 1, 2, 9, 9, 9]), GL.STATIC_DRAW);
             gl.drawElements(GL.TRIANGLES, 3, GL.UNSIGNED_SHORT, 6); }],
         ["drawElements a view with an element buffer", function () {
             gl.drawElements(GL.TRIANGLES, 3, GL.UNSIGNED_SHORT, new Uint16Array(3)); }],
        ].forEach(function (c) {
            var message = null;
            try {
                c[1]();
            } catch (e) {
                message = String(e.message);
            }
            if (message !== "Error processing arguments")
                failures.push(c[0] + ": " + message);
            var err = gl.getError();
            if (err !== GL.NO_ERROR)
                failures.push(c[0] + ": GL error " + err);
        });
        gl.pixelStorei(GL.PACK_ALIGNMENT, 4);
        gl.readPixels(110, 60, 1, 1, GL.RGBA, GL.UNSIGNED_BYTE, pixels);
        checked = failures;
    };
    scene.addChild(node);
    test.captureLog();
    test.step(1);
    test.takeLog();
    assertEq(checked, [], "every undersized call refused and no GL error");
    assertEq(Array.prototype.slice.call(pixels), [255, 0, 0, 255], "the pixels the quad drew are unchanged");
    nearPixel(test.readPixel(150, 60), [0, 255, 0], "the textured quad is as drawn");
    node.removeFromParent();
});

testCase("rectangles past their framebuffer or texture level are refused before the GL", function () {
    var scene = runningScene();
    var checked = null;
    var node = new cc.GLNode();
    node.draw = function () {
        var FRAMEBUFFER = 36160, RENDERBUFFER = 36161, RGBA4 = 32854, COLOR_ATTACHMENT0 = 36064, ETC1 = 0x8D64;
        var EDGE = 2147483647;
        function texture(width, height) {
            var t = gl._createTexture();
            gl._bindTexture(GL.TEXTURE_2D, t);
            if (width)
                gl._texImage2D(GL.TEXTURE_2D, 0, GL.RGBA, width, height, 0, GL.RGBA, GL.UNSIGNED_BYTE,
                               new Uint8Array(width * height * 4));
            return t;
        }
        gl.pixelStorei(GL.PACK_ALIGNMENT, 1);
        gl.pixelStorei(GL.UNPACK_ALIGNMENT, 1);
        // Deleted before the checks: what was noted of the other textures stays.
        var gone = texture(0);
        var small = texture(4, 4);
        // Levels wider than high, defined by an image and by a copy: width and height do not swap.
        var wide = texture(8, 2);
        var copied = texture(0);
        var bare = texture(0);
        var compressed = gl._createTexture();
        gl._bindTexture(GL.TEXTURE_2D, compressed);
        gl.compressedTexImage2D(GL.TEXTURE_2D, 0, ETC1, 4, 4, 0, 8, new Uint8Array(8));
        gl.getError();
        var target = texture(4, 4);
        var colour = gl._createRenderbuffer();
        gl._bindRenderbuffer(RENDERBUFFER, colour);
        gl.renderbufferStorage(RENDERBUFFER, RGBA4, 8, 8);
        var toRenderbuffer = gl._createFramebuffer();
        gl._bindFramebuffer(FRAMEBUFFER, toRenderbuffer);
        gl.framebufferRenderbuffer(FRAMEBUFFER, COLOR_ATTACHMENT0, RENDERBUFFER, colour);
        var toTexture = gl._createFramebuffer();
        gl._bindFramebuffer(FRAMEBUFFER, toTexture);
        gl.framebufferTexture2D(FRAMEBUFFER, COLOR_ATTACHMENT0, GL.TEXTURE_2D, target, 0);
        gl._bindFramebuffer(FRAMEBUFFER, 0);
        gl._deleteTexture(gone);
        var failures = [];
        function onTexture(t, fn) { return function () { gl._bindTexture(GL.TEXTURE_2D, t); fn(); }; }
        function onFramebuffer(f, fn) { return function () { gl._bindFramebuffer(FRAMEBUFFER, f); fn(); }; }
        function sub(x, y, w, h) {
            gl._texSubImage2D(GL.TEXTURE_2D, 0, x, y, w, h, GL.RGBA, GL.UNSIGNED_BYTE, new Uint8Array(w * h * 4));
        }
        function read(x, y, w, h) { gl.readPixels(x, y, w, h, GL.RGBA, GL.UNSIGNED_BYTE, new Uint8Array(w * h * 4)); }
        [["readPixels at the int range's edge", function () { read(2147483600, 2147483600, 100, 100); }],
         ["readPixels past the window", function () { read(100000, 0, 1, 1); }],
         ["readPixels before the window", function () { read(-1, 0, 2, 2); }],
         ["readPixels past a renderbuffer", onFramebuffer(toRenderbuffer, function () { read(4, 4, 8, 8); })],
         ["readPixels past a texture", onFramebuffer(toTexture, function () { read(0, 0, 5, 1); })],
         ["texSubImage2D at the int range's edge", onTexture(small, function () { sub(EDGE, EDGE, 4, 4); })],
         ["texSubImage2D past the level", onTexture(small, function () { sub(2, 2, 4, 4); })],
         ["texSubImage2D past a wide level's height", onTexture(wide, function () { sub(0, 0, 2, 8); })],
         ["texSubImage2D on an undefined level at the edge", onTexture(bare, function () { sub(EDGE - 1, 0, 2, 1); })],
         ["compressedTexSubImage2D at the edge", onTexture(compressed, function () {
             gl.compressedTexSubImage2D(GL.TEXTURE_2D, 0, EDGE - 3, 0, 4, 4, ETC1, 8, new Uint8Array(8)); })],
         ["copyTexSubImage2D past the level", onTexture(small, function () {
             gl.copyTexSubImage2D(GL.TEXTURE_2D, 0, 3, 0, 0, 0, 2, 2); })],
         ["copyTexSubImage2D from the int range's edge", onTexture(small, function () {
             gl.copyTexSubImage2D(GL.TEXTURE_2D, 0, 0, 0, EDGE, EDGE, 2, 2); })],
         ["copyTexImage2D from the int range's edge", onTexture(bare, function () {
             gl.copyTexImage2D(GL.TEXTURE_2D, 0, GL.RGBA, EDGE - 1, 0, 4, 4, 0); })],
        ].forEach(function (c) {
            var message = null;
            try {
                c[1]();
            } catch (e) {
                message = String(e.message);
            }
            if (message !== "Error processing arguments")
                failures.push(c[0] + ": " + message);
            var err = gl.getError();
            if (err !== GL.NO_ERROR)
                failures.push(c[0] + ": GL error " + err);
        });
        // Inside, the calls reach the GL; a level defined again is checked at its new size.
        var reached = [];
        [onFramebuffer(toRenderbuffer, function () { read(0, 0, 8, 8); }),
         onFramebuffer(toTexture, function () { read(3, 3, 1, 1); }),
         onFramebuffer(0, function () { read(0, 0, 1, 1); }),
         onTexture(small, function () { sub(0, 0, 4, 4); sub(2, 2, 2, 2); }),
         onTexture(wide, function () { sub(0, 0, 8, 2); }),
         onFramebuffer(toTexture, onTexture(copied, function () {
             gl.copyTexImage2D(GL.TEXTURE_2D, 0, GL.RGBA, 0, 0, 4, 2, 0);
             sub(0, 0, 4, 2); })),
         onTexture(small, function () { gl.copyTexSubImage2D(GL.TEXTURE_2D, 0, 2, 2, 0, 0, 2, 2); }),
         onTexture(small, function () {
             gl._texImage2D(GL.TEXTURE_2D, 0, GL.RGBA, 8, 8, 0, GL.RGBA, GL.UNSIGNED_BYTE, new Uint8Array(256));
             sub(4, 4, 4, 4); }),
        ].forEach(function (fn, index) {
            try {
                fn();
                reached.push(gl.getError());
            } catch (e) {
                reached.push(index + ": " + e.message);
            }
        });
        gl._bindFramebuffer(FRAMEBUFFER, 0);
        gl._bindTexture(GL.TEXTURE_2D, 0);
        [small, wide, copied, bare, compressed, target].forEach(function (t) { gl._deleteTexture(t); });
        gl._deleteFramebuffer(toRenderbuffer);
        gl._deleteFramebuffer(toTexture);
        gl._deleteRenderbuffer(colour);
        checked = {failures: failures, reached: reached};
    };
    scene.addChild(node);
    test.captureLog();
    test.step(1);
    test.takeLog();
    assertEq(checked, {failures: [], reached: [0, 0, 0, 0, 0, 0, 0, 0]},
             "every rectangle outside refused without a GL error, every one inside reached the GL");
    node.removeFromParent();
});

testCase("calls that fit their arrays reach the GL", function () {
    var scene = runningScene();
    var got = null;
    var node = new cc.GLNode();
    node.draw = function () {
        gl.clearColor(0, 0, 1, 1);
        gl.clear("16384");
        var px = new Uint8Array(4 * 3);
        gl.pixelStorei(GL.PACK_ALIGNMENT, 1);
        gl.readPixels(10, 10, 3, 1, GL.RGBA, GL.UNSIGNED_BYTE, px);
        got = Array.prototype.slice.call(px, 0, 4);
        // Booleans pass their low 8 bits: true and 1 write, false and 256 do not.
        gl.colorMask(true, false, 1, 256);
        gl.clearColor(1, 1, 1, 0);
        gl.clear(GL.COLOR_BUFFER_BIT);
        gl.readPixels(10, 10, 1, 1, GL.RGBA, GL.UNSIGNED_BYTE, px);
        got = got.concat(Array.prototype.slice.call(px, 0, 4));
        gl.colorMask(true, true, true, true);
        gl._bindBuffer(GL.ARRAY_BUFFER, resources.quad);
        gl.bufferSubData(GL.ARRAY_BUFFER, 56, new Float32Array(2));
        gl.bufferSubData(GL.ARRAY_BUFFER, 56, new Float32Array([1, 1]));
        got.push(gl.getError());
    };
    scene.addChild(node);
    test.step(1);
    assertEq(got, [0, 0, 255, 255, 255, 0, 255, 255, 0], "a clear through a string, then one through the colour mask");
    node.removeFromParent();
});

// A GLNode's draw that changes a node drawn after it in the same frame, as a game's draw might:
// the node's vertices move (an atlas or a particle array grown, a label laid out anew) or the
// node goes with its script object collected. The frame under way draws what was queued (or the
// old node), the frames after show the change, and once collected nothing is left of either.
var CHARMAP = fixture("fonts/bmfont/charmap.png");
var LATER_KINDS = [
    // make(layer) puts the node drawn after the draw in `layer` and returns the change and the
    // rectangle [x, y, w, h] that is lit after it and not before (or the other way round).
    ["a charmap label given a longer text: its atlas grows", function (layer) {
        var label = new cc.LabelAtlas("0", CHARMAP, 8, 12, 48);
        label.setAnchorPoint(0, 0);
        label.setPosition(20, 240);
        layer.addChild(label);
        return {change: function () { label.setString("0123456789012345678901234567890123456789"); },
                area: [60, 240, 260, 12], lit: true};
    }],
    ["a particle system given more particles: its quads move", function (layer) {
        var particles = new cc.ParticleSystem(fixture("particles/gravity.plist"));
        particles.setPosition(240, 160);
        particles.setTotalParticles(1);
        particles.setPosVar(cc.p(0, 0));
        particles.setEmissionRate(4000);
        layer.addChild(particles);
        return {change: function () {
                    particles.setPosVar(cc.p(200, 0));
                    particles.setTotalParticles(2000);
                },
                area: [20, 150, 160, 20], lit: true, frames: 3};
    }],
    ["a TrueType label given a longer text and asked its size", function (layer) {
        var label = cc.Label.createWithTTF({fontFilePath: fixture("fonts/LabelTest.ttf"), fontSize: 24, glyphs: 0,
                                            customGlyphs: "", distanceFieldEnable: false, outlineSize: 0}, "W");
        label.setAnchorPoint(0, 0);
        label.setPosition(20, 60);
        layer.addChild(label);
        return {change: function () { label.setString("WWWWWWWWWWWWWWWW"); label.getContentSize(); },
                area: [80, 60, 200, 24], lit: true};
    }],
    ["every node of the layer removed, the draw's own, their script objects collected", function (layer) {
        (function () {
            var holder = new cc.Node();
            for (var i = 0; i < 4; i++) {
                var sprite = new cc.Sprite("studio/red.png");
                sprite.setAnchorPoint(0, 0);
                sprite.setPosition(300 + i * 10, 200);
                holder.addChild(sprite);
            }
            var label = new cc.LabelAtlas("0123456789", CHARMAP, 8, 12, 48);
            label.setPosition(300, 150);
            holder.addChild(label);
            layer.addChild(holder);
        })();
        test.compactGC();
        return {change: function () { layer.removeAllChildren(); test.compactGC(); },
                area: [300, 200, 40, 20], lit: false};
    }],
];

// Whether any pixel of the rectangle (every other one looked at) is not black.
function litIn(area) {
    for (var y = area[1]; y < area[1] + area[3]; y += 2) {
        for (var x = area[0]; x < area[0] + area[2]; x += 2) {
            var p = test.readPixel(x, y);
            if (p[0] + p[1] + p[2] > 30)
                return true;
        }
    }
    return false;
}

testCase("a GLNode's draw changes nodes drawn after it: the frames after show the change", function () {
    var scene = runningScene();
    function settle() {
        for (var i = 0; i < 2; i++) {
            test.step(2);
            test.compactGC();
        }
        test.step(2);
    }
    var wrong = [];
    LATER_KINDS.forEach(function (kind) {
        // Once unchanged first: what the kind leaves in the caches (textures, fonts) is in the
        // baseline.
        (function () {
            var layer = new cc.Node();
            scene.addChild(layer);
            kind[1](layer);
            test.step(1);
            layer.removeFromParent();
        })();
        settle();
        var before = test.census();
        (function () {
            var layer = new cc.Node();
            scene.addChild(layer);
            var made = kind[1](layer);
            var frames = made.frames || 1;
            var draws = 0;
            var node = new cc.GLNode();
            node.setGlobalZOrder(-1);
            // The frames before the change show the node as made.
            node.draw = function () {
                if (++draws === frames + 1)
                    made.change();
            };
            layer.addChild(node);
            test.step(frames);
            if (litIn(made.area) === made.lit)
                wrong.push(kind[0] + ": the rectangle is as the change leaves it before the change");
            test.step(1);
            if (draws !== frames + 1)
                wrong.push(kind[0] + ": " + draws + " draws by the frame of the change");
            test.step(frames);
            if (litIn(made.area) !== made.lit)
                wrong.push(kind[0] + ": the frames after the change do not show it");
            layer.removeFromParent();
        })();
        settle();
        var changes = censusChanges(before, test.census());
        if (changes.length)
            wrong.push(kind[0] + ": left alive " + changes.join(", "));
    });
    assertEq(wrong, []);
});

// What the engine uploads or reads back between two draws leaves GL's pixel alignments at their
// default of 4 for the next script draw: a texture whose rows are a multiple of 8 bytes, a
// TrueType label's new glyphs (tight rows), a cube map's faces, a render texture read back.
// Rows of three RGB pixels are 9 bytes: two of them take 21 bytes at an alignment of 4, 18 at 1,
// 19 at 2 and 25 at 8, so a transfer of 20 bytes is refused and one of 21 taken at 4 alone.
testCase("the engine's uploads and read-backs leave the pixel alignments at GL's default", function () {
    var scene = runningScene();
    function unpackTakes(bytes) {
        var t = gl._createTexture();
        gl._bindTexture(GL.TEXTURE_2D, t);
        var refused = attemptGL(function () {
            gl._texImage2D(GL.TEXTURE_2D, 0, GL.RGB, 3, 2, 0, GL.RGB, GL.UNSIGNED_BYTE, new Uint8Array(bytes));
        });
        gl._bindTexture(GL.TEXTURE_2D, 0);
        gl._deleteTexture(t);
        return !refused;
    }
    function packTakes(bytes) {
        return !attemptGL(function () { gl.readPixels(0, 0, 3, 2, GL.RGB, GL.UNSIGNED_BYTE, new Uint8Array(bytes)); });
    }
    function attemptGL(fn) {
        try {
            fn();
        } catch (e) {
            return true;
        }
        return false;
    }
    var faces = [0, 1, 2, 3, 4, 5].map(function () { return fixture("3d/scenery/face_grey.png"); });
    var rt = cc.RenderTexture.create(8, 8);
    scene.addChild(rt);
    var uploads = [
        ["a texture of 48-byte rows", function () { cc.textureCache.addImage(fixture("images/rgb8.png")); }],
        ["a TrueType label's glyphs", function () {
            cc.Label.createWithTTF({fontFilePath: fixture("fonts/LabelTest.ttf"), fontSize: 23, glyphs: 0,
                                    customGlyphs: "", distanceFieldEnable: false, outlineSize: 0}, "qwXZ").getContentSize();
        }],
        ["a cube map", function () { jsb.TextureCube.create.apply(null, faces); }],
        ["a render texture read back", function () { rt.newImage(); }],
    ];
    var wrong = [];
    uploads.forEach(function (upload) {
        var seen = null;
        var node = new cc.GLNode();
        node.draw = function () {
            seen = {unpack: [unpackTakes(20), unpackTakes(21)], pack: [packTakes(20), packTakes(21)]};
        };
        upload[1]();
        scene.addChild(node);
        test.step(1);
        node.removeFromParent();
        if (!seen || seen.unpack.join() !== "false,true" || seen.pack.join() !== "false,true")
            wrong.push(upload[0] + ": " + JSON.stringify(seen));
    });
    rt.removeFromParent();
    assertEq(wrong, []);
});
