// System-font text for engine::Device: fontconfig finds the family by name, Pango lays the text
// out (font fallback per character, bidirectional reordering, shaping, wrapping) and Cairo draws
// it, the stroke first and the fill over it, into a premultiplied RGBA bitmap. Lines are placed
// and aligned here.
//
// Sections: [FONTS] [LAYOUT] [RASTER] [DEVICE]
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>

#include "foundation/base/Log.h"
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

bool deviceFontconfigReady = false;
// Family name as asked -> font file ("" when fontconfig has no such family).
std::unordered_map<std::string, std::string> deviceFontFiles;

// Fontconfig keeps its caches behind offsets a leak checker cannot follow, until told to let them
// go. Only a build under the leak checker tells it so at exit: finishing fontconfig while cairo's
// font faces or Pango's loading thread still hold its caches fails fontconfig's own assertion,
// which a busy machine's short programs met now and again.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kDeviceFinishFontconfigAtExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kDeviceFinishFontconfigAtExit = true;
#else
constexpr bool kDeviceFinishFontconfigAtExit = false;
#endif
#else
constexpr bool kDeviceFinishFontconfigAtExit = false;
#endif

void deviceFontconfigFinish()
{
    FcFini();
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
        if (deviceFontconfigReady && kDeviceFinishFontconfigAtExit)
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

// The family Pango is asked for: the bare font name when that family is installed, else the
// fallback family; "" when not even the fallback exists. Characters the family lacks come from
// the fonts fontconfig ranks next for it (a colour emoji family draws its letters from a text
// font, a Latin family its emoji from the emoji font).
std::string deviceFamilyFor(const std::string& fontName)
{
    const std::string bare = deviceBareFontName(fontName);
    if (!deviceFindFamilyFile(bare).empty())
        return bare;
    return deviceFontFileFor(fontName).empty() ? std::string() : std::string(kDeviceFallbackFamily);
}

// One Pango context over a font map of its own, made on the first text and kept: glyph caches
// live as long as it does. Released before fontconfig lets its caches go.
PangoContext* deviceTextContext = nullptr;

void deviceTextFinish()
{
    if (!deviceTextContext)
        return;
    // The context holds our only reference to its font map. Cairo's process-wide caches are not
    // reset: Pango's thread that loads the font configuration keeps the map (and its font faces)
    // alive while it runs, and resetting caches still in use fails an assertion at exit. Registered
    // after fontconfig's finish, so it runs before it. Listing the families waits for that thread
    // to have loaded the configuration: a program that ends soon after its first text (a short
    // test on a busy machine) would otherwise finish fontconfig under the loading thread, whose
    // caches are still held, and fail fontconfig's own assertion at exit.
    PangoFontFamily** families = nullptr;
    int familyCount = 0;
    pango_font_map_list_families(pango_context_get_font_map(deviceTextContext), &families, &familyCount);
    g_free(families);
    g_object_unref(deviceTextContext);
    deviceTextContext = nullptr;
}

PangoContext* deviceContext()
{
    if (deviceTextContext)
        return deviceTextContext;
    PangoFontMap* map = pango_cairo_font_map_new();
    if (!map)
        return nullptr;
    deviceTextContext = pango_font_map_create_context(map);
    g_object_unref(map);
    if (!deviceTextContext)
        return nullptr;
    // Whole-pixel metrics and advances, greyscale coverage, light hinting: the same pixels on
    // every machine whatever its desktop settings say.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(deviceTextContext, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(deviceTextContext, 72.0);
    std::atexit(deviceTextFinish);
    return deviceTextContext;
}

// ---- [LAYOUT] -----------------------------------------------------------------------------------

// The text as well-formed UTF-8 without carriage returns: an ill-formed sequence, a surrogate or
// a value past U+10FFFF becomes U+FFFD so that it shows up rather than vanishes.
std::string deviceCleanUtf8(const char* text)
{
    std::string clean;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t length = std::strlen(text);
    clean.reserve(length);
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        int extra = -1;
        uint32_t code = 0;
        if (lead < 0x80) {
            extra = 0;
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
        }
        bool good = extra >= 0;
        for (int k = 1; good && k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= length || (bytes[i + k] & 0xC0) != 0x80)
                good = false;
            else
                code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // The shortest form only, and no surrogates.
        static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (!good || code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            clean += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (code != '\r')
            clean.append(text + i, static_cast<size_t>(extra) + 1);
        i += static_cast<size_t>(extra) + 1;
    }
    return clean;
}

// One text laid out with one font at one pixel size, wrapped at a width when one is given.
class DeviceTextLayout {
public:
    // maxWidth in pixels; not above 0 is unbounded.
    DeviceTextLayout(const char* text, const std::string& fontName, int pixelSize, double maxWidth)
    {
        if (pixelSize < 1 || pixelSize > kDeviceMaxFontSize)
            return;
        const std::string family = deviceFamilyFor(fontName);
        PangoContext* context = family.empty() ? nullptr : deviceContext();
        if (!context)
            return;
        _layout = pango_layout_new(context);
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, family.c_str());
        pango_font_description_set_style(description, PANGO_STYLE_NORMAL);
        pango_font_description_set_weight(description, PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(description, static_cast<double>(pixelSize) * PANGO_SCALE);
        pango_layout_set_font_description(_layout, description);
        pango_font_description_free(description);
        // Each paragraph takes its direction from its first strong character; lines are aligned
        // here, so a right-to-left paragraph stays where the alignment puts it.
        pango_layout_set_auto_dir(_layout, TRUE);
        pango_layout_set_alignment(_layout, PANGO_ALIGN_LEFT);
        // A word wider than the line is broken between its characters.
        if (maxWidth > 0.0 && maxWidth < kDeviceMaxBitmapSide * 4.0) {
            pango_layout_set_width(_layout, static_cast<int>(maxWidth * PANGO_SCALE));
            pango_layout_set_wrap(_layout, PANGO_WRAP_WORD_CHAR);
        }
        const std::string clean = deviceCleanUtf8(text);
        _empty = clean.empty();
        pango_layout_set_text(_layout, clean.c_str(), static_cast<int>(clean.size()));
    }
    ~DeviceTextLayout()
    {
        if (_layout)
            g_object_unref(_layout);
    }
    DeviceTextLayout(const DeviceTextLayout&) = delete;
    DeviceTextLayout& operator=(const DeviceTextLayout&) = delete;

    bool ok() const { return _layout != nullptr; }
    PangoLayout* layout() const { return _layout; }

    // The widest line by its logical extent and the height of all lines, rounded up; an empty
    // text takes no room.
    Size measure() const
    {
        if (_empty)
            return Size::ZERO;
        int widest = 0;
        for (GSList* l = pango_layout_get_lines_readonly(_layout); l; l = l->next) {
            PangoRectangle logical;
            pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(l->data), nullptr, &logical);
            widest = std::max(widest, logical.width);
        }
        PangoRectangle all;
        pango_layout_get_extents(_layout, nullptr, &all);
        return Size(std::ceil(static_cast<float>(widest) / PANGO_SCALE),
                    std::ceil(static_cast<float>(all.height) / PANGO_SCALE));
    }

private:
    PangoLayout* _layout = nullptr;
    bool _empty = true;
};

