// Tests of ByteCursor: both byte orders of every width, reads at and past the end of the data,
// the failure mark that stays, and sub-ranges that stop at their own end.
#include <gtest/gtest.h>

#include "foundation/base/ByteCursor.h"

#include <cstdint>
#include <functional>
#include <string>

using namespace engine;

namespace {

// Checks ByteCursor's reads, moves and sub-ranges on small arrays with known contents. In this
// shared array the byte at offset n has the value n + 1, so a result shows both where a read began
// and in which order it took the bytes. The tests also follow the failure mark, which stays once
// it is set and belongs to one cursor: a failure inside a taken range does not reach its parent.
const uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};

} // namespace

TEST(ByteCursorTest, ReadsEachWidthInBothByteOrdersAndFailsOnePastTheEnd)
{
    struct Case {
        const char* name;
        size_t width;
        // Each reader's result is widened to uint64_t, so one table can hold every width.
        std::function<uint64_t(ByteCursor&)> read;
        uint64_t expected;
    };
    // The expected values follow from the first bytes of kBytes: 01 02 is 0x0201 with the low byte
    // first and 0x0102 with the high byte first.
    const Case cases[] = {
        {"u8", 1, [](ByteCursor& c) { return c.readU8(); }, 0x01},
        {"u16le", 2, [](ByteCursor& c) { return c.readU16LE(); }, 0x0201},
        {"u16be", 2, [](ByteCursor& c) { return c.readU16BE(); }, 0x0102},
        {"u32le", 4, [](ByteCursor& c) { return c.readU32LE(); }, 0x04030201},
        {"u32be", 4, [](ByteCursor& c) { return c.readU32BE(); }, 0x01020304},
        {"u64le", 8, [](ByteCursor& c) { return c.readU64LE(); }, 0x0807060504030201},
        {"u64be", 8, [](ByteCursor& c) { return c.readU64BE(); }, 0x0102030405060708},
        {"ube3", 3, [](ByteCursor& c) { return c.readUBE(3); }, 0x010203},
        {"ube8", 8, [](ByteCursor& c) { return c.readUBE(8); }, 0x0102030405060708},
    };
    for (const Case& c : cases) {
        // Exactly enough bytes: the read succeeds and ends the data.
        ByteCursor exact(kBytes, c.width);
        EXPECT_EQ(c.read(exact), c.expected) << c.name;
        EXPECT_FALSE(exact.failed()) << c.name;
        EXPECT_EQ(exact.remaining(), 0u) << c.name;

        // One byte short: nothing is read, the value is zero and the cursor is at the end.
        ByteCursor shortBy1(kBytes, c.width - 1);
        EXPECT_EQ(c.read(shortBy1), 0u) << c.name;
        EXPECT_TRUE(shortBy1.failed()) << c.name;
        EXPECT_EQ(shortBy1.remaining(), 0u) << c.name;
    }
}

