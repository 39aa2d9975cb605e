// Tests of ZipUtils against streams and archives written by other tools (Python's gzip, zlib and
// zipfile, openssl; see tests/fixtures/foundation/compression) and streams built here with zlib
// itself.
#include <gtest/gtest.h>

#include "foundation/base/ZipUtils.h"
#include "support/TestSupport.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace engine;

namespace {

// The payload of the stream fixtures, as make_compression_fixtures.py builds it.
std::string zipTestFixtureText()
{
    // Each line has 37 characters with its newline, so the text is 200 * 37 = 7400 bytes. It must
    // match the fixtures byte for byte.
    std::string text;
    char line[64];
    for (int i = 0; i < 200; ++i) {
        snprintf(line, sizeof line, "line %04d of the compression fixture\n", i);
        text += line;
    }
    return text;
}

std::string zipTestFixture(const std::string& name)
{
    return test::fixturesDir() + "/foundation/compression/" + name;
}

const unsigned char* zipTestBytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::string zipTestCompress(const std::string& payload)
{
    // compressBound gives the worst-case size for the buffer. compress2 reads size as the capacity
    // and overwrites it with the real length.
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    std::string out(size, '\0');
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&out[0]), &size, zipTestBytes(payload),
                        static_cast<uLong>(payload.size()), 9),
              Z_OK);
    // Without this cut the unused end of the buffer would follow the stream as zero bytes.
    out.resize(size);
    return out;
}

// What the three helpers below report about a call. outNull is stored apart from bytes, since a
// null result and an empty one would both leave bytes empty.
struct ZipTestInflated {
    ssize_t length;
    std::string bytes;
    bool outNull;
    std::string log;
    // Lines are counted by their newlines, so a message split over two lines counts as two.
    int logLines() const { return static_cast<int>(std::count(log.begin(), log.end(), '\n')); }
};

ZipTestInflated zipTestInflate(const std::string& input, ssize_t hint = ZipUtils::kDefaultInflateHint,
                               ssize_t limit = ZipUtils::kDefaultInflateLimit)
{
    // The capture must exist before the call to catch its messages. As each helper call makes its
    // own, logLines covers that call alone.
    test::LogCapture capture;
    unsigned char* out = nullptr;
    const ssize_t length = ZipUtils::inflateMemoryWithHint(
        zipTestBytes(input), static_cast<ssize_t>(input.size()), &out, hint, limit);
    // The copy casts length to an unsigned size, so a non-null buffer must come with a length that
    // is not negative. The braces evaluate in order, with the log taken last.
    ZipTestInflated result{length,
                           out ? std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)) : "",
                           out == nullptr, capture.take()};
    // The caller owns the buffer and releases it with free, once its bytes are copied. On failure
    // out is null, which free ignores.
    free(out);
    return result;
}

// Works like zipTestInflate but takes no size hint. A failed CCZ read is expected to return -1,
// where a plain stream gives 0.
ZipTestInflated zipTestInflateCCZ(const std::string& input, ssize_t limit = ZipUtils::kDefaultInflateLimit)
{
    test::LogCapture capture;
    unsigned char* out = nullptr;
    const ssize_t length =
        ZipUtils::inflateCCZBuffer(zipTestBytes(input), static_cast<ssize_t>(input.size()), &out, limit);
    ZipTestInflated result{length,
                           out ? std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)) : "",
                           out == nullptr, capture.take()};
    free(out);
    return result;
}

ZipTestInflated zipTestReadEntry(const std::string& zip, const std::string& entry,
                                 ssize_t limit = ZipUtils::kDefaultInflateLimit)
{
    test::LogCapture capture;
    // Starting from -1 makes a reported size of 0 meaningful: readZipEntry must have written it,
    // even when it fails.
    ssize_t size = -1;
    unsigned char* out = ZipUtils::readZipEntry(zip, entry, &size, limit);
    ZipTestInflated result{size,
                           out ? std::string(reinterpret_cast<char*>(out), static_cast<size_t>(size)) : "",
                           out == nullptr, capture.take()};
    free(out);
    return result;
}

} // namespace

