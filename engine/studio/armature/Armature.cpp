// studio::Armature: creation from registered data, the bone tree and its lookups, the frame update
// of the player and the bones, the draw of the bones' displays, and the box.
#include "studio/armature/Armature.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "foundation/base/Log.h"
#include "foundation/math/AffineTransform.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "scene/DrawPrimitives.h"
#include "scene/SceneHost.h"
#include "scene/WalkGuard.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/armature/Bone.h"
#include "studio/armature/ColliderDetector.h"
#include "studio/armature/DisplayManager.h"
#include "studio/armature/Skin.h"
#include "studio/armature/Tween.h"

namespace studio {

namespace {
// Builds a figure's bone tree from registered records, then updates, measures and draws it. Bones
// are held as children, which sets the drawing order, in a dictionary by name, and, when they have
// no parent, in a top list from which updates go down the tree. Initialisation makes the player
// before the bones, poses them from the first movement, runs one update of zero time and measures
// the result to place the anchor. After that, each update moves the player and then the bones, and
// drawing picks a method for each kind of display.
const char* const kNewArmatureName = "new_armature";
} // namespace

Armature* Armature::create()
{
    return create("", nullptr);
}

Armature* Armature::create(const std::string& name)
{
    return create(name, nullptr);
}

Armature* Armature::create(const std::string& name, Bone* parentBone)
{
    auto* armature = new (std::nothrow) Armature();
    // When the allocation fails, the short circuit keeps init from running on null and passes
    // false on.
    return engine::autoreleaseOrDelete(armature, armature && armature->init(name, parentBone));
}

Armature::Armature()
{
    // It makes its node-to-parent transform its own way: a chain through it is always compared.
    _reportsTransformChanges = false;
}

Armature::~Armature()
{
    unbindAnimation();
    _animation.reset();
    // A bone kept elsewhere outlives its armature without pointing back to it, and particle
    // displays, which only link to the armature as their parent, drop the link.
    for (const auto& entry : _boneDic) {
        for (DecorativeDisplay* decoDisplay : entry.second->getDisplayManager()->getDecorativeDisplayList()) {
            engine::Node* display = decoDisplay->getDisplay();
            if (display && display->getParent() == this)
                display->setParent(nullptr);
        }
        entry.second->setArmature(nullptr);
    }
    _boneDic.clear();
    _topBoneList.clear();
}

bool Armature::init()
{
    return init("");
}

bool Armature::init(const std::string& name, Bone* parentBone)
{
    // Stored before the bones are made, since each bone takes the parent bone over in setArmature.
    _parentBone = parentBone;
    return init(name);
}

void Armature::setArmatureData(ArmatureData* armatureData)
{
    _armatureData = armatureData;
}

void Armature::unbindAnimation()
{
    // A script may keep the player: it must not reach this armature's bones afterwards.
    if (_animation && _animation->getArmature() == this) {
        // Only a player still bound to this armature is touched; one that has since been given to
        // another armature goes on playing there.
        _animation->stop();
        _animation->init(nullptr);
    }
}

void Armature::setAnimation(ArmatureAnimation* animation)
{
    if (!animation || animation == _animation)
        return;
    // Must come before the assignment, because it works on the player held in _animation.
    unbindAnimation();
    _animation = animation;
    _animation->init(this);
    // Bones made earlier have tweens tied to the old player, so each one is handed the new player.
    for (const auto& entry : _boneDic)
        entry.second->getTween()->setAnimation(_animation);
}

bool Armature::init(const std::string& name)
{
    // Init can run again on a used armature, so the old children and player are dropped before
    // anything new is made.
    removeAllChildren();
    unbindAnimation();
    _animation = nullptr;
    // Adopting takes over the reference that the new object starts with, so no extra retain is
    // left behind.
    _animation = engine::RefPtr<ArmatureAnimation>::adopt(new (std::nothrow) ArmatureAnimation());
    if (!_animation)
        return false;
    _animation->init(this);

    _boneDic.clear();
    _topBoneList.clear();
    _blendFunc = engine::BlendFunc::forAlpha(true);
    setName(name);

    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ArmatureData* armatureData = name.empty() ? nullptr : manager->getArmatureData(name);

    if (armatureData) {
        AnimationData* animationData = manager->getAnimationData(name);
        _animation->setAnimationData(animationData);
        setArmatureData(armatureData);

        MovementData* firstMovement = nullptr;
        if (animationData && !animationData->movementNames.empty())
            firstMovement = animationData->getMovement(animationData->movementNames.front());

        // Shared by all the calls below, so a chain once found too deep is not walked to its top
        // again for each bone in it.
        std::unordered_set<std::string> leftOut;
        for (const auto& entry : armatureData->boneDataDic) {
            // The order of the records does not matter: a bone reached before its parent brings
            // its ancestors with it, and their own turn later finds them made.
            Bone* bone = createBone(entry.first, leftOut);
            if (!bone || !firstMovement)
                continue;
            MovementBoneData* track = firstMovement->getMovementBoneData(entry.first);
            if (track && !track->frameList.empty()) {
                FrameData* first = track->getFrameData(0);
                // The first frame of the first movement becomes the starting pose, so the figure
                // has a shape and displays before any movement is played. Bones without a track
                // keep the state createBone gave them.
                bone->getTweenData()->copy(first);
                bone->changeDisplayWithIndex(first->displayIndex, false);
            }
        }
        if (!leftOut.empty())
            engine::log("Armature %s: %zu bones lie more than %d levels deep; they are left out",
                        name.c_str(), leftOut.size(), kMaxBoneDepth);
        // Zero time brings the bones into that pose without advancing anything; the measuring that
        // follows needs their displays in place.
        update(0);
        updateOffsetPoint();
    } else {
        if (!name.empty())
            engine::log("Armature %s: no armature data of that name; the armature is empty", name.c_str());
        // A figure built in code starts from empty records of its own.
        setName(name.empty() ? kNewArmatureName : name);
        ArmatureData* emptyArmature = ArmatureData::create();
        AnimationData* emptyAnimation = AnimationData::create();
        emptyArmature->name = getName();
        emptyAnimation->name = getName();
        setArmatureData(emptyArmature);
        _animation->setAnimationData(emptyAnimation);
        // Only a nameless armature registers its empty records, under the shared default name. One
        // whose name has no data keeps its records to itself, so a later lookup of that name still
        // finds nothing.
        if (name.empty()) {
            manager->addArmatureData(kNewArmatureName, emptyArmature);
            manager->addAnimationData(kNewArmatureName, emptyAnimation);
        }
    }

    setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

Bone* Armature::createBone(const std::string& boneName, std::unordered_set<std::string>& leftOut)
{
    if (Bone* existing = getBone(boneName))
        return existing;
    if (leftOut.count(boneName))
        return nullptr;

    // The bone and its ancestors not made yet, child first, up to a made bone or the top.
    std::vector<std::string> chain{boneName};
    // The same names as in the chain, kept as a set so that a loop is found without searching the
    // list at each step.
    std::unordered_set<std::string> inChain{boneName};
    std::string topParent;
    for (;;) {
        const std::string name = chain.back();
        // The record exists at each step: the first name comes from the data's own dictionary, and
        // a parent is checked before it joins the chain.
        const std::string& parentName = _armatureData->getBoneData(name)->parentName;
        if (parentName.empty())
            break;
        if (getBone(parentName)) {
            topParent = parentName;
            break;
        }
        if (leftOut.count(parentName)) {
            // Everything collected so far hangs below a bone that was left out, so the whole chain
            // is left out with it.
            leftOut.insert(chain.begin(), chain.end());
            return nullptr;
        }
        if (inChain.count(parentName)) {
            engine::log("Armature %s: the parents of bone %s lead back to it; it is kept as a top bone",
                        getName().c_str(), name.c_str());
            // The bone that closes the loop becomes the top one. If A names B and B names A,
            // asking for A gives the chain A, B; B is made as a top bone and A goes under it.
            break;
        }
        if (!_armatureData->getBoneData(parentName)) {
            engine::log(
                "Armature %s: bone %s names the parent %s, which no bone has; it is kept as a top bone",
                getName().c_str(), name.c_str(), parentName.c_str());
            break;
        }
        chain.push_back(parentName);
        inChain.insert(parentName);
    }

    // Depth counts on from the made bone the chain hangs on, or from 0 when the chain starts at
    // the top.
    int depth = topParent.empty() ? 0 : boneDepth(getBone(topParent));
    Bone* bone = nullptr;
    // Runs from the end of the chain, so each parent exists before its child. For hand, arm, body
    // the order of making is body, arm, hand.
    for (size_t i = chain.size(); i-- > 0;) {
        if (++depth > kMaxBoneDepth) {
            // The bones above the limit stay. With a made parent at level 254 and a chain of four,
            // the last two entries take levels 255 and 256, and entries 1 and 0 are left out.
            leftOut.insert(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return nullptr;
        }
        // The last entry hangs on the made bone found above, or on nothing when that name is
        // empty; the others hang on the next entry.
        const std::string& parentName = i + 1 == chain.size() ? topParent : chain[i + 1];
        bone = Bone::create(chain[i]);
        attachBone(bone, parentName.empty() ? nullptr : getBone(parentName));
        bone->setBoneData(_armatureData->getBoneData(chain[i]));
        bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    }
    return bone;
}

int Armature::boneDepth(const Bone* bone)
{
    // Bounded: a chain that somehow loops counts as too deep.
    int depth = 0;
    // Null gives 0 and a top bone 1. The count stops at 257, which stands for anything deeper than
    // the limit.
    for (; bone && depth <= kMaxBoneDepth; bone = bone->getParentBone())
        ++depth;
    return depth;
}

int Armature::subtreeLevels(const Bone* bone)
{
    int levels = 0;
    // An explicit stack of bones with their levels replaces recursion, so a deep subtree cannot
    // exhaust the call stack. The walk ends as soon as level 257 is seen, which also ends it if
    // the child links form a loop.
    std::vector<std::pair<const Bone*, int>> pending{{bone, 1}};
    while (!pending.empty() && levels <= kMaxBoneDepth) {
        const auto [at, level] = pending.back();
        pending.pop_back();
        levels = std::max(levels, level);
        for (const Bone* child : at->getChildBones())
            pending.emplace_back(child, level + 1);
    }
    return levels;
}

void Armature::addBone(Bone* bone, const std::string& parentName)
{
    ENGINE_FAIL_IF(!bone->hasParts(), , "Armature %s: bone %s was never initialised; it is not added",
                   getName().c_str(), bone->getName().c_str());
    Bone* parent = parentName.empty() ? nullptr : getBone(parentName);
    // A parent at level 255 still takes the bone, which then lies at 256; a parent at 256 does
    // not.
    ENGINE_FAIL_IF(parent && boneDepth(parent) >= kMaxBoneDepth, ,
                   "Armature %s: bone %s under %s would lie more than %d levels deep; it is not added",
                   getName().c_str(), bone->getName().c_str(), parentName.c_str(), kMaxBoneDepth);
    attachBone(bone, parent);
}

void Armature::attachBone(Bone* bone, Bone* parent)
{
    if (parent)
        parent->addChildBone(bone);
    else
        _topBoneList.pushBack(bone);
    bone->setArmature(this);
    // The key is the name the bone has now. removeBone looks it up by name again, so a bone must
    // not be renamed while it is attached.
    _boneDic.insert(bone->getName(), bone);
    addChild(bone);
}

Bone* Armature::getBone(const std::string& name) const
{
    // An unknown name gives null, which the callers here use to tell a missing bone from a made
    // one.
    return _boneDic.at(name);
}

void Armature::removeBone(Bone* bone, bool recursion)
{
    // The lists below give up their references one by one, while the bone's name and the bone
    // itself are still needed.
    engine::RefPtr<Bone> keep = bone;
    bone->setArmature(nullptr);
    bone->removeFromParent(recursion);
    _topBoneList.eraseObject(bone);
    _boneDic.erase(bone->getName());
    removeChild(bone, true);
}

void Armature::changeBoneParent(Bone* bone, const std::string& parentName)
{
    if (Bone* parent = parentName.empty() ? nullptr : getBone(parentName)) {
        bool below = false;
        int depth = 0;
        // Climbs from the new parent to the top, looking for the bone itself on the way; naming
        // the bone as its own parent is caught at the first step. If it is not found, depth ends
        // as the parent's level.
        for (const Bone* above = parent; above && !below && depth <= kMaxBoneDepth;
             above = above->getParentBone()) {
            below = above == bone;
            ++depth;
        }
        ENGINE_FAIL_IF(below, , "Armature %s: bone %s cannot move under %s, which lies below it",
                       getName().c_str(), bone->getName().c_str(), parentName.c_str());
        // The whole subtree moves along, so its levels are added to the parent's. Under a parent
        // at level 254, a subtree of 2 levels fits at 256, while one of 3 would reach 257 and is
        // refused.
        ENGINE_FAIL_IF(depth + subtreeLevels(bone) > kMaxBoneDepth, ,
                       "Armature %s: bone %s under %s would reach more than %d levels deep; it stays",
                       getName().c_str(), bone->getName().c_str(), parentName.c_str(), kMaxBoneDepth);
    }
    if (Bone* oldParent = bone->getParentBone()) {
        // Held across the move, so that leaving the old parent's list cannot release the bone.
        engine::RefPtr<Bone> keep = bone;
        oldParent->removeChildBone(bone, false);
    }
    if (parentName.empty())
        return;
    if (Bone* parent = getBone(parentName)) {
        parent->addChildBone(bone);
        // Left in the top list as well, the bone would be updated twice a frame, once from there
        // and once through its parent.
        _topBoneList.eraseObject(bone);
    } else {
        _topBoneList.pushBack(bone);
    }
}

void Armature::setParentBone(Bone* parentBone)
{
    _parentBone = parentBone;
    for (const auto& entry : _boneDic)
        entry.second->setArmature(this);
}

void Armature::update(float dt)
{
    // An armature made without init (a script's new) has no animation, and may still be staged.
    if (_animation)
        _animation->update(dt);
    // Top bones are enough, since each bone's update goes on to its child bones. They come after
    // the player so that what it sets counts in this same frame.
    for (Bone* bone : _topBoneList)
        bone->update(dt);
    // Cleared last, so that a change noted since the previous update can still be read while the
    // bones update.
    _armatureTransformDirty = false;
}

const engine::Mat4& Armature::getNodeToParentTransform() const
{
    // Looked at before the base class brings the matrix up to date, because afterwards
    // _transformDirty no longer tells that it had changed. The armature's own flag stays set until
    // the next update.
    if (_transformDirty)
        _armatureTransformDirty = true;
    return engine::Node::getNodeToParentTransform();
}

void Armature::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags)
{
    // The children are left out of the ordinary walk because draw goes through them itself;
    // visiting them as well would draw them twice.
    visitSelfOnly(renderer, parentTransform, parentFlags);
}

void Armature::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags)
{
    // A display can be a node that holds this armature among its descendants, moved there after
    // it was shown: that loop is drawn once round.
    engine::WalkGuard guard(this, engine::WalkGuard::Walk::Visit);
    if (!guard.isFirst())
        return;
    const engine::BlendFunc premultiplied = engine::BlendFunc::forAlpha(true);
    for (engine::Node* child : _children) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (!bone) {
            // Plain nodes added to the armature are visited in the usual way, at their place among
            // the bones.
            child->visit(renderer, transform, flags);
            continue;
        }
        engine::Node* display = bone->getDisplayRenderNode();
        if (!display)
            continue;
        switch (bone->getDisplayRenderNodeType()) {
        case DISPLAY_SPRITE: {
            auto* skin = static_cast<Skin*>(display);
            // Brings the skin to its bone's current place before it is drawn.
            skin->updateTransform();
            const engine::BlendFunc boneBlend = bone->getBlendFunc();
            // A bone's own blend wins if it differs from the default. Otherwise the armature's
            // applies, except that when this is the default too and the texture has straight
            // alpha, the straight-alpha blend is used. An additive armature therefore stays
            // additive for either kind of texture.
            if (boneBlend != premultiplied)
                skin->setBlendFunc(boneBlend);
            else if (_blendFunc == premultiplied && skin->getTexture() &&
                     !skin->getTexture()->hasPremultipliedAlpha())
                skin->setBlendFunc(engine::BlendFunc::forAlpha(false));
            else
                skin->setBlendFunc(_blendFunc);
            skin->draw(renderer, transform, flags);
            break;
        }
        case DISPLAY_ARMATURE:
            // Calls draw and not visit, so the nested figure receives this armature's transform
            // and flags unchanged.
            static_cast<Armature*>(display)->draw(renderer, transform, flags);
            break;
        default:
            display->visit(renderer, transform, flags);
            break;
        }
    }
}

