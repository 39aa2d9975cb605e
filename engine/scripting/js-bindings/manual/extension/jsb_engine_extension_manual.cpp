// The hand-written natives of the extension module. Every script value an adapter here keeps
// (a target and its function, a delegate, a data source, a request's callback) lives in a JSBRoot:
// traced on every collection, so compacting collections move it safely, and freed with the
// adapter, which the node owns through its user object.
//
// Sections: [Control event targets] [Scroll and table view delegates] [Asset manager listener]
// [Remote images]
#include "jsb_engine_extension_manual.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "assets-manager/AssetsManagerEx.h"
#include "assets-manager/EventAssetsManagerEx.h"
#include "assets-manager/EventListenerAssetsManagerEx.h"
#include "director/Director.h"
#include "foundation/base/LegacyArray.h"
#include "foundation/base/LegacyDictionary.h"
#include "foundation/base/Log.h"
#include "foundation/scheduler/Scheduler.h"
#include "gui/controls/Control.h"
#include "gui/scroll-view/ScrollView.h"
#include "gui/scroll-view/TableView.h"
#include "gui/scroll-view/TableViewCell.h"
#include "jsb_engine_extension_auto.h"
#include "network/Downloader.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_roots.h"

using engine::extension::Control;

// ---- [Control event targets] --------------------------------------------------------------------

namespace {

// One script target of a control: the function, called with the target as this, for each event
// bit of its mask. The control's user object (an array) owns it; the control's invocations point
// at it, so the control detaches them whenever the array lets it go while the control lives.
class JSB_ControlButtonTarget : public engine::Ref {
public:
    explicit JSB_ControlButtonTarget(Control* control) : _control(control) {}
    ~JSB_ControlButtonTarget() override;

    void setScriptCallback(JSContext* cx, JS::HandleValue function, JS::HandleObject target)
    {
        _callback = std::make_unique<JSFunctionWrapper>(cx, target, function);
        _scriptFunction.set(function.isObject() ? &function.toObject() : nullptr);
        _scriptTarget.set(target);
    }
    virtual void dispatchControlEvent(engine::Ref* sender, Control::EventType event);

    bool matches(JSObject* target, JSObject* function, int mask) const
    {
        return _scriptTarget.get() == target && _scriptFunction.get() == function && eventMask == mask;
    }

    int eventMask = 1;

private:
    Control* _control;
    std::unique_ptr<JSFunctionWrapper> _callback;
    JSBRoot<JSObject*> _scriptFunction;
    JSBRoot<JSObject*> _scriptTarget;
};

// Per control, its live targets in the order they were added. Keyed by the native control, which
// does not move; the script identities are compared through the targets' traced roots.
std::multimap<Control*, JSB_ControlButtonTarget*>& controlTargets()
{
    static auto* targets = new std::multimap<Control*, JSB_ControlButtonTarget*>();
    return *targets;
}

Control::ActionHandler targetAction()
{
    return static_cast<Control::ActionHandler>(&JSB_ControlButtonTarget::dispatchControlEvent);
}

JSB_ControlButtonTarget::~JSB_ControlButtonTarget()
{
    auto& targets = controlTargets();
    auto range = targets.equal_range(_control);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == this) {
            targets.erase(it);
            break;
        }
    }
}

void JSB_ControlButtonTarget::dispatchControlEvent(engine::Ref* sender, Control::EventType event)
{
    JSBCallbackScope scope;
    if (!scope.live() || !_callback)
        return;
    js_proxy_t* proxy = jsb_get_native_proxy(sender);
    ENGINE_FAIL_IF(!proxy, , "Failed to get proxy for control button %p", static_cast<void*>(sender));
    JSContext* cx = scope.cx();
    JS::RootedValueArray<2> argv(cx);
    argv[0].setObject(*proxy->obj);
    argv[1].setInt32(static_cast<int32_t>(event));
    JS::RootedValue rval(cx);
    // Kept for the call: the callback may remove this target or the control.
    engine::RefPtr<JSB_ControlButtonTarget> keep = this;
    engine::RefPtr<engine::Ref> keepSender = sender;
    scope.invoke(*_callback, argv, &rval);
}

