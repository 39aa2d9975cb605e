// The director: one frame per mainLoop, the scene stack and its switches, the matrix stacks and
// the window projection, and the three ways the engine is taken down (reset, purge, restart).
//
// Sections: [ACTION PRIORITY, SMOOTHING, SIDES] [SINGLETON] [FRAME] [SERVICES] [VIEW] [MATRICES]
// [STATISTICS] [SCENES] [TEARDOWN] [DISPLAY-LINK]
#include "director/Director.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "director/LabelStatsImage.h"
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
#include "scene/LabelAtlas.h"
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

#include "scene/actions/TransitionScene.h"

namespace engine {

// ---- [ACTION PRIORITY, SMOOTHING, SIDES] --------------------------------------------------------

namespace {

// The action manager must step before every other per-frame update.
constexpr int kDirectorActionManagerPriority = std::numeric_limits<int>::min();

// Statistics smoothing is shared by the whole process, not kept per director.
float directorSmoothedSecondsPerFrame = 0.0f;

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

    _runningScene = nullptr;
    _nextScene = nullptr;
    _notificationNode = nullptr;
    if (!_scenesStack)
        _scenesStack = std::make_unique<Vector<Scene*>>();
    _scenesStack->reserve(15);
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
    dropSceneRequests();
    _runningScene = nullptr;
    _nextScene = nullptr;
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

    _scenesStack.reset();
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

    if (_nextScene)
        enterNextScene();

    pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);

