// Sprites: creation, texture and rect, frames, flipping and colour, the batch-mode bookkeeping
// (dirty flags, the quad written into the batch node's atlas) and the self-render draw.
//
// Sections: [CREATION] [TEXTURE] [FRAMES] [COLOUR] [BATCH] [CHILDREN] [SETTERS] [DRAW]
#include "scene/Sprite.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/Camera.h"
#include "scene/SceneHost.h"
#include "scene/SpriteBatchNode.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace engine {

namespace {

// Builds sprites from textures, sprite frames or polygon meshes and keeps the mesh each one draws.
// A rect in points becomes corner positions and texture coordinates in `_quad`, and `_polyInfo`
// points at that quad unless a polygon mesh replaces it. Outside a batch node, draw() culls the
// sprite and hands the quad or the mesh to the renderer. Inside one, a changed transform marks the
// sprite dirty, and updateTransform() later writes its quad into slot `_atlasIndex` of the batch
// node's atlas. The quad's positions are thus the sprite's own coordinates outside a batch and the
// batch node's inside one.
float spriteScaleFactor()
{
    return FrameServices::getContentScaleFactor();
}

// Null when there is still no host after SceneHost::current() has tried to start one; callers then
// go on as if the texture had not loaded.
TextureCache* spriteTextureCache()
{
    SceneHost* host = SceneHost::current();
    return host ? host->getTextureCache() : nullptr;
}

// The quad a sprite starts from: white corners, all else zero. Copied from one made once: a quad
// made in place is written to the stack in halves and read back whole, which stalls.
const VertexQuad& whiteQuad()
{
    static const VertexQuad quad = [] {
        VertexQuad white{};
        white.bl.colors = Color4B::WHITE;
        white.br.colors = Color4B::WHITE;
        white.tl.colors = Color4B::WHITE;
        white.tr.colors = Color4B::WHITE;
        return white;
    }();
    return quad;
}

} // namespace

const char* const Sprite::CC_2x2_WHITE_IMAGE_KEY = "/cc_2x2_white_image";

// ---- [CREATION] ---------------------------------------------------------------------------------

Sprite* Sprite::create()
{
    auto* sprite = new (std::nothrow) Sprite();
    return autoreleaseOrRelease(sprite, sprite && sprite->init());
}

Sprite* Sprite::create(const std::string& filename)
{
    auto* sprite = new (std::nothrow) Sprite();
    return autoreleaseOrRelease(sprite, sprite && sprite->initWithFile(filename));
}

