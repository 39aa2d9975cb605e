// builder::CCBAnimationManager: plays the timelines of one .ccbi document. The reader gives it
// the document's sequences, the tracks of every animated node and the base value of each
// animated property; running a sequence turns each track into a chain of eased actions, resets
// the properties the sequence leaves alone, plays its callback and sound tracks and, when its
// duration has passed, starts the chained sequence and tells the delegate and the completion
// callback. It also carries the outlet and callback lists of script-controlled documents.
#pragma once

#include "ccb/CCBRoles.h"
#include "ccb/CCBSequence.h"
#include "foundation/base/Map.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Value.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Geometry.h"
#include "scene/actions/ActionEase.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Node;
class SpriteFrame;
} // namespace engine

namespace builder {

// Told when a sequence has run to its end.
class CCBAnimationManagerDelegate {
public:
    virtual ~CCBAnimationManagerDelegate() = default;
    virtual void onSequenceCompleted(const char* sequenceName) = 0;
};

class CCBRootWatch;

class CCBAnimationManager : public engine::Ref {
public:
    // A node's tracks by property name, and those by sequence id.
    using Tracks = engine::Map<std::string, CCBSequenceProperty*>;
    using TracksBySequence = std::unordered_map<int, Tracks>;

    static CCBAnimationManager* create();
    CCBAnimationManager();
    ~CCBAnimationManager() override;
    bool init();

    bool isScriptControlled() const { return _scriptControlled; }
    void setScriptControlled(bool scriptControlled) { _scriptControlled = scriptControlled; }
    engine::Ref* getOwner() const { return _owner; }
    void setOwner(engine::Ref* owner) { _owner = owner; }

    engine::Vector<CCBSequence*>& getSequences() { return _sequences; }
    void setSequences(const engine::Vector<CCBSequence*>& sequences) { _sequences = sequences; }
    int getAutoPlaySequenceId() const { return _autoPlaySequenceId; }
    void setAutoPlaySequenceId(int id) { _autoPlaySequenceId = id; }

    engine::Node* getRootNode() const { return _rootNode; }
    // Not retained (the root holds this manager as its user object): a watch component on the
    // root tells the manager when the root goes, and the manager then lets go of every node.
    void setRootNode(engine::Node* node);
    const engine::Size& getRootContainerSize() const { return _rootContainerSize; }
    void setRootContainerSize(const engine::Size& size) { _rootContainerSize = size; }
    // The content size of `node`, or the root container size for a null node.
    engine::Size getContainerSize(engine::Node* node) const;

    // Replaces the node's tracks.
    void addNode(engine::Node* node, const TracksBySequence& sequences);
    void setBaseValue(const engine::Value& value, engine::Node* node, const std::string& propertyName);
    // The stored object is retained; a null object clears the entry.
    void setObject(engine::Ref* object, engine::Node* node, const std::string& propertyName);
    engine::Ref* getObject(engine::Node* node, const std::string& propertyName) const;
    // Moves the base values, objects and tracks of `fromNode` over to `toNode`.
    void moveAnimationsFromNode(engine::Node* fromNode, engine::Node* toNode);

    const std::string& getDocumentControllerName() const { return _documentControllerName; }
    void setDocumentControllerName(const std::string& name) { _documentControllerName = name; }
    void addDocumentOutletName(const std::string& name)
    {
        _documentOutletNames.push_back(engine::Value(name));
    }
    void addDocumentOutletNode(engine::Node* node);
    engine::ValueVector& getDocumentOutletNames() { return _documentOutletNames; }
    engine::Vector<engine::Node*> getDocumentOutletNodes() const { return listedNodes(_documentOutletNodes); }
    void addDocumentCallbackName(const std::string& name)
    {
        _documentCallbackNames.push_back(engine::Value(name));
    }
    void addDocumentCallbackNode(engine::Node* node);
    void addDocumentCallbackControlEvents(int events)
    {
        _documentCallbackControlEvents.push_back(engine::Value(events));
    }
    engine::ValueVector& getDocumentCallbackNames() { return _documentCallbackNames; }
    engine::Vector<engine::Node*> getDocumentCallbackNodes() const
    {
        return listedNodes(_documentCallbackNodes);
    }
    engine::ValueVector& getDocumentCallbackControlEvents() { return _documentCallbackControlEvents; }
    // "<target type>:<name>" of every callback keyframe of a script-controlled document.
    engine::ValueVector& getKeyframeCallbacks() { return _keyframeCallbacks; }
    // The action a script-controlled document's callback keyframe runs (a clone of it).
    void setCallFunc(engine::CallFunc* callFunc, const std::string& identifier);

    // Playing.
    void runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration);
    void runAnimationsForSequenceNamedTweenDuration(const char* name, float tweenDuration);
    void runAnimationsForSequenceNamed(const char* name);
    int getSequenceId(const char* name) const;
    CCBSequence* getSequence(int sequenceId) const;
    float getSequenceDuration(const char* name) const;
    const char* getRunningSequenceName() const;
    const std::string& getLastCompletedSequenceName() const { return _lastCompletedSequenceName; }
    void setDelegate(CCBAnimationManagerDelegate* delegate);
    CCBAnimationManagerDelegate* getDelegate() const { return _delegate; }
    void setAnimationCompletedCallback(engine::Ref* target, engine::SEL_CallFunc callback);
    engine::Sequence* actionForCallbackChannel(CCBSequenceProperty* channel);
    engine::Sequence* actionForSoundChannel(CCBSequenceProperty* channel);
    void debug() {}

private:
    engine::ActionInterval* actionForKeyframes(CCBKeyframe* from, CCBKeyframe* to, const std::string& name,
                                               engine::Node* node);
    engine::FiniteTimeAction* easeAction(engine::ActionInterval* action, int easingType, float easingOption);
    void applyAnimatedValue(const std::string& name, engine::Node* node, const engine::Value& value,
                            engine::Ref* object, float tweenDuration);
    void applyFirstFrame(engine::Node* node, CCBSequenceProperty* track, float tweenDuration);
    void runPropertyTrack(engine::Node* node, CCBSequenceProperty* track, float tweenDuration);
    void finishSequence();
    // The position or scale type stored as the third element of a base value (0 without one).
    int storedType(engine::Node* node, const std::string& name) const;
    // The root is going (or its watch was taken off it): forget it and the nodes of its tree.
    void forgetNodes();
    friend class CCBRootWatch;

