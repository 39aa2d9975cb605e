// The director: one frame per mainLoop, the scene stack (its switch is SceneSwitch.cpp's), the
// matrix stacks and the window projection, and the three ways the engine is taken down (reset,
// purge, restart). The statistics overlay is DirectorStatistics.cpp's.
//
// Sections: [ACTION PRIORITY, SIDES] [SINGLETON] [FRAME] [SERVICES] [VIEW] [MATRICES] [SCENES]
// [TEARDOWN] [DISPLAY-LINK]
#include "director/Director.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Configuration.h"
#include "foundation/base/Console.h"
#include "foundation/base/Log.h"
#include "foundation/base/Macros.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/base/Types.h"
#include "foundation/base/Value.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "foundation/scheduler/AsyncTaskPool.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/FileUtils.h"
#include "scene/AnimationCache.h"
#include "scene/DrawPrimitives.h"
#include "scene/FontAtlasCache.h"
#include "scene/FontFNT.h"
#include "scene/FontFreeType.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SceneEventGraph.h"
#include "scene/SpriteFrameCache.h"

#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GPUInfo.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/actions/ActionManager.h"

namespace engine {

// ---- [ACTION PRIORITY, SIDES] -------------------------------------------------------------------

namespace {

// The action manager must step before every other per-frame update.
constexpr int kDirectorActionManagerPriority = std::numeric_limits<int>::min();

// A usable window side: the projections divide by both sides.
bool directorIsUsableSide(float side)
{
    return std::isfinite(side) && side > 0.0f;
}

} // namespace

// ---- [SINGLETON] --------------------------------------------------------------------------------

namespace {

Director* directorSharedInstance = nullptr;

Vec2 directorConvertToGL(const Vec2& point)
{
    return directorSharedInstance ? directorSharedInstance->convertToGL(point) : point;
}

// Reading a service while none is installed makes the director, as asking for it always did.
[[maybe_unused]] const bool directorStarterSet =
    (FrameServices::setStarter([] { Director::getInstance(); }), true);

} // namespace

// Named by the link options of the programs that link the engine, so that the linker keeps this
// file (and with it the starter above) even in a program that never names the director.
extern "C" void engine_director_link_anchor() {}

Director* Director::getInstance()
{
    if (!directorSharedInstance) {
        // The pointer and the services are published before init, so that services made by init
        // which ask for the director find this one instead of making a second.
        directorSharedInstance = new (std::nothrow) DisplayLinkDirector();
        if (directorSharedInstance) {
            directorSharedInstance->installServices();
            directorSharedInstance->init();
        }
    }
    return directorSharedInstance;
}

void Director::installServices()
{
    _services.convertToGL = directorConvertToGL;
    FrameServices::install(&_services);
    RenderHost::install(this);
    SceneHost::install(this);
    FrameLoop::install(this);
    // The graph holds no state and stays installed: nodes may outlive this director.
    EventSceneGraph::install(SceneEventGraph::getInstance());
}

void Director::uninstallServices()
{
    if (FrameServices::installed() == &_services)
        FrameServices::install(nullptr);
    if (RenderHost::installed() == this)
        RenderHost::install(nullptr);
    if (SceneHost::installed() == this)
        SceneHost::install(nullptr);
    if (FrameLoop::installed() == this)
        FrameLoop::install(nullptr);
}

Director::Director() = default;

bool Director::init()
{
    // getInstance initialises the director once; a second init would make the services again over
    // the ones the running game holds and lose the first ones. It is refused and changes nothing.
    if (_initialised)
        return false;
    _initialised = true;
    setDefaultValues();

    _notificationNode = nullptr;
    if (!_scenes)
        _scenes = std::make_unique<SceneSwitch>(
            SceneSwitch::Owner{[this] { end(); }, [this] { startAnimation(); }});
    _totalFrames = 0;
    _accumDt = 0.0f;
    _frameRate = 0.0f;
    _FPSLabel = nullptr;
    _drawnBatchesLabel = nullptr;
    _drawnVerticesLabel = nullptr;
    _secondsPerFrame = 1.0f;
    _paused = false;
    _purgeDirectorInNextLoop = false;
    _restartDirectorInNextLoop = false;
    _winSizeInPoints = Size::ZERO;
    _openGLView = nullptr;
    _defaultFBO = nullptr;
    _services.contentScaleFactor = 1.0f;

    _console = RefPtr<Console>::adopt(new Console());
    Console::setCurrent(_console);

    _scheduler = RefPtr<Scheduler>::adopt(new Scheduler());
    _services.scheduler = _scheduler;
    AsyncTaskPool::setMainThreadScheduler(_services.scheduler);
    _actionManager = RefPtr<ActionManager>::adopt(new ActionManager());
    scheduleActionManager();

    _eventDispatcher = RefPtr<EventDispatcher>::adopt(new EventDispatcher());
    _services.eventDispatcher = _eventDispatcher;

    _eventAfterDraw = RefPtr<EventCustom>::adopt(new (std::nothrow) EventCustom(EVENT_AFTER_DRAW));
    if (_eventAfterDraw)
        _eventAfterDraw->setUserData(this);
    _eventAfterVisit = RefPtr<EventCustom>::adopt(new (std::nothrow) EventCustom(EVENT_AFTER_VISIT));
    if (_eventAfterVisit)
        _eventAfterVisit->setUserData(this);
    _eventBeforeUpdate = RefPtr<EventCustom>::adopt(new (std::nothrow) EventCustom(EVENT_BEFORE_UPDATE));
    if (_eventBeforeUpdate)
        _eventBeforeUpdate->setUserData(this);
    _eventAfterUpdate = RefPtr<EventCustom>::adopt(new (std::nothrow) EventCustom(EVENT_AFTER_UPDATE));
    if (_eventAfterUpdate)
        _eventAfterUpdate->setUserData(this);
    _eventProjectionChanged =
        RefPtr<EventCustom>::adopt(new (std::nothrow) EventCustom(EVENT_PROJECTION_CHANGED));
    if (_eventProjectionChanged)
        _eventProjectionChanged->setUserData(this);
    _eventResetDirector = RefPtr<EventCustom>::adopt(new EventCustom(EVENT_RESET));

    _textureCache = RefPtr<TextureCache>::adopt(new TextureCache());

    resetMatrixStack();

    _renderer = std::make_unique<Renderer>();
    RenderState::initialize();

    return true;
}

void Director::setDefaultValues()
{
    Configuration* conf = Configuration::getInstance();
    if (!conf)
        return;

    // A frame rate from the configuration file that is not a positive number would give an
    // infinite, negative or NaN interval; the interval in force is kept instead.
    const double fps = conf->getValue("engine.fps", Value(60)).asDouble();
    if (std::isfinite(fps) && fps > 0.0) {
        _animationInterval = static_cast<float>(1.0 / fps);
        _oldAnimationInterval = _animationInterval;
    }

    _displayStats = conf->getValue("engine.display_fps", Value(false)).asBool();

    const std::string projection = conf->getValue("engine.gl.projection", Value("3d")).asString();
    if (projection == "3d")
        _projection = Projection::_3D;
    else if (projection == "2d")
        _projection = Projection::_2D;
    else if (projection == "custom")
        _projection = Projection::CUSTOM;

    const std::string pixelFormat =
        conf->getValue("engine.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (pixelFormat == "rgba8888")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    else if (pixelFormat == "rgba4444")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    else if (pixelFormat == "rgba5551")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);

    Image::setPVRImagesHavePremultipliedAlpha(
        conf->getValue("engine.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

Director::~Director()
{
    releaseStatisticsLabels();
    if (_scenes)
        _scenes->letGoOfRunning();
    _notificationNode = nullptr;
    // Task completions must stop being posted to the scheduler before it can go.
    AsyncTaskPool::setMainThreadScheduler(nullptr);
    _services.scheduler = nullptr;
    _scheduler = nullptr;
    _actionManager = nullptr;
    _defaultFBO = nullptr;

    _eventAfterDraw = nullptr;
    _eventAfterVisit = nullptr;
    _eventBeforeUpdate = nullptr;
    _eventAfterUpdate = nullptr;
    _eventProjectionChanged = nullptr;
    _eventResetDirector = nullptr;

    _renderer.reset();
    if (_console) {
        // Log lines must stop reaching the console before it goes.
        Console::setCurrent(nullptr);
        _console = nullptr;
    }
    _services.eventDispatcher = nullptr;
    _eventDispatcher = nullptr;

    Configuration::destroyInstance();

    if (directorSharedInstance == this)
        directorSharedInstance = nullptr;
    uninstallServices();

    _scenes.reset();
}

// ---- [FRAME] ------------------------------------------------------------------------------------

void Director::dispatchDirectorEvent(EventCustom* event)
{
    if (_services.eventDispatcher && event)
        _services.eventDispatcher->dispatchEvent(event);
}

void Director::scheduleActionManager()
{
    if (_services.scheduler && _actionManager)
        _services.scheduler->scheduleUpdate(_actionManager.get(), kDirectorActionManagerPriority, false);
}

void Director::drawScene()
{
    long seconds = 0;
    long microseconds = 0;
    if (!readWallClock(seconds, microseconds)) {
        _deltaTime = 0.0f;
    } else {
        if (_nextDeltaTimeZero) {
            _nextDeltaTimeZero = false;
            _deltaTime = 0.0f;
        } else {
            const double elapsed = static_cast<double>(seconds - _lastUpdate.seconds) +
                                   static_cast<double>(microseconds - _lastUpdate.microseconds) / 1000000.0;
            // A clock set back (or stepped by NTP) must not run time backwards.
            _deltaTime = elapsed > 0.0 ? static_cast<float>(elapsed) : 0.0f;
        }
        _lastUpdate.seconds = seconds;
        _lastUpdate.microseconds = microseconds;
    }

    if (_openGLView)
        _openGLView->pollEvents();

    if (!_paused) {
        dispatchDirectorEvent(_eventBeforeUpdate);
        if (_services.scheduler)
            _services.scheduler->update(_deltaTime);
        dispatchDirectorEvent(_eventAfterUpdate);
    }

    if (_renderer)
        _renderer->clear();
    experimental::FrameBuffer::clearAllFBOs();

    if (_scenes && _scenes->next())
        _scenes->switchToNext();

    pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);

    if (Scene* running = getRunningScene()) {
        running->stepPhysicsAndNavigation(_deltaTime);
        if (_renderer)
            _renderer->clearDrawStats();
        // Rendering needs somewhere to queue commands; without a renderer the scene is not
        // visited.
        if (_renderer)
            running->render(_renderer.get());
        dispatchDirectorEvent(_eventAfterVisit);
    }

    if (_notificationNode && _renderer)
        _notificationNode->visit(_renderer.get(), Mat4::IDENTITY, 0);

    if (_displayStats)
        drawStatistics();

    if (_renderer)
        _renderer->render();

    dispatchDirectorEvent(_eventAfterDraw);

    popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);

    ++_totalFrames;

    if (_openGLView)
        _openGLView->swapBuffers();

    if (_displayStats)
        updateSecondsPerFrame();
}

void Director::pause()
{
    if (_paused)
        return;
    _oldAnimationInterval = _animationInterval;
    // Four frames a second keep the screen alive while nothing moves.
    setAnimationInterval(1.0f / 4.0f);
    _paused = true;
}

void Director::resume()
{
    if (!_paused)
        return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0.0f;
    setNextDeltaTimeZero(true);
}

// ---- [SERVICES] ---------------------------------------------------------------------------------

void Director::setScheduler(Scheduler* scheduler)
{
    if (_services.scheduler == scheduler)
        return;
    AsyncTaskPool::setMainThreadScheduler(scheduler);
    _services.scheduler = scheduler;
    _scheduler = scheduler;
}

void Director::setActionManager(ActionManager* actionManager)
{
    if (_actionManager == actionManager)
        return;
    _actionManager = actionManager;
}

void Director::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (_services.eventDispatcher == dispatcher)
        return;
    _services.eventDispatcher = dispatcher;
    _eventDispatcher = dispatcher;
}

// ---- [VIEW] -------------------------------------------------------------------------------------

void Director::setOpenGLView(GLView* view)
{
    if (!view || view == _openGLView)
        return;

    if (Configuration* conf = Configuration::getInstance())
        gatherGPUInfo(*conf);

    _openGLView = view;

    _winSizeInPoints = view->getDesignResolutionSize();
    _isStatusLabelUpdated = true;

    setGLDefaultValues();

    if (_renderer)
        _renderer->initGLView();

    if (_services.eventDispatcher)
        _services.eventDispatcher->setEnabled(true);

    if (!_defaultFBO)
        _defaultFBO = experimental::FrameBuffer::getOrCreateDefaultFBO(view);
}

void Director::designResolutionChanged(const Size& designSize)
{
    _winSizeInPoints = designSize;
    _isStatusLabelUpdated = true;
    setGLDefaultValues();
}

void Director::setGLDefaultValues()
{
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(_projection);
}

void Director::setAlphaBlending(bool on)
{
    GL::blendFunc(GL_ONE, on ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO);
}

void Director::setDepthTest(bool on)
{
    if (_renderer)
        _renderer->setDepthTest(on);
}

void Director::setClearColor(const Color4F& color)
{
    if (_renderer)
        _renderer->setClearColor(color);
    if (_defaultFBO)
        _defaultFBO->setClearColor(color);
}

void Director::setContentScaleFactor(float scaleFactor)
{
    // The factor divides sizes and positions everywhere; a zero, negative or NaN factor would
    // poison them all, so it is refused.
    if (!std::isfinite(scaleFactor) || scaleFactor <= 0.0f)
        return;
    if (scaleFactor != _services.contentScaleFactor) {
        _services.contentScaleFactor = scaleFactor;
        _isStatusLabelUpdated = true;
    }
}

Size Director::getWinSizeInPixels() const
{
    return Size(_winSizeInPoints.width * _services.contentScaleFactor,
                _winSizeInPoints.height * _services.contentScaleFactor);
}

Size Director::getVisibleSize() const
{
    if (_openGLView)
        return _openGLView->getVisibleSize();
    return Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    if (_openGLView)
        return _openGLView->getVisibleOrigin();
    return Vec2::ZERO;
}

// ---- [MATRICES] ---------------------------------------------------------------------------------

std::vector<Mat4>* Director::matrixStack(MatrixStackType type)
{
    switch (type) {
    case MatrixStackType::MATRIX_STACK_MODELVIEW:
        return &_modelViewMatrixStack;
    case MatrixStackType::MATRIX_STACK_PROJECTION:
        return &_projectionMatrixStack;
    case MatrixStackType::MATRIX_STACK_TEXTURE:
        return &_textureMatrixStack;
    }
    return nullptr;
}

void Director::resetMatrixStack()
{
    _modelViewMatrixStack.assign(1, Mat4::IDENTITY);
    _projectionMatrixStack.assign(1, Mat4::IDENTITY);
    _textureMatrixStack.assign(1, Mat4::IDENTITY);
}

void Director::pushMatrix(MatrixStackType type)
{
    if (std::vector<Mat4>* stack = matrixStack(type)) {
        // Copy first: push_back may reallocate the storage the top lives in.
        Mat4 top = stack->back();
        stack->push_back(top);
    }
}

void Director::popMatrix(MatrixStackType type)
{
    std::vector<Mat4>* stack = matrixStack(type);
    if (stack && stack->size() > 1)
        stack->pop_back();
}

void Director::loadIdentityMatrix(MatrixStackType type)
{
    if (std::vector<Mat4>* stack = matrixStack(type))
        stack->back() = Mat4::IDENTITY;
}

void Director::loadMatrix(MatrixStackType type, const Mat4& matrix)
{
    if (std::vector<Mat4>* stack = matrixStack(type))
        stack->back() = matrix;
}

void Director::multiplyMatrix(MatrixStackType type, const Mat4& matrix)
{
    if (std::vector<Mat4>* stack = matrixStack(type))
        stack->back().multiply(matrix);
}

const Mat4& Director::getMatrix(MatrixStackType type) const
{
    if (type == MatrixStackType::MATRIX_STACK_TEXTURE)
        return _textureMatrixStack.back();
    if (type == MatrixStackType::MATRIX_STACK_PROJECTION)
        return _projectionMatrixStack.back();
    return _modelViewMatrixStack.back();
}

float Director::getZEye() const
{
    return _winSizeInPoints.height / 1.1566f;
}

void Director::setViewport()
{
    if (_openGLView)
        _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
}

void Director::setProjection(Projection projection)
{
    // Called whenever the window's size or design resolution changes: what views cull to (the
    // visible area, the window size) may have changed with it.
    RenderView::noteChange();
    const float width = _winSizeInPoints.width;
    const float height = _winSizeInPoints.height;

    setViewport();

    // An empty (or NaN) window has no projection: building one would fill the matrices with
    // infinities and NaNs that every later transform inherits, so the identity stands in.
    const bool usable = directorIsUsableSide(width) && directorIsUsableSide(height);

    switch (projection) {
    case Projection::_2D: {
        loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        if (usable) {
            Mat4 orthographic;
            Mat4::createOrthographicOffCenter(0, width, 0, height, -1024, 1024, &orthographic);
            multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, orthographic);
        }
        loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::_3D: {
        loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        if (usable) {
            const float zeye = getZEye();
            // createPerspective leaves its destination alone when it declines, so start from
            // the identity.
            Mat4 perspective;
            Mat4::createPerspective(60, width / height, 10, zeye + height / 2, &perspective);
            multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, perspective);

            Mat4 lookAt;
            Vec3 eye(width / 2, height / 2, zeye);
            Vec3 center(width / 2, height / 2, 0.0f);
            Vec3 up(0.0f, 1.0f, 0.0f);
            Mat4::createLookAt(eye, center, up, &lookAt);
            multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, lookAt);
        }
        loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::CUSTOM:
    default:
        break;
    }

    _projection = projection;
    GL::setProjectionMatrixDirty();
    dispatchDirectorEvent(_eventProjectionChanged);
}

Vec2 Director::convertToGL(const Vec2& point)
{
    if (!_openGLView)
        return point;
    const Size design = _openGLView->getDesignResolutionSize();
    if (!directorIsUsableSide(design.width) || !directorIsUsableSide(design.height))
        return point;

    Mat4 clip;
    Mat4::multiply(getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION),
                   getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW), &clip);
    const Mat4 inverse = clip.getInversed();

    // The depth at which the origin lands keeps the converted point on the z = 0 plane.
    const float zClip = clip.m[14] / clip.m[15];
    const Vec4 clipCoord(2.0f * point.x / design.width - 1.0f, 1.0f - 2.0f * point.y / design.height, zClip,
                         1.0f);
    Vec4 glCoord;
    inverse.transformVector(clipCoord, &glCoord);
    return Vec2(glCoord.x / glCoord.w, glCoord.y / glCoord.w);
}

