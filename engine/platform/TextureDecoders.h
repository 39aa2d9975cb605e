// Software decoders for GPU-compressed texture formats (PVRTC, ETC1, S3TC, ATITC), used when the GPU
// cannot sample them. Pure functions: every decoder checks the input and output lengths against the
// image size first and writes nothing when either is too short or the size is absurd.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Largest width or height a decoder accepts; larger sizes are rejected as corrupt headers.
constexpr int kMaxDecodedTextureSide = 16384;

// Decodes a PVRTC level (width and height powers of two) into RGBA8888. twoBitMode selects 2 bpp.
bool decompressPVRTC(const uint8_t* data, size_t dataLength, int width, int height, uint8_t* out,
                     size_t outLength, bool twoBitMode);

// Decodes ETC1 into RGB888 (bytesPerPixel 3) or little-endian RGB565 (bytesPerPixel 2) rows of
// rowStride bytes. Returns 0 on success, -1 for any other pixel size, short buffers or bad sizes.
int decodeETC1Image(const uint8_t* data, size_t dataLength, uint8_t* out, size_t outLength, int width,
                    int height, int bytesPerPixel, int rowStride);

// Decodes S3TC into RGBA8888; kind is 1 (DXT1), 3 (DXT3) or 5 (DXT5).
bool decodeS3TCImage(const uint8_t* data, size_t dataLength, uint8_t* out, size_t outLength, int width,
                     int height, int kind);

// Decodes ATITC into RGBA8888; kind is 1 (ATC RGB), 3 (explicit alpha) or 5 (interpolated alpha).
bool decodeATITCImage(const uint8_t* data, size_t dataLength, uint8_t* out, size_t outLength, int width,
                      int height, int kind);

// The 16-byte PKM header in front of ETC1 data.
constexpr size_t kPKMHeaderSize = 16;
bool isValidPKMHeader(const uint8_t* header, size_t length);
int getPKMWidth(const uint8_t* header);
int getPKMHeight(const uint8_t* header);

} // namespace engine
