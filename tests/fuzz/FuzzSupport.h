// Shared set-up of the fuzz programs: a private scratch folder that the file readers see first in
// their search paths (readers that only take a file name get the input written there), the
// headless GL view for readers that make textures or shaders, and the clean-up after each input
// so that caches keyed by file name never answer a later input with an earlier one's result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// libFuzzer's own mutations, which the structure-aware mutators below apply to one piece.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

// Once per process; makes the scratch folder, points the writable path and the first search
// path at it.
void initFiles();
// The scratch folder, ending in "/".
const std::string& scratchDir();
// Writes the bytes to scratchDir() + name (replacing the file) and returns that full path.
std::string writeScratchFile(const std::string& name, const void* data, size_t size);
// Writes a small opaque RGBA PNG picture (for the readers that name a texture).
void writeScratchPng(const std::string& name, int width, int height);

// Copies a file of tests/fixtures (path relative to it) into the scratch folder under `name`.
void copyFixture(const std::string& relative, const std::string& name);

// The bytes of a file of tests/fixtures (path relative to it); aborts when it cannot be read.
std::vector<uint8_t> readFixture(const std::string& relative);

// Once per process: opens the headless GL view and makes the director use it (implies
// initFiles).
void initGL();

// After each input: empties the texture, sprite-frame, animation, font and file caches and
// drains the autorelease pool, so that every input starts from the same state and what it
// made is freed (libFuzzer's leak check runs per input).
void endInput();

// Structure-aware mutation, for the formats whose lengths, offsets and checksums a byte-level
// mutation almost always breaks (archives, font tables, checked containers): the target's
// LLVMFuzzerCustomMutator reads its input into pieces, changes one piece with libFuzzer's own
// mutations and writes the whole again with every length, offset and checksum right, so that
// the fuzzer reaches the tables behind the structure. Now and then it mutates the bytes as they
// are instead, so that the structure's own checks stay fuzzed too.
class Mutation {
public:
    explicit Mutation(unsigned seed) : _state(seed * 2654435761u + 1) {}
    // A number below `bound` (which must not be 0).
    unsigned below(unsigned bound);
    // Changes `piece` with libFuzzer's mutations, letting it grow by up to `room` bytes.
    static void mutatePiece(std::vector<uint8_t>& piece, size_t room);
    // Copies the written input into libFuzzer's buffer; 0 when it does not fit.
    static size_t emit(const std::vector<uint8_t>& bytes, uint8_t* data, size_t maxSize);

private:
    uint32_t _state;
};

// Little-endian fields, as the archive, font and container writers put them.
void putLittle(std::vector<uint8_t>& out, uint64_t value, int bytes);
uint64_t getLittle(const uint8_t* at, int bytes);
// Big-endian fields (font tables).
void putBig(std::vector<uint8_t>& out, uint64_t value, int bytes);
uint64_t getBig(const uint8_t* at, int bytes);

// Reads little pieces of the input from the front, for harnesses that need a few parameters
// beside the data itself.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    uint8_t byte()
    {
        if (_size == 0)
            return 0;
        --_size;
        return *_data++;
    }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | byte();
        return v;
    }
    const uint8_t* data() const { return _data; }
    size_t size() const { return _size; }
    // The next n bytes (fewer at the end) as a string.
    std::string take(size_t n)
    {
        if (n > _size)
            n = _size;
        std::string s(reinterpret_cast<const char*>(_data), n);
        _data += n;
        _size -= n;
        return s;
    }

private:
    const uint8_t* _data;
    size_t _size;
};

} // namespace fuzz
