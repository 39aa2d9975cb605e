// Power-of-two rounding, the digit-limited number parser, the int clamp and the wall-clock
// readings.
#include "foundation/base/Utils.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <sys/time.h>

namespace engine {

int nextPowerOfTwo(int x)
{
    // Unsigned arithmetic: 0 - 1 and the shifts stay defined for every input.
    auto v = static_cast<uint32_t>(x);
    v = v - 1;
    v = v | (v >> 1);
    v = v | (v >> 2);
    v = v | (v >> 4);
    v = v | (v >> 8);
    v = v | (v >> 16);
    return static_cast<int>(v + 1);
}

namespace utils {

namespace {

constexpr size_t kUtilsAtofBufferSize = 256;
// The point and at most seven digits after it remain.
constexpr size_t kUtilsAtofCutAfterPoint = 8;

locale_t utilsCLocale()
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

} // namespace

double atof(const char* text)
{
    if (!text)
        return 0.0;
    char buffer[kUtilsAtofBufferSize];
    std::strncpy(buffer, text, kUtilsAtofBufferSize - 1);
    buffer[kUtilsAtofBufferSize - 1] = '\0';

    if (char* point = std::strchr(buffer, '.')) {
        size_t cut = static_cast<size_t>(point - buffer) + kUtilsAtofCutAfterPoint;
        if (cut < kUtilsAtofBufferSize)
            buffer[cut] = '\0';
    }

    if (locale_t cLocale = utilsCLocale())
        return strtod_l(buffer, nullptr, cLocale);
    // Only when the "C" locale object could not be made (out of memory): from_chars is
    // locale-independent but knows neither leading blanks nor a '+' sign, so skip those.
    const char* begin = buffer;
    while (*begin == ' ' || (*begin >= '\t' && *begin <= '\r'))
        ++begin;
    if (*begin == '+')
        ++begin;
    double value = 0.0;
    std::from_chars(begin, buffer + std::strlen(buffer), value);
    return value;
}

int clampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

double getTimeInSeconds()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

int64_t getTimeInMilliseconds()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000 + static_cast<int64_t>(now.tv_usec) / 1000;
}

} // namespace utils
} // namespace engine
