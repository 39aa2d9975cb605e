// One joint of an armature: its rest pose (bone data), the pose its tween writes every frame, and
// their combination with the parent bone into a pose and a matrix in the armature's space. Bones
// are node children of their armature, which draws them; the bone tree is kept apart from the node
// tree through the parent-bone links and each bone's list of child bones.
#pragma once

#include <string>

#include "foundation/base/Vector.h"
#include "foundation/math/Mat4.h"
#include "renderer/RenderTypes.h"
#include "scene/Node.h"
#include "studio/armature/ArmatureRecords.h"

namespace studio {

class Armature;
class ColliderDetector;
class DisplayManager;
class Tween;

class Bone : public engine::Node {
public:
    static Bone* create();
    static Bone* create(const std::string& name);

    Bone() = default;
    ~Bone() override;

    bool init() override;
    virtual bool init(const std::string& name);
    // Whether init has made the bone's tween, display manager and records. A bone made by new
    // has none of them: until it does, its displays, colour, z order, armature and update change
    // nothing, the display getters answer none (DISPLAY_NONE for the type), and an armature does
    // not take it.
    bool hasParts() const { return _tween && _tweenData && _displayManager && _worldInfo && _boneData; }

    // Also takes the bone data's name and z order.
    virtual void setBoneData(BoneData* boneData);
    virtual BoneData* getBoneData() const { return _boneData; }

    // Takes the armature's movement player, data version and parent bone.
    virtual void setArmature(Armature* armature);
    virtual Armature* getArmature() const { return _armature; }
    // Refused, with one line, for an armature that would show the bone itself again
    // (`showsBoneAgain`); the current display's armature is taken as it is.
    virtual void setChildArmature(Armature* childArmature);
    virtual Armature* getChildArmature() const { return _childArmature; }
    // Whether `display`, shown by this bone, would lead back to the bone through what it holds: its
    // node children and, for each bone among them, the displays of its list and its child armature.
    // So are the bone's own armature, an armature showing that one, and one shown by an armature
    // the display shows; such a display would draw and update itself without end and keep itself.
    bool showsBoneAgain(const engine::Node* display) const;

    void addChildBone(Bone* child);
    void removeChildBone(Bone* bone, bool recursion);
    void removeFromParent(bool recursion);
    using engine::Node::removeFromParent;
    const engine::Vector<Bone*>& getChildBones() const { return _childBones; }
    // Stores the link only.
    void setParentBone(Bone* parent) { _parentBone = parent; }
    Bone* getParentBone() const { return _parentBone; }

    // ---- [Displays] -----------------------------------------------------------------------------
    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(engine::Node* display, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    engine::Node* getDisplayRenderNode() const;
    int getDisplayRenderNodeType() const;
    DisplayManager* getDisplayManager() const { return _displayManager; }
    // The detector of the current display, or null.
    virtual ColliderDetector* getColliderDetector() const;
    // The display's colour and opacity: the displayed ones times the tween's.
    void updateColor() override;

    void update(float dt) override;
    void updateZOrder();
    void setLocalZOrder(int zOrder) override;

    virtual void setTransformDirty(bool dirty) { _boneTransformDirty = dirty; }
    virtual bool isTransformDirty() const { return _boneTransformDirty; }
    virtual engine::Mat4 getNodeToArmatureTransform() const { return _worldTransform; }
    engine::Mat4 getNodeToWorldTransform() const override;

    Tween* getTween() const { return _tween; }
    virtual FrameData* getTweenData() const { return _tweenData; }
    virtual BaseData* getWorldInfo() const { return _worldInfo; }

    virtual void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    virtual bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    virtual void setBlendFunc(const engine::BlendFunc& blendFunc);
    virtual engine::BlendFunc getBlendFunc() const { return _blendFunc; }
    virtual void setBlendDirty(bool dirty) { _blendDirty = dirty; }
    virtual bool isBlendDirty() const { return _blendDirty; }

    float getDataVersion() const { return _dataVersion; }

protected:
    void applyParentTransform(Bone* parent);

    engine::RefPtr<BoneData> _boneData;
    Armature* _armature = nullptr;
    engine::RefPtr<Armature> _childArmature;
    bool _ignoreMovementBoneData = false;
    engine::BlendFunc _blendFunc = engine::BlendFunc::forAlpha(true);
    bool _blendDirty = false;
    engine::RefPtr<Tween> _tween;
    engine::RefPtr<DisplayManager> _displayManager;
    engine::RefPtr<FrameData> _tweenData;
    Bone* _parentBone = nullptr;
    bool _boneTransformDirty = true;
    engine::Mat4 _worldTransform;
    engine::RefPtr<BaseData> _worldInfo;
    Bone* _armatureParentBone = nullptr;
    float _dataVersion = 0.0f;
    engine::Vector<Bone*> _childBones;
};

} // namespace studio
