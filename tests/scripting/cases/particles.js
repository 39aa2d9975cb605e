// Particle emitters from scripts: the double registration of cc.ParticleSystem, emitters made from
// a property list and from the built-in presets running in a scene and emitting, the accessors'
// conversions, the batch node and the particle data record.

test.openGLView();

var PLIST = fixture("particles/gravity.plist");

var scene = runningScene(cc.Scene.create());

// The emitter class registered first, whose name the quad class took over.
var BaseEmitter = Object.getPrototypeOf(cc.ParticleSystem.prototype).constructor;

testCase("cc.ParticleSystem names the quad class; the emitter base stays in the chain", function () {
    var quadProto = cc.ParticleSystem.prototype;
    var baseProto = Object.getPrototypeOf(quadProto);
    assertEq(quadProto._className, "ParticleSystemQuad");
    assertEq(baseProto._className, "ParticleSystem");
    assertEq(Object.getPrototypeOf(baseProto), cc.Node.prototype);
    assertEq(Object.getPrototypeOf(cc.ParticleSpiral.prototype), quadProto);
    assert(baseProto.hasOwnProperty("setEmissionRate") && !quadProto.hasOwnProperty("setEmissionRate"),
           "the emitter natives stand on the first prototype");
    assertEq(cc.ParticleSystem.hasOwnProperty("extend"), false, "extend went to the first constructor");
    if (cc.Class)
        assertEq(BaseEmitter.extend, cc.Class.extend);
    var quad = new cc.ParticleSystem();
    assertEq(quad._className, "ParticleSystemQuad");
    assert(quad instanceof BaseEmitter && quad instanceof cc.Node);
});

testCase("an emitter from a property list runs in the scene and emits", function () {
    var emitter = cc.ParticleSystem.create(PLIST);
    assert(emitter !== null, "the list loads");
    assertEq(emitter._className, "ParticleSystemQuad");
    assertEq(emitter.getTotalParticles(), 40, "maxParticles of the list");
    assertEq(emitter.getEmitterMode(), 0);
    assertEq(emitter.getResourceFile(), PLIST);
    assert(emitter.getTexture() !== null, "the list's texture is loaded");
    assertEq(emitter.getParticleCount(), 0, "nothing emitted before it runs");
    scene.addChild(emitter);
    test.step(20);
    assert(emitter.getParticleCount() > 0, "particles after 20 frames: " + emitter.getParticleCount());
    assert(emitter.isActive());
    emitter.stopSystem();
    assertEq(emitter.isActive(), false);
    emitter.resetSystem();
    assert(emitter.isActive(), "a reset starts the emitter again");
    emitter.removeFromParent();
});

testCase("the quad class's create takes nothing, a file or a dictionary", function () {
    assertEq(cc.ParticleSystem.create().getTotalParticles(), 150);
    assertEq(cc.ParticleSystem.create(fixture("particles/no_such.plist")), null);
    assertEq(BaseEmitter.create(fixture("particles/no_such.plist")), null);
    assertEq(cc.ParticleSystem.create(12345), null, "a number is taken as a file name");
    var fromDictionary = cc.ParticleSystem.create({maxParticles: 7, duration: -1, emitterType: 0});
    assert(fromDictionary !== null, "the dictionary form");
    assertEq(fromDictionary.getTotalParticles(), 7);
    assertThrows(function () { cc.ParticleSystem.create(PLIST, 2); },
                 "js_engine_ParticleSystemQuad_create : wrong number of arguments");
    var base = BaseEmitter.createWithTotalParticles(10);
    assertEq(base._className, "ParticleSystem", "a plain emitter gets the first class");
    assertEq(base.getTotalParticles(), 10);
});

testCase("initWithDictionary chooses its form by count and fails with the plain count text", function () {
    var emitter = new cc.ParticleSystem();
    assertEq(emitter.initWithDictionary({maxParticles: 5, duration: -1}, fixture("particles/")), true);
    assertEq(emitter.getTotalParticles(), 5);
    assertEq(emitter.initWithDictionary({maxParticles: 3, duration: -1}), true);
    assertEq(emitter.getTotalParticles(), 3);
    [[{}, "", 1], [5], []].forEach(function (args) {
        assertThrows(function () { emitter.initWithDictionary.apply(emitter, args); },
                     "js_engine_ParticleSystem_initWithDictionary : wrong number of arguments", args.length + " args");
    });
});

