// Clonable: the interface of engine objects that can produce a copy of themselves (actions,
// sprite frames, point arrays and the legacy containers). The copy comes back autoreleased.
#pragma once

namespace engine {

class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

} // namespace engine