JSB_ControlButtonTarget* findTarget(Control* control, JSObject* target, JSObject* function, int mask)
{
    auto range = controlTargets().equal_range(control);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second->matches(target, function, mask))
            return it->second;
    }
    return nullptr;
}

// The control, the target object, the function object and the mask of an add or remove call.
struct TargetCall {
    Control* control = nullptr;
    JSObject* target = nullptr;
    JSObject* function = nullptr;
    int32_t mask = 0;
};

bool readTargetCall(JSContext* cx, const JS::CallArgs& args, const char* function, TargetCall* call)
{
    call->control = jsb_get_native_this<Control>(args);
    if (!call->control)
        return jsb_fail_object(cx, __FILE__, __LINE__, function);
    if (args.length() != 3)
        return jsb_fail_count_unnamed(cx, args.length(), 3);
    if (!jsval_to_int32(cx, args[2], &call->mask))
        return jsb_fail_control_event(cx, __FILE__, __LINE__, function);
    // The target becomes the function's this; both must be objects for the call to mean anything.
    if (!args[0].isObject() || JS_TypeOfValue(cx, args[1]) != JSTYPE_FUNCTION)
        return jsb_fail_processing(cx, __FILE__, __LINE__, function);
    call->target = &args[0].toObject();
    call->function = &args[1].toObject();
    return true;
}

} // namespace

bool js_engine_CCControl_addTargetWithActionForControlEvents(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    TargetCall call;
    if (!readTargetCall(cx, args, __func__, &call))
        return false;
    args.rval().setUndefined();
    if (findTarget(call.control, call.target, call.function, call.mask))
        return true;

    auto* array = dynamic_cast<engine::__Array*>(call.control->getUserObject());
    if (!array) {
        if (call.control->getUserObject())
            return jsb_fail_processing(cx, __FILE__, __LINE__, __func__);
        array = engine::__Array::create();
        if (!array)
            return jsb_fail_alloc(cx, __func__);
        call.control->setUserObject(array);
    }
    auto record = engine::RefPtr<JSB_ControlButtonTarget>::adopt(new (std::nothrow)
                                                                     JSB_ControlButtonTarget(call.control));
    if (!record)
        return jsb_fail_alloc(cx, __func__);
    JS::RootedObject target(cx, call.target);
    JS::RootedValue function(cx, JS::ObjectValue(*call.function));
    record->setScriptCallback(cx, function, target);
    record->eventMask = call.mask;
    array->addObject(record);
    controlTargets().emplace(call.control, record);
    call.control->addTargetWithActionForControlEvents(record, targetAction(),
                                                      static_cast<Control::EventType>(call.mask));
    return true;
}

bool js_engine_CCControl_removeTargetWithActionForControlEvents(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    TargetCall call;
    if (!readTargetCall(cx, args, __func__, &call))
        return false;
    args.rval().setUndefined();
    // A triple that was never added removes nothing (a null target would detach every target).
    JSB_ControlButtonTarget* record = findTarget(call.control, call.target, call.function, call.mask);
    if (!record)
        return true;
    call.control->removeTargetWithActionForControlEvents(record, targetAction(),
                                                         static_cast<Control::EventType>(call.mask));
    if (auto* array = dynamic_cast<engine::__Array*>(call.control->getUserObject()))
        array->removeObject(record);
    return true;
}

// ---- [Scroll and table view delegates] ----------------------------------------------------------

