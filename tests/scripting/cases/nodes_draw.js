// Vector drawing, clipping and tile-grid nodes as a game's scripts use them: cc.DrawNode shapes and
// their argument forms, cc.ClippingNode stencils, cc.AtlasNode creation, and what each reports when
// a script gets a call wrong.

test.openGLView();

var RED = {r: 255, g: 0, b: 0, a: 255};
var square = [{x: 0, y: 0}, {x: 10, y: 0}, {x: 10, y: 10}, {x: 0, y: 10}];

testCase("line widths: create with none gives 2, with one gives it, and new gives 2 too", function () {
    assertEq(cc.DrawNode.create().getLineWidth(), 2);
    assertEq(cc.DrawNode.create(5).getLineWidth(), 5);
    assertEq(new cc.DrawNode().getLineWidth(), 2);
    var node = cc.DrawNode.create(7);
    node.setLineWidth(3);
    assertEq(node.getLineWidth(), 3);
    node.clear();
    assertEq(node.getLineWidth(), 7, "clear restores the width given at creation");
    assertEq(error(function () { cc.DrawNode.create(1, 2); }),
             "js_engine_DrawNode_create : wrong number of arguments");
    assertEq(error(function () { cc.DrawNode.create("wide"); }),
             "js_engine_DrawNode_create : Error processing arguments");
});

testCase("every shape of a game's HUD draws from script values without a report", function () {
    var node = cc.DrawNode.create();
    node.drawLine({x: 0, y: 0}, {x: 5, y: 5}, RED);
    node.drawPoints(square, 4, RED);
    node.drawPoints(square, 4, 3, RED);
    node.drawPoints([], 0, RED);
    node.drawRect({x: 0, y: 0}, {x: 4, y: 4}, RED);
    node.drawRect({x: 0, y: 0}, {x: 4, y: 0}, {x: 4, y: 4}, {x: 0, y: 4}, RED);
    node.drawSolidCircle({x: 5, y: 5}, 3, 0, 8, RED);
    node.drawSolidCircle({x: 5, y: 5}, 3, 0, 8, 2, 1, RED);
    node.drawCircle({x: 5, y: 5}, 3, 0, 8, true, RED);
    node.drawCircle({x: 5, y: 5}, 3, 0, 8, false, 2, 2, RED);
    node.drawPolygon(square, 4, RED, 1, {r: 0, g: 0, b: 255, a: 255});
    node.drawSolidPoly(square, 4, RED);
    node.drawDot({x: 1, y: 1}, 2, RED);
    node.drawSegment({x: 0, y: 0}, {x: 9, y: 9}, 1, RED);
    node.drawQuadBezier({x: 0, y: 0}, {x: 5, y: 9}, {x: 9, y: 0}, 10, RED);
    node.drawCubicBezier({x: 0, y: 0}, {x: 3, y: 9}, {x: 6, y: 9}, {x: 9, y: 0}, 10, RED);
    node.drawTriangle({x: 0, y: 0}, {x: 5, y: 9}, {x: 9, y: 0}, RED);
    node.drawSolidRect({x: 0, y: 0}, {x: 9, y: 9}, RED);
    node.drawPoint({x: 2, y: 2}, 4, RED);
    node.drawCatmullRom(null, 10, RED);
    node.drawCardinalSpline(null, 0.5, 10, RED);
    node.setBlendFunc({src: 1, dst: 771});
    assertEq(node.getBlendFunc(), {src: 1, dst: 771});
    node.clear();
});

testCase("shapes land on screen in their colours, in the node's own coordinates, until clear", function () {
    var scene = runningScene();
    var node = cc.DrawNode.create();
    node.drawSolidRect({x: 10, y: 10}, {x: 50, y: 50}, {r: 128, g: 64, b: 0, a: 255});
    node.drawDot({x: 100, y: 30}, 10, {r: 0, g: 255, b: 0, a: 255});
    node.drawPolygon([{x: 200, y: 10}, {x: 260, y: 10}, {x: 260, y: 70}, {x: 200, y: 70}], 4,
                     {r: 0, g: 0, b: 255, a: 255}, 3, {r: 255, g: 255, b: 255, a: 255});
    node.drawSegment({x: 300, y: 20}, {x: 400, y: 20}, 4, {r: 255, g: 255, b: 0, a: 255});
    scene.addChild(node);
    test.step(1);
    nearPixel(test.readPixel(30, 30), [128, 64, 0], "solid rectangle: script colours are on the 0-255 scale");
    nearPixel(test.readPixel(100, 30), [0, 255, 0], "dot");
    nearPixel(test.readPixel(230, 40), [0, 0, 255], "polygon fill");
    nearPixel(test.readPixel(230, 70), [255, 255, 255], "polygon border");
    nearPixel(test.readPixel(350, 20), [255, 255, 0], "segment");
    nearPixel(test.readPixel(150, 150), [0, 0, 0], "nothing drawn there");
    node.setPosition(100, 100);
    test.step(1);
    nearPixel(test.readPixel(130, 130), [128, 64, 0], "moved with the node");
    nearPixel(test.readPixel(30, 30), [0, 0, 0]);
    node.clear();
    test.step(1);
    nearPixel(test.readPixel(130, 130), [0, 0, 0], "cleared");
    scene.removeChild(node);
});

