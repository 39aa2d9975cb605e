// engine::GLNode: a node whose script draws it with the gl functions. Each frame it queues a
// custom command; when the renderer runs it, the node calls "draw" of its own script object with
// its transform loaded as the model-view matrix.
#pragma once

#include "renderer/CustomCommand.h"
#include "scene/Node.h"

namespace engine {

class GLNode : public Node {
public:
    GLNode() = default;
    ~GLNode() override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void callScriptDraw(const Mat4& transform, uint32_t flags);

private:
    CustomCommand _customCommand;
    // A draw function that keeps throwing is reported the first time only, until one succeeds.
    bool _drawFailed = false;
};

} // namespace engine