namespace {

JSObject* scriptObjectOf(engine::Ref* native)
{
    js_proxy_t* proxy = native ? jsb_get_native_proxy(native) : nullptr;
    return proxy ? proxy->obj.get() : nullptr;
}

// Calls delegate[name](args...) when the delegate has that function; nothing when the view (or the
// cell) has no script object.
void callDelegate(const JSBRoot<JS::Value>& delegate, const char* name, engine::Ref* view, engine::Ref* cell)
{
    JSBCallbackScope scope;
    if (!scope.live())
        return;
    JSContext* cx = scope.cx();
    JSObject* viewObject = scriptObjectOf(view);
    JSObject* cellObject = cell ? scriptObjectOf(cell) : nullptr;
    if (!viewObject || (cell && !cellObject))
        return;
    JS::RootedValueArray<2> argv(cx);
    argv[0].setObject(*viewObject);
    unsigned count = 1;
    if (cellObject) {
        argv[1].setObject(*cellObject);
        count = 2;
    }
    JS::RootedValue owner(cx, delegate.get());
    engine::RefPtr<engine::Ref> keep = view;
    ScriptingCore::getInstance()->executeFunctionWithOwner(owner, name,
                                                           JS::HandleValueArray::subarray(argv, 0, count));
}

class JSB_ScrollViewDelegate : public engine::Ref, public engine::extension::ScrollViewDelegate {
public:
    explicit JSB_ScrollViewDelegate(const JS::Value& delegate) : _scriptDelegate(delegate) {}

    void scrollViewDidScroll(engine::extension::ScrollView* view) override
    {
        callDelegate(_scriptDelegate, "scrollViewDidScroll", view, nullptr);
    }
    void scrollViewDidZoom(engine::extension::ScrollView* view) override
    {
        callDelegate(_scriptDelegate, "scrollViewDidZoom", view, nullptr);
    }

private:
    JSBRoot<JS::Value> _scriptDelegate;
};

class JSB_TableViewDelegate : public engine::Ref, public engine::extension::TableViewDelegate {
public:
    explicit JSB_TableViewDelegate(const JS::Value& delegate) : _scriptDelegate(delegate) {}

    void scrollViewDidScroll(engine::extension::ScrollView* view) override
    {
        callDelegate(_scriptDelegate, "scrollViewDidScroll", view, nullptr);
    }
    void scrollViewDidZoom(engine::extension::ScrollView* view) override
    {
        callDelegate(_scriptDelegate, "scrollViewDidZoom", view, nullptr);
    }
    void tableCellTouched(engine::extension::TableView* table,
                          engine::extension::TableViewCell* cell) override
    {
        callDelegate(_scriptDelegate, "tableCellTouched", table, cell);
    }
    void tableCellHighlight(engine::extension::TableView* table,
                            engine::extension::TableViewCell* cell) override
    {
        callDelegate(_scriptDelegate, "tableCellHighlight", table, cell);
    }
    void tableCellUnhighlight(engine::extension::TableView* table,
                              engine::extension::TableViewCell* cell) override
    {
        callDelegate(_scriptDelegate, "tableCellUnhighlight", table, cell);
    }
    void tableCellWillRecycle(engine::extension::TableView* table,
                              engine::extension::TableViewCell* cell) override
    {
        callDelegate(_scriptDelegate, "tableCellWillRecycle", table, cell);
    }

private:
    JSBRoot<JS::Value> _scriptDelegate;
};

class JSB_TableViewDataSource : public engine::Ref, public engine::extension::TableViewDataSource {
public:
    explicit JSB_TableViewDataSource(const JS::Value& dataSource) : _scriptDataSource(dataSource) {}

    engine::Size tableCellSizeForIndex(engine::extension::TableView* table, ssize_t idx) override
    {
        JSBCallbackScope scope;
        if (!scope.live())
            return engine::Size::ZERO;
        JSContext* cx = scope.cx();
        JS::RootedValue result(cx);
        JS::RootedValueArray<2> argv(cx);
        if (!prepare(cx, table, argv))
            return engine::Size::ZERO;
        argv[1].set(ssize_to_jsval(cx, idx));
        bool answered =
            call(cx, "tableCellSizeForIndex", JS::HandleValueArray::subarray(argv, 0, 2), &result);
        if (!answered) {
            if (!has(cx, "cellSizeForTable"))
                return engine::Size::ZERO;
            call(cx, "cellSizeForTable", JS::HandleValueArray::subarray(argv, 0, 1), &result);
        }
        engine::Size size;
        if (!jsval_to_Size(cx, result, &size)) {
            JS_ClearPendingException(cx);
            return engine::Size::ZERO;
        }
        return size;
    }

    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table,
                                                       ssize_t idx) override
    {
        JSBCallbackScope scope;
        if (!scope.live())
            return nullptr;
        JSContext* cx = scope.cx();
        JS::RootedValue result(cx);
        JS::RootedValueArray<2> argv(cx);
        if (!prepare(cx, table, argv))
            return nullptr;
        argv[1].set(ssize_to_jsval(cx, idx));
        if (!call(cx, "tableCellAtIndex", JS::HandleValueArray::subarray(argv, 0, 2), &result))
            return nullptr;
        auto* cell = jsb_get_native<engine::extension::TableViewCell>(result);
        if (!cell) {
            jsb_fail_object(cx, __FILE__, __LINE__, "tableCellAtIndex");
            jsb_report_pending_exception(cx);
        }
        return cell;
    }