testCase("the built-in presets emit with their own particle counts", function () {
    var presets = [
        ["ParticleFire", 250], ["ParticleFireworks", 1500], ["ParticleSun", 350], ["ParticleGalaxy", 200],
        ["ParticleFlower", 250], ["ParticleMeteor", 150], ["ParticleSpiral", 500], ["ParticleExplosion", 700],
        ["ParticleSmoke", 200], ["ParticleSnow", 700], ["ParticleRain", 1000],
    ];
    presets.forEach(function (row) {
        var Preset = cc[row[0]];
        var emitter = Preset.create();
        assertEq(emitter._className, row[0]);
        assertEq(emitter.getTotalParticles(), row[1], row[0]);
        assert(emitter instanceof cc.ParticleSystem, row[0] + " is a quad emitter");
        assertEq(Preset.createWithTotalParticles(50).getTotalParticles(), 50, row[0]);
        scene.addChild(emitter);
    });
    test.step(10);
    scene.getChildren().filter(function (child) { return child instanceof cc.ParticleSystem; }).forEach(function (emitter) {
        assert(emitter.getParticleCount() > 0, emitter._className + " emitted nothing");
        emitter.removeFromParent();
    });
});

testCase("preset natives: init, their failures and those inherited by the fire class", function () {
    var galaxy = new cc.ParticleGalaxy();
    assertEq(galaxy.init(), true);
    assertEq(galaxy.getTotalParticles(), 200);
    assertEq(galaxy.initWithTotalParticles(30), true);
    assertEq(galaxy.getTotalParticles(), 30);
    assertThrows(function () { cc.ParticleFire.create(1); }, "js_engine_ParticleFire_create : wrong number of arguments");
    assertThrows(function () { cc.ParticleSnow.createWithTotalParticles("many"); },
                 "js_engine_ParticleSnow_createWithTotalParticles : Error processing arguments");
    var fire = cc.ParticleFire.createWithTotalParticles(10);
    assertEq(cc.ParticleFire.prototype.hasOwnProperty("init"), false);
    assertEq(fire.init(), true);
    assertEq(fire.getTotalParticles(), 250, "re-initialised with its default count");
    assertThrows(function () { fire.init(1); }, "js_engine_Node_init : wrong number of arguments: 1, was expecting 0");
    var smoke = cc.ParticleSmoke.create();
    assertEq(Object.getPrototypeOf(cc.ParticleSmoke.prototype), cc.ParticleSystem.prototype);
    smoke.setDisplayFrame(null);
    smoke.setEmissionRate(12);
    assertEq(smoke.getEmissionRate(), 12);
});

testCase("numbers, colours and modes go through the emitter's own conversions", function () {
    var emitter = cc.ParticleSystem.create();
    emitter.setSpeed(0.1);
    assertEq(emitter.getSpeed(), 0.10000000149011612, "stored as a float");
    emitter.setSpeed(null);
    assertEq(emitter.getSpeed(), 0);
    emitter.setSpeed("2.5");
    assertEq(emitter.getSpeed(), 2.5);
    [undefined, NaN, "fast"].forEach(function (bad) {
        assertThrows(function () { emitter.setSpeed(bad); }, "js_engine_ParticleSystem_setSpeed : Error processing arguments");
    });
    emitter.setEmitterMode(7);
    assertEq(emitter.getEmitterMode(), 7, "any integer is stored");
    emitter.setPositionType(-1);
    assertEq(emitter.getPositionType(), -1);
    emitter.setEmitterMode(0);
    emitter.setStartRadius(5);
    assertEq(emitter.getStartRadius(), 5, "a radius-mode value is kept in gravity mode");
    for (var c = 0; c <= 255; c++) {
        emitter.setStartColor({r: c, g: 255 - c, b: c, a: 255});
        var back = emitter.getStartColor();
        if (back.r !== c || back.g !== 255 - c || back.b !== c || back.a !== 255)
            fail("component " + c + " came back as " + JSON.stringify(back));
    }
    emitter.setGravity({x: 3, y: -4});
    assertEq(emitter.getGravity(), {x: 3, y: -4});
    emitter.setBlendFunc({src: 1, dst: 0});
    assertEq(emitter.getBlendFunc(), {src: 1, dst: 0});
    emitter.setTotalParticles(300);
    assertEq(emitter.getTotalParticles(), 300, "a quad emitter grows its buffers");
});

