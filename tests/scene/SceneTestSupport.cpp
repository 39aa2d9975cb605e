// Helpers of the scene-graph tests, and the environment that makes the director before the
// first test, so that its services are not counted against any test's reference balance.
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include "DirectorEnvironment.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"

namespace scenetest {

namespace {
// Without a GL view the director leaves its dispatcher off; the scenes' projection listener needs
// it on.
testing::Environment* const directorEnvironment = test::addDirectorEnvironment(
    [] { engine::Director::getInstance()->getEventDispatcher()->setEnabled(true); });

// The director keeps its window size in a protected member; a member pointer formed through a
// derived class reaches it without a GL view.
struct DirectorWindowAccess : engine::Director {
    static engine::Size engine::Director::*sizeMember() { return &DirectorWindowAccess::_winSizeInPoints; }
};
} // namespace

std::vector<std::string>& journal()
{
    static std::vector<std::string> entries;
    return entries;
}

std::vector<std::string> takeJournal()
{
    std::vector<std::string> taken;
    taken.swap(journal());
    return taken;
}

JournalNode* JournalNode::create(const std::string& name)
{
    JournalNode* node = new (std::nothrow) JournalNode();
    if (node && node->init()) {
        node->setName(name);
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

void JournalNode::note(const char* event)
{
    journal().push_back(getName() + "." + event);
}

void JournalNode::draw(engine::Renderer*, const engine::Mat4& transform, uint32_t flags)
{
    lastDrawFlags = flags;
    lastDrawTransform = transform;
    note("draw");
    if (onDraw)
        onDraw(this);
}

void JournalNode::onEnter()
{
    note("enter");
    Node::onEnter();
}

void JournalNode::onExit()
{
    note("exit");
    Node::onExit();
}

void JournalNode::onEnterTransitionDidFinish()
{
    note("enterDone");
    Node::onEnterTransitionDidFinish();
}

void JournalNode::onExitTransitionDidStart()
{
    note("exitStart");
    Node::onExitTransitionDidStart();
}

void JournalNode::cleanup()
{
    note("cleanup");
    Node::cleanup();
}

DirectorWindow::DirectorWindow(float width, float height, engine::Director::Projection projection)
{
    engine::Director* director = engine::Director::getInstance();
    _oldSize = director->*DirectorWindowAccess::sizeMember();
    _oldProjection = director->getProjection();
    director->*DirectorWindowAccess::sizeMember() = engine::Size(width, height);
    director->setProjection(projection);
}

DirectorWindow::~DirectorWindow()
{
    engine::Director* director = engine::Director::getInstance();
    director->*DirectorWindowAccess::sizeMember() = _oldSize;
    director->setProjection(_oldProjection);
}

int RecordingScriptEngine::sendEvent(engine::ScriptEvent* event)
{
    int code = -1;
    void* object = nullptr;
    if (event->type == engine::kNodeEvent || event->type == engine::kComponentEvent) {
        auto* data = static_cast<engine::BasicScriptData*>(event->data);
        object = data->nativeObject;
        code = *static_cast<int*>(data->value);
    } else if (event->type == engine::kScheduleEvent) {
        auto* data = static_cast<engine::SchedulerScriptData*>(event->data);
        code = data->handler;
    }
    received.push_back({event->type, object, code});
    for (int h : handled) {
        if (h == code && event->type == engine::kNodeEvent)
            return 1;
    }
    return 0;
}

ScopedScriptEngine::ScopedScriptEngine(engine::ScriptType type) : _engine(new RecordingScriptEngine(type))
{
    engine::ScriptEngineManager::getInstance()->setScriptEngine(_engine);
}

ScopedScriptEngine::~ScopedScriptEngine()
{
    engine::ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
}

} // namespace scenetest
