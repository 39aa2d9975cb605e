// Decoding of .ccbi documents: coded integers and floats with their alignment, the header, the
// string cache, sequences with callback and sound tracks, keyframes of every kind of value, and
// documents that are cut short, corrupt or hostile, each refused with one log line.
#include <gtest/gtest.h>

#include "CCBTestSupport.h"
#include "foundation/base/AutoreleasePool.h"

#include <algorithm>
#include <string>
#include <vector>

using builder::CCBKeyframe;
using builder::CCBReader;
using builder::CCBSequence;
using ccbtest::bytesOf;
using ccbtest::describe;
using ccbtest::fixture;
using ccbtest::Reader;
using engine::Value;

namespace {

// Reads header, string cache and sequences; false when any of them fails.
bool readPrologue(CCBReader* reader)
{
    // The three reads share one position in the document, so their order is fixed. The cache has
    // to come before the sequences, because a sequence stores its name as an index into it. The &&
    // stops at the first failure, so no later part is read from a position that no longer means
    // anything.
    return reader->readHeader() && reader->readStringCache() && reader->readSequences();
}

// ---- [Coded integers and floats] ----------------------------------------------------------------

TEST(CCBStream, CodedIntegersDecodeTheExampleBytes)
{
    struct Case {
        int byte;
        int asUnsigned;
        int asSigned;
    };
    // Bits are taken from the lowest up: n zeros, a one, then n value bits, highest first. The one
    // and the value bits form v; unsigned is v - 1, signed is v / 2 for odd v and -v / 2 for even
    // v. 0x14 gives 0,0,1,0,1, so v is binary 101 = 5, read as 4 or 2. 0x0C gives 0,0,1,1,0, so v
    // = 6, read as 5 or -3.
    const Case cases[] = {{0x01, 0, 0},  {0x02, 1, -1}, {0x06, 2, 1},
                          {0x04, 3, -2}, {0x14, 4, 2},  {0x0C, 5, -3}};
    for (const Case& c : cases) {
        // Reading moves the position, so the signed and the unsigned reading each need a reader of
        // their own.
        Reader u(bytesOf({c.byte}));
        Reader s(bytesOf({c.byte}));
        EXPECT_EQ(u->readInt(false), c.asUnsigned) << std::hex << c.byte;
        EXPECT_EQ(s->readInt(true), c.asSigned) << std::hex << c.byte;
        EXPECT_FALSE(u->isCorrupt());
    }
}

TEST(CCBStream, CodedIntegersAlignToTheNextByte)
{
    // 2 uses three bits of its byte; the next byte read is the following one.
    Reader partial(bytesOf({0x06, 0xAB}));
    // The bits 0,1,1 give v = 3 and so 2. The five unread bits of 0x06 are dropped; without that
    // step readByte would start in the middle of a byte.
    EXPECT_EQ(partial->readInt(false), 2);
    EXPECT_EQ(partial->readByte(), 0xAB);

    // One loose bit, then a seven-bit integer (11) that ends on the byte boundary: nothing skipped.
    Reader exact(bytesOf({0x31, 0xCD}));
    // 0x31 gives the bits 1,0,0,0,1,1,0,0. The loose bit takes the first; three zeros, the one and
    // 100 then form binary 1100 = 12, so the integer is 11. An alignment that always moved on a
    // byte would lose 0xCD here.
    EXPECT_TRUE(exact->getBit());
    EXPECT_EQ(exact->readInt(false), 11);
    EXPECT_EQ(exact->readByte(), 0xCD);
    EXPECT_FALSE(exact->isCorrupt());
}

TEST(CCBStream, CodedIntegersStopAtThirtyTwoZeroBitsAndAtTheEnd)
{
    // Exactly 32 zeros and 32 one bits: the widest integer, truncated to 32 bits.
    Reader widest(bytesOf({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x7F}));
    // After the 32 zeros, the four 0xFF bytes give the marking one and 31 value bits, and 0x01
    // gives the last. That is 33 ones, 2^33 - 1; less one and cut to 32 bits it is 0xFFFFFFFE, or
    // -2. The other seven bits of 0x01 are skipped.
    EXPECT_EQ(widest->readInt(false), -2);
    EXPECT_EQ(widest->readByte(), 0x7F);
    EXPECT_FALSE(widest->isCorrupt());

    // In the first entry 0x02 adds one more zero before its one, which makes 33. In 0x10 four
    // zeros and the one leave three bits where four value bits are due. The empty string fails at
    // the first bit.
    const std::string hostile[] = {
        bytesOf({0, 0, 0, 0, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), // 33 zeros
        bytesOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),             // zeros to the end
        bytesOf({0x00}),                                           // the end before the one bit
        bytesOf({0x10}),                                           // the end inside the value bits
        std::string(),
    };
    for (const std::string& bytes : hostile) {
        // The capture is made before the reader, so a line logged while the document is attached
        // counts as well.
        test::LogCapture log;
        Reader reader(bytes);
        EXPECT_EQ(reader->readInt(false), 0);
        // The reader is already corrupt here. Further reads of any kind give 0 and log nothing,
        // which is why three failing reads still leave a single line.
        EXPECT_EQ(reader->readInt(true), 0);
        EXPECT_EQ(reader->readByte(), 0);
        EXPECT_TRUE(reader->isCorrupt());
        const std::string text = log.take();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find("CCBReader: test.ccbi: "), std::string::npos) << text;
    }
}

