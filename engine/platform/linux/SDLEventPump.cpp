// engine::SDLEventPump: SDL window, application, mouse and finger events to lifecycle
// transitions, layouts and platform touches; text input, composition and editing keys to the
// keyboard bridge; accelerometer readings to the accelerometer dispatcher.
//
// Sections: [ACTIVE TOUCHES] [PUMP] [LIFECYCLE] [POINTERS] [TEXT INPUT]
#include "platform/linux/SDLEventPump.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "platform/linux/CCEAGLView.h"
#include "platform/linux/DeviceAccelerometer.h"
#include "platform/linux/KeyboardBridge.h"
#include "platform/linux/PlatformApplication.h"

namespace engine {

// ---- [ACTIVE TOUCHES] ---------------------------------------------------------------------------

namespace {

// Drains SDL's queue into one dispatcher, handleEvent, which calls the shared application, a view
// or the keyboard bridge directly. A press adds a record to a file-wide table of active touches.
// Later motion and release events are matched to that record, by the mouse flag or by device and
// finger, and go to the window the touch began in. The record keeps the id and last position, so a
// touch can be cancelled without a new event to supply them. Losing focus or going to the
// background empties the table before the application changes state, so views hear of the
// cancelled touches first.
struct PumpActiveTouch {
    bool mouse;
    SDL_TouchID touchDevice;
    SDL_FingerID finger;
    int32_t id;
    uint32_t windowID;
    Vec2 lastLocation;
};

// Holds at most one mouse record and one record per device and finger pair, because the press
// cases look for an existing one before adding.
std::vector<PumpActiveTouch> pumpActiveTouches;
int32_t pumpNextTouchId = 1;

// Ids run upwards from 1 and wrap before the signed counter can overflow, so 0 and negative ids
// are not handed out. The loop skips ids still held by a long touch: with the counter at
// 2147483647 that id is returned and the counter becomes 1; if touch 1 is still down, the next
// call returns 2.
int32_t pumpAllocateTouchId()
{
    for (;;) {
        const int32_t id = pumpNextTouchId;
        pumpNextTouchId = pumpNextTouchId == std::numeric_limits<int32_t>::max() ? 1 : pumpNextTouchId + 1;
        const bool inUse = std::any_of(pumpActiveTouches.begin(), pumpActiveTouches.end(),
                                       [id](const PumpActiveTouch& t) { return t.id == id; });
        if (!inUse)
            return id;
    }
}

std::vector<PumpActiveTouch>::iterator pumpFindMouseTouch()
{
    return std::find_if(pumpActiveTouches.begin(), pumpActiveTouches.end(),
                        [](const PumpActiveTouch& t) { return t.mouse; });
}

// Finger ids are only distinct within one touch device, so both values must match. Mouse records
// store 0 for both, and the mouse flag keeps them from being taken for a finger.
std::vector<PumpActiveTouch>::iterator pumpFindFinger(SDL_TouchID device, SDL_FingerID finger)
{
    return std::find_if(pumpActiveTouches.begin(), pumpActiveTouches.end(),
                        [device, finger](const PumpActiveTouch& t) {
                            return !t.mouse && t.touchDevice == device && t.finger == finger;
                        });
}

// Window coordinates in SDL's units to the view's points.
Vec2 pumpWindowToView(CCEAGLView* view, float x, float y)
{
    int windowW = 0;
    int windowH = 0;
    // The size is read on each call, so a drag stays in proportion after a resize. In an 800x600
    // window whose view bounds are 400x300, the position (200, 150) becomes (100, 75).
    SDL_GetWindowSize(view->getWindow(), &windowW, &windowH);
    const Rect& bounds = view->getBounds();
    // Guards the divisions below; a window without a size maps to the origin.
    if (windowW <= 0 || windowH <= 0)
        return Vec2::ZERO;
    return Vec2(x / static_cast<float>(windowW) * bounds.size.width,
                y / static_cast<float>(windowH) * bounds.size.height);
}

// Typing goes to the view that holds the keyboard (the first view on screen when the event
// names no window of ours).
bool pumpTextGoesToView(uint32_t windowID)
{
    CCEAGLView* view = CCEAGLView::viewForWindowID(windowID);
    if (!view && !CCEAGLView::getViewsOnScreen().empty())
        view = CCEAGLView::getViewsOnScreen().front();
    return view && view->isFirstResponder();
}

PlatformTouch pumpPlatformTouch(const PumpActiveTouch& active, float force, float maxForce)
{
    PlatformTouch touch;
    touch.id = active.id;
    touch.locationInView = active.lastLocation;
    touch.force = force;
    touch.maximumPossibleForce = maxForce;
    return touch;
}

} // namespace

size_t SDLEventPump::getActiveTouchCount()
{
    return pumpActiveTouches.size();
}

void SDLEventPump::cancelActiveTouches()
{
    std::vector<PumpActiveTouch> cancelled;
    // The table is emptied before a view is told, so a callback that asks for the count sees 0,
    // and one that cancels again finds nothing and cannot disturb this loop.
    cancelled.swap(pumpActiveTouches);
    for (const PumpActiveTouch& active : cancelled)
        if (CCEAGLView* view = CCEAGLView::viewForWindowID(active.windowID))
            view->touchesCancelled({pumpPlatformTouch(active, 0.0f, 0.0f)});
}

// ---- [PUMP] -------------------------------------------------------------------------------------

void SDLEventPump::pumpEvents()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    // The keyboard shows and hides with text input; the bridge tells the engine.
    if (KeyboardBridge* bridge = KeyboardBridge::getInstance())
        bridge->pollTextInputState();
}