Vec2 Director::convertToUI(const Vec2& point)
{
    if (!_openGLView)
        return point;
    const Size design = _openGLView->getDesignResolutionSize();

    Mat4 clip;
    Mat4::multiply(getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION),
                   getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW), &clip);
    Vec4 clipCoord;
    clip.transformVector(Vec4(point.x, point.y, 0.0f, 1.0f), &clipCoord);
    clipCoord.x /= clipCoord.w;
    clipCoord.y /= clipCoord.w;
    clipCoord.z /= clipCoord.w;

    return Vec2(static_cast<float>(design.width * (clipCoord.x * 0.5 + 0.5)),
                static_cast<float>(design.height * (-clipCoord.y * 0.5 + 0.5)));
}

// ---- [SCENES] -----------------------------------------------------------------------------------

bool Director::handOver(TransitionScene* transition)
{
    return _scenes && _scenes->handOver(transition);
}

void Director::askForScene(SceneSwitch::Request kind, Scene* scene, int level)
{
    if (_scenes)
        _scenes->ask(kind, scene, level);
}

void Director::runWithScene(Scene* scene)
{
    if (!scene)
        return;
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene)
{
    if (scene)
        askForScene(SceneSwitch::Request::Push, scene);
}

void Director::replaceScene(Scene* scene)
{
    if (scene)
        askForScene(SceneSwitch::Request::Replace, scene);
}

