// builder::CCBAnimationManager: the watch over the root node, the document's set-up, sequences by
// name and id, playing a sequence, its callback and sound tracks, and the eased actions made from
// each track.
//
// Sections: [Root watch] [Setup] [Sequences by name and id] [Playing] [Callback and sound tracks]
// [Timeline actions]
#include "ccb/CCBAnimationManager.h"

#include "audio/SimpleAudioEngine.h"
#include "ccb/CCBReader.h"
#include "ccb/CCBRelativePositioning.h"
#include "foundation/base/Log.h"
#include "scene/Component.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

#include <new>
#include <unordered_set>
#include <utility>

namespace builder {

namespace {

// Reads the first two items of a list as x and y. Further items are ignored here; storedType reads
// the third. A value that is no list, or has fewer than two items, gives (0, 0).
engine::Vec2 pairOf(const engine::Value& value)
{
    if (value.getType() != engine::Value::Type::VECTOR || value.asValueVector().size() < 2)
        return engine::Vec2(0.0f, 0.0f);
    const engine::ValueVector& items = value.asValueVector();
    return engine::Vec2(items[0].asFloat(), items[1].asFloat());
}

// Builds a colour from a map with the keys r, g and b. A missing key counts as 0, so a map holding
// only r = 255 gives pure red; a value that is no map gives black.
engine::Color3B colourOf(const engine::Value& value)
{
    if (value.getType() != engine::Value::Type::MAP)
        return engine::Color3B(0, 0, 0);
    const engine::ValueMap& map = value.asValueMap();
    auto channel = [&map](const char* key) {
        auto found = map.find(key);
        return found == map.end() ? static_cast<unsigned char>(0) : found->second.asByte();
    };
    return engine::Color3B(channel("r"), channel("g"), channel("b"));
}

} // namespace

// ---- [Root watch] -------------------------------------------------------------------------------

// Sits on the manager's root; the root takes its components off as it is destroyed, and the
// watch then tells the manager. It sends none of its events to scripts.
class CCBRootWatch : public engine::Component {
public:
    // The component's name on the root, set by init before the watch is added to the node.
    static constexpr const char* kName = "__ccb_animation_manager";

    static CCBRootWatch* create(CCBAnimationManager* manager)
    {
        auto* watch = new (std::nothrow) CCBRootWatch(manager);
        return engine::autoreleaseOrDelete(watch, watch && watch->init());
    }

