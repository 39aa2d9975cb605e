// Small free functions shared across subsystems: power-of-two sizing for images, textures and
// render targets, a digit-limited number parser for values and geometry strings, the int of a
// number read from data, and wall-clock readings.
#pragma once

#include <cstdint>

namespace engine {

// The smallest power of two >= x: 0 gives 0, 1 gives 1, 5 gives 8. Values above 2^30 do
// not fit.
int nextPowerOfTwo(int x);

namespace utils {

// Parses a number as the C library's atof does in the "C" locale, whatever the process
// locale, after keeping at most 255 characters and at most seven digits after the point:
// 3.14159265358 gives 3.1415926. Null gives 0.
double atof(const char* text);

// A number cut toward zero and held in the int range (NaN gives 0), for sizes, frames and
// volumes read from data, where a plain conversion of a value past the range is undefined.
int clampToInt(double value);

// Wall-clock time in seconds, with microsecond resolution.
double getTimeInSeconds();
// Wall-clock time in milliseconds; differences of two readings measure durations.
int64_t getTimeInMilliseconds();

} // namespace utils
} // namespace engine
