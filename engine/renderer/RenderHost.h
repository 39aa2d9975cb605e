// RenderHost: what the renderer reads of the frame's owner (the renderer itself, the texture
// cache, the model-view / projection / texture matrix stacks and the frame clock). The director
// implements it and installs itself when it is made, uninstalling as it is destroyed.
#pragma once

#include "foundation/base/FrameServices.h"
#include "foundation/math/Mat4.h"

namespace engine {

class Renderer;
class TextureCache;

// Which of the matrix stacks an operation works on. Values outside the three are ignored by the
// mutators; getMatrix treats them as the model-view stack.
enum class MatrixStackType {
    MATRIX_STACK_MODELVIEW = 0,
    MATRIX_STACK_PROJECTION = 1,
    MATRIX_STACK_TEXTURE = 2,
};

class RenderHost : public InstalledByDirector<RenderHost> {
public:
    virtual Renderer* getRenderer() const = 0;
    virtual TextureCache* getTextureCache() const = 0;

    virtual void resetMatrixStack() = 0;
    virtual void pushMatrix(MatrixStackType type) = 0;
    // The initial matrix of a stack is never popped: popping a stack of one does nothing.
    virtual void popMatrix(MatrixStackType type) = 0;
    virtual void loadIdentityMatrix(MatrixStackType type) = 0;
    virtual void loadMatrix(MatrixStackType type, const Mat4& matrix) = 0;
    virtual void multiplyMatrix(MatrixStackType type, const Mat4& matrix) = 0;
    // The top of the stack; valid until that stack is next pushed or popped.
    virtual const Mat4& getMatrix(MatrixStackType type) const = 0;

    virtual unsigned int getTotalFrames() const = 0;
    virtual float getAnimationInterval() const = 0;

protected:
    ~RenderHost() = default;
};

} // namespace engine
