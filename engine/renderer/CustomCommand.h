// engine::CustomCommand: a render command that runs a callback at its place in the render queue,
// for drawing code that issues its own GL calls. The renderer draws everything batched before it
// first, so the callback sees GL in the order the commands were queued.
#pragma once

#include <functional>

#include "renderer/RenderCommand.h"

namespace engine {

class CustomCommand : public RenderCommand {
public:
    CustomCommand();
    ~CustomCommand() override;

    void init(float globalOrder, const Mat4& modelViewTransform, uint32_t flags);
    // Only the global order changes; 3D flag and depth keep their values.
    void init(float globalOrder);

    // Calls func when it holds a callable.
    void execute();

    std::function<void()> func;
};

} // namespace engine