    bool init() override
    {
        setName(kName);
        return true;
    }
    void update(float) override {}
    void onEnter() override {}
    void onExit() override {}
    void onAdd() override {}
    // Runs when the component leaves its node. The pointer is cleared before the manager is
    // called, because forgetNodes calls back into detach and drops the manager's hold on this
    // watch. After detach this does nothing.
    void onRemove() override
    {
        if (CCBAnimationManager* manager = _manager) {
            _manager = nullptr;
            manager->forgetNodes();
        }
    }
    // The manager is going first, or has moved to another root.
    void detach() { _manager = nullptr; }

private:
    explicit CCBRootWatch(CCBAnimationManager* manager) : _manager(manager) {}
    CCBAnimationManager* _manager;
};

// ---- [Setup] ------------------------------------------------------------------------------------

CCBAnimationManager* CCBAnimationManager::create()
{
    auto* manager = new (std::nothrow) CCBAnimationManager();
    return engine::autoreleaseOrDelete(manager, manager && manager->init());
}

// Out of line: the root watch a member holds is known only here.
CCBAnimationManager::CCBAnimationManager() = default;

bool CCBAnimationManager::init()
{
    _completedTarget = nullptr;
    _completedCallback = nullptr;
    return true;
}

// Actions are stopped first because the finish action made by
// runAnimationsForSequenceIdTweenDuration captures a plain pointer to this manager. Only then is
// the root let go, since stopping needs it.
CCBAnimationManager::~CCBAnimationManager()
{
    // A root still here outlives this manager: what runs on it calls back into the manager.
    if (_rootNode)
        _rootNode->stopAllActions();
    setRootNode(nullptr);
    setDelegate(nullptr);
    forgetNodes();
}

// Moves the watch from the old root to the new one. Setting the same node again changes nothing,
// and null only lets go. The node tables are left alone here; forgetNodes is what empties them.
void CCBAnimationManager::setRootNode(engine::Node* node)
{
    if (node == _rootNode)
        return;
    if (_rootWatch) {
        // Detached before it is removed: removeComponent leads to onRemove, which would otherwise
        // call forgetNodes and empty the tables during a mere change of root.
        _rootWatch->detach();
        if (_rootNode)
            _rootNode->removeComponent(_rootWatch);
        _rootWatch = nullptr;
    }
    _rootNode = node;
    if (!node)
        return;
    CCBRootWatch* watch = CCBRootWatch::create(this);
    if (watch && node->addComponent(watch)) {
        _rootWatch = watch;
    } else if (watch) {
        // The node refused the watch, so it is cut off from the manager and cannot call it later.
        watch->detach();
    }
}

// Drops what refers to the node tree, called when the root goes away and from the destructor.
// Afterwards playing a sequence touches no node: the table it walks is empty and the root is null.
// The sequences themselves stay, so lookups by name and id still work.
void CCBAnimationManager::forgetNodes()
{
    if (_rootWatch) {
        _rootWatch->detach();
        _rootWatch = nullptr;
    }
    _rootNode = nullptr;
    _runningSequence = nullptr;
    _nodeSequences.clear();
    _baseValues.clear();
    // The objects go once the table is empty, so that nothing freed with them sees it half cleared.
    const auto objects = std::move(_objects);
    _objects.clear();
}

// A null node stands for the missing parent of a top-level node, whose positions are then worked
// out against the root container size.
engine::Size CCBAnimationManager::getContainerSize(engine::Node* node) const
{
    return node ? node->getContentSize() : _rootContainerSize;
}

// Gives a node its tracks, keyed by sequence id and then by property name. A second call for the
// same node replaces the earlier tracks rather than merging them.
void CCBAnimationManager::addNode(engine::Node* node, const TracksBySequence& sequences)
{
    _nodeSequences[node] = sequences;
}

// Records the document's own value of a property. Playing returns to it when a sequence has no
// track for the property, and storedType reads the position or scale type from it, so it matters
// for animated properties too.
void CCBAnimationManager::setBaseValue(const engine::Value& value, engine::Node* node,
                                       const std::string& propertyName)
{
    _baseValues[node][propertyName] = value;
}

// The counterpart of setBaseValue for properties whose value is an object, such as displayFrame.
// Null removes the entry, so the reset in runAnimationsForSequenceIdTweenDuration does not visit
// it.
void CCBAnimationManager::setObject(engine::Ref* object, engine::Node* node, const std::string& propertyName)
{
    engine::RefPtr<engine::Ref>& slot = _objects[node][propertyName];
    slot = object;
    if (!slot)
        _objects[node].erase(propertyName);
}

// Looks up with find, so asking about an unknown node or property gives null and adds no empty
// entry to the tables.
engine::Ref* CCBAnimationManager::getObject(engine::Node* node, const std::string& propertyName) const
{
    auto forNode = _objects.find(node);
    if (forNode == _objects.end())
        return nullptr;
    auto found = forNode->second.find(propertyName);
    return found == forNode->second.end() ? nullptr : found->second;
}

// Hands the base values, objects and tracks of one node to another, for when one node takes
// another's place. Each table is treated separately: where fromNode has an entry it replaces that
// of toNode, and where it has none toNode keeps its own.
void CCBAnimationManager::moveAnimationsFromNode(engine::Node* fromNode, engine::Node* toNode)
{
    if (fromNode == toNode)
        return;
    auto move = [fromNode, toNode](auto& table) {
        auto found = table.find(fromNode);
        if (found == table.end())
            return;
        // The entry is taken out and erased before toNode is looked up, because adding a key can
        // invalidate the iterator.
        auto entry = std::move(found->second);
        table.erase(found);
        table[toNode] = std::move(entry);
    };
    // The objects keep their references: they move, they are not copied.
    auto oldObjects = _objects.find(toNode);
    if (oldObjects != _objects.end() && _objects.count(fromNode))
        _objects.erase(oldObjects);
    move(_baseValues);
    move(_objects);
    move(_nodeSequences);
}

// Notes a node in one of the document's lists. The root is written as null and is not put in
// _listedNodes, so the manager does not list its own root as a held node. The comparison happens
// now, so the root must be set before its outlets and callbacks are added.
void CCBAnimationManager::listNode(std::vector<engine::Node*>& nodes, engine::Node* node)
{
    if (!node)
        return;
    if (node == _rootNode) {
        nodes.push_back(nullptr);
        return;
    }
    nodes.push_back(node);
    _listedNodes.pushBack(node);
}

// Turns the noted list back into nodes, in the same order, with the present root in place of each
// null. With no root those entries are left out, and the result is then shorter than the input.
engine::Vector<engine::Node*> CCBAnimationManager::listedNodes(const std::vector<engine::Node*>& nodes) const
{
    engine::Vector<engine::Node*> listed;
    for (engine::Node* node : nodes)
        if (engine::Node* held = node ? node : _rootNode)
            listed.pushBack(held);
    return listed;
}

void CCBAnimationManager::addDocumentOutletNode(engine::Node* node)
{
    listNode(_documentOutletNodes, node);
}

void CCBAnimationManager::addDocumentCallbackNode(engine::Node* node)
{
    listNode(_documentCallbackNodes, node);
}

// The identifier is the target type, a colon and the callback name, as actionForCallbackChannel
// builds it: type 1 and "onHit" make "1:onHit". These entries are used only when the manager is
// script controlled.
void CCBAnimationManager::setCallFunc(engine::CallFunc* callFunc, const std::string& identifier)
{
    _keyframeCallFuncs.insert(identifier, callFunc);
}

// The cast gives null for a delegate that is not a Ref. Such a delegate cannot be reference
// counted, so it has to stay alive until it is replaced or cleared with null.
void CCBAnimationManager::setDelegate(CCBAnimationManagerDelegate* delegate)
{
    engine::Ref* ref = dynamic_cast<engine::Ref*>(delegate);
    _delegateRef = ref;
    _delegate = delegate;
}

// Both the target and the method are needed: finishSequence calls nothing when either is null.
// Only one pair is kept, and a new one replaces it.
void CCBAnimationManager::setAnimationCompletedCallback(engine::Ref* target, engine::SEL_CallFunc callback)
{
    _completedTarget = target;
    _completedCallback = callback;
}

// ---- [Sequences by name and id] -----------------------------------------------------------------

int CCBAnimationManager::getSequenceId(const char* name) const
{
    const std::string wanted = name ? name : "";
    for (CCBSequence* sequence : _sequences)
        if (wanted == sequence->getName())
            return sequence->getSequenceId();
    return -1;
}

CCBSequence* CCBAnimationManager::getSequence(int sequenceId) const
{
    for (CCBSequence* sequence : _sequences)
        if (sequence->getSequenceId() == sequenceId)
            return sequence;
    return nullptr;
}

// An unknown name gives 0, which cannot be told from a sequence that really lasts 0 seconds;
// getSequenceId tells them apart.
float CCBAnimationManager::getSequenceDuration(const char* name) const
{
    const int id = getSequenceId(name);
    CCBSequence* sequence = id == -1 ? nullptr : getSequence(id);
    return sequence ? sequence->getDuration() : 0.0f;
}

// Null when nothing runs, which includes the time after a sequence has ended without a chained
// one. The text belongs to the sequence object.
const char* CCBAnimationManager::getRunningSequenceName() const
{
    return _runningSequence ? _runningSequence->getName() : nullptr;
}

// ---- [Playing] ----------------------------------------------------------------------------------

void CCBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const char* name, float tweenDuration)
{
    runAnimationsForSequenceIdTweenDuration(getSequenceId(name), tweenDuration);
}

