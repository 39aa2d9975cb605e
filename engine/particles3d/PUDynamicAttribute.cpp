// The dynamic attributes (fixed, random, curved, oscillating), the Hermite spline of the curves and
// the translator of attribute objects.
#include "particles3d/PUDynamicAttribute.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "foundation/base/RandomHelper.h"

namespace engine {

// The factor is 2 to the power -32, which maps a 32-bit draw onto the unit range. The upper end
// can be reached: 4294967295 rounds up to 4294967296 as a float, so the product is exactly 1, and
// callers must cope with that.
float puEngineRandom()
{
    return static_cast<float>(RandomHelper::getEngine()()) * 2.3283064365386962890625e-10f;
}

// The default stands in only for a null attribute; an attribute that is present but yields 0 still
// returns 0.
float evaluateDynamicAttribute(PUDynamicAttribute* attribute, float x, float defaultValue)
{
    return attribute ? attribute->getValue(x) : defaultValue;
}

PUDynamicAttribute* makeFixedAttribute(float value)
{
    // A failed allocation gives null rather than an exception, so whoever receives the result must
    // allow for an empty slot.
    auto* attribute = new (std::nothrow) PUDynamicAttributeFixed();
    if (attribute)
        attribute->setValue(value);
    return attribute;
}

// ---- [spline] -----------------------------------------------------------------------------------

PUHermiteSpline::PUHermiteSpline()
{
    const float basis[16] = {2, -2, 1, 1, -3, 3, -2, -1, 0, 0, 1, 0, 1, 0, 0, 0};
    coefficients.set(basis);
}

// With automatic tangents on, each added point reworks the whole tangent list. Code that adds many
// points should switch the flag off first and call recalcTangents once, as processControlPoints
// does.
void PUHermiteSpline::addPoint(const Vec3& point)
{
    points.push_back(point);
    if (autoCalculateTangents)
        recalcTangents();
}

const Vec3& PUHermiteSpline::getPoint(unsigned short index) const
{
    // An index past the end gets a shared zero vector, so the returned reference is valid even
    // then. A reference to a real point lasts only until the point list next changes.
    static const Vec3 none;
    return index < points.size() ? points[index] : none;
}

void PUHermiteSpline::clear()
{
    // Both lists go together, because the segment interpolation uses tangents only while the two
    // sizes agree.
    points.clear();
    tangents.clear();
}

// Each inner tangent is half the vector between the two neighbours, and an open end uses half of
// its single segment. Heights 0, 2, 6 give tangent heights 1, 3 and 2. With fewer than two points
// there is no direction to take, and the tangents are left as they are.
void PUHermiteSpline::recalcTangents()
{
    const size_t n = points.size();
    if (n < 2)
        return;
    // Equal first and last points make the curve a loop. Both ends then share one tangent taken
    // across the seam, from the second point and the last but one, so the curve passes through the
    // join without a kink.
    const bool closed = points[0] == points[n - 1];
    tangents.resize(n);
    tangents[0] = closed ? 0.5f * (points[1] - points[n - 2]) : 0.5f * (points[1] - points[0]);
    for (size_t i = 1; i + 1 < n; ++i)
        tangents[i] = 0.5f * (points[i + 1] - points[i - 1]);
    tangents[n - 1] = closed ? tangents[0] : 0.5f * (points[n - 1] - points[n - 2]);
}

// Each segment gets an equal share of t, however far apart its points lie. With four points, t =
// 0.5 gives seg = 1.5, which is the middle of segment 1; t = 1 gives index 3 with remainder 0,
// which is the last point itself.
Vec3 PUHermiteSpline::interpolate(float t) const
{
    if (points.empty())
        return Vec3();
    // Outside 0..1 (or NaN) the curve has no segment to evaluate; the nearest end stands in.
    if (!(t > 0.0f))
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    const float seg = t * static_cast<float>(points.size() - 1);
    const unsigned index = static_cast<unsigned>(seg);
    return interpolate(index, seg - static_cast<float>(index));
}

Vec3 PUHermiteSpline::interpolate(unsigned fromIndex, float t) const
{
    if (points.empty())
        return Vec3();
    if (fromIndex >= points.size())
        return points.back();
    // The last point starts no segment, so it is returned before anything reads the point after
    // it.
    if (fromIndex + 1 == points.size() || t == 0.0f)
        return points[fromIndex];
    if (t == 1.0f)
        return points[fromIndex + 1];
    // Without a tangent for each point, for instance when automatic tangents are off and nobody
    // called recalcTangents, the segment's start point is returned instead of reading past the
    // tangent list.
    if (tangents.size() != points.size())
        return points[fromIndex];
    const float t2 = t * t;
    const float t3 = t2 * t;
    // These are the cubic Hermite weights. At t = 0.5 they are h00 = 0.5, h01 = 0.5, h10 = 0.125
    // and h11 = -0.125, so the result is the midpoint plus an eighth of the difference between the
    // two tangents.
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h01 = -2 * t3 + 3 * t2;
    const float h10 = t3 - 2 * t2 + t;
    const float h11 = t3 - t2;
    return h00 * points[fromIndex] + h01 * points[fromIndex + 1] + h10 * tangents[fromIndex] +
           h11 * tangents[fromIndex + 1];
}

// ---- [kinds] ------------------------------------------------------------------------------------

void PUDynamicAttributeFixed::copyAttributesTo(PUDynamicAttribute* target)
{
    // A target of another kind fails the cast and is left untouched, with no error; the other
    // kinds' copies do the same.
    if (auto* fixed = dynamic_cast<PUDynamicAttributeFixed*>(target))
        fixed->value = value;
}

PUDynamicAttributeFixed* PUDynamicAttributeFixed::clone()
{
    auto* copy = new (std::nothrow) PUDynamicAttributeFixed();
    if (copy)
        copyAttributesTo(copy);
    return copy;
}

// Every call draws afresh, whatever x is. With min 2 and max 6 a draw of 0.25 gives 3; swapped
// bounds also work, 6 and 2 giving 5.
float PUDynamicAttributeRandom::getValue(float)
{
    return min + (max - min) * puEngineRandom();
}

void PUDynamicAttributeRandom::copyAttributesTo(PUDynamicAttribute* target)
{
    if (auto* random = dynamic_cast<PUDynamicAttributeRandom*>(target)) {
        random->min = min;
        random->max = max;
    }
}

PUDynamicAttributeRandom* PUDynamicAttributeRandom::clone()
{
    auto* copy = new (std::nothrow) PUDynamicAttributeRandom();
    if (copy)
        copyAttributesTo(copy);
    return copy;
}

// The linear search relies on points sorted by x, and the spline branch on a filled spline and
// range, so processControlPoints must run after the last addControlPoint and before the first call
// here.
float PUDynamicAttributeCurved::getValue(float x)
{
    if (interpolationType == INTERPOLATION_LINEAR) {
        if (controlPoints.empty())
            return 0.0f;
        // The search finds the last point at or before x, and keeps the final point when no later
        // one exists. From there on the curve holds that point's y.
        size_t chosen = controlPoints.size() - 1;
        for (size_t i = 0; i < controlPoints.size(); ++i) {
            if (controlPoints[i].x > x) {
                chosen = i == 0 ? 0 : i - 1;
                break;
            }
        }
        if (chosen + 1 == controlPoints.size())
            return controlPoints[chosen].y;
        // An x before the first point follows the first segment's line backwards: points (1, 10)
        // and (3, 20) give 5 at x = 0. With sorted points, only that case can meet two equal x
        // values here, since otherwise a.x <= x < b.x.
        const Vec2& a = controlPoints[chosen];
        const Vec2& b = controlPoints[chosen + 1];
        // Two points at one x make no slope: the value steps there.
        if (b.x == a.x)
            return a.y;
        return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
    }
    if (interpolationType == INTERPOLATION_SPLINE) {
        if (spline.points.empty())
            return 0.0f;
        float t = x / range;
        // Written as a negated test so that NaN is caught too. A single point has range 0, and 0 /
        // 0 then ends at t = 1 rather than spreading NaN.
        if (!(t < 1.0f))
            t = 1.0f;
        return spline.interpolate(t).y;
    }
    return 0.0f;
}

void PUDynamicAttributeCurved::addControlPoint(float x, float y)
{
    if (controlPoints.size() < kMaxSplinePoints)
        controlPoints.emplace_back(x, y);
}

void PUDynamicAttributeCurved::processControlPoints()
{
    if (controlPoints.empty())
        return;
    // The stable sort keeps points of equal x in the order they were added, which decides the
    // direction of a step.
    std::stable_sort(controlPoints.begin(), controlPoints.end(),
                     [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
    range = controlPoints.back().x - controlPoints.front().x;
    if (interpolationType != INTERPOLATION_SPLINE)
        return;
    // The spline is rebuilt from nothing, so calling this again does not double its points.
    spline.clear();
    // The tangents are worked out once at the end rather than after every point.
    const bool automatic = spline.autoCalculateTangents;
    spline.autoCalculateTangents = false;
    for (const Vec2& point : controlPoints)
        spline.addPoint(Vec3(point.x, point.y, 0));
    spline.autoCalculateTangents = automatic;
    if (automatic)
        spline.recalcTangents();
}

void PUDynamicAttributeCurved::copyAttributesTo(PUDynamicAttribute* target)
{
    auto* curved = dynamic_cast<PUDynamicAttributeCurved*>(target);
    // Copying onto itself must stop here, because the loop below would append to the very list it
    // is walking.
    if (!curved || curved == this)
        return;
    curved->interpolationType = interpolationType;
    // This brings over the spline's automatic tangent flag as well, which processControlPoints
    // reads when it rebuilds a spline curve from the copied points.
    curved->spline = spline;
    curved->range = range;
    for (const Vec2& point : controlPoints)
        curved->addControlPoint(point.x, point.y);
    curved->processControlPoints();
}

PUDynamicAttributeCurved* PUDynamicAttributeCurved::clone()
{
    auto* copy = new (std::nothrow) PUDynamicAttributeCurved();
    if (copy)
        copyAttributesTo(copy);
    return copy;
}

// Frequency counts whole cycles per unit of x, while phase is added in radians. For a sine with
// frequency 1 and phase 0, x = 0.25 reaches the peak, base + amplitude.
float PUDynamicAttributeOscillate::getValue(float x)
{
    const double pi = 3.141592653589793;
    const double s = std::sin(static_cast<double>(phase) + static_cast<double>(frequency * x) * pi * 2);
    switch (oscillationType) {
    case OSCILLATION_SINE:
        return static_cast<float>(base + amplitude * s);
    case OSCILLATION_SQUARE: {
        float v = static_cast<float>(s);
        if (std::fabs(v) < 0.00001f)
            v = v > 0 ? 1.0f : -1.0f;
        return base + amplitude * v;
    }
    }
    return 0.0f;
}

void PUDynamicAttributeOscillate::copyAttributesTo(PUDynamicAttribute* target)
{
    if (auto* oscillate = dynamic_cast<PUDynamicAttributeOscillate*>(target)) {
        oscillate->oscillationType = oscillationType;
        oscillate->frequency = frequency;
        oscillate->phase = phase;
        oscillate->base = base;
        oscillate->amplitude = amplitude;
    }
}

PUDynamicAttributeOscillate* PUDynamicAttributeOscillate::clone()
{
    auto* copy = new (std::nothrow) PUDynamicAttributeOscillate();
    if (copy)
        copyAttributesTo(copy);
    return copy;
}

// ---- [translator] -------------------------------------------------------------------------------

void PUDynamicAttributeTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    // Cleared first, so a reused translator does not hand out the previous node's attribute when
    // this node is rejected.
    dynamicAttribute = nullptr;
    if (!node || node->type != ANODE_OBJECT)
        return;
    auto* object = static_cast<PUObjectAbstractNode*>(node);
    // At most one of these three is set, matching the object's kind. They gate the property names
    // below, so "min" inside a dyn_oscillate object is reported as unexpected.
    PUDynamicAttributeRandom* random = nullptr;
    PUDynamicAttributeCurved* curved = nullptr;
    PUDynamicAttributeOscillate* oscillate = nullptr;
    if (object->name == "dyn_random")
        dynamicAttribute = random = new (std::nothrow) PUDynamicAttributeRandom();
    else if (object->name == "dyn_curved_linear")
        dynamicAttribute = curved = new (std::nothrow) PUDynamicAttributeCurved(INTERPOLATION_LINEAR);
    else if (object->name == "dyn_curved_spline")
        dynamicAttribute = curved = new (std::nothrow) PUDynamicAttributeCurved(INTERPOLATION_SPLINE);
    else if (object->name == "dyn_oscillate")
        dynamicAttribute = oscillate = new (std::nothrow) PUDynamicAttributeOscillate();
    else
        dynamicAttribute = new (std::nothrow) PUDynamicAttributeFixed();
    if (!dynamicAttribute)
        return;

    for (PUAbstractNode* child : object->children) {
        if (child->type == ANODE_OBJECT) {
            processNode(compiler, child);
            continue;
        }
        if (child->type != ANODE_PROPERTY) {
            reportUnexpectedToken(compiler, child);
            continue;
        }
        auto* property = static_cast<PUPropertyAbstractNode*>(child);
        const std::string& name = property->name;
        const PUAbstractNode* first = property->values.empty() ? nullptr : property->values.front();
        float real = 0;
        // The setter runs only if the property passes validation and its first value reads as a
        // number; otherwise the attribute keeps its default.
        auto number = [&](auto apply) {
            if (validateProperty(compiler, property, name, VALUE_REAL) && readFloat(first, &real))
                apply(real);
        };
        if (random && name == "min") {
            number([&](float v) { random->setMin(v); });
        } else if (random && name == "max") {
            number([&](float v) { random->setMax(v); });
        } else if (curved && name == "control_point") {
            Vec2 point;
            if (property->values.size() == 2 && validateProperty(compiler, property, name, VALUE_VEC2) &&
                readVec2(property->values.cbegin(), property->values.cend(), &point, 2))
                curved->addControlPoint(point.x, point.y);
        } else if (oscillate && name == "oscillate_frequency") {
            number([&](float v) { oscillate->setFrequency(v); });
        } else if (oscillate && name == "oscillate_phase") {
            number([&](float v) { oscillate->setPhase(v); });
        } else if (oscillate && name == "oscillate_base") {
            number([&](float v) { oscillate->setBase(v); });
        } else if (oscillate && name == "oscillate_amplitude") {
            number([&](float v) { oscillate->setAmplitude(v); });
        } else if (oscillate && name == "oscillate_type") {
            std::string word;
            if (validateProperty(compiler, property, name, VALUE_STRING) && readString(first, &word)) {
                if (word == "sine")
                    oscillate->setOscillationType(OSCILLATION_SINE);
                else if (word == "square")
                    oscillate->setOscillationType(OSCILLATION_SQUARE);
            }
        } else {
            reportUnexpectedProperty(compiler, child);
        }
    }
    // Sorting waits until all children are read, so control points may stand in any order in the
    // script.
    if (curved)
        curved->processControlPoints();
    object->context = dynamicAttribute;
}

PUDynamicAttribute* translateDynamicAttribute(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUDynamicAttributeTranslator translator;
    translator.translate(compiler, node);
    // The caller becomes the sole holder, so the node must not keep a second pointer to the same
    // attribute. When nothing was built, the node's context is left alone.
    if (node && translator.dynamicAttribute)
        node->context = nullptr;
    return translator.dynamicAttribute;
}

} // namespace engine