    ssize_t numberOfCellsInTableView(engine::extension::TableView* table) override
    {
        JSBCallbackScope scope;
        if (!scope.live())
            return 0;
        JSContext* cx = scope.cx();
        JS::RootedValue result(cx);
        JS::RootedValueArray<2> argv(cx);
        if (!prepare(cx, table, argv))
            return 0;
        if (!call(cx, "numberOfCellsInTableView", JS::HandleValueArray::subarray(argv, 0, 1), &result))
            return 0;
        ssize_t count = 0;
        if (!jsval_to_ssize(cx, result, &count)) {
            JS_ClearPendingException(cx);
            return 0;
        }
        // The table view sizes its arrays by the count: a script's count is kept in bounds.
        return std::clamp<ssize_t>(count, 0, kJsbTableViewMaxCells);
    }

private:
    bool prepare(JSContext*, engine::extension::TableView* table, JS::RootedValueArray<2>& argv)
    {
        JSObject* tableObject = scriptObjectOf(table);
        if (!tableObject)
            return false;
        argv[0].setObject(*tableObject);
        return true;
    }
    bool has(JSContext* cx, const char* name)
    {
        if (!_scriptDataSource.get().isObject())
            return false;
        JS::RootedObject source(cx, &_scriptDataSource.get().toObject());
        JS::RootedValue value(cx);
        return JS_GetProperty(cx, source, name, &value) && !value.isUndefined();
    }
    // Whether the data source answered: it has the function and the call succeeded.
    bool call(JSContext* cx, const char* name, const JS::HandleValueArray& argv,
              JS::MutableHandleValue result)
    {
        JS::RootedValue owner(cx, _scriptDataSource.get());
        return ScriptingCore::getInstance()->executeFunctionWithOwner(owner, name, argv, result);
    }

    JSBRoot<JS::Value> _scriptDataSource;
};

const char* const kTableDelegateKey = "TableViewDelegate";
const char* const kTableDataSourceKey = "TableViewDataSource";

// The adapters of a table view live in a dictionary that is its user object. A new dictionary
// (from _init) takes over the adapters of the old one, which the table view still points at.
engine::__Dictionary* tableAdapters(engine::extension::TableView* table, bool fresh)
{
    auto* current = dynamic_cast<engine::__Dictionary*>(table->getUserObject());
    if (current && !fresh)
        return current;
    engine::__Dictionary* dictionary = engine::__Dictionary::create();
    if (!dictionary)
        return nullptr;
    if (current) {
        if (engine::Ref* adapter = current->objectForKey(kTableDelegateKey))
            dictionary->setObject(adapter, kTableDelegateKey);
    }
    table->setUserObject(dictionary);
    // The carried-over delegate stays the table's: replacing the user object dropped it.
    if (auto* adapter = dynamic_cast<JSB_TableViewDelegate*>(dictionary->objectForKey(kTableDelegateKey)))
        table->setDelegate(adapter);
    return dictionary;
}

bool setScriptProperty(JSContext* cx, const JS::CallArgs& args, const char* name, JS::HandleValue value)
{
    JS::RootedObject self(cx, &args.thisv().toObject());
    return JS_SetProperty(cx, self, name, value);
}

// A delegate or data source must be a script object: anything else would fail on every call.
bool isScriptObject(const JS::Value& value)
{
    return value.isObject();
}

