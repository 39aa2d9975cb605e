// engine::Device: the platform services the engine and the scripts use: screen density, the
// accelerometer, keeping the screen on, vibration, and rendering a string with a system font into
// an RGBA bitmap (what textures made from strings are built from). Also the plain records that
// describe such a text: FontDefinition and the two alignment enumerations.
//
// On this platform Pango lays the text out with the fonts fontconfig knows and Cairo draws it. A
// family that is not installed falls back to DejaVu Sans; characters the family lacks come from
// the fonts fontconfig ranks next for it (a CJK font, the colour emoji font); each paragraph is
// reordered by its direction and every script shaped (Arabic letters join). With the same fonts
// installed the same text gives the same pixels on every machine. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/base/Data.h"
#include "foundation/base/Types.h"
#include "foundation/math/Geometry.h"

namespace engine {

enum class TextHAlignment : int { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment : int { TOP = 0, CENTER = 1, BOTTOM = 2 };

struct FontShadow {
    bool _shadowEnabled = false;
    Size _shadowOffset;
    float _shadowBlur = 0.0f;
    // 0 to 1.
    float _shadowOpacity = 0.0f;
};

struct FontStroke {
    bool _strokeEnabled = false;
    Color3B _strokeColor = Color3B::BLACK;
    uint8_t _strokeAlpha = 255;
    float _strokeSize = 0.0f;
};

// A system-font text: which font, how large, where it goes and in which colours. Dimensions of
// zero mean unbounded. The platform renderer reads everything but the shadow.
struct FontDefinition {
    std::string _fontName;
    int _fontSize = 0;
    TextHAlignment _alignment = TextHAlignment::CENTER;
    TextVAlignment _vertAlignment = TextVAlignment::TOP;
    Size _dimensions;
    Color3B _fontFillColor = Color3B::WHITE;
    uint8_t _fontAlpha = 255;
    FontShadow _shadow;
    FontStroke _stroke;
};

class Device {
public:
    // The alignment argument of text rendering: the low nibble is horizontal (1 left, 2 right,
    // 3 centre), the next one vertical (1 top, 2 bottom, 3 centre). Other values may be passed
    // through static_cast; only the two nibbles are read.
    enum class TextAlign : int {
        CENTER = 0x33,
        TOP = 0x13,
        TOP_RIGHT = 0x12,
        RIGHT = 0x32,
        BOTTOM_RIGHT = 0x22,
        BOTTOM = 0x23,
        BOTTOM_LEFT = 0x21,
        LEFT = 0x31,
        TOP_LEFT = 0x11,
    };

    // Dots per inch of the screen: SDL's figure for the first display when it reports one, else
    // 160. Computed on the first call and kept.
    static int getDPI();
    // Replaces the kept figure (tests; a value below 1 makes the next getDPI ask again).
    static void setDPI(int dpi);

    static void setAccelerometerEnabled(bool isEnabled);
    static void setAccelerometerInterval(float interval);

    // True keeps the screen on: the screen saver is held off while the program runs.
    static void setKeepScreenOn(bool value);
    static bool isKeepScreenOn();

    // There is no vibration motor here: the request is logged and nothing else happens.
    static void vibrate(float duration);

    // The longest text the system-font renderer lays out, in bytes of UTF-8: laying out costs
    // about half a microsecond a byte, so a longer text is refused before the work, not after it
    // (the bitmap of so long a text would be refused anyway at any legible size).
    static constexpr size_t MAX_TEXT_BYTES = 65536;

    // Renders `text` into premultiplied RGBA rows, top row first, no padding. Empty for a null
    // text, a text over MAX_TEXT_BYTES, when no font (not even the fallback) can be opened, or
    // when the bitmap would be unreasonably large (each but the null text with one log line); the
    // out arguments are then left alone.
    static Data getTextureDataForText(const char* text, const FontDefinition& textDefinition, TextAlign align,
                                      int& width, int& height, bool& hasPremultipliedAlpha);

    // The size the text takes with the named font at `fontSize` pixels, wrapped at the
    // constraint's width; a side not above 0 is unbounded. Both sides rounded up; zero for a text
    // over MAX_TEXT_BYTES (with one log line).
    static Size measureText(const char* text, const std::string& fontName, float fontSize,
                            const Size& constraint);

    // The font file the system-font renderer uses for a font name (a path or a name with an
    // extension selects the font by its bare name); "" when not even the fallback exists.
    static std::string getSystemFontPath(const std::string& fontName);

private:
    Device() = delete;
};

} // namespace engine