testCase("textures and batch nodes of an emitter", function () {
    var plain = BaseEmitter.createWithTotalParticles(10);
    plain.setTexture(null);
    assertEq(plain.getTexture(), null);
    assertThrows(function () { plain.setTexture(5); }, "js_engine_ParticleSystem_setTexture : Error processing arguments");
    assertEq(plain.getBatchNode(), null);

    var emitter = cc.ParticleSystem.create(PLIST);
    var batch = cc.ParticleBatchNode.createWithTexture(emitter.getTexture());
    batch.addChild(emitter);
    assertEq(emitter.getBatchNode(), batch);
    scene.addChild(batch);
    test.step(10);
    assert(emitter.getParticleCount() > 0, "a batched emitter emits");
    emitter.setBatchNode(null);
    assertEq(emitter.getBatchNode(), null);
    batch.removeFromParent();
});

testCase("particle batch nodes: the default capacity, missing images and the count texts", function () {
    var missing = cc.ParticleBatchNode.create(fixture("particles/no_such.png"));
    assert(missing !== null, "a batch node without texture");
    assertEq(missing.getTexture(), null);
    var bare = cc.ParticleBatchNode.createWithTexture(null);
    assertEq(bare.getTexture(), null);
    var withImage = cc.ParticleBatchNode.create(fixture("particles/dot.png"), 20);
    assert(withImage.getTexture() !== null);
    assertThrows(function () { cc.ParticleBatchNode.createWithTexture(5); },
                 "js_engine_ParticleBatchNode_createWithTexture : Error processing arguments");
    assertThrows(function () { cc.ParticleBatchNode.createWithTexture(null, 1, 2); },
                 "js_engine_ParticleBatchNode_createWithTexture : wrong number of arguments");
    assertThrows(function () { withImage.removeChildAtIndex(0); },
                 "js_engine_ParticleBatchNode_removeChildAtIndex : wrong number of arguments: 1, was expecting 2");
    var a = cc.ParticleSystem.create(PLIST), b = cc.ParticleSystem.create(PLIST);
    withImage.addChild(a);
    withImage.addChild(b);
    withImage.removeChildAtIndex(0, undefined);
    assertEq(withImage.getChildrenCount(), 1);
    withImage.removeChildAtIndex(5, true);
    assertEq(withImage.getChildrenCount(), 1, "an index past the children is ignored");
    withImage.disableParticle(100000);
    withImage.removeAllChildrenWithCleanup(true);
    assertEq(withImage.getChildrenCount(), 0);
    var unset = new cc.ParticleBatchNode();
    assertEq(unset.getTexture(), null, "a batch node without atlas answers");
    unset.disableParticle(0);
    unset.insertChild(a, 0);
});

testCase("particle data records are owned by their script objects", function () {
    var data = new cc.ParticleData();
    assertEq(cc.ParticleData.prototype.__is_ref, false);
    assertEq(data._className, "ParticleData");
    assertEq(cc.ParticleData.extend, undefined);
    assertEq(data.getMaxCount(), 0);
    assertEq(data.init(10), true);
    assertEq(data.getMaxCount(), 10);
    data.copyParticle(3, 7);
    data.copyParticle(3, 10);
    data.copyParticle(-1, 2);
    assertThrows(function () { data.copyParticle("x", 1); }, "js_engine_ParticleData_copyParticle : Error processing arguments");
    assertThrows(function () { cc.ParticleData.prototype.getMaxCount.call({}); },
                 "js_engine_ParticleData_getMaxCount : Invalid Native Object");
    assertThrows(function () { cc.ParticleData.prototype.getMaxCount.call(cc.ParticleSystem.create()); },
                 "js_engine_ParticleData_getMaxCount : Invalid Native Object");
    data.release();
    data.copyParticle(3, 7);
    assertEq(data.init(4), true, "a released record can be initialised again");
});

// Objects made since the last frame go back to the engine in a frame of their own.
test.step(1);
