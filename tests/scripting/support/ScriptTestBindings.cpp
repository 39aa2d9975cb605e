// Test-only script classes and the `test` helpers of the script tier (see ScriptTestBindings.h).
//
// Sections: [TEST OBJECT] [CLOCK] [CLASSES] [NODE] [EVENTS] [TEST HELPERS] [REGISTRATION]
#include "ScriptTestBindings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <new>

#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventFocus.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventListenerFocus.h"
#include "foundation/events/EventListenerKeyboard.h"
#include "foundation/events/EventListenerMouse.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventMouse.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/IMEDispatcher.h"
#include "foundation/events/Touch.h"
#include "foundation/scheduler/AsyncTaskPool.h"
#include "foundation/scheduler/Scheduler.h"
#include "jsb_engine_auto.h"
#include "scene/Component.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/cp/jsb_cp_handles.h"
#include "scripting/js-bindings/manual/engine/ComponentJS.h"
#include "scripting/js-bindings/manual/engine/engine_specifics.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_census.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_roots.h"
#include "scripting/js-bindings/manual/jsb_templates.h"
#include "studio/armature/ArmatureAnimation.h"
#include "support/ResidentSize.h"
#include "support/SafetyNet.h"

namespace scripttest {

// ---- [TEST OBJECT] ------------------------------------------------------------------------------

namespace {
// One counter for each TestObject ever constructed, at the index of its serial. Entries are added
// and never removed, so the size is also the number of objects made, and an object's fate can be
// read after it is gone.
std::vector<unsigned char>& destructions()
{
    static std::vector<unsigned char> counts;
    return counts;
}
// Goes up in the constructor and down in the destructor. A second destruction lowers it again, so
// the counters above are what tells a double destruction from a normal one.
long s_liveTestObjects = 0;
} // namespace

// The serial is read before the body adds the new counter: the first object gets 0, the third gets
// 2, each the index of the entry that push_back then makes.
TestObject::TestObject(int tag) : _tag(tag), _serial(static_cast<int>(destructions().size()))
{
    destructions().push_back(0);
    ++s_liveTestObjects;
}

// The counter stops at 255 instead of wrapping to 0, which neverDestroyed() would take for an
// object still alive.
TestObject::~TestObject()
{
    unsigned char& count = destructions()[static_cast<size_t>(_serial)];
    if (count < 255)
        ++count;
    --s_liveTestObjects;
}

long TestObject::created()
{
    return static_cast<long>(destructions().size());
}

long TestObject::live()
{
    return s_liveTestObjects;
}

// Counts objects and not surplus destructions: counters of 1, 2 and 3 give 2.
long TestObject::destroyedTwice()
{
    long twice = 0;
    for (unsigned char count : destructions())
        twice += count > 1 ? 1 : 0;
    return twice;
}

// Objects still in use count too, so the result means leaks only once a test has let go of what it
// made. Counters of 0, 1 and 0 give 2.
long TestObject::neverDestroyed()
{
    long never = 0;
    for (unsigned char count : destructions())
        never += count == 0 ? 1 : 0;
    return never;
}

// One state for the process, made at first use. It lies outside the script engine, so the marks,
// counts and pending frames that the helpers put here do not depend on the life of a runtime.
RunState& runState()
{
    static RunState state;
    return state;
}

// ---- [CLOCK] ------------------------------------------------------------------------------------

namespace {

// The time in seconds that the director is shown. Nothing but stepFrame() moves it, which keeps
// frame times independent of how fast the machine runs.
double s_testClock = 1000.0;

// Splits the time into whole seconds and the rest in microseconds, the fraction below a
// microsecond being cut: 1000.25 gives 1000 and 250000.
bool testClock(long& seconds, long& microseconds)
{
    seconds = static_cast<long>(s_testClock);
    microseconds = static_cast<long>((s_testClock - static_cast<double>(seconds)) * 1e6);
    return true;
}

} // namespace

// The clock is installed on each call, so no separate setup is needed before the first frame. Time
// advances before the main loop runs, so that the loop measures dt for this very frame. Without a
// director the time still moves, but no frame runs.
void stepFrame(double dt)
{
    engine::Director::setWallClock(testClock);
    s_testClock += dt;
    if (engine::Director* director = engine::Director::getInstance())
        director->mainLoop();
}

// ---- [CLASSES] ----------------------------------------------------------------------------------

namespace {

// A node and a scene that scripts can construct; the node notes every run of its native enter
// and exit bodies (the callbacks run inside them).
class TestNode : public engine::Node {
public:
    // Hands out a node that is not autoreleased: the caller owns the creation reference, which
    // stbBindNew passes on to the binding. The callbacks capture the plain pointer, since a
    // retained one would make the node keep itself alive. When init() fails nobody else knows the
    // node, so it is deleted directly; deleting null after a failed allocation does nothing.
    static TestNode* make()
    {
        auto* node = new (std::nothrow) TestNode();
        if (node && node->init()) {
            node->setOnEnterCallback([node] { ++node->nativeEnters; });
            node->setOnExitCallback([node] { ++node->nativeExits; });
            return node;
        }
        delete node;
        return nullptr;
    }
    // Scripts read these two through nativeEnterCount() and nativeExitCount(), to see whether an
    // overridden onEnter or onExit still reached the native body.
    int nativeEnters = 0;
    int nativeExits = 0;
};

class TestScene : public engine::Scene {
public:
    // The same ownership as TestNode::make(): no autorelease, one reference for the caller, null
    // when allocation or init() fails.
    static TestScene* make()
    {
        auto* scene = new (std::nothrow) TestScene();
        if (scene && scene->init())
            return scene;
        delete scene;
        return nullptr;
    }
};

template <class T>
JSObject* stbRegister(JSContext* cx, JS::HandleObject ns, const char* name, JSNative constructor,
                      JS::HandleObject parentProto, const JSFunctionSpec* methods,
                      const JSFunctionSpec* statics)
{
    // The class is made per registration and recorded under T, which is how stbClassOf() finds it
    // later. A null parentProto makes a class without a bound parent. The returned prototype is a
    // bare pointer, so a caller that needs it as a parent for later classes must root it before
    // the next call that can allocate.
    JSClass* jsclass = jsb_alloc_bound_class(name);
    JS::RootedObject proto(
        cx, JS_InitClass(cx, ns, parentProto, jsclass, constructor, 0, nullptr, methods, nullptr, statics));
    if (!proto || !jsb_register_class<T>(cx, jsclass, proto, parentProto)) {
        std::free(jsclass);
        return nullptr;
    }
    return proto;
}

// The constructor of classes whose instances come from native code or from a static create: `new`
// on them ends in an error instead of an object with no native behind it.
bool stbNoConstructor(JSContext* cx, unsigned, JS::Value*)
{
    return jsb_report_bare(cx, "this class cannot be constructed from scripts");
}

// Binds a native made for `new Class(...)` to the script's own object.
template <class T> bool stbBindNew(JSContext* cx, JS::CallArgs& args, const JSClass* jsclass, T* native)
{
    // Null stands for a failed allocation or a failed init() in make(); both reach the script as
    // out of memory.
    if (!native) {
        JS_ReportOutOfMemory(cx);
        return false;
    }
    // Takes the prototype from the `new` expression, so an object of a script subclass gets the
    // subclass's methods and not just those of the bound class.
    JS::RootedObject self(cx, JS_NewObjectForConstructor(cx, jsclass, args));
    if (!self) {
        // Nothing is bound yet, so the creation reference is still held here and has to be given
        // back, or the native would leak.
        native->release();
        return false;
    }
    // The proxy ties the native and the object together and must exist before the reference is set
    // up on it. The type name is taken from the object itself, so for a node it is TestNode's,
    // although the class was looked up as engine::Node's.
    js_proxy_t* proxy = jsb_new_proxy(native, self);
    jsb_ref_init(cx, proxy, native, typeid(*native).name());
    args.rval().setObject(*self);
    return true;
}

// Expects the typeid name of the type that was registered. TestNode and TestScene have no class of
// their own, so their constructors ask for engine::Node and engine::Scene. Null means that the
// type has no record.
const JSClass* stbClassOf(const char* typeName)
{
    js_type_class_t* record = jsb_find_type_class(typeName);
    return record ? record->jsclass : nullptr;
}

bool stbTestObjectNew(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // A plain call, TestObject(1) without `new`, has no object to build and is refused.
    if (!args.isConstructing())
        return jsb_report_bare(cx, "use new");
    // The tag is optional and is 0 when left out. It is converted before the native is made, so
    // the error path has nothing to release.
    int32_t tag = 0;
    if (argc > 0 && !jsval_to_int32(cx, args[0], &tag))
        return JSB_REPORT_LOGGED(cx, "Error processing arguments");
    return stbBindNew(cx, args, stbClassOf(typeid(TestObject).name()), new TestObject(tag));
}

// The shape that the methods below repeat: the native is looked up from `this`, and a null result
// leaves through the precondition as a script error before the pointer is used. That covers a
// method called on a foreign object as well as one whose native is gone.
bool stbTestObjectGetTag(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    TestObject* object = jsb_get_native_this<TestObject>(args);
    JSB_PRECONDITION2(object, cx, "getTag : Invalid Native Object");
    args.rval().setInt32(object->getTag());
    return true;
}

bool stbTestObjectSetTag(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    TestObject* object = jsb_get_native_this<TestObject>(args);
    JSB_PRECONDITION2(object, cx, "setTag : Invalid Native Object");
    int32_t tag = 0;
    // Exactly one argument that converts to an integer; otherwise the old tag stays.
    JSB_PRECONDITION2(argc == 1 && jsval_to_int32(cx, args[0], &tag), cx,
                      "setTag : Error processing arguments");
    object->setTag(tag);
    args.rval().setUndefined();
    return true;
}

// Written against engine::Ref, so one function serves the tables of test objects, nodes and
// listeners alike. A reference taken here is the script's own to give back with release().
bool stbRetain(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Ref* ref = jsb_get_native_this<engine::Ref>(args);
    JSB_PRECONDITION2(ref, cx, "retain : Invalid Native Object");
    ref->retain();
    args.rval().setUndefined();
    return true;
}

bool stbRelease(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Ref* ref = jsb_get_native_this<engine::Ref>(args);
    JSB_PRECONDITION2(ref, cx, "release : Invalid Native Object");
    // This may be the last reference, in which case the native is destroyed inside the call. The
    // pointer is not touched again afterwards.
    ref->release();
    args.rval().setUndefined();
    return true;
}

bool stbReferenceCount(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Ref* ref = jsb_get_native_this<engine::Ref>(args);
    JSB_PRECONDITION2(ref, cx, "getReferenceCount : Invalid Native Object");
    args.rval().setInt32(static_cast<int32_t>(ref->getReferenceCount()));
    return true;
}

// A script native has a fixed signature with no room for extra data, so the counter to read is a
// template argument and each counter gets a function of its own. The result goes out as a double,
// since a long may not fit the engine's 32 bit integers.
template <long (*Count)()> bool stbTestObjectCount(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setNumber(static_cast<double>(Count()));
    return true;
}

// ---- [NODE] -------------------------------------------------------------------------------------

bool stbNodeNew(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!args.isConstructing())
        return jsb_report_bare(cx, "use new");
    // Scripts see a cc.Node, but the native is a TestNode, so the enter and exit counts work on
    // nodes that scripts construct.
    return stbBindNew(cx, args, stbClassOf(typeid(engine::Node).name()), TestNode::make());
}

bool stbSceneNew(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!args.isConstructing())
        return jsb_report_bare(cx, "use new");
    return stbBindNew(cx, args, stbClassOf(typeid(engine::Scene).name()), TestScene::make());
}