// The size and optional container of _init and create; false after reporting.
bool readTableGeometry(JSContext* cx, const JS::CallArgs& args, const char* function, engine::Size* size,
                       engine::Node** container)
{
    // A size that does not convert makes a table of 0 x 0.
    if (!jsval_to_Size(cx, args[1], size)) {
        JS_ClearPendingException(cx);
        *size = engine::Size::ZERO;
    }
    *container = nullptr;
    if (args.length() == 3) {
        if (!args[2].isObject())
            return jsb_fail_object(cx, __FILE__, __LINE__, function);
        *container = jsb_get_native<engine::Node>(args[2]);
        if (!*container)
            return jsb_fail_object(cx, __FILE__, __LINE__, function);
    }
    return true;
}

} // namespace

bool js_engine_CCScrollView_setDelegate(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* view = jsb_get_native_this<engine::extension::ScrollView>(args);
    if (!view)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    if (!isScriptObject(args[0]))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    auto adapter =
        engine::RefPtr<JSB_ScrollViewDelegate>::adopt(new (std::nothrow) JSB_ScrollViewDelegate(args[0]));
    if (!adapter)
        return jsb_fail_alloc(cx, __func__);
    view->setUserObject(adapter);
    view->setDelegate(adapter);
    args.rval().setUndefined();
    return true;
}

namespace {

// Makes the adapter over `args[0]`, keeps the script object on the view as `property` (so that it
// is traced with it), hands the adapter to the table through `install` and holds it in the view's
// adapter dictionary under `key`.
template <class Adapter, class Install>
bool adoptTableAdapter(JSContext* cx, JS::CallArgs& args, engine::extension::TableView* table,
                       const char* native, const char* property, const char* key, Install install)
{
    if (!isScriptObject(args[0]))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    engine::__Dictionary* adapters = tableAdapters(table, false);
    auto adapter = engine::RefPtr<Adapter>::adopt(new (std::nothrow) Adapter(args[0]));
    if (!adapters || !adapter)
        return jsb_fail_alloc(cx, native);
    if (!setScriptProperty(cx, args, property, args[0]))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    install(adapter.get());
    adapters->setObject(adapter, key);
    args.rval().setUndefined();
    return true;
}

} // namespace

bool js_engine_CCTableView_setDelegate(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* table = jsb_get_native_this<engine::extension::TableView>(args);
    if (!table)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    return adoptTableAdapter<JSB_TableViewDelegate>(
        cx, args, table, __func__, "_delegate", kTableDelegateKey,
        [table](JSB_TableViewDelegate* a) { table->setDelegate(a); });
}

bool js_engine_CCTableView_setDataSource(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* table = jsb_get_native_this<engine::extension::TableView>(args);
    if (!table)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc != 1)
        return jsb_fail_no_match_unnamed(cx);
    return adoptTableAdapter<JSB_TableViewDataSource>(
        cx, args, table, __func__, "_dataSource", kTableDataSourceKey,
        [table](JSB_TableViewDataSource* a) { table->setDataSource(a); });
}

// _init(dataSource, size[, container]): the data source, then the view's size; the cells are
// loaded before it returns.
bool js_engine_CCTableView_init(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* table = jsb_get_native_this<engine::extension::TableView>(args);
    if (!table)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc != 2 && argc != 3)
        return jsb_fail_no_match_unnamed(cx);
    if (!isScriptObject(args[0]))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    auto adapter =
        engine::RefPtr<JSB_TableViewDataSource>::adopt(new (std::nothrow) JSB_TableViewDataSource(args[0]));
    if (!adapter)
        return jsb_fail_alloc(cx, __func__);
    engine::__Dictionary* adapters = tableAdapters(table, true);
    if (!adapters)
        return jsb_fail_alloc(cx, __func__);
    adapters->setObject(adapter, kTableDataSourceKey);
    table->setDataSource(adapter);
    if (!setScriptProperty(cx, args, "_dataSource", args[0]))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    engine::Size size;
    engine::Node* container = nullptr;
    if (!readTableGeometry(cx, args, __func__, &size, &container))
        return false;
    table->initWithViewSize(size, container);
    table->reloadData();
    args.rval().setUndefined();
    return true;
}

