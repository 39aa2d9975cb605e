// skeleton::SkeletonRenderer: creation from files, the clock, the draw of the slots in draw order
// through the polygon batch, the bounding box, and the skeleton's poses, skins and attachments set
// through the node.
#include "skeleton/SkeletonRenderer.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "foundation/base/Log.h"
#include "foundation/base/ScriptSupport.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/DrawPrimitives.h"
#include "skeleton/PolygonBatch.h"

namespace skeleton {

namespace {

// Loads a skeleton and its atlas into a scene node, runs its clock and draws it. draw only queues
// a command; when the renderer runs it, drawSkeleton walks the slots, has computePiece write one
// attachment's world vertices into _worldVertices, and hands them with a tint to the batch.
// getBoundingBox uses the same scratch buffer, which holds one attachment at a time, so its
// content must be used before the next computePiece call. Files must be loaded before the skeleton
// is posed or searched.
const int kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

// A colour channel of 0..1 (or beyond) as a byte, cut to the byte's range.
GLubyte toByte(float value)
{
    // The negated test also sends NaN to 0, which a plain value <= 0 would let through to the
    // cast. Fractions are cut, not rounded: 127.5 becomes 127.
    if (!(value > 0))
        return 0;
    return value >= 255 ? 255 : static_cast<GLubyte>(value);
}

// Follows an attachment's rendererObject, taken to be an atlas region, to its page and the texture
// stored there. The result is null when the attachment has no region or the region no page.
engine::Texture2D* pageTexture(void* region)
{
    auto* atlasRegion = static_cast<spAtlasRegion*>(region);
    return atlasRegion && atlasRegion->page
               ? static_cast<engine::Texture2D*>(atlasRegion->page->rendererObject)
               : nullptr;
}

} // namespace

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& skeletonDataFile,
                                                   const std::string& atlasFile, float scale)
{
    // The nothrow form gives null when memory runs out, so the node is tested before initWithFile
    // is called on it.
    auto* node = new (std::nothrow) SkeletonRenderer();
    return engine::autoreleaseOrDelete(node, node && node->initWithFile(skeletonDataFile, atlasFile, scale));
}

SkeletonRenderer::SkeletonRenderer() = default;

SkeletonRenderer::SkeletonRenderer(const std::string& skeletonDataFile, const std::string& atlasFile,
                                   float scale)
{
    // The result is dropped here, so a caller finds out about a failed load by testing
    // getSkeleton() for null.
    initWithFile(skeletonDataFile, atlasFile, scale);
}

SkeletonRenderer::~SkeletonRenderer()
{
    // The data pointer is read through the skeleton, so it has to be fetched before the skeleton
    // is disposed.
    spSkeletonData* data = _skeleton ? _skeleton->data : nullptr;
    spSkeleton_dispose(_skeleton);
    if (_ownsSkeletonData)
        spSkeletonData_dispose(data);
    // The atlas goes last because attachments point into its regions. It is also disposed here
    // when the atlas was read but the skeleton file was not.
    spAtlas_dispose(_atlas);
}

bool SkeletonRenderer::initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                    float scale)
{
    // The atlas reader words its own line when the atlas does not read.
    _atlas = spAtlas_createFromFile(atlasFile.c_str(), nullptr);
    if (!_atlas)
        return false;
    spSkeletonJson* json = spSkeletonJson_create(_atlas);
    // The scale must be set before the read, which applies it to the lengths as they are parsed.
    json->scale = scale;
    spSkeletonData* data = spSkeletonJson_readSkeletonDataFile(json, skeletonDataFile.c_str());
    if (!data) {
        // The error text belongs to the reader, so it is logged before the reader is disposed.
        engine::log("Skeleton: %s: %s", skeletonDataFile.c_str(),
                    json->error ? json->error : "does not read");
        spSkeletonJson_dispose(json);
        return false;
    }
    spSkeletonJson_dispose(json);
    _skeleton = spSkeleton_create(data);
    // From here on the destructor disposes the data as well as the skeleton instance.
    _ownsSkeletonData = true;
    initialize();
    return true;
}

void SkeletonRenderer::initialize()
{
    // Room for 500 x, y pairs to begin with; computePiece enlarges the buffer when a mesh needs
    // more.
    _worldVertices.assign(1000, 0.0f);
    _batch = PolygonBatch::createWithCapacity(2000);
    _blendFunc = engine::BlendFunc::forAlpha(true);
    // The member starts out false, so this call is what makes tints carry alpha by default.
    setOpacityModifyRGB(true);
    setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
}

