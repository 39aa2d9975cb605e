// The point helpers on cc and the matrix and quaternion helpers on cc.math: single-precision
// arithmetic on plain objects, exact argument counts, and the two failure texts.

function near(actual, expected, message) {
    ["x", "y", "z", "w"].forEach(function (k) {
        if (k in expected)
            assertNear(actual[k], expected[k], 1e-5, (message || "") + " " + k);
    });
}

function nearArray(actual, expected, message) {
    assertEq(actual.length, expected.length, message + ": length");
    for (var i = 0; i < expected.length; i++)
        assertNear(actual[i], expected[i], 1e-5, message + " [" + i + "]");
}

var identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
var translate = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1];

testCase("point arithmetic", function () {
    var a = {x: 3, y: 4}, b = {x: 1, y: -2};
    near(cc.pAdd(a, b), {x: 4, y: 2}, "pAdd");
    near(cc.pSub(a, b), {x: 2, y: 6}, "pSub");
    near(cc.pNeg(a), {x: -3, y: -4}, "pNeg");
    near(cc.pMidpoint(a, b), {x: 2, y: 1}, "pMidpoint");
    assertEq(cc.pDot(a, b), -5, "pDot");
    assertEq(cc.pCross(a, b), -10, "pCross");
    near(cc.pPerp(a), {x: -4, y: 3}, "pPerp");
    near(cc.pRPerp(a), {x: 4, y: -3}, "pRPerp");
    near(cc.pRotate(a, b), {x: 11, y: -2}, "pRotate");
    near(cc.pProject({x: 2, y: 2}, {x: 4, y: 0}), {x: 2, y: 0}, "pProject");
    assertEq(cc.pLengthSQ(a), 25, "pLengthSQ");
    assertEq(cc.pLength(a), 5, "pLength");
    assertEq(cc.pDistanceSQ(a, b), 40, "pDistanceSQ");
    assertNear(cc.pDistance(a, b), Math.sqrt(40), 1e-5, "pDistance");
    // Single precision: 0.1 + 0.2 in floats is not the double sum.
    assertEq(cc.pAdd({x: 0.1, y: 0}, {x: 0.2, y: 0}).x, Math.fround(Math.fround(0.1) + Math.fround(0.2)));
});

testCase("pMult takes its factor through the number conversion", function () {
    near(cc.pMult({x: 1, y: 2}, "3"), {x: 3, y: 6});
    near(cc.pMult({x: 1, y: 2}, 0.5), {x: 0.5, y: 1});
});

testCase("pClamp orders the bounds per component; NaN gives the upper bound", function () {
    near(cc.pClamp({x: 5, y: -5}, {x: 10, y: 0}, {x: 0, y: 10}), {x: 5, y: 0});
    near(cc.pClamp({x: 20, y: 20}, {x: 0, y: 0}, {x: 10, y: 10}), {x: 10, y: 10});
    var clamped = cc.pClamp({x: NaN, y: 1}, {x: 0, y: 0}, {x: 10, y: 10});
    assertEq(clamped.x, 10);
    assertEq(clamped.y, 1);
});

testCase("pNormalize: unit length, zero stays zero, NaN refused", function () {
    near(cc.pNormalize({x: 3, y: 4}), {x: 0.6, y: 0.8});
    near(cc.pNormalize({x: 0, y: 0}), {x: 0, y: 0});
    assertThrows(function () { cc.pNormalize({x: 1}); }, "Error processing arguments");
});

testCase("a point without y passes the loose conversion as NaN", function () {
    assert(isNaN(cc.pAdd({x: 1}, {x: 2, y: 3}).y));
    assertEq(cc.pProject({x: 1, y: 1}, {x: 0, y: 0}).x, NaN, "zero-length projection");
});

