// The scene node of one skeletal figure: a bone tree built from the armature data registered under
// its name, and a movement player over the animation data of that name. Once in a running scene it
// advances the player and updates its bones every frame, then draws every bone's display itself in
// one pass over its children. The armature keeps the records it was built from alive.
#pragma once

#include <string>
#include <unordered_set>

#include "foundation/base/Map.h"
#include "foundation/base/Vector.h"
#include "renderer/RenderTypes.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"
#include "studio/armature/ArmatureRecords.h"

namespace studio {

class ArmatureAnimation;
class Bone;
class BatchNode;

class Armature : public engine::Node, public engine::BlendProtocol {
public:
    // The most levels of bones below the armature: a bone's update walks its child bones, and
    // armatures nest, so the depth is bounded. Data deeper than this is left out with one line;
    // addBone and changeBoneParent refuse a bone that would lie deeper.
    static constexpr int kMaxBoneDepth = 256;

    static Armature* create();
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, Bone* parentBone);

    Armature();
    ~Armature() override;

    bool init() override;
    // Without data for the name the armature is empty (no bones, no movements).
    virtual bool init(const std::string& name);
    virtual bool init(const std::string& name, Bone* parentBone);

    // A parent name no bone has makes the bone a top bone; a parent at kMaxBoneDepth refuses it.
    virtual void addBone(Bone* bone, const std::string& parentName);
    virtual Bone* getBone(const std::string& name) const;
    // Refused, with one line, when the parent lies below the bone itself or the bone's subtree
    // would reach deeper than kMaxBoneDepth.
    virtual void changeBoneParent(Bone* bone, const std::string& parentName);
    virtual void removeBone(Bone* bone, bool recursion);
    const engine::Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
    const engine::Vector<Bone*>& getTopBoneList() const { return _topBoneList; }

    void setAnchorPoint(const engine::Vec2& point) override;
    const engine::Vec2& getAnchorPointInPoints() const override { return _realAnchorPointInPoints; }
    void onEnter() override;
    void onExit() override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override;
    using engine::Node::draw;
    using engine::Node::visit;
    engine::Rect getBoundingBox() const override;
    void update(float dt) override;
    const engine::Mat4& getNodeToParentTransform() const override;
    using engine::Node::getNodeToParentTransform;

    void setBlendFunc(const engine::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const engine::BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // The topmost bone whose sprite display contains the world point, or null.
    Bone* getBoneAtPoint(float x, float y) const;
    // Outlines of the collider contours of every bone, in the current GL state.
    virtual void drawContour();

    virtual void updateOffsetPoint();
    virtual const engine::Vec2& getOffsetPoints() const { return _offsetPoint; }

    // The armature holds its movement player by a reference: the one given (null is ignored)
    // plays this armature from then on, and the one it replaces stops and plays no armature.
    virtual void setAnimation(ArmatureAnimation* animation);
    virtual ArmatureAnimation* getAnimation() const { return _animation; }
    virtual bool getArmatureTransformDirty() const { return _armatureTransformDirty; }

    virtual void setArmatureData(ArmatureData* armatureData);
    virtual ArmatureData* getArmatureData() const { return _armatureData; }
    // Every bone takes the new parent bone through setArmature.
    virtual void setParentBone(Bone* parentBone);
    virtual Bone* getParentBone() const { return _parentBone; }
    virtual void setVersion(float version) { _version = version; }
    virtual float getVersion() const { return _version; }
    virtual void setBatchNode(BatchNode* batchNode) { _batchNode = batchNode; }
    virtual BatchNode* getBatchNode() const { return _batchNode; }

protected:
    // Makes the bone of that name and the ancestors it still lacks, parents first, without
    // recursion; null when it would lie deeper than kMaxBoneDepth (its name then joins leftOut,
    // and so does every bone below it when asked for).
    Bone* createBone(const std::string& boneName, std::unordered_set<std::string>& leftOut);
    // Adds the bone under the parent (a top bone for null), in the dictionary and as a child.
    void attachBone(Bone* bone, Bone* parent);
    // Levels from the top down to the bone (1 for a top bone), counted no further than one past
    // kMaxBoneDepth; and the levels of the bone's subtree, itself included.
    static int boneDepth(const Bone* bone);
    static int subtreeLevels(const Bone* bone);
    // Stops the player and unbinds it from this armature when it still plays this one.
    void unbindAnimation();

    engine::RefPtr<ArmatureData> _armatureData;
    BatchNode* _batchNode = nullptr;
    Bone* _parentBone = nullptr;
    float _version = 0.0f;
    mutable bool _armatureTransformDirty = true;
    engine::Map<std::string, Bone*> _boneDic;
    engine::Vector<Bone*> _topBoneList;
    engine::BlendFunc _blendFunc = engine::BlendFunc::forAlpha(true);
    engine::Vec2 _offsetPoint;
    engine::Vec2 _realAnchorPointInPoints;
    engine::RefPtr<ArmatureAnimation> _animation;
};

} // namespace studio
