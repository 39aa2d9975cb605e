// register_all_engine_ui_manual: the additions to ccui that no class table holds, and the widget
// natives that cannot be generated (their tables name them): the margin of a layout parameter,
// which travels as a plain script object, and the edit box's delegate, whose calls become calls of
// script methods. Until ccui has namespace functions of its own the register function registers
// the widget classes with the object factory and makes sure the namespace exists, so that a game
// that registers the hand-written part alone still finds ccui.
#include "jsb_engine_ui_manual.h"

#include <new>
#include <string>

#include "jsb_engine_ui_auto.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_roots.h"
#include "widgets/EditBox.h"
#include "widgets/LayoutParameter.h"
#include "widgets/WidgetClasses.h"

// ---- [Margins] ----------------------------------------------------------------------------------

namespace {

const char* const kMarginSides[] = {"left", "top", "right", "bottom"};

} // namespace

// setMargin({left, top, right, bottom}) or setMargin(left, top, right, bottom): an absent side is
// 0; a side that is not a number is refused, as is a first argument that is not an object.
bool js_engine_LayoutParameter_setMargin(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* parameter = jsb_get_native_this<engine::ui::LayoutParameter>(args);
    if (!parameter)
        return JSB_FAIL_OBJECT(cx, __func__);
    float sides[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (argc == 1) {
        if (!args[0].isObject())
            return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
        JS::RootedObject margin(cx, &args[0].toObject());
        JS::RootedValue side(cx);
        for (int i = 0; i < 4; ++i) {
            if (!JS_GetProperty(cx, margin, kMarginSides[i], &side))
                return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
            if (side.isUndefined())
                continue;
            if (!side.isNumber())
                return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
            sides[i] = static_cast<float>(side.toNumber());
        }
    } else if (argc == 4) {
        for (unsigned i = 0; i < 4; ++i) {
            double value = 0.0;
            if (!JS::ToNumber(cx, args[i], &value))
                return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
            sides[i] = static_cast<float>(value);
        }
    } else {
        return jsb_fail_invalid_count(cx);
    }
    parameter->setMargin(engine::ui::Margin(sides[0], sides[1], sides[2], sides[3]));
    args.rval().setUndefined();
    return true;
}

bool js_engine_LayoutParameter_getMargin(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* parameter = jsb_get_native_this<engine::ui::LayoutParameter>(args);
    if (!parameter)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc != 0)
        return jsb_fail_invalid_count(cx);
    JS::RootedObject result(cx, JS_NewPlainObject(cx));
    if (!result)
        return false;
    const engine::ui::Margin& margin = parameter->getMargin();
    const float sides[4] = {margin.left, margin.top, margin.right, margin.bottom};
    for (int i = 0; i < 4; ++i) {
        JS::RootedValue value(cx, JS::DoubleValue(sides[i]));
        if (!JS_DefineProperty(cx, result, kMarginSides[i], value, JSPROP_ENUMERATE | JSPROP_PERMANENT))
            return false;
    }
    args.rval().setObject(*result);
    return true;
}

// ---- [Edit box delegate] ------------------------------------------------------------------------

namespace {

// The edit box's delegate for a script object: each editing event calls the script method of the
// same name, when the object has one, with the edit box (and the new text) as arguments. It lives
// as the edit box's user object; the edit box drops it as its delegate when the user object is
// replaced.
class JSB_EditBoxDelegate : public engine::Ref, public engine::ui::EditBoxDelegate {
public:
    explicit JSB_EditBoxDelegate(const JS::Value& scriptDelegate) : _scriptDelegate(scriptDelegate) {}
    ~JSB_EditBoxDelegate() override = default;

    void editBoxEditingDidBegin(engine::ui::EditBox* editBox) override
    {
        call(editBox, "editBoxEditingDidBegin", nullptr);
    }
    void editBoxEditingDidEnd(engine::ui::EditBox* editBox) override
    {
        call(editBox, "editBoxEditingDidEnd", nullptr);
    }
    void editBoxTextChanged(engine::ui::EditBox* editBox, const std::string& text) override
    {
        call(editBox, "editBoxTextChanged", &text);
    }
    void editBoxReturn(engine::ui::EditBox* editBox) override { call(editBox, "editBoxReturn", nullptr); }

private:
    void call(engine::ui::EditBox* editBox, const char* method, const std::string* text)
    {
        js_proxy_t* proxy = jsb_get_native_proxy(editBox);
        ScriptingCore* core = ScriptingCore::getInstance();
        JSContext* cx = core ? core->getGlobalContext() : nullptr;
        if (!proxy || !cx)
            return;
        JS::RootedValue owner(cx, _scriptDelegate.get());
        JS::RootedValueArray<2> callArgs(cx);
        callArgs[0].setObject(*proxy->obj);
        unsigned count = 1;
        if (text) {
            callArgs[1].set(std_string_to_jsval(cx, *text));
            count = 2;
        }
        // Kept for the call: the script may replace the delegate or remove the box.
        engine::RefPtr<JSB_EditBoxDelegate> keep = this;
        engine::RefPtr<engine::ui::EditBox> keepBox = editBox;
        core->executeFunctionWithOwner(owner, method, JS::HandleValueArray::subarray(callArgs, 0, count));
    }

    JSBRoot<JS::Value> _scriptDelegate;
};

} // namespace

bool js_engine_CCEditBox_setDelegate(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* editBox = jsb_get_native_this<engine::ui::EditBox>(args);
    if (!editBox)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);

    auto adapter =
        engine::RefPtr<JSB_EditBoxDelegate>::adopt(new (std::nothrow) JSB_EditBoxDelegate(args[0]));
    if (!adapter)
        return jsb_fail_alloc(cx, __func__);
    JS::RootedObject self(cx, &args.thisv().toObject());
    if (!JS_SetProperty(cx, self, "_delegate", args[0]))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    // Replacing the user object drops the previous adapter as the delegate before it is freed.
    editBox->setUserObject(adapter);
    editBox->setDelegate(adapter);
    args.rval().setUndefined();
    return true;
}

void register_all_engine_ui_manual(JSContext* cx, JS::HandleObject global)
{
    // Scripts and the scene files they load create widgets by class name.
    engine::ui::registerWidgetClasses();
    JS::RootedObject ns(cx);
    jsb_bind_namespace(cx, global, "ccui", &ns);
}