Sprite* Sprite::create(const PolygonInfo& info)
{
    auto* sprite = new (std::nothrow) Sprite();
    return autoreleaseOrRelease(sprite, sprite && sprite->initWithPolygon(info));
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    auto* sprite = new (std::nothrow) Sprite();
    return autoreleaseOrRelease(sprite, sprite && sprite->initWithTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    auto* sprite = new (std::nothrow) Sprite();
    return autoreleaseOrRelease(sprite, sprite && sprite->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    auto* sprite = new (std::nothrow) Sprite();
    return autoreleaseOrRelease(sprite, sprite && spriteFrame && sprite->initWithSpriteFrame(spriteFrame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    SpriteFrame* frame = cache ? cache->getSpriteFrameByName(spriteFrameName) : nullptr;
    ENGINE_FAIL_IF(!frame, nullptr, "Sprite::createWithSpriteFrameName: no sprite frame named \"%s\"",
                   spriteFrameName.c_str());
    return createWithSpriteFrame(frame);
}

Sprite::Sprite()
{
    _drawnLines = &_drawnLineRecord;
    // The draw takes the matrix it is handed: a leaf sprite's visit pushes nothing.
    _drawReadsMatrixStack = false;
    // What a sprite of its own quad reads of its own, the run of its per-frame fields, named once
    // for the walk of its parent to ask for ahead (Node::prefetchDrawnLines).
    const auto* node = reinterpret_cast<const char*>(static_cast<Node*>(this));
    // The run is named in units of 8 bytes from the start of the Node part: the start rounds down
    // and the end rounds up, so both edges are covered. A mesh at byte 804 and a quad ending at
    // byte 1001 give units 100 to 126, a size of 26.
    const auto first = static_cast<size_t>(reinterpret_cast<const char*>(&_polyInfo.triangles) - node) / 8;
    const auto end = (static_cast<size_t>(reinterpret_cast<const char*>(&_quad + 1) - node) + 7) / 8;
    // The two fields hold one byte each. A run ending beyond unit 255 is not named, and draw()
    // then keeps the line record instead.
    if (end <= UINT8_MAX) {
        _drawnFieldsAt = static_cast<uint8_t>(first);
        _drawnFieldsSize = static_cast<uint8_t>(end - first);
    }
}

Sprite::~Sprite() = default;

// With no texture, setTexture() falls back to the white 2x2 one. The rect is empty, so the sprite
// covers no area until it is given another.
bool Sprite::init()
{
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    Rect rect;
    if (texture)
        rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false);
}

// The other init methods end here once they have a texture. The plain fields are reset before the
// setters run, because the setters read them: `_batchNode` decides where positions go, and the
// flip flags decide the texture coordinates.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    Node::init();
    // Out of any batch from the start, so that the rect below writes the quad's positions too.
    _batchNode = nullptr;
    _textureAtlas = nullptr;
    _atlasIndex = -1;
    _recursiveDirty = false;
    _opacityModifyRGB = true;
    _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    _flippedX = false;
    _flippedY = false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _offsetPosition = Vec2::ZERO;

    _quad = whiteQuad();

    // The name made into a string once, not for every sprite.
    static const std::string programName = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(programName));

    // Texture before rect: computeTextureCoords() divides by the size of the texture already set.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);

    // With the flag up, setDirtyRecursively() returns at once, so moving a sprite outside a batch
    // costs no walk over its children.
    _recursiveDirty = true;
    setDirty(true);
    return true;
}

bool Sprite::initWithFile(const std::string& filename)
{
    if (filename.empty())
        return false;
    // Name and type are recorded before the load, so they stay even when it fails. Type 0 marks a
    // file name, type 1 a sprite frame name.
    _fileName = filename;
    _fileType = 0;
    TextureCache* cache = spriteTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture)
        return false;
    Rect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    if (filename.empty())
        return false;
    _fileName = filename;
    _fileType = 0;
    TextureCache* cache = spriteTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture)
        return false;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    if (spriteFrameName.empty())
        return false;
    _fileName = spriteFrameName;
    _fileType = 1;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    return initWithSpriteFrame(cache ? cache->getSpriteFrameByName(spriteFrameName) : nullptr);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return false;
    // The first call sets up the sprite with the frame's plain rect; setSpriteFrame() then adds
    // the rotation, the trim offset, the untrimmed size and any polygon or anchor point the frame
    // carries.
    const bool result = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect());
    setSpriteFrame(spriteFrame);
    return result;
}

bool Sprite::initWithPolygon(const PolygonInfo& info)
{
    TextureCache* cache = spriteTextureCache();
    Texture2D* texture = cache ? cache->addImage(info.filename) : nullptr;
    if (!texture || !initWithTexture(texture))
        return false;
    // After initWithTexture(), whose setTextureRect() points the mesh at the sprite's own quad and
    // would overwrite the polygon.
    _polyInfo = info;
    const float csf = spriteScaleFactor();
    // The polygon's rect is in pixels and the content size in points: 200 pixels at a scale factor
    // of 2 make 100 points.
    setContentSize(Size(info.rect.size.width / csf, info.rect.size.height / csf));
    return true;
}

// ---- [TEXTURE] ----------------------------------------------------------------------------------

void Sprite::setTexture(const std::string& filename)
{
    TextureCache* cache = spriteTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    // A failed load passes null on, so the sprite turns to the white texture and, through the
    // empty rect below, to no area.
    setTexture(texture);
    // The trim offset belonged to the earlier frame. It must go before setTextureRect(), which
    // computes the quad's place from it.
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    Rect rect;
    if (texture)
        rect.size = texture->getContentSize();
    setTextureRect(rect);
}

