// engine::GLNode: the custom command it queues and the call of its script object's draw.
#include "GLNode.h"

#include "director/Director.h"
#include "jsb_opengl_checks.h"
#include "renderer/Renderer.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

namespace engine {

GLNode::~GLNode() = default;

void GLNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    _customCommand.init(_globalZOrder);
    // The transform is copied: later changes to the node in the same frame do not reach the draw.
    _customCommand.func = [this, transform, flags]() { callScriptDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void GLNode::callScriptDraw(const Mat4& transform, uint32_t)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core ? core->getGlobalContext() : nullptr;
    if (!cx || !core->getGlobalObject())
        return;
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedObject jsobj(cx, js_get_or_create_jsobject<GLNode>(cx, this));
    if (!jsobj)
        return;
    bool hasDraw = false;
    if (!JS_HasProperty(cx, jsobj, "draw", &hasDraw) || !hasDraw) {
        JS_ClearPendingException(cx);
        return;
    }
    // The draw runs at its place in the queue, and may change or let go of nodes drawn after it.
    Renderer::setAsideQueued();
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, transform);
    bool drawn = false;
    {
        JsbGLScriptDrawScope glState;
        JS::RootedValue function(cx);
        JS::RootedValue result(cx);
        drawn = JS_GetProperty(cx, jsobj, "draw", &function) &&
                JS_CallFunctionValue(cx, jsobj, function, JS::HandleValueArray::empty(), &result);
    }
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    if (drawn) {
        _drawFailed = false;
    } else if (!_drawFailed) {
        _drawFailed = true;
        jsb_report_pending_exception(cx);
    }
    // Whatever is left (a repeated failure) must not surface at some later, unrelated call.
    JS_ClearPendingException(cx);
}

} // namespace engine
