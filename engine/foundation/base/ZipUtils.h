// ZipUtils: recognising and unpacking gzip, zlib and CCZ data (images, compressed textures,
// tile-map layers, particle textures) and reading single entries of zip archives.
//
// Every size that comes from the data is capped before allocation: inflation stops with a
// failure once the output would pass `limit` bytes (kDefaultInflateLimit unless given), so a
// small input that inflates enormously is refused instead of exhausting memory. A failure
// returns the documented failure value and logs one line with the reason.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace engine {

class ZipUtils {
public:
    static constexpr ssize_t kDefaultInflateHint = 256 * 1024;
    // Room for an 8192 x 8192 RGBA8888 image, far beyond any asset a game ships.
    static constexpr ssize_t kDefaultInflateLimit = 256 * 1024 * 1024;

    // Inflates zlib or gzip data (the header is detected) into a new malloc-ed buffer that the
    // caller frees; the buffer starts at outLengthHint bytes and doubles while needed. Returns
    // the number of bytes inflated, or 0 with *out null and nothing allocated.
    static ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                         ssize_t outLengthHint, ssize_t limit = kDefaultInflateLimit);
    static ssize_t inflateWithSizeHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                       ssize_t outLengthHint, ssize_t limit = kDefaultInflateLimit)
    {
        return inflateMemoryWithHint(in, inLength, out, outLengthHint, limit);
    }
    // inflateMemoryWithHint with a first guess of kDefaultInflateHint bytes.
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                 ssize_t limit = kDefaultInflateLimit);

    static bool isGZipBuffer(const unsigned char* buffer, ssize_t length);

    // CCZ container: a 16-byte big-endian header ("CCZ!" plain or "CCZp" enciphered, compression
    // type, version, reserved, uncompressed length) followed by one zlib stream.
    static bool isCCZBuffer(const unsigned char* buffer, ssize_t length);
    // Returns the uncompressed length with *out a new malloc-ed buffer of exactly that many bytes,
    // or -1 with *out null for a rejected header, a length above limit, a stream that does not
    // inflate to exactly the stated length, or a "CCZp" buffer while no key is set. The input is
    // never modified.
    static ssize_t inflateCCZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out,
                                    ssize_t limit = kDefaultInflateLimit);

    // The 128-bit key of "CCZp" data, in four 32-bit parts (index 0-3). All four must be set
    // before enciphered data can be read. The game sets them once at start-up.
    static void setCCZEncryptionKeyPart(int index, uint32_t value);
    static void setCCZEncryptionKey(uint32_t part0, uint32_t part1, uint32_t part2, uint32_t part3);

    // False for names that could leave the folder an archive is unpacked into: empty names,
    // absolute names ("/x", "\x", "C:x"), names with a ".." segment or an embedded NUL.
    static bool isSafeZipEntryName(const std::string& name);

    // Reads one entry of a zip archive (located case-sensitively) into a new malloc-ed buffer
    // that the caller frees, storing its size into *outSize. Null (size 0) when the archive or
    // entry cannot be opened, the name is unsafe, the entry is enciphered or uses a method other
    // than stored or deflate, its stated size is above limit, or its data does not match the
    // stated size and checksum exactly: an entry that inflates past its stated size is refused.
    static unsigned char* readZipEntry(const std::string& zipPath, const std::string& entryName,
                                       ssize_t* outSize, ssize_t limit = kDefaultInflateLimit);
};

} // namespace engine