engine::Rect Armature::getBoundingBox() const
{
    bool first = true;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (engine::Node* child : _children) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (!bone)
            continue;
        const engine::Rect box = bone->getDisplayManager()->getBoundingBox();
        // Bones with nothing to measure are skipped; their zero box would stretch the result to
        // the origin.
        if (box.equals(engine::Rect::ZERO))
            continue;
        // The first real box sets the limits, since starting from 0 would wrongly include the
        // origin. Boxes spanning x -10 to 10, y 0 to 30 and x 5 to 10, y -10 to 0 join into origin
        // (-10, -10), size 20 by 40.
        if (first) {
            minX = box.getMinX();
            minY = box.getMinY();
            maxX = box.getMaxX();
            maxY = box.getMaxY();
            first = false;
        } else {
            minX = std::min(minX, box.getMinX());
            minY = std::min(minY, box.getMinY());
            maxX = std::max(maxX, box.getMaxX());
            maxY = std::max(maxY, box.getMaxY());
        }
    }
    return engine::RectApplyTransform(engine::Rect(minX, minY, maxX - minX, maxY - minY),
                                      getNodeToParentTransform());
}

Bone* Armature::getBoneAtPoint(float x, float y) const
{
    // Children are drawn from first to last, so going backwards meets the bone on top first.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        auto* bone = dynamic_cast<Bone*>(*it);
        if (bone && bone->getDisplayManager()->containPoint(x, y))
            return bone;
    }
    return nullptr;
}