// A missing argument and one without a usable native both give null, so callers cover the two with
// a single check and need not look at argc first.
template <class T> T* stbArg(const JS::CallArgs& args, unsigned index)
{
    return index < args.length() ? jsb_get_native<T>(args[index]) : nullptr;
}

bool stbNodeAddChild(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    engine::Node* child = stbArg<engine::Node>(args, 0);
    JSB_PRECONDITION2(node && child, cx, "addChild : Invalid Native Object");
    // The order is 0 unless a second argument is given. It is converted before the child is added,
    // so a bad value leaves the tree as it was.
    int32_t z = 0;
    if (argc > 1)
        JSB_PRECONDITION2(jsval_to_int32(cx, args[1], &z), cx, "addChild : Error processing arguments");
    node->addChild(child, z);
    args.rval().setUndefined();
    return true;
}

bool stbNodeRemoveChild(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    engine::Node* child = stbArg<engine::Node>(args, 0);
    JSB_PRECONDITION2(node && child, cx, "removeChild : Invalid Native Object");
    // Cleanup is on unless the script passes a false value; removeFromParent() below has the same
    // default.
    node->removeChild(child, argc > 1 ? JS::ToBoolean(args[1]) : true);
    args.rval().setUndefined();
    return true;
}

bool stbNodeRemoveFromParent(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    JSB_PRECONDITION2(node, cx, "removeFromParent : Invalid Native Object");
    node->removeFromParentAndCleanup(argc > 0 ? JS::ToBoolean(args[0]) : true);
    args.rval().setUndefined();
    return true;
}

bool stbNodeGetChildren(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    JSB_PRECONDITION2(node, cx, "getChildren : Invalid Native Object");
    args.rval().set(ccvector_to_jsval(cx, node->getChildren()));
    return true;
}

bool stbNodeGetParent(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    JSB_PRECONDITION2(node, cx, "getParent : Invalid Native Object");
    engine::Node* parent = node->getParent();
    // A parent that has no script object yet gets one here. A node without a parent answers null
    // and not undefined, which lets a test compare strictly.
    JSObject* jsobj = parent ? js_get_or_create_jsobject<engine::Node>(cx, parent) : nullptr;
    args.rval().set(jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue());
    return true;
}

bool stbNodeIsRunning(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    JSB_PRECONDITION2(node, cx, "isRunning : Invalid Native Object");
    args.rval().setBoolean(node->isRunning());
    return true;
}

bool stbNodeAddComponent(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    engine::Component* component = stbArg<engine::Component>(args, 0);
    JSB_PRECONDITION2(node && component, cx, "addComponent : Invalid Native Object");
    // A refusal by the node reaches the script as false; an exception is raised only when one of
    // the two natives is missing.
    args.rval().setBoolean(node->addComponent(component));
    return true;
}