void Director::popScene()
{
    askForScene(SceneSwitch::Request::Pop, nullptr);
}

void Director::popToRootScene()
{
    popToSceneStackLevel(1);
}

void Director::popToSceneStackLevel(int level)
{
    if (level >= 0)
        askForScene(SceneSwitch::Request::PopToLevel, nullptr, level);
}

void Director::end()
{
    _purgeDirectorInNextLoop = true;
}

void Director::restart()
{
    _restartDirectorInNextLoop = true;
}

void Director::setNotificationNode(Node* node)
{
    // Held before the old node goes, so that installing the node already installed does not free
    // it on the way.
    RefPtr<Node> incoming = node;
    if (_notificationNode) {
        _notificationNode->onExitTransitionDidStart();
        _notificationNode->onExit();
        _notificationNode->cleanup();
    }
    _notificationNode = std::move(incoming);
    if (node) {
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }
}

void Director::purgeCachedData()
{
    // scene caches: parsed bitmap fonts and the glyph pages of every cached font atlas.
    FontFNT::purgeCachedData();
    FontAtlasCache::purgeAll();
    if (_openGLView) {
        if (SpriteFrameCache* frames = SpriteFrameCache::getInstance())
            frames->removeUnusedSpriteFrames();
        if (_textureCache) {
            _textureCache->removeUnusedTextures();
            engine::log("%s\n", _textureCache->getCachedTextureInfo().c_str());
        }
    }
    if (FileUtils* fileUtils = FileUtils::getInstance())
        fileUtils->purgeCachedEntries();
}

