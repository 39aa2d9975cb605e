// The base render command: global order and 3D placement.
#include "renderer/RenderCommand.h"

#include "renderer/RenderView.h"

namespace engine {

RenderCommand::~RenderCommand() = default;

void RenderCommand::init(float globalOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    _globalOrder = globalOrder;
    if (flags & FLAGS_RENDER_AS_3D) {
        // Outside a camera pass there is no view to measure depth in; the last depth stands.
        if (const RenderView* view = RenderView::getVisiting())
            _depth = view->getDepthInView(modelViewTransform);
        _is3D = true;
    } else {
        _is3D = false;
        _depth = 0.0f;
    }
}

} // namespace engine