TEST(CCBStream, CodedFloats)
{
    struct Case {
        std::string bytes;
        float value;
    };
    // The first byte picks the form: 0 to 3 stand for 0, 1, -1 and 0.5 by themselves, 4 is
    // followed by a signed coded integer (0x14 is 2), and the other values tried, 5, 7 and 0xFF,
    // by four bytes of an IEEE float, lowest byte first. 00 00 20 41 is 0x41200000, which is 10.
    const Case cases[] = {
        {bytesOf({0x00}), 0.0f},
        {bytesOf({0x01}), 1.0f},
        {bytesOf({0x02}), -1.0f},
        {bytesOf({0x03}), 0.5f},
        {bytesOf({0x04, 0x02}), -1.0f},
        {bytesOf({0x04, 0x14}), 2.0f},
        {bytesOf({0x05, 0x00, 0x00, 0x80, 0x3F}), 1.0f},
        {bytesOf({0x07, 0x00, 0x00, 0x20, 0x41}), 10.0f},
        {bytesOf({0xFF, 0x00, 0x00, 0xC0, 0xBF}), -1.5f},
    };
    for (const Case& c : cases) {
        // The extra 0x5A is a marker: it is the next byte only if the float took exactly its own
        // bytes, neither leaving one nor taking one too many.
        Reader reader(c.bytes + bytesOf({0x5A}));
        EXPECT_FLOAT_EQ(reader->readFloat(), c.value) << int(static_cast<unsigned char>(c.bytes[0]));
        EXPECT_EQ(reader->readByte(), 0x5A);
        EXPECT_FALSE(reader->isCorrupt());
    }
    test::LogCapture log;
    // Only two of the four raw bytes are there. The result is 0 and not a float built from half
    // its bits.
    Reader cut(bytesOf({0x05, 0x00, 0x00}));
    EXPECT_EQ(cut->readFloat(), 0.0f);
    EXPECT_TRUE(cut->isCorrupt());
    EXPECT_EQ(log.lineCount(), 1);
}

// ---- [Header and string cache] ------------------------------------------------------------------

