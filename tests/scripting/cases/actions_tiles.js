// The tiled grid effects (shaky, shattered, shuffled, fading, turned-off, waving and jumping tiles,
// split rows and columns) with their creators, counts, parameters and failures.

var SIZE = {width: 8, height: 6};

testCase("tile effects: creates, counts and argument failures", function () {
    assert(cc.TurnOffTiles.create(2, SIZE) instanceof cc.TurnOffTiles);
    assert(cc.TurnOffTiles.create(2, SIZE, 7) instanceof cc.TurnOffTiles);
    assertThrows(function () { cc.TurnOffTiles.create(2); },
                 "js_engine_TurnOffTiles_create : wrong number of arguments");
    assertThrows(function () { cc.TurnOffTiles.create(NaN, SIZE); },
                 "js_engine_TurnOffTiles_create : wrong number of arguments");
    assert(cc.ShakyTiles3D.create(1, SIZE, 5, "yes") instanceof cc.ShakyTiles3D);
    assertThrows(function () { cc.ShakyTiles3D.create(1, SIZE, 5); },
                 "js_engine_ShakyTiles3D_create : wrong number of arguments");
    assert(cc.ShatteredTiles3D.create(1, SIZE, 5, 0) instanceof cc.ShatteredTiles3D);
    assert(cc.SplitRows.create(1, 5) instanceof cc.SplitRows);
    assertThrows(function () { cc.SplitRows.create(1, NaN); },
                 "js_engine_SplitRows_create : Error processing arguments");
    assert(cc.SplitCols.create(1, 3) instanceof cc.SplitCols);
    assertEq(new cc.WavesTiles3D().initWithDuration(1, SIZE, 2, 3), true);
    assertThrows(function () { new cc.WavesTiles3D().initWithDuration(1, SIZE, 2); },
                 "js_engine_WavesTiles3D_initWithDuration : wrong number of arguments: 3, was expecting 4");
    assertEq(new cc.ShuffleTiles().initWithDuration(1, SIZE, 3), true);
    assertEq(new cc.TurnOffTiles().initWithDuration(1, SIZE, 3), true);
});

testCase("the shuffle's natives without a script form always fail", function () {
    var shuffle = cc.ShuffleTiles.create(1, SIZE, 5);
    assertThrows(function () { shuffle.placeTile({x: 0, y: 0}, {}); },
                 "js_engine_ShuffleTiles_placeTile : Error processing arguments");
    assertThrows(function () { shuffle.placeTile({x: 0, y: 0}); },
                 "js_engine_ShuffleTiles_placeTile : wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { shuffle.shuffle([1, 2], 2); },
                 "js_engine_ShuffleTiles_shuffle : Error processing arguments");
    assertThrows(function () { cc.TurnOffTiles.create(1, SIZE).shuffle([1], 1); },
                 "js_engine_TurnOffTiles_shuffle : Error processing arguments");
    assertEq(shuffle.getDelta({width: 1, height: 1}), {width: 0, height: 0},
             "no tile order before it starts");
});

testCase("the fade curves are the object's own through the shared native", function () {
    var pos = {width: 3, height: 2};
    [
        [cc.FadeOutTRTiles, Math.pow(5 / 7, 6)],
        [cc.FadeOutBLTiles, Math.pow(7 / 5, 6)],
        [cc.FadeOutUpTiles, Math.pow(2 / 3, 6)],
        [cc.FadeOutDownTiles, Math.pow(3 / 2, 6)],
    ].forEach(function (c) {
        var effect = c[0].create(1, SIZE);
        assertEq(effect.testFunc, cc.FadeOutTRTiles.prototype.testFunc);
        assertNear(effect.testFunc(pos, 0.5), c[1], c[1] * 1e-5, effect._className);
    });
    var up = cc.FadeOutUpTiles.create(1, SIZE);
    assertThrows(function () { up.testFunc(5, 0.5); },
                 "js_engine_FadeOutTRTiles_testFunc : Error processing arguments");
    assertEq(up.initWithDuration, cc.GridAction.prototype.initWithDuration);
    assertEq(up.initWithDuration(1, SIZE), true);
    assertEq(Object.getPrototypeOf(cc.FadeOutDownTiles.prototype), cc.FadeOutUpTiles.prototype);
    var idle = cc.FadeOutTRTiles.create(1, SIZE);
    idle.turnOffTile({x: 0, y: 0});
    idle.turnOnTile({x: 0, y: 0});
    idle.transformTile({x: 0, y: 0}, 0.5);
    assertThrows(function () { idle.transformTile({x: 0, y: 0}, NaN); },
                 "js_engine_FadeOutTRTiles_transformTile : Error processing arguments");
});

testCase("the wave and jump tiles keep their amplitude and rate", function () {
    var waves = cc.WavesTiles3D.create(2, {width: 15, height: 10}, 4, 120);
    assertEq(waves.getAmplitude(), 120);
    assertEq(waves.getAmplitudeRate(), 1);
    waves.setAmplitudeRate(0.5);
    assertEq(waves.getAmplitudeRate(), 0.5);
    assertThrows(function () { waves.setAmplitude(NaN); },
                 "js_engine_WavesTiles3D_setAmplitude : Error processing arguments");
    var jumps = cc.JumpTiles3D.create(1, SIZE, 2, 30);
    assertEq(jumps.getAmplitude(), 30);
    jumps.setAmplitude(12);
    assertEq(jumps.getAmplitude(), 12);
    assertEq(typeof cc.JumpTiles3D.prototype.ctor, "function");
    assertEq(Object.prototype.hasOwnProperty.call(cc.WavesTiles3D.prototype, "ctor"), false);
});