testCase("a clipping node shows its children only inside its stencil, or outside when inverted", function () {
    var scene = runningScene();
    var stencil = cc.DrawNode.create();
    stencil.drawSolidRect({x: 100, y: 100}, {x: 200, y: 200}, {r: 255, g: 255, b: 255, a: 255});
    var clip = cc.ClippingNode.create(stencil);
    clip.addChild(cc.LayerColor.create({r: 0, g: 255, b: 0, a: 255}, 480, 320));
    scene.addChild(clip);
    test.step(1);
    nearPixel(test.readPixel(150, 150), [0, 255, 0], "inside the stencil");
    nearPixel(test.readPixel(50, 50), [0, 0, 0], "outside it");
    clip.setInverted(true);
    test.step(1);
    nearPixel(test.readPixel(150, 150), [0, 0, 0], "inverted: inside hidden");
    nearPixel(test.readPixel(50, 50), [0, 255, 0], "inverted: outside shown");
    scene.removeChild(clip);
});

testCase("a point count beyond the array draws the points given and reads nothing past them", function () {
    var node = cc.DrawNode.create();
    // Each would read 1000 points from a three-point array if the count were passed through.
    node.drawPoints(square.slice(0, 3), 1000, RED);
    node.drawPoints(square.slice(0, 3), 1000, 2, RED);
    node.drawPolygon(square.slice(0, 3), 1000, RED, 1, RED);
    node.drawPolygon(square, -5, RED, 1, RED);
    node.drawSolidPoly(square.slice(0, 3), 1000, RED);
});

testCase("wrong forms: counts no form has, non-arrays, script arrays for point-array objects", function () {
    var node = cc.DrawNode.create();
    var cases = [
        [function () { node.drawPoints(square, 4); },
         "js_engine_DrawNode_drawPoints : wrong number of arguments"],
        [function () { node.drawPoints(5, 4, RED); },
         "js_engine_DrawNode_drawPoints : wrong number of arguments"],
        [function () { node.drawPoints([5], 1, RED); },
         "js_engine_DrawNode_drawPoints : wrong number of arguments"],
        [function () { node.drawCircle({x: 0, y: 0}, 1, 0, 8, true, 1, RED); },
         "js_engine_DrawNode_drawCircle : wrong number of arguments"],
        [function () { node.drawSolidCircle({x: 0, y: 0}, 1, 0, 8, 1, RED); },
         "js_engine_DrawNode_drawSolidCircle : wrong number of arguments"],
        [function () { node.drawRect({x: 0, y: 0}, {x: 1, y: 1}, {x: 2, y: 2}, RED); },
         "js_engine_DrawNode_drawRect : wrong number of arguments"],
        [function () { node.drawPolygon(5, 4, RED, 1, RED); },
         "js_engine_DrawNode_drawPolygon : Error processing arguments"],
        [function () { node.drawPolygon(square, 4, RED, 1); },
         "js_engine_DrawNode_drawPolygon : wrong number of arguments: 4, was expecting 5"],
        [function () { node.drawDot({x: 0, y: 0}, "big", RED); },
         "js_engine_DrawNode_drawDot : Error processing arguments"],
        [function () { node.drawCatmullRom(square, 10, RED); }, "Invalid Native Object"],
        [function () { node.drawCardinalSpline(5, 0.5, 10, RED); },
         "js_engine_DrawNode_drawCardinalSpline : Error processing arguments"],
    ];
    cases.forEach(function (c, i) { assertEq(error(c[0]), c[1], "case " + i); });
});

