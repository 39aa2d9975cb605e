// ZipUtils: bounded zlib/gzip inflation, the CCZ container (plain and enciphered) and reading
// zip entries through minizip.
#include "foundation/base/ZipUtils.h"

#include "foundation/base/ByteCursor.h"
#include "foundation/base/Log.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>

namespace engine {

namespace {

// ---- [Bounded inflation] ------------------------------------------------------------------------

enum class ZipInflateStatus { End, OutputFull, Truncated, Corrupt, OutOfMemory, ReadError };

// zlib counts in uInt; larger inputs are fed in slices of this size.
constexpr size_t kZipMaxSlice = 1u << 30;

// Callers word an exceeded size and a too-short result themselves, so these texts mainly serve the
// remaining failures. ReadError can only come from a refill that returns false, and among the
// sources here only the zip entry reader does that.
const char* zipInflateReason(ZipInflateStatus status)
{
    switch (status) {
    case ZipInflateStatus::End:
        return "ok";
    case ZipInflateStatus::OutputFull:
        return "data inflates past its size limit";
    case ZipInflateStatus::Truncated:
        return "data ends before the end of the compressed stream";
    case ZipInflateStatus::Corrupt:
        return "corrupt compressed data";
    case ZipInflateStatus::OutOfMemory:
        return "out of memory";
    case ZipInflateStatus::ReadError:
        return "read error";
    }
    return "unknown error";
}

// Runs inflate until the stream ends, the output space is used up or it fails. `refill` is
// asked for more input whenever none is left; it returns false on a read error and leaves
// avail_in at 0 when the input is exhausted.
ZipInflateStatus zipInflateRun(z_stream& stream, const std::function<bool(z_stream&)>& refill)
{
    for (;;) {
        if (stream.avail_in == 0 && !refill(stream))
            return ZipInflateStatus::ReadError;
        // Recorded before inflate runs, because afterwards avail_in is 0 in the ordinary case too,
        // where a slice was simply consumed. inflate is still called with no input left, since it
        // may hold output that did not fit earlier.
        const bool inputExhausted = stream.avail_in == 0;
        const int ret = inflate(&stream, Z_NO_FLUSH);
        // Tested before avail_out: a stream that ends exactly as the output fills up is complete,
        // not OutputFull.
        if (ret == Z_STREAM_END)
            return ZipInflateStatus::End;
        if (ret == Z_MEM_ERROR)
            return ZipInflateStatus::OutOfMemory;
        if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_STREAM_ERROR)
            return ZipInflateStatus::Corrupt;
        if (stream.avail_out == 0)
            return ZipInflateStatus::OutputFull;
        // Output space is left, so no progress means the input ran out mid-stream. (With input
        // left as well zlib always progresses; treat the impossible as corrupt, never spin.)
        if (ret == Z_BUF_ERROR)
            return inputExhausted ? ZipInflateStatus::Truncated : ZipInflateStatus::Corrupt;
    }
}

// Feeds an in-memory buffer in slices.
struct ZipMemorySource {
    ByteCursor input;