void Sprite::setTexture(Texture2D* texture)
{
    if (!texture) {
        // The key made into a string once: it is longer than a string holds without a block.
        static const std::string whiteKey = CC_2x2_WHITE_IMAGE_KEY;
        TextureCache* cache = spriteTextureCache();
        texture = cache ? cache->getTextureForKey(whiteKey) : nullptr;
        if (!texture && cache) {
            // 2 x 2 pixels of four 8-bit components make 16 bytes, all 0xFF for opaque white. The
            // cache keeps the texture under the key, so later sprites find it there.
            unsigned char white[16];
            std::fill(std::begin(white), std::end(white), static_cast<unsigned char>(0xFF));
            auto image = RefPtr<Image>::adopt(new (std::nothrow) Image());
            if (image && image->initWithRawData(white, sizeof(white), 2, 2, 8, false))
                texture = cache->addImage(image, whiteKey);
        }
    }
    // In a batch the atlas supplies the texture, so the sprite's own is left as it is.
    if (_batchNode || _texture == texture)
        return;
    _texture = texture;
    refreshBlendFunc();
}

// Colours must match the texture's alpha: for a premultiplied one the vertex colour is scaled by
// the opacity too, which setOpacityModifyRGB() turns on, recolouring the mesh if that is a change.
void Sprite::refreshBlendFunc()
{
    const bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
    _blendFunc = BlendFunc::forAlpha(premultiplied);
    setOpacityModifyRGB(premultiplied);
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

// `rect` is the part of the texture shown, `untrimmedSize` the size the sprite claims for layout
// and anchoring. The rotation flag goes first because computeTextureCoords() reads it.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    computeTextureCoords(rect);

    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX)
        relativeOffset.x = -relativeOffset.x;
    if (_flippedY)
        relativeOffset.y = -relativeOffset.y;
    // Centres the trimmed rect in the content size, then shifts it by the offset. A 60 x 40 rect
    // in a 100 x 80 sprite with offset (5, -10) starts at (25, 10); flipped in x it starts at 15,
    // the mirror image of its right edge at 85.
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2.0f;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2.0f;

    // In a batch the positions also need the transform to the batch node, so they wait for
    // updateTransform().
    if (_batchNode)
        setDirty(true);
    else
        setQuadPositionsFromRect();
    // Drops any polygon mesh: whoever wants one has to install it after this call.
    _polyInfo.setQuad(&_quad);
}

// Only for a sprite outside a batch: the corners are untransformed, and draw() passes the matrix
// along with them.
void Sprite::setQuadPositionsFromRect()
{
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.vertices.set(x1, y1, 0.0f);
    _quad.br.vertices.set(x2, y1, 0.0f);
    _quad.tl.vertices.set(x1, y2, 0.0f);
    _quad.tr.vertices.set(x2, y2, 0.0f);
}

// Fills the quad's four texture coordinates from a rect in points. Without a texture, or with one
// of no size, the old coordinates stay, which also avoids a division by zero.
void Sprite::computeTextureCoords(const Rect& rect)
{
    Texture2D* texture =
        _batchNode ? (_textureAtlas ? _textureAtlas->getTexture() : nullptr) : _texture.get();
    if (!texture)
        return;
    const float csf = spriteScaleFactor();
    const Rect r(rect.origin.x * csf, rect.origin.y * csf, rect.size.width * csf, rect.size.height * csf);
    const auto atlasWidth = static_cast<float>(texture->getPixelsWide());
    const auto atlasHeight = static_cast<float>(texture->getPixelsHigh());
    if (atlasWidth <= 0.0f || atlasHeight <= 0.0f)
        return;

    // A rotated frame lies on its side in the texture, so its width runs down the atlas and its
    // height across. A rect at (10, 20) of 30 x 40 pixels in a 100 x 200 texture spans 0.1 to 0.5
    // across and 0.1 to 0.25 down.
    if (_rectRotated) {
        float left = r.origin.x / atlasWidth;
        float right = (r.origin.x + r.size.height) / atlasWidth;
        float top = r.origin.y / atlasHeight;
        float bottom = (r.origin.y + r.size.width) / atlasHeight;
        // The sprite's horizontal axis is the atlas's vertical one here, hence a flip in x swaps
        // top and bottom, the opposite pairing to the unrotated case.
        if (_flippedX)
            std::swap(top, bottom);
        if (_flippedY)
            std::swap(left, right);
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
    } else {
        // The same rect unrotated spans 0.1 to 0.4 across and 0.1 to 0.3 down. The bottom corners
        // take the larger vertical coordinate, since rects are measured from the image's top row.
        float left = r.origin.x / atlasWidth;
        float right = (r.origin.x + r.size.width) / atlasWidth;
        float top = r.origin.y / atlasHeight;
        float bottom = (r.origin.y + r.size.height) / atlasHeight;
        if (_flippedX)
            std::swap(left, right);
        if (_flippedY)
            std::swap(top, bottom);
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }
}

