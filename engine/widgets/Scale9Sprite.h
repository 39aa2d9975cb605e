// engine::ui::Scale9Sprite: draws an image stretched to any size while its borders keep theirs.
// Four cap-inset lines cut the image into a 3 x 3 grid: the corners are drawn unscaled, the edge
// cells stretch along one axis and the centre along both. It can also draw the image as one
// stretched quad (SIMPLE), as a plain sprite (scale9 disabled), and in grey (GRAY).
//
// The image is a retained sprite that is not a child. While slicing, this node builds the grid mesh
// itself (16 vertices, 54 indices; 4 and 6 in SIMPLE mode) when it is dirty, hands the image a copy
// as its triangle list (so colour changes of the image recolour the mesh) and queues it with one
// triangles command. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/math/Geometry.h"
#include "renderer/RenderTypes.h"
#include "renderer/TrianglesCommand.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace engine {

class GLProgram;
class GLProgramState;
class Sprite;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

namespace ui {

class Scale9Sprite : public Node, public BlendProtocol {
public:
    enum class State { NORMAL = 0, GRAY = 1 };
    enum class RenderingType { SIMPLE = 0, SLICE = 1 };

    // ---- [Creation] -----------------------------------------------------------------------------
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    // ---- [Initialisers] -------------------------------------------------------------------------
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                      const Size& originalSize, const Rect& capInsets);
    virtual bool initFromBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                   const Rect& capInsets);
    virtual bool initFromBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);

    // A new autoreleased nine-slice sprite of this image with other insets; null on failure.
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets) const;

    // ---- [Blending] -----------------------------------------------------------------------------
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // ---- [Image and geometry] -------------------------------------------------------------------
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize, const Rect& capInsets);
    virtual void setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);

    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsetsInternal; }
    void setInsetLeft(float value);
    void setInsetTop(float value);
    void setInsetRight(float value);
    void setInsetBottom(float value);
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }

    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return _preferredSize; }
    const Size& getOriginalSize() const { return _originalSize; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setRenderingType(RenderingType type);
    RenderingType getRenderingType() const { return _renderingType; }
    void setState(State state);
    State getState() const { return _brightState; }
    // Frees the mesh and lets go of the image.
    void resetRender();
    Sprite* getSprite() const { return _scale9Image; }

    // The mesh as last built: null arrays before the first build and after a release.
    const TrianglesCommand::Triangles& getSliceTriangles() const { return _sliceTriangles; }

    // ---- [Flipping] -----------------------------------------------------------------------------
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }

    // ---- [Node overrides] -----------------------------------------------------------------------
    void setGlobalZOrder(float globalZOrder) override;
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    float getScale() const override;
    void setScale(float scaleX, float scaleY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& size) override;
    void setGLProgram(GLProgram* glProgram) override;
    void setGLProgramState(GLProgramState* glProgramState) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    bool init() override;
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

    using Node::draw;
    using Node::visit;

protected:
    Scale9Sprite();
    ~Scale9Sprite() override;

    void applyTextureBlendFunc(Texture2D* texture);
    void placeUnslicedImage();
    void recomputeCapInsets();
    void clearInsets();
    void rebuildSlices();
    void releaseSliceBuffers();

    Rect _spriteRect;
    bool _spriteFrameRotated = false;
    Rect _capInsetsInternal;
    RefPtr<Sprite> _scale9Image;
    bool _scale9Enabled = true;
    BlendFunc _blendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    Size _originalSize;
    Vec2 _offset;
    Size _preferredSize;
    float _insetLeft = 0.0f;
    float _insetTop = 0.0f;
    float _insetRight = 0.0f;
    float _insetBottom = 0.0f;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _isPatch9 = false;
    State _brightState = State::NORMAL;
    Vec2 _nonSliceSpriteAnchor{0.5f, 0.5f};
    // The mesh of the slices, pointing into the two buffers.
    TrianglesCommand::Triangles _sliceTriangles;
    std::vector<PosColorTexVertex> _sliceVerts;
    std::vector<unsigned short> _sliceIndices;
    bool _sliceSpriteDirty = false;
    RenderingType _renderingType = RenderingType::SLICE;
    bool _insideBounds = true;
    TrianglesCommand _trianglesCommand;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(Scale9Sprite);
};

} // namespace ui
} // namespace engine
