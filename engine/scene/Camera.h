// Camera: a node that holds a projection and derives its view from its own world transform. A
// scene renders once per visible camera inside it, in render order; during that pass the camera
// is the visiting camera and only nodes whose camera mask shares a bit with its flag draw. A
// camera also clears its target through a background brush, converts between world and screen
// points and culls boxes against its frustum.
#pragma once

#include <cstdint>

#include "foundation/math/Vec4.h"
#include "renderer/RenderView.h"
#include "renderer/Viewport.h"
#include "scene/Node.h"
#include "scene/Ray.h"
#include "scene/TransformChain.h"

namespace engine {

class CameraBackgroundBrush;
class Scene;

namespace experimental {
class FrameBuffer;
}

// The camera flags nodes are tested against; USER1.. mark extra cameras.
enum class CameraFlag {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

class Camera : public Node, public RenderView {
    friend class Scene;
    friend struct engine::Creation;

public:
    // The projection kind; a camera that neither initialisation has built has no kind yet (0).
    enum class Type {
        PERSPECTIVE = 1,
        ORTHOGRAPHIC = 2,
    };

    // A camera for the director's current projection, at depth 0.
    static Camera* create();
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    // The running scene's default camera, or null without a running scene.
    static Camera* getDefaultCamera();
    // The camera of the current scene pass; null outside passes.
    static const Camera* getVisitingCamera() { return _visitingCamera; }
    static void setVisitingCamera(Camera* camera)
    {
        _visitingCamera = camera;
        RenderView::setVisiting(camera);
    }
    static const experimental::Viewport& getDefaultViewport() { return _defaultViewport; }
    static void setDefaultViewport(const experimental::Viewport& viewport) { _defaultViewport = viewport; }

    bool initDefault();
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    Type getType() const { return _type; }
    float getNearPlane() const { return _nearPlane; }
    float getFarPlane() const { return _farPlane; }
    float getFieldOfView() const { return _fieldOfView; }
    float getAspectRatio() const { return _aspectRatio; }
    Vec2 getZoom() const { return _zoom; }

    CameraFlag getCameraFlag() const { return static_cast<CameraFlag>(_cameraFlag); }
    void setCameraFlag(CameraFlag flag) { _cameraFlag = static_cast<unsigned short>(flag); }

    // Order among cameras of one target; changing it re-sorts the scene's cameras.
    void setDepth(int8_t depth);
    int8_t getDepth() const { return _depth; }
    // (frame buffer id, or 127 without one) x 256 + depth; scenes render in ascending order.
    int getRenderOrder() const;

    // Turns the camera so that it looks at `target` (in its parent's space) with `up` as up.
    virtual void lookAt(const Vec3& target, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));

    const Mat4& getProjectionMatrix() const { return _projection; }
    // The inverse of the camera's world transform, recomputed when that transform moved.
    const Mat4& getViewMatrix() const;
    const Mat4& getViewProjectionMatrix() const;
    // Multiplies `projection` onto the current projection.
    void setAdditionalProjection(const Mat4& projection);
    // The distance in front of the camera of the transform's origin.
    float getDepthInView(const Mat4& transform) const override;
    // Whether any part of the axis-aligned box (world space) may be seen.
    bool isVisibleInFrustum(const AABB& box) const;

    // World point to screen (y down) and to drawing coordinates (y up), in window points.
    Vec2 project(const Vec3& src) const;
    Vec2 projectGL(const Vec3& src) const override;
    // RenderView: the renderer culls only through the running scene's default camera, to the
    // visible area of the view.
    bool cullsToVisibleArea() const override;
    Rect getVisibleArea() const override;
    void getCulling(RenderViewCulling* culling) const override;
    // Screen point (y down, z in 0..1) to world; the window size is used when none is given.
    Vec3 unproject(const Vec3& src) const;
    void unproject(const Size& viewport, const Vec3* src, Vec3* dst) const;
    Vec3 unprojectGL(const Vec3& src) const;
    void unprojectGL(const Size& viewport, const Vec3* src, Vec3* dst) const;

    void setBackgroundBrush(CameraBackgroundBrush* clearBrush);
    CameraBackgroundBrush* getBackgroundBrush() const { return _clearBrush; }
    bool isBrushValid();
    void clearBackground();

    void setFrameBufferObject(experimental::FrameBuffer* fbo);
    experimental::FrameBuffer* getFrameBufferObject() const { return _fbo; }
    void setViewport(const experimental::Viewport& viewport) { _viewport = viewport; }
    const experimental::Viewport& getViewport() const { return _viewport; }
    void applyFrameBufferObject() const;
    void applyViewport() const;
    void apply();

    // The viewport rectangle applyViewport sets, in whole pixels; out-of-range values are
    // clamped rather than converted with undefined results.
    void getViewportInPixels(int* x, int* y, int* width, int* height) const;

    // Moves the camera to another scene's list; null leaves the current one.
    void setScene(Scene* scene);
    bool isViewProjectionUpdated() const { return _viewProjectionUpdated; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    Camera();
    ~Camera() override;

    Scene* _scene = nullptr;
    Mat4 _projection;
    mutable Mat4 _view;
    mutable Mat4 _viewInv;
    mutable TransformChain _viewChain;
    mutable Mat4 _viewProjection;
    Vec3 _up;
    Type _type = Type(0);
    float _fieldOfView = 0.0f;
    Vec2 _zoom;
    float _aspectRatio = 0.0f;
    float _nearPlane = 0.0f;
    float _farPlane = 0.0f;
    mutable bool _viewProjectionDirty = true;
    bool _viewProjectionUpdated = false;
    unsigned short _cameraFlag = 1;
    mutable Frustum _frustum;
    mutable bool _frustumDirty = true;
    int8_t _depth = -1;
    RefPtr<CameraBackgroundBrush> _clearBrush;
    experimental::Viewport _viewport;
    RefPtr<experimental::FrameBuffer> _fbo;

    static Camera* _visitingCamera;
    static experimental::Viewport _defaultViewport;
};

} // namespace engine