// ---- [FRAMES] -----------------------------------------------------------------------------------

void Sprite::setSpriteFrame(const std::string& spriteFrameName)
{
    if (spriteFrameName.empty())
        return;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    SpriteFrame* frame = cache ? cache->getSpriteFrameByName(spriteFrameName) : nullptr;
    ENGINE_FAIL_IF(!frame, , "Sprite::setSpriteFrame: no sprite frame named \"%s\"", spriteFrameName.c_str());
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* newFrame)
{
    // Without a frame there is nothing to show instead: the sprite keeps what it shows.
    if (!newFrame)
        return;
    _spriteFrame = newFrame;
    // Stored unflipped; setTextureRect() negates a copy according to the flip flags, so flipping
    // twice loses nothing.
    _unflippedOffsetPositionFromCenter = newFrame->getOffset();
    Texture2D* texture = newFrame->getTexture();
    // Before the rect, whose texture coordinates depend on the new texture's size.
    if (texture != _texture)
        setTexture(texture);
    _rectRotated = newFrame->isRotated();
    setTextureRect(newFrame->getRect(), _rectRotated, newFrame->getOriginalSize());
    // Last, since setTextureRect() has just pointed the mesh back at the quad. A frame without a
    // polygon therefore also clears the one left by an earlier frame.
    if (newFrame->hasPolygonInfo())
        _polyInfo = newFrame->getPolygonInfo();
    if (newFrame->hasAnchorPoint())
        setAnchorPoint(newFrame->getAnchorPoint());
}

// Returns the frame last set, or builds one from the current state. The new frame is described in
// pixels, so each length in points is multiplied by the scale factor.
SpriteFrame* Sprite::getSpriteFrame() const
{
    if (_spriteFrame)
        return _spriteFrame;
    const float csf = spriteScaleFactor();
    return SpriteFrame::createWithTexture(
        _texture,
        Rect(_rect.origin.x * csf, _rect.origin.y * csf, _rect.size.width * csf, _rect.size.height * csf),
        _rectRotated,
        Vec2(_unflippedOffsetPositionFromCenter.x * csf, _unflippedOffsetPositionFromCenter.y * csf),
        Size(_contentSize.width * csf, _contentSize.height * csf));
}

// Compares what is shown, not the frame objects: two frames with equal rects, offsets and GL
// texture names count as the same. A missing texture counts as name 0.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (!frame)
        return false;
    const Texture2D* frameTexture = frame->getTexture();
    const GLuint frameName = frameTexture ? frameTexture->getName() : 0;
    const GLuint ownName = _texture ? _texture->getName() : 0;
    return frame->getRect().equals(_rect) && frameName == ownName &&
           frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex)
{
    if (animationName.empty())
        return;
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* animation = cache ? cache->getAnimation(animationName) : nullptr;
    ENGINE_FAIL_IF(!animation, , "Sprite::setDisplayFrameWithAnimationName: no animation named \"%s\"",
                   animationName.c_str());
    const auto& frames = animation->getFrames();
    // Valid indices run from 0 to the frame count less one: with 5 frames, 4 is taken, while 5 and
    // -1 are refused and the sprite keeps its frame.
    ENGINE_FAIL_IF(frameIndex < 0 || static_cast<size_t>(frameIndex) >= frames.size(), ,
                   "Sprite::setDisplayFrameWithAnimationName: animation \"%s\" has no frame %zd",
                   animationName.c_str(), frameIndex);
    setSpriteFrame(frames.at(static_cast<size_t>(frameIndex))->getSpriteFrame());
}

