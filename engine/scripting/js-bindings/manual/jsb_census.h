// The census of what is alive, in one place for tests and benchmarks: engine objects by class
// (Ref::liveObjectsByClass), script proxies, GL objects by kind (liveGLObjects), the most frames
// the view ever had in flight, and the counts the script modules add (the physics library's
// objects that scripts made, added by cp's register function; the script schedules the schedule
// registries hold). Each count is kept where its layer allows; this reads them all.
//
// Main thread only, at a quiet point (between frames, after the autorelease pool is cleared).
#pragma once

#include <map>
#include <string>

namespace census {

struct Census {
    // "object <class>" for each class with objects alive, "script proxies", "cp objects" and
    // "gl <kind>" for textures, buffers, programs, shaders, framebuffers and renderbuffers.
    std::map<std::string, long> counts;
    // The view's count of frames in flight, the most since it was made (0 without a view).
    int mostFramesInFlight = 0;
};

Census take();

// A count of a script module's that every census takes from now on, under `name`; a name added
// again keeps its first count.
void addCount(const char* name, long (*count)());

// What changed from `before` to `after`, one "name before -> after" a line in name order;
// empty when every count is the same.
std::string difference(const Census& before, const Census& after);

} // namespace census
