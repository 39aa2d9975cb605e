// The MPEG frame walk that tells a cut MP3 from a damaged one: any bytes, with or without an
// ID3v2 tag in front and ID3v1 or APE tags behind, give an answer without reading past them.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "audio/linux/MpegFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that a read past the end lands outside the allocation.
    std::vector<uint8_t> bytes(data, data + size);
    const bool whole = engine::mpegFramesRunToTheEnd(bytes.data(), bytes.size());
    // No bytes hold no frames.
    if (size == 0 && whole)
        std::abort();
    return 0;
}