// ---- [COLOUR] -----------------------------------------------------------------------------------

void Sprite::setFlippedX(bool flippedX)
{
    // The mirroring below works in place, so repeating it for an unchanged flag would undo the
    // flip.
    if (_flippedX == flippedX)
        return;
    _flippedX = flippedX;
    // Mirrors the positions and leaves the texture coordinates, which works for polygons as well
    // as for the quad. In a sprite 100 wide, a vertex at x 25 moves to 75.
    for (int i = 0; i < _polyInfo.triangles.vertCount; ++i) {
        Vec3& v = _polyInfo.triangles.verts[i].vertices;
        v.x = _contentSize.width - v.x;
    }
    // In a batch, updateTransform() rewrites the positions from the rect and gets the flip from
    // computeTextureCoords(), which swaps the coordinates.
    if (_textureAtlas)
        setDirty(true);
}

void Sprite::setFlippedY(bool flippedY)
{
    if (_flippedY == flippedY)
        return;
    _flippedY = flippedY;
    // As in setFlippedX(), about the middle of the height: in a sprite 80 high, y 10 becomes 70.
    for (int i = 0; i < _polyInfo.triangles.vertCount; ++i) {
        Vec3& v = _polyInfo.triangles.verts[i].vertices;
        v.y = _contentSize.height - v.y;
    }
    if (_textureAtlas)
        setDirty(true);
}

// Writes the displayed colour and opacity into each vertex of the mesh. While the mesh is the
// sprite's own quad, this changes `_quad` itself, which the atlas update below relies on.
void Sprite::updateColor()
{
    Color4B color4(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // Scales the colour for premultiplied blending and cuts off the fraction: red 200 at
        // opacity 128 gives 100.39, stored as 100.
        const float factor = _displayedOpacity / 255.0f;
        color4.r = static_cast<uint8_t>(color4.r * factor);
        color4.g = static_cast<uint8_t>(color4.g * factor);
        color4.b = static_cast<uint8_t>(color4.b * factor);
    }
    for (int i = 0; i < _polyInfo.triangles.vertCount; ++i)
        _polyInfo.triangles.verts[i].colors = color4;

    // A colour change leaves the positions alone, so a sprite with an atlas slot uploads its quad
    // right away. At index -1 it has no slot yet, and marking it dirty leaves the upload to
    // updateTransform().
    if (_batchNode) {
        if (_atlasIndex == -1)
            setDirty(true);
        else if (_textureAtlas)
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
    }
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    // Besides saving work, this keeps refreshBlendFunc() from recolouring the mesh when the new
    // texture has the same kind of alpha.
    if (_opacityModifyRGB == modify)
        return;
    _opacityModifyRGB = modify;
    updateColor();
}

std::string Sprite::getDescription() const
{
    GLuint textureID = 0;
    // In a batch the texture drawn is the atlas's, so its name is the one reported; 0 stands for
    // none.
    if (_batchNode) {
        Texture2D* texture =
            _batchNode->getTextureAtlas() ? _batchNode->getTextureAtlas()->getTexture() : nullptr;
        textureID = texture ? texture->getName() : 0;
    } else if (_texture) {
        textureID = _texture->getName();
    }
    char text[96];
    std::snprintf(text, sizeof(text), "<Sprite | Tag = %d, TextureID = %d>", _tag,
                  static_cast<int>(textureID));
    return text;
}

// ---- [BATCH] ------------------------------------------------------------------------------------

void Sprite::setBatchNode(SpriteBatchNode* spriteBatchNode)
{
    // Entering a batch takes over its atlas but no slot: `_atlasIndex` is not set here.
    _batchNode = spriteBatchNode;
    if (!_batchNode) {
        _atlasIndex = -1;
        _textureAtlas = nullptr;
        _recursiveDirty = false;
        setDirty(false);
        // updateTransform() left the corners in the batch node's space. They go back to the
        // sprite's own, or draw() would apply the transform a second time.
        setQuadPositionsFromRect();
    } else {
        _transformToBatch = Mat4::IDENTITY;
        _textureAtlas = _batchNode->getTextureAtlas();
    }
}

