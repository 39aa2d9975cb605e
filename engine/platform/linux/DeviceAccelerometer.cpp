// CCAccelerometerDispatcher over SDL's sensors, or over samples a caller delivers.
#include "platform/linux/DeviceAccelerometer.h"

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/events/Acceleration.h"
#include "foundation/events/EventAcceleration.h"
#include "foundation/events/EventDispatcher.h"

namespace engine {

namespace {

// Owned by the static functions below: created on first request and set back to null by the
// destructor, not by the code that deletes it.
CCAccelerometerDispatcher* accelerometerShared = nullptr;
// Kept outside the instance, so the orientation survives destroying and remaking the dispatcher.
int accelerometerOrientation = CCAccelerometerDispatcher::ORIENTATION_PORTRAIT;

} // namespace

CCAccelerometerDispatcher* CCAccelerometerDispatcher::sharedAccelerometerDispatcher()
{
    if (!accelerometerShared)
        accelerometerShared = new CCAccelerometerDispatcher();
    return accelerometerShared;
}

void CCAccelerometerDispatcher::destroySharedAccelerometerDispatcher()
{
    // The destructor clears the shared pointer, so a second call deletes null, which does nothing.
    delete accelerometerShared;
}

void CCAccelerometerDispatcher::setStatusBarOrientation(int orientation)
{
    // Stored unchecked; a value outside the four orientations only shows when a sample arrives,
    // and that sample is then logged and dropped.
    accelerometerOrientation = orientation;
}

int CCAccelerometerDispatcher::getStatusBarOrientation()
{
    return accelerometerOrientation;
}

CCAccelerometerDispatcher::CCAccelerometerDispatcher()
    : _acceleration(RefPtr<Acceleration>::adopt(new Acceleration()))
{
}

CCAccelerometerDispatcher::~CCAccelerometerDispatcher()
{
    closeSensor();
    if (accelerometerShared == this)
        accelerometerShared = nullptr;
}

void CCAccelerometerDispatcher::setAccelerometerEnabled(bool isEnabled)
{
    // Repeating the current state neither reopens nor closes the sensor.
    if (isEnabled == _enabled)
        return;
    // Stays true even when no sensor can be opened, so samples handed to deliverSample still get
    // through.
    _enabled = isEnabled;
    if (isEnabled)
        openSensor();
    else
        closeSensor();
}

void CCAccelerometerDispatcher::setAccelerometerInterval(float interval)
{
    // Takes effect at the next sensor event without reopening the sensor. It paces SDL's events
    // only; direct calls to deliverSample are not thinned out.
    _interval = static_cast<double>(interval);
}

void CCAccelerometerDispatcher::openSensor()
{
    if (_sensor)
        return;
    // The subsystem is started here only if nobody else has done so, and _sensorSubsystem
    // remembers that, so closeSensor never shuts down one that another part of the program
    // started.
    if (!SDL_WasInit(SDL_INIT_SENSOR)) {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
            return;
        _sensorSubsystem = true;
    }
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL)
            continue;
        _sensor = SDL_SensorOpen(i);
        if (_sensor) {
            // Opening takes a device index, but events carry the instance id, so the id is kept
            // for matching in handleSensorEvent.
            _sensorID = SDL_SensorGetInstanceID(_sensor);
            // A negative time means no sample yet, which lets the first event after opening
            // through whatever the interval.
            _lastSensorSample = -1.0;
            return;
        }
    }
    // No accelerometer: samples come only through deliverSample.
    if (_sensorSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
        _sensorSubsystem = false;
    }
}

void CCAccelerometerDispatcher::closeSensor()
{
    if (_sensor) {
        SDL_SensorClose(_sensor);
        _sensor = nullptr;
        _sensorID = -1;
    }
    if (_sensorSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
        _sensorSubsystem = false;
    }
}

void CCAccelerometerDispatcher::handleSensorEvent(const SDL_Event& event)
{
    CCAccelerometerDispatcher* dispatcher = accelerometerShared;
    if (!dispatcher || event.type != SDL_SENSORUPDATE || !dispatcher->_sensor ||
        event.sensor.which != dispatcher->_sensorID)
        return;
    // SDL stamps events in milliseconds. At an interval of 0.02, after a sample at 1.000 s one at
    // 1.010 s is dropped and one at 1.025 s passes; a dropped event does not move the reference
    // time.
    const double now = static_cast<double>(event.sensor.timestamp) / 1000.0;
    // The sensor reports as often as it likes; the motion manager's interval sets the pace.
    if (dispatcher->_lastSensorSample >= 0.0 && now - dispatcher->_lastSensorSample < dispatcher->_interval)
        return;
    dispatcher->_lastSensorSample = now;
    Sample sample;
    // SDL reports m/s^2; the engine's samples are in g.
    sample.x = static_cast<double>(event.sensor.data[0]) / SDL_STANDARD_GRAVITY;
    sample.y = static_cast<double>(event.sensor.data[1]) / SDL_STANDARD_GRAVITY;
    sample.z = static_cast<double>(event.sensor.data[2]) / SDL_STANDARD_GRAVITY;
    sample.timestamp = now;
    dispatcher->deliverSample(sample);
}

void CCAccelerometerDispatcher::deliverSample(const Sample& sample)
{
    if (_enabled)
        accelerometer(sample);
}

void CCAccelerometerDispatcher::accelerometer(const Sample& sample)
{
    // The same Acceleration object is overwritten by every sample.
    _acceleration->x = sample.x;
    _acceleration->y = sample.y;
    _acceleration->z = sample.z;
    _acceleration->timestamp = sample.timestamp;

    // Copies of the device axes, because the quarter turns write x before they compute y from the
    // old x. For a sample of x 0.5, y -1, landscape right gives x 1, y 0.5 and landscape left
    // gives x -1, y -0.5; z is never changed.
    const double x0 = _acceleration->x;
    const double y0 = _acceleration->y;
    switch (accelerometerOrientation) {
    case ORIENTATION_PORTRAIT:
        break;
    case ORIENTATION_PORTRAIT_UPSIDE_DOWN:
        // Turned half a turn: both screen axes point the other way.
        _acceleration->x = -x0;
        _acceleration->y = -y0;
        break;
    case ORIENTATION_LANDSCAPE_RIGHT:
        _acceleration->x = -y0;
        _acceleration->y = x0;
        break;
    case ORIENTATION_LANDSCAPE_LEFT:
        _acceleration->x = y0;
        _acceleration->y = -x0;
        break;
    default:
        // An orientation the platform does not have: the sample cannot be turned, so it is not
        // passed on.
        engine::log("unknow orientation");
        return;
    }

    EventDispatcher* eventDispatcher = FrameServices::getEventDispatcher();
    if (!eventDispatcher)
        return;
    // The event lives on the stack, so it is gone once dispatchEvent returns.
    EventAcceleration event(*_acceleration);
    eventDispatcher->dispatchEvent(&event);
}

} // namespace engine