TEST(CCBStream, TheSmallestDocumentReadsItsPrologue)
{
    const std::string bytes = fixture("minimal.ccbi");
    // The size adds up from the encodings: six bytes of header, nine for the cache (count, two
    // length bytes, six letters), two for no sequences and auto-play -1, and six one-byte fields
    // of the root node. A changed fixture is noticed here before the reads below give confusing
    // results.
    ASSERT_EQ(bytes.size(), 23u);
    Reader reader(bytes);
    ASSERT_TRUE(readPrologue(reader.reader));
    EXPECT_FALSE(reader->isScriptControlled());
    EXPECT_EQ(reader->getStringCache(), std::vector<std::string>{"CCNode"});
    EXPECT_TRUE(reader->getAnimationManager()->getSequences().empty());
    EXPECT_EQ(reader->getAnimationManager()->getAutoPlaySequenceId(), -1);
    // The node record follows: class name 0, no member, no animation, no properties, no children.
    EXPECT_EQ(reader->readCachedString(), "CCNode");
    // A coded 0 takes a whole byte, since every coded integer ends by aligning, so these five
    // reads use up the last five bytes of the document.
    for (int field = 0; field < 5; ++field)
        EXPECT_EQ(reader->readInt(false), 0);
    EXPECT_FALSE(reader->isCorrupt());
}

TEST(CCBStream, HeadersThatAreNotVersionFiveAreRefused)
{
    {
        test::LogCapture log;
        Reader reader(fixture("version4.ccbi"));
        EXPECT_FALSE(reader->readHeader());
        // A wrong version has a message of its own, without the reader's usual prefix, and is
        // compared in full. It is reported after the mark "ibcc" has been accepted.
        EXPECT_EQ(log.take(), "WARNING! Incompatible ccbi file version (file: 4 reader: 5)\n");
    }
    // "ibc" is one letter short of the mark, and the next two have the right length but the wrong
    // letters. "ibcc" passes the mark and fails one step later, where the version number should
    // start, hence the other reason.
    const std::pair<std::string, const char*> damaged[] = {
        {"ibc", "does not start with"},
        {"xbcc" + fixture("minimal.ccbi").substr(4), "does not start with"},
        {"ccbi", "does not start with"},
        {"ibcc", "a coded integer is cut off"},
    };
    for (const auto& [bytes, reason] : damaged) {
        test::LogCapture log;
        Reader reader(bytes);
        EXPECT_FALSE(reader->readHeader());
        const std::string text = log.take();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << bytes << ": " << text;
        EXPECT_NE(text.find(reason), std::string::npos) << bytes << ": " << text;
    }
    test::LogCapture log;
    // The Reader helper attaches a document as it is built, so the case of no document at all
    // needs a plain reader. It starts with one reference, given back by the release below.
    CCBReader* empty = new CCBReader();
    EXPECT_FALSE(empty->readHeader());
    empty->release();
    EXPECT_NE(log.take().find("the document is empty or cannot be read"), std::string::npos);
}

TEST(CCBStream, StringCacheLengthsAreBigEndian)
{
    Reader reader(fixture("long_string.ccbi"));
    ASSERT_TRUE(readPrologue(reader.reader));
    ASSERT_EQ(reader->getStringCache().size(), 2u);
    // 258 is 0x0102, so both length bytes matter: taken in the wrong order they would ask for
    // 0x0201 = 513 characters. The second string shows that the position after the long one is
    // right too.
    EXPECT_EQ(reader->getStringCache()[0], std::string(258, 'x'));
    EXPECT_EQ(reader->getStringCache()[1], "CCNode");
}

// ---- [Sequences and tracks] ---------------------------------------------------------------------

