// Director: the engine's central singleton. It owns the frame's services (scheduler, action
// manager, event dispatcher, renderer, texture cache, console), the stack of scenes and the
// running scene, the model-view / projection / texture matrix stacks with the window projection,
// and the statistics overlay. The platform's display-link caller drives it through
// DisplayLinkDirector::mainLoop, once per display refresh, on the main thread only.
//
// The layers below read what they need of it through the service structs it fills and the hosts it
// implements: FrameServices (foundation), RenderHost (renderer), SceneHost (scene) and FrameLoop
// (platform). None of them includes this header.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "director/SceneSwitch.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "platform/FrameLoop.h"
#include "renderer/RenderHost.h"
#include "scene/SceneHost.h"

namespace engine {

class Scene;
class Node;
class Scheduler;
class ActionManager;
class EventDispatcher;
class EventCustom;
class GLView;
class TextureCache;
class Renderer;
class Console;
class LabelAtlas;
struct Color4F;
template <class T> class Vector;

namespace experimental {
class FrameBuffer;
}

class Director : public Ref, public SceneHost, public FrameLoop {
public:
    // Names of the custom events the director dispatches through its event dispatcher. All carry
    // the director as user data except EVENT_RESET, which carries none.
    static constexpr const char* EVENT_AFTER_DRAW = FrameServices::EVENT_AFTER_DRAW;
    static constexpr const char* EVENT_AFTER_VISIT = FrameServices::EVENT_AFTER_VISIT;
    static constexpr const char* EVENT_BEFORE_UPDATE = FrameServices::EVENT_BEFORE_UPDATE;
    static constexpr const char* EVENT_AFTER_UPDATE = FrameServices::EVENT_AFTER_UPDATE;
    static constexpr const char* EVENT_PROJECTION_CHANGED = FrameServices::EVENT_PROJECTION_CHANGED;
    static constexpr const char* EVENT_RESET = FrameServices::EVENT_RESET;

    using Projection = SceneHost::Projection;

    // The shared director, created (as a DisplayLinkDirector) and initialised on first use.
    // Null only when that allocation failed. The pointer stays valid until the director is
    // purged (end, or popping the last scene, followed by the next mainLoop); a later call then
    // creates a fresh director.
    static Director* getInstance();

    ~Director() override;

    virtual bool init();
    virtual void setAnimationInterval(float seconds) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    void mainLoop() override = 0;

    void setDefaultValues();

