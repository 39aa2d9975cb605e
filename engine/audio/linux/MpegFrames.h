// MpegFrames: walks the frame headers of an MPEG audio file (layers I to III, MPEG 1, 2 and 2.5)
// to tell a file that was cut short from one whose data is damaged. A cut file is an unbroken
// chain of frames, after an optional ID3v2 tag and zeros padding it, that runs into the end of
// the file (inside its last frame, or exactly at a frame's end); a damaged one breaks the chain
// before that. The decoder only says that fewer frames came out than the header estimated; this
// says whether what came out is simply all there is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// True when `data` (a whole file) is frames of one stream, each where the previous one ends,
// up to its end or up to a trailing ID3v1 or APE tag. Free-format streams (no bit rate in the
// header) cannot be walked and give false.
bool mpegFramesRunToTheEnd(const uint8_t* data, size_t size);

} // namespace engine