// cc.TableView.create(dataSource, size[, container]).
bool js_engine_CCTableView_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2 && argc != 3)
        return jsb_fail_no_match_unnamed(cx);
    if (!isScriptObject(args[0]))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    auto held = engine::RefPtr<engine::extension::TableView>::adopt(new (std::nothrow)
                                                                        engine::extension::TableView());
    auto adapter =
        engine::RefPtr<JSB_TableViewDataSource>::adopt(new (std::nothrow) JSB_TableViewDataSource(args[0]));
    if (!held || !adapter)
        return jsb_fail_alloc(cx, __func__);
    engine::extension::TableView* table = held.detach();
    table->autorelease();
    engine::__Dictionary* adapters = tableAdapters(table, true);
    if (!adapters)
        return jsb_fail_alloc(cx, __func__);
    adapters->setObject(adapter, kTableDataSourceKey);
    table->setDataSource(adapter);
    JS::RootedObject jsobj(cx, js_get_or_create_jsobject<engine::extension::TableView>(cx, table));
    if (!jsobj)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    if (!JS_SetProperty(cx, jsobj, "_dataSource", args[0]))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    engine::Size size;
    engine::Node* container = nullptr;
    if (!readTableGeometry(cx, args, __func__, &size, &container))
        return false;
    table->initWithViewSize(size, container);
    table->reloadData();
    args.rval().setObject(*jsobj);
    return true;
}

// ---- [Asset manager listener] -------------------------------------------------------------------

namespace {

// The listener's callback for a script function: each event of its manager reaches the function as
// a script object that is valid for that call only.
std::function<void(engine::extension::EventAssetsManagerEx*)>
assetsCallback(const std::shared_ptr<JSFunctionWrapper>& function)
{
    if (!function)
        return nullptr;
    return [function](engine::extension::EventAssetsManagerEx* event) {
        JSBCallbackScope scope;
        if (!scope.live())
            return;
        JSContext* cx = scope.cx();
        JS::RootedValueArray<1> argv(cx);
        JSObject* eventObject = nullptr;
        if (event)
            eventObject = js_get_or_create_jsobject<engine::extension::EventAssetsManagerEx>(cx, event);
        if (eventObject)
            argv[0].setObject(*eventObject);
        else
            argv[0].setNull();
        JS::RootedValue rval(cx);
        scope.invoke(*function, argv, &rval);
        if (event)
            jsb_remove_native_object(cx, event);
    };
}

// The manager argument of init and create: null or a bound manager. False after reporting.
bool readManager(JSContext* cx, JS::HandleValue value, const char* native, const char* function,
                 engine::extension::AssetsManagerEx** manager)
{
    *manager = nullptr;
    if (value.isNull())
        return true;
    if (!value.isObject())
        return jsb_fail_args_of(cx, __FILE__, __LINE__, function, native);
    *manager = jsb_get_native<engine::extension::AssetsManagerEx>(value);
    if (!*manager)
        return jsb_fail_object(cx, __FILE__, __LINE__, function);
    return true;
}

// The listener's protected init, reached for the script's init.
struct ListenerInit : engine::extension::EventListenerAssetsManagerEx {
    static bool run(engine::extension::EventListenerAssetsManagerEx* listener,
                    engine::extension::AssetsManagerEx* manager,
                    const std::function<void(engine::extension::EventAssetsManagerEx*)>& callback)
    {
        return (listener->*(&ListenerInit::init))(manager, callback);
    }
};

} // namespace

bool js_engine_extension_EventListenerAssetsManagerEx_init(JSContext* cx, unsigned argc, JS::Value* vp)
{
    static const char* const kNative = "js_engine_extension_EventListenerAssetsManagerEx_init";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* listener = jsb_get_native_this<engine::extension::EventListenerAssetsManagerEx>(args);
    if (!listener)
        return jsb_fail_this(cx, __FILE__, __LINE__, kNative);
    if (argc != 2)
        return jsb_fail_count(cx, kNative, argc, 2);
    engine::extension::AssetsManagerEx* manager = nullptr;
    if (!readManager(cx, args[0], kNative, __func__, &manager))
        return false;
    const bool ok =
        ListenerInit::run(listener, manager, assetsCallback(jsb_make_callback(cx, args, args[1])));
    args.rval().setBoolean(ok);
    return true;
}