void CCBAnimationManager::runAnimationsForSequenceNamed(const char* name)
{
    runAnimationsForSequenceNamedTweenDuration(name, 0.0f);
}

// Starts a sequence in place of whatever runs. Each node is stopped, brought to the first value of
// its tracks or back to its document values, and given its track actions; then the root gets the
// finish, callback and sound actions. A tween duration above 0 blends into the starting values
// over that time instead of setting them at once.
void CCBAnimationManager::runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration)
{
    // This also removes the finish action of the sequence that was playing, so a sequence that is
    // replaced midway never reports its completion.
    if (_rootNode)
        _rootNode->stopAllActions();

    for (auto& [node, sequences] : _nodeSequences) {
        node->stopAllActions();
        // The properties this sequence drives on this node; the two reset loops below skip them.
        std::unordered_set<std::string> animated;
        auto tracks = sequences.find(sequenceId);
        if (tracks != sequences.end()) {
            for (const auto& [name, track] : tracks->second) {
                animated.insert(name);
                applyFirstFrame(node, track, tweenDuration);
                runPropertyTrack(node, track, tweenDuration);
            }
        }
        // What another sequence changed and this one leaves alone goes back to its document value.
        auto bases = _baseValues.find(node);
        if (bases != _baseValues.end())
            for (const auto& [name, value] : bases->second)
                if (!animated.count(name))
                    applyAnimatedValue(name, node, value, nullptr, tweenDuration);
        auto objects = _objects.find(node);
        if (objects != _objects.end())
            for (const auto& [name, object] : objects->second)
                if (!animated.count(name))
                    applyAnimatedValue(name, node, engine::Value(), object, tweenDuration);
    }

    // An id that names no sequence only stops and resets.
    CCBSequence* sequence = getSequence(sequenceId);
    if (!sequence || !_rootNode) {
        _runningSequence = nullptr;
        return;
    }

    // The root's own actions are added after the loop above, since the root may itself be among
    // the animated nodes and its stopAllActions would remove them.
    auto* finish = engine::CallFunc::create([this]() { finishSequence(); });
    // The blend comes on top of the sequence's length: a 2 second sequence with a 0.5 second tween
    // finishes after 2.5 seconds.
    _rootNode->runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(sequence->getDuration() + tweenDuration), finish));
    if (CCBSequenceProperty* callbacks = sequence->getCallbackChannel())
        if (engine::Sequence* action = actionForCallbackChannel(callbacks))
            _rootNode->runAction(action);
    if (CCBSequenceProperty* sounds = sequence->getSoundChannel())
        if (engine::Sequence* action = actionForSoundChannel(sounds))
            _rootNode->runAction(action);
    _runningSequence = sequence;
}

