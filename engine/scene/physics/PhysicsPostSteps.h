// PhysicsPostStepsHeld: while it lives, a Chipmunk space keeps its pending post-step callbacks for
// the end of its next step. The library also runs them as it unlocks the space after a query or an
// iteration; code that walks a space (a debug draw, a binding's gathering of members) holds them so
// that no callback, and no script one registered, runs in the middle of it. Main thread only.
#pragma once

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>

namespace engine {
namespace extension {

class PhysicsPostStepsHeld {
public:
    explicit PhysicsPostStepsHeld(cpSpace* space) : _space(space), _held(space->skipPostStep)
    {
        space->skipPostStep = cpTrue;
    }
    ~PhysicsPostStepsHeld() { _space->skipPostStep = _held; }
    PhysicsPostStepsHeld(const PhysicsPostStepsHeld&) = delete;
    PhysicsPostStepsHeld& operator=(const PhysicsPostStepsHeld&) = delete;

private:
    cpSpace* _space;
    cpBool _held;
};

} // namespace extension
} // namespace engine
