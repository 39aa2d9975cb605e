// Making the display nodes of a bone (sprites, nested armatures, particle systems) and moving them
// with the bone every frame.
#include "studio/armature/BoneDisplayFactory.h"

#include <string>

#include "foundation/base/Log.h"
#include "foundation/math/AffineTransform.h"
#include "scene/particles/ParticleSystemQuad.h"
#include "studio/armature/Armature.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/armature/ArmatureTransformMath.h"
#include "studio/armature/Bone.h"
#include "studio/armature/ColliderDetector.h"
#include "studio/armature/DecorativeDisplay.h"
#include "studio/armature/DisplayManager.h"
#include "studio/armature/Skin.h"

namespace studio {

namespace {

// Cuts at the last dot: "arm.left.png" becomes "arm.left", a name without a dot is returned whole,
// and ".png" becomes empty.
std::string withoutExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Whether the armature called `name` may be shown by `bone`: not when it already shows on the
// way up to the top armature (it would build itself without end) nor past the depth cap.
bool mayNestArmature(Bone* bone, const std::string& name)
{
    int depth = 0;
    // Climbs from the bone to its armature, then to the bone showing that armature, and so on. It
    // stops at a bone without an armature or an armature without a parent bone. A bone in an
    // armature shown by a top armature ends with depth 2.
    for (Bone* shower = bone; shower; ++depth) {
        Armature* armature = shower->getArmature();
        if (!armature)
            break;
        // Names are compared because the new armature does not exist yet; the check has to come
        // before it is built.
        ENGINE_FAIL_IF(armature->getName() == name, false,
                       "Armature %s: it shows itself through bone %s; that display is left empty",
                       name.c_str(), bone->getName().c_str());
        shower = armature->getParentBone();
    }
    ENGINE_FAIL_IF(depth >= kMaxNestedArmatureDepth, false,
                   "Armature %s: nested more than %d deep under bone %s; that display is left empty",
                   name.c_str(), kMaxNestedArmatureDepth, bone->getName().c_str());
    return true;
}

// Gives the display a record of its own, apart from the one passed in. The copy is autoreleased,
// so callers store it at once; on null they add nothing.
template <typename Record> Record* copyOf(DisplayData* displayData)
{
    auto* copy = engine::createAutoreleased<Record>();
    if (!copy)
        return nullptr;
    copy->copy(displayData);
    return copy;
}

} // namespace

void BoneDisplayFactory::addDisplay(Bone* bone, DecorativeDisplay* decoDisplay, DisplayData* displayData)
{
    // The type tag chooses the record class to copy into, so it has to agree with the real class
    // of the data. Other types add nothing.
    switch (displayData->displayType) {
    case DISPLAY_SPRITE:
        addSpriteDisplay(bone, decoDisplay, displayData);
        break;
    case DISPLAY_ARMATURE:
        addArmatureDisplay(bone, decoDisplay, displayData);
        break;
    case DISPLAY_PARTICLE:
        addParticleDisplay(bone, decoDisplay, displayData);
        break;
    default:
        break;
    }
}

void BoneDisplayFactory::addSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay,
                                          DisplayData* displayData)
{
    if (SpriteDisplayData* copy = copyOf<SpriteDisplayData>(displayData)) {
        // The record is stored first because createSpriteDisplay reads it back from the decorative
        // display; the armature and particle versions follow the same order.
        decoDisplay->setDisplayData(copy);
        createSpriteDisplay(bone, decoDisplay);
    }
}

void BoneDisplayFactory::addArmatureDisplay(Bone* bone, DecorativeDisplay* decoDisplay,
                                            DisplayData* displayData)
{
    if (ArmatureDisplayData* copy = copyOf<ArmatureDisplayData>(displayData)) {
        decoDisplay->setDisplayData(copy);
        createArmatureDisplay(bone, decoDisplay);
    }
}

void BoneDisplayFactory::addParticleDisplay(Bone* bone, DecorativeDisplay* decoDisplay,
                                            DisplayData* displayData)
{
    if (ParticleDisplayData* copy = copyOf<ParticleDisplayData>(displayData)) {
        decoDisplay->setDisplayData(copy);
        createParticleDisplay(bone, decoDisplay);
    }
}

// Builds the node from the record the decorative display already holds, without copying it again.
// A missing record counts as DISPLAY_NONE and creates nothing.
void BoneDisplayFactory::createDisplay(Bone* bone, DecorativeDisplay* decoDisplay)
{
    DisplayData* displayData = decoDisplay->getDisplayData();
    switch (displayData ? displayData->displayType : DISPLAY_NONE) {
    case DISPLAY_SPRITE:
        createSpriteDisplay(bone, decoDisplay);
        break;
    case DISPLAY_ARMATURE:
        createArmatureDisplay(bone, decoDisplay);
        break;
    case DISPLAY_PARTICLE:
        createParticleDisplay(bone, decoDisplay);
        break;
    default:
        break;
    }
}

