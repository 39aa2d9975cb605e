// RenderView: the view the renderer culls against. The camera of the current scene pass pushes
// itself here for the length of the pass, so that the renderer can test what it is given against
// the visible area without knowing the scene graph.
#pragma once

#include <cstdint>

#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"

namespace engine {

// What culling through a view reads, taken in one call: whether the view culls, its visible
// area, and what projectGL projects with.
struct RenderViewCulling {
    bool culls = false;
    Rect visibleArea;
    Mat4 viewProjection;
    Size viewport;
    // Whether it stays as taken while RenderView::getChangeCount stands; false for a view that
    // follows something that changes without moving the count.
    bool steady = false;
};

class RenderView {
public:
    // Whether what is drawn through this view is culled to it: only the running scene's default
    // camera culls.
    virtual bool cullsToVisibleArea() const = 0;
    // The visible area, in points.
    virtual Rect getVisibleArea() const = 0;
    // A world position to window coordinates (origin bottom-left), in points.
    virtual Vec2 projectGL(const Vec3& world) const = 0;
    // How far in front of the view a model-view transform's origin lies; 3D commands are
    // sorted by it.
    virtual float getDepthInView(const Mat4& transform) const = 0;
    // Whether it culls, the visible area and the projection, as the three calls above give them.
    virtual void getCulling(RenderViewCulling* culling) const = 0;

    // A world position through `viewProjection` to window coordinates (origin bottom-left) of a
    // view of `viewport` points: projectGL's arithmetic.
    static Vec2 projectToWindow(const Mat4& viewProjection, const Size& viewport, const Vec3& world)
    {
        Vec4 clipPos;
        viewProjection.transformVector(Vec4(world.x, world.y, world.z, 1.0f), &clipPos);
        const float ndcX = clipPos.x / clipPos.w;
        const float ndcY = clipPos.y / clipPos.w;
        return Vec2((ndcX + 1.0f) * 0.5f * viewport.width, (ndcY + 1.0f) * 0.5f * viewport.height);
    }

    // The view of the current pass; null outside passes. Valid until the pass ends. Setting it
    // moves the change count.
    static const RenderView* getVisiting();
    static void setVisiting(const RenderView* view);

    // A count that moves whenever what a view's culling is made of may have changed: the view of
    // the pass, any node's transform, a camera's projection, the director's projection (the
    // window's size and design resolution). While it stands and the view is the same, a culling
    // taken steady is as the view would give it now.
    static uint64_t getChangeCount() { return s_changes; }
    static void noteChange() { ++s_changes; }

protected:
    ~RenderView() = default;

private:
    static inline uint64_t s_changes = 0;
};

} // namespace engine