TEST(CCBStream, SequencesCarryTheirCallbackAndSoundTracks)
{
    Reader reader(fixture("sequences.ccbi"));
    ASSERT_TRUE(readPrologue(reader.reader));
    builder::CCBAnimationManager* manager = reader->getAnimationManager();
    ASSERT_EQ(manager->getSequences().size(), 2u);
    EXPECT_EQ(manager->getAutoPlaySequenceId(), 0);
    EXPECT_TRUE(manager->getKeyframeCallbacks().empty()); // recorded for script-controlled documents only

    CCBSequence* intro = manager->getSequences().at(0);
    EXPECT_STREQ(intro->getName(), "intro");
    EXPECT_FLOAT_EQ(intro->getDuration(), 2.0f);
    EXPECT_EQ(intro->getSequenceId(), 0);
    EXPECT_EQ(intro->getChainedSequenceId(), 1);
    ASSERT_NE(intro->getCallbackChannel(), nullptr);
    auto& callbacks = intro->getCallbackChannel()->getKeyframes();
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_FLOAT_EQ(callbacks.at(0)->getTime(), 0.5f);
    EXPECT_EQ(describe(callbacks.at(0)->getValue()), "[\"onStart\", i1]");
    EXPECT_FLOAT_EQ(callbacks.at(1)->getTime(), 2.0f);
    EXPECT_EQ(describe(callbacks.at(1)->getValue()), "[\"onDone\", i2]");
    ASSERT_NE(intro->getSoundChannel(), nullptr);
    auto& sounds = intro->getSoundChannel()->getKeyframes();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_FLOAT_EQ(sounds.at(0)->getTime(), 1.0f);
    // Comparing text checks the order, the type and the value of all four parts at once. Floats
    // print with six significant digits, so the float nearest to 0.8 still reads f0.8.
    EXPECT_EQ(describe(sounds.at(0)->getValue()), "[\"pop.wav\", f1.5, f-0.5, f0.8]");

    CCBSequence* outro = manager->getSequences().at(1);
    EXPECT_STREQ(outro->getName(), "outro");
    EXPECT_EQ(outro->getSequenceId(), 1);
    EXPECT_EQ(outro->getChainedSequenceId(), -1);
    EXPECT_EQ(outro->getCallbackChannel(), nullptr);
    EXPECT_EQ(outro->getSoundChannel(), nullptr);

    // What the file sets, against what a new sequence and track start with: the chained id is 0,
    // not the file's -1 for none.
    engine::AutoreleasePool pool("records");
    // Objects from create() belong to the current autorelease pool, so the pool above frees these
    // records when the test ends, and nothing here releases them by hand.
    CCBSequence* fresh = CCBSequence::create();
    EXPECT_FLOAT_EQ(fresh->getDuration(), 0);
    EXPECT_STREQ(fresh->getName(), "");
    EXPECT_EQ(fresh->getSequenceId(), 0);
    // 0 is also a real id, the one intro has. Code that builds a sequence without a document must
    // set the chained id to -1 itself, or the sequence points at sequence 0 as its successor.
    EXPECT_EQ(fresh->getChainedSequenceId(), 0);
    EXPECT_EQ(fresh->getCallbackChannel(), nullptr);
    EXPECT_EQ(fresh->getSoundChannel(), nullptr);
    builder::CCBSequenceProperty* track = builder::CCBSequenceProperty::create();
    EXPECT_STREQ(track->getName(), "");
    EXPECT_EQ(track->getType(), 0);
    EXPECT_TRUE(track->getKeyframes().empty());
    CCBKeyframe* key = CCBKeyframe::create();
    EXPECT_EQ(key->getObject(), nullptr);
    EXPECT_FLOAT_EQ(key->getTime(), 0);
    EXPECT_EQ(key->getEasingType(), 0);
    EXPECT_FLOAT_EQ(key->getEasingOpt(), 0);
    // A new manager plays sequence 0 of nothing: no document read into it yet.
    builder::CCBAnimationManager* freshManager = builder::CCBAnimationManager::create();
    // A document without sequences sets -1, as the smallest one does. The 0 of a new manager looks
    // the same as a document that asks for sequence 0, so this value alone does not tell whether
    // one has been read.
    EXPECT_EQ(freshManager->getAutoPlaySequenceId(), 0);
    EXPECT_TRUE(freshManager->getRootContainerSize().equals(engine::Size::ZERO));
    EXPECT_EQ(freshManager->getRootNode(), nullptr);
    EXPECT_EQ(freshManager->getRunningSequenceName(), nullptr);
    EXPECT_TRUE(freshManager->getSequences().empty());
}