    // At the end of the buffer this hands over a slice of 0 bytes and still returns true;
    // zipInflateRun reads avail_in == 0 as exhausted input, not as an error.
    bool operator()(z_stream& stream)
    {
        const size_t slice = std::min(input.remaining(), kZipMaxSlice);
        // The cast only satisfies zlib's pointer type; inflate does not write to its input.
        stream.next_in = const_cast<Bytef*>(input.bytes(slice));
        stream.avail_in = static_cast<uInt>(slice);
        return true;
    }
};

// Zero or a negative limit selects the largest cap, 2147483646, not "nothing allowed". Stopping
// one below INT_MAX leaves room for the spare byte that callers add: cap + 1 still fits both int
// and zlib's uInt. A limit of 1000 is returned as it is.
size_t zipClampLimit(ssize_t limit)
{
    // Results are reported as sizes that must also fit Data's int size.
    if (limit <= 0 || limit > INT_MAX - 1)
        return static_cast<size_t>(INT_MAX - 1);
    return static_cast<size_t>(limit);
}

// Inflates exactly `expected` bytes from a stream whose input comes from `refill`. One spare byte
// of output space shows whether the data goes on past the stated size.
unsigned char* zipInflateExact(z_stream& stream, size_t expected,
                               const std::function<bool(z_stream&)>& refill, ZipInflateStatus& status,
                               bool& tooShort)
{
    tooShort = false;
    auto* buffer = static_cast<unsigned char*>(malloc(expected + 1));
    if (buffer == nullptr) {
        status = ZipInflateStatus::OutOfMemory;
        return nullptr;
    }
    stream.next_out = buffer;
    stream.avail_out = static_cast<uInt>(expected + 1);
    status = zipInflateRun(stream, refill);
    // A stream exactly one byte too long fills the spare byte and still reports End, so the total
    // has to be compared as well.
    if (status == ZipInflateStatus::End && stream.total_out > expected) {
        status = ZipInflateStatus::OutputFull;
    } else if (status == ZipInflateStatus::End && stream.total_out < expected) {
        // Lets callers tell a complete stream with too little data from input that was cut off;
        // both carry the status Truncated.
        tooShort = true;
        status = ZipInflateStatus::Truncated;
    }
    if (status != ZipInflateStatus::End) {
        free(buffer);
        return nullptr;
    }
    return buffer;
}

// ---- [CCZp key stream] --------------------------------------------------------------------------
//
// Enciphered CCZ data is XOR-ed, from offset 12 to the end, with the ChaCha20 key stream
// (RFC 8439: nonce 0, block counter starting at 0) of the 256-bit key made of the four 32-bit
// key parts, little-endian, written twice. It keeps casual readers out of a game's assets; it is
// not protection against someone who has the game's binary, which holds the key.

struct CCZKeyState {
    // Guards all the fields below; setters and cczCopyInitialState may run on different threads.
    std::mutex mutex;
    uint32_t parts[4] = {0, 0, 0, 0};
    // Bit i is set once part i has been given, so 0xF means complete; after parts 0 and 2 it is
    // 0x5. A part's value alone cannot show this, as 0 is a valid part.
    unsigned setMask = 0;
    // True while initialState matches parts; a changed part clears it, and the next
    // cczCopyInitialState rebuilds the state.
    bool derived = false;
    uint32_t initialState[16] = {};
};

CCZKeyState& cczKeyState()
{
    static CCZKeyState state;
    return state;
}

// n must be 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit value.
// The callers use 16, 12, 8 and 7.
inline uint32_t cczRotl(uint32_t v, int n)
{
    return (v << n) | (v >> (32 - n));
}

inline void cczQuarterRound(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d)
{
    a += b;
    d = cczRotl(d ^ a, 16);
    c += d;
    b = cczRotl(b ^ c, 12);
    a += b;
    d = cczRotl(d ^ a, 8);
    c += d;
    b = cczRotl(b ^ c, 7);
}

// Holds its own copy of the state, so a key changed later does not disturb a stream in progress.
// Bytes must be passed in file order, without gaps, because the position only moves forward.
class CCZKeyStream {
public:
    explicit CCZKeyStream(const uint32_t initialState[16])
    {
        // The size comes from _state because the array parameter is really a pointer, whose sizeof
        // would be that of a pointer.
        std::memcpy(_state, initialState, sizeof _state);
    }

    // The position carries over between calls, so the way data is cut into pieces does not alter
    // the result: 4 bytes and then 60 use up one block exactly as a single call with 64 would.
    void apply(unsigned char* data, size_t length)
    {
        for (size_t i = 0; i < length; ++i) {
            if (_used == sizeof _block)
                nextBlock();
            data[i] ^= _block[_used++];
        }
    }

private:
    void nextBlock()
    {
        uint32_t x[16];
        std::memcpy(x, _state, sizeof x);
        // Each pass is a column round followed by a diagonal round, so ten passes make ChaCha20's
        // 20 rounds. The four calls in each half touch separate words, but the halves must stay in
        // this order.
        for (int round = 0; round < 10; ++round) {
            cczQuarterRound(x[0], x[4], x[8], x[12]);
            cczQuarterRound(x[1], x[5], x[9], x[13]);
            cczQuarterRound(x[2], x[6], x[10], x[14]);
            cczQuarterRound(x[3], x[7], x[11], x[15]);
            cczQuarterRound(x[0], x[5], x[10], x[15]);
            cczQuarterRound(x[1], x[6], x[11], x[12]);
            cczQuarterRound(x[2], x[7], x[8], x[13]);
            cczQuarterRound(x[3], x[4], x[9], x[14]);
        }
        for (int i = 0; i < 16; ++i) {
            // Adding the starting state is part of the cipher; without it the rounds could be run
            // backwards from the output. The word is then written low byte first by shifts, which
            // gives the same bytes on any host byte order.
            const uint32_t word = x[i] + _state[i];
            _block[4 * i] = static_cast<unsigned char>(word);
            _block[4 * i + 1] = static_cast<unsigned char>(word >> 8);
            _block[4 * i + 2] = static_cast<unsigned char>(word >> 16);
            _block[4 * i + 3] = static_cast<unsigned char>(word >> 24);
        }
        // Word 12 is the block counter; without this step every 64-byte block would repeat the
        // same key stream.
        ++_state[12];
        _used = 0;
    }

