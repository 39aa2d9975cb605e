// The 3D grid effects (waves, flips, lens, ripple, shaky, liquid, twirl) with their parameters,
// accessors, argument conversions and failures.

var SIZE = {width: 8, height: 6};

testCase("3D effects: parameters read back as the engine stored them", function () {
    var ripple = cc.Ripple3D.create(1, {width: 16, height: 12}, {x: 160, y: 240}, 100, 4, 20);
    assert(ripple instanceof cc.Ripple3D);
    assertEq(ripple.getAmplitude(), 20);
    assertEq(ripple.getAmplitudeRate(), 1);
    assertEq(ripple.getPosition(), {x: 160, y: 240});
    ripple.setPosition({x: 1, y: 2});
    assertEq(ripple.getPosition(), {x: 1, y: 2});
    ripple.setAmplitudeRate(0.5);
    assertEq(ripple.getAmplitudeRate(), 0.5);
    assertThrows(function () { cc.Ripple3D.create(1, {width: 16, height: 12}, {x: 160, y: 240}, 100, 4); },
                 "js_engine_Ripple3D_create : wrong number of arguments");
    var lens = cc.Lens3D.create(1, {width: 16, height: 12}, {x: 0, y: 0}, 50);
    assertEq(lens.getLensEffect(), 0.699999988079071);
    lens.setLensEffect(0.25);
    assertEq(lens.getLensEffect(), 0.25);
    lens.setPosition({x: 5, y: 5});
    assertEq(lens.getPosition(), {x: 5, y: 5});
    ["false", 0, undefined, "", {}].forEach(function (value) {
        assertEq(lens.setConcave(value), undefined, "setConcave never fails on its argument");
    });
    assertThrows(function () { lens.setConcave(); },
                 "js_engine_Lens3D_setConcave : wrong number of arguments: 0, was expecting 1");
    var twirl = cc.Twirl.create(1, SIZE, {x: 3, y: 4}, 2, 7);
    assertEq(twirl.getPosition(), {x: 3, y: 4});
    assertEq(twirl.getAmplitude(), 7);
    assertThrows(function () { twirl.setPosition({x: 1}); },
                 "js_engine_Twirl_setPosition : Error processing arguments");
    assertEq(twirl.getPosition(), {x: 3, y: 4}, "a failed setter changes nothing");
    var liquid = cc.Liquid.create(1, SIZE, 3, 9);
    assertEq(liquid.getAmplitude(), 9);
    liquid.setAmplitude(2);
    assertEq(liquid.getAmplitude(), 2);
    var waves = cc.Waves.create(2, {width: 15, height: 10}, 3, 5, "", 1);
    assertEq(waves.getAmplitude(), 5);
    assertEq(waves.getAmplitudeRate(), 1);
});

testCase("3D effects: amplitudes and counts convert as numbers and unsigned integers", function () {
    var waves = cc.Waves3D.create(1, {width: 10, height: 10}, -3, 5);
    assert(waves instanceof cc.Waves3D, "a negative count of waves is 0, not an error");
    assertEq(new cc.Waves3D().initWithDuration(1, {width: 10, height: 10}, 2.9, 5), true);
    assertThrows(function () { cc.Waves3D.create(1, {width: 10, height: 10}, NaN, 5); },
                 "js_engine_Waves3D_create : Error processing arguments");
    waves.setAmplitude(3);
    assertThrows(function () { waves.setAmplitude(NaN); },
                 "js_engine_Waves3D_setAmplitude : Error processing arguments");
    assertEq(waves.getAmplitude(), 3, "the old amplitude stays");
    waves.setAmplitude("0.5");
    assertEq(waves.getAmplitude(), 0.5);
    waves.setAmplitude(1e40);
    assertEq(waves.getAmplitude(), Infinity);
    assert(cc.Shaky3D.create(1, {width: 10, height: 10}, 4.8, 1) instanceof cc.Shaky3D);
    var shaky = new cc.Shaky3D();
    assertEq(shaky.initWithDuration(1, {width: 10, height: 10}, 4, false), true);
    assertEq(shaky.getAmplitude, undefined, "no amplitude of its own");
    assertEq(shaky.getAmplitudeRate, cc.ActionInterval.prototype.getAmplitudeRate);
    assertEq(shaky.getAmplitudeRate(), 0);
});

testCase("FlipX3D and FlipY3D take only the 1 x 1 grid", function () {
    var flip = cc.FlipX3D.create(1);
    assert(flip instanceof cc.FlipX3D);
    assertEq(flip.initWithSize({width: 2, height: 2}, 1), false);
    assertEq(flip.initWithSize({width: 1, height: 1}, 1), true);
    assertEq(flip.initWithDuration(2), true);
    var flipY = new cc.FlipY3D();
    assert(flipY instanceof cc.FlipX3D);
    assertEq(flipY.initWithSize, cc.FlipX3D.prototype.initWithSize);
    assertEq(flipY.initWithSize({width: 2, height: 2}, 1), false);
    assertEq(flipY.initWithSize({width: 1, height: 1}, 1), true);
    assert(cc.FlipY3D.create(1) instanceof cc.FlipY3D);
    assertEq(typeof cc.FlipX3D.prototype.ctor, "function");
    assertThrows(function () { flip.initWithSize(1, {width: 1, height: 1}); },
                 "js_engine_FlipX3D_initWithSize : Error processing arguments");
});