TEST(CCBStream, ScriptControlledDocumentsRecordTheirCallbackKeyframes)
{
    Reader reader(fixture("script_controlled.ccbi"));
    ASSERT_TRUE(readPrologue(reader.reader));
    EXPECT_TRUE(reader->isScriptControlled());
    EXPECT_TRUE(reader->getAnimationManager()->isScriptControlled());
    // Each entry joins the two parts of a callback keyframe, number first: a value of ["onDone",
    // i2] becomes 2:onDone. Wrapping the vector in a Value lets describe print it.
    EXPECT_EQ(describe(Value(reader->getAnimationManager()->getKeyframeCallbacks())),
              "[\"2:onDone\", \"1:onTick\"]");
}

// ---- [Keyframes] --------------------------------------------------------------------------------

TEST(CCBStream, KeyframesDecodeByTheirTrackType)
{
    struct Case {
        int type;
        std::string bytes; // after the time, 0.5 (0x03)
        int easing;
        float option;
        const char* value;
    };
    const std::string linear = bytesOf({0x02});
    // Each row holds the easing, its option if it has one, then the value. {0x0C, 0x03, 0x01} is
    // easing 5, option 0.5, value 1; 0x48 is easing 8, so the 0x01 after it is already the value.
    // Types 0, 4 and 27 read two floats, 5 one float, 9 and 12 one byte and 13 three bytes in the
    // order red, green, blue.
    const Case cases[] = {
        {5, linear + bytesOf({0x04, 0x14}), 1, 0.0f, "f2"},
        // Easings 2 to 7 carry their rate or period, the others nothing.
        {5, bytesOf({0x0C, 0x03, 0x01}), 5, 0.5f, "f1"},
        {5, bytesOf({0x06, 0x01, 0x02}), 2, 1.0f, "f-1"},
        {5, bytesOf({0x08, 0x01, 0x02}), 7, 1.0f, "f-1"},
        {5, bytesOf({0x48, 0x01}), 8, 0.0f, "f1"},
        {5, bytesOf({0x01, 0x03}), 0, 0.0f, "f0.5"},
        {0, linear + bytesOf({0x01, 0x03}), 1, 0.0f, "[f1, f0.5]"},
        {4, linear + bytesOf({0x02, 0x00}), 1, 0.0f, "[f-1, f0]"},
        {27, linear + bytesOf({0x03, 0x03}), 1, 0.0f, "[f0.5, f0.5]"},
        {9, linear + bytesOf({0x07}), 1, 0.0f, "true"},
        {9, linear + bytesOf({0x00}), 1, 0.0f, "false"},
        {12, linear + bytesOf({0xC8}), 1, 0.0f, "b200"},
        {13, linear + bytesOf({0x10, 0x20, 0x30}), 1, 0.0f, "{b: b48, g: b32, r: b16}"},
        // Tracks of other types carry no value.
        {6, linear, 1, 0.0f, "none"},
        {24, linear, 1, 0.0f, "none"},
    };
    for (const Case& c : cases) {
        // The marker byte matters most for the types without a value: a reader that took one for
        // type 6 or 24 would swallow 0x5A, and the readByte below would not see it.
        Reader reader(bytesOf({0x03}) + c.bytes + bytesOf({0x5A}));
        // Made anew for each row, so a keyframe is freed at the end of its own round and not at
        // the end of the test.
        engine::AutoreleasePool pool("keyframes");
        CCBKeyframe* keyframe = reader->readKeyframe(c.type);
        ASSERT_NE(keyframe, nullptr);
        EXPECT_FLOAT_EQ(keyframe->getTime(), 0.5f) << c.value;
        EXPECT_EQ(keyframe->getEasingType(), c.easing) << c.value;
        EXPECT_FLOAT_EQ(keyframe->getEasingOpt(), c.option) << c.value;
        EXPECT_EQ(describe(keyframe->getValue()), c.value);
        EXPECT_EQ(keyframe->getObject(), nullptr);
        EXPECT_EQ(reader->readByte(), 0x5A) << c.value;
        EXPECT_FALSE(reader->isCorrupt()) << c.value;
    }
}

// ---- [Cut, corrupt and hostile documents] -------------------------------------------------------

