// The census of what is alive, in one place for tests and benchmarks: engine objects by class
// (Ref::liveObjectsByClass), script proxies, the physics library's objects that scripts made,
// GL objects by kind (liveGLObjects), and the most frames the view ever had in flight. Each
// count is kept where its layer allows; this reads them all.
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

// What changed from `before` to `after`, one "name before -> after" a line in name order;
// empty when every count is the same.
std::string difference(const Census& before, const Census& after);

} // namespace census
