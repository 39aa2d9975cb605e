// The sprite display of a bone. Its node transform is not made from its own position: it is the
// bone's armature-space matrix times the skin's own transform relative to the bone (its skin
// data), so the skin's node-to-parent transform is its transform in the armature's space. The
// armature rewrites the quad before each draw and queues it with the armature's model-view matrix.
#pragma once

#include <string>

#include "foundation/math/Mat4.h"
#include "renderer/QuadCommand.h"
#include "scene/Sprite.h"
#include "studio/armature/ArmatureRecords.h"

namespace studio {

class Armature;
class Bone;

class Skin : public engine::Sprite {
public:
    static Skin* create();
    static Skin* create(const std::string& fileName);
    // Null when the sprite frame cache has no frame of that name.
    static Skin* createWithSpriteFrameName(const std::string& frameName);

    // The draw queues the quad with the matrix on top of the director's stack.
    Skin() { _drawReadsMatrixStack = true; }
    ~Skin() override = default;

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    using engine::Sprite::draw;
    void updateTransform() override;
    engine::Mat4 getNodeToWorldTransform() const override;
    bool initWithSpriteFrameName(const std::string& frameName) override;
    bool initWithFile(const std::string& fileName) override;
    using engine::Sprite::initWithFile;

    virtual void setSkinData(const BaseData& data);
    virtual const BaseData& getSkinData() const { return _skinData; }
    // Keeps the armature of the last bone that had one.
    virtual void setBone(Bone* bone);
    virtual Bone* getBone() const { return _bone; }
    virtual const std::string& getDisplayName() const { return _displayName; }

    // The node-to-parent transform becomes the bone's armature-space matrix times the skin's own.
    void updateArmatureTransform();
    // The world transform with its translation moved to the anchor point.
    engine::Mat4 getNodeToWorldTransformAR() const;

private:
    BaseData _skinData;
    Bone* _bone = nullptr;
    Armature* _armature = nullptr;
    engine::Mat4 _skinTransform;
    std::string _displayName;
    engine::QuadCommand _quadCommand;
};

} // namespace studio