// ---- [RASTER] -----------------------------------------------------------------------------------

struct DeviceColor {
    double r, g, b, a; // 0-1, not premultiplied
};

// Puts the current point of `cr` at the baseline origin of each line, aligned in the rectangle
// [left, left + rectWidth) with the layout's top at `top`, and calls `draw` for the line.
template <typename Draw>
void deviceEachLine(cairo_t* cr, PangoLayout* layout, int left, int rectWidth, int top, int hAlign, Draw draw)
{
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        const long lineWidth = (logical.width + PANGO_SCALE - 1) / PANGO_SCALE;
        long x0 = left;
        if (hAlign == 2)
            x0 = left + rectWidth - lineWidth;
        else if (hAlign == 3)
            x0 = left + (rectWidth - lineWidth) / 2;
        const double baseline = top + static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
        cairo_move_to(cr, static_cast<double>(x0) - static_cast<double>(logical.x) / PANGO_SCALE, baseline);
        draw(line);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

// The stroke: the outlines of every glyph traced with a round pen `size` pixels wide, in one
// pass so that overlapping outlines do not darken. Glyphs without outlines (colour bitmaps)
// have no stroke.
void deviceStrokeLines(cairo_t* cr, PangoLayout* layout, int left, int rectWidth, int top, int hAlign,
                       const DeviceColor& color, double size)
{
    cairo_new_path(cr);
    deviceEachLine(cr, layout, left, rectWidth, top, hAlign,
                   [cr](PangoLayoutLine* line) { pango_cairo_layout_line_path(cr, line); });
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_set_line_width(cr, size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The fill: drawn opaque into a group and laid down with the fill alpha, so that colour glyphs
// fade with the text.
void deviceFillLines(cairo_t* cr, PangoLayout* layout, int left, int rectWidth, int top, int hAlign,
                     const DeviceColor& color)
{
    cairo_push_group(cr);
    cairo_set_source_rgb(cr, color.r, color.g, color.b);
    deviceEachLine(cr, layout, left, rectWidth, top, hAlign,
                   [cr](PangoLayoutLine* line) { pango_cairo_show_layout_line(cr, line); });
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, color.a);
}

// Cairo's native-endian premultiplied ARGB words as bytes red, green, blue, alpha.
void deviceCopyToRGBA(cairo_surface_t* surface, unsigned char* pixels, int width, int height)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        unsigned char* out = pixels + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = row[x];
            out[x * 4 + 0] = static_cast<unsigned char>(argb >> 16);
            out[x * 4 + 1] = static_cast<unsigned char>(argb >> 8);
            out[x * 4 + 2] = static_cast<unsigned char>(argb);
            out[x * 4 + 3] = static_cast<unsigned char>(argb >> 24);
        }
    }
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
    const size_t bytes = std::strlen(text);
    ENGINE_FAIL_IF(bytes > MAX_TEXT_BYTES, Size::ZERO,
                   "Device: a text of %zu bytes is not measured (at most %zu)", bytes, MAX_TEXT_BYTES);
    DeviceTextLayout layout(text, fontName, static_cast<int>(fontSize), constraint.width);
    if (!layout.ok())
        return Size::ZERO;
    return layout.measure();
}