bool js_engine_extension_EventListenerAssetsManagerEx_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    static const char* const kNative = "js_engine_extension_EventListenerAssetsManagerEx_create";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return jsb_fail_no_match(cx, kNative);
    engine::extension::AssetsManagerEx* manager = nullptr;
    if (!readManager(cx, args[0], kNative, __func__, &manager))
        return false;
    auto* listener = engine::extension::EventListenerAssetsManagerEx::create(
        manager, assetsCallback(jsb_make_callback(cx, args, args[1])));
    JSObject* jsobj =
        listener ? js_get_or_create_jsobject<engine::extension::EventListenerAssetsManagerEx>(cx, listener)
                 : nullptr;
    if (jsobj)
        args.rval().setObject(*jsobj);
    else
        args.rval().setNull();
    return true;
}

// ---- [Remote images] ----------------------------------------------------------------------------

namespace {

// Bodies larger than this are refused before any decoding.
constexpr int64_t kRemoteImageMaxBytes = 16ll * 1024 * 1024;

// The URL without its query and fragment, for log lines: a query may carry a token.
std::string urlForLog(const std::string& url)
{
    return url.substr(0, url.find_first_of("?#"));
}

bool hasWebScheme(const std::string& url)
{
    auto startsWith = [&url](const char* prefix) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (url.size() < n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

class __JSDownloaderDelegator;

// The requests share one downloader (one worker thread, however many requests are out) while any
// is waiting; each request holds it, and the last one to go ends it. The downloader reports on the
// main thread, by the task's identifier.
struct RemoteImageDownloads {
    std::weak_ptr<engine::network::Downloader> downloader;
    std::map<std::string, __JSDownloaderDelegator*> waiting;
    uint64_t lastId = 0;
};

RemoteImageDownloads& remoteImageDownloads()
{
    static auto* downloads = new RemoteImageDownloads();
    return *downloads;
}

__JSDownloaderDelegator* takeWaiting(const engine::network::DownloadTask& task)
{
    auto& waiting = remoteImageDownloads().waiting;
    auto it = waiting.find(task.identifier);
    if (it == waiting.end())
        return nullptr;
    __JSDownloaderDelegator* request = it->second;
    waiting.erase(it);
    return request;
}

// One jsb.loadRemoteImg request: looks the URL up in the texture cache on the next tick, else
// downloads and decodes the body, and hands the result to the script function. Everything runs on
// the main thread; the shared downloader's worker moves the bytes.
class __JSDownloaderDelegator : public engine::Ref {
public:
    __JSDownloaderDelegator(JSContext*, JS::HandleObject thisObject, const std::string& url,
                            JS::HandleObject callback)
        : _url(url), _callback(callback), _thisObject(thisObject)
    {
    }
    ~__JSDownloaderDelegator() override = default;

    // Held by one extra reference until the result is delivered.
    void start()
    {
        _heldWhileRunning = this;
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [this] { startDownload(); });
    }

private:
    void startDownload()
    {
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        if (engine::Texture2D* texture = cache ? cache->getTextureForKey(_url) : nullptr) {
            deliver(texture);
            return;
        }
        if (!hasWebScheme(_url)) {
            engine::log("jsb.loadRemoteImg: %s: only http and https are loaded", urlForLog(_url).c_str());
            deliver(nullptr);
            return;
        }
        RemoteImageDownloads& downloads = remoteImageDownloads();
        _downloader = downloads.downloader.lock();
        if (!_downloader) {
            engine::network::DownloaderHints hints;
            hints.maxDataBytes = kRemoteImageMaxBytes;
            _downloader = std::make_shared<engine::network::Downloader>(hints);
            _downloader->onTaskError = [](const engine::network::DownloadTask& task, int, int,
                                          const std::string&) {
                if (__JSDownloaderDelegator* request = takeWaiting(task))
                    request->onError();
            };
            _downloader->onDataTaskSuccess = [](const engine::network::DownloadTask& task,
                                                std::vector<unsigned char>& data) {
                if (__JSDownloaderDelegator* request = takeWaiting(task))
                    request->onData(data);
            };
            downloads.downloader = _downloader;
        }
        const std::string id = std::to_string(++downloads.lastId);
        downloads.waiting[id] = this;
        _downloader->createDownloadDataTask(_url, id);
    }

public:
    void onData(std::vector<unsigned char>& data)
    {
        engine::Texture2D* texture = nullptr;
        if (!data.empty() && static_cast<int64_t>(data.size()) <= kRemoteImageMaxBytes) {
            auto image = engine::RefPtr<engine::Image>::adopt(new (std::nothrow) engine::Image());
            if (image && image->initWithImageData(data.data(), static_cast<ssize_t>(data.size()))) {
                if (engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache())
                    texture = cache->addImage(image, _url);
            }
        }
        if (texture)
            deliver(texture);
        else
            onError();
    }

    // The downloader may be inside its own callback: the failure goes out on the next tick.
    void onError()
    {
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [this] { deliver(nullptr); });
    }

private:
    // (true, texture) or (false) with the global object as this; then the request's reference goes,
    // through the autorelease pool, so that a downloader callback still on the stack returns first.
    void deliver(engine::Texture2D* texture)
    {
        JSBCallbackScope scope;
        if (scope.live() && _callback.get()) {
            JSContext* cx = scope.cx();
            JS::RootedValueArray<2> argv(cx);
            unsigned count = 1;
            argv[0].setBoolean(texture != nullptr);
            if (texture) {
                if (JSObject* jsobj = js_get_or_create_jsobject<engine::Texture2D>(cx, texture))
                    argv[1].setObject(*jsobj);
                else
                    argv[1].setNull();
                count = 2;
            }
            JS::RootedValue function(cx, JS::ObjectValue(*_callback.get()));
            JS::RootedValue rval(cx);
            JS::RootedObject global(cx, ScriptingCore::getInstance()->getGlobalObject());
            if (!JS_CallFunctionValue(cx, global, function, JS::HandleValueArray::subarray(argv, 0, count),
                                      &rval))
                jsb_report_pending_exception(cx);
        }
        if (__JSDownloaderDelegator* held = _heldWhileRunning.detach())
            held->autorelease();
    }

    std::shared_ptr<engine::network::Downloader> _downloader;
    engine::RefPtr<__JSDownloaderDelegator> _heldWhileRunning;
    std::string _url;
    JSBRoot<JSObject*> _callback;
    JSBRoot<JSObject*> _thisObject;
};

} // namespace

