// The timeline records of a .ccbi document: a keyframe (a value or an object at a time, with its
// easing), the track of one property (or a callback or sound track) and a named sequence.
#pragma once

#include "foundation/base/Ref.h"
#include "foundation/base/Value.h"
#include "foundation/base/Vector.h"

#include <string>

namespace builder {

// Keeps a document's timelines in memory as reference-counted records with no playback logic of
// their own. A sequence points at its callback and sound channels, a channel or property track
// holds a list of keyframes, and a keyframe carries either a plain value or an object along with
// its time and easing. References run downward, so a keyframe lives at least as long as the track
// that lists it. The setters check no ranges or order.
class CCBKeyframe : public engine::Ref {
public:
    static CCBKeyframe* create();
    ~CCBKeyframe() override;

    const engine::Value& getValue() const { return _value; }
    void setValue(const engine::Value& value) { _value = value; }
    engine::Ref* getObject() const { return _object; }
    void setObject(engine::Ref* object) { _object = object; }
    float getTime() const { return _time; }
    void setTime(float time) { _time = time; }
    int getEasingType() const { return _easingType; }
    void setEasingType(int easingType) { _easingType = easingType; }
    float getEasingOpt() const { return _easingOpt; }
    void setEasingOpt(float easingOpt) { _easingOpt = easingOpt; }

private:
    engine::Value _value;
    // Held by reference count, so the object stays alive while the keyframe does; null until
    // setObject() is called.
    engine::RefPtr<engine::Ref> _object;
    float _time = 0.0f;
    int _easingType = 0;
    float _easingOpt = 0.0f;
};

class CCBSequenceProperty : public engine::Ref {
public:
    static CCBSequenceProperty* create();
    bool init() { return true; }

    const char* getName() const { return _name.c_str(); }
    // Assigning a null pointer to a std::string is undefined, so a null name is stored as an empty
    // one, and getName() never returns null.
    void setName(const char* name) { _name = name ? name : ""; }
    int getType() const { return _type; }
    void setType(int type) { _type = type; }
    // Hands out the list itself, not a copy: callers append through this reference, and keyframes
    // stay in the order they were added.
    engine::Vector<CCBKeyframe*>& getKeyframes() { return _keyframes; }

private:
    std::string _name;
    int _type = 0;
    engine::Vector<CCBKeyframe*> _keyframes;
};

class CCBSequence : public engine::Ref {
public:
    static CCBSequence* create();
    ~CCBSequence() override;

    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const char* getName() const { return _name.c_str(); }
    void setName(const char* name) { _name = name ? name : ""; }
    int getSequenceId() const { return _sequenceId; }
    void setSequenceId(int id) { _sequenceId = id; }
    int getChainedSequenceId() const { return _chainedSequenceId; }
    void setChainedSequenceId(int id) { _chainedSequenceId = id; }
    CCBSequenceProperty* getCallbackChannel() const { return _callbackChannel; }
    void setCallbackChannel(CCBSequenceProperty* channel) { _callbackChannel = channel; }
    CCBSequenceProperty* getSoundChannel() const { return _soundChannel; }
    void setSoundChannel(CCBSequenceProperty* channel) { _soundChannel = channel; }

private:
    float _duration = 0.0f;
    std::string _name;
    int _sequenceId = 0;
    int _chainedSequenceId = 0;
    // Null until a channel is set, so readers of either channel have to test for it.
    engine::RefPtr<CCBSequenceProperty> _callbackChannel;
    engine::RefPtr<CCBSequenceProperty> _soundChannel;
};

} // namespace builder