void SkeletonRenderer::update(float deltaTime)
{
    // Only the skeleton's time moves here. With a _timeScale of 2, a frame of 0.016 seconds
    // advances it by 0.032.
    if (_skeleton)
        spSkeleton_update(_skeleton, deltaTime * _timeScale);
}

void SkeletonRenderer::onEnter()
{
    // When the script takes the event over, both the base class handling and the scheduling of
    // update are left out.
    if (scriptTakesOverNodeEvent(engine::kNodeOnEnter))
        return;
    engine::Node::onEnter();
    scheduleUpdate();
}

void SkeletonRenderer::onExit()
{
    if (scriptTakesOverNodeEvent(engine::kNodeOnExit))
        return;
    engine::Node::onExit();
    unscheduleUpdate();
}

void SkeletonRenderer::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags)
{
    // drawSkeleton uses _skeleton without a test of its own, so a node that has none must be
    // stopped here.
    if (!_skeleton)
        return;
    _drawCommand.init(_globalZOrder);
    // The command runs later, so transform and flags are captured by value. The node is captured
    // as a bare pointer and must still exist when the renderer gets to the command.
    _drawCommand.func = [this, transform, flags]() { drawSkeleton(transform, flags); };
    renderer->addCommand(&_drawCommand);
}

// Fills piece and the scratch buffer for one slot. verticesCount counts floats, not points, so a
// quad has 8. A true result can still come with a null texture: drawSkeleton skips such a piece,
// while getBoundingBox counts it.
bool SkeletonRenderer::computePiece(spSlot* slot, Piece* piece) const
{
    spAttachment* attachment = slot->attachment;
    if (!attachment)
        return false;
    switch (attachment->type) {
    case SP_ATTACHMENT_REGION: {
        auto* region = reinterpret_cast<spRegionAttachment*>(attachment);
        if (_worldVertices.size() < 8)
            _worldVertices.resize(8);
        // The eight floats are four x, y corners, which kQuadTriangles joins as 0-1-2 and 2-3-0,
        // two triangles sharing the diagonal from 0 to 2.
        spRegionAttachment_computeWorldVertices(region, slot->bone, _worldVertices.data());
        *piece = {getTexture(region), region->uvs, 8,         kQuadTriangles, 6,
                  region->r,          region->g,   region->b, region->a};
        return true;
    }
    case SP_ATTACHMENT_MESH: {
        auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
        // The buffer only grows, so after a large mesh it may be longer than the current piece.
        // Readers must go by piece.verticesCount, not by the buffer's size.
        if (_worldVertices.size() < static_cast<size_t>(mesh->verticesCount))
            _worldVertices.resize(static_cast<size_t>(mesh->verticesCount));
        spMeshAttachment_computeWorldVertices(mesh, slot, _worldVertices.data());
        *piece = {getTexture(mesh),
                  mesh->uvs,
                  mesh->verticesCount,
                  mesh->triangles,
                  mesh->trianglesCount,
                  mesh->r,
                  mesh->g,
                  mesh->b,
                  mesh->a};
        return true;
    }
    case SP_ATTACHMENT_SKINNED_MESH: {
        auto* mesh = reinterpret_cast<spSkinnedMeshAttachment*>(attachment);
        // A skinned mesh stores weights instead of plain vertices, so the number of floats comes
        // from its texture coordinates, two for each vertex.
        if (_worldVertices.size() < static_cast<size_t>(mesh->uvsCount))
            _worldVertices.resize(static_cast<size_t>(mesh->uvsCount));
        spSkinnedMeshAttachment_computeWorldVertices(mesh, slot, _worldVertices.data());
        *piece = {getTexture(mesh), mesh->uvs, mesh->uvsCount, mesh->triangles, mesh->trianglesCount,
                  mesh->r,          mesh->g,   mesh->b,        mesh->a};
        return true;
    }
    // Other kinds, such as bounding boxes, have nothing to draw and also stay out of
    // getBoundingBox.
    default:
        return false;
    }
}