void SDLEventPump::waitAndPumpEvents(int timeoutMs)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        // Sleeping for the whole timeout keeps a caller that loops on this function from spinning
        // while SDL's events are not started.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return;
    }
    SDL_Event event;
    // The wait removes one event from the queue, which must be handled here or it would be lost.
    // pumpEvents then takes the rest, and polls the text input state even after a timeout.
    if (SDL_WaitEventTimeout(&event, timeoutMs))
        handleEvent(event);
    pumpEvents();
}

void SDLEventPump::handleEvent(const SDL_Event& event)
{
    PlatformApplication* application = PlatformApplication::sharedApplication();
    if (!application)
        return;

    switch (event.type) {
    case SDL_QUIT:
        // Only sets a flag, so events queued behind the quit are still handled in the same pump.
        application->requestQuit();
        break;

    // ---- [LIFECYCLE] ----------------------------------------------------------------------------
    case SDL_APP_WILLENTERBACKGROUND:
        cancelActiveTouches();
        application->resignActive();
        break;
    case SDL_APP_DIDENTERBACKGROUND:
        // Finds an empty table when the preceding event already cancelled the touches; it matters
        // when this event comes alone.
        cancelActiveTouches();
        application->enterBackground();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
        application->enterForeground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        application->becomeActive();
        break;
    case SDL_APP_TERMINATING:
        application->terminate();
        break;
    case SDL_APP_LOWMEMORY:
        application->receiveMemoryWarning();
        break;

    case SDL_WINDOWEVENT: {
        // Only windows on screen count: a window being destroyed reports itself hidden.
        CCEAGLView* view = CCEAGLView::viewForWindowID(event.window.windowID);
        if (!view)
            break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelActiveTouches();
            application->resignActive();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            application->becomeActive();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            cancelActiveTouches();
            application->enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            // Showing a window that was not in the background must not activate the application,
            // since an inactive one waits for focus. From the background both steps run here, and
            // a later focus event finds it active already.
            if (application->getApplicationState() == ApplicationState::Background) {
                application->enterForeground();
                application->becomeActive();
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            view->layoutSubviews();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            application->requestQuit();
            break;
        default:
            break;
        }
        break;
    }

    // ---- [POINTERS] -----------------------------------------------------------------------------
    case SDL_MOUSEBUTTONDOWN: {
        // SDL can synthesise mouse events from fingers. Those are dropped because the finger
        // events already produce the touch, which would otherwise be reported twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        CCEAGLView* view = CCEAGLView::viewForWindowID(event.button.windowID);
        // A second left press while one is held, as from another mouse, starts no new touch.
        if (!view || pumpFindMouseTouch() != pumpActiveTouches.end())
            break;
        PumpActiveTouch active{
            true,
            0,
            0,
            pumpAllocateTouchId(),
            view->getWindowID(),
            pumpWindowToView(view, static_cast<float>(event.button.x), static_cast<float>(event.button.y))};
        // Recorded before the view is told, so a callback that cancels the active touches includes
        // this one.
        pumpActiveTouches.push_back(active);
        view->touchesBegan({pumpPlatformTouch(active, 0.0f, 0.0f)});
        break;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        auto found = pumpFindMouseTouch();
        if (found == pumpActiveTouches.end())
            break;
        CCEAGLView* view = CCEAGLView::viewForWindowID(found->windowID);
        if (!view) {
            // The window has gone, so there is no view to tell; the record is dropped or it would
            // block the next mouse press.
            pumpActiveTouches.erase(found);
            break;
        }
        found->lastLocation =
            pumpWindowToView(view, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        view->touchesMoved({pumpPlatformTouch(*found, 0.0f, 0.0f)});
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        auto found = pumpFindMouseTouch();
        if (found == pumpActiveTouches.end())
            break;
        // Copied because erasing invalidates the iterator. The record goes before the view lookup,
        // so it is removed even when the window no longer exists.
        PumpActiveTouch active = *found;
        pumpActiveTouches.erase(found);
        CCEAGLView* view = CCEAGLView::viewForWindowID(active.windowID);
        if (!view)
            break;
        active.lastLocation =
            pumpWindowToView(view, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        view->touchesEnded({pumpPlatformTouch(active, 0.0f, 0.0f)});
        break;
    }

    case SDL_FINGERDOWN: {
        // The reverse case: touches SDL synthesises from the mouse, already covered by the mouse
        // cases.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
            break;
        // Touch screens need not say which window they touch; the first view on screen is then
        // the one under the finger.
        CCEAGLView* view = CCEAGLView::viewForWindowID(event.tfinger.windowID);
        if (!view && !CCEAGLView::getViewsOnScreen().empty())
            view = CCEAGLView::getViewsOnScreen().front();
        if (!view || pumpFindFinger(event.tfinger.touchId, event.tfinger.fingerId) != pumpActiveTouches.end())
            break;
        // Finger positions arrive as fractions of the window, so they scale by the bounds alone: x
        // of 0.5 in a view 400 wide gives 200.
        const Rect& bounds = view->getBounds();
        PumpActiveTouch active{
            false,
            event.tfinger.touchId,
            event.tfinger.fingerId,
            pumpAllocateTouchId(),
            view->getWindowID(),
            Vec2(event.tfinger.x * bounds.size.width, event.tfinger.y * bounds.size.height)};
        pumpActiveTouches.push_back(active);
        view->touchesBegan({pumpPlatformTouch(active, event.tfinger.pressure, 1.0f)});
        break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Fingers ignored on the way down have no record, so their motion and release stop here
        // without a filter of their own.
        auto found = pumpFindFinger(event.tfinger.touchId, event.tfinger.fingerId);
        if (found == pumpActiveTouches.end())
            break;
        CCEAGLView* view = CCEAGLView::viewForWindowID(found->windowID);
        if (!view) {
            pumpActiveTouches.erase(found);
            break;
        }
        const Rect& bounds = view->getBounds();
        found->lastLocation = Vec2(event.tfinger.x * bounds.size.width, event.tfinger.y * bounds.size.height);
        if (event.type == SDL_FINGERMOTION) {
            view->touchesMoved({pumpPlatformTouch(*found, event.tfinger.pressure, 1.0f)});
        } else {
            // The copy outlives the erase, and the touch has left the table by the time the view
            // hears that it ended.
            const PumpActiveTouch active = *found;
            pumpActiveTouches.erase(found);
            view->touchesEnded({pumpPlatformTouch(active, 0.0f, 0.0f)});
        }
        break;
    }

    // ---- [TEXT INPUT] ---------------------------------------------------------------------------
    case SDL_TEXTINPUT:
        if (pumpTextGoesToView(event.text.windowID))
            if (KeyboardBridge* bridge = KeyboardBridge::getInstance())
                bridge->insertText(event.text.text);
        break;
    case SDL_TEXTEDITING:
        if (pumpTextGoesToView(event.edit.windowID))
            if (KeyboardBridge* bridge = KeyboardBridge::getInstance())
                bridge->setMarkedText(event.edit.text);
        break;
    case SDL_KEYDOWN: {
        // Backspace and return are keys, not text; while an input method composes, they are its.
        KeyboardBridge* bridge = KeyboardBridge::getInstance();
        // Marked text that is present but empty does not count as composing, so backspace and
        // return still work then.
        if (!bridge || !pumpTextGoesToView(event.key.windowID) ||
            (bridge->hasMarkedText() && !bridge->getMarkedText().empty()))
            break;
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_BACKSPACE)
            bridge->deleteBackward();
        else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
            bridge->insertText("\n");
        break;
    }

    case SDL_SENSORUPDATE:
        CCAccelerometerDispatcher::handleSensorEvent(event);
        break;

    default:
        break;
    }
}

} // namespace engine
