// engine::Device: screen density, screen-on and vibration. Text rendering lives in
// linux/DeviceText.cpp and the accelerometer in linux/DeviceAccelerometer.cpp.
#include "platform/Device.h"

#include <SDL.h>

#include "foundation/base/Log.h"
#include "foundation/base/Utils.h"
#include "platform/linux/DeviceAccelerometer.h"

namespace engine {

namespace {

// -1 until getDPI first computes it.
int deviceDPI = -1;
bool deviceKeepScreenOn = false;

// What the figure is when the display does not tell.
constexpr int kDeviceDefaultDPI = 160;

} // namespace

int Device::getDPI()
{
    if (deviceDPI < 1) {
        float ddpi = 0.0f;
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumVideoDisplays() > 0 &&
            SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi >= 1.0f && ddpi < 10000.0f)
            deviceDPI = static_cast<int>(ddpi);
        else
            deviceDPI = kDeviceDefaultDPI;
    }
    return deviceDPI;
}

void Device::setDPI(int dpi)
{
    deviceDPI = dpi < 1 ? -1 : dpi;
}

void Device::setAccelerometerEnabled(bool isEnabled)
{
    CCAccelerometerDispatcher::sharedAccelerometerDispatcher()->setAccelerometerEnabled(isEnabled);
}

void Device::setAccelerometerInterval(float interval)
{
    CCAccelerometerDispatcher::sharedAccelerometerDispatcher()->setAccelerometerInterval(interval);
}

void Device::setKeepScreenOn(bool value)
{
    deviceKeepScreenOn = value;
    // The desktop's idle timer is its screen saver.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (value)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

bool Device::isKeepScreenOn()
{
    return deviceKeepScreenOn;
}

void Device::vibrate(float duration)
{
    engine::log("Device: vibrate for %d ms requested; this machine cannot vibrate",
                utils::clampToInt(static_cast<double>(duration) * 1000.0));
}

} // namespace engine