    uint32_t _state[16];
    unsigned char _block[64] = {};
    // Starts as "block used up", so the first apply generates a block before it reads from the
    // zero-filled _block.
    size_t _used = sizeof _block;
};

// Copies the derived initial state; false when the key is incomplete.
bool cczCopyInitialState(uint32_t out[16])
{
    // The lock is held through the final memcpy, so the copy cannot mix words from before and
    // after a concurrent key change. Callers work on the copy without the lock.
    CCZKeyState& key = cczKeyState();
    std::lock_guard<std::mutex> lock(key.mutex);
    if (key.setMask != 0xF)
        return false;
    if (!key.derived) {
        // "expand 32-byte k"
        key.initialState[0] = 0x61707865;
        key.initialState[1] = 0x3320646e;
        key.initialState[2] = 0x79622d32;
        key.initialState[3] = 0x6b206574;
        // i % 4 writes the four parts twice: word 4 and word 8 both receive part 0, word 7 and
        // word 11 both receive part 3.
        for (int i = 0; i < 8; ++i)
            key.initialState[4 + i] = key.parts[i % 4];
        for (int i = 12; i < 16; ++i)
            key.initialState[i] = 0;
        key.derived = true;
    }
    std::memcpy(out, key.initialState, sizeof key.initialState);
    return true;
}

constexpr size_t kCCZHeaderSize = 16;
constexpr size_t kCCZDecipherChunk = 16384;

} // namespace

// ---- [zlib and gzip] ----------------------------------------------------------------------------

ssize_t ZipUtils::inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                        ssize_t outLengthHint, ssize_t limit)
{
    if (out == nullptr)
        return 0;
    *out = nullptr;
    ENGINE_FAIL_IF(in == nullptr || inLength <= 0, 0, "ZipUtils: inflate failed: no input");

    const size_t cap = zipClampLimit(limit);
    // The buffer never grows past cap + 1 bytes: filling that last byte means the data is larger
    // than allowed.
    size_t bufferSize = outLengthHint > 0 ? static_cast<size_t>(outLengthHint) : kDefaultInflateHint;
    // Limits the first allocation too, so a large hint cannot exceed the cap. With cap 1000 and
    // hint 300 the buffer goes through 300, 600 and 1001 bytes; filling all 1001 proves the data
    // is over the limit.
    bufferSize = std::min(bufferSize, cap + 1);
    auto* buffer = static_cast<unsigned char*>(malloc(bufferSize));
    ENGINE_FAIL_IF(buffer == nullptr, 0, "ZipUtils: inflate failed: out of memory");

    z_stream stream{};
    // 15 is the largest window, which accepts streams made with any window size; adding 32 turns
    // on detection of a zlib or gzip header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        free(buffer);
        log("ZipUtils: inflate failed: out of memory");
        return 0;
    }
    stream.next_out = buffer;
    stream.avail_out = static_cast<uInt>(bufferSize);
    ZipMemorySource source{ByteCursor(in, static_cast<size_t>(inLength))};

    ZipInflateStatus status;
    for (;;) {
        // std::ref is essential: std::function would otherwise copy the source with its cursor,
        // and each run after a growth step would feed the input again from where the cursor stood
        // at the start.
        status = zipInflateRun(stream, std::ref(source));
        if (status != ZipInflateStatus::OutputFull || bufferSize > cap)
            break;
        const size_t newSize = std::min(bufferSize * 2, cap + 1);
        auto* grown = static_cast<unsigned char*>(realloc(buffer, newSize));
        // A failed realloc leaves the old block allocated; breaking out with `buffer` unchanged
        // lets the failure path below free it.
        if (grown == nullptr) {
            status = ZipInflateStatus::OutOfMemory;
            break;
        }
        buffer = grown;
        // realloc may have moved the block, so the output pointer is set anew. The old size is the
        // right offset because OutputFull means every old byte was written. inflate keeps its own
        // window between calls, so it does not need the old address.
        stream.next_out = buffer + bufferSize;
        stream.avail_out = static_cast<uInt>(newSize - bufferSize);
        bufferSize = newSize;
    }
    const size_t written = stream.total_out;
    inflateEnd(&stream);
    // Catches a stream of exactly cap + 1 bytes, which ends normally while filling the last byte.
    if (status == ZipInflateStatus::End && written > cap)
        status = ZipInflateStatus::OutputFull;

    if (status != ZipInflateStatus::End) {
        free(buffer);
        if (status == ZipInflateStatus::OutputFull)
            log("ZipUtils: inflate failed: data inflates past the limit of %zu bytes", cap);
        else
            log("ZipUtils: inflate failed: %s", zipInflateReason(status));
        return 0;
    }
    *out = buffer;
    // A valid stream with no content also returns 0, but with *out set to a buffer the caller must
    // free; after a failure *out is null.
    return static_cast<ssize_t>(written);
}

