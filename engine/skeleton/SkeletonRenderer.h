// skeleton::SkeletonRenderer: the scene node that shows one skeleton. It loads the atlas and the
// skeleton file, owns a skeleton instance and advances its clock, and draws the slots'
// attachments in draw order through a polygon batch: one draw per run of one page texture and
// one blend mode. It does not pose the skeleton (updateWorldTransform does, or the animation
// node).
#pragma once

#include <string>
#include <vector>

#include "renderer/CustomCommand.h"
#include "renderer/RenderTypes.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"
#include "skeleton/SkeletonRuntime.h"

namespace engine {
class Texture2D;
}

namespace skeleton {

class PolygonBatch;

class SkeletonRenderer : public engine::Node, public engine::BlendProtocol {
public:
    // Null, with one log line, when the atlas or the skeleton file does not read.
    static SkeletonRenderer* createWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                            float scale = 1);

    SkeletonRenderer();
    // Loads the files at once (see initWithFile); a node whose files do not read has no skeleton.
    SkeletonRenderer(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
    ~SkeletonRenderer() override;

    bool initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);

    void update(float deltaTime) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    engine::Rect getBoundingBox() const override;
    void onEnter() override;
    void onExit() override;

    spSkeleton* getSkeleton() const { return _skeleton; }
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }
    void setDebugSlotsEnabled(bool enabled) { _debugSlots = enabled; }
    bool getDebugSlotsEnabled() const { return _debugSlots; }
    void setDebugBonesEnabled(bool enabled) { _debugBones = enabled; }
    bool getDebugBonesEnabled() const { return _debugBones; }

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    spBone* findBone(const std::string& boneName) const;
    spSlot* findSlot(const std::string& slotName) const;
    spAttachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    // An empty name (or null) means no skin; false when no skin has the name.
    bool setSkin(const std::string& skinName);
    bool setSkin(const char* skinName);
    // An empty name (or null) clears the slot; false when the slot or attachment is unknown.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    bool setAttachment(const std::string& slotName, const char* attachmentName);

    void setBlendFunc(const engine::BlendFunc& blendFunc) override;
    const engine::BlendFunc& getBlendFunc() const override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

    virtual void drawSkeleton(const engine::Mat4& transform, uint32_t transformFlags);
    virtual engine::Texture2D* getTexture(spRegionAttachment* attachment) const;
    virtual engine::Texture2D* getTexture(spMeshAttachment* attachment) const;
    virtual engine::Texture2D* getTexture(spSkinnedMeshAttachment* attachment) const;

protected:
    void initialize();
    // The world vertices of a drawn kind of attachment into the scratch buffer, with what drawing
    // it needs; false for the kinds that are not drawn.
    struct Piece {
        engine::Texture2D* texture = nullptr;
        const float* uvs = nullptr;
        int verticesCount = 0;
        const int* triangles = nullptr;
        int trianglesCount = 0;
        float r = 1, g = 1, b = 1, a = 1;
    };
    bool computePiece(spSlot* slot, Piece* piece) const;

    bool _ownsSkeletonData = false;
    spAtlas* _atlas = nullptr;
    engine::CustomCommand _drawCommand;
    engine::BlendFunc _blendFunc = engine::BlendFunc::forAlpha(true);
    engine::RefPtr<PolygonBatch> _batch;
    mutable std::vector<float> _worldVertices;
    bool _premultipliedAlpha = false;
    spSkeleton* _skeleton = nullptr;
    float _timeScale = 1;
    bool _debugSlots = false;
    bool _debugBones = false;
    bool _refusalLogged = false;
};

} // namespace skeleton