// ---- [TEARDOWN] ---------------------------------------------------------------------------------

void Director::resetEngineState()
{
    // The switch's teardown (what the hooks and listeners ask for meanwhile is dropped); the reset
    // event and the timers' end come between the running scene's going and the stack's.
    const auto meanwhile = [this] {
        dispatchDirectorEvent(_eventResetDirector);
        if (_services.scheduler)
            _services.scheduler->unscheduleAll();
    };
    if (_scenes)
        _scenes->takeDown(meanwhile);
    else
        meanwhile();
    _notificationNode = nullptr;
    releaseStatisticsLabels();
    // Nodes made since the last frame go as the end of a frame would have let them go.
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Only now, with the nodes gone: a node leaving takes its own listeners out of the
    // dispatcher (labels keep theirs by a plain pointer), and the dispatcher would already have
    // freed them.
    if (_services.eventDispatcher)
        _services.eventDispatcher->removeAllEventListeners();

    stopAnimation();

    // scene caches: parsed bitmap fonts, and FreeType with the font files it had loaded.
    FontFNT::purgeCachedData();
    FontFreeType::shutdownLibrary();
    DrawPrimitives::free();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    // The texture loader reads its files through the file utilities, so it stops before they go
    // (waitForQuit finishes the load it is decoding).
    if (_textureCache)
        _textureCache->waitForQuit();
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    FileUtils::destroyInstance();
    AsyncTaskPool::destroyInstance();

    GL::invalidateStateCache();
    resetMatrixStack();

    RenderState::finalize();
    if (_textureCache)
        _textureCache->waitForQuit();
    _textureCache = nullptr;
}

