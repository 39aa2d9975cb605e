// The easing curves shared by the ease actions, the skeleton animation and the editor timelines:
// pure functions mapping a progress t in [0, 1] to an eased progress. Most return exactly 0 at
// 0 and 1 at 1; the back and elastic curves overshoot in between. The constants are part of the
// behaviour (saved animations depend on them), so they are written out in single precision.
#pragma once

namespace engine {
namespace tweenfunc {

// The curve numbers understood by tweenTo; any number outside -1..30 falls back to SineInOut.
enum TweenType : int {
    Custom = -1,
    Linear = 0,
    SineIn = 1,
    SineOut = 2,
    SineInOut = 3,
    QuadIn = 4,
    QuadOut = 5,
    QuadInOut = 6,
    CubicIn = 7,
    CubicOut = 8,
    CubicInOut = 9,
    QuartIn = 10,
    QuartOut = 11,
    QuartInOut = 12,
    QuintIn = 13,
    QuintOut = 14,
    QuintInOut = 15,
    ExpoIn = 16,
    ExpoOut = 17,
    ExpoInOut = 18,
    CircIn = 19,
    CircOut = 20,
    CircInOut = 21,
    ElasticIn = 22,
    ElasticOut = 23,
    ElasticInOut = 24,
    BackIn = 25,
    BackOut = 26,
    BackInOut = 27,
    BounceIn = 28,
    BounceOut = 29,
    BounceInOut = 30,
};

// Evaluates curve `type` at `time`. `easingParam` may be null: Custom reads the four control
// points (x0, y0, ... x3, y3) from it and is the identity without it; the elastic curves read
// their period from its first float, 0.3 without it. Every other curve ignores it.
float tweenTo(float time, int type, const float* easingParam);

float sineIn(float time);
float sineOut(float time);
float sineInOut(float time);

float quadIn(float time);
float quadOut(float time);
float quadInOut(float time);

float cubicIn(float time);
float cubicOut(float time);
float cubicInOut(float time);

float quartIn(float time);
float quartOut(float time);
float quartInOut(float time);

float quintIn(float time);
float quintOut(float time);
float quintInOut(float time);

// expoIn(1) is 0.999 and expoInOut reaches neither 0 nor 1 at the ends (2^-11 short of each).
float expoIn(float time);
float expoOut(float time);
float expoInOut(float time);

float circIn(float time);
float circOut(float time);
float circInOut(float time);

// A period of 0 gives NaN in the In and Out forms; InOut treats it as 0.45.
float elasticIn(float time, float period);
float elasticOut(float time, float period);
float elasticInOut(float time, float period);

float backIn(float time);
float backOut(float time);
float backInOut(float time);

float bounceTime(float time);
float bounceIn(float time);
float bounceOut(float time);
float bounceInOut(float time);

float rateIn(float time, float rate);
float rateOut(float time, float rate);
float rateInOut(float time, float rate);

// The cubic Bezier through a (at 0) and d (at 1) with control values b and c.
float bezierAt(float a, float b, float c, float d, float t);
// bezierAt over the four y values of `easingParam` (x0, y0, ... x3, y3), t used directly as the
// curve parameter; the identity when `easingParam` is null.
float customBezier(float time, const float* easingParam);

} // namespace tweenfunc
} // namespace engine
