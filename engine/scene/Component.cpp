// Component base behaviour and its script events.
#include "scene/Component.h"

#include <new>

#include "foundation/base/ScriptSupport.h"

namespace engine {

Component::Component()
{
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    _scriptType = engine ? engine->getScriptType() : kScriptTypeNone;
}

Component::~Component() = default;

Component* Component::create()
{
    Component* component = new (std::nothrow) Component();
    return autoreleaseOrDelete(component, component && component->init());
}

bool Component::init()
{
    return true;
}

void Component::setEnabled(bool enabled)
{
    _enabled = enabled;
}

void Component::setName(const std::string& name)
{
    _name = name;
}

void Component::setOwner(Node* owner)
{
    _owner = owner;
}

void Component::update(float /*delta*/)
{
    sendComponentEventToScript(kComponentOnUpdate);
}

bool Component::serialize(void* /*data*/)
{
    return true;
}

void Component::onEnter()
{
    sendComponentEventToScript(kComponentOnEnter);
}

void Component::onExit()
{
    sendComponentEventToScript(kComponentOnExit);
}

void Component::onAdd()
{
    sendComponentEventToScript(kComponentOnAdd);
}

void Component::onRemove()
{
    sendComponentEventToScript(kComponentOnRemove);
}

void Component::sendComponentEventToScript(int action)
{
    if (_scriptType != kScriptTypeJavascript)
        return;
    // The engine that reported the JavaScript kind stays installed until shutdown, but a
    // component may outlive it there.
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine)
        return;
    // The script called into the native method: its own handler is already running.
    if (engine->isCalledFromScript()) {
        engine->setCalledFromScript(false);
        return;
    }
    // Only a component a script object stands for has handlers to call.
    if (!hasScriptObject())
        return;
    BasicScriptData data(this, &action);
    ScriptEvent event(kComponentEvent, &data);
    engine->sendEvent(&event);
}

} // namespace engine
