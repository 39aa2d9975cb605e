// The engine's view of a script runtime. The engine reports node, component, action and
// restart events through the one installed ScriptEngineProtocol without depending on the
// runtime itself.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Ref;
class Node;
class Action;
class Event;
class Touch;

enum ScriptType { kScriptTypeNone = 0, kScriptTypeLua = 1, kScriptTypeJavascript = 2 };

enum ScriptEventType {
    kNodeEvent = 0,
    kMenuClickedEvent = 1,
    kCallFuncEvent = 2,
    kScheduleEvent = 3,
    kTouchEvent = 4,
    kTouchesEvent = 5,
    kKeypadEvent = 6,
    kAccelerometerEvent = 7,
    kControlEvent = 8,
    kCommonEvent = 9,
    kComponentEvent = 10,
    kRestartGame = 11,
    kScriptActionEvent = 12,
};

// Node action codes carried by node events.
enum {
    kNodeOnEnter = 0,
    kNodeOnExit,
    kNodeOnEnterTransitionDidFinish,
    kNodeOnExitTransitionDidStart,
    kNodeOnCleanup
};
// Component action codes carried by component events.
enum { kComponentOnEnter = 0, kComponentOnExit, kComponentOnAdd, kComponentOnRemove, kComponentOnUpdate };
// Action event codes.
enum { kActionUpdate = 0 };

struct ScriptEvent {
    int type;
    void* data;
    ScriptEvent(int t, void* d) : type(t), data(d) {}
};

struct BasicScriptData {
    void* nativeObject;
    void* value;
    BasicScriptData(void* object, void* v = nullptr) : nativeObject(object), value(v) {}
};

struct ActionObjectScriptData {
    void* nativeObject;
    int* eventType;
    void* param;
    ActionObjectScriptData(void* object, int* type, void* p) : nativeObject(object), eventType(type), param(p)
    {
    }
};

// The data of the per-frame script update event: the handler, the elapsed seconds, no node.
struct SchedulerScriptData {
    int handler;
    float elapse;
    void* node;
    SchedulerScriptData(int h, float e, void* n = nullptr) : handler(h), elapse(e), node(n) {}
};

// Script event records of layer input. A touch event carries one touch, a touches event the
// list; action codes 0 to 3 are began, moved, ended and cancelled.
struct TouchScriptData {
    int actionType;
    void* nativeObject;
    Touch* touch;
    Event* event;
    TouchScriptData(int type, void* object, Touch* t, Event* e)
        : actionType(type), nativeObject(object), touch(t), event(e)
    {
    }
};

struct TouchesScriptData {
    int actionType;
    void* nativeObject;
    const std::vector<Touch*>& touches;
    Event* event;
    TouchesScriptData(int type, void* object, const std::vector<Touch*>& list, Event* e)
        : actionType(type), nativeObject(object), touches(list), event(e)
    {
    }
};

// A key event: the key code and the layer.
struct KeypadScriptData {
    int actionType;
    void* nativeObject;
    KeypadScriptData(int key, void* object) : actionType(key), nativeObject(object) {}
};

// How a node event treats the called-from-script flag (setCalledFromScript), which a node's own
// native sets before it runs the node's method: the event is dropped while the flag is set, and
// kConsume clears it then.
enum class NodeEventFlag { kConsume, kKeep, kIgnore };

// The kind of configuration text handed to the scripts by parseConfig.
enum class ConfigType { NONE = 0, STUDIO = 1 };

class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;

    virtual ScriptType getScriptType() { return kScriptTypeNone; }

    // Object lifetime, driven from Ref and the nodes.
    virtual void retainScriptObject(Ref* /*owner*/, Ref* /*target*/) {}
    virtual void rootScriptObject(Ref* /*target*/) {}
    virtual void releaseScriptObject(Ref* /*owner*/, Ref* /*target*/) {}
    virtual void unrootScriptObject(Ref* /*target*/) {}
    virtual void releaseAllChildrenRecursive(Node* /*node*/) {}
    virtual void releaseAllNativeRefs(Ref* /*owner*/) {}
    virtual void removeScriptObjectByObject(Ref* /*object*/) {}
    // A node is being destroyed: what the script side keeps for it (its schedules) goes with it,
    // also when it never ran or was never cleaned up. Called from the node's destructor while the
    // object is still a node; nothing of the game's script runs.
    virtual void forgetNode(Node* /*node*/) {}

    virtual void removeScriptHandler(int /*handler*/) {}
    virtual int reallocateScriptHandler(int /*handler*/) { return 0; }
    virtual int executeString(const char* /*code*/) { return 0; }
    virtual int executeScriptFile(const char* /*filename*/) { return 0; }
    virtual int executeGlobalFunction(const char* /*functionName*/) { return 0; }

    // Returns non-zero when the script handled the event.
    virtual int sendEvent(ScriptEvent* /*event*/) { return 0; }
    // A node event (kNodeOnEnter ...): true when the script took the operation over. By default
    // it goes through sendEvent as a kNodeEvent.
    virtual bool sendNodeEvent(Node* node, int action, NodeEventFlag flag);
    virtual bool handleAssert(const char* /*msg*/) { return false; }

    // Set while a script call into native code is in progress.
    virtual void setCalledFromScript(bool /*called*/) {}
    virtual bool isCalledFromScript() { return false; }

    virtual bool parseConfig(ConfigType /*type*/, const std::string& /*str*/) { return false; }

    virtual void rootObject(Ref* /*object*/) {}
    virtual void unrootObject(Ref* /*object*/) {}
    virtual void garbageCollect() {}
};

// Holds the one installed script engine (owned).
class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    static void destroyInstance();

    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }
    // Deletes the previous engine unless it is the same one.
    void setScriptEngine(ScriptEngineProtocol* engine);

    // Drops the event and clears the called-from-script flag when the call came from script.
    static bool sendNodeEventToJS(Node* node, int action)
    {
        return s_installedEngine && s_installedEngine->sendNodeEvent(node, action, NodeEventFlag::kConsume);
    }
    // Drops the event and leaves the flag set when the call came from script.
    static bool sendNodeEventToJSExtended(Node* node, int action)
    {
        return s_installedEngine && s_installedEngine->sendNodeEvent(node, action, NodeEventFlag::kKeep);
    }
    static bool sendNodeEventUnconditionally(Node* node, int action)
    {
        return s_installedEngine && s_installedEngine->sendNodeEvent(node, action, NodeEventFlag::kIgnore);
    }
    static bool sendActionEventToJS(Action* action, int eventType, void* param);

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();

    ScriptEngineProtocol* _scriptEngine = nullptr;
    // The one manager's engine, read by the node events (every node entering or leaving the
    // scene) without going through the manager.
    static ScriptEngineProtocol* s_installedEngine;
};

} // namespace engine
