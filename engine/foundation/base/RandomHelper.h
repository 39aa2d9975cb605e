// RandomHelper: the process-wide pseudo-random engine shared by particles, actions and scripts.
#pragma once

#include <random>

namespace engine {

class RandomHelper {
public:
    // A 32-bit Mersenne Twister made on first use and seeded once from /dev/urandom. Drawing from
    // it is not locked: main thread only.
    static std::mt19937& getEngine();
};

} // namespace engine