void SkeletonRenderer::drawSkeleton(const engine::Mat4& transform, uint32_t)
{
    getGLProgramState()->apply(transform);
    const float skeletonR = static_cast<float>(getColor().r) / 255;
    const float skeletonG = static_cast<float>(getColor().g) / 255;
    const float skeletonB = static_cast<float>(getColor().b) / 255;
    const float skeletonA = static_cast<float>(getDisplayedOpacity()) / 255;
    _skeleton->r = skeletonR;
    _skeleton->g = skeletonG;
    _skeleton->b = skeletonB;
    _skeleton->a = skeletonA;

    // No slot mode is expected to equal -1, so the first piece drawn sets the blend function
    // instead of inheriting whatever was active.
    int blendMode = -1;
    for (int i = 0; i < _skeleton->slotCount; ++i) {
        spSlot* slot = _skeleton->drawOrder[i];
        Piece piece;
        if (!computePiece(slot, &piece) || !piece.texture)
            continue;
        if (slot->data->blendMode != blendMode) {
            // Triangles already queued belong to the previous mode and must be drawn before the
            // blend function changes.
            _batch->flush();
            blendMode = slot->data->blendMode;
            switch (blendMode) {
            case SP_BLEND_MODE_ADDITIVE:
                // A premultiplied colour already contains its alpha, so it is added whole;
                // otherwise the blend stage has to multiply by the source alpha.
                engine::GL::blendFunc(_premultipliedAlpha ? GL_ONE : GL_SRC_ALPHA, GL_ONE);
                break;
            case SP_BLEND_MODE_MULTIPLY:
                engine::GL::blendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case SP_BLEND_MODE_SCREEN:
                engine::GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
                break;
            default:
                // Slots in normal mode use the node's own blend function; the three modes above
                // ignore what setBlendFunc was given.
                engine::GL::blendFunc(_blendFunc.src, _blendFunc.dst);
                break;
            }
        }
        const float alpha = skeletonA * slot->a * piece.a * 255;
        // With premultiplied alpha the colour channels are scaled by alpha too. A white piece at
        // half opacity has alpha 127.5, giving 127 in all four channels; without it, red, green
        // and blue stay 255 and only alpha is 127.
        const float multiplier = _premultipliedAlpha ? alpha : 255;
        const engine::Color4B color(toByte(skeletonR * slot->r * piece.r * multiplier),
                                    toByte(skeletonG * slot->g * piece.g * multiplier),
                                    toByte(skeletonB * slot->b * piece.b * multiplier), toByte(alpha));
        if (!_batch->add(piece.texture, _worldVertices.data(), piece.uvs, piece.verticesCount,
                         piece.triangles, piece.trianglesCount, color) &&
            !_refusalLogged) {
            // The flag belongs to the node and is not cleared here, so a refused attachment gives
            // one line rather than one in every frame.
            _refusalLogged = true;
            engine::log(
                "Skeleton: attachment \"%s\" is not drawn: more than %d vertices or a triangle past them",
                slot->attachment->name, PolygonBatch::kMaxVertices);
        }
    }
    // Draws the last run, which no later mode change would flush, and puts it beneath the debug
    // lines.
    _batch->flush();

    if (!_debugSlots && !_debugBones)
        return;
    engine::RenderHost* host = engine::RenderHost::current();
    host->pushMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
    // The debug shapes are given in skeleton coordinates, so the node's transform is loaded as the
    // modelview matrix. The popMatrix at the end must match the push above.
    host->loadMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW, transform);
    if (_debugSlots) {
        engine::DrawPrimitives::setDrawColor(0, 0, 255, 255);
        glLineWidth(1);
        float corners[8];
        for (int i = 0; i < _skeleton->slotCount; ++i) {
            spSlot* slot = _skeleton->drawOrder[i];
            // Only region attachments have the four corners outlined here; meshes get no outline.
            if (!slot->attachment || slot->attachment->type != SP_ATTACHMENT_REGION)
                continue;
            spRegionAttachment_computeWorldVertices(reinterpret_cast<spRegionAttachment*>(slot->attachment),
                                                    slot->bone, corners);
            const engine::Vec2 points[4] = {{corners[0], corners[1]},
                                            {corners[2], corners[3]},
                                            {corners[4], corners[5]},
                                            {corners[6], corners[7]}};
            engine::DrawPrimitives::drawPoly(points, 4, true);
        }
    }
    if (_debugBones) {
        glLineWidth(2);
        engine::DrawPrimitives::setDrawColor(255, 0, 0, 255);
        for (int i = 0; i < _skeleton->boneCount; ++i) {
            const spBone* bone = _skeleton->bones[i];
            // The tip is the point (length, 0) in the bone's space taken through its matrix. With
            // length 10, m00 0, m10 1 and a world position of (5, 5), it lands at (5, 15).
            const float x = bone->data->length * bone->m00 + bone->worldX;
            const float y = bone->data->length * bone->m10 + bone->worldY;
            engine::DrawPrimitives::drawLine(engine::Vec2(bone->worldX, bone->worldY), engine::Vec2(x, y));
        }
        engine::DrawPrimitives::setPointSize(4);
        for (int i = 0; i < _skeleton->boneCount; ++i) {
            const spBone* bone = _skeleton->bones[i];
            // The draw colour persists between calls: the first bone's point is blue, the second
            // sets green, and all later ones stay green.
            if (i == 0)
                engine::DrawPrimitives::setDrawColor(0, 0, 255, 255);
            else if (i == 1)
                engine::DrawPrimitives::setDrawColor(0, 255, 0, 255);
            engine::DrawPrimitives::drawPoint(engine::Vec2(bone->worldX, bone->worldY));
        }
    }
    host->popMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
}

