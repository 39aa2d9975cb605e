// Conversions and mixed comparisons of the colour types, and the shared empty string.
#include "foundation/base/Types.h"

#include <cmath>

namespace engine {

const std::string STD_STRING_EMPTY;

namespace {

// A float channel times 255, truncated toward zero. Channels outside 0.0-1.0 saturate at 0 or
// 255 (and NaN gives 0) instead of wrapping through an out-of-range conversion.
uint8_t colorChannelToByte(float channel)
{
    const float scaled = channel * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint8_t>(scaled);
}

// Whether byte equals channel x 255 truncated toward zero, compared without a narrowing
// conversion so that out-of-range channels simply do not match.
bool colorByteMatchesChannel(uint8_t byte, float channel)
{
    return static_cast<float>(byte) == std::trunc(channel * 255.0f);
}

} // namespace

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

Color3B::Color3B(const Color4F& color)
    : r(colorChannelToByte(color.r)), g(colorChannelToByte(color.g)), b(colorChannelToByte(color.b))
{
}

Color4B::Color4B(const Color4F& color)
    : r(colorChannelToByte(color.r)), g(colorChannelToByte(color.g)), b(colorChannelToByte(color.b)),
      a(colorChannelToByte(color.a))
{
}

bool Color4B::operator==(const Color4F& right) const
{
    return colorByteMatchesChannel(r, right.r) && colorByteMatchesChannel(g, right.g) &&
           colorByteMatchesChannel(b, right.b) && colorByteMatchesChannel(a, right.a);
}

bool Color4F::operator==(const Color4B& right) const
{
    return r == right.r / 255.0f && g == right.g / 255.0f && b == right.b / 255.0f && a == right.a / 255.0f;
}

} // namespace engine
