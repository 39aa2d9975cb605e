// The FastLZ block format, levels 1 and 2, as the compressed layers of navigation tile caches
// store it. Streams written by other encoders of the format decode here and the other way round.
//
// Both directions stay inside the buffers they are given: a stream that would read past its end,
// refer back before the start of the output or write past the destination's capacity fails
// instead of touching memory outside them.
#pragma once

namespace engine {

// The most bytes compressing `length` bytes can take at either level: one run header per 32
// literal bytes on top of the bytes themselves.
int fastlz_bound(int length);

// Compresses `length` bytes at `level` (1 or 2) into at most `capacity` bytes. Returns the
// compressed size (0 for empty input), or -1 for a bad level, a negative size or a destination
// too small for the stream.
int fastlz_compress_level(int level, const void* input, int length, void* output, int capacity);

// Level 1 below 64 KiB of input, level 2 from there on, where its longer reach pays.
int fastlz_compress(const void* input, int length, void* output, int capacity);

// Decodes one stream of either level into at most `capacity` bytes. Returns the decoded size
// (0 for empty input), or -1 for a bad level, a truncated stream, a back-reference before the
// start of the output or output that does not fit.
int fastlz_decompress(const void* input, int length, void* output, int capacity);

} // namespace engine
