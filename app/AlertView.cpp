// AlertView over the log and SDL message boxes (see AlertView.h).
#include "AlertView.h"

#include <SDL.h>

#include <cstring>

#include "foundation/base/Log.h"

namespace engine {

void AlertView::show(const std::string& title, const std::string& message, const std::string& cancelButton)
{
    // Logging comes before the early returns, so an alert leaves a trace even when no box can
    // appear.
    log("Alert: %s: %s [%s]", title.c_str(), message.c_str(), cancelButton.c_str());
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The null test has to come first, because strcmp must not be given a null pointer.
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
        return;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window)
        return;
    SDL_MessageBoxButtonData button = {};
    // The one button answers both Return and Escape, so either key closes the box.
    button.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    button.buttonid = 0;
    // SDL borrows these character pointers; the caller's strings outlive the blocking
    // SDL_ShowMessageBox call, so no copies are needed.
    button.text = cancelButton.c_str();
    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = window;
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = 1;
    data.buttons = &button;
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        log("Alert: the message box could not be shown: %s", SDL_GetError());
}

std::string AlertView::localizedString(const std::string& key)
{
    return key;
}

} // namespace engine