// Descendants are marked as well because their place in the batch is computed from this sprite's
// `_transformToBatch`.
void Sprite::setDirtyRecursively(bool value)
{
    // Once marked, the sprite and its subtree stay marked until the batch node rewrites them.
    if (_recursiveDirty)
        return;
    _recursiveDirty = value;
    setDirty(value);
    if (!_children.empty())
        markDirtyRecursively(value);
}

// Does the walk without the early return, so a child already marked does not hide unmarked sprites
// below it. Children that are not sprites are skipped.
void Sprite::markDirtyRecursively(bool value)
{
    _recursiveDirty = value;
    setDirty(value);
    for (Node* child : _children)
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            sprite->markDirtyRecursively(true);
}

// Marks the sprite and the sprites above it, up to the batch node. sortAllChildren() descends only
// through marked sprites, so one unmarked ancestor would leave this one unsorted. The early return
// ends the climb where the marks already begin.
void Sprite::markReorderDirtyRecursively()
{
    if (_reorderChildDirty)
        return;
    _reorderChildDirty = true;
    for (Node* node = _parent; node && node != _batchNode; node = node->getParent()) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        if (!sprite)
            break;
        sprite->markReorderDirtyRecursively();
    }
}

// Brings a dirty sprite's atlas quad up to date, then goes on to the children. Parents have to
// come first: a child reads its parent's `_transformToBatch` and `_shouldBeHidden`.
void Sprite::updateTransform()
{
    if (isDirty()) {
        Sprite* parentSprite = nullptr;
        // A direct child of the batch node has no parent sprite, so its own node transform already
        // leads to the batch's space.
        if (_parent && _parent != _batchNode)
            parentSprite = dynamic_cast<Sprite*>(_parent);
        if (!_visible || (parentSprite && parentSprite->_shouldBeHidden)) {
            // The slot stays in the atlas, so a hidden sprite is collapsed to a single point,
            // which covers no pixels. `_shouldBeHidden` passes this on to its children, even those
            // that are visible themselves.
            _quad.br.vertices.set(0.0f, 0.0f, 0.0f);
            _quad.tl.vertices.set(0.0f, 0.0f, 0.0f);
            _quad.tr.vertices.set(0.0f, 0.0f, 0.0f);
            _quad.bl.vertices.set(0.0f, 0.0f, 0.0f);
            _shouldBeHidden = true;
        } else {
            _shouldBeHidden = false;
            if (parentSprite)
                _transformToBatch = parentSprite->_transformToBatch * getNodeToParentTransform();
            else
                _transformToBatch = getNodeToParentTransform();

            const float* m = _transformToBatch.m;
            const float x1 = _offsetPosition.x;
            const float y1 = _offsetPosition.y;
            const float x2 = x1 + _rect.size.width;
            const float y2 = y1 + _rect.size.height;
            const float z = _positionZ;
            // Each corner (px, py) maps to (m12 + px m0 + py m4, m13 + px m1 + py m5).
            const float x1m0 = x1 * m[0], x1m1 = x1 * m[1];
            const float x2m0 = x2 * m[0], x2m1 = x2 * m[1];
            const float y1m4 = y1 * m[4], y1m5 = y1 * m[5];
            const float y2m4 = y2 * m[4], y2m5 = y2 * m[5];
            _quad.bl.vertices.set(m[12] + x1m0 + y1m4, m[13] + x1m1 + y1m5, z);
            _quad.br.vertices.set(m[12] + x2m0 + y1m4, m[13] + x2m1 + y1m5, z);
            _quad.tl.vertices.set(m[12] + x1m0 + y2m4, m[13] + x1m1 + y2m5, z);
            _quad.tr.vertices.set(m[12] + x2m0 + y2m4, m[13] + x2m1 + y2m5, z);
            computeTextureCoords(_rect);
        }
        if (_textureAtlas)
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        // Lowered only after the quad is written; from here on the next setter marks the subtree
        // again.
        _recursiveDirty = false;
        setDirty(false);
    }
    if (!_children.empty())
        Node::updateTransform();
}

