// The census: reads the counts each layer keeps.
#include "jsb_census.h"

#include <set>
#include <utility>
#include <vector>

#include "ScriptingCore.h"
#include "director/Director.h"
#include "foundation/base/Ref.h"
#include "platform/GLView.h"
#include "renderer/GLObjectCensus.h"

namespace census {

namespace {

// The list of module counts is built on first use, so a module can add to it even while other
// static objects are still being constructed.
std::vector<std::pair<std::string, long (*)()>>& censusModuleCounts()
{
    static std::vector<std::pair<std::string, long (*)()>> counts;
    return counts;
}

} // namespace

void addCount(const char* name, long (*count)())
{
    if (!name || !count)
        return;
    // The comparison is by text, since the stored name is a std::string, so equal names at
    // different addresses count as the same one.
    for (const auto& added : censusModuleCounts())
        if (added.first == name)
            return;
    // The name is copied, so the caller's string may go away; the function must stay callable,
    // because entries are never removed.
    censusModuleCounts().emplace_back(name, count);
}

Census take()
{
    Census census;
    // The prefix keeps a class name from landing on the key of another kind of count.
    for (const auto& [name, count] : engine::Ref::liveObjectsByClass())
        census.counts["object " + name] = count;
    census.counts["script proxies"] = static_cast<long>(ScriptingCore::proxyCount());
    // These calls run while the list is being walked, so a count function must not call addCount:
    // growing the vector would invalidate the loop.
    for (const auto& [name, count] : censusModuleCounts())
        census.counts[name] = count();
    const engine::GLObjectCounts gl = engine::liveGLObjects();
    census.counts["gl textures"] = static_cast<long>(gl.textures);
    census.counts["gl buffers"] = static_cast<long>(gl.buffers);
    census.counts["gl programs"] = static_cast<long>(gl.programs);
    census.counts["gl shaders"] = static_cast<long>(gl.shaders);
    census.counts["gl framebuffers"] = static_cast<long>(gl.framebuffers);
    census.counts["gl renderbuffers"] = static_cast<long>(gl.renderbuffers);
    if (engine::Director* director = engine::Director::getInstance())
        if (engine::GLView* view = director->getOpenGLView())
            census.mostFramesInFlight = view->getMostFramesInFlight();
    return census;
}

std::string difference(const Census& before, const Census& after)
{
    // The union of both key sets, so a name found in only one census is still compared, once and
    // in sorted order.
    std::set<std::string> names;
    for (const auto& entry : before.counts)
        names.insert(entry.first);
    for (const auto& entry : after.counts)
        names.insert(entry.first);
    std::string text;
    for (const std::string& name : names) {
        const auto was = before.counts.find(name);
        const auto is = after.counts.find(name);
        // A missing name counts as 0: with no "object Node" before and 3 after, the line is
        // "object Node 0 -> 3", while an entry of 0 against a missing one gives no line.
        const long a = was == before.counts.end() ? 0 : was->second;
        const long b = is == after.counts.end() ? 0 : is->second;
        if (a != b)
            text += name + " " + std::to_string(a) + " -> " + std::to_string(b) + "\n";
    }
    return text;
}

} // namespace census
