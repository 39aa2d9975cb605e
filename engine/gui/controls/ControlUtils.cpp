// engine::extension::ControlUtils: sprites from frames, colour conversions and rectangle unions.
#include "gui/controls/ControlUtils.h"

#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace extension {

// The alpha component is dropped, as Color3B has no place for it.
Color3B color3BFromRGBA(const RGBA& value)
{
    const auto byte = [](double component) {
        const double scaled = component * 255.0;
        // The clamp comes before the cast because converting a double outside the range of uint8_t
        // is undefined. NaN fails the comparison and becomes 0. The fraction is cut, not rounded:
        // 0.5 gives 127.5 and then 127.
        return static_cast<uint8_t>(scaled >= 0.0 ? std::min(scaled, 255.0) : 0.0);
    };
    return Color3B(byte(value.r), byte(value.g), byte(value.b));
}

Sprite* ControlUtils::addSpriteToTarget(const std::string& spriteName, Node* target, const Vec2& position,
                                        const Vec2& anchor)
{
    // An unknown frame name ends here with null, before a sprite is asked for.
    if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteName))
        return nullptr;
    Sprite* sprite = Sprite::createWithSpriteFrameName(spriteName);
    if (!sprite)
        return nullptr;
    sprite->setPosition(position);
    sprite->setAnchorPoint(anchor);
    // Without a target the sprite is returned with no parent, and the caller has to keep it alive.
    if (target)
        target->addChild(sprite);
    return sprite;
}

HSV ControlUtils::hsvFromRgb(RGBA value)
{
    HSV out;
    const double max = std::max({value.r, value.g, value.b});
    const double min = std::min({value.r, value.g, value.b});
    out.v = max;
    // Black has no hue or saturation, and this return avoids dividing by a maximum of 0. The
    // negated test also catches a NaN maximum.
    if (!(max > 0.0)) {
        out.h = -1;
        out.s = 0;
        return out;
    }
    const double delta = max - min;
    out.s = delta / max;
    // The largest component picks the third of the colour circle, red first on a tie. For (0.2,
    // 0.6, 0.4) green leads: 2 + 0.2 / 0.4 = 2.5, so 150 degrees. A grey has a delta of 0, and 0 /
    // 0 leaves its hue NaN.
    if (value.r >= max)
        out.h = (value.g - value.b) / delta;
    else if (value.g >= max)
        out.h = 2.0 + (value.b - value.r) / delta;
    else
        out.h = 4.0 + (value.r - value.g) / delta;
    out.h *= 60.0;
    // Red with more blue than green comes out negative: (1, 0, 0.5) gives -30, which becomes 330.
    if (out.h < 0.0)
        out.h += 360.0;
    return out;
}

RGBA ControlUtils::rgbFromHsv(HSV value)
{
    RGBA out;
    out.a = 1;
    if (value.s <= 0.0) {
        // The NaN hue that hsvFromRgb gives a grey is recognised here, and the value is returned
        // in all three components.
        const double grey = std::isnan(value.h) ? value.v : 0.0;
        out.r = out.g = out.b = grey;
        return out;
    }
    // A hue of 360 or more becomes 0 and is not reduced by whole turns: 400 gives 0, not 40.
    double hh = value.h >= 360.0 ? 0.0 : value.h;
    hh /= 60.0;
    // A hue outside every sector (negative, NaN) takes the last one.
    const int i = std::isfinite(hh) && hh > -1.0 && hh < 7.0 ? static_cast<int>(hh) : 6;
    // f is the place within the 60-degree sector. Hue 150, saturation 2/3 and value 0.6 give
    // sector 2, f = 0.5, p = 0.2 and t = 0.4, hence (0.2, 0.6, 0.4).
    const double f = hh - i;
    const double p = value.v * (1.0 - value.s);
    const double q = value.v * (1.0 - value.s * f);
    const double t = value.v * (1.0 - value.s * (1.0 - f));
    switch (i) {
    case 0:
        out.r = value.v, out.g = t, out.b = p;
        break;
    case 1:
        out.r = q, out.g = value.v, out.b = p;
        break;
    case 2:
        out.r = p, out.g = value.v, out.b = t;
        break;
    case 3:
        out.r = p, out.g = q, out.b = value.v;
        break;
    case 4:
        out.r = t, out.g = p, out.b = value.v;
        break;
    default:
        out.r = value.v, out.g = p, out.b = q;
        break;
    }
    return out;
}

// The result also covers a gap between the two. An empty rectangle still counts by its position:
// (0, 0, 0, 0) with (10, 10, 5, 5) gives (0, 0, 15, 15).
Rect ControlUtils::rectUnion(const Rect& a, const Rect& b)
{
    const float x = std::min(a.getMinX(), b.getMinX());
    const float y = std::min(a.getMinY(), b.getMinY());
    const float width = std::max(a.getMaxX(), b.getMaxX()) - x;
    const float height = std::max(a.getMaxY(), b.getMaxY()) - y;
    return Rect(x, y, width, height);
}

} // namespace extension
} // namespace engine
