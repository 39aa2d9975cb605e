// The point helpers on cc and the box, ray, matrix and quaternion helpers on cc.math:
// single-precision arithmetic on plain objects, exact argument counts, and the two failure texts.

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

// A box at `center` with the half sizes `half`, turned by `angle` radians about z; its eight
// vectors agree with each other, as the engine expects of whoever fills one.
function box(center, half, angle) {
    var c = Math.cos(angle || 0), s = Math.sin(angle || 0);
    var x = {x: c, y: s, z: 0}, y = {x: -s, y: c, z: 0}, z = {x: 0, y: 0, z: 1};
    function scaled(v, k) { return {x: v.x * k, y: v.y * k, z: v.z * k}; }
    return {center: center, xAxis: x, yAxis: y, zAxis: z, extents: half,
            extentX: scaled(x, half.x), extentY: scaled(y, half.y), extentZ: scaled(z, half.z)};
}

var unit = {x: 1, y: 1, z: 1};
var origin = {x: 0, y: 0, z: 0};

testCase("box corners come in the engine's order", function () {
    var corners = cc.math.obbGetCorners(box({x: 1, y: 2, z: 3}, {x: 1, y: 2, z: 3}));
    assertEq(corners.length, 8);
    assertEq(Object.keys(corners[0]), ["x", "y", "z"]);
    [[0, 4, 6], [0, 0, 6], [2, 0, 6], [2, 4, 6], [2, 4, 0], [2, 0, 0], [0, 0, 0], [0, 4, 0]].forEach(function (c, i) {
        near(corners[i], {x: c[0], y: c[1], z: c[2]}, "corner " + i);
    });
    // A quarter turn about z puts the first corner (-x, +y, +z) at (-1, -1, 1).
    near(cc.math.obbGetCorners(box(origin, unit, Math.PI / 2))[0], {x: -1, y: -1, z: 1}, "turned");
});

testCase("boxes and rays intersect as their shapes do, turned or not", function () {
    var turned = Math.PI / 4;
    // [second box's centre, its turn, intersects the unit box at the origin]
    [[{x: 1.5, y: 0, z: 0}, 0, true],
     [{x: 2, y: 0, z: 0}, 0, true, "touching"],
     [{x: 2.3, y: 0, z: 0}, 0, false],
     [{x: 2.3, y: 0, z: 0}, turned, true, "a turned box reaches further along x"],
     [{x: 2.5, y: 0, z: 0}, turned, false],
     [{x: 0, y: 0, z: 2.5}, turned, false, "apart along z"],
    ].forEach(function (c, i) {
        var other = box(c[0], unit, c[1]);
        assertEq(cc.math.obbIntersectsObb(box(origin, unit), other), c[2], "boxes " + i + " " + (c[3] || ""));
        assertEq(cc.math.obbIntersectsObb(other, box(origin, unit)), c[2], "boxes " + i + " swapped");
    });
    // [ray origin, direction, turn of the unit box at the origin, hits]
    [[{x: -5, y: 0, z: 0}, {x: 1, y: 0, z: 0}, 0, true],
     [{x: -5, y: 0, z: 0}, {x: 3, y: 0, z: 0}, 0, true, "a direction of any length"],
     [{x: -5, y: 0, z: 0}, {x: -1, y: 0, z: 0}, 0, false, "pointing away"],
     [{x: -5, y: 1.2, z: 0}, {x: 1, y: 0, z: 0}, 0, false, "passing above"],
     [{x: -5, y: 1.2, z: 0}, {x: 1, y: 0, z: 0}, turned, true, "the turned box's corner is in the way"],
     [{x: 0.5, y: 0, z: 0}, {x: 0, y: 1, z: 0}, 0, true, "from inside"],
     [{x: 10, y: 10, z: 0}, {x: -1, y: -1, z: 0}, 0, true, "along the diagonal"],
    ].forEach(function (c, i) {
        assertEq(cc.math.rayIntersectsObb({origin: c[0], direction: c[1]}, box(origin, unit, c[2])), c[3],
                 "ray " + i + " " + (c[4] || ""));
    });
});

testCase("box and ray helpers: exact counts and boxes or rays of the wrong form", function () {
    var b = box(origin, unit), ray = {origin: {x: -5, y: 0, z: 0}, direction: {x: 1, y: 0, z: 0}};
    assertEq([cc.math.obbGetCorners.length, cc.math.obbIntersectsObb.length, cc.math.rayIntersectsObb.length],
             [1, 1, 1]);
    [[function () { cc.math.obbGetCorners(); }, "wrong number of arguments: 0, was expecting 1"],
     [function () { cc.math.obbIntersectsObb(b); }, "wrong number of arguments: 1, was expecting 2"],
     [function () { cc.math.rayIntersectsObb(ray, b, b); }, "wrong number of arguments: 3, was expecting 2"],
    ].forEach(function (row) { assertThrows(row[0], row[1]); });
    var noZ = box(origin, unit);
    delete noZ.extentZ;
    [[function () { cc.math.obbGetCorners(noZ); }, "js_engine_ccobbGetCorners"],
     [function () { cc.math.obbIntersectsObb(b, 5); }, "js_engine_ccobbIntersects"],
     [function () { cc.math.rayIntersectsObb({origin: origin}, b); }, "js_engine_ccrayIntersectsObb"],
     [function () { cc.math.rayIntersectsObb(b, ray); }, "js_engine_ccrayIntersectsObb"],
    ].forEach(function (row, i) {
        test.captureLog();
        assertThrows(row[0], "Error processing arguments", "case " + i);
        assert(new RegExp("Function: " + row[1] + "\\b").test(test.takeLog()), "case " + i + ": logs " + row[1]);
    });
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