testCase("declared counts are not the accepted counts", function () {
    assertEq(cc.pSub.length, 0);
    assertEq(cc.pClamp.length, 2);
    assertEq(cc.pAdd.length, 1);
    assertEq(cc.math.mat4TransformVector.length, 3);
    var table = [
        [function () { cc.pAdd({x: 1, y: 1}); }, "wrong number of arguments: 1, was expecting 2"],
        [function () { cc.pSub({x: 1, y: 1}); }, "wrong number of arguments: 1, was expecting 2"],
        [function () { cc.pNeg(); }, "wrong number of arguments: 0, was expecting 1"],
        [function () { cc.pClamp({x: 1, y: 1}, {x: 1, y: 1}); }, "wrong number of arguments: 2, was expecting 3"],
        [function () { cc.math.mat4TransformVector(identity); }, "wrong number of arguments: 1, was expecting 2"],
        [function () { cc.math.mat4Multiply(identity); }, "wrong number of arguments: 1, was expecting 2"],
        [function () { cc.math.quatMultiply({x: 0, y: 0, z: 0, w: 1}); },
         "wrong number of arguments: 1, was expecting 2"],
    ];
    table.forEach(function (row) { assertThrows(row[0], row[1]); });
});

testCase("arguments of the wrong form fail with the logged message, catchably", function () {
    test.captureLog();
    assertThrows(function () { cc.pAdd(5, {x: 1, y: 1}); }, "Error processing arguments");
    // A conversion that throws keeps its own exception.
    assertThrows(function () { cc.pMult({x: 1, y: 1}, Symbol()); }, "can't convert symbol to number");
    assertThrows(function () { cc.math.mat4CreateTranslation({x: 1, y: 2}); }, "Error processing arguments");
    assertThrows(function () { cc.math.quatMultiply({x: 0, y: 0, z: 0, w: 1}, 7); }, "Error processing arguments");
    var log = test.takeLog();
    assert(/Function: js_engine_ccpAdd/.test(log), "the native's name is logged");
    assert(/Function: js_engine_ccmat4CreateTranslation/.test(log));
    assert(/Function: js_engine_ccquatMultiply/.test(log));
    assertThrows(function () { cc.math.mat4GetInversed({}); }, "Error processing arguments");
});

testCase("matrices", function () {
    nearArray(cc.math.mat4CreateTranslation({x: 10, y: 20, z: 30}), translate, "translation");
    // A quarter turn about z: x goes to y.
    var s = Math.SQRT1_2;
    var rotation = cc.math.mat4CreateRotation({x: 0, y: 0, z: s, w: s});
    near(cc.math.mat4TransformPoint(rotation, {x: 1, y: 0, z: 0}), {x: 0, y: 1, z: 0}, "rotation");
    nearArray(cc.math.mat4Multiply(translate, identity), translate, "a x identity");
    // Translation after rotation: a x b applies b first.
    var both = cc.math.mat4Multiply(translate, rotation);
    near(cc.math.mat4TransformPoint(both, {x: 1, y: 0, z: 0}), {x: 10, y: 21, z: 30}, "a x b");
    near(cc.math.mat4MultiplyVec3(translate, {x: 1, y: 2, z: 3}), {x: 1, y: 2, z: 3}, "no translation");
    near(cc.math.mat4TransformPoint(translate, {x: 1, y: 2, z: 3}, "ignored"), {x: 11, y: 22, z: 33}, "point");
    near(cc.math.mat4TransformVector(translate, {x: 1, y: 2, z: 3, w: 1}, 99), {x: 11, y: 22, z: 33, w: 1},
         "vector4");
    var inverse = cc.math.mat4GetInversed(translate);
    near(cc.math.mat4TransformPoint(inverse, {x: 11, y: 22, z: 33}), {x: 1, y: 2, z: 3}, "inverse");
    var zero = [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0];
    nearArray(cc.math.mat4GetInversed(zero), zero, "a singular matrix comes back unchanged");
});

testCase("quaternions", function () {
    var q = {x: 0.1, y: 0.2, z: 0.3, w: 0.9};
    near(cc.math.quatMultiply({x: 0, y: 0, z: 0, w: 1}, q), q, "identity on the left");
    // i x j = k
    near(cc.math.quatMultiply({x: 1, y: 0, z: 0, w: 0}, {x: 0, y: 1, z: 0, w: 0}), {x: 0, y: 0, z: 1, w: 0});
});

testCase("the helpers are read-only and permanent on cc", function () {
    var d = Object.getOwnPropertyDescriptor(cc, "pAdd");
    assertEq(d.writable, false);
    assertEq(d.configurable, false);
    assertEq(d.enumerable, false);
    var m = Object.getOwnPropertyDescriptor(cc.math, "quatMultiply");
    assertEq(m.writable, false);
});
