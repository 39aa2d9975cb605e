// engine::ScriptEngineManager: the installed script engine and the node and action events sent
// through it.
#include "foundation/base/ScriptSupport.h"

#include <new>

namespace engine {

namespace {
ScriptEngineManager* s_scriptEngineManager = nullptr;
} // namespace

ScriptEngineProtocol* ScriptEngineManager::s_installedEngine = nullptr;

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
    s_installedEngine = nullptr;
}

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine)
{
    if (_scriptEngine == engine)
        return;
    // Events sent while the old engine is deleted still go to it, as its manager holds it.
    delete _scriptEngine;
    _scriptEngine = engine;
    s_installedEngine = engine;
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