void BoneDisplayFactory::createSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay)
{
    // The cast relies on the record being a sprite's, which both callers settle beforehand by the
    // display type.
    auto* displayData = static_cast<SpriteDisplayData*>(decoDisplay->getDisplayData());
    const std::string textureName = withoutExtension(displayData->displayName);
    // The extension is normalised, so "head" and "head.png" both look up the frame "head.png". An
    // empty name gives a skin without a frame.
    Skin* skin = textureName.empty() ? Skin::create() : Skin::createWithSpriteFrameName(textureName + ".png");
    // Set even when the skin is null, so the decorative display is told of the failure before the
    // return.
    decoDisplay->setDisplay(skin);
    if (!skin)
        return;
    skin->setBone(bone);
    initSpriteDisplay(bone, decoDisplay, displayData->displayName.c_str(), skin);
    if (Armature* armature = bone->getArmature()) {
        // Data from this version on has a skin pose for each display; older data uses the bone's
        // rest pose. Without an armature the version is unknown and no skin data is set.
        if (armature->getArmatureData()->dataVersion >= kCombinedDataVersion)
            skin->setSkinData(displayData->skinData);
        else
            skin->setSkinData(*bone->getBoneData());
    }
}

void BoneDisplayFactory::createArmatureDisplay(Bone* bone, DecorativeDisplay* decoDisplay)
{
    const std::string& name = decoDisplay->getDisplayData()->displayName;
    // A refused name returns with no display set, while the record stays in the decorative
    // display.
    if (mayNestArmature(bone, name))
        decoDisplay->setDisplay(Armature::create(name, bone));
}

void BoneDisplayFactory::createParticleDisplay(Bone* bone, DecorativeDisplay* decoDisplay)
{
    engine::ParticleSystemQuad* system =
        engine::ParticleSystemQuad::create(decoDisplay->getDisplayData()->displayName);
    if (!system)
        return;
    // The system is detached from any parent and cleaned up before the bone takes it over:
    // updateParticleDisplay steps it by hand every frame.
    system->removeFromParent();
    system->cleanup();
    if (Armature* armature = bone->getArmature())
        system->setParent(armature);
    decoDisplay->setDisplay(system);
}

void BoneDisplayFactory::initSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay,
                                           const char* displayName, Skin* skin)
{
    // Texture data is looked up by the name without its extension, and a null name is treated as
    // empty. If none is found, the skin keeps its anchor and gets no detector.
    const std::string textureName = withoutExtension(displayName ? displayName : "");
    TextureData* textureData = ArmatureDataManager::getInstance()->getTextureData(textureName);
    if (!textureData)
        return;
    // The pivot is applied before the contour test, so a texture without contours still gets its
    // anchor.
    skin->setAnchorPoint(engine::Vec2(textureData->pivotX, textureData->pivotY));
    if (textureData->contourDataList.empty())
        return;
    if (ColliderDetector* detector = ColliderDetector::create(bone)) {
        detector->addContourDataList(textureData->contourDataList);
        decoDisplay->setColliderDetector(detector);
    }
}

// Runs once per bone update, after the bone's matrix is ready. Skins and detectors follow only
// when dirty; the other kinds are handled every frame.
void BoneDisplayFactory::updateDisplay(Bone* bone, float dt, bool dirty)
{
    DisplayManager* manager = bone->getDisplayManager();
    engine::Node* display = manager->getDisplayRenderNode();
    if (!display)
        return;
    switch (manager->getDisplayRenderNodeType()) {
    case DISPLAY_SPRITE:
        // A skin's transform depends on the bone and the armature, so a clean frame can keep the
        // last one.
        if (dirty)
            static_cast<Skin*>(display)->updateArmatureTransform();
        break;
    case DISPLAY_PARTICLE:
        updateParticleDisplay(bone, static_cast<engine::ParticleSystem*>(display), dt);
        break;
    case DISPLAY_ARMATURE: {
        // A nested armature advances from here with the outer bone's dt. Its root bones read the
        // outer bone's dirty flag during this call, which is why Bone::update clears that flag
        // only afterwards.
        auto* child = static_cast<Armature*>(display);
        child->sortAllChildren();
        child->update(dt);
        break;
    }
    default:
        // Any other node simply takes the bone's matrix as an additional transform.
        display->setAdditionalTransform(bone->getNodeToArmatureTransform());
        break;
    }

    DecorativeDisplay* current = manager->getCurrentDecorativeDisplay();
    ColliderDetector* detector = current ? current->getColliderDetector() : nullptr;
    if (!dirty || !detector)
        return;
    engine::Mat4 displayTransform = display->getNodeToParentTransform();
    // The anchor is mapped while the matrix still has its own translation. With a plain shift of
    // (80, 40) and an anchor at (20, 10) the result is (100, 50).
    const engine::Vec2 anchor =
        engine::PointApplyTransform(display->getAnchorPointInPoints(), displayTransform);
    // Elements 12 and 13 are the translation. Replacing them puts the detector's origin at the
    // display's anchor instead of its corner, while rotation and scale stay.
    displayTransform.m[12] = anchor.x;
    displayTransform.m[13] = anchor.y;
    Armature* armature = bone->getArmature();
    detector->updateTransform(
        armature ? engine::TransformConcat(armature->getNodeToParentTransform(), displayTransform)
                 : displayTransform);
}

void BoneDisplayFactory::updateParticleDisplay(Bone* bone, engine::ParticleSystem* system, float dt)
{
    BaseData pose;
    // The matrix is split back into a pose, from which the system takes position and scale.
    ArmatureTransformMath::matrixToNode(bone->getNodeToArmatureTransform(), pose);
    system->setPosition(pose.x, pose.y);
    system->setScaleX(pose.scaleX);
    system->setScaleY(pose.scaleY);
    // Stepped after the move, so this step runs with the bone's place and scale for the current
    // frame.
    system->update(dt);
}

} // namespace studio