TEST(ZipTest, InflatesGzipAndZlibFilesWrittenByOtherTools)
{
    const std::string text = zipTestFixtureText();
    for (const char* name : {"text.gz", "text.zlib"}) {
        const std::string file = test::readFile(zipTestFixture(name));
        ASSERT_FALSE(file.empty()) << name;
        // Only the gzip file may be recognised as gzip, yet both must inflate through the same
        // call.
        EXPECT_EQ(ZipUtils::isGZipBuffer(zipTestBytes(file), static_cast<ssize_t>(file.size())),
                  std::string(name) == "text.gz");
        // A tiny first guess has to grow many times; a zero guess falls back to the default.
        for (ssize_t hint : {ZipUtils::kDefaultInflateHint, ssize_t(1), ssize_t(0)}) {
            const ZipTestInflated result = zipTestInflate(file, hint);
            EXPECT_EQ(result.length, static_cast<ssize_t>(text.size())) << name << " hint " << hint;
            EXPECT_EQ(result.bytes, text) << name << " hint " << hint;
            EXPECT_EQ(result.logLines(), 0);
        }
    }
}

TEST(ZipTest, GrowsPastTheDefaultHint)
{
    // One byte in seven is random and the rest are zero, so the stream shrinks but still carries
    // varied data. The fixed seed makes the payload the same on each run.
    std::string payload(600 * 1024, '\0');
    std::mt19937 random(7);
    for (size_t i = 0; i < payload.size(); i += 7)
        payload[i] = static_cast<char>(random());
    unsigned char* out = nullptr;
    const std::string stream = zipTestCompress(payload);
    const ssize_t length =
        ZipUtils::inflateMemory(zipTestBytes(stream), static_cast<ssize_t>(stream.size()), &out);
    // The test stops here if the length is wrong, because the next line reads that many bytes from
    // out.
    ASSERT_EQ(length, 600 * 1024);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), payload);
    free(out);
}