TEST(CCBStream, StringIndicesAndCountsOutsideTheDocumentAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The mark, version 5 (0x0C) and a zero flag for not script-controlled. This much is valid, so
    // each case fails in the part it is named for.
    const std::string header = bytesOf({'i', 'b', 'c', 'c', 0x0C, 0x00});
    // In the second case 0x06 announces two strings and the first asks for three bytes where two
    // remain. In the third, 0x0C is index 5 while the cache holds only "a". In the last, 0x01 is
    // an empty cache and nineteen zeros follow, so the count is above 2^19 = 524288.
    const Case cases[] = {
        // A string count of 2^31 - 1 with six bytes left.
        {"string count", header + bytesOf({0, 0, 0, 0x80, 0xFF, 0xFF, 0x7F}) + std::string(6, '\0')},
        // Two strings announced, room for one.
        {"string too long", header + bytesOf({0x06, 0x00, 0x03, 'a', 'b'})},
        // A sequence whose name is string 5 of a cache of one.
        {"name index",
         header + bytesOf({0x02, 0x00, 0x01, 'a', 0x02, 0x01, 0x0C, 0x01, 0x01, 0x01, 0x01, 0x02})},
        // Over half a million sequences.
        {"sequence count", header + bytesOf({0x01, 0x00, 0x00, 0x08, 0x21, 0x84, 0x00, 0x01})},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        Reader reader(c.bytes);
        EXPECT_FALSE(readPrologue(reader.reader)) << c.what;
        EXPECT_TRUE(reader->isCorrupt()) << c.what;
        // A sequence that fails part way is not left in the manager: the third case announces one,
        // and none is there afterwards.
        EXPECT_TRUE(reader->getAnimationManager()->getSequences().empty()) << c.what;
        EXPECT_EQ(log.lineCount(), 1) << c.what;
    }
}

TEST(CCBStream, CutDocumentsFailWithOneLine)
{
    for (const char* name : {"sequences.ccbi", "script_controlled.ccbi", "long_string.ccbi"}) {
        const std::string whole = fixture(name);
        bool readBefore = false;
        // Length 0 is included, so the empty document has to log its one line too. The whole file
        // is not tried: the longest cut is one byte short.
        for (size_t length = 0; length < whole.size(); ++length) {
            test::LogCapture log;
            Reader reader(whole.substr(0, length));
            const bool read = readPrologue(reader.reader);
            // Taken while the reader is still alive, so that anything logged as it goes away does
            // not blur the count of the reading itself.
            const int lines = log.lineCount();
            // Once a cut holds the whole prologue, every longer one does.
            EXPECT_TRUE(read || !readBefore) << name << " cut at " << length;
            readBefore = read;
            if (read)
                EXPECT_EQ(lines, 0) << name << " cut at " << length;
            else
                EXPECT_EQ(lines, 1) << name << " cut at " << length;
        }
        // The prologue has to fit in the longest cut, which holds as long as node data follows it
        // in the fixture. It also shows that the success branch above really ran.
        EXPECT_TRUE(readBefore) << name;
    }
}

TEST(CCBStream, BitFlippedDocumentsLogAtMostOneLine)
{
    const std::string whole = fixture("sequences.ccbi");
    // Eight documents for each byte of the file. Many flips are harmless, for instance in a letter
    // of a name, so neither success nor failure is expected, just no second line.
    for (size_t byte = 0; byte < whole.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = whole;
            flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
            test::LogCapture log;
            Reader reader(flipped);
            // Declared after the reader and so destroyed before it: the keyframes of one flipped
            // document go before their reader does.
            engine::AutoreleasePool pool("flipped");
            const bool read = readPrologue(reader.reader);
            // The keyframe records of the root node follow; read some of them as rotations.
            for (int i = 0; read && i < 20; ++i)
                reader->readKeyframe(5);
            EXPECT_LE(log.lineCount(), 1) << "byte " << byte << " bit " << bit;
        }
    }
}

} // namespace