    bool _scriptControlled = false;
    engine::Ref* _owner = nullptr;
    engine::Vector<CCBSequence*> _sequences;
    std::unordered_map<engine::Node*, TracksBySequence> _nodeSequences;
    std::unordered_map<engine::Node*, std::unordered_map<std::string, engine::Value>> _baseValues;
    std::unordered_map<engine::Node*, std::unordered_map<std::string, engine::RefPtr<engine::Ref>>> _objects;
    int _autoPlaySequenceId = 0;
    engine::Node* _rootNode = nullptr;
    engine::RefPtr<CCBRootWatch> _rootWatch;
    engine::Size _rootContainerSize;
    CCBAnimationManagerDelegate* _delegate = nullptr;
    engine::RefPtr<engine::Ref> _delegateRef;
    CCBSequence* _runningSequence = nullptr;
    // The outlet and callback nodes, the root node as null: the root holds this manager as its
    // user object, so holding the root here would keep both alive for ever. The others are
    // held in _listedNodes.
    engine::Vector<engine::Node*> listedNodes(const std::vector<engine::Node*>& nodes) const;
    void listNode(std::vector<engine::Node*>& nodes, engine::Node* node);

    engine::ValueVector _documentOutletNames;
    std::vector<engine::Node*> _documentOutletNodes;
    engine::ValueVector _documentCallbackNames;
    std::vector<engine::Node*> _documentCallbackNodes;
    engine::Vector<engine::Node*> _listedNodes;
    engine::ValueVector _documentCallbackControlEvents;
    engine::ValueVector _keyframeCallbacks;
    engine::Map<std::string, engine::CallFunc*> _keyframeCallFuncs;
    std::string _documentControllerName;
    std::string _lastCompletedSequenceName;
    engine::RefPtr<engine::Ref> _completedTarget;
    engine::SEL_CallFunc _completedCallback = nullptr;
};

// ---- [Timeline actions] -------------------------------------------------------------------------

// Sets a sprite frame on the target sprite.
class CCBSetSpriteFrame : public engine::ActionInstant {
public:
    static CCBSetSpriteFrame* create(engine::SpriteFrame* spriteFrame);
    ~CCBSetSpriteFrame() override;
    bool initWithSpriteFrame(engine::SpriteFrame* spriteFrame);

    CCBSetSpriteFrame* clone() const override;
    CCBSetSpriteFrame* reverse() const override;
    void update(float time) override;

private:
    engine::RefPtr<engine::SpriteFrame> _spriteFrame;
};

// Plays a sound once, at pitch 1, pan 0 and gain 1 (the stored values are kept, not used).
class CCBSoundEffect : public engine::ActionInstant {
public:
    static CCBSoundEffect* actionWithSoundFile(const std::string& file, float pitch, float pan, float gain);
    bool initWithSoundFile(const std::string& file, float pitch, float pan, float gain);

    CCBSoundEffect* clone() const override;
    CCBSoundEffect* reverse() const override;
    void update(float time) override;

private:
    std::string _soundFile;
    float _pitch = 1.0f;
    float _pan = 0.0f;
    float _gain = 1.0f;
};

// Turns one angle of its target to a destination from wherever it stands at the start: the
// rotation (CCBRotateTo) or one of the rotation skews (CCBRotateXTo, CCBRotateYTo).
class CCBRotateAngleTo : public engine::ActionInterval {
public:
    void startWithTarget(engine::Node* target) override;
    void update(float time) override;

protected:
    enum class Axis { ROTATION, SKEW_X, SKEW_Y };
    bool initWithDuration(float duration, float angle, Axis axis);
    float destinationAngle() const { return _dstAngle; }

private:
    Axis _axis = Axis::ROTATION;
    float _startAngle = 0.0f;
    float _dstAngle = 0.0f;
    float _diffAngle = 0.0f;
};

class CCBRotateTo : public CCBRotateAngleTo {
public:
    static CCBRotateTo* create(float duration, float angle);
    CCBRotateTo* clone() const override;
    CCBRotateTo* reverse() const override;
};

class CCBRotateXTo : public CCBRotateAngleTo {
public:
    static CCBRotateXTo* create(float duration, float angle);
    CCBRotateXTo* clone() const override;
    CCBRotateXTo* reverse() const override;
};

class CCBRotateYTo : public CCBRotateAngleTo {
public:
    static CCBRotateYTo* create(float duration, float angle);
    CCBRotateYTo* clone() const override;
    CCBRotateYTo* reverse() const override;
};

// Jumps the inner action to its end at the first step.
class CCBEaseInstant : public engine::ActionEase {
public:
    static CCBEaseInstant* create(engine::ActionInterval* action);

    CCBEaseInstant* clone() const override;
    CCBEaseInstant* reverse() const override;
    void update(float time) override;
};

} // namespace builder