Data Device::getTextureDataForText(const char* text, const FontDefinition& textDefinition, TextAlign align,
                                   int& width, int& height, bool& hasPremultipliedAlpha)
{
    Data result;
    if (!text)
        return result;
    const size_t textBytes = std::strlen(text);
    ENGINE_FAIL_IF(textBytes > MAX_TEXT_BYTES, result,
                   "Device: a text of %zu bytes is not drawn (at most %zu)", textBytes, MAX_TEXT_BYTES);

    const float constraintW = std::trunc(textDefinition._dimensions.width);
    const float constraintH = std::trunc(textDefinition._dimensions.height);
    DeviceTextLayout layout(text, textDefinition._fontName, textDefinition._fontSize, constraintW);
    ENGINE_FAIL_IF(!layout.ok(), result, "Device: no font for \"%s\" at size %d",
                   textDefinition._fontName.c_str(), textDefinition._fontSize);
    const Size measured = layout.measure();

    const int alignValue = static_cast<int>(align);
    const int vAlign = (alignValue >> 4) & 0x0F;
    const int hAlign = alignValue & 0x0F;

    float bitmapW = (constraintW != 0.0f && constraintW > measured.width) ? constraintW : measured.width;
    float bitmapH = (constraintH != 0.0f && constraintH > measured.height) ? constraintH : measured.height;
    const bool stroke = textDefinition._stroke._strokeEnabled;
    const float padding = stroke ? std::ceil(textDefinition._stroke._strokeSize) : 0.0f;
    bitmapW += 2.0f * padding;
    bitmapH += 2.0f * padding;
    // Sizes are checked while still floats: a box or a stroke past what an int holds (or not a
    // number) is refused before anything converts it.
    ENGINE_FAIL_IF(!(bitmapW >= 0.0f && bitmapH >= 0.0f && bitmapW <= kDeviceMaxBitmapSide &&
                     bitmapH <= kDeviceMaxBitmapSide && std::fabs(padding) <= kDeviceMaxBitmapSide),
                   result, "Device: text bitmap of %.0f x %.0f pixels refused", bitmapW, bitmapH);
    const int pad = static_cast<int>(padding);
    int startV = 0;
    if (constraintH > measured.height && vAlign != 1)
        startV = static_cast<int>(vAlign == 3 ? (constraintH - measured.height) * 0.5f
                                              : constraintH - measured.height);
    const int outW = static_cast<int>(bitmapW);
    const int outH = static_cast<int>(bitmapH);
    const size_t bytes = static_cast<size_t>(outW) * static_cast<size_t>(outH) * 4;
    auto* pixels = static_cast<unsigned char*>(std::calloc(bytes > 0 ? bytes : 1, 1));
    if (!pixels)
        return result;

    if (bytes > 0) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outW, outH);
        cairo_t* cr = cairo_create(surface);
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
            std::free(pixels);
            return result;
        }
        // The stroke straddles the glyph outlines; the padding keeps it inside the bitmap on
        // every side, so the text rectangle is inset by it.
        const int rectLeft = pad;
        const int rectWidth = outW - 2 * pad;
        const int top = pad + startV;
        if (stroke && textDefinition._stroke._strokeSize > 0.0f) {
            const DeviceColor strokeColor{
                textDefinition._stroke._strokeColor.r / 255.0, textDefinition._stroke._strokeColor.g / 255.0,
                textDefinition._stroke._strokeColor.b / 255.0, textDefinition._stroke._strokeAlpha / 255.0};
            deviceStrokeLines(cr, layout.layout(), rectLeft, rectWidth, top, hAlign, strokeColor,
                              textDefinition._stroke._strokeSize);
        }
        const DeviceColor fill{textDefinition._fontFillColor.r / 255.0,
                               textDefinition._fontFillColor.g / 255.0,
                               textDefinition._fontFillColor.b / 255.0, textDefinition._fontAlpha / 255.0};
        deviceFillLines(cr, layout.layout(), rectLeft, rectWidth, top, hAlign, fill);
        cairo_destroy(cr);
        deviceCopyToRGBA(surface, pixels, outW, outH);
        cairo_surface_destroy(surface);
    }

    width = outW;
    height = outH;
    result.fastSet(pixels, static_cast<int>(bytes));
    hasPremultipliedAlpha = true;
    return result;
}

} // namespace engine
