// The fonts the text benchmarks draw with: DejaVu Sans at 20 pixels as a TrueType font, and as a
// bitmap font this header writes from the same face, so that both kinds draw the same glyphs.
// Header-only; the program links FreeType through the engine.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/base/Ref.h"
#include "platform/Image.h"

namespace bench {

constexpr const char* kBenchFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBenchFontFamily = "DejaVu Sans";
constexpr int kBenchFontPixels = 20;

struct BenchGlyph {
    int code = 0;
    int width = 0, height = 0;
    int left = 0, top = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

// The glyphs of the codes from first to last that the face has, at kBenchFontPixels.
inline std::vector<BenchGlyph> rasteriseBenchGlyphs(int first, int last, int& ascender, int& lineHeight)
{
    std::vector<BenchGlyph> glyphs;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return glyphs;
    if (FT_New_Face(library, kBenchFontFile, 0, &face) == 0) {
        FT_Set_Char_Size(face, kBenchFontPixels * 64, kBenchFontPixels * 64, 72, 72);
        ascender = static_cast<int>(face->size->metrics.ascender >> 6);
        lineHeight = static_cast<int>(face->size->metrics.height >> 6);
        for (int code = first; code <= last; ++code) {
            if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            BenchGlyph glyph;
            glyph.code = code;
            glyph.width = static_cast<int>(slot->bitmap.width);
            glyph.height = static_cast<int>(slot->bitmap.rows);
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.advance = static_cast<int>(slot->advance.x >> 6);
            for (int row = 0; row < glyph.height; ++row)
                for (int col = 0; col < glyph.width; ++col)
                    glyph.coverage.push_back(slot->bitmap.buffer[row * slot->bitmap.pitch + col]);
            glyphs.push_back(std::move(glyph));
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return glyphs;
}

// Puts a glyph's coverage into an RGBA picture at (x, y) as premultiplied white.
inline void blitBenchGlyph(std::vector<uint8_t>& rgba, int pictureWidth, const BenchGlyph& glyph, int x,
                           int y)
{
    for (int row = 0; row < glyph.height; ++row)
        for (int col = 0; col < glyph.width; ++col) {
            uint8_t* p = &rgba[(static_cast<size_t>(y + row) * pictureWidth + (x + col)) * 4];
            const uint8_t a = glyph.coverage[static_cast<size_t>(row * glyph.width + col)];
            p[0] = p[1] = p[2] = p[3] = a;
        }
}

// A bitmap font of the characters of `alphabet` in `folder`: one page, the glyphs in rows, and
// its .fnt description, text.fnt (empty when it could not be written).
inline std::string writeBenchBitmapFont(const std::string& folder, const std::string& alphabet)
{
    int ascender = 0;
    int lineHeight = 0;
    std::vector<BenchGlyph> all = rasteriseBenchGlyphs(' ', 'z', ascender, lineHeight);
    std::vector<BenchGlyph> glyphs;
    for (BenchGlyph& glyph : all)
        if (alphabet.find(static_cast<char>(glyph.code)) != std::string::npos)
            glyphs.push_back(std::move(glyph));
    if (glyphs.size() != alphabet.size())
        return {};
    const int pageW = 256;
    const int pageH = 128;
    std::vector<uint8_t> page(static_cast<size_t>(pageW * pageH * 4), 0);
    std::string chars;
    int x = 1;
    int y = 1;
    for (const BenchGlyph& glyph : glyphs) {
        if (x + glyph.width + 1 > pageW) {
            x = 1;
            y += lineHeight + 1;
        }
        if (y + glyph.height + 1 > pageH)
            return {};
        blitBenchGlyph(page, pageW, glyph, x, y);
        chars += "char id=" + std::to_string(glyph.code) + " x=" + std::to_string(x) +
                 " y=" + std::to_string(y) + " width=" + std::to_string(glyph.width) +
                 " height=" + std::to_string(glyph.height) + " xoffset=" + std::to_string(glyph.left) +
                 " yoffset=" + std::to_string(ascender - glyph.top) +
                 " xadvance=" + std::to_string(glyph.advance) + " page=0 chnl=15\n";
        x += glyph.width + 1;
    }
    const auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithRawData(page.data(), static_cast<ssize_t>(page.size()), pageW, pageH, 8, true) ||
        !image->saveToPath(folder + "/text_page.png", false))
        return {};
    const std::string path = folder + "/text.fnt";
    std::ofstream fnt(path);
    fnt << "info face=\"" << kBenchFontFamily << "\" size=" << kBenchFontPixels
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n"
        << "common lineHeight=" << lineHeight << " base=" << ascender << " scaleW=" << pageW
        << " scaleH=" << pageH << " pages=1 packed=0\n"
        << "page id=0 file=\"text_page.png\"\n"
        << "chars count=" << glyphs.size() << "\n"
        << chars;
    return fnt.flush() ? path : std::string();
}

// Removes what writeBenchBitmapFont wrote into `folder`.
inline void removeBenchBitmapFont(const std::string& folder)
{
    std::remove((folder + "/text.fnt").c_str());
    std::remove((folder + "/text_page.png").c_str());
}

} // namespace bench
