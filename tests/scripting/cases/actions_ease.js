// The easing actions: every curve wraps a move on a node of a running scene and is read back at
// chosen times; the rate, period and Bezier parameters; the bases, creates and their failures.

var scene = runningScene();

// The eased progress of `ease(move)` at the given times, read from how far the move got.
function easedAt(makeEase, times) {
    var node = stagedNode(scene);
    node.runAction(makeEase(cc.MoveBy.create(1, {x: 1000, y: 0})));
    test.step(1);
    var elapsed = 0;
    var seen = times.map(function (t) {
        test.step(1, t - elapsed);
        elapsed = t;
        return node.getPositionX() / 1000;
    });
    node.removeFromParent();
    return seen;
}

var PI = Math.PI;
var OVERSHOOT = 1.70158;

function bounceTime(t) {
    if (t < 1 / 2.75)
        return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

function elasticIn(t, p) {
    if (t === 0 || t === 1)
        return t;
    t -= 1;
    return -Math.pow(2, 10 * t) * Math.sin((t - p / 4) * PI * 2 / p);
}

function elasticOut(t, p) {
    if (t === 0 || t === 1)
        return t;
    return Math.pow(2, -10 * t) * Math.sin((t - p / 4) * PI * 2 / p) + 1;
}

function elasticInOut(t, p) {
    if (t === 0 || t === 1)
        return t;
    t = t * 2 - 1;
    var s = Math.sin((t - p / 4) * PI * 2 / p);
    return t < 0 ? -0.5 * Math.pow(2, 10 * t) * s : Math.pow(2, -10 * t) * s * 0.5 + 1;
}

function inOut(t, first, second) {
    t *= 2;
    return t < 1 ? first(t) : second(t - 2);
}

// The curve of each ease class: [class, extra create arguments, the curve]. The classes it is
// tried for are the manifest's (below): a class the tables bind without a row here fails.
var CURVES = [
    [cc.EaseIn, [2], function (t) { return Math.pow(t, 2); }],
    [cc.EaseOut, [2], function (t) { return Math.pow(t, 0.5); }],
    [cc.EaseInOut, [3], function (t) {
        return inOut(t, function (u) { return 0.5 * Math.pow(u, 3); },
                     function (u) { return 1 - 0.5 * Math.pow(-u, 3); });
    }],
    [cc.EaseRateAction, [2], function (t) { return t; }],
    [cc.EaseExponentialIn, [], function (t) { return Math.pow(2, 10 * (t - 1)) - 0.001; }],
    [cc.EaseExponentialOut, [], function (t) { return 1 - Math.pow(2, -10 * t); }],
    [cc.EaseExponentialInOut, [], function (t) {
        return inOut(t, function (u) { return 0.5 * Math.pow(2, 10 * (u - 1)); },
                     function (u) { return 0.5 * (2 - Math.pow(2, -10 * (u + 1))); });
    }],
    [cc.EaseSineIn, [], function (t) { return 1 - Math.cos(t * PI / 2); }],
    [cc.EaseSineOut, [], function (t) { return Math.sin(t * PI / 2); }],
    [cc.EaseSineInOut, [], function (t) { return -0.5 * (Math.cos(PI * t) - 1); }],
    [cc.EaseElasticIn, [], function (t) { return elasticIn(t, 0.3); }],
    [cc.EaseElasticOut, [0.4], function (t) { return elasticOut(t, 0.4); }],
    [cc.EaseElasticInOut, [0.45], function (t) { return elasticInOut(t, 0.45); }],
    [cc.EaseBounceIn, [], function (t) { return 1 - bounceTime(1 - t); }],
    [cc.EaseBounceOut, [], bounceTime],
    [cc.EaseBounceInOut, [], function (t) {
        return t < 0.5 ? (1 - bounceTime(1 - 2 * t)) * 0.5 : bounceTime(2 * t - 1) * 0.5 + 0.5;
    }],
    [cc.EaseBackIn, [], function (t) { return t * t * ((OVERSHOOT + 1) * t - OVERSHOOT); }],
    [cc.EaseBackOut, [], function (t) {
        t -= 1;
        return t * t * ((OVERSHOOT + 1) * t + OVERSHOOT) + 1;
    }],
    [cc.EaseBackInOut, [], function (t) {
        var o = OVERSHOOT * 1.525;
        return inOut(t, function (u) { return u * u * ((o + 1) * u - o) / 2; },
                     function (u) { return u * u * ((o + 1) * u + o) / 2 + 1; });
    }],
    [cc.EaseBezierAction, [], function (t) { return t; }],
    [cc.EaseQuadraticActionIn, [], function (t) { return t * t; }],
    [cc.EaseQuadraticActionOut, [], function (t) { return -t * (t - 2); }],
    [cc.EaseQuadraticActionInOut, [], function (t) {
        return inOut(t, function (u) { return 0.5 * u * u; },
                     function (u) { u += 1; return -0.5 * (u * (u - 2) - 1); });
    }],
    [cc.EaseQuarticActionIn, [], function (t) { return Math.pow(t, 4); }],
    [cc.EaseQuarticActionOut, [], function (t) { return 1 - Math.pow(t - 1, 4); }],
    [cc.EaseQuarticActionInOut, [], function (t) {
        return inOut(t, function (u) { return 0.5 * Math.pow(u, 4); },
                     function (u) { return -0.5 * (Math.pow(u, 4) - 2); });
    }],
    [cc.EaseQuinticActionIn, [], function (t) { return Math.pow(t, 5); }],
    [cc.EaseQuinticActionOut, [], function (t) { return Math.pow(t - 1, 5) + 1; }],
    [cc.EaseQuinticActionInOut, [], function (t) {
        return inOut(t, function (u) { return 0.5 * Math.pow(u, 5); },
                     function (u) { return 0.5 * (Math.pow(u, 5) + 2); });
    }],
    [cc.EaseCircleActionIn, [], function (t) { return 1 - Math.sqrt(1 - t * t); }],
    [cc.EaseCircleActionOut, [], function (t) { return Math.sqrt(1 - (t - 1) * (t - 1)); }],
    [cc.EaseCircleActionInOut, [], function (t) {
        return inOut(t, function (u) { return -0.5 * (Math.sqrt(1 - u * u) - 1); },
                     function (u) { return 0.5 * (Math.sqrt(1 - u * u) + 1); });
    }],
    [cc.EaseCubicActionIn, [], function (t) { return t * t * t; }],
    [cc.EaseCubicActionOut, [], function (t) { return Math.pow(t - 1, 3) + 1; }],
    [cc.EaseCubicActionInOut, [], function (t) {
        return inOut(t, function (u) { return 0.5 * u * u * u; },
                     function (u) { return 0.5 * (u * u * u + 2); });
    }],
];

// Every ease class the tables bind: below cc.ActionEase, with a create.
function easeClassesOfTheManifest() {
    return manifestClassesBelow("engine::ActionEase").filter(function (c) {
        return c.name !== "ActionEase" && c.creates.length > 0;
    }).map(function (c) { return c.name; });
}

testCase("every curve shapes the progress of its inner action", function () {
    var times = [0.3, 0.7];
    var rows = new Map(CURVES.map(function (c) { return [c[0].prototype._className, c]; }));
    var classes = easeClassesOfTheManifest();
    assert(classes.length >= 34, "the manifest's ease classes (" + classes.length + ")");
    assertEq(classes.filter(function (name) { return !rows.has(name); }), [], "ease classes without a curve");
    assertEq(CURVES.length, classes.length, "a curve for every class and no other");
    classes.forEach(function (name) {
        var c = rows.get(name);
        var Class = c[0];
        var seen = easedAt(function (inner) {
            return Class.create.apply(Class, [inner].concat(c[1]));
        }, times);
        times.forEach(function (t, i) {
            assertNear(seen[i], c[2](t), 2e-4, Class.prototype._className + " at " + t);
        });
    });
});

testCase("Bezier control values reshape the curve", function () {
    var seen = easedAt(function (inner) {
        var ease = cc.EaseBezierAction.create(inner);
        ease.setBezierParamer(0, 1, 1, 1);
        return ease;
    }, [0.5]);
    assertNear(seen[0], 0.875, 1e-4, "0.375 + 0.375 + 0.125");
    var ease = cc.EaseBezierAction.create(cc.DelayTime.create(1));
    assertThrows(function () { ease.setBezierParamer(0, 1, 1); },
                 "js_engine_EaseBezierAction_setBezierParamer : wrong number of arguments: 3, " +
                 "was expecting 4");
    assertThrows(function () { ease.setBezierParamer(0, 1, NaN, 1); },
                 "js_engine_EaseBezierAction_setBezierParamer : Error processing arguments");
});

testCase("rate: stored as a 32-bit float, numeric strings accepted, NaN refused", function () {
    var ease = cc.EaseIn.create(cc.DelayTime.create(1), 2);
    assertEq(ease.getRate(), 2);
    ease.setRate("2.5");
    assertEq(ease.getRate(), 2.5);
    ease.setRate(0.1);
    assertEq(ease.getRate(), Math.fround(0.1));
    assertThrows(function () { ease.setRate(NaN); },
                 "js_engine_EaseRateAction_setRate : Error processing arguments");
    assertEq(ease.getRate(), Math.fround(0.1), "the old rate stays");
    ease.setRate(1e40);
    assertEq(ease.getRate(), Infinity);
    var made = new cc.EaseOut();
    assertEq(made.initWithAction(cc.DelayTime.create(1), 4), true);
    assertEq(made.getRate(), 4);
});

testCase("period: 0.3 as a float when left out", function () {
    var ease = cc.EaseElasticIn.create(cc.DelayTime.create(1));
    assertEq(ease.getPeriod(), 0.30000001192092896);
    assert(ease instanceof cc.EaseElasticIn && ease instanceof cc.EaseElastic);
    assertEq(cc.EaseElasticOut.create(cc.DelayTime.create(1), 0.6).getPeriod(), Math.fround(0.6));
    var made = new cc.EaseElasticIn();
    assertEq(made.initWithAction(cc.DelayTime.create(1)), true);
    assertEq(made.getPeriod(), 0.30000001192092896);
    assertEq(made.initWithAction(cc.DelayTime.create(1), 0.5), true);
    assertEq(made.getPeriod(), 0.5);
    made.setPeriod(0.25);
    assertEq(made.getPeriod(), 0.25);
    assertThrows(function () { made.initWithAction(cc.DelayTime.create(1), 0.5, 1); },
                 "js_engine_EaseElastic_initWithAction : wrong number of arguments: 3, was expecting 1");
    assertThrows(function () { made.initWithAction(cc.DelayTime.create(1), "p"); },
                 "js_engine_EaseElastic_initWithAction : Error processing arguments");
});

testCase("the inner action comes back as the script object that went in", function () {
    var inner = cc.MoveBy.create(1, {x: 1, y: 0});
    assert(cc.EaseIn.create(inner, 2).getInnerAction() === inner);
    assert(cc.EaseSineOut.create(inner).getInnerAction() === inner);
    assertEq(new cc.EaseIn().getInnerAction(), null, "never initialised");
    var made = new cc.EaseSineIn();
    assertEq(made.initWithAction(inner), true);
    assert(made.getInnerAction() === inner);
    assertNear(made.getDuration(), 1, 1e-6, "the inner action's duration");
    assertEq(made.initWithAction(null), false, "no inner action");
    assertEq(cc.EaseSineIn.create(null), null);
    assertEq(cc.EaseIn.create(null, 2), null);
    assertEq(cc.EaseElasticIn.create(null), null);
});

testCase("clone and reverse keep the easing class", function () {
    var ease = cc.EaseIn.create(cc.MoveBy.create(1, {x: 1, y: 0}), 2);
    var copy = ease.clone();
    assert(copy instanceof cc.EaseIn && copy !== ease);
    assertEq(copy.getRate(), 2);
    var back = ease.reverse();
    assert(back instanceof cc.EaseIn);
    assertEq(back.getRate(), 0.5, "the reciprocal rate");
    var exponential = cc.EaseExponentialIn.create(cc.MoveBy.create(1, {x: 1, y: 0}));
    assert(exponential.reverse() instanceof cc.EaseExponentialOut, "In reverses into Out");
});

testCase("create failures: counts, conversions and objects without a native", function () {
    var inner = cc.DelayTime.create(1);
    assertThrows(function () { cc.EaseIn.create(inner); },
                 "js_engine_EaseIn_create : wrong number of arguments");
    assertThrows(function () { cc.EaseExponentialIn.create(inner, 1); },
                 "js_engine_EaseExponentialIn_create : wrong number of arguments");
    assertThrows(function () { cc.EaseSineIn.create(undefined); },
                 "js_engine_EaseSineIn_create : Error processing arguments");
    assertThrows(function () { cc.EaseSineIn.create({}); }, "Invalid Native Object");
    assertThrows(function () { cc.EaseIn.create(inner, NaN); },
                 "js_engine_EaseIn_create : Error processing arguments");
    assertThrows(function () { cc.EaseElasticOut.create(inner, "abc"); },
                 "js_engine_EaseElasticOut_create : wrong number of arguments",
                 "a bad period reads as a bad count");
    assertThrows(function () { cc.EaseElasticOut.create(inner, 1, 2); },
                 "js_engine_EaseElasticOut_create : wrong number of arguments");
    assertThrows(function () { cc.EaseElasticOut.create(5); },
                 "js_engine_EaseElasticOut_create : wrong number of arguments");
    assertThrows(function () { cc.EaseElasticOut.create({}); }, "Invalid Native Object");
    assertThrows(function () { cc.EaseBounceIn.create(cc.Show.create()); }, "Invalid Native Object",
                 "an instant action is no interval action");
});

testCase("the bases cannot be made and carry only their own natives", function () {
    [cc.ActionEase, cc.EaseRateAction, cc.EaseElastic, cc.EaseBounce].forEach(function (Base) {
        assertThrows(function () { new Base(); }, "", Base.prototype._className);
        assertEq(Object.prototype.hasOwnProperty.call(Base.prototype, "ctor"), false);
    });
    function ownFunctions(proto) {
        return Object.getOwnPropertyNames(proto).filter(function (n) {
            return n !== "constructor" && typeof proto[n] === "function";
        }).sort();
    }
    assertEq(ownFunctions(cc.EaseBounce.prototype), []);
    assertEq(ownFunctions(cc.EaseBounceIn.prototype), ["ctor"]);
    assertEq(ownFunctions(cc.ActionEase.prototype), ["getInnerAction", "initWithAction"]);
    assertEq(Object.getPrototypeOf(cc.EaseInOut.prototype), cc.EaseRateAction.prototype);
    assertEq(Object.getPrototypeOf(cc.EaseCubicActionIn.prototype), cc.ActionEase.prototype);
    assertEq(cc.EaseBounce.create, undefined);
    assertEq(cc.EaseRateAction.create(cc.DelayTime.create(1), 3).getRate(), 3);
});

// The ease table's lines (auto/engine/actions_ease.py, listed in the manifest): each descriptor
// carries its line's kind, and easing builds the line's class with its parameter: the eased move
// follows the curve the class's own create gives. A new ease is a line there; this walk takes it in.
testCase("every ease of the table: its descriptor, its kind and the ease easing builds of it", function () {
    require("jsb_engine_auto_manifest.js");
    var eases = jsbManifest_engine.eases;
    assert(eases.length >= 34, "the table's eases (" + eases.length + ")");
    var args = {none: [], rate: [3], period: [0.6], bezier: [0, 0.1, 0.2, 1]};
    var times = [0.15, 0.5, 0.8];
    eases.forEach(function (row, i) {
        assertEq(row.kind, i, row.descriptor + ": a kind is its line's place");
        var describe = Function("return " + row.descriptor)();
        var descriptor = describe.apply(null, args[row.param]);
        assertEq(descriptor.tag, i, row.descriptor + ": the tag");
        var cls = Function("return " + row.className)();
        var expected = easedAt(function (move) {
            var ease = cls.create.apply(cls, [move].concat(row.param === "bezier" ? [] : args[row.param]));
            if (row.param === "bezier")
                ease.setBezierParamer.apply(ease, args.bezier);
            return ease;
        }, times);
        var seen = easedAt(function (move) { return move.easing(descriptor); }, times);
        seen.forEach(function (x, k) {
            assertNear(x, expected[k], 1e-4, row.descriptor + " at " + times[k] + " follows " + row.className);
        });
        if (row.param === "period") {
            var byDefault = easedAt(function (move) { return move.easing(describe()); }, times);
            var at03 = easedAt(function (move) { return cls.create(move, 0.3); }, times);
            assertNear(byDefault[1], at03[1], 1e-4, row.descriptor + ": without a period, 0.3");
        }
    });
    assertEq(error(function () { delay(1).easing(cc.easeIn()); }),
             "js_engine_ActionInterval_easing : Invalid action: At least one action was expecting parameter",
             "a rate ease without its rate");
    assert(cc.moveTo(1, cc.p(1, 2)) instanceof cc.MoveTo, "the shortcuts make their actions");
    assertNear(cc.sequence(delay(1), delay(2)).getDuration(), 3, 1e-6, "a shortcut takes what its create takes");
});
