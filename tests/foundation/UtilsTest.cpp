// Power-of-two rounding, the digit-limited number parser, the int clamp and the wall-clock
// readings.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/base/Utils.h"

using namespace engine;

TEST(Utils, NextPowerOfTwo)
{
    const std::pair<int, int> cases[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {5, 8},
        {64, 64},
        {1023, 1024},
        {1024, 1024},
        {1025, 2048},
        {(1 << 30) - 1, 1 << 30},
        {1 << 30, 1 << 30},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(nextPowerOfTwo(in), out) << in;
}

TEST(Utils, AtofKeepsSevenDecimalsAnd255Characters)
{
    const std::string manyDigits = "1" + std::string(299, '0'); // only 255 characters are read
    const std::string longFraction = "0." + std::string(300, '1');
    const std::pair<const char*, double> cases[] = {
        {"12", 12.0},
        {"0.123456789", 0.1234567},
        {"3.14159265358", 3.1415926},
        {"-2.5", -2.5},
        {"  7.25", 7.25},
        {"1.5e3", 1500.0},
        {"1.12345678e2", 1.1234567}, // the exponent lies beyond the cut
        {"abc", 0.0},
        {"", 0.0},
        {manyDigits.c_str(), 1e254},
        {longFraction.c_str(), 0.1111111},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(utils::atof(text), value) << '"' << text << '"';
    EXPECT_EQ(utils::atof(nullptr), 0.0);
}

TEST(Utils, AtofIgnoresTheProcessLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* commaLocale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_ALL, name)) {
            commaLocale = name;
            break;
        }
    }
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const double dotted = utils::atof("2.75");
    const double commaed = utils::atof("2,75");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_DOUBLE_EQ(dotted, 2.75) << commaLocale;
    EXPECT_DOUBLE_EQ(commaed, 2.0) << commaLocale;
}

// Today's clock is already far beyond what 32 bits of milliseconds hold, so agreement of the
// two readings shows the millisecond one is computed in 64 bits.
TEST(Utils, ClampToIntCutsTowardZeroWithinTheIntRange)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int expected;
    } cases[] = {
        {1.9, 1},
        {-2.5, -2},
        {2147483646.9, 2147483646},
        {2147483647.5, INT_MAX},
        {-2147483648.0, INT_MIN},
        {-2147483648.9, INT_MIN},
        {1e20, INT_MAX},
        {-1e20, INT_MIN},
        {infinity, INT_MAX},
        {-infinity, INT_MIN},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::clampToInt(c.value), c.expected) << c.value;
}

TEST(Utils, TimeReadingsAgree)
{
    const int64_t ms = utils::getTimeInMilliseconds();
    const double seconds = utils::getTimeInSeconds();
    EXPECT_GT(ms, int64_t{1} << 32);
    EXPECT_NEAR(static_cast<double>(ms), seconds * 1000.0, 60000.0);
}