bool stbNodeRemoveComponent(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    engine::Component* component = stbArg<engine::Component>(args, 0);
    JSB_PRECONDITION2(node && component, cx, "removeComponent : Invalid Native Object");
    args.rval().setBoolean(node->removeComponent(component));
    return true;
}

// The counter is chosen by a pointer to member, so both counts share this body. The dynamic_cast
// is needed because scenes inherit the node methods: on a cc.Scene the native is a TestScene, the
// cast gives null, and the call ends in an error instead of reading a member that is not there.
template <int TestNode::*Counter> bool stbNodeCount(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = dynamic_cast<TestNode*>(jsb_get_native_this<engine::Node>(args));
    JSB_PRECONDITION2(node, cx, "native count : Invalid Native Object");
    args.rval().setInt32(node->*Counter);
    return true;
}

bool stbNodeGetScheduler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    // The scheduler is checked together with the node, so a node without one is reported as an
    // error; the null below is left for a scheduler that got no script object.
    JSB_PRECONDITION2(node && node->getScheduler(), cx, "getScheduler : Invalid Native Object");
    JSObject* jsobj = js_get_or_create_jsobject<engine::Scheduler>(cx, node->getScheduler());
    args.rval().set(jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue());
    return true;
}

// ---- [EVENTS] -----------------------------------------------------------------------------------

bool stbTouchGetID(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Touch* touch = jsb_get_native_this<engine::Touch>(args);
    JSB_PRECONDITION2(touch, cx, "getID : Invalid Native Object");
    args.rval().setInt32(touch->getID());
    return true;
}

bool stbTouchGetLocationInView(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Touch* touch = jsb_get_native_this<engine::Touch>(args);
    JSB_PRECONDITION2(touch, cx, "getLocationInView : Invalid Native Object");
    args.rval().set(Vec2_to_jsval(cx, touch->getLocationInView()));
    return true;
}

bool stbMouseGetScrollY(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::EventMouse* event = jsb_get_native_this<engine::EventMouse>(args);
    JSB_PRECONDITION2(event, cx, "getScrollY : Invalid Native Object");
    args.rval().setNumber(static_cast<double>(event->getScrollY()));
    return true;
}

bool stbMouseGetButton(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::EventMouse* event = jsb_get_native_this<engine::EventMouse>(args);
    JSB_PRECONDITION2(event, cx, "getMouseButton : Invalid Native Object");
    args.rval().setInt32(event->getMouseButton());
    return true;
}

// Sits on the base class, so touch, mouse and keyboard events inherit it. The enumerator goes out
// as its plain number.
bool stbEventGetType(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Event* event = jsb_get_native_this<engine::Event>(args);
    JSB_PRECONDITION2(event, cx, "getType : Invalid Native Object");
    args.rval().setInt32(static_cast<int32_t>(event->getType()));
    return true;
}

bool stbSetSwallowTouches(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* listener = jsb_get_native_this<engine::EventListenerTouchOneByOne>(args);
    JSB_PRECONDITION2(listener, cx, "setSwallowTouches : Invalid Native Object");
    // A call without an argument turns swallowing off, just like false.
    listener->setSwallowTouches(argc > 0 && JS::ToBoolean(args[0]));
    args.rval().setUndefined();
    return true;
}

// ---- [TEST HELPERS] -----------------------------------------------------------------------------

std::vector<engine::Ref*>& heldObjects()
{
    static std::vector<engine::Ref*> held;
    return held;
}

// The touches between their first event and their ended or cancelled one, by id. The map owns the
// creation reference of each touch, and keeping the object lets the later phases of one finger
// arrive with the same native.
std::map<int, engine::Touch*>& activeTouches()
{
    static std::map<int, engine::Touch*> touches;
    return touches;
}

// What the engine logs goes to standard output: captured by pointing descriptor 1 at a
// temporary file until the text is taken.
class StdoutCapture {
public:
    // The flush comes first: text still in the buffer belongs to the real output and would
    // otherwise land in the file. A saved descriptor of -1 marks a capture that never started, for
    // instance when no temporary file could be made, and take() then gives an empty text.
    StdoutCapture()
    {
        std::fflush(stdout);
        _file = std::tmpfile();
        _saved = _file ? ::dup(STDOUT_FILENO) : -1;
        if (_saved >= 0)
            ::dup2(::fileno(_file), STDOUT_FILENO);
    }
    // Dropping a capture that was not read still puts standard output back; its text is lost.
    ~StdoutCapture() { take(); }
    // Ends the capture as well as reading it. A second call, such as the destructor's after an
    // explicit take, finds the descriptor at -1 and returns an empty text.
    std::string take()
    {
        std::string text;
        if (_saved < 0)
            return text;
        // Flushed while descriptor 1 still points at the file; after the switch the last lines
        // would go to the real output and be missing from the text.
        std::fflush(stdout);
        ::dup2(_saved, STDOUT_FILENO);
        ::close(_saved);
        _saved = -1;
        // The duplicated descriptor shares its position with the file, which therefore stands at
        // the end of what was written.
        std::rewind(_file);
        char buffer[4096];
        size_t got = 0;
        // Appends by count, so a zero byte in the output does not cut the text.
        while ((got = std::fread(buffer, 1, sizeof buffer, _file)) > 0)
            text.append(buffer, got);
        std::fclose(_file);
        _file = nullptr;
        return text;
    }

private:
    std::FILE* _file = nullptr;
    int _saved = -1;
};

// At most one capture is active at a time; null means that none is.
std::unique_ptr<StdoutCapture>& logCapture()
{
    static std::unique_ptr<StdoutCapture> capture;
    return capture;
}

// Null when there is no director, which the event helpers below take as nobody to send to.
engine::EventDispatcher* stbDispatcher()
{
    engine::Director* director = engine::Director::getInstance();
    return director ? director->getEventDispatcher() : nullptr;
}

// Gives the fallback for a missing argument and for one that cannot be converted, such as an
// object whose valueOf throws. The exception is cleared in that case, because the caller goes on
// and returns success, which must not happen with an exception pending.
double stbNumberArg(JSContext* cx, const JS::CallArgs& args, unsigned index, double fallback)
{
    double d = fallback;
    if (index < args.length() && !JS::ToNumber(cx, args[index], &d)) {
        JS_ClearPendingException(cx);
        return fallback;
    }
    return d;
}

// False for a missing argument or a failed conversion. With a missing one the text is left as it
// was, so callers that ignore the result keep their empty string.
bool stbStringArg(JSContext* cx, const JS::CallArgs& args, unsigned index, std::string* out)
{
    return index < args.length() && jsval_to_std_string(cx, args[index], out);
}

// Runs whole frames inside the script's call, so their callbacks have run when it returns. The
// defaults are one frame of a sixtieth of a second. The count is cut to a whole number: 2.9 runs
// two frames, and 0 or less runs none.
bool stbStep(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const long frames = static_cast<long>(stbNumberArg(cx, args, 0, 1));
    const double dt = stbNumberArg(cx, args, 1, 1.0 / 60.0);
    for (long i = 0; i < frames; ++i)
        stepFrame(dt);
    args.rval().setUndefined();
    return true;
}

