// engine::Sprite: the node that shows a region of a texture, as a quad or as the triangle mesh of
// a polygon. In self-render mode it hands its quad, transformed, to the renderer each frame
// (Renderer::addQuad), or queues its own triangles command for a polygon. In batch mode it
// is a descendant of a SpriteBatchNode: its quad lives in a slot of the batch node's atlas, setters
// only mark it dirty, and the batch node's draw has it rewrite its slot (updateTransform).
//
// Main thread only.
#pragma once

#include <string>

#include "foundation/base/Prefetch.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "renderer/RenderTypes.h"
#include "renderer/TrianglesCommand.h"
#include "scene/AutoPolygon.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

class Sprite : public Node, public TextureProtocol {
public:
    // The texture cache's key of the 2 x 2 white texture that sprites without a texture show.
    static const char* const CC_2x2_WHITE_IMAGE_KEY;

    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const PolygonInfo& info);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    // ---- [Batch mode] ---------------------------------------------------------------------------
    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(SpriteBatchNode* spriteBatchNode);

    // ---- [Texture and rect] ---------------------------------------------------------------------
    virtual void setTexture(const std::string& filename);
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override { return _texture; }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect) { _rect = rect; }

    // ---- [Frames] -------------------------------------------------------------------------------
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    virtual void setSpriteFrame(SpriteFrame* newFrame);
    virtual void setDisplayFrame(SpriteFrame* newFrame) { setSpriteFrame(newFrame); }
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // The frame last set; without one, a new autoreleased frame describing what is shown.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    virtual SpriteFrame* displayFrame() const { return getSpriteFrame(); }
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);

    virtual bool isDirty() const { return _dirty; }
    virtual void setDirty(bool dirty) { _dirty = dirty; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // ---- [Initialisers] -------------------------------------------------------------------------
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithPolygon(const PolygonInfo& info);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    virtual void computeTextureCoords(const Rect& rect);
    virtual void refreshBlendFunc();
    virtual void markReorderDirtyRecursively();
    virtual void markDirtyRecursively(bool value);

    // ---- [Accessors] ----------------------------------------------------------------------------
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    ssize_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(ssize_t atlasIndex) { _atlasIndex = atlasIndex; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas) { _textureAtlas = textureAtlas; }
    const VertexQuad& getQuad() const { return _quad; }
    bool isFlippedX() const { return _flippedX; }
    void setFlippedX(bool flippedX);
    bool isFlippedY() const { return _flippedY; }
    void setFlippedY(bool flippedY);
    const PolygonInfo& getPolygonInfo() const { return _polyInfo; }
    void setPolygonInfo(const PolygonInfo& info) { _polyInfo = info; }
    int getResourceType() const { return _fileType; }
    const std::string& getResourceName() const { return _fileName; }

    // ---- [Node overrides] -----------------------------------------------------------------------
    bool init() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateTransform() override;

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;
    void sortAllChildren() override;

    void setPosition(const Vec2& pos) override;
    void setPosition(float x, float y) override;
    void setPositionZ(float positionZ) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setAnchorPoint(const Vec2& anchor) override;
    void setVisible(bool bVisible) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void updateColor() override;

    std::string getDescription() const override;

protected:
    Sprite();
    ~Sprite() override;

    // What every transform setter does after the node's own: the quad must be rewritten.
    void setDirtyRecursively(bool value);
    // The quad's four positions for the local rectangle (offset position and rect size).
    void setQuadPositionsFromRect();
    // Whether the sprite shows its own quad (not a polygon's mesh): drawn through
    // Renderer::addQuad.
    bool showsOwnQuad() const;
    // Whether a child may join this sprite in its batch: batched sprites take only sprites.
    bool acceptsChildInBatch(Node* child) const;
    // Notes what a polygon's draw reads and writes beyond the node's own fields (the run of its
    // per-frame fields, its command and its vertices), for the walk of its parent's children to
    // ask for ahead (Prefetch.h).
    void noteDrawnLines();

    // What a move and a draw read and write come first and together, so that a frame of many
    // sprites touches few lines of each: the mesh drawn (the last of the polygon's fields), the
    // flag a setter tests, the culling result, the material and the quad: 152 bytes, on three
    // lines for three of the four places a 16-byte block may start in a line, four for the
    // last. Only a polygon's draw fills the command.
    PolygonInfo _polyInfo;
    bool _recursiveDirty = false;
    bool _insideBounds = true;
    BlendFunc _blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    RefPtr<Texture2D> _texture;
    VertexQuad _quad;
    TrianglesCommand _trianglesCommand;

    TextureAtlas* _textureAtlas = nullptr;
    ssize_t _atlasIndex = -1;
    SpriteBatchNode* _batchNode = nullptr;
    bool _dirty = false;
    bool _shouldBeHidden = false;
    bool _rectRotated = false;
    bool _opacityModifyRGB = false;
    bool _flippedX = false;
    bool _flippedY = false;
    Mat4 _transformToBatch;
    RefPtr<SpriteFrame> _spriteFrame;

    Rect _rect;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;

    std::string _fileName;
    int _fileType = 0;
    LineRecord _drawnLineRecord;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(Sprite);
};

} // namespace engine
