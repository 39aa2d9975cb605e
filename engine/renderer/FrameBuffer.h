// engine::experimental::FrameBuffer: a GL frame buffer object with the colour, depth and stencil
// values it is cleared to. The default frame buffer wraps the one the GL view had bound when the
// director received the view; other frame buffers draw into render targets (a texture or a
// render buffer for colour, a packed depth-stencil render buffer). Every live frame buffer is
// cleared at the start of each frame. Main (GL) thread only.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <set>

#include "foundation/base/Ref.h"
#include "foundation/base/Types.h"
#include "renderer/Viewport.h"

namespace engine {

class GLView;
class Texture2D;

namespace experimental {

// What a frame buffer attaches: a texture (kind TEXTURE) or a render buffer.
class RenderTargetBase : public Ref {
public:
    enum class Type {
        RENDER_BUFFER = 0,
        TEXTURE = 1,
    };

    Type getType() const { return _type; }
    // Null for render-buffer targets.
    virtual Texture2D* getTexture() const { return nullptr; }
    // 0 for texture targets.
    virtual GLuint getBuffer() const { return 0; }
    unsigned int getWidth() const { return _width; }
    unsigned int getHeight() const { return _height; }

protected:
    RenderTargetBase() = default;
    ~RenderTargetBase() override;
    bool init(unsigned int width, unsigned int height);

    Type _type = Type::RENDER_BUFFER;
    unsigned int _width = 0;
    unsigned int _height = 0;
};

// A colour target drawn into an RGBA8888 texture of the given size, which can then be drawn
// like any other texture.
class RenderTarget : public RenderTargetBase {
public:
    // Null when the size is 0 or past the GL limit, or the texture cannot be made.
    static RenderTarget* create(unsigned int width, unsigned int height);
    bool init(unsigned int width, unsigned int height);
    Texture2D* getTexture() const override { return _texture; }

protected:
    RenderTarget();
    ~RenderTarget() override;

    RefPtr<Texture2D> _texture;
};

// A colour target in an RGBA render buffer: drawn into and read back, never sampled.
class RenderTargetRenderBuffer : public RenderTargetBase {
public:
    static RenderTargetRenderBuffer* create(unsigned int width, unsigned int height);
    bool init(unsigned int width, unsigned int height);
    GLuint getBuffer() const override { return _colorBuffer; }

protected:
    RenderTargetRenderBuffer();
    ~RenderTargetRenderBuffer() override;

    GLuint _colorBuffer = 0;
};

// A packed 24-bit depth, 8-bit stencil render buffer.
class RenderTargetDepthStencil : public RenderTargetBase {
public:
    static RenderTargetDepthStencil* create(unsigned int width, unsigned int height);
    bool init(unsigned int width, unsigned int height);
    GLuint getBuffer() const override { return _depthStencilBuffer; }

protected:
    RenderTargetDepthStencil();
    ~RenderTargetDepthStencil() override;

    GLuint _depthStencilBuffer = 0;
};

class FrameBuffer : public Ref {
public:
    // A new frame buffer object of the given size in pixels with no targets yet; `fid` orders
    // the cameras drawing into it. Null for a zero size or without GL.
    static FrameBuffer* create(uint8_t fid, unsigned int width, unsigned int height);

    // The wrapper of the view's frame buffer, made on the first call with a view (reading the
    // GL binding then) and the same object afterwards. Null while there is no view. Autoreleased:
    // the director keeps it.
    static FrameBuffer* getOrCreateDefaultFBO(GLView* glView);
    // Binds the default frame buffer when there is one.
    static void applyDefaultFBO();
    // Clears every live frame buffer with its own values; the default one is bound afterwards.
    static void clearAllFBOs();

    bool init(uint8_t fid, unsigned int width, unsigned int height);

    // Binds this frame buffer, attaching its targets first when they changed (never for the
    // default one, whose attachments belong to the view).
    void applyFBO();
    // Clears colour, depth and stencil with this frame buffer's values, whatever the write
    // masks were (they are put back afterwards), then binds the default frame buffer.
    void clearFBO();

    void setClearColor(const Color4F& color) { _clearColor = color; }
    void setClearDepth(float depth) { _clearDepth = depth; }
    void setClearStencil(uint8_t stencil) { _clearStencil = stencil; }
    const Color4F& getClearColor() const { return _clearColor; }
    float getClearDepth() const { return _clearDepth; }
    uint8_t getClearStencil() const { return _clearStencil; }

    // Both retained; neither is attached to the default frame buffer.
    void attachRenderTarget(RenderTargetBase* renderTarget);
    void attachDepthStencilTarget(RenderTargetDepthStencil* renderTarget);
    RenderTargetBase* getRenderTarget() const { return _rt; }
    RenderTargetDepthStencil* getDepthStencilTarget() const { return _rtDepthStencil; }

    GLuint getFBO() const { return _fbo; }
    uint8_t getFID() const { return _fid; }
    unsigned int getWidth() const { return _width; }
    unsigned int getHeight() const { return _height; }
    bool isDefaultFBO() const { return _isDefault; }

protected:
    FrameBuffer();
    ~FrameBuffer() override;
    bool initWithGLView(GLView* view);

    GLuint _fbo = 0;
    bool _fboBindingDirty = true;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    float _clearDepth = 1.0f;
    uint8_t _clearStencil = 0;
    RefPtr<RenderTargetBase> _rt;
    RefPtr<RenderTargetDepthStencil> _rtDepthStencil;
    bool _isDefault = false;
    uint8_t _fid = 0;
    unsigned int _width = 0;
    unsigned int _height = 0;

    static FrameBuffer* _defaultFBO;
    static std::set<FrameBuffer*> _frameBuffers;
};

} // namespace experimental
} // namespace engine