    if (_runningScene) {
        _runningScene->stepPhysicsAndNavigation(_deltaTime);
        if (_renderer)
            _renderer->clearDrawStats();
        // Rendering needs somewhere to queue commands; without a renderer the scene is not
        // visited.
        if (_renderer)
            _runningScene->render(_renderer.get());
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

// ---- [STATISTICS] -------------------------------------------------------------------------------

void Director::drawStatistics()
{
    if (_isStatusLabelUpdated) {
        buildStatisticsLabels();
        _isStatusLabelUpdated = false;
    }

    _accumDt += _deltaTime;

    if (_displayStats && _FPSLabel && _drawnBatchesLabel && _drawnVerticesLabel) {
        // statistics overlay: smoothed frame rate, the three label texts and their visits. The
        // smoothing and the last counts shown are kept for the whole process.
        static float smoothedDelta = 0.016f;
        static unsigned long lastShownBatches = 0;
        static unsigned long lastShownVertices = 0;
        smoothedDelta = _deltaTime * 0.1f + smoothedDelta * 0.9f;
        _frameRate = 1.0f / smoothedDelta;
        if (_accumDt > 0.1f) {
            // "%.1f / %.3f", in the "C" locale whatever the process locale is.
            char text[64];
            char* end = text + sizeof(text);
            auto written = std::to_chars(text, end - 16, _frameRate, std::chars_format::fixed, 1);
            char* at = written.ec == std::errc() ? written.ptr : text;
            for (const char* separator = " / "; *separator; ++separator)
                *at++ = *separator;
            written = std::to_chars(at, end - 1, _secondsPerFrame, std::chars_format::fixed, 3);
            at = written.ec == std::errc() ? written.ptr : at;
            _FPSLabel->setString(std::string(text, at));
            _accumDt = 0.0f;
        }
        const auto batches = static_cast<unsigned long>(_renderer ? _renderer->getDrawnBatches() : 0);
        const auto vertices = static_cast<unsigned long>(_renderer ? _renderer->getDrawnVertices() : 0);
        char count[32];
        if (batches != lastShownBatches) {
            std::snprintf(count, sizeof(count), "GL calls:%6lu", batches);
            _drawnBatchesLabel->setString(count);
            lastShownBatches = batches;
        }
        if (vertices != lastShownVertices) {
            std::snprintf(count, sizeof(count), "GL verts:%6lu", vertices);
            _drawnVerticesLabel->setString(count);
            lastShownVertices = vertices;
        }
        if (_renderer) {
            _drawnVerticesLabel->visit(_renderer.get(), Mat4::IDENTITY, 0);
            _drawnBatchesLabel->visit(_renderer.get(), Mat4::IDENTITY, 0);
            _FPSLabel->visit(_renderer.get(), Mat4::IDENTITY, 0);
        }
    }
}

void Director::buildStatisticsLabels()
{
    // statistics overlay: the three LabelAtlas labels over the embedded glyph image, registered
    // in the texture cache as "/cc_fps_images". Until they exist no statistics are drawn.
    std::string fpsText = "00.0";
    std::string batchesText = "000";
    std::string verticesText = "00000";
    if (_FPSLabel) {
        fpsText = _FPSLabel->getString();
        batchesText = _drawnBatchesLabel->getString();
        verticesText = _drawnVerticesLabel->getString();
        releaseStatisticsLabels();
        if (_textureCache)
            _textureCache->removeTextureForKey("/cc_fps_images");
        if (FileUtils* fileUtils = FileUtils::getInstance())
            fileUtils->purgeCachedEntries();
    }
    if (!_textureCache)
        return;

    const Texture2D::PixelFormat currentFormat = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    auto image = RefPtr<Image>::adopt(new (std::nothrow) Image());
    if (!image || !image->initWithImageData(getStatsImageData(), getStatsImageDataLength())) {
        Texture2D::setDefaultAlphaPixelFormat(currentFormat);
        return;
    }
    Texture2D* texture = _textureCache->addImage(image, "/cc_fps_images");

    const float scale = _services.contentScaleFactor > 0.0f ? _services.contentScaleFactor : 1.0f;
    RefPtr<LabelAtlas>* labels[] = {&_FPSLabel, &_drawnBatchesLabel, &_drawnVerticesLabel};
    const std::string* texts[] = {&fpsText, &batchesText, &verticesText};
    for (int i = 0; i < 3; ++i) {
        LabelAtlas* label = LabelAtlas::create();
        if (!label)
            continue;
        label->setIgnoreContentScale(true);
        label->initWithString(*texts[i], texture, 12, 32, '.');
        label->setScale(1.0f / scale);
        *labels[i] = label;
    }
    Texture2D::setDefaultAlphaPixelFormat(currentFormat);

    const int spacing = static_cast<int>(22.0f / scale);
    const Vec2 origin = _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
    if (_drawnVerticesLabel)
        _drawnVerticesLabel->setPosition(Vec2(origin.x, origin.y + static_cast<float>(2 * spacing)));
    if (_drawnBatchesLabel)
        _drawnBatchesLabel->setPosition(Vec2(origin.x, origin.y + static_cast<float>(spacing)));
    if (_FPSLabel)
        _FPSLabel->setPosition(origin);
}

void Director::releaseStatisticsLabels()
{
    // statistics overlay: the three labels go with the director's state.
    _FPSLabel = nullptr;
    _drawnBatchesLabel = nullptr;
    _drawnVerticesLabel = nullptr;
}

void Director::updateSecondsPerFrame()
{
    long seconds = 0;
    long microseconds = 0;
    if (!readWallClock(seconds, microseconds))
        return;
    const double elapsed = static_cast<double>(seconds - _lastUpdate.seconds) +
                           static_cast<double>(microseconds - _lastUpdate.microseconds) / 1000000.0;
    _secondsPerFrame = static_cast<float>(elapsed * 0.1 + directorSmoothedSecondsPerFrame * 0.9);
    directorSmoothedSecondsPerFrame = _secondsPerFrame;
}

// ---- [SCENES] -----------------------------------------------------------------------------------

namespace {
// A transition the director plays: one with an in scene (one a script made by `new` and never
// initialised is a plain scene to the director).
TransitionScene* directorTransition(Scene* scene)
{
    auto* transition = dynamic_cast<TransitionScene*>(scene);
    return transition && transition->getInScene() ? transition : nullptr;
}

// One the director can still start: a transition plays once.
TransitionScene* directorUnplayedTransition(Scene* scene)
{
    TransitionScene* transition = directorTransition(scene);
    return transition && !transition->hasPlayed() ? transition : nullptr;
}
} // namespace

bool Director::isSceneInUse(Scene* scene) const
{
    if (!scene)
        return false;
    if (scene == _runningScene || scene == _nextScene)
        return true;
    if (TransitionScene* transition = directorTransition(_runningScene))
        if (scene == transition->getInScene() || scene == transition->getOutScene())
            return true;
    return _scenesStack && _scenesStack->contains(scene);
}

void Director::replaceOnStack(Scene* scene, Scene* by)
{
    for (size_t i = 0; _scenesStack && i < _scenesStack->size(); ++i)
        if (_scenesStack->at(i) == scene)
            _scenesStack->replace(i, by);
}

void Director::letGoOfScenes(const std::vector<RefPtr<Scene>>& scenes)
{
    // A scene still running is left to the next switch, which exits it first. A transition that
    // never played takes its in scene with it.
    HeldWork<HeldSceneRequest>::Busy hooks(_sceneRequests);
    for (const RefPtr<Scene>& scene : scenes) {
        if (!scene || isSceneInUse(scene))
            continue;
        if (TransitionScene* transition = directorUnplayedTransition(scene))
            transition->leave(false, [this](Scene* held) { return isSceneInUse(held); });
        else
            scene->cleanup();
    }
}

void Director::enterNextScene()
{
    RefPtr<Scene> leaving = _runningScene;
    RefPtr<Scene> coming = _nextScene;
    _nextScene = nullptr;
    // Asked for and taken back before the switch (a push, then a pop): nothing leaves or comes.
    if (coming == leaving) {
        if (!directorTransition(_runningScene))
            applySceneRequests();
        return;
    }
    // The hooks below may ask for other scenes: those requests wait until the switch is over.
    std::optional<HeldWork<HeldSceneRequest>::Busy> hooks(std::in_place, _sceneRequests);

    // A transition goes for good when the director leaves it; where it is still on the stack
    // (something was pushed over it) its in scene takes its place. The in scene runs on when the
    // director moves to it, or to another transition, which then starts from it.
    Scene* from = leaving;
    if (TransitionScene* transition = directorTransition(leaving)) {
        Scene* in = transition->getInScene();
        const bool goesOn = coming == in || directorUnplayedTransition(coming);
        replaceOnStack(transition, in);
        transition->leave(goesOn, [this, &coming](Scene* scene) {
            TransitionScene* next = directorTransition(coming);
            return scene == coming || (next && scene == next->getInScene()) || _scenesStack->contains(scene);
        });
        from = goesOn ? in : nullptr;
    }

    // A transition into the scene running now, or one that has played already, stands for its in
    // scene: that scene comes plainly. So does one into another transition, which would enter
    // and exit the scenes a second time: only the innermost of such a chain plays.
    const char* refused = nullptr;
    while (TransitionScene* transition = directorTransition(coming)) {
        Scene* in = transition->getInScene();
        const char* why = nullptr;
        if (transition->hasPlayed() || in == from)
            why = "Director: a transition into the scene running now, or one that has played, plays nothing";
        else if (directorTransition(in))
            why = "Director: a transition into another transition plays only the innermost";
        else
            break;
        // One line a switch, however long the chain.
        if (!refused)
            refused = why;
        RefPtr<TransitionScene> dropped = transition;
        RefPtr<Scene> held = in;
        replaceOnStack(transition, held);
        coming = held;
        if (dropped.get() != leaving.get())
            dropped->leave(true,
                           [this, &held](Scene* scene) { return scene == held || isSceneInUse(scene); });
    }
    if (refused)
        log("%s", refused);

    // The scene left goes (when nothing else holds it) before the next one comes in.
    _runningScene = coming;
    if (TransitionScene* transition = directorUnplayedTransition(coming)) {
        // It leaves the scene running now, whatever ran when it was made, and exits it at its end.
        transition->startFrom(from);
        leaving = nullptr;
        transition->onEnter();
        transition->onEnterTransitionDidFinish();
    } else if (from != coming) {
        if (from) {
            from->onExitTransitionDidStart();
            from->onExit();
            // Cleaned up when it has left the stack for good, whatever request was the last.
            if (!isSceneInUse(from))
                from->cleanup();
        }
        leaving = nullptr;
        coming->onEnter();
        coming->onEnterTransitionDidFinish();
    }
    hooks.reset();

    // A transition that has just come in is still switching: what its hooks asked for waits for
    // its hand-over.
    if (!directorTransition(_runningScene))
        applySceneRequests();
}

void Director::askForScene(SceneRequest kind, Scene* scene, int level)
{
    if (!_scenesStack)
        return;
    // The hand-over of the running transition (its in scene in its place) ends the switch that
    // requests held through the transition wait for: it comes before them.
    TransitionScene* transition = directorTransition(_runningScene);
    if (kind == SceneRequest::Replace && !_sceneRequests.busy() && transition &&
        (!_nextScene || _nextScene == transition) && scene == transition->getInScene()) {
        applySceneRequest({kind, scene, level});
        return;
    }
    _sceneRequests.hold({kind, scene, level});
    if (!_sceneRequests.busy())
        applySceneRequests();
}

void Director::applySceneRequests()
{
    // Each taken out before it is applied: the hooks it runs may ask for more, which queue behind
    // and are applied in turn.
    while (!_sceneRequests.busy() &&
           _sceneRequests.runHeld([this](const HeldSceneRequest& request) { applySceneRequest(request); })) {
    }
}

void Director::dropSceneRequests()
{
    _sceneRequests.drop();
}

void Director::applySceneRequest(const HeldSceneRequest& request)
{
    std::vector<RefPtr<Scene>> removed;
    switch (request.kind) {
    case SceneRequest::Push:
        _sendCleanupToScene = false;
        _scenesStack->pushBack(request.scene);
        _nextScene = request.scene;
        break;
    case SceneRequest::Replace:
        // The scene already chosen next, even before any runs: it would be on the stack twice.
        if (request.scene == _nextScene)
            return;
        // Before the first switch it is a run: pushed over the scene still to come, which a pop
        // from it shows.
        if (!_runningScene) {
            applySceneRequest({SceneRequest::Push, request.scene, 0});
            startAnimation();
            return;
        }
        _sendCleanupToScene = true;
        if (_scenesStack->empty()) {
            _scenesStack->pushBack(request.scene);
        } else {
            removed.push_back(_scenesStack->back());
            _scenesStack->replace(_scenesStack->size() - 1, request.scene);
        }
        _nextScene = request.scene;
        break;
    case SceneRequest::Pop:
        if (_scenesStack->empty())
            return;
        // A scene chosen next is the top: it goes with the pop.
        _nextScene = nullptr;
        removed.push_back(_scenesStack->back());
        _scenesStack->popBack();
        if (_scenesStack->empty()) {
            end();
        } else {
            _sendCleanupToScene = true;
            _nextScene = _scenesStack->back();
        }
        break;
    case SceneRequest::PopToLevel:
        if (request.level == 0) {
            end();
            return;
        }
        if (static_cast<size_t>(request.level) >= _scenesStack->size())
            return;
        _nextScene = nullptr;
        while (_scenesStack->size() > static_cast<size_t>(request.level)) {
            removed.push_back(_scenesStack->back());
            _scenesStack->popBack();
        }
        _nextScene = _scenesStack->back();
        _sendCleanupToScene = true;
        break;
    }
    letGoOfScenes(removed);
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
        askForScene(SceneRequest::Push, scene);
}

void Director::replaceScene(Scene* scene)
{
    if (scene)
        askForScene(SceneRequest::Replace, scene);
}

void Director::popScene()
{
    askForScene(SceneRequest::Pop, nullptr);
}

void Director::popToRootScene()
{
    popToSceneStackLevel(1);
}

void Director::popToSceneStackLevel(int level)
{
    if (level >= 0)
        askForScene(SceneRequest::PopToLevel, nullptr, level);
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
    // Only compared, never followed: the scene may be gone once released.
    const auto formerRunningScene = reinterpret_cast<std::uintptr_t>(_runningScene.get());
    // What the hooks and listeners ask for from here on is dropped with the stack.
    std::optional<HeldWork<HeldSceneRequest>::Busy> hooks(std::in_place, _sceneRequests);
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;

    dispatchDirectorEvent(_eventResetDirector);

    if (_services.scheduler)
        _services.scheduler->unscheduleAll();

    if (_scenesStack) {
        // The scenes waiting under the running one still have paused actions, and the action
        // manager outlives a restart: without a cleanup their trees would never be freed.
        for (Scene* scene : *_scenesStack)
            if (reinterpret_cast<std::uintptr_t>(scene) != formerRunningScene)
                scene->cleanup();
        _scenesStack->clear();
    }
    hooks.reset();
    dropSceneRequests();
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
