// Reading back what GL drew, for the tests that check pixels, and the state GL was left in.
// Coordinates are GL's window coordinates: (0, 0) is the bottom-left pixel of the bound frame
// buffer, and the rows of a rectangle read back run bottom-up.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "renderer/GLStateCache.h"

namespace test {

// RGBA channels, 0 to 255.
using Pixel = std::array<int, 4>;

// The opaque colours pixel tests paint with and look for; a test file brings them in with
// `using namespace test::colours;`.
namespace colours {
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kYellow{255, 255, 0, 255};
constexpr Pixel kMagenta{255, 0, 255, 255};
constexpr Pixel kCyan{0, 255, 255, 255};
} // namespace colours

// Compares pixels channel by channel, each within a tolerance: red, green and blue, and alpha too
// where `alpha` is set. A test support names its comparison once, with the tolerance its drawing
// needs (`constexpr test::PixelNear pixelNear{3};`), and a call may ask for another tolerance.
struct PixelNear {
    int tolerance = 2;
    bool alpha = false;

    testing::AssertionResult operator()(const Pixel& actual, const Pixel& expected) const
    {
        return (*this)(actual, expected, tolerance);
    }

    testing::AssertionResult operator()(const Pixel& actual, const Pixel& expected, int within) const
    {
        for (size_t i = 0; i < channels(); ++i) {
            if (std::abs(actual[i] - expected[i]) > within)
                return testing::AssertionFailure() << text(actual) << " is not " << text(expected);
        }
        return testing::AssertionSuccess();
    }

private:
    size_t channels() const { return alpha ? 4 : 3; }

    std::string text(const Pixel& pixel) const
    {
        std::string out = "(";
        for (size_t i = 0; i < channels(); ++i)
            out += (i ? ", " : "") + std::to_string(pixel[i]);
        return out + ")";
    }
};

// The RGBA bytes of the width x height rectangle at (x, y), rows packed without padding.
inline std::vector<uint8_t> readPixels(int x, int y, int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // GL's default alignment comes back after: a test reads what the engine and scripts leave.
    const engine::GL::PixelAlignmentScope rows(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// The pixel at (x, y).
inline Pixel readPixel(int x, int y)
{
    const std::vector<uint8_t> rgba = readPixels(x, y, 1, 1);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// A GL state as glGetIntegerv answers it (a bound object, a count, a size).
inline GLint glInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// A GL state of an unsigned kind (an enum such as a blend factor, or an object's name), to
// compare with GL's constants and names as they are typed.
inline GLenum glUnsigned(GLenum name)
{
    return static_cast<GLenum>(glInteger(name));
}

} // namespace test
