// RenderView: the view of the current pass.
#include "renderer/RenderView.h"

namespace engine {

namespace {
const RenderView* renderViewVisiting = nullptr;
}

const RenderView* RenderView::getVisiting()
{
    return renderViewVisiting;
}

void RenderView::setVisiting(const RenderView* view)
{
    renderViewVisiting = view;
    noteChange();
}

} // namespace engine