// Runs at the end of the finish action. The chained sequence is started before the delegate and
// the callback are told, so they already see it as the running one, and a sequence they start
// themselves replaces it. With no running sequence this does nothing.
void CCBAnimationManager::finishSequence()
{
    if (!_runningSequence)
        return;
    // The delegate and the callback may let go of this manager: keep it for the rest.
    engine::RefPtr<CCBAnimationManager> keep = this;
    // The sequence may be replaced by what follows: keep it while its name is used.
    engine::RefPtr<CCBSequence> finished = _runningSequence;
    // Cleared before anything else is started: starting the chained sequence sets it again, and
    // without a chain the delegate finds nothing running.
    _runningSequence = nullptr;
    _lastCompletedSequenceName = finished->getName();
    const int chained = finished->getChainedSequenceId();
    if (chained != -1)
        runAnimationsForSequenceIdTweenDuration(chained, 0.0f);
    if (_delegate)
        _delegate->onSequenceCompleted(_lastCompletedSequenceName.c_str());
    if (_completedTarget && _completedCallback)
        (_completedTarget.get()->*_completedCallback)();
}

// Strings the steps between neighbouring keyframes into one action. Fewer than two keyframes make
// no step, and applyFirstFrame has already set the single value.
void CCBAnimationManager::runPropertyTrack(engine::Node* node, CCBSequenceProperty* track,
                                           float tweenDuration)
{
    engine::Vector<CCBKeyframe*>& keyframes = track->getKeyframes();
    if (keyframes.size() < 2)
        return;
    engine::Vector<engine::FiniteTimeAction*> actions;
    // The wait covers both the blend and the time before the first keyframe. With keyframes at 0.5
    // and 1.5 seconds and a tween of 0.2, the node waits 0.7 seconds and then moves for 1.0.
    const float delay = keyframes.at(0)->getTime() + tweenDuration;
    if (delay > 0.0f)
        actions.pushBack(engine::DelayTime::create(delay));
    for (size_t i = 0; i + 1 < keyframes.size(); ++i) {
        CCBKeyframe* from = keyframes.at(i);
        if (engine::ActionInterval* action =
                actionForKeyframes(from, keyframes.at(i + 1), track->getName(), node))
            actions.pushBack(easeAction(action, from->getEasingType(), from->getEasingOpt()));
    }
    if (!actions.empty())
        node->runAction(engine::Sequence::create(actions));
}

