// CCAccelerometerDispatcher: turns accelerometer samples into EventAcceleration events on the
// director's event dispatcher, with the axes turned to the status bar's orientation.
//
// Its motion source is SDL's first accelerometer sensor when the machine has one (samples arrive
// through the event pump, in g, no more often than the update interval); without one, samples
// come only from whoever calls deliverSample, which is how tests drive it. Main thread only.
#pragma once

#include <SDL.h>

#include "foundation/base/Ref.h"

namespace engine {

class Acceleration;

class CCAccelerometerDispatcher {
public:
    // One reading of the motion source: acceleration in g along the device axes, and the time it
    // was taken in seconds.
    struct Sample {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        double timestamp = 0.0;
    };

    // The status bar orientations of the platform.
    enum StatusBarOrientation : int {
        ORIENTATION_PORTRAIT = 1,
        ORIENTATION_PORTRAIT_UPSIDE_DOWN = 2,
        ORIENTATION_LANDSCAPE_RIGHT = 3,
        ORIENTATION_LANDSCAPE_LEFT = 4,
    };

    // Made on first use.
    static CCAccelerometerDispatcher* sharedAccelerometerDispatcher();
    // Stops the updates and deletes the shared instance; the next use makes a new one.
    static void destroySharedAccelerometerDispatcher();

    // The orientation samples are turned to; the root controller keeps the application in
    // portrait, which is where it starts.
    static void setStatusBarOrientation(int orientation);
    static int getStatusBarOrientation();

    // The event pump hands every SDL sensor event here; ignored unless the shared dispatcher
    // exists and listens to that sensor.
    static void handleSensorEvent(const SDL_Event& event);

    ~CCAccelerometerDispatcher();

    void setAccelerometerEnabled(bool isEnabled);
    bool isAccelerometerEnabled() const { return _enabled; }
    // Seconds between samples; the motion source starts at 0.02.
    void setAccelerometerInterval(float interval);
    double getAccelerometerInterval() const { return _interval; }
    // Whether an SDL sensor is feeding the dispatcher.
    bool hasSensor() const { return _sensor != nullptr; }

    // The motion source's handler: passes the sample on while updates are enabled.
    void deliverSample(const Sample& sample);
    // One sample: turned to the status bar's orientation and dispatched synchronously.
    void accelerometer(const Sample& sample);

private:
    CCAccelerometerDispatcher();
    CCAccelerometerDispatcher(const CCAccelerometerDispatcher&) = delete;
    CCAccelerometerDispatcher& operator=(const CCAccelerometerDispatcher&) = delete;

    void openSensor();
    void closeSensor();

    RefPtr<Acceleration> _acceleration;
    // The motion manager's state.
    bool _enabled = false;
    double _interval = 0.02;
    SDL_Sensor* _sensor = nullptr;
    SDL_SensorID _sensorID = -1;
    bool _sensorSubsystem = false;
    double _lastSensorSample = -1.0;
};

} // namespace engine