void Director::purgeAndDestroy()
{
    resetEngineState();
    if (_openGLView) {
        // Ending the view also gives up the director's reference to it.
        _openGLView->end();
        (void)_openGLView.detach();
    }
    release();
}

void Director::performRestart()
{
    resetEngineState();
    RenderState::initialize();
    _textureCache = RefPtr<TextureCache>::adopt(new TextureCache());
    scheduleActionManager();
    PoolManager::getInstance()->getCurrentPool()->clear();
    startAnimation();
    if (ScriptEngineProtocol* scriptEngine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        ScriptEvent event(kRestartGame, nullptr);
        scriptEngine->sendEvent(&event);
    }
}

// ---- [DISPLAY-LINK] -----------------------------------------------------------------------------

DisplayLinkDirector::DisplayLinkDirector() = default;

DisplayLinkDirector::~DisplayLinkDirector() = default;

void DisplayLinkDirector::mainLoop()
{
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        // Destroys this director: nothing may touch it afterwards.
        purgeAndDestroy();
        return;
    }
    if (_restartDirectorInNextLoop) {
        _restartDirectorInNextLoop = false;
        performRestart();
        return;
    }
    if (!_invalid) {
        drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

void DisplayLinkDirector::setAnimationInterval(float seconds)
{
    // The display link is retimed from this value; a NaN, infinite or negative interval has no
    // meaning there and is ignored.
    if (!std::isfinite(seconds) || seconds < 0.0f)
        return;
    _animationInterval = seconds;
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::startAnimation()
{
    long seconds = 0;
    long microseconds = 0;
    if (readWallClock(seconds, microseconds)) {
        _lastUpdate.seconds = seconds;
        _lastUpdate.microseconds = microseconds;
    }
    _invalid = false;
    _mainThreadId = std::this_thread::get_id();
    if (Application* application = Application::getInstance())
        application->setAnimationInterval(_animationInterval);
    setNextDeltaTimeZero(true);
}

void DisplayLinkDirector::stopAnimation()
{
    _invalid = true;
}

} // namespace engine