// ---- [CHILDREN] ---------------------------------------------------------------------------------

bool Sprite::acceptsChildInBatch(Node* child) const
{
    // The node's addChild refuses these too; refusing first keeps the atlas untouched.
    if (!child || child->getParent())
        return false;
    // Adding an ancestor, or the sprite itself, would close the tree into a loop.
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->getParent())
        if (ancestor == child)
            return false;
    // Batch code casts the child to Sprite, and it needs a quad to put into the atlas.
    ENGINE_FAIL_IF(!dynamic_cast<Sprite*>(child), false,
                   "Sprite::addChild: a sprite in a batch node takes only sprites as children");
    return true;
}

void Sprite::addChild(Node* child, int zOrder, int tag)
{
    if (_batchNode) {
        if (!acceptsChildInBatch(child)) {
            // Another kind of node stops here instead of reaching Node::addChild(). A null child
            // or a refused sprite goes on to it for its log message.
            if (child && !dynamic_cast<Sprite*>(child))
                return;
            Node::addChild(child, zOrder, tag); // logs why it refuses
            return;
        }
        // The static cast relies on acceptsChildInBatch() having checked the type.
        _batchNode->appendChild(static_cast<Sprite*>(child));
        // Tested first so that adding many children in a row marks the ancestors once, until the
        // next sort clears the flag.
        if (!_reorderChildDirty)
            markReorderDirtyRecursively();
    }
    Node::addChild(child, zOrder, tag);
}

void Sprite::addChild(Node* child, int zOrder, const std::string& name)
{
    if (_batchNode) {
        if (!acceptsChildInBatch(child)) {
            if (child && !dynamic_cast<Sprite*>(child))
                return;
            Node::addChild(child, zOrder, name);
            return;
        }
        _batchNode->appendChild(static_cast<Sprite*>(child));
        if (!_reorderChildDirty)
            markReorderDirtyRecursively();
    }
    Node::addChild(child, zOrder, name);
}

void Sprite::reorderChild(Node* child, int zOrder)
{
    if (!child || child->getParent() != this)
        return;
    // One notice to the batch node covers further reorders until sortAllChildren() lowers the
    // flag.
    if (_batchNode && !_reorderChildDirty) {
        markReorderDirtyRecursively();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, zOrder);
}

void Sprite::removeChild(Node* child, bool cleanup)
{
    if (!child || child->getParent() != this)
        return;
    // Before Node::removeChild(), while the child still belongs to this sprite and is held by it.
    if (_batchNode)
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            _batchNode->removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_batchNode) {
        // The child list must still be full here, as it tells which sprites have to leave the
        // atlas.
        for (Node* child : _children)
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                _batchNode->removeSpriteFromAtlas(sprite);
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    sortNodes(_children);
    // In a batch the whole subtree shares one atlas, so its order has to be settled at each level
    // now. Children without a pending reorder return at once.
    if (_batchNode)
        for (Node* child : _children)
            child->sortAllChildren();
    _reorderChildDirty = false;
}

// ---- [SETTERS] ----------------------------------------------------------------------------------

void Sprite::setPosition(const Vec2& pos)
{
    // This setter and those that follow change the node first and then mark the subtree, because
    // in a batch the corners are stored already transformed and would otherwise stay at the old
    // place.
    Node::setPosition(pos);
    setDirtyRecursively(true);
}

void Sprite::setPosition(float x, float y)
{
    Node::setPosition(x, y);
    setDirtyRecursively(true);
}

void Sprite::setPositionZ(float positionZ)
{
    Node::setPositionZ(positionZ);
    setDirtyRecursively(true);
}

void Sprite::setScaleX(float scaleX)
{
    Node::setScaleX(scaleX);
    setDirtyRecursively(true);
}

void Sprite::setScaleY(float scaleY)
{
    Node::setScaleY(scaleY);
    setDirtyRecursively(true);
}