TEST(ZipTest, BadStreamsGiveZeroNullAndOneLogLine)
{
    std::string randomBytes(4096, '\0');
    std::mt19937 random(11);
    for (char& c : randomBytes)
        c = static_cast<char>(random());
    const std::string gz = test::readFile(zipTestFixture("text.gz"));
    const std::string zl = test::readFile(zipTestFixture("text.zlib"));
    std::string corrupted = zl;
    // XOR with a constant other than zero is certain to change the byte, whatever the fixture
    // holds there.
    corrupted[corrupted.size() / 2] ^= 0x55;

    struct Case {
        const char* what;
        std::string input;
    };
    // A zlib stream ends in a four-byte checksum. Cutting two bytes leaves the data complete but
    // the check impossible, and that must fail too. Ten bytes of gzip are its fixed header, with
    // no data to inflate.
    const Case cases[] = {
        {"random bytes", randomBytes},
        {"gzip cut in half", gz.substr(0, gz.size() / 2)},
        {"zlib cut before its checksum", zl.substr(0, zl.size() - 2)},
        {"zlib with a flipped byte", corrupted},
        {"gzip header only", gz.substr(0, 10)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        const ZipTestInflated result = zipTestInflate(c.input);
        EXPECT_EQ(result.length, 0) << c.what;
        EXPECT_TRUE(result.outNull) << c.what;
        // Exactly one line is required, so a failure is neither silent nor reported again by an
        // outer call.
        EXPECT_EQ(result.logLines(), 1) << c.what;
    }
}

TEST(ZipTest, InflateBombIsStoppedAtTheLimit)
{
    // 8 MiB of zeros squeeze into a few KiB.
    const std::string payload(8 << 20, '\0');
    const std::string bomb = zipTestCompress(payload);
    // If the stream were not tiny, the limits below would no longer be tested against a bomb.
    ASSERT_LT(bomb.size(), 16u * 1024);

    struct Case {
        ssize_t limit;
        bool accepted;
    };
    // The limit is inclusive: 8388607 is one byte short and refuses the payload, while 8388608
    // accepts it.
    for (const Case& c : {Case{1 << 20, false}, Case{(8 << 20) - 1, false}, Case{8 << 20, true},
                          Case{ZipUtils::kDefaultInflateLimit, true}}) {
        const ZipTestInflated result = zipTestInflate(bomb, ZipUtils::kDefaultInflateHint, c.limit);
        EXPECT_EQ(result.length, c.accepted ? ssize_t(8 << 20) : 0) << "limit " << c.limit;
        EXPECT_EQ(result.outNull, !c.accepted) << "limit " << c.limit;
        EXPECT_EQ(result.logLines(), c.accepted ? 0 : 1) << "limit " << c.limit;
    }
    // A first guess larger than the limit does not get around it.
    const ZipTestInflated hinted = zipTestInflate(bomb, ssize_t(64) << 20, 1 << 20);
    EXPECT_TRUE(hinted.outNull);
}

TEST(ZipTest, RecognisesAndInflatesCCZ)
{
    const std::string text = zipTestFixtureText();
    const std::string ccz = test::readFile(zipTestFixture("plain.ccz"));
    // The header takes 16 bytes. The edits and cuts below rely on having all of them and some data
    // after them.
    ASSERT_GT(ccz.size(), 16u);
    EXPECT_TRUE(ZipUtils::isCCZBuffer(zipTestBytes(ccz), static_cast<ssize_t>(ccz.size())));
    // Fifteen bytes still carry the signature but not a whole header, so they do not count as CCZ.
    EXPECT_FALSE(ZipUtils::isCCZBuffer(zipTestBytes(ccz), 15));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(zipTestBytes(ccz), static_cast<ssize_t>(ccz.size())));

    const ZipTestInflated plain = zipTestInflateCCZ(ccz);
    EXPECT_EQ(plain.length, static_cast<ssize_t>(text.size()));
    EXPECT_EQ(plain.bytes, text);
    EXPECT_EQ(plain.logLines(), 0);

    // Damages one byte in a copy of the good file, so each case differs from a valid input in one
    // place only. Offset 3 ends the signature, 5 is the low byte of the compression type and 7
    // that of the version.
    auto withByte = [&ccz](size_t offset, unsigned char value) {
        std::string changed = ccz;
        changed[offset] = static_cast<char>(value);
        return changed;
    };
    // The stated length is stored at offsets 12 to 15, highest byte first. For 7401, which is
    // 0x1CE9, the loop writes 00 00 1C E9.
    auto withLength = [&ccz](uint32_t length) {
        std::string changed = ccz;
        for (int i = 0; i < 4; ++i)
            changed[12 + i] = static_cast<char>(length >> (24 - 8 * i));
        return changed;
    };
    const uint32_t size = static_cast<uint32_t>(text.size());
    struct Case {
        const char* what;
        std::string input;
        const char* reason;
    };
    // Each row names a piece of the expected message, so an input refused for another reason still
    // fails the test. One byte too many or too few in the stated length is enough for refusal. The
    // huge length must be logged as 4294967295, which a signed 32-bit reading would turn into -1.
    const Case rejected[] = {
        {"version 3", withByte(7, 3), "version 3"},
        {"compression type 1", withByte(5, 1), "compression type 1"},
        {"other signature", withByte(3, '?'), "not CCZ"},
        {"header only", ccz.substr(0, 16), "ends before"},
        {"15 bytes", ccz.substr(0, 15), "not CCZ"},
        {"stated length too large", withLength(size + 1), "less than its stated"},
        {"stated length too small", withLength(size - 1), "past its stated"},
        {"stated length zero", withLength(0), "states 0 bytes"},
        {"stated length huge", withLength(0xFFFFFFFFu), "states 4294967295 bytes"},
        {"stream cut short", ccz.substr(0, ccz.size() - 10), "ends before"},
    };
    for (const Case& c : rejected) {
        const ZipTestInflated result = zipTestInflateCCZ(c.input);
        EXPECT_EQ(result.length, -1) << c.what;
        EXPECT_TRUE(result.outNull) << c.what;
        EXPECT_EQ(result.logLines(), 1) << c.what;
        EXPECT_NE(result.log.find(c.reason), std::string::npos) << c.what << ": " << result.log;
    }
    // The limit is inclusive here as well: one byte below the size refuses the file and the exact
    // size accepts it.
    EXPECT_EQ(zipTestInflateCCZ(ccz, size - 1).length, -1);
    EXPECT_EQ(zipTestInflateCCZ(ccz, size).length, static_cast<ssize_t>(size));
}

