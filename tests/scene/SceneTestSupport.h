// Helpers shared by the scene-graph tests: a node that writes down what happens to it, the
// window size and projection the camera maths read from the director, and a stand-in script
// engine.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "director/Director.h"
#include "foundation/base/ScriptSupport.h"
#include "scene/Node.h"

namespace scenetest {

// Every JournalNode appends "<name>.<event>" here.
std::vector<std::string>& journal();
std::vector<std::string> takeJournal();

// A node that notes its draws and lifecycle calls, and can run a hook when it draws.
class JournalNode : public engine::Node {
public:
    static JournalNode* create(const std::string& name);

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;

    std::function<void(JournalNode*)> onDraw;
    uint32_t lastDrawFlags = 0;
    engine::Mat4 lastDrawTransform;

protected:
    JournalNode() = default;
    void note(const char* event);
};

// Sets the director's window size and projection for the duration of a scope; the previous
// values come back on destruction.
class DirectorWindow {
public:
    DirectorWindow(float width, float height,
                   engine::Director::Projection projection = engine::Director::Projection::_2D);
    ~DirectorWindow();

private:
    engine::Size _oldSize;
    engine::Director::Projection _oldProjection;
};

// A script engine of a chosen kind that records the node events it receives and answers
// "handled" for the event codes in `handled`.
class RecordingScriptEngine : public engine::ScriptEngineProtocol {
public:
    explicit RecordingScriptEngine(engine::ScriptType type) : _type(type) {}

    engine::ScriptType getScriptType() override { return _type; }
    int sendEvent(engine::ScriptEvent* event) override;
    void setCalledFromScript(bool called) override { calledFromScript = called; }
    bool isCalledFromScript() override { return calledFromScript; }
    void removeScriptHandler(int handler) override { removedHandlers.push_back(handler); }

    struct Received {
        int type;
        void* object;
        int code;
    };
    std::vector<Received> received;
    std::vector<int> handled;
    std::vector<int> removedHandlers;
    bool calledFromScript = false;

private:
    engine::ScriptType _type;
};

// Installs a script engine for the scope; nodes made inside the scope take its kind.
class ScopedScriptEngine {
public:
    explicit ScopedScriptEngine(engine::ScriptType type);
    ~ScopedScriptEngine();
    RecordingScriptEngine* get() const { return _engine; }

private:
    RecordingScriptEngine* _engine;
};

} // namespace scenetest
