// Acceleration: one accelerometer sample, the three axes and the sample time in seconds.
#pragma once

#include "foundation/base/Ref.h"

namespace engine {

class Acceleration : public Ref {
public:
    Acceleration() = default;
    Acceleration(const Acceleration& other)
        : Ref(), x(other.x), y(other.y), z(other.z), timestamp(other.timestamp)
    {
    }
    Acceleration& operator=(const Acceleration& other)
    {
        x = other.x;
        y = other.y;
        z = other.z;
        timestamp = other.timestamp;
        return *this;
    }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

} // namespace engine