TEST(ZipTest, DeciphersCCZpWithTheKeyAndLeavesTheInputAlone)
{
    const std::string text = zipTestFixtureText();
    const std::string ccz = test::readFile(zipTestFixture("cipher.ccz"));
    ASSERT_GT(ccz.size(), 16u);
    // Kept for comparison, because deciphering inside the input buffer would change ccz itself.
    const std::string original = ccz;

    // The key is state that ZipUtils keeps between calls. It is set once here and used by the
    // reads that follow.
    ZipUtils::setCCZEncryptionKey(0x01234567, 0x89ABCDEF, 0xDEADBEEF, 0x0BADF00D);
    ZipTestInflated result = zipTestInflateCCZ(ccz);
    EXPECT_EQ(result.bytes, text);
    // Reading twice works: the key stream is reused and the input was not deciphered in place.
    result = zipTestInflateCCZ(ccz);
    EXPECT_EQ(result.bytes, text);
    EXPECT_EQ(ccz, original);

    // A wrong key part turns the data into noise, which fails cleanly.
    ZipUtils::setCCZEncryptionKeyPart(2, 0xDEADBEEE);
    result = zipTestInflateCCZ(ccz);
    EXPECT_EQ(result.length, -1);
    EXPECT_EQ(result.logLines(), 1);
    // Parts count from zero, so 2 is the third argument above. Putting it back must be enough for
    // the file to read again, which shows that the one part was replaced and the derived key
    // stream rebuilt.
    ZipUtils::setCCZEncryptionKeyPart(2, 0xDEADBEEF);
    EXPECT_EQ(zipTestInflateCCZ(ccz).bytes, text);

    // "CCZp" only exists in version 0.
    std::string version1 = ccz;
    // Offset 7 is the low byte of the version, so the enciphered file now claims version 1 and
    // must be refused despite the right key.
    version1[7] = 1;
    EXPECT_EQ(zipTestInflateCCZ(version1).length, -1);
}

TEST(ZipTest, ReadsZipEntries)
{
    const std::string zip = zipTestFixture("archive.zip");
    // Holds each byte value once, including zero and newline, so reading that stops at a
    // terminator or translates line ends would be noticed.
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);

    struct Case {
        const char* entry;
        std::string expected;
    };
    const Case cases[] = {
        {"hello.txt", zipTestFixtureText()},
        {"stored.bin", allBytes},
        {"dir/nested.txt", "nested\n"},
    };
    for (const Case& c : cases) {
        const ZipTestInflated result = zipTestReadEntry(zip, c.entry);
        EXPECT_FALSE(result.outNull) << c.entry;
        EXPECT_EQ(result.length, static_cast<ssize_t>(c.expected.size())) << c.entry;
        EXPECT_EQ(result.bytes, c.expected) << c.entry;
        EXPECT_EQ(result.logLines(), 0) << c.entry;
    }
}

