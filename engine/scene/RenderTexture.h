// RenderTexture: a node that owns an off-screen frame buffer whose colour target is a texture
// (optionally with a depth or depth-stencil buffer). What is visited between begin and end is
// drawn into the texture instead of the screen; a sprite the node owns shows the texture. It can
// clear the texture, redraw its own children into it every frame (auto-draw), read the pixels
// back and save them as PNG or JPEG in the writable folder. All GL work runs in render commands,
// in queue order. Main thread only.
#pragma once

#include <functional>
#include <list>
#include <string>

#include "foundation/math/Geometry.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/Texture2D.h"
#include "scene/Node.h"

namespace engine {

class Image;
class Sprite;

class RenderTexture : public Node {
public:
    enum class SaveFormat : int {
        JPEG = 0,
        PNG = 1,
    };
    using SaveCallback = std::function<void(RenderTexture*, const std::string&)>;

    // Width and height in points; the texture is that size in pixels times the content scale.
    static RenderTexture* create(int w, int h);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat);

    bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format);
    bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat);

    // Drawing queued from here to end lands in the texture. Until init has made the texture (a
    // render texture made by new), begin, end, the clears through them and the auto-draw do
    // nothing.
    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    virtual void clearDepth(float depthValue);
    // Clears the stencil of whatever frame buffer is bound right now, not through a command.
    virtual void clearStencil(int stencilValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                GLbitfield flags);
    void clear(float r, float g, float b, float a);

    // The texture's pixels, read at the call (rows top-down when flipImage is set); the caller
    // owns the image. An image without pixels when the memory for them is not there.
    Image* newImage(bool flipImage = true);

    // Queues a save of the texture into `fileName` under the writable folder: PNG when the name
    // contains ".png" (any case), else JPEG without alpha. The callback gets the full path once
    // the render that saved has drawn all its commands (Renderer::runAfterWalk). False, with
    // nothing queued, for a name that would leave the writable folder.
    bool saveToFile(const std::string& fileName, bool isRGBA = true, SaveCallback callback = nullptr);
    bool saveToFile(const std::string& fileName, SaveFormat format, bool isRGBA = true,
                    SaveCallback callback = nullptr);

    GLbitfield getClearFlags() const { return _clearFlags; }
    void setClearFlags(GLbitfield clearFlags) { _clearFlags = clearFlags; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float clearDepth) { _clearDepth = clearDepth; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int clearStencil) { _clearStencil = clearStencil; }
    bool isAutoDraw() const { return _autoDraw; }
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    // Keep the projection in force at begin instead of mapping the window onto the texture.
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    Sprite* getSprite() const { return _sprite; }
    // Does not change the children.
    void setSprite(Sprite* sprite);
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);

    Texture2D* getTexture() const { return _texture; }
    GLuint getFrameBuffer() const { return _frameBuffer; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    RenderTexture() = default;
    ~RenderTexture() override;

    // One entry per save asked for, each with its own command, so that several saves queued in
    // one frame all write. An entry goes at the next save asked for once it has run.
    struct PendingSave {
        CustomCommand command;
        SaveCallback callback;
        bool done = false;
    };

    bool canDraw() const { return _director && _texture; }
    void onBegin();
    void onEnd();
    void onClear();
    void onClearDepth();
    void onSaveToFile(PendingSave& save, const std::string& fullPath, bool isRGBA);
    // Maps the whole window onto the texture on the director's projection stack.
    void applyTextureProjection();
    // With the copy texture of the GL_QCOM drivers: clears through it before the real target.
    void clearThroughCopyTexture();

    bool _keepMatrix = false;
    Rect _viewportRect;
    Rect _fullRect;
    Rect _pixelViewport;
    GLuint _frameBuffer = 0;
    GLuint _depthBuffer = 0;
    GLuint _stencilBuffer = 0;
    GLint _previousFrameBuffer = 0;
    RefPtr<Texture2D> _texture;
    RefPtr<Texture2D> _copyTexture;
    Texture2D::PixelFormat _pixelFormat = Texture2D::PixelFormat::RGBA8888;
    GLbitfield _clearFlags = 0;
    Color4F _clearColor;
    float _clearDepth = 0.0f;
    int _clearStencil = 0;
    bool _autoDraw = false;
    RefPtr<Sprite> _sprite;

    GroupCommand _groupCommand;
    CustomCommand _beginWithClearCommand;
    CustomCommand _clearDepthCommand;
    CustomCommand _clearCommand;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    std::list<PendingSave> _pendingSaves;

    Mat4 _savedModelView;
    Mat4 _savedProjection;
    Mat4 _beginModelView;
    Mat4 _beginProjection;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(RenderTexture);
};

} // namespace engine