ssize_t ZipUtils::inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t limit)
{
    return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint, limit);
}

// Checks only the two-byte gzip signature; a true result does not mean that the rest of the header
// or the data is valid.
bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t length)
{
    return buffer != nullptr && length >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

// ---- [CCZ] --------------------------------------------------------------------------------------

bool ZipUtils::isCCZBuffer(const unsigned char* buffer, ssize_t length)
{
    // The length test comes first so that the signature bytes are read only when a whole 16-byte
    // header is present.
    return buffer != nullptr && length >= static_cast<ssize_t>(kCCZHeaderSize) && buffer[0] == 'C' &&
           buffer[1] == 'C' && buffer[2] == 'Z' && (buffer[3] == '!' || buffer[3] == 'p');
}

ssize_t ZipUtils::inflateCCZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out,
                                   ssize_t limit)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    ENGINE_FAIL_IF(!isCCZBuffer(buffer, length), -1, "ZipUtils: not CCZ data");
    const bool enciphered = buffer[3] == 'p';
    ByteCursor header(buffer, kCCZHeaderSize);
    header.seek(4);
    const uint16_t compressionType = header.readU16BE();
    const uint16_t version = header.readU16BE();
    ENGINE_FAIL_IF(compressionType != 0, -1, "ZipUtils: CCZ compression type %u is not supported",
                   compressionType);
    // Enciphered data is accepted only as version 0, plain data as version 0, 1 or 2.
    ENGINE_FAIL_IF(enciphered ? version != 0 : version > 2, -1, "ZipUtils: CCZ version %u is not supported",
                   version);

    uint32_t keyState[16] = {};
    // The && keeps plain data independent of the key: its state stays zero and the key stream
    // built from it is never applied.
    ENGINE_FAIL_IF(enciphered && !cczCopyInitialState(keyState), -1,
                   "ZipUtils: enciphered CCZ data but no key is set");
    CCZKeyStream keyStream(keyState);

    // The stated length is the first enciphered field, so it is deciphered from a copy.
    unsigned char lengthField[4];
    std::memcpy(lengthField, header.seek(12).bytes(sizeof lengthField), sizeof lengthField);
    // Besides revealing the length, this uses up key bytes 0-3, so the first payload byte, at
    // offset 16, meets key byte 4. Skipping it or applying it twice would garble the whole
    // payload.
    if (enciphered)
        keyStream.apply(lengthField, sizeof lengthField);
    const uint32_t statedLength = loadBE32(lengthField);
    const size_t cap = zipClampLimit(limit);
    // Must come before zipInflateExact, which allocates the stated length plus one; the cap also
    // keeps the returned length within int range.
    ENGINE_FAIL_IF(statedLength == 0 || statedLength > cap, -1,
                   "ZipUtils: CCZ data states %u bytes, outside 1..%zu", statedLength, cap);

    z_stream stream{};
    ENGINE_FAIL_IF(inflateInit(&stream) != Z_OK, -1, "ZipUtils: CCZ inflate failed: out of memory");
    ZipMemorySource plainSource{ByteCursor(buffer, static_cast<size_t>(length))};
    plainSource.input.seek(kCCZHeaderSize);
    // Deciphers a copy chunk by chunk so that the caller's buffer stays as it was.
    unsigned char chunk[kCCZDecipherChunk];
    // zlib reads from `chunk` after this returns, so the chunk may be overwritten only once
    // avail_in is 0, which is the only time zipInflateRun asks for more. Capturing by reference
    // keeps the cursor and key position shared even when std::function copies the lambda.
    auto decipheringSource = [&](z_stream& s) {
        const size_t n = std::min(plainSource.input.remaining(), sizeof chunk);
        std::memcpy(chunk, plainSource.input.bytes(n), n);
        keyStream.apply(chunk, n);
        s.next_in = chunk;
        s.avail_in = static_cast<uInt>(n);
        return true;
    };

    ZipInflateStatus status;
    bool tooShort = false;
    unsigned char* result =
        enciphered ? zipInflateExact(stream, statedLength, decipheringSource, status, tooShort)
                   : zipInflateExact(stream, statedLength, std::ref(plainSource), status, tooShort);
    inflateEnd(&stream);
    if (result == nullptr) {
        if (tooShort)
            log("ZipUtils: CCZ data inflates to less than its stated %u bytes", statedLength);
        else if (status == ZipInflateStatus::OutputFull)
            log("ZipUtils: CCZ data inflates past its stated %u bytes", statedLength);
        else
            log("ZipUtils: CCZ inflate failed: %s", zipInflateReason(status));
        return -1;
    }
    *out = result;
    return static_cast<ssize_t>(statedLength);
}

