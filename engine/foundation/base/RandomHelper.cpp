// RandomHelper: lazily created, OS-seeded Mersenne Twister.
#include "foundation/base/RandomHelper.h"

#include <exception>

namespace engine {

namespace {

std::mt19937::result_type randomHelperSeed()
{
    try {
        std::random_device device("/dev/urandom");
        return device();
    } catch (const std::exception&) {
        // No entropy source: fall back to the standard's default seed rather than fail.
        return std::mt19937::default_seed;
    }
}

} // namespace

std::mt19937& RandomHelper::getEngine()
{
    // Function-local statics are initialised under a one-time guard.
    static std::mt19937 engine(randomHelperSeed());
    return engine;
}

} // namespace engine
