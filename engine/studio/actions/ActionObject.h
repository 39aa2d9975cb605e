// ActionObject: one named UI-layout action of a layout file: its action nodes (one per animated
// widget), the seconds per frame index, looping, and the per-frame check, on the engine's
// scheduler, that ends (or restarts) the run once every node's run is over.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "studio/actions/ActionNode.h"

namespace engine {
class CallFunc;
class Scheduler;
} // namespace engine

namespace studio {

class ActionObject : public engine::Ref {
public:
    ActionObject();
    ~ActionObject() override;

    void setName(const char* name) { _name = name ? name : ""; }
    const char* getName() const { return _name.c_str(); }
    void setLoop(bool loop) { _loop = loop; }
    bool getLoop() const { return _loop; }
    // Stores the seconds per frame index and hands them to every node.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return _unitTime; }
    void setCurrentTime(float time) { _currentTime = time; }
    float getCurrentTime() const { return _currentTime; }
    // The longest node's span of frame indices times the unit time, as loaded.
    float getTotalTime() const { return _totalTime; }
    bool isPlaying() const { return _playing; }

    // Appends the node (retained) and gives it this object's unit time; null is ignored.
    void addActionNode(ActionNode* node);
    void removeActionNode(ActionNode* node);
    const engine::Vector<ActionNode*>& getActionNodes() const { return _actionNodes; }

    // Puts every widget at time 0 and starts every node; the run is watched every frame.
    void play();
    // The same, calling `func` (retained in place of the one held) each time the run ends.
    void play(engine::CallFunc* func);
    // Only marks the object paused and not playing: the run goes on and ends as it would.
    void pause();
    void stop();
    void updateToFrameByTime(float time);
    // The per-frame check: when every node's run is over, calls the end callback, then starts
    // again when looping or stops watching.
    void simulationActionUpdate(float dt);

    // Reads one action of a layout file's action list: name, loop, unit time and the action
    // nodes bound to widgets under `root`; the total time is the longest node's span of frame
    // indices times the unit time. Without a unit time JSON gives 0, the binary tree keeps 0.1.
    void initWithDictionary(const rapidjson::Value& dic, engine::Ref* root);
    void initWithBinary(BinaryJsonLoader* loader, BinaryJsonNode* node, engine::Ref* root);

protected:
    engine::Vector<ActionNode*> _actionNodes;
    std::string _name;
    bool _loop = false;
    bool _pause = false;
    bool _playing = false;
    float _unitTime = 0.1f;
    float _currentTime = 0.0f;
    engine::RefPtr<engine::Scheduler> _scheduler;
    engine::RefPtr<engine::CallFunc> _callback;
    float _totalTime = 0.0f;
};

} // namespace studio
