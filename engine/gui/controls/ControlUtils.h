// Helpers the extension controls share: a sprite placed from a sprite frame, colours between RGB
// and HSV, and the union of two rectangles.
#pragma once

#include "foundation/base/Types.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

#include <string>

namespace engine {

class Node;
class Sprite;

namespace extension {

struct HSV {
    double h = 0; // degrees
    double s = 0;
    double v = 0;
};

struct RGBA {
    double r = 0; // 0 to 1
    double g = 0;
    double b = 0;
    double a = 0;
};

// The tint of a pressed part and the opacity of a disabled thumb, the same on every control.
const Color3B kControlPressedTint(166, 166, 166);
constexpr uint8_t kControlDisabledOpacity = 128;
// The controls that turn (the knob, the hue ring) measure their angles in degrees.
constexpr double kControlPi = 3.14159265358979323846;

// A colour of 0 to 1 components as bytes, each component x 255 truncated; a NaN component (the
// hue of a grey) gives 0.
Color3B color3BFromRGBA(const RGBA& value);

class ControlUtils {
public:
    // A sprite of the named frame at `position` with `anchor`, added to `target`; null without
    // such a frame.
    static Sprite* addSpriteToTarget(const std::string& spriteName, Node* target, const Vec2& position,
                                     const Vec2& anchor);
    // Alpha is ignored. Black gives h -1; a grey gives h NaN and s 0.
    static HSV hsvFromRgb(RGBA value);
    // Alpha is 1.
    static RGBA rgbFromHsv(HSV value);
    static Rect rectUnion(const Rect& a, const Rect& b);
};

} // namespace extension
} // namespace engine