testCase("cc.DrawNode.extend makes a subclass whose ctor binds a drawing node of width 2", function () {
    var Hud = cc.DrawNode.extend({
        ctor: function () {
            cc.DrawNode.prototype.ctor.call(this);
            this.drawDot({x: 0, y: 0}, 1, RED);
        },
    });
    var hud = new Hud();
    assertEq(hud.getLineWidth(), 2);
    assert(hud instanceof cc.DrawNode && hud instanceof cc.Node);
});

testCase("clipping: create with or without a stencil; stencils are set, read back and removed", function () {
    var stencil = cc.DrawNode.create();
    var clip = cc.ClippingNode.create(stencil);
    assert(clip instanceof cc.ClippingNode);
    assert(clip.getStencil() === stencil, "the stencil's own script object comes back");
    assert(clip.hasContent() === false, "no children yet");
    clip.addChild(new cc.Node());
    assert(clip.hasContent(), "a child is content");
    clip.setStencil(null);
    assertEq(clip.getStencil(), null);
    assertEq(cc.ClippingNode.create(null).getStencil(), null);
    assertEq(cc.ClippingNode.create().getStencil(), null);

    clip.setInverted(true);
    assertEq(clip.isInverted(), true);
    clip.setAlphaThreshold(0.25);
    assertEq(clip.getAlphaThreshold(), 0.25);
    clip.setAlphaThreshold(null);
    assertEq(clip.getAlphaThreshold(), 0, "null is 0");
    [NaN, undefined, "half"].forEach(function (bad) {
        assertEq(error(function () { clip.setAlphaThreshold(bad); }),
                 "js_engine_ClippingNode_setAlphaThreshold : Error processing arguments", String(bad));
    });
    assertEq(error(function () { cc.ClippingNode.create(5); }),
             "js_engine_ClippingNode_create : wrong number of arguments");
    assertEq(error(function () { cc.ClippingNode.create({}); }), "Invalid Native Object");
    assertEq(error(function () { cc.ClippingNode.create(stencil, stencil); }),
             "js_engine_ClippingNode_create : wrong number of arguments");
});

testCase("atlas nodes from a char-map image: tile counts, quads and textures", function () {
    var atlas = cc.AtlasNode.create(fixture("fonts/bmfont/charmap.png"), 16, 16, 8);
    assert(atlas instanceof cc.AtlasNode, "created from the image");
    assert(atlas.getTexture() instanceof cc.Texture2D);
    atlas.setQuadsToDraw(3);
    assertEq(atlas.getQuadsToDraw(), 3);
    assertEq(atlas.getTextureAtlas(), null, "atlases have no script class");
    assertEq(cc.AtlasNode.create(fixture("no/such.png"), 16, 16, 8), null);
    assertEq(error(function () { cc.AtlasNode.create("x.png", 16, 16); }),
             "js_engine_AtlasNode_create : wrong number of arguments");

    var bare = new cc.AtlasNode();
    assertEq(bare.initWithTexture(atlas.getTexture(), 16, 16, 4), true);
    assert(bare.getTexture() === atlas.getTexture());
    bare.setTexture(null);
    assertEq(bare.getTexture(), null);
});

testCase("atlas and clipping nodes cannot be extended and use cc.Node's ctor", function () {
    [cc.AtlasNode, cc.ClippingNode].forEach(function (cls) {
        assert(!Object.prototype.hasOwnProperty.call(cls, "extend"), "no extend of its own");
        assert(!Object.prototype.hasOwnProperty.call(cls.prototype, "ctor"), "no ctor of its own");
        assert(new cls().ctor === cc.Node.prototype.ctor);
    });
    assertEq(cc.AtlasNode.prototype._className, "AtlasNode");
    assertEq(cc.ClippingNode.prototype._className, "ClippingNode");
    assertEq(cc.DrawNode.prototype.__is_ref, true);
});

testCase("ClippingNode.init with no stencil or one", function () {
    var clipper = cc.ClippingNode.create();
    assertEq(clipper.init(), true);
    var stencil = new cc.Node();
    assertEq(clipper.init(stencil), true);
    assert(clipper.getStencil() === stencil, "the stencil is set");
    assertThrows(function () { clipper.init(5); }, "js_engine_ClippingNode_init : Error processing arguments");
    assertThrows(function () { clipper.init({}); }, "Invalid Native Object");
    assertThrows(function () { clipper.init(stencil, 1); },
                 "js_engine_ClippingNode_init : wrong number of arguments: 2, was expecting 1");
    assertThrows(function () { cc.ClippingNode.prototype.init.call(new cc.Layer()); },
                 "js_engine_ClippingNode_init : Invalid Native Object");
});
