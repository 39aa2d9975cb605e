// The FastLZ codec: round trips at both levels over the buffers that exercise its paths, streams
// of the independent Python codec (tests/fixtures/navmesh/fastlz.py) decoded here and ours decoded
// there, and the streams and destinations that must fail rather than read or write out of bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "navmesh/FastLZ.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A linear congruential generator whose unsigned product wraps modulo 2^32. The same size and seed
// give the same bytes, so a failure repeats. Bits 16 to 23 are taken because the low bits of such
// a generator cycle quickly.
Bytes pseudoRandom(size_t size, uint32_t seed)
{
    Bytes out(size);
    for (uint8_t& b : out) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return out;
}

// The pattern is 17 bytes long, so from byte 17 on every byte equals the one 17 places earlier and
// a compressor finds near matches throughout.
Bytes repetitive(size_t size)
{
    const std::string pattern = "tile cache layer ";
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t>(pattern[i % pattern.size()]);
    return out;
}

// A random block that comes back 20,000 bytes later: only level 2 reaches that far.
Bytes farRepeat()
{
    Bytes out = pseudoRandom(4000, 7);
    // The gap compresses to little at either level, so the stream's size is decided by how the two
    // random blocks are stored.
    const Bytes gap = repetitive(16000);
    out.insert(out.end(), gap.begin(), gap.end());
    out.insert(out.end(), out.begin(), out.begin() + 4000);
    return out;
}

// A file that cannot be opened gives an empty vector and no error, which is why the tests check
// the size or emptiness of the fixtures they read.
Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before another process opens it.
void writeBytes(const std::string& path, const Bytes& data)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// The buffer gets the worst-case size from fastlz_bound and is then cut to the bytes written. A
// negative result is recorded as a failure and counted as 0, since converted to size_t it would
// ask resize for an enormous buffer.
Bytes compress(int level, const Bytes& input)
{
    Bytes out(static_cast<size_t>(engine::fastlz_bound(static_cast<int>(input.size()))));
    const int size = engine::fastlz_compress_level(level, input.data(), static_cast<int>(input.size()),
                                                   out.data(), static_cast<int>(out.size()));
    EXPECT_GE(size, 0);
    out.resize(static_cast<size_t>(size < 0 ? 0 : size));
    return out;
}

// The size of out is the capacity handed to the decoder, so callers must size it to the expected
// output first. It is not shrunk afterwards; the return value tells how many bytes were produced.
int decompress(const Bytes& stream, Bytes& out)
{
    return engine::fastlz_decompress(stream.data(), static_cast<int>(stream.size()), out.data(),
                                     static_cast<int>(out.size()));
}

struct RoundTrip {
    const char* name;
    Bytes input;
};

// Shared by the test that decodes here and the one that decodes in Python, so a buffer added here
// is checked in both directions.
std::vector<RoundTrip> roundTrips()
{
    return {
        {"empty", {}},
        {"one byte", {0x5a}},
        {"incompressible", pseudoRandom(5000, 1)},
        {"repetitive", repetitive(10000)},
        {"one byte repeated", Bytes(3000, 0)},
        {"over 64 KiB", repetitive(70000)},
        {"far repeat", farRepeat()},
    };
}

