// RenderView: the view the renderer culls against. The camera of the current scene pass pushes
// itself here for the length of the pass, so that the renderer can test what it is given against
// the visible area without knowing the scene graph.
#pragma once

#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec3.h"

namespace engine {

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

    // The view of the current pass; null outside passes. Valid until the pass ends.
    static const RenderView* getVisiting();
    static void setVisiting(const RenderView* view);

protected:
    ~RenderView() = default;
};

} // namespace engine
