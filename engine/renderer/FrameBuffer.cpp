// Frame buffers, the default frame buffer and the render targets they draw into.
#include "renderer/FrameBuffer.h"

#include <GLES2/gl2ext.h>

#include <new>
#include <utility>
#include <vector>

#include "foundation/base/Configuration.h"
#include "foundation/base/Macros.h"
#include "foundation/math/Geometry.h"
#include "platform/GLView.h"

#include "renderer/Texture2D.h"

namespace engine {
namespace experimental {

namespace {

bool frameBufferSizeFits(unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0)
        return false;
    // A query that writes nothing leaves maxSize at 0, and then no size is accepted. Testing
    // maxSize > 0 first also keeps a negative value from turning into a huge unsigned limit in the
    // casts. With a limit of 4096, 4096 x 1 fits and 4097 x 1 does not.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    return maxSize > 0 && width <= static_cast<unsigned int>(maxSize) &&
           height <= static_cast<unsigned int>(maxSize);
}

// Returns a render buffer name that the caller owns and must delete, or 0 with nothing left
// behind. The render buffer bound before the call is bound again on both ways out after the
// allocation. The size must have passed frameBufferSizeFits, since it is cast to the signed
// GLsizei here.
GLuint frameBufferMakeRenderBuffer(GLenum format, unsigned int width, unsigned int height)
{
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    if (!buffer)
        return 0;
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    // Errors left by earlier GL calls are drained first. Otherwise the check after
    // glRenderbufferStorage could take one of them for a failed allocation and delete a good
    // buffer.
    while (glGetError() != GL_NO_ERROR) {
    }
    glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    const bool stored = glGetError() == GL_NO_ERROR;
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    if (!stored) {
        glDeleteRenderbuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

} // namespace

// ---- [Render targets] ---------------------------------------------------------------------------

RenderTargetBase::~RenderTargetBase() = default;

// Records the size and touches no GL. The derived init functions check the size before calling it
// and make their own storage afterwards.
bool RenderTargetBase::init(unsigned int width, unsigned int height)
{
    _width = width;
    _height = height;
    return true;
}

RenderTarget::RenderTarget()
{
    _type = Type::TEXTURE;
}

RenderTarget::~RenderTarget() = default;

RenderTarget* RenderTarget::create(unsigned int width, unsigned int height)
{
    auto* target = new (std::nothrow) RenderTarget();
    return autoreleaseOrDelete(target, target && target->init(width, height));
}

bool RenderTarget::init(unsigned int width, unsigned int height)
{
    if (!frameBufferSizeFits(width, height))
        return false;
    RenderTargetBase::init(width, height);
    // The texture stays in a local RefPtr until its upload has succeeded, so a failed init leaves
    // _texture null and the half-made texture goes with the local.
    auto texture = RefPtr<Texture2D>::adopt(new (std::nothrow) Texture2D());
    if (!texture)
        return false;
    // Allocated before the first draw, so that sampling an undrawn target shows black rather
    // than undefined memory.
    std::vector<unsigned char> zero;
    try {
        // Four bytes per RGBA8888 pixel: 256 x 128 takes 131072 bytes. The cast makes the whole
        // product a size_t instead of an unsigned int.
        zero.assign(static_cast<size_t>(width) * height * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!texture->initWithData(zero.data(), static_cast<ssize_t>(zero.size()),
                               Texture2D::PixelFormat::RGBA8888, static_cast<int>(width),
                               static_cast<int>(height),
                               Size(static_cast<float>(width), static_cast<float>(height))))
        return false;
    _texture = std::move(texture);
    return true;
}

RenderTargetRenderBuffer::RenderTargetRenderBuffer()
{
    _type = Type::RENDER_BUFFER;
}

RenderTargetRenderBuffer::~RenderTargetRenderBuffer()
{
    if (_colorBuffer)
        glDeleteRenderbuffers(1, &_colorBuffer);
}

RenderTargetRenderBuffer* RenderTargetRenderBuffer::create(unsigned int width, unsigned int height)
{
    auto* target = new (std::nothrow) RenderTargetRenderBuffer();
    return autoreleaseOrDelete(target, target && target->init(width, height));
}

bool RenderTargetRenderBuffer::init(unsigned int width, unsigned int height)
{
    if (!frameBufferSizeFits(width, height))
        return false;
    RenderTargetBase::init(width, height);
    // 8 bits per channel where the device has them; GL ES 2.0 itself only promises RGBA4.
    Configuration* configuration = Configuration::getInstance();
    // Without a Configuration the extension counts as absent and the buffer gets 4 bits per
    // channel.
    const bool rgba8 = configuration && configuration->checkForGLExtension("GL_OES_rgb8_rgba8");
    _colorBuffer = frameBufferMakeRenderBuffer(rgba8 ? GL_RGBA8_OES : GL_RGBA4, width, height);
    return _colorBuffer != 0;
}

RenderTargetDepthStencil::RenderTargetDepthStencil()
{
    _type = Type::RENDER_BUFFER;
}

RenderTargetDepthStencil::~RenderTargetDepthStencil()
{
    if (_depthStencilBuffer)
        glDeleteRenderbuffers(1, &_depthStencilBuffer);
}

RenderTargetDepthStencil* RenderTargetDepthStencil::create(unsigned int width, unsigned int height)
{
    auto* target = new (std::nothrow) RenderTargetDepthStencil();
    return autoreleaseOrDelete(target, target && target->init(width, height));
}

bool RenderTargetDepthStencil::init(unsigned int width, unsigned int height)
{
    if (!frameBufferSizeFits(width, height))
        return false;
    RenderTargetBase::init(width, height);
    // One buffer holds both depth and stencil, and applyFBO attaches it at both points. A device
    // that refuses the packed format makes init fail; no separate depth buffer is tried.
    _depthStencilBuffer = frameBufferMakeRenderBuffer(GL_DEPTH24_STENCIL8_OES, width, height);
    return _depthStencilBuffer != 0;
}

// ---- [Frame buffers] ----------------------------------------------------------------------------

FrameBuffer* FrameBuffer::_defaultFBO = nullptr;
// Raw pointers, not references: the constructor adds an entry and the destructor removes it, so
// being listed here does not keep a frame buffer alive.
std::set<FrameBuffer*> FrameBuffer::_frameBuffers;

FrameBuffer::FrameBuffer()
{
    _frameBuffers.insert(this);
}

FrameBuffer::~FrameBuffer()
{
    // The default frame buffer belongs to the view: deleting it would take the view's drawing
    // surface away from under it.
    if (_fbo && !_isDefault)
        glDeleteFramebuffers(1, &_fbo);
    _fbo = 0;
    _frameBuffers.erase(this);
    // Forgetting the pointer here stops applyDefaultFBO from using a dead object and lets
    // getOrCreateDefaultFBO wrap a view again.
    if (_defaultFBO == this)
        _defaultFBO = nullptr;
}

FrameBuffer* FrameBuffer::create(uint8_t fid, unsigned int width, unsigned int height)
{
    auto* fbo = new (std::nothrow) FrameBuffer();
    return autoreleaseOrDelete(fbo, fbo && fbo->init(fid, width, height));
}

bool FrameBuffer::init(uint8_t fid, unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0)
        return false;
    _fid = fid;
    _width = width;
    _height = height;
    glGenFramebuffers(1, &_fbo);
    // glGenFramebuffers only reserves a name. The first applyFBO binds it, and the dirty flag
    // makes that same call attach whatever targets have been set by then.
    _fboBindingDirty = true;
    return _fbo != 0;
}

bool FrameBuffer::initWithGLView(GLView* view)
{
    if (!view)
        return false;
    // Whatever is bound at this moment is taken for the view's frame buffer, so no other frame
    // buffer may be bound when the wrapper is made.
    GLint binding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    _fbo = static_cast<GLuint>(binding);
    const Size& frame = view->getFrameSize();
    // The fraction is cut off, 1080.5 giving 1080, and sizes of 0 or less give 0, because
    // converting a negative float to unsigned is undefined. Unlike init, a zero size is accepted.
    _width = frame.width > 0.0f ? static_cast<unsigned int>(frame.width) : 0u;
    _height = frame.height > 0.0f ? static_cast<unsigned int>(frame.height) : 0u;
    return true;
}

FrameBuffer* FrameBuffer::getOrCreateDefaultFBO(GLView* glView)
{
    if (!_defaultFBO) {
        auto* fbo = new (std::nothrow) FrameBuffer();
        _defaultFBO = autoreleaseOrDelete(fbo, fbo && fbo->initWithGLView(glView));
        // Once this flag is set, the destructor leaves the GL object alone and the attach
        // functions ignore their targets. A later call returns the same wrapper, even for another
        // view.
        if (_defaultFBO)
            _defaultFBO->_isDefault = true;
    }
    return _defaultFBO;
}

void FrameBuffer::applyDefaultFBO()
{
    if (_defaultFBO)
        _defaultFBO->applyFBO();
}

void FrameBuffer::clearAllFBOs()
{
    // The loop walks the live set itself, so no frame buffer may be created or destroyed while it
    // runs.
    for (FrameBuffer* fbo : _frameBuffers)
        fbo->clearFBO();
}

void FrameBuffer::attachRenderTarget(RenderTargetBase* renderTarget)
{
    // Attaching the target already held changes nothing and saves the GL calls. Null is a valid
    // argument: it releases the old target, and the next applyFBO detaches it by attaching name 0.
    if (_isDefault || renderTarget == _rt)
        return;
    _rt = renderTarget;
    _fboBindingDirty = true;
}

void FrameBuffer::attachDepthStencilTarget(RenderTargetDepthStencil* renderTarget)
{
    if (_isDefault || renderTarget == _rtDepthStencil)
        return;
    _rtDepthStencil = renderTarget;
    _fboBindingDirty = true;
}

void FrameBuffer::applyFBO()
{
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // Attachments are stored in the frame buffer object itself, so they need setting once after a
    // change and not at each bind. They go to whichever frame buffer is bound, hence the bind
    // above comes first.
    if (_fboBindingDirty && !_isDefault) {
        if (_rt && _rt->getType() == RenderTargetBase::Type::TEXTURE) {
            Texture2D* texture = _rt->getTexture();
            const GLuint name = texture ? texture->getName() : 0;
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        } else {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      _rt ? _rt->getBuffer() : 0);
        }
        const GLuint depthStencil = _rtDepthStencil ? _rtDepthStencil->getBuffer() : 0;
        // GL ES 2.0 has no combined depth-stencil attachment point, so the packed buffer is
        // attached twice under the same name. Name 0 clears both points.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        _fboBindingDirty = false;
    }
    // An incomplete frame buffer is used as it is; drawing into it simply has no effect.
    (void)glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

void FrameBuffer::clearFBO()
{
    // glClear acts on the bound frame buffer, so binding comes first, and this also attaches
    // targets that have changed.
    applyFBO();
    // glClear honours the write masks, and the renderer leaves depth writing off after its own
    // clear: without opening them the depth and stencil values asked for would never land.
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLboolean depthMask = GL_TRUE;
    GLint stencilMask = -1;
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);

    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClearDepthf(_clearDepth);
    glClearStencil(_clearStencil);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // A clear to a depth other than 1, such as 0.5, is reported to the GL state code; the usual
    // clear to 1 is not.
    if (_clearDepth != 1.0f)
        GL::forgetClearedDepth();

    // The masks return to what was read above, so drawing that follows sees the write state it had
    // set. The clear colour, depth and stencil values stay as set here.
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    glDepthMask(depthMask);
    glStencilMask(static_cast<GLuint>(stencilMask));

    // Without a default frame buffer this does nothing, and the one just cleared stays bound.
    applyDefaultFBO();
}

} // namespace experimental
} // namespace engine
