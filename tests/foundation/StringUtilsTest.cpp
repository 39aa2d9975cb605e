// Tests of the UTF-8 validation, the strict UTF-8 to UTF-16 conversion, the UTF-16 character
// classes, reading code points out of UTF-16 and Utf8String editing.
#include <gtest/gtest.h>

#include "foundation/base/StringUtils.h"

#include <string>

using namespace engine;

TEST(StringUtilsTest, LeadByteAnnouncesCharacterLength)
{
    const std::pair<unsigned char, int> cases[] = {{0x00, 1}, {0x41, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2},
                                                   {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4},
                                                   {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFF, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(StringUtils::getNumBytesForUTF8(c.first), c.second) << int(c.first);
}

TEST(StringUtilsTest, CountsCharactersOfWellFormedTextOnly)
{
    struct Case {
        const char* text;
        long count;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9", 1},
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 4},
        {"\xF4\x8F\xBF\xBF", 1},     // U+10FFFF, the last code point
        {"\xED\x9F\xBF", 1},         // U+D7FF, just below the surrogates
        {"\xC3", 0},                 // ends inside a character
        {"abc\xE2\x82", 0},          // ends inside a character
        {"\xED\xA0\x80", 0},         // encoded surrogate U+D800
        {"\xED\xBF\xBF", 0},         // encoded surrogate U+DFFF
        {"\xF4\x90\x80\x80", 0},     // above U+10FFFF
        {"\xC0\x80", 0},             // overlong NUL
        {"\xC1\xBF", 0},             // overlong
        {"\xE0\x80\xAF", 0},         // overlong
        {"\xF0\x80\x80\xAF", 0},     // overlong
        {"\x80", 0},                 // lone continuation byte
        {"\xC3\x28", 0},             // bad trailing byte
        {"\xF5\x80\x80\x80", 0},     // lead byte beyond the range
        {"\xF8\x88\x80\x80\x80", 0}, // five-byte form
        {"\xFC\x84\x80\x80\x80\x80", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtils::getUTF8StringLength(c.text), c.count) << c.text;
        EXPECT_EQ(UnicodeUtils::countUtf8Characters(c.text), c.count) << c.text;
    }
    EXPECT_EQ(StringUtils::getUTF8StringLength(nullptr), 0);
    EXPECT_EQ(UnicodeUtils::countUtf8Characters(std::string("a\0b", 3)), 3);
}

TEST(StringUtilsTest, ConvertsUtf8ToUtf16Strictly)
{
    std::u16string out;
    ASSERT_TRUE(UnicodeUtils::utf8ToUtf16("\xF0\x9F\x98\x80", out));
    EXPECT_EQ(out, (std::u16string{0xD83D, 0xDE00}));
    ASSERT_TRUE(UnicodeUtils::utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF", out));
    EXPECT_EQ(out, (std::u16string{0x61, 0xE9, 0x20AC, 0xDBFF, 0xDFFF}));
    ASSERT_TRUE(UnicodeUtils::utf8ToUtf16(std::string("a\0b", 3), out));
    EXPECT_EQ(out, (std::u16string{0x61, 0x00, 0x62}));

    for (const char* bad :
         {"ok\xED\xA0\x80", "\xED\xB0\x80", "\xF4\x90\x80\x80", "\xC3", "\xC0\xAF", "\xFF"}) {
        std::u16string untouched = u"keep";
        EXPECT_FALSE(UnicodeUtils::utf8ToUtf16(bad, untouched)) << bad;
        EXPECT_EQ(untouched, u"keep") << bad;
    }

    std::u16string cleared = u"old";
    EXPECT_TRUE(UnicodeUtils::utf8ToUtf16("", cleared));
    EXPECT_TRUE(cleared.empty());
}

TEST(StringUtilsTest, ConvertsUtf8ToNewTerminatedUtf16)
{
    int length = -1;
    char16_t* units = UnicodeUtils::utf8ToNewUtf16("h\xC3\xA9\xF0\x9F\x98\x80", &length);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::u16string(units), (std::u16string{0x68, 0xE9, 0xD83D, 0xDE00}));
    delete[] units;

    units = UnicodeUtils::utf8ToNewUtf16("", &length);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(units[0], 0);
    delete[] units;

    // With an explicit length, embedded NULs are characters; -1 means up to the first NUL.
    units = UnicodeUtils::utf8ToNewUtf16("a\0b", 3, &length);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(units[1], 0);
    EXPECT_EQ(units[2], u'b');
    delete[] units;
    units = UnicodeUtils::utf8ToNewUtf16("a\0b", -1, &length);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(length, 1);
    delete[] units;

    EXPECT_EQ(UnicodeUtils::utf8ToNewUtf16(nullptr, &length), nullptr);
    EXPECT_EQ(UnicodeUtils::utf8ToNewUtf16("\xED\xA0\x80", &length), nullptr);
    EXPECT_EQ(length, 0);
    // A length that cuts a character in two is ill-formed.
    EXPECT_EQ(UnicodeUtils::utf8ToNewUtf16("\xC3\xA9", 1, &length), nullptr);
}

TEST(StringUtilsTest, ClassifiesSpacesAndCjkAtRangeEdges)
{
    const std::pair<char16_t, bool> spaces[] = {
        {0x08, false},  {0x09, true},   {0x0D, true},    {0x0E, false},   {0x20, true},
        {0x21, false},  {0x85, true},   {0xA0, true},    {0x1680, true},  {0x1FFF, false},
        {0x2000, true}, {0x200A, true}, {0x200B, false}, {0x2028, true},  {0x2029, true},
        {0x202F, true}, {0x205F, true}, {0x3000, true},  {0x3001, false}, {u'a', false},
    };
    for (const auto& c : spaces)
        EXPECT_EQ(UnicodeUtils::isSpace(c.first), c.second) << std::hex << int(c.first);

    const std::pair<char16_t, bool> cjk[] = {
        {0x2E7F, false}, {0x2E80, true},  {0x2FDF, true},  {0x2FE0, false}, {0x2FF0, true},
        {0x4DFF, true},  {0x4E00, true},  {0x9FBF, true},  {0x9FC0, false}, {0xABFF, false},
        {0xAC00, true},  {0xD7AF, true},  {0xD7B0, false}, {0xF8FF, false}, {0xF900, true},
        {0xFAFF, true},  {0xFB00, false}, {0xFE30, true},  {0xFE4F, true},  {0xFE50, false},
    };
    for (const auto& c : cjk)
        EXPECT_EQ(UnicodeUtils::isCJK(c.first), c.second) << std::hex << int(c.first);
}

TEST(StringUtilsTest, ReadsSurrogatePairsAsOneCodePoint)
{
    const std::u16string text = {u'A', 0xD83D, 0xDE00, 0xDE00, 0xD83D, u'B', 0xDBFF, 0xDFFF, 0xD800};
    const struct {
        size_t index;
        int units;
        char32_t code;
    } cases[] = {
        {0, 1, U'A'},   {1, 2, 0x1F600},  // a pair
        {2, 1, 0xDE00},                   // its low half read alone
        {3, 1, 0xDE00},                   // a low unit first is no pair
        {4, 1, 0xD83D},                   // a high unit before a letter stands alone
        {5, 1, U'B'},   {6, 2, 0x10FFFF}, // the last code point
        {8, 1, 0xD800},                   // a high unit at the end
        {9, 0, 0},                        // past the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeUtils::unitsOfCharacterAt(text, c.index), c.units) << c.index;
        EXPECT_EQ(UnicodeUtils::codePointAt(text, c.index), c.code) << c.index;
    }
}

TEST(StringUtilsTest, Utf8StringEditsByCharacter)
{
    Utf8String text("\xC3\xA9");
    EXPECT_EQ(text.length(), 1u);
    EXPECT_TRUE(text.insertAt(text.length(), "a\xE2\x82\xAC"));
    EXPECT_EQ(text.length(), 3u);
    EXPECT_EQ(text.toString(), "\xC3\xA9"
                               "a\xE2\x82\xAC");
    EXPECT_FALSE(text.eraseAt(text.length()));
    EXPECT_FALSE(text.insertAt(4, "x"));
    EXPECT_EQ(text.toString(), "\xC3\xA9"
                               "a\xE2\x82\xAC");

    EXPECT_TRUE(text.insertAt(0, "\xF0\x9F\x98\x80"));
    EXPECT_TRUE(text.eraseAt(1));
    EXPECT_EQ(text.toString(), "\xF0\x9F\x98\x80"
                               "a\xE2\x82\xAC");

    // Ill-formed text gives no characters, both when assigned and when inserted.
    EXPECT_TRUE(text.insertAt(1, "\xED\xA0\x80"));
    EXPECT_EQ(text.length(), 3u);
    text.assign("ab\xC3");
    EXPECT_EQ(text.length(), 0u);
    EXPECT_EQ(text.toString(), "");
    EXPECT_FALSE(text.eraseAt(0));
}