void Armature::drawContour()
{
    std::vector<engine::Vec2> points;
    for (const auto& entry : _boneDic) {
        ColliderDetector* detector = entry.second->getColliderDetector();
        if (!detector)
            continue;
        for (ColliderBody* body : detector->getColliderBodyList()) {
            points = body->getCalculatedVertexList();
            if (!points.empty())
                engine::DrawPrimitives::drawPoly(points.data(), static_cast<unsigned int>(points.size()),
                                                 true);
        }
    }
}

void Armature::updateOffsetPoint()
{
    const engine::Rect rect = getBoundingBox();
    // Size and offset are set before the anchor, because setAnchorPoint computes with both.
    setContentSize(rect.size);
    _offsetPoint = engine::Vec2(-rect.origin.x, -rect.origin.y);
    // A flat or empty box keeps the old anchor, which avoids dividing by zero. For origin (-10,
    // -10) and size 20 by 40 the offset is (10, 10) and the anchor (0.5, 0.25).
    if (rect.size.width != 0 && rect.size.height != 0)
        setAnchorPoint(engine::Vec2(_offsetPoint.x / rect.size.width, _offsetPoint.y / rect.size.height));
}

void Armature::setAnchorPoint(const engine::Vec2& point)
{
    if (point.equals(_anchorPoint))
        return;
    _anchorPoint = point;
    // Two versions are kept: this one is shifted by the offset into the bones' coordinates, the
    // other is measured from the corner of the box and is what the getter returns. With size 20 by
    // 40, offset (10, 10) and anchor (0.5, 0.25) they are (0, 0) and (10, 10), so the figure's own
    // origin sits on the node's position.
    _anchorPointInPoints = engine::Vec2(_contentSize.width * _anchorPoint.x - _offsetPoint.x,
                                        _contentSize.height * _anchorPoint.y - _offsetPoint.y);
    _realAnchorPointInPoints =
        engine::Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    _transformDirty = _inverseDirty = true;
    noteTransformChange();
}

void Armature::onEnter()
{
    engine::Node::onEnter();
    // Per-frame updates run from here until onExit withdraws them.
    scheduleUpdate();
}

void Armature::onExit()
{
    engine::Node::onExit();
    unscheduleUpdate();
}

} // namespace studio