// Brings a property to where its track starts. An empty track falls back to the base value and the
// stored object; where there is no base value either, an empty Value is passed on.
void CCBAnimationManager::applyFirstFrame(engine::Node* node, CCBSequenceProperty* track, float tweenDuration)
{
    engine::Vector<CCBKeyframe*>& keyframes = track->getKeyframes();
    if (!keyframes.empty()) {
        CCBKeyframe* first = keyframes.at(0);
        applyAnimatedValue(track->getName(), node, first->getValue(), first->getObject(), tweenDuration);
        return;
    }
    engine::Value base;
    auto bases = _baseValues.find(node);
    if (bases != _baseValues.end()) {
        auto found = bases->second.find(track->getName());
        if (found != bases->second.end())
            base = found->second;
    }
    applyAnimatedValue(track->getName(), node, base, getObject(node, track->getName()), tweenDuration);
}

// The type is the third item of the base value: [10, 20, 1] gives 1. Keyframes supply only the
// pair, so their positions and scales are read with the type the document gave the property.
// Anything missing, or a list of two, gives 0.
int CCBAnimationManager::storedType(engine::Node* node, const std::string& name) const
{
    auto bases = _baseValues.find(node);
    if (bases == _baseValues.end())
        return 0;
    auto found = bases->second.find(name);
    if (found == bases->second.end() || found->second.getType() != engine::Value::Type::VECTOR)
        return 0;
    const engine::ValueVector& items = found->second.asValueVector();
    return items.size() > 2 ? items[2].asInt() : 0;
}

// Makes the action that arrives at the value of `to` in the time between the two keyframes: 1.0 to
// 1.75 seconds lasts 0.75. The start value is not taken from `from`; the node moves on from its
// current state. A null `from` counts as time 0, which applyAnimatedValue uses for blending. An
// unknown property is logged and gives null.
engine::ActionInterval* CCBAnimationManager::actionForKeyframes(CCBKeyframe* from, CCBKeyframe* to,
                                                                const std::string& name, engine::Node* node)
{
    const float duration = to->getTime() - (from ? from->getTime() : 0.0f);
    const engine::Value& value = to->getValue();
    if (name == "rotation")
        return CCBRotateTo::create(duration, value.asFloat());
    if (name == "rotationX")
        return CCBRotateXTo::create(duration, value.asFloat());
    if (name == "rotationY")
        return CCBRotateYTo::create(duration, value.asFloat());
    if (name == "opacity")
        return engine::FadeTo::create(duration, value.asByte());
    if (name == "color")
        return engine::TintTo::create(duration, colourOf(value));
    // Visibility cannot be blended, so the wait comes first and the switch happens at the time of
    // the second keyframe. Being a Sequence also marks the action for easeAction, which leaves it
    // as it is.
    if (name == "visible") {
        engine::FiniteTimeAction* change =
            value.asBool() ? static_cast<engine::FiniteTimeAction*>(engine::Show::create())
                           : static_cast<engine::FiniteTimeAction*>(engine::Hide::create());
        return engine::Sequence::createWithTwoActions(engine::DelayTime::create(duration), change);
    }
    if (name == "displayFrame") {
        auto* frame = dynamic_cast<engine::SpriteFrame*>(to->getObject());
        return engine::Sequence::createWithTwoActions(engine::DelayTime::create(duration),
                                                      CCBSetSpriteFrame::create(frame));
    }
    // The target is worked out in the parent's size as it is now. A parent resized while the
    // action runs does not move the target.
    if (name == "position") {
        const engine::Vec2 position =
            getAbsolutePosition(pairOf(value), storedType(node, name), getContainerSize(node->getParent()));
        return engine::MoveTo::create(duration, position);
    }
    if (name == "scale") {
        // Only this scale type is multiplied by the resolution scale: a stored 0.5 at a resolution
        // scale of 2 becomes 1.0. The other types use the pair as it stands.
        engine::Vec2 scale = pairOf(value);
        if (storedType(node, name) == SCALE_MULTIPLY_RESOLUTION)
            scale = scale * CCBReader::getResolutionScale();
        return engine::ScaleTo::create(duration, scale.x, scale.y);
    }
    if (name == "skew") {
        const engine::Vec2 skew = pairOf(value);
        return engine::SkewTo::create(duration, skew.x, skew.y);
    }
    engine::log("CCBReader: Failed to create animation for property: %s", name.c_str());
    return nullptr;
}

