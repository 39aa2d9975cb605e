// Out-of-line parts of engine::Vec4.
#include "foundation/math/Vec4.h"

namespace engine {

// Unpacks colours with alpha in the lowest byte, and limits vectors component by component:
// 0xFF000080 gives about (1, 0, 0, 0.502).
Vec4 Vec4::fromColor(unsigned int color)
{
    const float r = static_cast<float>((color >> 24) & 0xffu);
    const float g = static_cast<float>((color >> 16) & 0xffu);
    const float b = static_cast<float>((color >> 8) & 0xffu);
    const float a = static_cast<float>(color & 0xffu);
    return Vec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void Vec4::clamp(const Vec4& min, const Vec4& max)
{
    float* const components[4] = {&x, &y, &z, &w};
    // The bounds are copied before anything is written, so this vector may itself be passed as min
    // or max.
    const float lows[4] = {min.x, min.y, min.z, min.w};
    const float highs[4] = {max.x, max.y, max.z, max.w};
    for (int i = 0; i < 4; ++i) {
        float& v = *components[i];
        if (v < lows[i])
            v = lows[i];
        if (v > highs[i])
            v = highs[i];
    }
}

} // namespace engine