TEST(FastLZTest, BuffersRoundTripAtBothLevels)
{
    for (const RoundTrip& c : roundTrips()) {
        for (int level : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
            const Bytes stream = compress(level, c.input);
            EXPECT_LE(stream.size(),
                      static_cast<size_t>(engine::fastlz_bound(static_cast<int>(c.input.size()))));
            // An empty input may leave no first byte to look at.
            if (!c.input.empty()) {
                // The top three bits of the first byte hold the level less one: 0 for level 1 and
                // 1 for level 2.
                EXPECT_EQ(stream[0] >> 5, level - 1) << "the first byte carries the level";
            }
            Bytes out(c.input.size());
            ASSERT_EQ(decompress(stream, out), static_cast<int>(c.input.size()));
            EXPECT_EQ(out, c.input);
        }
    }
    // What the matches are for: repeats shrink, and level 2 reaches the far one.
    EXPECT_LT(compress(1, repetitive(10000)).size(), 1000u);
    // Level 1 has to store the second 4000-byte random block as literals again, while level 2 can
    // point back to the first. The margin of 3000 leaves room for the cost of level 2's matches.
    EXPECT_LT(compress(2, farRepeat()).size() + 3000, compress(1, farRepeat()).size());

    // The codec's own choice: level 1 below 64 KiB, level 2 from there on.
    for (const size_t size : {size_t(65535), size_t(65536)}) {
        // The two sizes lie on either side of the switch: 65535 must give level bits 0 and 65536
        // must give 1.
        SCOPED_TRACE(size);
        const Bytes input = repetitive(size);
        Bytes stream(static_cast<size_t>(engine::fastlz_bound(static_cast<int>(size))));
        const int written = engine::fastlz_compress(input.data(), static_cast<int>(size), stream.data(),
                                                    static_cast<int>(stream.size()));
        ASSERT_GT(written, 0);
        EXPECT_EQ(stream[0] >> 5, size < 65536 ? 0 : 1);
    }
}

TEST(FastLZTest, StreamsOfTheIndependentCodecDecode)
{
    const std::string dir = test::fixturesDir() + "/navmesh/";
    const Bytes sample = readBytes(dir + "sample.bin");
    // This stops the test when the sample is missing or cut; an empty sample would otherwise set
    // the expected length to 0.
    ASSERT_EQ(sample.size(), 70000u);
    for (const char* name : {"sample.l1.flz", "sample.l2.flz"}) {
        SCOPED_TRACE(name);
        const Bytes stream = readBytes(dir + name);
        ASSERT_FALSE(stream.empty());
        Bytes out(sample.size());
        ASSERT_EQ(decompress(stream, out), static_cast<int>(sample.size()));
        EXPECT_EQ(out, sample);
    }
}