// Wraps a step in the easing its keyframe names by number. The option reaches only types 2 to 7;
// the bounce and back types take none. Type 1 is linear and needs no wrapper, and an unknown
// number is logged and played linearly.
engine::FiniteTimeAction* CCBAnimationManager::easeAction(engine::ActionInterval* action, int easingType,
                                                          float easingOption)
{
    // Visibility and frame switches happen at their time, never eased.
    if (dynamic_cast<engine::Sequence*>(action))
        return action;
    switch (easingType) {
    case 0:
        // The step shows its end value from its first update on and holds it for the rest of its
        // duration, so the steps after it keep their times.
        return CCBEaseInstant::create(action);
    case 1:
        return action;
    case 2:
        return engine::EaseIn::create(action, easingOption);
    case 3:
        return engine::EaseOut::create(action, easingOption);
    case 4:
        return engine::EaseInOut::create(action, easingOption);
    case 5:
        return engine::EaseElasticIn::create(action, easingOption);
    case 6:
        return engine::EaseElasticOut::create(action, easingOption);
    case 7:
        return engine::EaseElasticInOut::create(action, easingOption);
    case 8:
        return engine::EaseBounceIn::create(action);
    case 9:
        return engine::EaseBounceOut::create(action);
    case 10:
        return engine::EaseBounceInOut::create(action);
    case 11:
        return engine::EaseBackIn::create(action);
    case 12:
        return engine::EaseBackOut::create(action);
    case 13:
        return engine::EaseBackInOut::create(action);
    default:
        engine::log("CCBReader: Unknown easing type %d", easingType);
        return action;
    }
}

// Sets a property at once, or runs an action towards it when there is a tween duration. The value
// serves every property except displayFrame, which takes `object`. The names must match those in
// actionForKeyframes, or a property would work with one kind of start and not the other.
void CCBAnimationManager::applyAnimatedValue(const std::string& name, engine::Node* node,
                                             const engine::Value& value, engine::Ref* object,
                                             float tweenDuration)
{
    if (tweenDuration > 0.0f) {
        // A temporary keyframe at the tween's end lets actionForKeyframes build the blend; with no
        // starting keyframe the duration is the whole tween, from the node's current state.
        CCBKeyframe* keyframe = CCBKeyframe::create();
        keyframe->setObject(object);
        keyframe->setValue(value);
        keyframe->setTime(tweenDuration);
        keyframe->setEasingType(1);
        if (engine::ActionInterval* action = actionForKeyframes(nullptr, keyframe, name, node))
            node->runAction(action);
        return;
    }
    if (name == "position") {
        node->setPosition(
            getAbsolutePosition(pairOf(value), storedType(node, name), getContainerSize(node->getParent())));
    } else if (name == "scale") {
        const engine::Vec2 scale = pairOf(value);
        setRelativeScale(node, scale.x, scale.y, storedType(node, name));
    } else if (name == "skew") {
        const engine::Vec2 skew = pairOf(value);
        node->setSkewX(skew.x);
        node->setSkewY(skew.y);
    } else if (name == "rotation") {
        node->setRotation(value.asFloat());
    } else if (name == "rotationX") {
        node->setRotationSkewX(value.asFloat());
    } else if (name == "rotationY") {
        node->setRotationSkewY(value.asFloat());
    } else if (name == "opacity") {
        node->setOpacity(value.asByte());
    } else if (name == "color") {
        node->setColor(colourOf(value));
    } else if (name == "visible") {
        node->setVisible(value.asBool());
    } else if (name == "displayFrame") {
        // A frame is set only on a Sprite and only when the object is a SpriteFrame; any other
        // combination leaves the node as it is.
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        auto* frame = dynamic_cast<engine::SpriteFrame*>(object);
        if (sprite && frame)
            sprite->setSpriteFrame(frame);
    } else {
        engine::log("unsupported property name is %s", name.c_str());
    }
}

// ---- [Callback and sound tracks] ----------------------------------------------------------------

