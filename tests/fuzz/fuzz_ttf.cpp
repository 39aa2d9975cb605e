// TrueType and OpenType fonts through the label path: Label::createWithTTF (plain, outlined or as
// a distance field, picked by the input size) reads the font with FreeType, renders glyphs into
// the atlas and lays text out. A font's table directory keeps byte-level mutations from reaching
// the tables, so most mutations change one table (its bytes, its tag, whether it is there) and
// write the font again with its directory right; an input that is not a font becomes one table of
// the fixture font.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzLabel.h"
#include "FuzzSupport.h"
#include "scene/FontAtlasCache.h"

namespace {

// One table held apart from its place in the file. The bytes are unpadded, and neither offset nor
// checksum is kept, because fuzzFontWrite derives both from the contents.
struct FuzzFontTable {
    uint32_t tag = 0;
    std::vector<uint8_t> bytes;
};

struct FuzzFont {
    uint32_t version = 0x00010000;
    std::vector<FuzzFontTable> tables;
};

// Packs four characters in big-endian order, as the directory stores them: "head" gives
// 0x68656164. The array of five is four characters and the NUL, so shorter names need trailing
// spaces, as in "cvt ". The uint8_t casts stop a negative char from spreading its sign into the
// higher bytes.
constexpr uint32_t fuzzFontTag(const char (&name)[5])
{
    return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
           (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

const uint32_t kFuzzFontTags[] = {
    fuzzFontTag("head"), fuzzFontTag("hhea"), fuzzFontTag("hmtx"), fuzzFontTag("maxp"), fuzzFontTag("cmap"),
    fuzzFontTag("glyf"), fuzzFontTag("loca"), fuzzFontTag("name"), fuzzFontTag("post"), fuzzFontTag("OS/2"),
    fuzzFontTag("kern"), fuzzFontTag("GPOS"), fuzzFontTag("GSUB"), fuzzFontTag("CFF "), fuzzFontTag("fpgm"),
    fuzzFontTag("prep"), fuzzFontTag("cvt "), fuzzFontTag("gasp"), fuzzFontTag("vhea"), fuzzFontTag("vmtx"),
};

// The tables of a single font (not a collection); false when the input is not one.
bool fuzzFontRead(const uint8_t* data, size_t size, FuzzFont& font)
{
    if (size < 12)
        return false;
    font.version = static_cast<uint32_t>(fuzz::getBig(data, 4));
    if (font.version != 0x00010000 && font.version != fuzzFontTag("true") &&
        font.version != fuzzFontTag("OTTO"))
        return false;
    // The directory must fit before any record is read: ten tables need 12 + 160 = 172 bytes. The
    // limit of 64 is also the one the mutator keeps to when it adds a table.
    const size_t count = fuzz::getBig(data + 4, 2);
    if (count == 0 || count > 64 || size < 12 + 16 * count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* record = data + 12 + 16 * i;
        const size_t offset = fuzz::getBig(record + 8, 4);
        const size_t length = fuzz::getBig(record + 12, 4);
        // Comparing against size - offset, once offset is known to be within size, avoids a sum
        // that could wrap. A failure here leaves the tables read so far in font, so the caller
        // must discard them.
        if (offset > size || length > size - offset)
            return false;
        FuzzFontTable table;
        table.tag = static_cast<uint32_t>(fuzz::getBig(record, 4));
        table.bytes.assign(data + offset, data + offset + length);
        font.tables.push_back(std::move(table));
    }
    return true;
}

// The font with its directory: tables in tag order, each at a 4-byte boundary with its checksum.
std::vector<uint8_t> fuzzFontWrite(FuzzFont& font)
{
    // Stable, so tables that share a tag after a mutation keep their relative order.
    std::stable_sort(font.tables.begin(), font.tables.end(),
                     [](const FuzzFontTable& a, const FuzzFontTable& b) { return a.tag < b.tag; });
    const size_t count = font.tables.size();
    // Finds the largest power of two not above the count, for the directory's binary search
    // fields. Ten tables give power 8 and selector 3, written as 128, 3 and 32.
    unsigned power = 1;
    unsigned selector = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    std::vector<uint8_t> out;
    fuzz::putBig(out, font.version, 4);
    fuzz::putBig(out, count, 2);
    fuzz::putBig(out, power * 16, 2);
    fuzz::putBig(out, selector, 2);
    fuzz::putBig(out, count * 16 - power * 16, 2);
    size_t offset = 12 + 16 * count;
    for (const FuzzFontTable& table : font.tables) {
        uint32_t sum = 0;
        // The checksum adds big-endian 32-bit words modulo 2^32, with zeros standing in past the
        // end. Bytes 01 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304.
        for (size_t i = 0; i < table.bytes.size(); i += 4) {
            uint32_t word = 0;
            for (size_t j = 0; j < 4; ++j)
                word = (word << 8) | (i + j < table.bytes.size() ? table.bytes[i + j] : 0);
            sum += word;
        }
        fuzz::putBig(out, table.tag, 4);
        fuzz::putBig(out, sum, 4);
        fuzz::putBig(out, offset, 4);
        fuzz::putBig(out, table.bytes.size(), 4);
        // The record holds the true length while the offset advances by the padded one: 5 bytes
        // move it by 8. This must agree with the padding in the loop below, or later records point
        // at the wrong bytes.
        offset += (table.bytes.size() + 3) & ~size_t(3);
    }
    for (const FuzzFontTable& table : font.tables) {
        out.insert(out.end(), table.bytes.begin(), table.bytes.end());
        // The header and directory take a multiple of 4 bytes, so rounding the whole output pads
        // each table exactly as the offsets assumed.
        out.resize((out.size() + 3) & ~size_t(3));
    }
    return out;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    fuzz::Mutation mutation(seed);
    // A draw of 0 hands the raw bytes to libFuzzer's own mutation, which can still produce headers
    // and directories that fuzzFontWrite would never write.
    if (mutation.below(5) == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    FuzzFont font;
    bool isFont = fuzzFontRead(data, size, font);
    if (!isFont) {
        static const std::vector<uint8_t> fixture = fuzz::readFixture("fonts/LabelTest.ttf");
        // Drops any tables a failed read left behind before the fixture is read into the same
        // object.
        font = FuzzFont();
        if (!fuzzFontRead(fixture.data(), fixture.size(), font))
            return LLVMFuzzerMutate(data, size, maxSize);
        // The input replaces the whole contents of one drawn table; an empty input leaves the
        // fixture as it is.
        if (size > 0)
            font.tables[mutation.below(static_cast<unsigned>(font.tables.size()))].bytes.assign(data,
                                                                                                data + size);
    }
    constexpr unsigned kTagCount = sizeof kFuzzFontTags / sizeof kFuzzFontTags[0];
    // A reference into the vector, so it is invalid once a case below erases or appends; nothing
    // after the switch may use it.
    FuzzFontTable& table = font.tables[mutation.below(static_cast<unsigned>(font.tables.size()))];
    // A font draws 0 to 7, half of which mutate a table's bytes. A non-font takes 8, the default,
    // since placing its bytes in the fixture was already the change.
    switch (isFont ? mutation.below(8) : 8) {
    case 0:
    case 1:
    case 2:
    case 3:
        fuzz::Mutation::mutatePiece(table.bytes, 1024);
        break;
    case 4:
        table.tag = kFuzzFontTags[mutation.below(kTagCount)];
        break;
    case 5:
        // The last table stays, because fuzzFontRead refuses a font with none.
        if (font.tables.size() > 1)
            font.tables.erase(font.tables.begin() +
                              mutation.below(static_cast<unsigned>(font.tables.size())));
        break;
    case 6:
        if (font.tables.size() < 64) {
            // Copied before push_back, which may reallocate the storage that table refers to.
            FuzzFontTable copy = table;
            copy.tag = kFuzzFontTags[mutation.below(kTagCount)];
            font.tables.push_back(std::move(copy));
        }
        break;
    case 7:
        std::swap(table.bytes, font.tables[mutation.below(static_cast<unsigned>(font.tables.size()))].bytes);
        break;
    default:
        break;
    }
    const size_t written = fuzz::Mutation::emit(fuzzFontWrite(font), data, maxSize);
    // A result of 0 from emit means there is no rebuilt font to return, so libFuzzer's mutation
    // provides the output instead.
    return written ? written : LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.ttf", data, size);
    engine::TTFConfig config(path, 14.0f);
    // The size selects both the label mode and, divided by 3, the layout value, so a given input
    // always takes the same path: 100 bytes give an outline and 33.
    switch (size % 3) {
    case 1:
        config.outlineSize = 2;
        break;
    case 2:
        config.distanceFieldEnabled = true;
        break;
    default:
        break;
    }
    // A null label, as for a font that cannot be loaded, skips the layout but still reaches
    // endInput.
    if (engine::Label* label = engine::Label::createWithTTF(config, fuzz::labelText()))
        fuzz::layOutLabel(label, size / 3);
    fuzz::endInput();
    return 0;
}
