// 3D particle systems from scripts: create's forms, the running state through start, pause,
// resume and stop with the alive counts and pixels of a drawing system, and the refusals
// (copyAttributesTo without a target, values that do not convert).

test.openGLView();

// A particle script written where the script may read it: one technique of billboards of 60 units
// in the view's middle, without a material (white), living half a second each.
function writeSystem() {
    return test.writeFile("fx/white.pu", [
        "system white", "{", "    technique t", "    {", "        visual_particle_quota 8",
        "        emitter Point", "        {", "            emission_rate 1000", "            velocity 0",
        "            time_to_live 0.5", "            all_particle_dimensions 60", "        }",
        "        renderer Billboard", "        {", "        }", "    }", "}", ""].join("\n"));
}

var PATH = writeSystem();

testCase("create: its three forms, scripts that do not build, other arguments refused", function () {
    var empty = jsb.PUParticleSystem3D.create();
    assert(empty instanceof jsb.PUParticleSystem3D, "an empty system");
    assertEq([empty.getState(), empty.getRender(), empty.getAliveParticleCount()], [0, null, 0]);
    assert(jsb.PUParticleSystem3D.create(PATH) instanceof jsb.PUParticleSystem3D, "from a script");
    test.captureLog();
    assertEq(jsb.PUParticleSystem3D.create(tempDir() + "fx/missing.pu"), null, "a script that does not build");
    test.takeLog();
    [[{}], [null], [true], [PATH, PATH, PATH]].forEach(function (args, i) {
        assertEq(error(function () { jsb.PUParticleSystem3D.create.apply(null, args); }),
                 "js_engine_3d_extension_PUParticleSystem3D_create : wrong number of arguments", "case " + i);
    });
    var base = new jsb.ParticleSystem3D();
    assertEq(base.getState(), 0);
    base.pauseParticleSystem();
    assertEq(base.getState(), 0, "a stopped system does not pause");
    base.startParticleSystem();
    base.pauseParticleSystem();
    assertEq(base.getState(), 2);
    base.resumeParticleSystem();
    assertEq(base.getState(), 1);
    empty.setMaterialName(7);
    assertEq(empty.getMaterialName(), "7");
    assertEq(error(function () { empty.setMaterialName(true); }),
             "js_engine_3d_extension_PUParticleSystem3D_setMaterialName : Error processing arguments");
    empty.setParticleQuota(5);
    [NaN, undefined].forEach(function (v) {
        assertEq(error(function () { empty.setParticleQuota(v); }),
                 "js_engine_3d_extension_ParticleSystem3D_setParticleQuota : Error processing arguments");
    });
    assertEq(empty.getParticleQuota(), 5);
    var v = {x: 1, y: 2, z: 3};
    assertEq(empty.rotationOffset(v), undefined);
    assertEq(v, {x: 1, y: 2, z: 3}, "the script's vector is not changed");
    assert(empty.getDerivedOrientation() !== empty.getDerivedOrientation(), "a new object each call");
});

testCase("copyAttributesTo needs a target system", function () {
    var a = jsb.PUParticleSystem3D.create(PATH);
    var b = jsb.PUParticleSystem3D.create();
    a.setDefaultWidth(9);
    a.copyAttributesTo(b);
    assertEq(b.getDefaultWidth(), 9);
    test.captureLog();
    assertEq(error(function () { a.copyAttributesTo(null); }),
             "js_engine_3d_extension_PUParticleSystem3D_copyAttributesTo : Error processing arguments");
    assertEq(error(function () { a.copyAttributesTo(3); }),
             "js_engine_3d_extension_PUParticleSystem3D_copyAttributesTo : Error processing arguments");
    assertEq(error(function () { a.copyAttributesTo({}); }), "Invalid Native Object");
    assertEq(error(function () { a.copyAttributesTo(new cc.Node()); }),
             "js_engine_3d_extension_PUParticleSystem3D_copyAttributesTo : Error processing arguments");
    test.takeLog();
    var copy = a.clone();
    assert(copy instanceof jsb.PUParticleSystem3D && copy !== a, "clone");
});

testCase("a system starts, pauses and stops: states, alive counts and pixels", function () {
    var scene = runningScene();
    var system = jsb.PUParticleSystem3D.create(PATH);
    system.setPosition(240, 160);
    scene.addChild(system);
    test.step(2);
    nearPixel(test.readPixel(240, 160), [0, 0, 0], "nothing before the start");
    system.startParticleSystem();
    assertEq(system.getState(), 1);
    // The particles live in the system's technique, a child system that starts with it.
    var technique = system.getChildren()[0];
    assert(technique instanceof jsb.PUParticleSystem3D, "the technique is a system");
    assertEq(technique.getState(), 1);
    assert(technique.getRender() instanceof jsb.Particle3DRender, "the technique's billboards");
    assertEq(technique.getRender(), technique.getRender(), "one script object per render");
    assertThrows(function () { new jsb.Particle3DRender(); });
    test.step(3);
    var alive = technique.getAliveParticleCount();
    assert(alive > 0 && alive <= 8, "particles are alive: " + alive);
    nearPixel(test.readPixel(240, 160), [255, 255, 255], "white billboards in the middle");
    nearPixel(test.readPixel(40, 40), [0, 0, 0], "and nothing far from them");
    system.pauseParticleSystem();
    assertEq([system.getState(), technique.getState()], [2, 2]);
    test.step(3);
    assertEq(technique.getAliveParticleCount(), alive, "a paused system keeps its particles");
    nearPixel(test.readPixel(240, 160), [255, 255, 255], "and draws them");
    system.resumeParticleSystem();
    assertEq([system.getState(), technique.getState()], [1, 1]);
    // A stopped system emits no more; the particles it has live out their half second.
    system.stopParticleSystem();
    test.step(30, 1 / 30);
    assertEq([system.getState(), technique.getState()], [0, 0]);
    assertEq(technique.getAliveParticleCount(), 0, "a stopped system has none left");
    nearPixel(test.readPixel(240, 160), [0, 0, 0], "and draws none");
    scene.removeChild(system);
});
