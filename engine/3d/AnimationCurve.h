// The key frames of one animated quantity with N components (3 for a translation or a scale, 4
// for a rotation quaternion x, y, z, w), evaluated at a time with a chosen interpolation. Keys
// are copied into two flat arrays so that evaluation is a bisection plus a few multiplies.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <numeric>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/math/Quaternion.h"

namespace engine {

enum class EvaluateType {
    INT_LINEAR = 0,
    INT_NEAR = 1,
    INT_QUAT_SLERP = 2,
    INT_USER_FUNCTION = 3,
};

template <int componentSize> class AnimationCurve : public Ref {
public:
    // Copies `count` key times and count x componentSize values. Keys are put in ascending time
    // order (equal times keep their order), so that the bisection always finds a segment.
    static AnimationCurve* create(const float* keytime, const float* value, int count)
    {
        auto* curve = new (std::nothrow) AnimationCurve();
        if (!curve)
            return nullptr;
        const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [keytime](size_t a, size_t b) { return keytime[a] < keytime[b]; });
        curve->_keytime.resize(n);
        curve->_value.resize(n * componentSize);
        for (size_t k = 0; k < n; ++k) {
            curve->_keytime[k] = keytime[order[k]];
            std::memcpy(&curve->_value[k * componentSize], value + order[k] * componentSize,
                        sizeof(float) * componentSize);
        }
        curve->_count = static_cast<int>(n);
        return autoreleaseOrDelete(curve, true);
    }

    // Writes componentSize floats into `dst`. A curve without keys leaves `dst` untouched.
    void evaluate(float time, float* dst, EvaluateType type) const
    {
        if (_count <= 0)
            return;
        if (_count == 1 || time <= _keytime[0]) {
            std::memcpy(dst, _value.data(), _componentSizeByte);
            return;
        }
        if (time >= _keytime[_count - 1]) {
            std::memcpy(dst, &_value[(_count - 1) * componentSize], _componentSizeByte);
            return;
        }
        const int index = determineIndex(time);
        if (index < 0) {
            // Only a time that compares with nothing (NaN) finds no segment.
            std::memcpy(dst, _value.data(), _componentSizeByte);
            return;
        }
        const float span = _keytime[index + 1] - _keytime[index];
        // Two keys at one time are a jump: at that time the curve already holds the later key.
        const float t = span > 0.0f ? (time - _keytime[index]) / span : 1.0f;
        const float* from = &_value[index * componentSize];
        const float* to = from + componentSize;

        switch (type) {
        case EvaluateType::INT_LINEAR:
            for (int c = 0; c < componentSize; ++c)
                dst[c] = from[c] + t * (to[c] - from[c]);
            break;
        case EvaluateType::INT_NEAR:
            std::memcpy(dst, std::fabs(t) > 0.5f ? to : from, _componentSizeByte);
            break;
        case EvaluateType::INT_QUAT_SLERP:
            if constexpr (componentSize == 4) {
                Quaternion q;
                if (t >= 0.0f)
                    Quaternion::slerp(Quaternion(from[0], from[1], from[2], from[3]),
                                      Quaternion(to[0], to[1], to[2], to[3]), t, &q);
                else
                    Quaternion::slerp(Quaternion(to[0], to[1], to[2], to[3]),
                                      Quaternion(from[0], from[1], from[2], from[3]), t, &q);
                dst[0] = q.x;
                dst[1] = q.y;
                dst[2] = q.z;
                dst[3] = q.w;
            } else {
                // No rotation to slerp: component-wise, as linear.
                for (int c = 0; c < componentSize; ++c)
                    dst[c] = from[c] + t * (to[c] - from[c]);
            }
            break;
        case EvaluateType::INT_USER_FUNCTION:
            if (_evaluateFun)
                _evaluateFun(time, dst);
            break;
        }
    }

    // The segment [k[i], k[i+1]] holding `time`, or -1.
    int determineIndex(float time) const
    {
        int lo = 0;
        int hi = _count - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (mid + 1 >= _count)
                return -1;
            if (time >= _keytime[mid] && time <= _keytime[mid + 1])
                return mid;
            if (time < _keytime[mid])
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        return -1;
    }

    void setEvaluateFun(std::function<void(float, float*)> fun) { _evaluateFun = std::move(fun); }

    int getCount() const { return _count; }
    float getStartTime() const { return _count > 0 ? _keytime[0] : 0.0f; }
    float getEndTime() const { return _count > 0 ? _keytime[_count - 1] : 0.0f; }
    const float* getKeyTimes() const { return _keytime.data(); }
    const float* getValues() const { return _value.data(); }

protected:
    AnimationCurve() = default;
    ~AnimationCurve() override = default;

    std::vector<float> _value;
    std::vector<float> _keytime;
    int _count = 0;
    size_t _componentSizeByte = sizeof(float) * componentSize;
    std::function<void(float, float*)> _evaluateFun;
};

} // namespace engine
