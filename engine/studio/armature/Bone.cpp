// studio::Bone: creation from bone data, the child bones, the per-frame pose and matrix combined
// with the parent's, the displays and the blending.
#include "studio/armature/Bone.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <unordered_set>
#include <vector>

#include "foundation/base/Log.h"
#include "foundation/math/AffineTransform.h"
#include "studio/armature/Armature.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/armature/ArmatureTransformMath.h"
#include "studio/armature/BoneDisplayFactory.h"
#include "studio/armature/DisplayManager.h"
#include "studio/armature/Tween.h"

namespace studio {

namespace {

// A display colour channel from the displayed one and the tween's (which data may push past 255).
uint8_t channel(int displayed, int tween)
{
    // Multiplying before dividing keeps the integer precision: 200 shown with a tween of 128 gives
    // 25600 / 255 = 100. A tween of 300 on 255 gives 300, which is clamped to 255 before the cast
    // could wrap it.
    return static_cast<uint8_t>(std::clamp(displayed * tween / 255, 0, 255));
}

} // namespace

Bone* Bone::create()
{
    return create("");
}

Bone* Bone::create(const std::string& name)
{
    auto* bone = new (std::nothrow) Bone();
    return engine::autoreleaseOrDelete(bone, bone && bone->init(name));
}

// Child bones and the child armature point back here with plain pointers. Either may be held
// elsewhere and outlive this bone, so both links are cleared.
Bone::~Bone()
{
    for (Bone* child : _childBones)
        child->_parentBone = nullptr;
    if (_childArmature)
        _childArmature->setParentBone(nullptr);
}

bool Bone::init()
{
    return init("");
}

bool Bone::init(const std::string& name)
{
    setName(name);
    // The tween reads the tween data the bone holds, so the data comes first.
    _tweenData = FrameData::create();
    if (!_tweenData)
        return false;
    // The tween receives a half-built bone: the tween data exists, but the display manager and the
    // records do not, so hasParts is still false.
    _tween = Tween::create(this);
    if (!_tween)
        return false;
    _displayManager = DisplayManager::create(this);
    if (!_displayManager)
        return false;
    _worldInfo = BaseData::create();
    // Empty bone data makes hasParts true before any real data arrives; setBoneData replaces it
    // later.
    _boneData = BoneData::create();
    return _worldInfo && _boneData;
}

// Needs non-null data and a bone whose init has succeeded, since neither the data nor the display
// manager is tested. The data is stored before the display list is built from it.
void Bone::setBoneData(BoneData* boneData)
{
    _boneData = boneData;
    setName(_boneData->name);
    // Written straight to the field, so neither the override below nor the base setter runs.
    _localZOrder = _boneData->zOrder;
    _displayManager->initDisplayList(_boneData);
}

void Bone::setArmature(Armature* armature)
{
    if (!hasParts())
        return;
    _armature = armature;
    // A new armature (or a new bone showing it) moves the bone in armature space.
    _boneTransformDirty = true;
    if (_armature) {
        _tween->setAnimation(_armature->getAnimation());
        // An armature made by new has no data until its init: its bones keep the version 0.
        const ArmatureData* data = _armature->getArmatureData();
        _dataVersion = data ? data->dataVersion : 0.0f;
        _armatureParentBone = _armature->getParentBone();
    } else {
        // Detaching keeps the last data version, so update and updateZOrder go on combining the
        // poses and z orders in the same way.
        _tween->setAnimation(nullptr);
        _armatureParentBone = nullptr;
    }
}

// Walks everything reachable from the display with an explicit stack. The seen set expands each
// node at most once, so shared nodes and loops cannot keep the walk going.
bool Bone::showsBoneAgain(const engine::Node* display) const
{
    std::vector<const engine::Node*> pending{display};
    std::unordered_set<const engine::Node*> seen;
    while (!pending.empty()) {
        const engine::Node* node = pending.back();
        pending.pop_back();
        if (!node || !seen.insert(node).second)
            continue;
        if (node == this)
            return true;
        for (const engine::Node* child : node->getChildren())
            pending.push_back(child);
        const auto* bone = dynamic_cast<const Bone*>(node);
        // A bone without parts has no display manager to read; its node children are already on
        // the stack.
        if (!bone || !bone->hasParts())
            continue;
        // The whole display list is followed, not just the current entry, because a later display
        // change can bring any of them up.
        for (const DecorativeDisplay* decoDisplay : bone->_displayManager->getDecorativeDisplayList())
            pending.push_back(decoDisplay->getDisplay());
        // May be null; the test at the top of the loop drops it.
        pending.push_back(bone->_childArmature.get());
    }
    return false;
}

void Bone::setChildArmature(Armature* childArmature)
{
    if (childArmature == _childArmature)
        return;
    // The display manager names the display it shows, which its list took only after this test.
    ENGINE_FAIL_IF(childArmature && childArmature != getDisplayRenderNode() && showsBoneAgain(childArmature),
                   , "Bone %s: the child armature %s would show the bone itself again; refused",
                   getName().c_str(), childArmature->getName().c_str());
    // The parent link is cleared before the assignment below, which may release the last reference
    // to the old armature.
    if (!childArmature && _childArmature)
        _childArmature->setParentBone(nullptr);
    _childArmature = childArmature;
}

// Turns a pose local to the parent into one in the parent's space. The position goes through the
// matrix's linear part, then the record's position is added: with a parent scaled by 2 at (10, 5),
// a child at (3, 4) lands at (16, 13). Scales multiply and skews add.
void Bone::applyParentTransform(Bone* parent)
{
    const float x = _worldInfo->x;
    const float y = _worldInfo->y;
    const engine::Mat4& m = parent->_worldTransform;
    const BaseData* info = parent->_worldInfo;
    _worldInfo->x = x * m.m[0] + y * m.m[4] + info->x;
    _worldInfo->y = x * m.m[1] + y * m.m[5] + info->y;
    _worldInfo->scaleX *= info->scaleX;
    _worldInfo->scaleY *= info->scaleY;
    _worldInfo->skewX += info->skewX;
    _worldInfo->skewY += info->skewY;
}

void Bone::update(float dt)
{
    if (!hasParts())
        return;
    // A parent bone updates its children before clearing its own flag, so a moved parent is still
    // marked dirty here and the change runs down the whole tree.
    if (_parentBone)
        _boneTransformDirty = _boneTransformDirty || _parentBone->isTransformDirty();
    if (_armatureParentBone && !_boneTransformDirty)
        _boneTransformDirty = _armatureParentBone->isTransformDirty();

    if (_boneTransformDirty) {
        // Each dirty pass starts afresh from the tween's pose, so the offsets and parent values
        // added below do not pile up over frames.
        _worldInfo->copy(_tweenData);
        // Data from this version on has the rest pose combined with the tween's; for older data
        // the tween's pose stands alone.
        if (_dataVersion >= kCombinedDataVersion) {
            ArmatureTransformMath::nodeConcat(*_worldInfo, *_boneData);
            _worldInfo->scaleX -= 1;
            _worldInfo->scaleY -= 1;
        }
        // The bone's own node properties act as an offset on top of the animated pose, so code can
        // move a bone while it is playing.
        _worldInfo->x += getPositionX();
        _worldInfo->y += getPositionY();
        _worldInfo->scaleX *= getScaleX();
        _worldInfo->scaleY *= getScaleY();
        // The rotation skews are in degrees and the pose is in radians, with opposite signs for
        // the two axes: 90 on both adds about 1.57 to skewX and takes 1.57 from skewY.
        _worldInfo->skewX += getSkewX() + getRotationSkewX() * kDegreesToRadians;
        _worldInfo->skewY += getSkewY() - getRotationSkewY() * kDegreesToRadians;

        // Only one parent is applied. The root bones of a nested armature take the outer bone's
        // pose, and their child bones receive it through them; applying both would count it twice.
        if (_parentBone)
            applyParentTransform(_parentBone);
        else if (_armatureParentBone)
            applyParentTransform(_armatureParentBone);

        ArmatureTransformMath::nodeToMatrix(*_worldInfo, _worldTransform);
        // The armature needs no null test: setArmature sets the outer bone only from an armature
        // and clears it along with it.
        if (_armatureParentBone)
            _worldTransform = engine::TransformConcat(_worldTransform, _armature->getNodeToParentTransform());
    }

    // Called on clean frames too, because nested armatures and particle systems need dt to
    // advance. A move of the whole armature also counts as dirty for the display.
    BoneDisplayFactory::updateDisplay(
        this, dt, _boneTransformDirty || (_armature && _armature->getArmatureTransformDirty()));

    for (Bone* child : _childBones)
        child->update(dt);
    // Cleared last, since the display and the child bones above depend on this frame's flag.
    _boneTransformDirty = false;
}

void Bone::updateZOrder()
{
    if (!hasParts())
        return;
    // In combined data the tween's z order is relative to the rest one: rest 3 and tween 2 give 5.
    // In older data it is absolute and gives 2.
    if (_dataVersion >= kCombinedDataVersion)
        setLocalZOrder(_tweenData->zOrder + _boneData->zOrder);
    else
        setLocalZOrder(_tweenData->zOrder);
}

void Bone::setLocalZOrder(int zOrder)
{
    // An unchanged order stops here, so the base setter does not run for it.
    if (zOrder != _localZOrder)
        engine::Node::setLocalZOrder(zOrder);
}

void Bone::addChildBone(Bone* child)
{
    if (_childBones.empty())
        _childBones.reserve(4);
    // Adding the same child twice changes nothing.
    if (!_childBones.contains(child)) {
        _childBones.pushBack(child);
        child->setParentBone(this);
    }
}

void Bone::removeChildBone(Bone* bone, bool recursion)
{
    if (!_childBones.contains(bone))
        return;
    if (recursion) {
        // A copy is walked because each recursive call erases an entry from the bone's own list.
        // Without recursion the grandchildren stay attached to the removed bone.
        const engine::Vector<Bone*> grandChildren = bone->_childBones;
        for (Bone* grandChild : grandChildren)
            bone->removeChildBone(grandChild, true);
    }
    bone->setParentBone(nullptr);
    if (bone->hasParts())
        bone->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    // Erased last: the list may hold the final reference, so the bone is not touched after this.
    _childBones.eraseObject(bone);
}

void Bone::removeFromParent(bool recursion)
{
    // Affects the bone tree only; a root bone has no parent bone, so the call does nothing.
    if (_parentBone)
        _parentBone->removeChildBone(this, recursion);
}

engine::Mat4 Bone::getNodeToWorldTransform() const
{
    // The bone's matrix is in armature space, so the armature's world matrix is applied after it.
    return _armature ? engine::TransformConcat(_worldTransform, _armature->getNodeToWorldTransform())
                     : _worldTransform;
}

void Bone::setBlendFunc(const engine::BlendFunc& blendFunc)
{
    if (blendFunc == _blendFunc)
        return;
    _blendFunc = blendFunc;
    _blendDirty = true;
}

void Bone::addDisplay(DisplayData* displayData, int index)
{
    if (!hasParts())
        return;
    _displayManager->addDisplay(displayData, index);
}

void Bone::addDisplay(engine::Node* display, int index)
{
    if (!hasParts())
        return;
    _displayManager->addDisplay(display, index);
}

void Bone::removeDisplay(int index)
{
    if (!hasParts())
        return;
    _displayManager->removeDisplay(index);
}

void Bone::changeDisplayWithIndex(int index, bool force)
{
    if (!hasParts())
        return;
    _displayManager->changeDisplayWithIndex(index, force);
}

void Bone::changeDisplayWithName(const std::string& name, bool force)
{
    if (!hasParts())
        return;
    _displayManager->changeDisplayWithName(name, force);
}

engine::Node* Bone::getDisplayRenderNode() const
{
    if (!hasParts())
        return nullptr;
    return _displayManager->getDisplayRenderNode();
}

int Bone::getDisplayRenderNodeType() const
{
    if (!hasParts())
        return DISPLAY_NONE;
    return _displayManager->getDisplayRenderNodeType();
}

ColliderDetector* Bone::getColliderDetector() const
{
    if (!hasParts())
        return nullptr;
    DecorativeDisplay* current = _displayManager->getCurrentDecorativeDisplay();
    // There may be no current display even on a complete bone.
    return current ? current->getColliderDetector() : nullptr;
}

// The product is written to the display and not back to the bone, so repeated calls do not darken
// it further.
void Bone::updateColor()
{
    if (!hasParts())
        return;
    engine::Node* display = _displayManager->getDisplayRenderNode();
    if (!display)
        return;
    const engine::Color3B& shown = getDisplayedColor();
    display->setColor(engine::Color3B(channel(shown.r, _tweenData->r), channel(shown.g, _tweenData->g),
                                      channel(shown.b, _tweenData->b)));
    display->setOpacity(channel(getDisplayedOpacity(), _tweenData->a));
}

} // namespace studio