// Runs nothing itself and only adds to the pending count, unlike step(). Calls add up:
// runFrames(2) and then runFrames(3) leave five frames more than before.
bool stbRunFrames(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    runState().pendingFrames += static_cast<long>(stbNumberArg(cx, args, 0, 1));
    args.rval().setUndefined();
    return true;
}

bool stbStartCount(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setInt32(runState().starts);
    return true;
}

// Sets the number instead of adding to it, so the last call counts; without an argument it is 1.
bool stbExpectStarts(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    runState().expectedStarts = static_cast<int>(stbNumberArg(cx, args, 0, 1));
    args.rval().setUndefined();
    return true;
}

// Blocks until the task pool's IO worker has run every task queued before the call (their
// completions then wait for the main thread's next update); false when there is no pool or the
// worker does not get there within the safety net. A case can so have a load's completion come
// after a restart of the runtime.
bool stbWaitForIOWorker(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The pool is looked up and not created, since a pool made just for the question would have no
    // earlier tasks to wait for.
    engine::AsyncTaskPool* pool = engine::AsyncTaskPool::existingInstance();
    // Shared between this call and the task. The task has to be copyable, which a promise is not,
    // and after a timeout it may still run when this function has long returned, so the promise
    // must outlive the call.
    auto reached = std::make_shared<std::promise<void>>();
    std::future<void> done = reached->get_future();
    // The empty function is the completion for the main thread; the work on the IO worker is the
    // last argument, which fulfils the promise. As the task stands behind those queued earlier,
    // its turn shows that they have run. When nothing was queued, the wait below is skipped and
    // the answer is false at once.
    const bool queued = pool && pool->enqueue(
                                    engine::AsyncTaskPool::TaskType::TASK_IO, [](void*) {}, nullptr,
                                    [reached] { reached->set_value(); });
    args.rval().setBoolean(queued && done.wait_for(std::chrono::duration<double>(test::kSafetyNetSeconds)) ==
                                         std::future_status::ready);
    return true;
}

// How long stepUntil (test_helpers.js) waits for its event before the case fails: the safety net
// of the C++ tests.
bool stbSafetyNetSeconds(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setNumber(test::kSafetyNetSeconds);
    return true;
}

bool stbArguments(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().set(std_vector_string_to_jsval(cx, runState().arguments));
    return true;
}

// Written straight to the file with no buffer between: a crash right after the call still
// leaves the note whole on disk.
bool stbNote(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string text;
    if (!stbStringArg(cx, args, 0, &text))
        return jsb_report_bare(cx, "test.note(text)");
    // Opened by the first note and kept for the process, so what an earlier run left is truncated
    // once. A failed open leaves -1, and the next call tries again.
    static int fd = -1;
    if (fd < 0 && !runState().noteFile.empty())
        fd = ::open(runState().noteFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return jsb_report_bare(cx, "test.note: the runner was given no --note file it can write");
    // Each note replaces the one before it: writing at offset 0 puts "xy" over "abcdef" as
    // "xycdef", and the truncation then cuts the file to two bytes. A partial write counts as a
    // failure.
    const bool written = ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
                         ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
    if (!written)
        return jsb_report_bare(cx, "test.note: %s cannot be written", runState().noteFile.c_str());
    args.rval().setUndefined();
    return true;
}

// Keeps a number under a key in the run state and not in the script's globals, so it can be read
// by scripts of a later runtime in the same process. A repeated key overwrites, and a missing
// number is stored as 0.
bool stbMark(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string key;
    if (!stbStringArg(cx, args, 0, &key))
        return jsb_report_bare(cx, "test.mark(key, number)");
    runState().marks[key] = stbNumberArg(cx, args, 1, 0);
    args.rval().setUndefined();
    return true;
}

// An unknown key gives undefined, which tells a mark that was never set from one set to 0.
bool stbMarked(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string key;
    if (!stbStringArg(cx, args, 0, &key))
        return jsb_report_bare(cx, "test.marked(key)");
    auto it = runState().marks.find(key);
    if (it == runState().marks.end())
        args.rval().setUndefined();
    else
        args.rval().setNumber(it->second);
    return true;
}

// The counterpart of stbTestObjectCount for the free functions below. They return doubles because
// that is what a script number is; whole counts stay exact up to 2 to the power of 53.
template <double (*Count)()> bool stbCount(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setNumber(Count());
    return true;
}

double stbLiveRefs()
{
    return static_cast<double>(engine::Ref::liveObjectCount());
}
double stbProxyCount()
{
    return static_cast<double>(ScriptingCore::proxyCount());
}
double stbTaskPoolsMade()
{
    return static_cast<double>(engine::AsyncTaskPool::instancesMade());
}
double stbCpLiveObjects()
{
    return static_cast<double>(cpids::liveObjects().total());
}
double stbRootCount()
{
    return static_cast<double>(jsb_detail::JSBRootLink::count());
}

// test.residentBytes(): the process's resident memory, for the soak benchmark.
double stbResidentBytes()
{
    return test::residentBytes();
}

// test.census(): the census as a plain object, each count under its name and the most frames
// the view had in flight under "frames in flight".
bool stbCensus(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const census::Census taken = census::take();
    // Rooted, because defining the properties can allocate and so start a collection while nothing
    // else refers to the object yet.
    JS::RootedObject result(cx, JS_NewPlainObject(cx));
    if (!result)
        return false;
    // Stops at the first property that cannot be defined and returns false, so that the script
    // sees the engine's error and not a census with gaps.
    for (const auto& [name, count] : taken.counts)
        if (!JS_DefineProperty(cx, result, name.c_str(), static_cast<double>(count), JSPROP_ENUMERATE))
            return false;
    if (!JS_DefineProperty(cx, result, "frames in flight", taken.mostFramesInFlight, JSPROP_ENUMERATE))
        return false;
    args.rval().setObject(*result);
    return true;
}

// A compacting collection may move script objects, so a native pointer to one that is neither
// rooted nor traced is stale afterwards. Cases use this to bring such pointers to light.
bool stbCompactGC(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ScriptingCore::getInstance()->compactingGC();
    args.rval().setUndefined();
    return true;
}

// test.dropUserObject(animation): the armature animation lets go of its user object, as engine
// code may do at any time, while its listeners stay set.
bool stbDropUserObject(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* animation = stbArg<studio::ArmatureAnimation>(args, 0);
    JSB_PRECONDITION2(animation, cx, "test.dropUserObject : Invalid Native Object");
    animation->setUserObject(nullptr);
    args.rval().setUndefined();
    return true;
}

bool stbUnroot(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Ref* ref = stbArg<engine::Ref>(args, 0);
    JSB_PRECONDITION2(ref, cx, "test.unroot : Invalid Native Object");
    ScriptingCore::getInstance()->unrootObject(ref);
    args.rval().setUndefined();
    return true;
}

// Keeps a native alive without its script object, as engine code does when it retains something.
// The result is the index for held(), 0 for the first object after a release.
bool stbHold(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Ref* ref = stbArg<engine::Ref>(args, 0);
    JSB_PRECONDITION2(ref, cx, "test.hold : Invalid Native Object");
    ref->retain();
    heldObjects().push_back(ref);
    args.rval().setInt32(static_cast<int32_t>(heldObjects().size() - 1));
    return true;
}

// Gives back the script object of a held native, making a new one if it has none at that moment,
// so a case can compare what comes back with what it had. An index past the end is an error.
bool stbHeld(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const auto index = static_cast<size_t>(stbNumberArg(cx, args, 0, 0));
    if (index >= heldObjects().size())
        return jsb_report_bare(cx, "test.held: no object %zu", index);
    JSObject* jsobj = js_get_or_create_jsobject<engine::Ref>(cx, heldObjects()[index]);
    args.rval().set(jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue());
    return true;
}

bool stbReleaseHeld(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::vector<engine::Ref*> held;
    // The list is emptied before the first release, because a destructor may run code that uses it
    // again. The next hold() then starts at index 0.
    held.swap(heldObjects());
    for (engine::Ref* ref : held)
        ref->release();
    args.rval().setUndefined();
    return true;
}

// Records how many cases a script means to run, next to the number that pass() counts, so that a
// script which stops early can be told from a complete one.
bool stbExpectCases(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    runState().expectedCases = static_cast<int>(stbNumberArg(cx, args, 0, 0));
    args.rval().setUndefined();
    return true;
}

bool stbCaptureLog(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The old capture has to end before the new one begins. In a plain assignment the new one
    // would be constructed first and save the old temporary file as its standard output, and the
    // end of the old one would then switch the redirection off.
    logCapture().reset();
    logCapture() = std::make_unique<StdoutCapture>();
    args.rval().setUndefined();
    return true;
}

bool stbTakeLog(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Taking without a capture gives an empty text and no error. The capture ends here, so the
    // text put out below goes to the real standard output.
    std::string text = logCapture() ? logCapture()->take() : std::string();
    logCapture().reset();
    // What was captured is shown again, so that a failing test still has its log.
    std::fputs(text.c_str(), stdout);
    args.rval().set(std_string_to_jsval(cx, text));
    return true;
}

// Takes the file, line, case and message; what is missing prints as empty or 0. It counts the
// failure and returns normally, so whether the script goes on is the caller's decision.
bool stbFail(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string file, testCase, message;
    stbStringArg(cx, args, 0, &file);
    const int line = static_cast<int>(stbNumberArg(cx, args, 1, 0));
    stbStringArg(cx, args, 2, &testCase);
    stbStringArg(cx, args, 3, &message);
    ++runState().failures;
    std::printf("FAIL %s:%d: [%s] %s\n", file.c_str(), line, testCase.c_str(), message.c_str());
    std::fflush(stdout);
    args.rval().setUndefined();
    return true;
}

bool stbPass(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string testCase;
    stbStringArg(cx, args, 0, &testCase);
    // A passed case counts here and a failed one in failures, so the two numbers are kept apart.
    ++runState().cases;
    std::printf("ok   %s\n", testCase.c_str());
    // Flushed line by line, so that after a crash the output still shows the last case that
    // passed.
    std::fflush(stdout);
    args.rval().setUndefined();
    return true;
}

bool stbRunScene(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* scene = stbArg<engine::Scene>(args, 0);
    JSB_PRECONDITION2(scene, cx, "test.runScene : Invalid Native Object");
    engine::Director* director = engine::Director::getInstance();
    // runWithScene starts the very first scene; once one is running, the next has to take its
    // place through replaceScene.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    args.rval().setUndefined();
    return true;
}

bool stbScheduler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Cases get the director's own scheduler, the one that stepFrame() drives, and null if it has
    // no script object to give.
    JSObject* jsobj = scheduler ? js_get_or_create_jsobject<engine::Scheduler>(cx, scheduler) : nullptr;
    args.rval().set(jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue());
    return true;
}