    // ---- [Frame and clock] ----------------------------------------------------------------------
    // Draws one frame; mainLoop calls it while the animation runs.
    void drawScene() override;
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    void setNextDeltaTimeZero(bool zero) { _nextDeltaTimeZero = zero; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const override { return _totalFrames; }
    float getAnimationInterval() const override { return _animationInterval; }

    // The frame clock (setWallClock, readWallClock) is the frame loop's.
    using WallClock = FrameLoop::WallClock;

    // ---- [Owned services] -----------------------------------------------------------------------
    // Setters keep the object they already hold; otherwise they retain the new object (when not
    // null) and release the old one. Getters do not change reference counts.
    Scheduler* getScheduler() const { return _services.scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const override { return _actionManager; }
    void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const { return _services.eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    TextureCache* getTextureCache() const override { return _textureCache; }
    Renderer* getRenderer() const override { return _renderer.get(); }
    Console* getConsole() const { return _console; }

    // ---- [View and GL state] --------------------------------------------------------------------
    // The view must not be null. It is retained for as long as it is installed.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const override { return _openGLView; }
    void setGLDefaultValues();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);
    void setClearColor(const Color4F& color);
    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() const { return _services.contentScaleFactor; }
    // The design resolution of the view, in points.
    const Size& getWinSize() const override { return _winSizeInPoints; }
    Size getWinSizeInPixels() const override;
    Size getVisibleSize() const override;
    Vec2 getVisibleOrigin() const override;

    // ---- [Matrix stacks, projection and viewport] -----------------------------------------------
    void resetMatrixStack() override;
    void pushMatrix(MatrixStackType type) override;
    // The initial matrix of a stack is never popped: popping a stack of one does nothing.
    void popMatrix(MatrixStackType type) override;
    void loadIdentityMatrix(MatrixStackType type) override;
    void loadMatrix(MatrixStackType type, const Mat4& matrix) override;
    void multiplyMatrix(MatrixStackType type, const Mat4& matrix) override;
    // The top of the stack; valid until that stack is next pushed or popped.
    const Mat4& getMatrix(MatrixStackType type) const override;
    void setProjection(Projection projection) override;
    Projection getProjection() const override { return _projection; }
    float getZEye() const override;
    void setViewport() override;
    // The view's design resolution becomes the window size.
    void designResolutionChanged(const Size& designSize) override;
    // View coordinates (origin top-left, y down) to GL coordinates (origin bottom-left, y up)
    // and back. Both need a GL view; without one they return the point unchanged.
    Vec2 convertToGL(const Vec2& point);
    Vec2 convertToUI(const Vec2& point);

    // ---- [Statistics] ---------------------------------------------------------------------------
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }
    float getFrameRate() const { return _frameRate; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }

    // ---- [Scene stack] --------------------------------------------------------------------------
    // Every operation only chooses the next scene; the switch happens at the next frame, and the
    // operations are carried out in the order they were asked for. One asked for while the
    // director runs scene hooks (the switch's onExitTransitionDidStart, onExit, onEnter and
    // onEnterTransitionDidFinish, the cleanup of a scene leaving the stack) waits until the
    // director is done; one asked for from a switch to a transition waits for its hand-over, or
    // for the next operation asked for directly, which comes after it. A scene is exited only by a
    // switch, once, and cleaned up when it has left the stack and is no longer shown. A transition
    // leaves the scene running when the director starts it, whatever ran when it was made; it
    // plays once, and one left before its hand-over stands on the stack for its in scene; one
    // into another transition stands for it, so that only the innermost of a chain plays. A
    // replace before any scene has run pushes, as a run does.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    void popScene();
    void popToRootScene();
    void popToSceneStackLevel(int level);
    // Requests the director's purge, carried out by the next mainLoop.
    void end();
    // Requests a restart of the engine state and the scripts, carried out by the next mainLoop.
    void restart();
    Scene* getRunningScene() const override { return _scenes ? _scenes->running() : nullptr; }
    // The scene chosen to follow the running one at the next frame; null when none is.
    Scene* getNextScene() const { return _scenes ? _scenes->next() : nullptr; }
    bool isSendCleanupToScene() const { return _scenes && _scenes->sendsCleanup(); }
    bool handOver(TransitionScene* transition) override;
    // A node visited after the scene every frame (may be null); retained while set.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }
    void purgeCachedData();

protected:
    Director();

    void drawStatistics();
    void buildStatisticsLabels();
    void updateSecondsPerFrame();
    void releaseStatisticsLabels();

    // A scene stack operation, handed to the switch (none before init).
    void askForScene(SceneSwitch::Request kind, Scene* scene, int level = 0);
    void resetEngineState();
    void purgeAndDestroy();
    void performRestart();

    // Installs this director's services and hosts, and takes them out again when they are its.
    void installServices();
    void uninstallServices();
    void dispatchDirectorEvent(EventCustom* event);
    void scheduleActionManager();
    std::vector<Mat4>* matrixStack(MatrixStackType type);

    struct TimeRecord {
        long seconds = 0;
        long microseconds = 0;
    };

    bool _purgeDirectorInNextLoop = false;
    bool _restartDirectorInNextLoop = false;
    bool _initialised = false;

    // Each stack always holds at least one matrix; the top is the back.
    std::vector<Mat4> _modelViewMatrixStack;
    std::vector<Mat4> _projectionMatrixStack;
    std::vector<Mat4> _textureMatrixStack;

    // The scheduler, the event dispatcher and the content scale factor live in the services the
    // lower layers read, which point at the scheduler and the dispatcher without holding them: the
    // two references are held here, and the services are pointed at a new one before the old goes.
    FrameServices _services;
    RefPtr<Scheduler> _scheduler;
    RefPtr<EventDispatcher> _eventDispatcher;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventCustom> _eventAfterDraw;
    RefPtr<EventCustom> _eventAfterVisit;
    RefPtr<EventCustom> _eventBeforeUpdate;
    RefPtr<EventCustom> _eventAfterUpdate;
    RefPtr<EventCustom> _eventProjectionChanged;
    RefPtr<EventCustom> _eventResetDirector;

    float _deltaTime = 0.0f;
    RefPtr<GLView> _openGLView;
    RefPtr<TextureCache> _textureCache;
    float _animationInterval = 1.0f / 60.0f;
    float _oldAnimationInterval = 1.0f / 60.0f;

    bool _displayStats = false;
    float _accumDt = 0.0f;
    float _frameRate = 0.0f;
    RefPtr<LabelAtlas> _FPSLabel;
    RefPtr<LabelAtlas> _drawnBatchesLabel;
    RefPtr<LabelAtlas> _drawnVerticesLabel;

    bool _paused = false;
    unsigned int _totalFrames = 0;
    float _secondsPerFrame = 1.0f;

    // The running and the next scene, the stack and the held requests; made by init.
    std::unique_ptr<SceneSwitch> _scenes;

    TimeRecord _lastUpdate;
    bool _nextDeltaTimeZero = false;
    Projection _projection = Projection::_3D;

    // The design resolution of the view, in points.
    Size _winSizeInPoints;

    RefPtr<Node> _notificationNode;
    std::unique_ptr<Renderer> _renderer;
    RefPtr<experimental::FrameBuffer> _defaultFBO;
    RefPtr<Console> _console;
    bool _isStatusLabelUpdated = true;
    std::thread::id _mainThreadId;

    friend class DisplayLinkDirector;
};

// The one concrete director: adds the start/stop state of the display-link clock.
class DisplayLinkDirector : public Director {
public:
    DisplayLinkDirector();
    ~DisplayLinkDirector() override;

    void mainLoop() override;
    void setAnimationInterval(float seconds) override;
    void startAnimation() override;
    void stopAnimation() override;

protected:
    // True while the animation is stopped: mainLoop then draws nothing.
    bool _invalid = false;
};

} // namespace engine