// jsb.loadRemoteImg(url, callback): the callback (a function, null or undefined) gets (true,
// texture) or (false), always after loadRemoteImg has returned.
bool js_load_remote_image(JSContext* cx, unsigned argc, JS::Value* vp)
{
    static const char* const kNative = "js_load_remote_image";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return jsb_fail_no_match(cx, kNative);
    std::string url;
    if (!jsval_to_std_string(cx, args[0], &url))
        return jsb_fail_args_of(cx, __FILE__, __LINE__, kNative, kNative);
    if (!args[1].isNullOrUndefined() && JS_TypeOfValue(cx, args[1]) != JSTYPE_FUNCTION)
        return jsb_fail_args_of(cx, __FILE__, __LINE__, kNative, kNative);
    JS::RootedObject callback(cx, args[1].isObject() ? &args[1].toObject() : nullptr);
    JS::RootedObject thisObject(cx, args.thisv().isObject() ? &args.thisv().toObject() : nullptr);
    auto* request = new (std::nothrow) __JSDownloaderDelegator(cx, thisObject, url, callback);
    if (!request)
        return jsb_fail_alloc(cx, kNative);
    request->autorelease();
    request->start();
    args.rval().setUndefined();
    return true;
}

void register_all_engine_extension_manual(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject cc(cx);
    jsb_bind_namespace(cx, global, "cc", &cc);
    JS::RootedObject jsb(cx);
    jsb_bind_namespace(cx, global, "jsb", &jsb);
    if (jsb)
        JS_DefineFunction(cx, jsb, "loadRemoteImg", js_load_remote_image, 2,
                          JSPROP_READONLY | JSPROP_PERMANENT);
}
