// engine::PlayableProtocol: something that can be started and stopped without the caller knowing
// what it is (particle emitters, timelines, sound components), so that a scene can start or stop
// all of its playable parts alike.
#pragma once

namespace engine {

class PlayableProtocol {
public:
    virtual ~PlayableProtocol() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

} // namespace engine