engine::Sequence* CCBAnimationManager::actionForCallbackChannel(CCBSequenceProperty* channel)
{
    engine::Vector<engine::FiniteTimeAction*> actions;
    float lastTime = 0.0f;
    for (CCBKeyframe* keyframe : channel->getKeyframes()) {
        // Delays are relative to the keyframe before: times 0.5 and 0.8 give waits of 0.5 and 0.3.
        // The wait is added before the value is checked, so a keyframe that calls nothing still
        // keeps the later ones on time.
        const float delay = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (delay > 0.0f)
            actions.pushBack(engine::DelayTime::create(delay));
        const engine::Value& value = keyframe->getValue();
        if (value.getType() != engine::Value::Type::VECTOR || value.asValueVector().size() < 2)
            continue;
        const std::string name = value.asValueVector()[0].asString();
        const int targetType = value.asValueVector()[1].asInt();
        if (_scriptControlled) {
            // A copy is played, so the stored call can be used again by another keyframe or the
            // next run. An identifier nobody registered is skipped.
            if (engine::CallFunc* callFunc = _keyframeCallFuncs.at(std::to_string(targetType) + ":" + name))
                actions.pushBack(callFunc->clone());
            continue;
        }
        engine::Ref* target = targetType == 1   ? static_cast<engine::Ref*>(_rootNode)
                              : targetType == 2 ? _owner
                                                : nullptr;
        if (!target || name.empty())
            continue;
        // The target itself turns the callback's name into a method. One that is not a resolver,
        // or does not know the name, gets no call for this keyframe.
        auto* resolver = dynamic_cast<CCBSelectorResolver*>(target);
        engine::SEL_CallFuncN handler =
            resolver ? resolver->onResolveCallFuncSelector(target, name.c_str()) : nullptr;
        if (!handler)
            continue;
        // The callback keeps its target alive.
        actions.pushBack(
            engine::CallFuncN::create([held = engine::RefPtr<engine::Ref>(target),
                                       handler](engine::Node* node) { (held.get()->*handler)(node); }));
    }
    return actions.empty() ? nullptr : engine::Sequence::create(actions);
}

// Timed like the callback track. A sound keyframe holds four items: the file, pitch, pan and gain.
// A shorter list plays nothing but keeps its wait.
engine::Sequence* CCBAnimationManager::actionForSoundChannel(CCBSequenceProperty* channel)
{
    engine::Vector<engine::FiniteTimeAction*> actions;
    float lastTime = 0.0f;
    for (CCBKeyframe* keyframe : channel->getKeyframes()) {
        const float delay = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (delay > 0.0f)
            actions.pushBack(engine::DelayTime::create(delay));
        const engine::Value& value = keyframe->getValue();
        if (value.getType() != engine::Value::Type::VECTOR || value.asValueVector().size() < 4)
            continue;
        const engine::ValueVector& items = value.asValueVector();
        actions.pushBack(CCBSoundEffect::actionWithSoundFile(items[0].asString(), items[1].asFloat(),
                                                             items[2].asFloat(), items[3].asFloat()));
    }
    return actions.empty() ? nullptr : engine::Sequence::create(actions);
}

// ---- [Timeline actions] -------------------------------------------------------------------------

CCBSetSpriteFrame* CCBSetSpriteFrame::create(engine::SpriteFrame* spriteFrame)
{
    auto* action = new (std::nothrow) CCBSetSpriteFrame();
    return engine::autoreleaseOrDelete(action, action && action->initWithSpriteFrame(spriteFrame));
}

CCBSetSpriteFrame::~CCBSetSpriteFrame() = default;

bool CCBSetSpriteFrame::initWithSpriteFrame(engine::SpriteFrame* spriteFrame)
{
    _spriteFrame = spriteFrame;
    return true;
}

CCBSetSpriteFrame* CCBSetSpriteFrame::clone() const
{
    return create(_spriteFrame);
}

// The frame shown before is not recorded, so the reverse sets the same frame again.
CCBSetSpriteFrame* CCBSetSpriteFrame::reverse() const
{
    return clone();
}

void CCBSetSpriteFrame::update(float)
{
    auto* sprite = dynamic_cast<engine::Sprite*>(_target);
    if (sprite && _spriteFrame)
        sprite->setSpriteFrame(_spriteFrame);
}

CCBSoundEffect* CCBSoundEffect::actionWithSoundFile(const std::string& file, float pitch, float pan,
                                                    float gain)
{
    auto* action = new (std::nothrow) CCBSoundEffect();
    return engine::autoreleaseOrDelete(action, action && action->initWithSoundFile(file, pitch, pan, gain));
}

bool CCBSoundEffect::initWithSoundFile(const std::string& file, float pitch, float pan, float gain)
{
    _soundFile = file;
    _pitch = pitch;
    _pan = pan;
    _gain = gain;
    return true;
}

CCBSoundEffect* CCBSoundEffect::clone() const
{
    return actionWithSoundFile(_soundFile, _pitch, _pan, _gain);
}