void ZipUtils::setCCZEncryptionKeyPart(int index, uint32_t value)
{
    ENGINE_FAIL_IF(index < 0 || index > 3, , "ZipUtils: CCZ key part index %d is not 0-3", index);
    CCZKeyState& key = cczKeyState();
    std::lock_guard<std::mutex> lock(key.mutex);
    // The mask is tested as well as the value because parts start as 0: a first value of 0 must
    // still set its bit. Setting the same value again keeps the derived state.
    if ((key.setMask & (1u << index)) != 0 && key.parts[index] == value)
        return;
    key.parts[index] = value;
    key.setMask |= 1u << index;
    key.derived = false;
}

void ZipUtils::setCCZEncryptionKey(uint32_t part0, uint32_t part1, uint32_t part2, uint32_t part3)
{
    // Each call takes the lock separately, so the four parts do not change as one step; this
    // relies on the key being set before other threads read enciphered data.
    setCCZEncryptionKeyPart(0, part0);
    setCCZEncryptionKeyPart(1, part1);
    setCCZEncryptionKeyPart(2, part2);
    setCCZEncryptionKeyPart(3, part3);
}

// ---- [Zip archives] -----------------------------------------------------------------------------

bool ZipUtils::isSafeZipEntryName(const std::string& name)
{
    // An embedded NUL would cut the name short once it is passed on as a C string, so the name
    // checked here would differ from the one looked up.
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    if (name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    size_t start = 0;
    // Compares whole segments, split at either slash: "a/../b" is refused at its second segment,
    // while "a..b" and "..." pass. With <=, a start equal to the size, as after "a/", checks one
    // last empty segment; start then becomes size + 1 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

unsigned char* ZipUtils::readZipEntry(const std::string& zipPath, const std::string& entryName,
                                      ssize_t* outSize, ssize_t limit)
{
    if (outSize != nullptr)
        *outSize = 0;
    ENGINE_FAIL_IF(zipPath.empty(), nullptr, "ZipUtils: no zip file given");
    ENGINE_FAIL_IF(!isSafeZipEntryName(entryName), nullptr, "ZipUtils: %s: refusing entry name \"%s\"",
                   zipPath.c_str(), entryName.c_str());
    unzFile zip = unzOpen64(zipPath.c_str());
    ENGINE_FAIL_IF(zip == nullptr, nullptr, "ZipUtils: %s: cannot open as a zip archive", zipPath.c_str());

    // Non-null means failure. Every failing step below only sets it, so closing the archive,
    // freeing and logging happen in one place at the end.
    const char* reason = nullptr;
    unsigned char* result = nullptr;
    unz_file_info64 info{};
    int method = 0;
    int level = 0;
    const size_t cap = zipClampLimit(limit);
    // The order of this chain matters: `info` is filled by the second condition and read by the
    // ones after it, and the size limit is applied before anything is allocated.
    if (unzLocateFile(zip, entryName.c_str(), 1) != UNZ_OK) {
        reason = "no such entry";
    } else if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        reason = "unreadable entry header";
    } else if ((info.flag & 1) != 0) {
        // Bit 0 of the zip general-purpose flags marks an encrypted entry.
        reason = "entry is enciphered";
    } else if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        reason = "unsupported compression method";
    } else if (info.uncompressed_size > cap) {
        reason = "entry states a size above the limit";
    } else if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) {
        // minizip also refuses a local header whose sizes disagree with the central directory.
        reason = "cannot open entry";
    } else {
        // Raw reading lets this code, rather than the archive's stated sizes, bound the output.
        const size_t expected = static_cast<size_t>(info.uncompressed_size);
        unsigned char rawChunk[16384];
        bool readFailed = false;
        // A read of 0 bytes marks the end of the entry and passes on as avail_in = 0; only a
        // negative count is an error.
        auto rawSource = [&](z_stream& s) {
            const int n = unzReadCurrentFile(zip, rawChunk, sizeof rawChunk);
            if (n < 0) {
                readFailed = true;
                return false;
            }
            s.next_in = rawChunk;
            s.avail_in = static_cast<uInt>(n);
            return true;
        };

        if (info.compression_method == 0) {
            result = static_cast<unsigned char*>(malloc(expected + 1));
            size_t total = 0;
            // Asks for up to one byte more than stated. With expected = 10 the first read requests
            // 11; if it yields 10, the next requests 1 and gets 0, so total matches. Should an
            // eleventh byte arrive, total becomes 11 and the loop stops without writing past the
            // buffer.
            while (result != nullptr && total <= expected) {
                const int n = unzReadCurrentFile(
                    zip, result + total,
                    static_cast<unsigned>(std::min<size_t>(expected + 1 - total, 1u << 20)));
                if (n <= 0) {
                    readFailed = n < 0;
                    break;
                }
                total += static_cast<size_t>(n);
            }
            if (result == nullptr)
                reason = "out of memory";
            else if (readFailed)
                reason = "read error";
            else if (total != expected)
                reason = total > expected ? "entry is larger than its stated size"
                                          : "entry is shorter than its stated size";
        } else {
            z_stream stream{};
            // Negative window bits select raw deflate: zip entries have no zlib header or trailing
            // checksum, so the entry's CRC is compared separately below.
            if (inflateInit2(&stream, -15) != Z_OK) {
                reason = "out of memory";
            } else {
                ZipInflateStatus status;
                bool tooShort = false;
                result = zipInflateExact(stream, expected, rawSource, status, tooShort);
                inflateEnd(&stream);
                if (result == nullptr) {
                    if (tooShort)
                        reason = "entry is shorter than its stated size";
                    else if (status == ZipInflateStatus::OutputFull)
                        reason = "entry inflates past its stated size";
                    else
                        reason = zipInflateReason(status);
                }
            }
        }
        // A null reason implies a non-null result here, so crc32 gets a real buffer. Raw reading
        // makes minizip skip its own checksum test, which leaves this as the only one.
        if (reason == nullptr &&
            crc32(0L, result, static_cast<uInt>(expected)) != static_cast<uLong>(info.crc)) {
            reason = "checksum mismatch";
        }
        unzCloseCurrentFile(zip);
        if (reason == nullptr && outSize != nullptr)
            *outSize = static_cast<ssize_t>(expected);
    }
    unzClose(zip);

    if (reason != nullptr) {
        // result is still set after a checksum or stored-size failure and null after the earlier
        // ones, where free does nothing.
        free(result);
        log("ZipUtils: %s: entry \"%s\": %s", zipPath.c_str(), entryName.c_str(), reason);
        return nullptr;
    }
    // An empty entry returns a non-null buffer with size 0, so null alone signals failure.
    return result;
}

} // namespace engine
