// engine::ScriptEngineManager: the installed script engine and the node and action events sent
// through it.
#include "foundation/base/ScriptSupport.h"

#include <new>

namespace engine {

namespace {
ScriptEngineManager* s_scriptEngineManager = nullptr;
} // namespace

bool ScriptEngineProtocol::sendNodeEvent(Node* node, int action, NodeEventFlag flag)
{
    if (flag != NodeEventFlag::kIgnore && isCalledFromScript()) {
        if (flag == NodeEventFlag::kConsume)
            setCalledFromScript(false);
        return false;
    }
    BasicScriptData data(node, &action);
    ScriptEvent event(kNodeEvent, &data);
    return sendEvent(&event) != 0;
}

ScriptEngineManager* ScriptEngineManager::getInstance()
{
    if (!s_scriptEngineManager)
        s_scriptEngineManager = new ScriptEngineManager();
    return s_scriptEngineManager;
}

void ScriptEngineManager::destroyInstance()
{
    delete s_scriptEngineManager;
    s_scriptEngineManager = nullptr;
}

ScriptEngineManager::~ScriptEngineManager()
{
    delete _scriptEngine;
}

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine)
{
    if (_scriptEngine == engine)
        return;
    delete _scriptEngine;
    _scriptEngine = engine;
}

bool ScriptEngineManager::sendNodeEventToJS(Node* node, int action)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    return engine && engine->sendNodeEvent(node, action, NodeEventFlag::kConsume);
}

bool ScriptEngineManager::sendNodeEventToJSExtended(Node* node, int action)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    return engine && engine->sendNodeEvent(node, action, NodeEventFlag::kKeep);
}

bool ScriptEngineManager::sendNodeEventUnconditionally(Node* node, int action)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    return engine && engine->sendNodeEvent(node, action, NodeEventFlag::kIgnore);
}

bool ScriptEngineManager::sendActionEventToJS(Action* action, int eventType, void* param)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    if (!engine)
        return false;
    ActionObjectScriptData data(action, &eventType, param);
    ScriptEvent event(kScriptActionEvent, &data);
    return engine->sendEvent(&event) != 0;
}

} // namespace engine
