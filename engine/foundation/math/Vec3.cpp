// Out-of-line parts of engine::Vec3.
#include "foundation/math/Vec3.h"

namespace engine {

// Unpacks red, green and blue, ignoring bits above the low 24: 0xFF8000 gives about (1, 0.502, 0).
Vec3 Vec3::fromColor(unsigned int color)
{
    const float r = static_cast<float>((color >> 16) & 0xffu);
    const float g = static_cast<float>((color >> 8) & 0xffu);
    const float b = static_cast<float>(color & 0xffu);
    return Vec3(r / 255.0f, g / 255.0f, b / 255.0f);
}

} // namespace engine