TEST(ByteCursorTest, SignedAndFloatReadsKeepTheirBits)
{
    const uint8_t minusTwo[] = {0xFE, 0xFF};
    // Low byte first, FE FF is 0xFFFE, which is -2 in 16 signed bits; a reader that widened it
    // without the sign would give 65534.
    EXPECT_EQ(ByteCursor(minusTwo, 2).readI16LE(), -2);
    const uint8_t minusThree[] = {0xFF, 0xFF, 0xFF, 0xFD};
    EXPECT_EQ(ByteCursor(minusThree, 4).readI32BE(), -3);
    const uint8_t oneAndHalf32[] = {0x3F, 0xC0, 0x00, 0x00};
    // 0x3FC00000 is the IEEE 754 single for 1.5, so the bits must be reinterpreted, not converted
    // as an integer.
    EXPECT_EQ(ByteCursor(oneAndHalf32, 4).readF32BE(), 1.5f);
    const uint8_t rate44100[] = {0x40, 0xE5, 0x88, 0x80, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(ByteCursor(rate44100, 8).readF64BE(), 44100.0);
}

TEST(ByteCursorTest, AFailedCursorStaysFailedAndReadsNothingMore)
{
    struct Case {
        const char* name;
        std::function<void(ByteCursor&)> breakIt;
    };
    // Each entry breaks a fresh cursor over 9 bytes in its own way. In the first, skip(7) is still
    // valid and leaves 2 bytes, so it is the 4-byte read that fails.
    const Case cases[] = {
        {"read past the end", [](ByteCursor& c) { c.skip(7).readU32LE(); }},
        {"skip past the end", [](ByteCursor& c) { c.skip(10); }},
        {"seek past the end", [](ByteCursor& c) { c.seek(10); }},
        {"span past the end", [](ByteCursor& c) { EXPECT_EQ(c.bytes(10), nullptr); }},
        {"string past the end", [](ByteCursor& c) { EXPECT_EQ(c.readString(10), ""); }},
        {"no NUL before the end", [](ByteCursor& c) { EXPECT_TRUE(c.readCString().empty()); }},
        {"width outside 1-8", [](ByteCursor& c) { EXPECT_EQ(c.readUBE(9), 0u); }},
    };
    for (const Case& c : cases) {
        ByteCursor cursor(kBytes, sizeof kBytes);
        c.breakIt(cursor);
        EXPECT_TRUE(cursor.failed()) << c.name;
        // Going back does not clear the mark, and every later read gives nothing.
        cursor.seek(0);
        EXPECT_EQ(cursor.readU8(), 0u) << c.name;
        // Even a request for zero bytes fails on a marked cursor, though it would fit at any
        // position.
        EXPECT_EQ(cursor.bytes(0), nullptr) << c.name;
        EXPECT_TRUE(cursor.take(0).failed()) << c.name;
        EXPECT_TRUE(cursor.failed()) << c.name;
    }
}

TEST(ByteCursorTest, SpansStringsAndPositionsStayInsideTheRange)
{
    const char text[] = "page.png\0rest";
    // Leaves out the array's closing NUL: 13 bytes remain, 8 of the name, the NUL inside and 4 of
    // "rest".
    ByteCursor cursor(text, sizeof text - 1);
    EXPECT_EQ(cursor.readCString(), "page.png");
    // The string's 8 characters and its NUL are both consumed, so the next read starts at the "r".
    EXPECT_EQ(cursor.position(), 9u);
    EXPECT_TRUE(cursor.readTag("re"));
    // A tag that does not match still uses up its two bytes, here "st", and does not count as a
    // failure.
    EXPECT_FALSE(cursor.readTag("xx"));
    EXPECT_FALSE(cursor.failed());
    EXPECT_EQ(cursor.remaining(), 0u);

    ByteCursor table(kBytes, sizeof kBytes);
    EXPECT_EQ(table.at(4).readU8(), 0x05);
    EXPECT_TRUE(table.at(10).failed());
    EXPECT_EQ(table.position(), 0u) << "at() leaves the cursor it copies where it was";
    EXPECT_EQ(table.seek(9).remaining(), 0u);
    EXPECT_FALSE(table.failed()) << "the end itself is a position";

    // A null range is empty whatever size it is given.
    ByteCursor none(nullptr, 16);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.readU8(), 0u);
    EXPECT_TRUE(none.failed());
}

TEST(ByteCursorTest, ATakenRangeEndsWhereItWasCutAndStepsItsParentOverIt)
{
    ByteCursor cursor(kBytes, sizeof kBytes);
    cursor.skip(1);
    ByteCursor block = cursor.take(4);
    // The block covers offsets 1 to 4, values 02 to 05, and the parent already stands behind it,
    // whatever is read from the block later.
    EXPECT_EQ(cursor.position(), 5u);
    EXPECT_EQ(block.readU16BE(), 0x0203);
    EXPECT_EQ(block.readU32BE(), 0u) << "only two bytes of the block are left";
    EXPECT_TRUE(block.failed());
    EXPECT_FALSE(cursor.failed()) << "a failure inside the block is the block's own";
    EXPECT_EQ(cursor.readU8(), 0x06);

    // Only 07 08 09 are left, so a range of 4 cannot be cut: the result is empty and failed, and
    // this time the parent is marked too.
    ByteCursor tooLong = cursor.take(4);
    EXPECT_TRUE(tooLong.failed());
    EXPECT_EQ(tooLong.size(), 0u);
    EXPECT_TRUE(cursor.failed());
}
