// Reading the timeline action of a .csb scene buffer: the action's duration and speed, its
// timelines with their typed frames, and the scene's named animations. The buffer is verified
// whole before anything is read; the option tables of the nodes are left to their readers, which
// verify them as their own types.
#pragma once

#include <cstddef>
#include <string>

namespace studio {
namespace csb {
struct CsbRoot;
}
namespace timeline {

class ActionTimeline;

// A new autoreleased action of the scene buffer `bytes`, or null with one log line naming
// `fileName` when the buffer fails verification. A scene without an action gives an empty one.
ActionTimeline* createActionFromCsbBuffer(const void* bytes, size_t size, const std::string& fileName);

// The same from the root of a buffer that has been verified.
ActionTimeline* createActionFromCsbRoot(const csb::CsbRoot* root, const std::string& fileName);

} // namespace timeline
} // namespace studio
