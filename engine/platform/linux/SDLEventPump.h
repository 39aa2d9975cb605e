// engine::SDLEventPump: turns SDL events into what the platform would deliver. Window focus,
// minimising and restoring (and SDL's application events) become the application's lifecycle
// transitions; size changes lay the view out again; the left mouse button and touch fingers
// become platform touches in the view's points, with ids of their own that stay unique while a
// finger is down; quitting or closing the window ends the run loop. Touches still down when the
// application resigns active are cancelled, as a phone does on an interruption. Typed text,
// composition, backspace and return go to the keyboard bridge while a view holds the keyboard,
// and accelerometer readings to the accelerometer dispatcher. Main thread only.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace engine {

class SDLEventPump {
public:
    // Handles every queued event; does nothing before SDL's video is started.
    static void pumpEvents();
    // Waits up to `timeoutMs` for the first event, then handles all that are queued.
    static void waitAndPumpEvents(int timeoutMs);
    static void handleEvent(const SDL_Event& event);

    // Platform touches the pump has passed on and not yet seen end.
    static size_t getActiveTouchCount();
    // Cancels every active touch (the view is told) and forgets them.
    static void cancelActiveTouches();
};

} // namespace engine
