// engine::RenderCommand: the base of the small records that visible objects fill during the scene
// visit and queue on the renderer. A command is owned by whoever queues it (usually a member,
// re-initialised every frame); the renderer only keeps its pointer until the frame is drawn, so
// the command and everything it points to must live until then.
#pragma once

#include <cstdint>

#include "foundation/math/Mat4.h"

namespace engine {

class RenderCommand {
public:
    // How the renderer processes a command; QUAD is set by no class and is ignored like UNKNOWN.
    enum class Type : int32_t {
        UNKNOWN = 0,
        QUAD = 1,
        CUSTOM = 2,
        BATCH = 3,
        GROUP = 4,
        MESH = 5,
        PRIMITIVE = 6,
        TRIANGLES = 7,
    };

    // Bit of the visit flags that asks for 3D placement (depth sorting by the visiting camera).
    static constexpr uint32_t FLAGS_RENDER_AS_3D = 8;

    // Sets the global order; with FLAGS_RENDER_AS_3D the command becomes 3D and, while a camera is
    // being visited, takes its depth in that camera's view (else the depth stays as it was).
    void init(float globalOrder, const Mat4& modelViewTransform, uint32_t flags);

    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }
    bool isTransparent() const { return _isTransparent; }
    void setTransparent(bool isTransparent) { _isTransparent = isTransparent; }
    bool isSkipBatching() const { return _skipBatching; }
    void setSkipBatching(bool value) { _skipBatching = value; }
    bool is3D() const { return _is3D; }
    void set3D(bool value) { _is3D = value; }
    float getDepth() const { return _depth; }

    virtual ~RenderCommand();

protected:
    RenderCommand() = default;

    Type _type = Type::UNKNOWN;
    float _globalOrder = 0.0f;
    bool _isTransparent = true;
    bool _skipBatching = false;
    bool _is3D = false;
    float _depth = 0.0f;
};

} // namespace engine