engine::Texture2D* SkeletonRenderer::getTexture(spRegionAttachment* attachment) const
{
    return pageTexture(attachment->rendererObject);
}

engine::Texture2D* SkeletonRenderer::getTexture(spMeshAttachment* attachment) const
{
    return pageTexture(attachment->rendererObject);
}

engine::Texture2D* SkeletonRenderer::getTexture(spSkinnedMeshAttachment* attachment) const
{
    return pageTexture(attachment->rendererObject);
}

// Goes through the current pose's vertices, applying the node's scale and then its position.
// Vertices from x -10 to 30 with scale 2 and position 100 give a left edge of 80 and a width of
// 80.
engine::Rect SkeletonRenderer::getBoundingBox() const
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    const float scaleX = getScaleX(), scaleY = getScaleY();
    for (int i = 0; _skeleton && i < _skeleton->slotCount; ++i) {
        Piece piece;
        if (!computePiece(_skeleton->slots[i], &piece))
            continue;
        for (int v = 0; v + 1 < piece.verticesCount; v += 2) {
            // Scaling comes before the comparison, so a negative scale, which swaps left and
            // right, still gives a minimum below the maximum.
            const float x = _worldVertices[static_cast<size_t>(v)] * scaleX;
            const float y = _worldVertices[static_cast<size_t>(v) + 1] * scaleY;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    const engine::Vec2& position = getPosition();
    return engine::Rect(position.x + minX, position.y + minY, maxX - minX, maxY - minY);
}

void SkeletonRenderer::updateWorldTransform()
{
    // _skeleton is passed on without the null test that update and draw make, so the files must
    // have been loaded first.
    spSkeleton_updateWorldTransform(_skeleton);
}

void SkeletonRenderer::setToSetupPose()
{
    spSkeleton_setToSetupPose(_skeleton);
}

void SkeletonRenderer::setBonesToSetupPose()
{
    spSkeleton_setBonesToSetupPose(_skeleton);
}

void SkeletonRenderer::setSlotsToSetupPose()
{
    spSkeleton_setSlotsToSetupPose(_skeleton);
}

spBone* SkeletonRenderer::findBone(const std::string& boneName) const
{
    return spSkeleton_findBone(_skeleton, boneName.c_str());
}

spSlot* SkeletonRenderer::findSlot(const std::string& slotName) const
{
    return spSkeleton_findSlot(_skeleton, slotName.c_str());
}

spAttachment* SkeletonRenderer::getAttachment(const std::string& slotName,
                                              const std::string& attachmentName) const
{
    return spSkeleton_getAttachmentForSlotName(_skeleton, slotName.c_str(), attachmentName.c_str());
}

bool SkeletonRenderer::setSkin(const std::string& skinName)
{
    // An empty string is turned into null here, which removes the skin; the const char* overload
    // passes its argument on unchanged, even when it is empty.
    return spSkeleton_setSkinByName(_skeleton, skinName.empty() ? nullptr : skinName.c_str()) != 0;
}

bool SkeletonRenderer::setSkin(const char* skinName)
{
    return spSkeleton_setSkinByName(_skeleton, skinName) != 0;
}

bool SkeletonRenderer::setAttachment(const std::string& slotName, const std::string& attachmentName)
{
    // As with setSkin, only this overload turns an empty name into null.
    return spSkeleton_setAttachment(_skeleton, slotName.c_str(),
                                    attachmentName.empty() ? nullptr : attachmentName.c_str()) != 0;
}

bool SkeletonRenderer::setAttachment(const std::string& slotName, const char* attachmentName)
{
    return spSkeleton_setAttachment(_skeleton, slotName.c_str(), attachmentName) != 0;
}

void SkeletonRenderer::setBlendFunc(const engine::BlendFunc& blendFunc)
{
    // Takes effect the next time drawSkeleton meets a slot in normal mode. It leaves the
    // premultiplied flag alone, so a caller changing one may need to change the other.
    _blendFunc = blendFunc;
}

const engine::BlendFunc& SkeletonRenderer::getBlendFunc() const
{
    return _blendFunc;
}

void SkeletonRenderer::setOpacityModifyRGB(bool value)
{
    // Affects the tint and the additive blend function in drawSkeleton; _blendFunc stays as it
    // was.
    _premultipliedAlpha = value;
}

bool SkeletonRenderer::isOpacityModifyRGB() const
{
    return _premultipliedAlpha;
}

} // namespace skeleton
