// Shared set-up of the fuzz programs: a private scratch folder that the file readers see first in
// their search paths (readers that only take a file name get the input written there), the
// headless GL view for readers that make textures or shaders, and the clean-up after each input
// so that caches keyed by file name never answer a later input with an earlier one's result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// Once per process: opens the headless GL view and makes the director use it (implies
// initFiles).
void initGL();

// After each input: empties the texture, sprite-frame, animation, font and file caches and
// drains the autorelease pool, so that every input starts from the same state and what it
// made is freed (libFuzzer's leak check runs per input).
void endInput();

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