bool stbWriteFile(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string relative, content;
    // The path must stay below the temporary directory, so absolute and empty ones are refused, as
    // is any that contains two dots in a row, even within a name such as "a..b".
    if (!stbStringArg(cx, args, 0, &relative) || !stbStringArg(cx, args, 1, &content) ||
        relative.find("..") != std::string::npos || relative.empty() || relative[0] == '/')
        return jsb_report_bare(cx, "test.writeFile(relative path, text)");
    const std::string path = runState().tempDir + "/" + relative;
    // Makes the missing folders from the outside in, starting behind the temporary directory. For
    // /tmp/t and "a/b/c.txt" it makes /tmp/t/a, then /tmp/t/a/b, and stops as no slash follows the
    // file name. Results are ignored because a folder that exists also reports an error; a real
    // failure shows when the file cannot be opened.
    for (size_t slash = path.find('/', runState().tempDir.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Covers a file that could not be opened as well as a failed write. On success the script gets
    // the full path, ready to hand to a loader.
    if (!out)
        return jsb_report_bare(cx, "test.writeFile: %s cannot be written", path.c_str());
    args.rval().set(std_string_to_jsval(cx, path));
    return true;
}

bool stbRemoveFile(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string relative;
    if (!stbStringArg(cx, args, 0, &relative) || relative.find("..") != std::string::npos)
        return jsb_report_bare(cx, "test.removeFile(relative path)");
    // The result is ignored, so removing a file that is not there is no error and a case can clean
    // up without checking first.
    std::remove((runState().tempDir + "/" + relative).c_str());
    args.rval().setUndefined();
    return true;
}

// test.touch(phase, id, x, y): one touch through the director's dispatcher; the phase is one of
// cc.EventTouch.EventCode. A touch lives from its began to its ended or cancelled event.
bool stbTouches(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const auto phase = static_cast<engine::EventTouch::EventCode>(stbNumberArg(cx, args, 0, 0));
    std::vector<int> ids;
    // The id may be an array, which puts several touches into one event. They share the phase and
    // the position: touch(0, [1, 2], 5, 5) moves both fingers to the same point.
    if (argc > 1 && args[1].isObject()) {
        std::vector<int> list;
        if (!jsval_to_std_vector_int(cx, args[1], &list))
            return false;
        ids = list;
    } else {
        ids.push_back(static_cast<int>(stbNumberArg(cx, args, 1, 0)));
    }
    const float x = static_cast<float>(stbNumberArg(cx, args, 2, 10));
    const float y = static_cast<float>(stbNumberArg(cx, args, 3, 10));
    std::vector<engine::Touch*> touches;
    for (int id : ids) {
        // A reference into the map: an unknown id makes a null entry, which the next lines fill
        // with a new touch, while a known one brings back the object of the earlier phases with
        // its new position.
        engine::Touch*& touch = activeTouches()[id];
        if (!touch)
            touch = new engine::Touch();
        touch->setTouchInfo(id, x, y);
        touches.push_back(touch);
    }
    {
        // The event has a block of its own, so it is gone before the touches it lists are released
        // below.
        engine::EventTouch event;
        event.setEventCode(phase);
        event.setTouches(touches);
        if (engine::EventDispatcher* dispatcher = stbDispatcher())
            dispatcher->dispatchEvent(&event);
    }
    // The last event of a touch gives up the map's reference, after the dispatch and not before
    // it, since listeners still use the touch. The same id later starts with a new object.
    if (phase == engine::EventTouch::EventCode::ENDED || phase == engine::EventTouch::EventCode::CANCELLED) {
        for (int id : ids) {
            activeTouches()[id]->release();
            activeTouches().erase(id);
        }
    }
    args.rval().setUndefined();
    return true;
}

bool stbMouse(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The arguments are type, button, x, y and vertical scroll, each 0 when left out; the
    // horizontal scroll is fixed at 0. The event lives on the stack, so it is valid just for the
    // length of the dispatch.
    engine::EventMouse event(static_cast<engine::EventMouse::MouseEventType>(stbNumberArg(cx, args, 0, 0)));
    event.setMouseButton(static_cast<int>(stbNumberArg(cx, args, 1, 0)));
    event.setCursorPosition(static_cast<float>(stbNumberArg(cx, args, 2, 0)),
                            static_cast<float>(stbNumberArg(cx, args, 3, 0)));
    event.setScrollData(0.0f, static_cast<float>(stbNumberArg(cx, args, 4, 0)));
    if (engine::EventDispatcher* dispatcher = stbDispatcher())
        dispatcher->dispatchEvent(&event);
    args.rval().setUndefined();
    return true;
}

bool stbKey(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Without a second argument the key counts as released; pass true for a press.
    engine::EventKeyboard event(static_cast<engine::EventKeyboard::KeyCode>(stbNumberArg(cx, args, 0, 0)),
                                argc > 1 && JS::ToBoolean(args[1]));
    if (engine::EventDispatcher* dispatcher = stbDispatcher())
        dispatcher->dispatchEvent(&event);
    args.rval().setUndefined();
    return true;
}

// test.type(text): what the platform keyboard commits goes to the holder of the keyboard; "\b" is
// the delete key.
bool stbType(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string text;
    JSB_PRECONDITION2(argc >= 1 && jsval_to_std_string(cx, args[0], &text), cx,
                      "test.type : a text is expected");
    engine::IMEDispatcher* ime = engine::IMEDispatcher::sharedDispatcher();
    // Only a text that is exactly "\b" deletes. Within a longer text such as "a\b" it is inserted
    // like any other character. The length passed on is in bytes, not characters.
    if (text == "\b")
        ime->dispatchDeleteBackward();
    else
        ime->dispatchInsertText(text.c_str(), text.size());
    args.rval().setUndefined();
    return true;
}

bool stbFocus(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Both ends of the focus change are null: the case needs the event to reach its listener and
    // has no widgets to name, so a listener must expect null for both.
    engine::EventFocus event(nullptr, nullptr);
    if (engine::EventDispatcher* dispatcher = stbDispatcher())
        dispatcher->dispatchEvent(&event);
    args.rval().setUndefined();
    return true;
}

bool stbAddListener(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* listener = stbArg<engine::EventListener>(args, 0);
    JSB_PRECONDITION2(listener, cx, "test.addListener : Invalid Native Object");
    engine::EventDispatcher* dispatcher = stbDispatcher();
    // The second argument decides the kind of listener: a node ties it to that node's place in the
    // scene graph, anything else is read as a fixed priority, 1 when it is missing or not a
    // number.
    if (auto* node = stbArg<engine::Node>(args, 1))
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    else
        dispatcher->addEventListenerWithFixedPriority(listener,
                                                      static_cast<int>(stbNumberArg(cx, args, 1, 1)));
    args.rval().setUndefined();
    return true;
}

bool stbRemoveListener(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* listener = stbArg<engine::EventListener>(args, 0);
    JSB_PRECONDITION2(listener, cx, "test.removeListener : Invalid Native Object");
    stbDispatcher()->removeEventListener(listener);
    args.rval().setUndefined();
    return true;
}

// ---- [REGISTRATION] -----------------------------------------------------------------------------

const JSFunctionSpec kStbRefMethods[] = {JS_FN("retain", stbRetain, 0, 0), JS_FN("release", stbRelease, 0, 0),
                                         JS_FN("getReferenceCount", stbReferenceCount, 0, 0), JS_FS_END};

// In these tables the number after the function is just the `length` that scripts see. The engine
// does not check it, so each native looks at its arguments itself. JS_FS_END must close a table,
// as the engine reads until it finds it.
const JSFunctionSpec kStbTestObjectMethods[] = {JS_FN("getTag", stbTestObjectGetTag, 0, 0),
                                                JS_FN("setTag", stbTestObjectSetTag, 1, 0),
                                                JS_FN("retain", stbRetain, 0, 0),
                                                JS_FN("release", stbRelease, 0, 0),
                                                JS_FN("getReferenceCount", stbReferenceCount, 0, 0),
                                                JS_FS_END};
// Statics sit on the constructor, so a script can ask for the totals without having an object,
// above all after the last one has been destroyed.
const JSFunctionSpec kStbTestObjectStatics[] = {
    JS_FN("created", stbTestObjectCount<TestObject::created>, 0, 0),
    JS_FN("live", stbTestObjectCount<TestObject::live>, 0, 0),
    JS_FN("destroyedTwice", stbTestObjectCount<TestObject::destroyedTwice>, 0, 0),
    JS_FN("neverDestroyed", stbTestObjectCount<TestObject::neverDestroyed>, 0, 0), JS_FS_END};

const JSFunctionSpec kStbNodeMethods[] = {
    JS_FN("addChild", stbNodeAddChild, 1, 0),
    JS_FN("removeChild", stbNodeRemoveChild, 1, 0),
    JS_FN("removeFromParent", stbNodeRemoveFromParent, 0, 0),
    JS_FN("getChildren", stbNodeGetChildren, 0, 0),
    JS_FN("getParent", stbNodeGetParent, 0, 0),
    JS_FN("isRunning", stbNodeIsRunning, 0, 0),
    JS_FN("addComponent", stbNodeAddComponent, 1, 0),
    JS_FN("removeComponent", stbNodeRemoveComponent, 1, 0),
    JS_FN("getScheduler", stbNodeGetScheduler, 0, 0),
    JS_FN("nativeEnterCount", (stbNodeCount<&TestNode::nativeEnters>), 0, 0),
    JS_FN("nativeExitCount", (stbNodeCount<&TestNode::nativeExits>), 0, 0),
    JS_FN("retain", stbRetain, 0, 0),
    JS_FN("release", stbRelease, 0, 0),
    JS_FN("getReferenceCount", stbReferenceCount, 0, 0),
    JS_FN("onEnter", js_engine_Node_onEnter, 0, 0),
    JS_FN("onExit", js_engine_Node_onExit, 0, 0),
    JS_FN("onEnterTransitionDidFinish", js_engine_Node_onEnterTransitionDidFinish, 0, 0),
    JS_FN("onExitTransitionDidStart", js_engine_Node_onExitTransitionDidStart, 0, 0),
    JS_FN("cleanup", js_engine_Node_cleanup, 0, 0),
    JS_FN("schedule", js_CCNode_schedule, 1, 0),
    JS_FN("scheduleOnce", js_CCNode_scheduleOnce, 1, 0),
    JS_FN("unschedule", js_CCNode_unschedule, 1, 0),
    JS_FN("unscheduleAllCallbacks", js_CCNode_unscheduleAllSelectors, 0, 0),
    JS_FN("scheduleUpdate", js_engine_CCNode_scheduleUpdate, 0, 0),
    JS_FN("scheduleUpdateWithPriority", js_engine_CCNode_scheduleUpdateWithPriority, 1, 0),
    JS_FN("unscheduleUpdate", js_engine_CCNode_unscheduleUpdate, 0, 0),
    JS_FS_END};

// The methods are the engine's own bindings. unschedule and unscheduleCallbackForTarget lead to
// the same function, so a change in one shows under both names.
const JSFunctionSpec kStbSchedulerMethods[] = {
    JS_FN("scheduleUpdateForTarget", js_CCScheduler_scheduleUpdateForTarget, 1, 0),
    JS_FN("scheduleCallbackForTarget", js_CCScheduler_scheduleCallbackForTarget, 2, 0),
    JS_FN("schedule", js_CCScheduler_schedule, 2, 0),
    JS_FN("unschedule", js_CCScheduler_unscheduleCallbackForTarget, 2, 0),
    JS_FN("unscheduleCallbackForTarget", js_CCScheduler_unscheduleCallbackForTarget, 2, 0),
    JS_FN("unscheduleUpdate", js_CCScheduler_unscheduleUpdateForTarget, 1, 0),
    JS_FN("unscheduleAllForTarget", js_CCScheduler_unscheduleAllCallbacksForTarget, 1, 0),
    JS_FN("unscheduleAllCallbacks", js_engine_CCScheduler_unscheduleAll, 0, 0),
    JS_FN("unscheduleAllCallbacksWithMinPriority",
          js_engine_CCScheduler_unscheduleAllCallbacksWithMinPriority, 1, 0),
    JS_FN("pauseTarget", js_CCScheduler_pauseTarget, 1, 0),
    JS_FN("resumeTarget", js_CCScheduler_resumeTarget, 1, 0),
    JS_FN("isTargetPaused", js_engine_CCScheduler_isTargetPaused, 1, 0),
    JS_FS_END};

const JSFunctionSpec kStbTouchMethods[] = {JS_FN("getID", stbTouchGetID, 0, 0),
                                           JS_FN("getLocationInView", stbTouchGetLocationInView, 0, 0),
                                           JS_FS_END};
const JSFunctionSpec kStbEventMethods[] = {JS_FN("getType", stbEventGetType, 0, 0), JS_FS_END};
const JSFunctionSpec kStbMouseMethods[] = {JS_FN("getScrollY", stbMouseGetScrollY, 0, 0),
                                           JS_FN("getMouseButton", stbMouseGetButton, 0, 0), JS_FS_END};
const JSFunctionSpec kStbOneByOneMethods[] = {JS_FN("setSwallowTouches", stbSetSwallowTouches, 1, 0),
                                              JS_FS_END};

// Makes `create` a property that scripts can neither assign nor delete, so the listeners of a case
// always come from the native function.
const unsigned kStbCreateFlags = JSPROP_READONLY | JSPROP_PERMANENT;
const JSFunctionSpec kStbOneByOneStatics[] = {
    JS_FN("create", js_EventListenerTouchOneByOne_create, 0, kStbCreateFlags), JS_FS_END};
const JSFunctionSpec kStbAllAtOnceStatics[] = {
    JS_FN("create", js_EventListenerTouchAllAtOnce_create, 0, kStbCreateFlags), JS_FS_END};
const JSFunctionSpec kStbMouseStatics[] = {JS_FN("create", js_EventListenerMouse_create, 0, kStbCreateFlags),
                                           JS_FS_END};
const JSFunctionSpec kStbKeyboardStatics[] = {
    JS_FN("create", js_EventListenerKeyboard_create, 0, kStbCreateFlags), JS_FS_END};
const JSFunctionSpec kStbFocusStatics[] = {JS_FN("create", js_EventListenerFocus_create, 0, kStbCreateFlags),
                                           JS_FS_END};

const JSFunctionSpec kStbComponentMethods[] = {
    JS_FN("getScriptObject", js_engine_ComponentJS_getScriptObject, 0, 0),
    JS_FN("ctor", js_engine_ComponentJS_ctor, 1, 0), JS_FS_END};
const JSFunctionSpec kStbComponentStatics[] = {JS_FN("create", js_engine_ComponentJS_create, 1, 0),
                                               JS_FS_END};

// Defined on cc itself and not on a class, as these functions take their target as an argument.
const JSFunctionSpec kStbCcFunctions[] = {
    JS_FN("registerStandardDelegate", js_engine_registerStandardDelegate, 2, 0),
    JS_FN("registerTargetedDelegate", js_engine_registerTargetedDelegate, 3, 0),
    JS_FN("unregisterTouchDelegate", js_engine_unregisterTouchDelegate, 1, 0),
    JS_FN("garbageCollect", js_forceGC, 0, 0), JS_FS_END};

const JSFunctionSpec kStbTestFunctions[] = {JS_FN("step", stbStep, 0, 0),
                                            JS_FN("runFrames", stbRunFrames, 1, 0),
                                            JS_FN("startCount", stbStartCount, 0, 0),
                                            JS_FN("expectStarts", stbExpectStarts, 1, 0),
                                            JS_FN("waitForIOWorker", stbWaitForIOWorker, 0, 0),
                                            JS_FN("safetyNetSeconds", stbSafetyNetSeconds, 0, 0),
                                            JS_FN("arguments", stbArguments, 0, 0),
                                            JS_FN("note", stbNote, 1, 0),
                                            JS_FN("mark", stbMark, 2, 0),
                                            JS_FN("marked", stbMarked, 1, 0),
                                            JS_FN("liveRefs", stbCount<stbLiveRefs>, 0, 0),
                                            JS_FN("proxyCount", stbCount<stbProxyCount>, 0, 0),
                                            JS_FN("rootCount", stbCount<stbRootCount>, 0, 0),
                                            JS_FN("cpLiveObjects", stbCount<stbCpLiveObjects>, 0, 0),
                                            JS_FN("taskPoolsMade", stbCount<stbTaskPoolsMade>, 0, 0),
                                            JS_FN("census", stbCensus, 0, 0),
                                            JS_FN("residentBytes", stbCount<stbResidentBytes>, 0, 0),
                                            JS_FN("compactGC", stbCompactGC, 0, 0),
                                            JS_FN("unroot", stbUnroot, 1, 0),
                                            JS_FN("dropUserObject", stbDropUserObject, 1, 0),
                                            JS_FN("hold", stbHold, 1, 0),
                                            JS_FN("held", stbHeld, 1, 0),
                                            JS_FN("releaseHeld", stbReleaseHeld, 0, 0),
                                            JS_FN("expectCases", stbExpectCases, 1, 0),
                                            JS_FN("captureLog", stbCaptureLog, 0, 0),
                                            JS_FN("takeLog", stbTakeLog, 0, 0),
                                            JS_FN("fail", stbFail, 4, 0),
                                            JS_FN("pass", stbPass, 1, 0),
                                            JS_FN("runScene", stbRunScene, 1, 0),
                                            JS_FN("scheduler", stbScheduler, 0, 0),
                                            JS_FN("writeFile", stbWriteFile, 2, 0),
                                            JS_FN("removeFile", stbRemoveFile, 1, 0),
                                            JS_FN("touch", stbTouches, 4, 0),
                                            JS_FN("mouse", stbMouse, 5, 0),
                                            JS_FN("key", stbKey, 2, 0),
                                            JS_FN("type", stbType, 1, 0),
                                            JS_FN("focus", stbFocus, 0, 0),
                                            JS_FN("addListener", stbAddListener, 2, 0),
                                            JS_FN("removeListener", stbRemoveListener, 1, 0),
                                            JS_FS_END};

} // namespace

ClassSet& classSet()
{
    static ClassSet set = ClassSet::standIns;
    return set;
}

void registerScriptTestBindings(JSContext* cx, JS::HandleObject global)
{
    // Rooted for the whole function, since each registration below allocates and could start a
    // collection. `none` stays null and serves as the parent of classes that have none.
    JS::RootedObject cc(cx), jsb(cx), testNs(cx), none(cx);
    get_or_create_js_obj(cx, global, "cc", &cc);
    get_or_create_js_obj(cx, global, "jsb", &jsb);
    get_or_create_js_obj(cx, global, "test", &testNs);
    // There is no result to report a missing namespace with, so registration ends here and the
    // scripts fail on the first name they look for.
    if (!cc || !jsb || !testNs)
        return;
    registerScriptTestGL(cx, testNs);
    if (classSet() == ClassSet::generated) {
        stbRegister<TestObject>(cx, testNs, "TestObject", stbTestObjectNew, none, kStbTestObjectMethods,
                                kStbTestObjectStatics);
        JS_DefineFunctions(cx, testNs, kStbTestFunctions);
        return;
    }

    // The prototype is kept because Scene is derived from it in the next call. Parents have to be
    // registered before their children throughout this function.
    JS::RootedObject node(
        cx, stbRegister<engine::Node>(cx, cc, "Node", stbNodeNew, none, kStbNodeMethods, nullptr));
    stbRegister<engine::Scene>(cx, cc, "Scene", stbSceneNew, node, nullptr, nullptr);
    stbRegister<engine::Scheduler>(cx, cc, "Scheduler", stbNoConstructor, none, kStbSchedulerMethods,
                                   nullptr);
    stbRegister<engine::Touch>(cx, cc, "Touch", stbNoConstructor, none, kStbTouchMethods, nullptr);
    // Rooted as the parent of the touch, mouse and keyboard events, which get getType() from it.
    JS::RootedObject event(
        cx, stbRegister<engine::Event>(cx, cc, "Event", stbNoConstructor, none, kStbEventMethods, nullptr));
    stbRegister<engine::EventTouch>(cx, cc, "EventTouch", stbNoConstructor, event, nullptr, nullptr);
    stbRegister<engine::EventMouse>(cx, cc, "EventMouse", stbNoConstructor, event, kStbMouseMethods, nullptr);
    stbRegister<engine::EventKeyboard>(cx, cc, "EventKeyboard", stbNoConstructor, event, nullptr, nullptr);
    // The parent of the five listener classes: retain, release and getReferenceCount are defined
    // once here and inherited, so their own tables hold just what differs.
    JS::RootedObject listener(cx,
                              stbRegister<engine::EventListener>(cx, cc, "EventListener", stbNoConstructor,
                                                                 none, kStbRefMethods, nullptr));
    stbRegister<engine::EventListenerTouchOneByOne>(cx, cc, "EventListenerTouchOneByOne", stbNoConstructor,
                                                    listener, kStbOneByOneMethods, kStbOneByOneStatics);
    stbRegister<engine::EventListenerTouchAllAtOnce>(cx, cc, "EventListenerTouchAllAtOnce", stbNoConstructor,
                                                     listener, nullptr, kStbAllAtOnceStatics);
    stbRegister<engine::EventListenerMouse>(cx, cc, "EventListenerMouse", stbNoConstructor, listener, nullptr,
                                            kStbMouseStatics);
    stbRegister<engine::EventListenerKeyboard>(cx, cc, "EventListenerKeyboard", stbNoConstructor, listener,
                                               nullptr, kStbKeyboardStatics);
    stbRegister<engine::EventListenerFocus>(cx, cc, "EventListenerFocus", stbNoConstructor, listener, nullptr,
                                            kStbFocusStatics);
    stbRegister<engine::ComponentJS>(cx, cc, "ComponentJS", stbNoConstructor, none, kStbComponentMethods,
                                     kStbComponentStatics);
    // Comes after the classes on the same object; nothing in this table shares a name with them.
    JS_DefineFunctions(cx, cc, kStbCcFunctions);
    // The numbers the tables publish on these classes and on cc (listener kinds, key codes, touch
    // phases), as the generated register function defines them.
    jsb_engine_bind_constants(cx, global);

    jsb_register_FinalizeHook(cx, jsb);

    stbRegister<TestObject>(cx, testNs, "TestObject", stbTestObjectNew, none, kStbTestObjectMethods,
                            kStbTestObjectStatics);
    JS_DefineFunctions(cx, testNs, kStbTestFunctions);
}

// Stores, under __generatedFunctions, the functions that the bound classes own at the time of the
// call, so a later look can tell which were replaced by scripts. It has to run before the scripts
// that patch them. The property is hidden from enumeration and cannot be redefined, so a second
// call on the same global would fail.
void snapshotGeneratedFunctions(JSContext* cx, JS::HandleObject global)
{
    // The map goes from each constructor or prototype to its own functions by name. Properties are
    // read through descriptors, so no getter runs, and accessors are left out because they have no
    // value. The walk goes up each prototype chain to Object.prototype and also keeps the
    // constructors found there, which reaches base classes that no namespace publishes. An owner
    // already in the map is skipped, so shared bases are read once.
    static const char kSnapshot[] = R"js(
(function (global) {
    var snapshot = new Map();
    function keep(owner) {
        if (!owner || snapshot.has(owner))
            return;
        var own = {};
        Object.getOwnPropertyNames(owner).forEach(function (name) {
            var d = Object.getOwnPropertyDescriptor(owner, name);
            if (d && typeof d.value === "function")
                own[name] = d.value;
        });
        snapshot.set(owner, own);
    }
    [global.cc, global.ccui, global.ccs, global.jsb, global.sp].forEach(function (ns) {
        Object.getOwnPropertyNames(ns || {}).forEach(function (name) {
            var d = Object.getOwnPropertyDescriptor(ns, name);
            var ctor = d && d.value;
            if (typeof ctor !== "function" || !ctor.prototype)
                return;
            keep(ctor);
            for (var p = ctor.prototype; p && p !== Object.prototype; p = Object.getPrototypeOf(p)) {
                keep(p);
                var d2 = Object.getOwnPropertyDescriptor(p, "constructor");
                if (d2 && typeof d2.value === "function")
                    keep(d2.value);
            }
        });
    });
    Object.defineProperty(global, "__generatedFunctions", {value: snapshot, enumerable: false});
})(this);
)js";
    JS::RootedValue ignored(cx);
    js_evaluate_snippet(cx, global, kSnapshot, &ignored);
}

// Gives back what cases left behind: held natives, touches that began but never ended, and a log
// capture still open. The held list is swapped out first, as in stbReleaseHeld(), because a
// release can run code that reaches it.
void releaseScriptTestState()
{
    std::vector<engine::Ref*> held;
    held.swap(heldObjects());
    for (engine::Ref* ref : held)
        ref->release();
    for (auto& entry : activeTouches())
        entry.second->release();
    activeTouches().clear();
    // Dropping the capture also puts standard output back, so what is printed from here on is
    // visible again.
    logCapture().reset();
}

} // namespace scripttest
