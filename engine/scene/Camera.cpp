// Camera: projections, the cached view and view-projection matrices, screen conversions, frustum
// culling, render order and the scene's camera list.
#include "scene/Camera.h"

#include <algorithm>
#include <cstring>

#include <GLES2/gl2.h>

#include "foundation/base/Utils.h"
#include "platform/GLView.h"
#include "renderer/FrameBuffer.h"
#include "scene/CameraBackgroundBrush.h"
#include "scene/Scene.h"
#include "scene/SceneHost.h"

namespace engine {

// Written through setVisitingCamera, which passes the same camera to RenderView so that the two
// stay in step. It is a plain pointer and does not keep the camera alive.
Camera* Camera::_visitingCamera = nullptr;
// Shared by all cameras that have no frame buffer; those with one use their own _viewport instead.
experimental::Viewport Camera::_defaultViewport;

namespace {

// The view's viewport becomes the default viewport. Installed with this file, so wherever
// cameras exist.
void cameraTakeViewViewport(float left, float bottom, float width, float height)
{
    Camera::setDefaultViewport(experimental::Viewport(left, bottom, width, height));
}

// The constant exists only so that its initialiser runs the call; the comma expression then yields
// true. It must stay below _defaultViewport: statics of one file are built in order of definition,
// so the viewport exists before the sink can write to it.
[[maybe_unused]] const bool kCameraViewportSinkInstalled =
    (GLView::setViewportSink(&cameraTakeViewViewport), true);

} // namespace

Camera::Camera()
{
    _clearBrush = CameraBackgroundBrush::createDepthBrush(1.0f);
}

Camera::~Camera()
{
    // A camera freed while still listed (a scene that was never left) must not stay there.
    setScene(nullptr);
}

Camera* Camera::create()
{
    // Depth starts at -1, and only this factory raises it to 0. A perspective or orthographic
    // camera left at its initial depth therefore renders before a default camera on the same
    // target.
    Camera* camera = createInitialised<Camera>([](Camera* c) { return c->initDefault(); });
    if (camera)
        camera->setDepth(0);
    return camera;
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane)
{
    return createInitialised<Camera>(
        [&](Camera* c) { return c->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane); });
}

Camera* Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane)
{
    return createInitialised<Camera>(
        [&](Camera* c) { return c->initOrthographic(zoomX, zoomY, nearPlane, farPlane); });
}

Camera* Camera::getDefaultCamera()
{
    SceneHost* host = SceneHost::current();
    Scene* scene = host ? host->getRunningScene() : nullptr;
    return scene ? scene->getDefaultCamera() : nullptr;
}

// Without a host this still succeeds, but the camera keeps type 0 and has no projection set up
// until one of the other init methods runs.
bool Camera::initDefault()
{
    SceneHost* host = SceneHost::current();
    if (!host)
        return true;
    Size size = host->getWinSize();
    switch (host->getProjection()) {
    case SceneHost::Projection::_2D:
        // The depth range reaches to both sides of z = 0, where the camera is placed, so nodes
        // with negative and positive z both fit. One unit equals one window point, with the origin
        // at the lower left.
        initOrthographic(size.width, size.height, -1024.0f, 1024.0f);
        setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
        setRotation3D(Vec3(0.0f, 0.0f, 0.0f));
        break;
    case SceneHost::Projection::_3D: {
        float zeye = host->getZEye();
        initPerspective(60.0f, size.width / size.height, 10.0f, zeye + size.height / 2.0f);
        Vec3 eye(size.width / 2.0f, size.height / 2.0f, zeye);
        Vec3 center(size.width / 2.0f, size.height / 2.0f, 0.0f);
        Vec3 up(0.0f, 1.0f, 0.0f);
        // The position has to be set before lookAt, which computes its direction from
        // getPosition3D.
        setPosition3D(eye);
        lookAt(center, up);
        break;
    }
    default:
        break;
    }
    return true;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane)
{
    _fieldOfView = fieldOfView;
    _aspectRatio = aspectRatio;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createPerspective(_fieldOfView, _aspectRatio, _nearPlane, _farPlane, &_projection);
    // getViewMatrix detects only movement of the camera, so a new projection must mark both caches
    // itself. There are two flags because the matrix and the frustum are refreshed separately,
    // each on its first use.
    RenderView::noteChange();
    _viewProjectionDirty = true;
    _frustumDirty = true;
    _type = Type::PERSPECTIVE;
    return true;
}

bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane)
{
    _zoom.set(zoomX, zoomY);
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createOrthographicOffCenter(0.0f, _zoom.x, 0.0f, _zoom.y, _nearPlane, _farPlane, &_projection);
    RenderView::noteChange();
    _viewProjectionDirty = true;
    _frustumDirty = true;
    _type = Type::ORTHOGRAPHIC;
    return true;
}

void Camera::setDepth(int8_t depth)
{
    if (_depth == depth)
        return;
    _depth = depth;
    // The depth is part of getRenderOrder, so the scene's sorted list is out of date once it
    // changes.
    if (_scene)
        _scene->setCameraOrderDirty();
}

int Camera::getRenderOrder() const
{
    // Depth spans -128 to 127, so the 256 steps between ids keep targets from overlapping. Frame
    // buffer 3 at depth -1 gives 3 x 256 - 1 = 767; no frame buffer at depth 0 gives 32512, so
    // buffers with ids below 127 render before the screen.
    int result = (_fbo ? static_cast<int>(_fbo->getFID()) : 127) << 8;
    result += _depth;
    return result;
}

void Camera::lookAt(const Vec3& target, const Vec3& up)
{
    Vec3 upv(up);
    upv.normalize();
    Vec3 zaxis;
    // The camera looks along its negative z axis, so z points from the target back to the camera.
    // From (0, 0, 10) towards the origin, z is (0, 0, 1), x is (1, 0, 0) and y is (0, 1, 0): no
    // rotation. The target must differ from the position and `up` must not be parallel to the view
    // direction, or the axes are undefined.
    Vec3::subtract(getPosition3D(), target, &zaxis);
    zaxis.normalize();
    Vec3 xaxis;
    Vec3::cross(upv, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    Mat4 rotation;
    rotation.m[0] = xaxis.x;
    rotation.m[1] = xaxis.y;
    rotation.m[2] = xaxis.z;
    rotation.m[3] = 0.0f;
    rotation.m[4] = yaxis.x;
    rotation.m[5] = yaxis.y;
    rotation.m[6] = yaxis.z;
    rotation.m[7] = 0.0f;
    rotation.m[8] = zaxis.x;
    rotation.m[9] = zaxis.y;
    rotation.m[10] = zaxis.z;
    rotation.m[11] = 0.0f;

    Quaternion quaternion;
    Quaternion::createFromRotationMatrix(rotation, &quaternion);
    quaternion.normalize();
    setRotationQuat(quaternion);
}

const Mat4& Camera::getViewMatrix() const
{
    // While the transforms from the camera up to the root are the ones its world transform was
    // last made of, that world transform (and so the view) is the same.
    if (_viewChain.holds(this))
        return _view;
    Mat4 viewInv(getNodeToWorldTransform());
    // A bitwise comparison: when the transform was rebuilt with the same result, the inverse, the
    // view-projection and the frustum are all kept. _view and _viewInv must only change together,
    // or this test would keep a stale view.
    if (std::memcmp(viewInv.m, _viewInv.m, sizeof(viewInv.m)) != 0) {
        _viewProjectionDirty = true;
        _frustumDirty = true;
        _viewInv = viewInv;
        _view = viewInv.getInversed();
    }
    _viewChain.note(this);
    return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const
{
    // Called for its side effect: a move sets _viewProjectionDirty, which is tested next.
    getViewMatrix();
    if (_viewProjectionDirty) {
        _viewProjectionDirty = false;
        Mat4::multiply(_projection, _view, &_viewProjection);
    }
    return _viewProjection;
}

void Camera::setAdditionalProjection(const Mat4& projection)
{
    // Calls accumulate, each applied after the projection already in place. Running
    // initPerspective or initOrthographic again discards them.
    _projection = projection * _projection;
    RenderView::noteChange();
    _viewProjectionDirty = true;
    _frustumDirty = true;
    getViewProjectionMatrix();
}

float Camera::getDepthInView(const Mat4& transform) const
{
    // The view matrix is that inverse, kept until the camera moves.
    const Mat4& viewMat = getViewMatrix();
    // Only the z row of the view transform is needed, negated because the view looks along
    // negative z. For an unrotated camera at z = 10 and an origin at z = 4 this is -(4 - 10) = 6;
    // points behind the camera come out negative.
    return -(viewMat.m[2] * transform.m[12] + viewMat.m[6] * transform.m[13] +
             viewMat.m[10] * transform.m[14] + viewMat.m[14]);
}

bool Camera::isVisibleInFrustum(const AABB& box) const
{
    // Notices a move made since the view was last read, which marks the frustum dirty.
    getViewMatrix();
    if (_frustumDirty) {
        _frustum.initFrustum(this);
        _frustumDirty = false;
    }
    return !_frustum.isOutOfFrustum(box);
}

Vec2 Camera::project(const Vec3& src) const
{
    Size viewport = SceneHost::current()->getWinSize();
    Vec4 clipPos;
    getViewProjectionMatrix().transformVector(Vec4(src.x, src.y, src.z, 1.0f), &clipPos);
    float ndcX = clipPos.x / clipPos.w;
    float ndcY = clipPos.y / clipPos.w;
    // In a 960 x 640 window, normalised (0, 0.5) becomes x = 480 and y = (1 - 0.75) x 640 = 160,
    // measured from the top.
    return Vec2((ndcX + 1.0f) * 0.5f * viewport.width, (1.0f - (ndcY + 1.0f) * 0.5f) * viewport.height);
}

bool Camera::cullsToVisibleArea() const
{
    SceneHost* host = SceneHost::current();
    Scene* scene = host ? host->getRunningScene() : nullptr;
    return scene && scene->getDefaultCamera() == this;
}

Rect Camera::getVisibleArea() const
{
    SceneHost* host = SceneHost::current();
    return host ? Rect(host->getVisibleOrigin(), host->getVisibleSize()) : Rect::ZERO;
}

Vec2 Camera::projectGL(const Vec3& src) const
{
    return projectToWindow(getViewProjectionMatrix(), SceneHost::current()->getWinSize(), src);
}

void Camera::getCulling(RenderViewCulling* culling) const
{
    culling->culls = cullsToVisibleArea();
    // The area, matrix and viewport are filled in only when culling applies; otherwise they keep
    // what the caller had there.
    if (culling->culls) {
        culling->visibleArea = getVisibleArea();
        culling->viewProjection = getViewProjectionMatrix();
        culling->viewport = SceneHost::current()->getWinSize();
    }
    // The view follows the camera's world transform, which stands with the transform count
    // unless a node up the chain does not report its changes.
    culling->steady = !culling->culls || _viewChain.trusts(this);
}

Vec3 Camera::unproject(const Vec3& src) const
{
    Vec3 dst;
    unproject(SceneHost::current()->getWinSize(), &src, &dst);
    return dst;
}

void Camera::unproject(const Size& viewport, const Vec3* src, Vec3* dst) const
{
    if (!src || !dst)
        return;
    // Undoes the mapping in project: (480, 160) in a 960 x 640 viewport becomes (0.5, 0.75), then
    // (0, 0.5) in the -1..1 range. A z of 0 is the near plane and 1 the far plane.
    Vec4 screen(src->x / viewport.width, (viewport.height - src->y) / viewport.height, src->z, 1.0f);
    screen.x = screen.x * 2.0f - 1.0f;
    screen.y = screen.y * 2.0f - 1.0f;
    screen.z = screen.z * 2.0f - 1.0f;
    getViewProjectionMatrix().getInversed().transformVector(screen, &screen);
    // Undoes the perspective division; a zero w leaves the coordinates undivided.
    if (screen.w != 0.0f) {
        screen.x /= screen.w;
        screen.y /= screen.w;
        screen.z /= screen.w;
    }
    dst->set(screen.x, screen.y, screen.z);
}

Vec3 Camera::unprojectGL(const Vec3& src) const
{
    Vec3 dst;
    unprojectGL(SceneHost::current()->getWinSize(), &src, &dst);
    return dst;
}

void Camera::unprojectGL(const Size& viewport, const Vec3* src, Vec3* dst) const
{
    if (!src || !dst)
        return;
    // Differs from unproject only in y, which already runs upward here and is not flipped.
    Vec4 screen(src->x / viewport.width, src->y / viewport.height, src->z, 1.0f);
    screen.x = screen.x * 2.0f - 1.0f;
    screen.y = screen.y * 2.0f - 1.0f;
    screen.z = screen.z * 2.0f - 1.0f;
    getViewProjectionMatrix().getInversed().transformVector(screen, &screen);
    if (screen.w != 0.0f) {
        screen.x /= screen.w;
        screen.y /= screen.w;
        screen.z /= screen.w;
    }
    dst->set(screen.x, screen.y, screen.z);
}

void Camera::setBackgroundBrush(CameraBackgroundBrush* clearBrush)
{
    _clearBrush = clearBrush;
}

bool Camera::isBrushValid()
{
    return _clearBrush != nullptr && _clearBrush->isValid();
}

void Camera::clearBackground()
{
    if (_clearBrush)
        _clearBrush->drawBackground(this);
}

void Camera::setFrameBufferObject(experimental::FrameBuffer* fbo)
{
    _fbo = fbo;
    // The render order contains the frame buffer's id, so a new target can move the camera in the
    // list.
    if (_scene)
        _scene->setCameraOrderDirty();
}

void Camera::applyFrameBufferObject() const
{
    if (_fbo)
        _fbo->applyFBO();
    else
        experimental::FrameBuffer::applyDefaultFBO();
}

void Camera::getViewportInPixels(int* x, int* y, int* width, int* height) const
{
    float left = _defaultViewport._left;
    float bottom = _defaultViewport._bottom;
    float w = _defaultViewport._width;
    float h = _defaultViewport._height;
    if (_fbo) {
        // The camera's own viewport is a fraction of its frame buffer.
        const float fboWidth = static_cast<float>(_fbo->getWidth());
        const float fboHeight = static_cast<float>(_fbo->getHeight());
        // A viewport of (0, 0, 0.5, 1) on a 512 x 256 buffer gives 256 x 256 pixels.
        left = _viewport._left * fboWidth;
        bottom = _viewport._bottom * fboHeight;
        w = _viewport._width * fboWidth;
        h = _viewport._height * fboHeight;
    }
    // Callers may pass null for values they do not need.
    if (x)
        *x = utils::clampToInt(left);
    if (y)
        *y = utils::clampToInt(bottom);
    if (width)
        *width = utils::clampToInt(w);
    if (height)
        *height = utils::clampToInt(h);
}

void Camera::applyViewport() const
{
    int x = 0, y = 0, width = 0, height = 0;
    getViewportInPixels(&x, &y, &width, &height);
    glViewport(x, y, width, height);
}

void Camera::apply()
{
    applyFrameBufferObject();
    applyViewport();
}

void Camera::setScene(Scene* scene)
{
    if (_scene == scene)
        return;
    if (_scene) {
        // Erasing keeps the remaining cameras in order, so only the scene that gains a camera is
        // marked for sorting.
        std::vector<Camera*>& cameras = _scene->_cameras;
        auto found = std::find(cameras.begin(), cameras.end(), this);
        if (found != cameras.end())
            cameras.erase(found);
        _scene = nullptr;
    }
    if (scene) {
        _scene = scene;
        std::vector<Camera*>& cameras = _scene->_cameras;
        if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
            cameras.push_back(this);
            _scene->setCameraOrderDirty();
        }
    }
}

void Camera::onEnter()
{
    // A scene assigned through setScene before entering is kept.
    if (_scene == nullptr) {
        Scene* scene = getScene();
        if (scene)
            setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit()
{
    setScene(nullptr);
    Node::onExit();
}

void Camera::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Reports movement only: a changed projection does not set it.
    _viewProjectionUpdated = _transformUpdated;
    Node::visit(renderer, parentTransform, parentFlags);
}

} // namespace engine
