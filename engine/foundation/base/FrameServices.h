// FrameServices: what the layers below the director read of the running frame (the scheduler,
// the event dispatcher, the content scale factor, the view-to-GL conversion), and the names of
// the custom events the director dispatches, so that those layers can listen for them without
// knowing the director.
//
// The director owns the struct and installs it when it is made; it uninstalls it as it is
// destroyed. While none is installed, current() asks the installed starter (the director's
// first-use creation) to make one, so reading a service starts the engine as asking the director
// for it always did. Main thread only.
#pragma once

#include "foundation/math/Vec2.h"

namespace engine {

class Scheduler;
class EventDispatcher;

struct FrameServices {
    // Names of the custom events the director dispatches. All carry the director as user data
    // except EVENT_RESET, which carries none.
    static constexpr const char* EVENT_AFTER_DRAW = "director_after_draw";
    static constexpr const char* EVENT_AFTER_VISIT = "director_after_visit";
    static constexpr const char* EVENT_BEFORE_UPDATE = "director_before_update";
    static constexpr const char* EVENT_AFTER_UPDATE = "director_after_update";
    static constexpr const char* EVENT_PROJECTION_CHANGED = "director_projection_changed";
    static constexpr const char* EVENT_RESET = "director_reset";

    Scheduler* scheduler = nullptr;
    EventDispatcher* eventDispatcher = nullptr;
    float contentScaleFactor = 1.0f;
    // View coordinates (origin top-left, y down) to GL coordinates; null leaves points as they are.
    Vec2 (*convertToGL)(const Vec2& point) = nullptr;

    // The installed services, starting the engine when none are; null only when that failed.
    // Valid until the director that installed them is destroyed.
    static FrameServices* current();
    // Null uninstalls; the caller keeps ownership.
    static void install(FrameServices* services);
    // The installed services without starting anything.
    static FrameServices* installed();

    // Makes the engine's services when none are installed. The director sets it once, before
    // anything reads a service.
    using Starter = void (*)();
    static void setStarter(Starter starter);
    static void start();

    // Shorthands that read the current services; null (or 1 for the scale) without any.
    static Scheduler* getScheduler();
    static EventDispatcher* getEventDispatcher();
    static float getContentScaleFactor();
    static Vec2 toGL(const Vec2& point);
};

// The one installed instance of an interface the director implements for a lower layer
// (RenderHost, SceneHost, FrameLoop). current() starts the engine when none is installed, as
// asking the director for it always did; null only when that failed.
template <class Interface> class InstalledByDirector {
public:
    static Interface* current()
    {
        if (!s_installed)
            FrameServices::start();
        return s_installed;
    }
    // Null uninstalls; the caller keeps ownership.
    static void install(Interface* instance) { s_installed = instance; }
    // The installed instance without starting anything.
    static Interface* installed() { return s_installed; }

private:
    static inline Interface* s_installed = nullptr;
};

} // namespace engine