void Sprite::setScale(float scale)
{
    Node::setScale(scale);
    setDirtyRecursively(true);
}

void Sprite::setScale(float scaleX, float scaleY)
{
    Node::setScale(scaleX, scaleY);
    setDirtyRecursively(true);
}

void Sprite::setSkewX(float sx)
{
    Node::setSkewX(sx);
    setDirtyRecursively(true);
}

void Sprite::setSkewY(float sy)
{
    Node::setSkewY(sy);
    setDirtyRecursively(true);
}

void Sprite::setAnchorPoint(const Vec2& anchor)
{
    Node::setAnchorPoint(anchor);
    setDirtyRecursively(true);
}

void Sprite::setVisible(bool bVisible)
{
    // Visibility marks the subtree too: in a batch it is expressed by collapsed quads, which have
    // to be written again in both directions.
    Node::setVisible(bVisible);
    setDirtyRecursively(true);
}

void Sprite::setRotation(float rotation)
{
    Node::setRotation(rotation);
    setDirtyRecursively(true);
}

void Sprite::setRotationSkewX(float rotationX)
{
    Node::setRotationSkewX(rotationX);
    setDirtyRecursively(true);
}

void Sprite::setRotationSkewY(float rotationY)
{
    Node::setRotationSkewY(rotationY);
    setDirtyRecursively(true);
}

// ---- [DRAW] -------------------------------------------------------------------------------------

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_texture)
        return;
    // A moved sprite is checked whatever the camera: testing its flag first spares the camera
    // look-ups for the sprites that move every frame.
    const Camera* visiting = Camera::getVisitingCamera();
    // Otherwise the last answer in `_insideBounds` is reused: neither the sprite nor the view has
    // moved. A camera other than the default one asks for a new test each time, as the stored
    // answer may belong to a different view.
    if ((flags & FLAGS_TRANSFORM_DIRTY) || visiting != Camera::getDefaultCamera() ||
        (visiting && visiting->isViewProjectionUpdated()))
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds)
        return;
    if (showsOwnQuad()) {
        // The quad is transformed now, into the renderer's own command: the frame's render
        // reads nothing more of this sprite, and the draw nothing beyond the run of fields named
        // at construction, which needs no record.
        renderer->addQuad(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, _quad,
                          transform, flags);
        if (_drawnLines && _drawnFieldsSize)
            _drawnLines = nullptr;
    } else {
        // A polygon goes through the sprite's own command, handed over by pointer, so the command
        // and the mesh it names must outlast the renderer's use of them.
        _trianglesCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc,
                               _polyInfo.triangles, transform, flags);
        renderer->addCommand(&_trianglesCommand);
        // An earlier draw as a plain quad may have set the pointer to null; a polygon needs the
        // record again.
        _drawnLines = &_drawnLineRecord;
        noteDrawnLines();
    }
}

// The address decides: a polygon that happens to have 4 vertices and 6 indices keeps them
// elsewhere and takes the command path. setTextureRect() makes this true again through setQuad().
bool Sprite::showsOwnQuad() const
{
    const TriangleMesh& mesh = _polyInfo.triangles;
    return mesh.verts == reinterpret_cast<const PosColorTexVertex*>(&_quad) && mesh.vertCount == 4 &&
           mesh.indexCount == 6;
}

void Sprite::noteDrawnLines()
{
    LineRecord& record = _drawnLineRecord;
    if (!record.due())
        return;
    record.clear();
    // The sprite's own fields a draw reads and writes lie together, from the mesh through the
    // quad (the node's own come with the node's lines). A polygon's draw also fills the command
    // and reads the first four of its many vertices.
    record.noteSpan(&_polyInfo.triangles, &_quad + 1);
    record.note(&_trianglesCommand, sizeof(_trianglesCommand));
    // The count is clamped, so an empty mesh notes 0 bytes, a triangle its 3 vertices and a mesh
    // of 50 only the first 4.
    record.note(_polyInfo.triangles.verts,
                sizeof(PosColorTexVertex) *
                    static_cast<size_t>(std::clamp(_polyInfo.triangles.vertCount, 0, 4)));
}

} // namespace engine