TEST(FastLZTest, OurStreamsDecodeInTheIndependentCodec)
{
    // Running an empty program probes for a working interpreter. Without one the test is skipped,
    // not failed.
    if (std::system("python3 -c 'pass' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    test::TempDir dir;
    const std::string codec = test::fixturesDir() + "/navmesh/fastlz.py";
    for (const RoundTrip& c : roundTrips()) {
        for (int level : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
            writeBytes(dir.file("in.flz"), compress(level, c.input));
            // The quotes keep a path with spaces as one argument when the shell splits the
            // command.
            const std::string command = "python3 '" + codec + "' decompress '" + dir.file("in.flz") + "' '" +
                                        dir.file("out.bin") + "'";
            // Each pass reuses the same two file names, so going on after a failed run could
            // compare an out.bin left by the pass before.
            ASSERT_EQ(std::system(command.c_str()), 0);
            EXPECT_EQ(readBytes(dir.file("out.bin")), c.input);
        }
    }
}

TEST(FastLZTest, MalformedStreamsAndShortDestinationsFail)
{
    const Bytes sample = repetitive(2000);
    const Bytes level1 = compress(1, sample);
    // Literal runs of 33 bytes: cut in the middle of one, either level's stream is truncated.
    const Bytes noise = pseudoRandom(100, 5);
    // A full run takes a control byte and 33 literals, 34 bytes in all. A cut at 50 therefore
    // falls in the second run, whose literals start at byte 35: 15 of its 33 are left.
    const Bytes literal1 = compress(1, noise);
    const Bytes literal2 = compress(2, noise);
    struct Case {
        const char* name;
        Bytes stream;
        size_t capacity;
    };
    // In the control bytes, 0x40 >> 5 is 2 and 0xe0 >> 5 is 7, hence levels 3 and 8. A value below
    // 0x20 starts a run of that many literals plus one: 0x05 promises six where two follow, and
    // 0x03 writes four into room for three. After the literal, 0x20 0x01 is a match two bytes back
    // when one byte has been written. In level 2, 0x3f 0xff announces a two-byte distance that is
    // not there.
    const Case cases[] = {
        {"level 3 in the first byte", {0x40, 'a'}, 16},
        {"level 8 in the first byte", {0xe0, 'a'}, 16},
        // A literal of one byte, then a match of three bytes five bytes back.
        {"back-reference before the start", {0x00, 'a', 0x20, 0x04}, 16},
        {"match as the first instruction's target", {0x00, 'a', 0x20, 0x01}, 16},
        {"literal run past the end", {0x05, 'a', 'b'}, 16},
        {"match without its offset byte", {0x00, 'a', 0x20}, 16},
        {"long match without its length byte", {0x00, 'a', 0xe0}, 16},
        {"level 2 far match without its distance", {0x20, 'a', 0x3f, 0xff}, 16},
        {"level 1 stream cut short", Bytes(literal1.begin(), literal1.begin() + 50), noise.size()},
        {"level 2 stream cut short", Bytes(literal2.begin(), literal2.begin() + 50), noise.size()},
        {"output past the destination", level1, sample.size() - 1},
        {"literal past the destination", {0x03, 'a', 'b', 'c', 'd'}, 3},
    };
    Bytes anywhere(16);
    EXPECT_EQ(engine::fastlz_decompress(nullptr, 1, anywhere.data(), 16), -1)
        << "a stream of one byte at null";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guard bytes after the destination show any write past its capacity.
        Bytes out(c.capacity + 8, 0xcc);
        // The decoder is told c.capacity, not the size of out, so the eight guard bytes belong to
        // the buffer but are off limits to it.
        EXPECT_EQ(engine::fastlz_decompress(c.stream.data(), static_cast<int>(c.stream.size()), out.data(),
                                            static_cast<int>(c.capacity)),
                  -1);
        for (size_t i = c.capacity; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xcc) << "byte " << i << " past the destination was written";
    }
}

TEST(FastLZTest, CompressionRefusesBadLevelsAndHonoursTheCapacity)
{
    const Bytes input = pseudoRandom(1000, 3);
    Bytes out(2000, 0xcc);
    for (int level : {0, 3, -1})
        EXPECT_EQ(engine::fastlz_compress_level(level, input.data(), 1000, out.data(), 2000), -1) << level;
    // A negative length must be refused before it is used as a size.
    EXPECT_EQ(engine::fastlz_compress_level(1, input.data(), -5, out.data(), 2000), -1);

    // One byte short of the stream fails without writing past the capacity, at both levels and
    // also where the literal-only stream takes over.
    for (int level : {1, 2}) {
        // The random input ends up as literals and the repetitive one as matches, so both ways of
        // writing output meet the short capacity.
        for (const Bytes& data : {input, repetitive(1000)}) {
            std::vector<uint8_t> full(static_cast<size_t>(engine::fastlz_bound(1000)));
            // A first run with ample room measures the exact stream size, which the two calls
            // below use as their boundary.
            const int size = engine::fastlz_compress_level(level, data.data(), 1000, full.data(),
                                                           static_cast<int>(full.size()));
            ASSERT_GT(size, 0);
            // The successful call at the end of the previous pass wrote into out, so the guard
            // pattern has to be laid again.
            std::fill(out.begin(), out.end(), 0xcc);
            EXPECT_EQ(engine::fastlz_compress_level(level, data.data(), 1000, out.data(), size - 1), -1);
            // With a capacity of size - 1, the first forbidden byte is at index size - 1.
            for (size_t i = static_cast<size_t>(size - 1); i < out.size(); ++i)
                ASSERT_EQ(out[i], 0xcc) << "byte " << i << " past the capacity was written";
            // Exactly the stream's size is enough; with the refusal one byte lower, this pins the
            // limit from both sides.
            EXPECT_EQ(engine::fastlz_compress_level(level, data.data(), 1000, out.data(), size), size);
        }
    }
}

} // namespace
