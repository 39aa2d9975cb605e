// Helpers of the image tests: fixture bytes, images made and released in one scope, the GPU
// support the readers see, pixels widened to RGBA for comparison, and a minimal PNG writer for
// hand-made (and deliberately broken) files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace imagetest {

using Bytes = std::vector<unsigned char>;

std::string fixturePath(const std::string& name);
Bytes fixtureBytes(const std::string& name);

// An Image released when the holder goes out of scope.
class ImageRef {
public:
    ImageRef() : _image(new engine::Image()) {}
    ~ImageRef() { _image->release(); }
    ImageRef(const ImageRef&) = delete;
    ImageRef& operator=(const ImageRef&) = delete;
    engine::Image* operator->() const { return _image; }
    engine::Image* get() const { return _image; }

private:
    engine::Image* _image;
};

// The support every test starts from: non-power-of-two sizes allowed, no compressed format, so
// every reader decodes in software (and Configuration is never asked).
engine::Image::TextureSupport softwareOnly();

// Replaces the support the readers see for one scope.
class ScopedSupport {
public:
    explicit ScopedSupport(const engine::Image::TextureSupport& support);
    ~ScopedSupport();
};

// The image's pixels as RGBA8888 (grey becomes r = g = b, missing alpha becomes 255); empty for
// formats other than RGBA8888, RGB888, I8 and AI88.
Bytes toRGBA(const engine::Image& image);
// (c * (a + 1)) >> 8 on every colour byte.
Bytes premultiplied(const Bytes& rgba);
// Largest absolute difference of any channel; 256 when the lengths differ.
int maxChannelDifference(const Bytes& a, const Bytes& b);

// A PNG file of 8-bit pixels of the given PNG colour type (rows unfiltered, one IDAT chunk). Only
// the rows the pixels fill are stored, so a header may claim far more than the data holds.
Bytes makePng(uint32_t width, uint32_t height, int colorType, const Bytes& pixels);
// The byte offset of the first chunk of that type, or 0.
size_t pngChunkOffset(const Bytes& png, const char* type);

// Inflates for tests that need to look inside wrapped fixtures.
Bytes gzipBytes(const Bytes& data);

void putLE32(Bytes& bytes, size_t offset, uint32_t value);
void putBE32(Bytes& bytes, size_t offset, uint32_t value);

} // namespace imagetest
