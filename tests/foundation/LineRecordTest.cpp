// The record of the blocks a step read: what a note adds, joins and drops.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/base/Prefetch.h"

namespace {

using engine::LineRecord;

struct Note {
    size_t offset; // from the start of a line-aligned buffer
    size_t bytes;
};

// blocks is the expected size() of the record and lines its expected lineCount(), after all the
// notes are added in order.
struct NoteCase {
    const char* name;
    std::vector<Note> notes;
    int blocks;
    size_t lines;
};

TEST(LineRecord, NotesJoinsAndSplitsBlocks)
{
    // The alignment makes offset 0 the start of a line. Offset 60 with 8 bytes then covers bytes
    // 60 to 67, which lie on two lines.
    alignas(64) static char buffer[200 * 64];
    const NoteCase cases[] = {
        {"one byte", {{0, 1}}, 1, 1},
        {"a field across a line end", {{60, 8}}, 1, 2},
        {"a block of whole lines", {{128, 3 * 64}}, 1, 3},
        {"the same line twice", {{0, 4}, {32, 4}}, 1, 1},
        {"the next line joins", {{0, 64}, {64, 8}}, 1, 2},
        {"a line after a gap does not", {{0, 8}, {128, 8}}, 2, 2},
        {"an earlier line does not", {{128, 8}, {0, 8}}, 2, 2},
        {"a block inside the last", {{0, 4 * 64}, {64, 8}}, 1, 4},
        {"over 64 lines splits", {{0, 100 * 64}}, 2, 100},
        {"nothing for no bytes", {{0, 0}}, 0, 0},
    };
    for (const NoteCase& c : cases) {
        LineRecord record;
        for (const Note& note : c.notes)
            record.note(buffer + note.offset, note.bytes);
        EXPECT_EQ(record.size(), c.blocks) << c.name;
        EXPECT_EQ(record.lineCount(), c.lines) << c.name;
        // Prefetching has no result to check; the call only has to run for every shape of record,
        // the empty one included.
        record.prefetch();
    }
}

TEST(LineRecord, DropsBlocksPastItsCapacityAndEmptiesOnClear)
{
    alignas(64) static char buffer[100 * 64];
    LineRecord record;
    record.note(nullptr, 64);
    EXPECT_EQ(record.size(), 0);
    // Blocks start two lines apart, so none joins the one before, and the last five find no room.
    // The highest line touched is 2 * (kCapacity + 4), so a capacity above 45 would need a larger
    // buffer.
    for (int i = 0; i < LineRecord::kCapacity + 5; ++i)
        record.note(buffer + 2 * 64 * i, 1);
    EXPECT_EQ(record.size(), LineRecord::kCapacity);
    record.clear();
    EXPECT_EQ(record.size(), 0);
    EXPECT_EQ(record.lineCount(), 0u);
}

TEST(LineRecord, IsDueWhileEmptyAndThenOnceInEveryRenoting)
{
    alignas(64) static char line[64];
    LineRecord record;
    EXPECT_TRUE(record.due());
    EXPECT_TRUE(record.due());
    record.note(line);
    int due = 0;
    // Counting over three whole periods gives 3 wherever in the period the due call falls.
    for (uint32_t i = 0; i < 3 * LineRecord::kRenoteEvery; ++i)
        due += record.due() ? 1 : 0;
    EXPECT_EQ(due, 3);
}

} // namespace