TEST(ZipTest, RefusesBadEntriesWithOneLogLine)
{
    const std::string archive = zipTestFixture("archive.zip");
    const std::string text = zipTestFixtureText();
    struct Case {
        const char* what;
        std::string zip;
        std::string entry;
        ssize_t limit;
        const char* reason;
    };
    // The default limit keeps these rows from being refused for their size, so each has to fail
    // for its own reason.
    const ssize_t big = ZipUtils::kDefaultInflateLimit;
    // Names that climb out or are absolute are refused as names, not reported as missing. The
    // limit row allows 7399 bytes for an entry of 7400. The archives with false sizes show that a
    // stated size is compared with the data that really comes out, even where the checksum
    // matches.
    const Case cases[] = {
        {"missing entry", archive, "missing.txt", big, "no such entry"},
        {"entry names are case-sensitive", archive, "Hello.txt", big, "no such entry"},
        {"name with a parent segment", archive, "../evil.txt", big, "refusing entry name"},
        {"absolute name", archive, "/abs.txt", big, "refusing entry name"},
        {"entry above the limit", archive, "hello.txt", static_cast<ssize_t>(text.size()) - 1,
         "above the limit"},
        {"local header states a small size", zipTestFixture("bomb_local.zip"), "bomb.bin", big,
         "cannot open"},
        {"both headers state a small size", zipTestFixture("bomb_sizes.zip"), "bomb.bin", big,
         "past its stated"},
        {"small size with a matching checksum", zipTestFixture("bomb_forged.zip"), "bomb.bin", big,
         "past its stated"},
        {"stated size larger than the data", zipTestFixture("short.zip"), "short.bin", big, "shorter than"},
        {"stored entry longer than stated", zipTestFixture("stored_long.zip"), "stored.bin", big,
         "larger than"},
        {"not a zip file", zipTestFixture("text.gz"), "hello.txt", big, "cannot open as a zip"},
        {"no such file", zipTestFixture("missing.zip"), "hello.txt", big, "cannot open as a zip"},
        {"no path", "", "hello.txt", big, "no zip file"},
    };
    for (const Case& c : cases) {
        const ZipTestInflated result = zipTestReadEntry(c.zip, c.entry, c.limit);
        EXPECT_TRUE(result.outNull) << c.what;
        // The helper starts the size at -1, so 0 shows that the failure path sets it.
        EXPECT_EQ(result.length, 0) << c.what;
        EXPECT_EQ(result.logLines(), 1) << c.what;
        EXPECT_NE(result.log.find(c.reason), std::string::npos) << c.what << ": " << result.log;
    }
    // Right at the limit the entry is read.
    EXPECT_EQ(zipTestReadEntry(archive, "hello.txt", static_cast<ssize_t>(text.size())).bytes, text);
}

TEST(ZipTest, EntryNamesThatWouldLeaveTheFolderAreUnsafe)
{
    // Two dots count only as a whole segment, so "..a" and "dir/..b/c" pass while "dir/.." does
    // not. A backslash separates segments just like a slash. The characters @, [, ` and { sit
    // right beside the ranges A-Z and a-z, so they catch a drive letter check that is off by one.
    // The last name is given its length, as the literal would otherwise end at the zero byte and
    // become the harmless "a".
    const std::pair<std::string, bool> cases[] = {
        {"a.txt", true},
        {"dir/a.txt", true},
        {"dir/", true},
        {"..a", true},
        {"a..", true},
        {"dir/..b/c", true},
        {"", false},
        {"..", false},
        {"../a", false},
        {"dir/../../a", false},
        {"dir/..", false},
        {"dir\\..\\a", false},
        {"/etc/passwd", false},
        {"\\share\\a", false},
        {"C:a.txt", false},
        {"c:/a", false},
        // The first and last letters of both cases are drive letters too.
        {"z:a", false},
        {"Z:a", false},
        {"a:b", false},
        {"A:b", false},
        {"@:a", true},
        {"[:a", true},
        {"`:a", true},
        {"{:a", true},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZipUtils::isSafeZipEntryName(c.first), c.second) << c.first;
}