CCBSoundEffect* CCBSoundEffect::reverse() const
{
    return clone();
}

void CCBSoundEffect::update(float)
{
    engine::simpleaudio::SimpleAudioEngine::getInstance()->playEffect(_soundFile.c_str(), false, 1.0f, 0.0f,
                                                                      1.0f);
}

// Shared by the three rotation actions, which differ only in the axis they pass. The angle is the
// one to end at, not an amount to turn by.
bool CCBRotateAngleTo::initWithDuration(float duration, float angle, Axis axis)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    _dstAngle = angle;
    _axis = axis;
    return true;
}

CCBRotateTo* CCBRotateTo::create(float duration, float angle)
{
    auto* action = new (std::nothrow) CCBRotateTo();
    return engine::autoreleaseOrDelete(action,
                                       action && action->initWithDuration(duration, angle, Axis::ROTATION));
}

CCBRotateTo* CCBRotateTo::clone() const
{
    return create(_duration, destinationAngle());
}

// There is no reverse: the angle to return to is known only once the action has started on a node.
// Callers must expect null, here and in the X and Y variants.
CCBRotateTo* CCBRotateTo::reverse() const
{
    return nullptr;
}

CCBRotateXTo* CCBRotateXTo::create(float duration, float angle)
{
    auto* action = new (std::nothrow) CCBRotateXTo();
    return engine::autoreleaseOrDelete(action,
                                       action && action->initWithDuration(duration, angle, Axis::SKEW_X));
}

CCBRotateXTo* CCBRotateXTo::clone() const
{
    return create(_duration, destinationAngle());
}

CCBRotateXTo* CCBRotateXTo::reverse() const
{
    return nullptr;
}

CCBRotateYTo* CCBRotateYTo::create(float duration, float angle)
{
    auto* action = new (std::nothrow) CCBRotateYTo();
    return engine::autoreleaseOrDelete(action,
                                       action && action->initWithDuration(duration, angle, Axis::SKEW_Y));
}

CCBRotateYTo* CCBRotateYTo::clone() const
{
    return create(_duration, destinationAngle());
}

CCBRotateYTo* CCBRotateYTo::reverse() const
{
    return nullptr;
}

// The start angle is read from the node when the action begins, not when it is created, so a step
// in a track carries on from where the previous step left the node.
void CCBRotateAngleTo::startWithTarget(engine::Node* target)
{
    ActionInterval::startWithTarget(target);
    switch (_axis) {
    case Axis::ROTATION:
        _startAngle = target->getRotation();
        break;
    case Axis::SKEW_X:
        _startAngle = target->getRotationSkewX();
        break;
    case Axis::SKEW_Y:
        _startAngle = target->getRotationSkewY();
        break;
    }
    // A plain difference, not the shorter way round: from 350 to 10 the node turns by -340 degrees
    // and passes 180 at the halfway point.
    _diffAngle = _dstAngle - _startAngle;
}

// Sets the angle from the start and the progress instead of adding to it, so other changes to the
// same axis are overwritten at each update. An easing may pass a progress beyond 1: from 0 to 90
// at 1.1 gives 99.
void CCBRotateAngleTo::update(float time)
{
    const float angle = _startAngle + time * _diffAngle;
    switch (_axis) {
    case Axis::ROTATION:
        _target->setRotation(angle);
        break;
    case Axis::SKEW_X:
        _target->setRotationSkewX(angle);
        break;
    case Axis::SKEW_Y:
        _target->setRotationSkewY(angle);
        break;
    }
}

CCBEaseInstant* CCBEaseInstant::create(engine::ActionInterval* action)
{
    auto* ease = new (std::nothrow) CCBEaseInstant();
    return engine::autoreleaseOrDelete(ease, ease && ease->initWithAction(action));
}

CCBEaseInstant* CCBEaseInstant::clone() const
{
    return _inner ? create(_inner->clone()) : nullptr;
}

CCBEaseInstant* CCBEaseInstant::reverse() const
{
    return _inner ? create(_inner->reverse()) : nullptr;
}

// Progress 0 already counts as finished, so the inner action jumps to its end value at the first
// update. Only a negative progress keeps it at its start.
void CCBEaseInstant::update(float time)
{
    _inner->update(time < 0.0f ? 0.0f : 1.0f);
}

} // namespace builder
