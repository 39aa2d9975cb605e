// System-font text for engine::Device: fontconfig finds the font file by family name, FreeType
// renders the glyphs, and the lines are laid out, wrapped, aligned, stroked and filled here into
// a premultiplied RGBA bitmap.
//
// Sections: [FONTS] [LAYOUT] [RASTER] [DEVICE]
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "foundation/base/Log.h"
#include "foundation/base/StringUtils.h"
#include "platform/Device.h"

namespace engine {

namespace {

// ---- [FONTS] ------------------------------------------------------------------------------------

// The family every machine has (fonts-dejavu-core), used for names that are not installed.
constexpr const char* kDeviceFallbackFamily = "DejaVu Sans";
constexpr const char* kDeviceFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A bitmap side larger than this is refused rather than allocated.
constexpr int kDeviceMaxBitmapSide = 16384;
constexpr int kDeviceMaxFontSize = 4096;

FT_Library deviceTextLibrary = nullptr;
bool deviceFontconfigReady = false;
// Family name as asked -> font file ("" when fontconfig has no such family).
std::unordered_map<std::string, std::string> deviceFontFiles;

void deviceFontconfigFinish()
{
    FcFini();
}

bool deviceTextInitLibrary()
{
    if (!deviceTextLibrary && FT_Init_FreeType(&deviceTextLibrary) != 0) {
        deviceTextLibrary = nullptr;
        return false;
    }
    return true;
}

// The bare font name: the last path component without its extension.
std::string deviceBareFontName(const std::string& fontName)
{
    std::string name = fontName;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    return name;
}

// The file of an installed family of exactly that name (fontconfig answers every query with its
// closest font; a substitute is not what was asked for).
std::string deviceFindFamilyFile(const std::string& family)
{
    auto cached = deviceFontFiles.find(family);
    if (cached != deviceFontFiles.end())
        return cached->second;

    std::string file;
    if (!deviceFontconfigReady) {
        deviceFontconfigReady = FcInit() == FcTrue;
        // Fontconfig keeps caches of its own until told to let them go.
        if (deviceFontconfigReady)
            std::atexit(deviceFontconfigFinish);
    }
    if (deviceFontconfigReady && !family.empty()) {
        FcPattern* pattern = FcPatternCreate();
        if (pattern) {
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
            FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            if (match) {
                bool sameFamily = false;
                FcChar8* value = nullptr;
                for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
                    if (strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0)
                        sameFamily = true;
                if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
                    file = reinterpret_cast<const char*>(value);
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
    }
    deviceFontFiles[family] = file;
    return file;
}

std::string deviceFontFileFor(const std::string& fontName)
{
    std::string file = deviceFindFamilyFile(deviceBareFontName(fontName));
    if (file.empty())
        file = deviceFindFamilyFile(kDeviceFallbackFamily);
    if (file.empty()) {
        FILE* probe = std::fopen(kDeviceFallbackFile, "rb");
        if (probe) {
            std::fclose(probe);
            file = kDeviceFallbackFile;
        }
    }
    return file;
}

// One face at one pixel size, open for the length of one call.
class DeviceTextFace {
public:
    DeviceTextFace(const std::string& fontName, int pixelSize)
    {
        if (pixelSize < 1 || pixelSize > kDeviceMaxFontSize || !deviceTextInitLibrary())
            return;
        const std::string file = deviceFontFileFor(fontName);
        if (file.empty())
            return;
        if (FT_New_Face(deviceTextLibrary, file.c_str(), 0, &_face) != 0) {
            _face = nullptr;
            return;
        }
        if (FT_Select_Charmap(_face, FT_ENCODING_UNICODE) != 0 ||
            FT_Set_Char_Size(_face, pixelSize * 64, pixelSize * 64, 72, 72) != 0) {
            FT_Done_Face(_face);
            _face = nullptr;
            return;
        }
        _ascender = static_cast<int>(std::lround(_face->size->metrics.ascender / 64.0));
        _lineHeight = static_cast<int>(std::lround(_face->size->metrics.height / 64.0));
        if (_lineHeight < 1)
            _lineHeight = pixelSize;
    }
    ~DeviceTextFace()
    {
        if (_face)
            FT_Done_Face(_face);
    }
    DeviceTextFace(const DeviceTextFace&) = delete;
    DeviceTextFace& operator=(const DeviceTextFace&) = delete;

    bool ok() const { return _face != nullptr; }
    FT_Face face() const { return _face; }
    int ascender() const { return _ascender; }
    int lineHeight() const { return _lineHeight; }

    // Horizontal advance of a character in 26.6 pixels.
    long advance(uint32_t code)
    {
        auto found = _advances.find(code);
        if (found != _advances.end())
            return found->second;
        long value = 0;
        if (FT_Load_Char(_face, code, FT_LOAD_DEFAULT) == 0)
            value = _face->glyph->advance.x;
        _advances[code] = value;
        return value;
    }

    long kerning(uint32_t left, uint32_t right) const
    {
        if (!FT_HAS_KERNING(_face))
            return 0;
        const FT_UInt a = FT_Get_Char_Index(_face, left);
        const FT_UInt b = FT_Get_Char_Index(_face, right);
        FT_Vector delta{0, 0};
        if (a == 0 || b == 0 || FT_Get_Kerning(_face, a, b, FT_KERNING_DEFAULT, &delta) != 0)
            return 0;
        return delta.x;
    }

private:
    FT_Face _face = nullptr;
    int _ascender = 0;
    int _lineHeight = 0;
    std::unordered_map<uint32_t, long> _advances;
};

// ---- [LAYOUT] -----------------------------------------------------------------------------------

struct DeviceTextGlyph {
    uint32_t code;
    long x; // pen position in 26.6 from the line's start
};

struct DeviceTextLine {
    std::vector<DeviceTextGlyph> glyphs;
    long width = 0; // 26.6
};

// Code points of a UTF-8 text; ill-formed bytes become U+FFFD so that they show up rather than
// vanish.
std::vector<uint32_t> deviceDecodeUtf8(const char* text)
{
    std::vector<uint32_t> codes;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t length = std::strlen(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        int extra = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            codes.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool good = true;
        for (int k = 1; good && k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= length || (bytes[i + k] & 0xC0) != 0x80)
                good = false;
            else
                code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        if (!good) {
            codes.push_back(0xFFFD);
            ++i;
            continue;
        }
        codes.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return codes;
}

bool deviceIsSpace(uint32_t code)
{
    return code <= 0xFFFF && UnicodeUtils::isSpace(static_cast<char16_t>(code));
}

bool deviceIsCJK(uint32_t code)
{
    return code <= 0xFFFF && UnicodeUtils::isCJK(static_cast<char16_t>(code));
}

// Breaks the text into lines at its newlines and, when maxWidth > 0 (26.6), wraps each line at
// word boundaries; a word wider than the line is broken between characters, and CJK text may
// break between any two characters. Spaces at a wrap hang past the edge and do not count.
std::vector<DeviceTextLine> deviceLayoutLines(DeviceTextFace& face, const std::vector<uint32_t>& codes,
                                              long maxWidth)
{
    std::vector<DeviceTextLine> lines;
    DeviceTextLine line;
    long pen = 0;
    uint32_t previous = 0;
    // Where the line may be broken: index into line.glyphs of the first glyph of the next line.
    size_t breakAt = 0;

    auto lineWidthOf = [](const DeviceTextLine& l, DeviceTextFace& f, size_t end) {
        // Without the spaces that end it.
        while (end > 0 && deviceIsSpace(l.glyphs[end - 1].code))
            --end;
        if (end == 0)
            return 0L;
        const DeviceTextGlyph& last = l.glyphs[end - 1];
        return last.x + f.advance(last.code);
    };

    auto finishLine = [&](DeviceTextLine& l, long width) {
        l.width = width;
        lines.push_back(std::move(l));
        l = DeviceTextLine();
    };

    for (size_t i = 0; i <= codes.size(); ++i) {
        if (i == codes.size() || codes[i] == '\n') {
            long width = 0;
            if (!line.glyphs.empty()) {
                const DeviceTextGlyph& last = line.glyphs.back();
                width = last.x + face.advance(last.code);
            }
            finishLine(line, width);
            pen = 0;
            previous = 0;
            breakAt = 0;
            continue;
        }
        const uint32_t code = codes[i];
        if (code == '\r')
            continue;
        if (previous)
            pen += face.kerning(previous, code);
        const long advance = face.advance(code);
        if (maxWidth > 0 && !line.glyphs.empty() && !deviceIsSpace(code) && pen + advance > maxWidth) {
            // A break inside a word only when the word has no earlier place to break.
            size_t cut = breakAt > 0 ? breakAt : line.glyphs.size();
            if (deviceIsCJK(code) || deviceIsCJK(line.glyphs.back().code))
                cut = line.glyphs.size();
            DeviceTextLine rest;
            rest.glyphs.assign(line.glyphs.begin() + static_cast<long>(cut), line.glyphs.end());
            line.glyphs.resize(cut);
            const long width = lineWidthOf(line, face, line.glyphs.size());
            finishLine(line, width);
            // The carried-over glyphs start the new line; leading spaces are dropped.
            size_t skip = 0;
            while (skip < rest.glyphs.size() && deviceIsSpace(rest.glyphs[skip].code))
                ++skip;
            pen = 0;
            for (size_t k = skip; k < rest.glyphs.size(); ++k) {
                line.glyphs.push_back({rest.glyphs[k].code, pen});
                pen += face.advance(rest.glyphs[k].code);
            }
            breakAt = 0;
        }
        line.glyphs.push_back({code, pen});
        pen += advance;
        previous = code;
        if (deviceIsSpace(code) || deviceIsCJK(code))
            breakAt = line.glyphs.size();
    }
    return lines;
}

// ---- [RASTER] -----------------------------------------------------------------------------------

struct DeviceColor {
    float r, g, b, a; // 0-1, not premultiplied
};

// Source-over of one coverage bitmap in one colour into premultiplied RGBA rows.
void deviceBlend(unsigned char* pixels, int width, int height, const FT_Bitmap& bitmap, int left, int top,
                 const DeviceColor& color)
{
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    for (unsigned int row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= height)
            continue;
        const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        for (unsigned int col = 0; col < bitmap.width; ++col) {
            const int x = left + static_cast<int>(col);
            if (x < 0 || x >= width || src[col] == 0)
                continue;
            const float alpha = color.a * (static_cast<float>(src[col]) / 255.0f);
            unsigned char* dst = pixels + (static_cast<size_t>(y) * width + x) * 4;
            const float keep = 1.0f - alpha;
            const float channels[3] = {color.r, color.g, color.b};
            for (int c = 0; c < 3; ++c) {
                const float value = channels[c] * alpha * 255.0f + static_cast<float>(dst[c]) * keep;
                dst[c] = static_cast<unsigned char>(std::min(255.0f, value + 0.5f));
            }
            const float a = alpha * 255.0f + static_cast<float>(dst[3]) * keep;
            dst[3] = static_cast<unsigned char>(std::min(255.0f, a + 0.5f));
        }
    }
}

// Draws the laid-out lines with their top at `top` into the rectangle [left, left + rectWidth).
void deviceDrawLines(DeviceTextFace& face, const std::vector<DeviceTextLine>& lines, unsigned char* pixels,
                     int width, int height, int left, int rectWidth, int top, int hAlign,
                     const DeviceColor& color, FT_Stroker stroker)
{
    for (size_t index = 0; index < lines.size(); ++index) {
        const DeviceTextLine& line = lines[index];
        const long lineWidth = (line.width + 63) / 64;
        long x0 = left;
        if (hAlign == 2)
            x0 = left + rectWidth - lineWidth;
        else if (hAlign == 3)
            x0 = left + (rectWidth - lineWidth) / 2;
        const long baseline = top + static_cast<long>(index) * face.lineHeight() + face.ascender();
        if (baseline - face.lineHeight() > height)
            break;
        for (const DeviceTextGlyph& glyph : line.glyphs) {
            if (deviceIsSpace(glyph.code))
                continue;
            const long penX = x0 * 64 + glyph.x;
            if (!stroker) {
                if (FT_Load_Char(face.face(), glyph.code, FT_LOAD_RENDER) != 0)
                    continue;
                const FT_GlyphSlot slot = face.face()->glyph;
                deviceBlend(pixels, width, height, slot->bitmap,
                            static_cast<int>(penX / 64) + slot->bitmap_left,
                            static_cast<int>(baseline) - slot->bitmap_top, color);
                continue;
            }
            if (FT_Load_Char(face.face(), glyph.code, FT_LOAD_NO_BITMAP) != 0 ||
                face.face()->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                continue;
            FT_Glyph outline = nullptr;
            if (FT_Get_Glyph(face.face()->glyph, &outline) != 0)
                continue;
            if (FT_Glyph_Stroke(&outline, stroker, 1) == 0 &&
                FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(outline);
                deviceBlend(pixels, width, height, bitmapGlyph->bitmap,
                            static_cast<int>(penX / 64) + bitmapGlyph->left,
                            static_cast<int>(baseline) - bitmapGlyph->top, color);
            }
            FT_Done_Glyph(outline);
        }
    }
}

Size deviceMeasure(DeviceTextFace& face, const std::vector<DeviceTextLine>& lines)
{
    long widest = 0;
    for (const DeviceTextLine& line : lines)
        widest = std::max(widest, line.width);
    const bool empty = lines.size() == 1 && lines[0].glyphs.empty();
    const float height = empty ? 0.0f : static_cast<float>(lines.size() * face.lineHeight());
    return Size(std::ceil(static_cast<float>(widest) / 64.0f), std::ceil(height));
}

long deviceWrapWidth(float constraintWidth)
{
    return constraintWidth > 0.0f ? static_cast<long>(constraintWidth * 64.0f) : 0;
}

} // namespace

// ---- [DEVICE] -----------------------------------------------------------------------------------

std::string Device::getSystemFontPath(const std::string& fontName)
{
    return deviceFontFileFor(fontName);
}

Size Device::measureText(const char* text, const std::string& fontName, float fontSize,
                         const Size& constraint)
{
    if (!text)
        return Size::ZERO;
    DeviceTextFace face(fontName, static_cast<int>(fontSize));
    if (!face.ok())
        return Size::ZERO;
    const std::vector<DeviceTextLine> lines =
        deviceLayoutLines(face, deviceDecodeUtf8(text), deviceWrapWidth(constraint.width));
    return deviceMeasure(face, lines);
}

Data Device::getTextureDataForText(const char* text, const FontDefinition& textDefinition, TextAlign align,
                                   int& width, int& height, bool& hasPremultipliedAlpha)
{
    Data result;
    if (!text)
        return result;

    DeviceTextFace face(textDefinition._fontName, textDefinition._fontSize);
    if (!face.ok()) {
        engine::log("Device: no font for \"%s\" at size %d", textDefinition._fontName.c_str(),
                    textDefinition._fontSize);
        return result;
    }
    const float constraintW = std::trunc(textDefinition._dimensions.width);
    const float constraintH = std::trunc(textDefinition._dimensions.height);
    const std::vector<DeviceTextLine> lines =
        deviceLayoutLines(face, deviceDecodeUtf8(text), deviceWrapWidth(constraintW));
    const Size measured = deviceMeasure(face, lines);

    const int alignValue = static_cast<int>(align);
    const int vAlign = (alignValue >> 4) & 0x0F;
    const int hAlign = alignValue & 0x0F;

    int startV = 0;
    if (constraintH > measured.height && vAlign != 1)
        startV = static_cast<int>(vAlign == 3 ? (constraintH - measured.height) * 0.5f
                                              : constraintH - measured.height);

    float bitmapW = (constraintW != 0.0f && constraintW > measured.width) ? constraintW : measured.width;
    float bitmapH = (constraintH != 0.0f && constraintH > measured.height) ? constraintH : measured.height;
    const bool stroke = textDefinition._stroke._strokeEnabled;
    const int pad = stroke ? static_cast<int>(std::ceil(textDefinition._stroke._strokeSize)) : 0;
    bitmapW += static_cast<float>(2 * pad);
    bitmapH += static_cast<float>(2 * pad);
    if (!(bitmapW >= 0.0f && bitmapH >= 0.0f && bitmapW <= kDeviceMaxBitmapSide &&
          bitmapH <= kDeviceMaxBitmapSide)) {
        engine::log("Device: text bitmap of %d x %d pixels refused", static_cast<int>(bitmapW),
                    static_cast<int>(bitmapH));
        return result;
    }
    const int outW = static_cast<int>(bitmapW);
    const int outH = static_cast<int>(bitmapH);
    const size_t bytes = static_cast<size_t>(outW) * static_cast<size_t>(outH) * 4;
    auto* pixels = static_cast<unsigned char*>(std::calloc(bytes > 0 ? bytes : 1, 1));
    if (!pixels)
        return result;

    // The stroke straddles the glyph outlines; the padding keeps it inside the bitmap on every
    // side, so the text rectangle is inset by it.
    const int rectLeft = pad;
    const int rectWidth = outW - 2 * pad;
    const int top = pad + startV;

    if (stroke) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(deviceTextLibrary, &stroker) == 0) {
            const auto radius = static_cast<FT_Fixed>(textDefinition._stroke._strokeSize * 0.5f * 64.0f);
            FT_Stroker_Set(stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            const DeviceColor strokeColor{textDefinition._stroke._strokeColor.r / 255.0f,
                                          textDefinition._stroke._strokeColor.g / 255.0f,
                                          textDefinition._stroke._strokeColor.b / 255.0f,
                                          textDefinition._stroke._strokeAlpha / 255.0f};
            deviceDrawLines(face, lines, pixels, outW, outH, rectLeft, rectWidth, top, hAlign, strokeColor,
                            stroker);
            FT_Stroker_Done(stroker);
        }
    }
    const DeviceColor fill{textDefinition._fontFillColor.r / 255.0f, textDefinition._fontFillColor.g / 255.0f,
                           textDefinition._fontFillColor.b / 255.0f, textDefinition._fontAlpha / 255.0f};
    deviceDrawLines(face, lines, pixels, outW, outH, rectLeft, rectWidth, top, hAlign, fill, nullptr);

    width = outW;
    height = outH;
    result.fastSet(pixels, static_cast<int>(bytes));
    hasPremultipliedAlpha = true;
    return result;
}

} // namespace engine
