// studio::DisplayManager: the display list of a bone, adding and removing entries, the switch by
// index or name, and the current display's box and hit tests.
#include "studio/armature/DisplayManager.h"

#include <new>

#include "foundation/base/Log.h"
#include "scene/Sprite.h"
#include "scene/particles/ParticleSystemQuad.h"
#include "studio/armature/Armature.h"
#include "studio/armature/Bone.h"
#include "studio/armature/BoneDisplayFactory.h"
#include "studio/armature/ColliderDetector.h"
#include "studio/armature/Skin.h"

namespace studio {

namespace {

// Takes a display node out of the scene. A particle display only links to its armature (it is
// not among the armature's children): the link is dropped instead.
void detachDisplayNode(engine::Node* node)
{
    // Having a parent does not prove being its child, so the parent's child list is asked. A node
    // that was only linked with setParent, as addDisplay does for particles, still gets its
    // cleanup here.
    engine::Node* parent = node->getParent();
    if (parent && !parent->getChildren().contains(node)) {
        node->setParent(nullptr);
        node->cleanup();
        return;
    }
    node->removeFromParentAndCleanup(true);
}

} // namespace

bool spriteContainsPoint(engine::Sprite* sprite, const engine::Vec2& point, engine::Vec2& outPoint)
{
    // Written before the test, so the caller gets the point in the sprite's own space even on a
    // miss. For a 100 by 50 sprite the tested box runs from (0, 0) to (100, 50), whatever the
    // sprite's position, scale or rotation.
    outPoint = sprite->convertToNodeSpace(point);
    const engine::Size& size = sprite->getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(outPoint);
}

DisplayManager* DisplayManager::create(Bone* bone)
{
    auto* manager = new (std::nothrow) DisplayManager();
    return engine::autoreleaseOrDelete(manager, manager && manager->init(bone));
}

DisplayManager::~DisplayManager()
{
    // Dropping the entries does not take the shown node out of the scene. _displayRenderNode holds
    // its own reference, which keeps the node alive until it is detached below.
    _decoDisplayList.clear();
    if (_displayRenderNode) {
        detachDisplayNode(_displayRenderNode);
        _displayRenderNode.reset();
    }
}

bool DisplayManager::init(Bone* bone)
{
    // Set before the list is built, because each entry's node is created for _bone. The bone must
    // not be null: its data is read on the next line.
    _bone = bone;
    initDisplayList(bone->getBoneData());
    return true;
}

void DisplayManager::initDisplayList(BoneData* boneData)
{
    _decoDisplayList.clear();
    if (!boneData)
        return;
    for (DisplayData* displayData : boneData->displayDataList) {
        DecorativeDisplay* decoDisplay = DecorativeDisplay::create();
        if (!decoDisplay)
            continue;
        // The data has to be on the entry first, since createDisplay makes the node from it.
        decoDisplay->setDisplayData(displayData);
        BoneDisplayFactory::createDisplay(_bone, decoDisplay);
        _decoDisplayList.pushBack(decoDisplay);
    }
}

DecorativeDisplay* DisplayManager::entryFor(int index)
{
    // A valid index returns the existing entry, whose contents the caller then replaces. Any other
    // index, such as -1, appends a new entry at the end: with 3 entries it lands at position 3.
    if (validIndex(index))
        return _decoDisplayList.at(static_cast<size_t>(index));
    DecorativeDisplay* decoDisplay = DecorativeDisplay::create();
    if (decoDisplay)
        _decoDisplayList.pushBack(decoDisplay);
    return decoDisplay;
}

void DisplayManager::showAgainIfCurrent(int index)
{
    if (index != _displayIndex)
        return;
    // changeDisplayWithIndex returns early when the index is unchanged. Forgetting the index first
    // makes it run in full, so the entry's new node replaces the old one on screen.
    _displayIndex = -1;
    changeDisplayWithIndex(index, false);
}

void DisplayManager::addDisplay(DisplayData* displayData, int index)
{
    if (!displayData)
        return;
    DecorativeDisplay* decoDisplay = entryFor(index);
    if (!decoDisplay)
        return;
    BoneDisplayFactory::addDisplay(_bone, decoDisplay, displayData);
    showAgainIfCurrent(index);
}

void DisplayManager::addDisplay(engine::Node* display, int index)
{
    // Refused before entryFor is called, so a rejected display leaves no empty entry behind.
    ENGINE_FAIL_IF(display && _bone->showsBoneAgain(display), ,
                   "Bone %s: the display would show the bone itself again; refused",
                   _bone->getName().c_str());
    DecorativeDisplay* decoDisplay = entryFor(index);
    if (!decoDisplay)
        return;
    DisplayData* displayData = nullptr;
    if (auto* skin = dynamic_cast<Skin*>(display)) {
        skin->setBone(_bone);
        auto* spriteData = engine::createAutoreleased<SpriteDisplayData>();
        if (!spriteData)
            return;
        displayData = spriteData;
        // Works on the entry while it still has its previous display data; the new data is set
        // only at the end.
        BoneDisplayFactory::initSpriteDisplay(_bone, decoDisplay, skin->getDisplayName().c_str(), skin);
        // The skin takes the pose of this entry's sprite data, else of the nearest earlier one.
        SpriteDisplayData* source = dynamic_cast<SpriteDisplayData*>(decoDisplay->getDisplayData());
        for (int i = static_cast<int>(_decoDisplayList.size()) - 2; !source && i >= 0; --i)
            source = dynamic_cast<SpriteDisplayData*>(
                _decoDisplayList.at(static_cast<size_t>(i))->getDisplayData());
        if (source) {
            // The pose goes to both the new data and the skin, so the record agrees with what is
            // drawn.
            spriteData->skinData.copy(&source->skinData);
            skin->setSkinData(source->skinData);
        } else {
            skin->setSkinData(BaseData());
        }
    } else if (auto* particles = dynamic_cast<engine::ParticleSystemQuad*>(display)) {
        displayData = engine::createAutoreleased<ParticleDisplayData>();
        if (!displayData)
            return;
        // The particle system leaves any parent it had and is then only linked to the armature,
        // without joining its children. detachDisplayNode relies on that difference.
        particles->removeFromParent();
        particles->cleanup();
        if (Armature* armature = _bone->getArmature())
            particles->setParent(armature);
    } else if (auto* armature = dynamic_cast<Armature*>(display)) {
        displayData = engine::createAutoreleased<ArmatureDisplayData>();
        if (!displayData)
            return;
        // The armature's name becomes the display name, which is what changeDisplayWithName
        // searches for.
        displayData->displayName = armature->getName();
        armature->setParentBone(_bone);
    } else {
        // Also reached by a null display, since every cast above fails on null. The entry then has
        // data but no node, and showing it shows nothing.
        displayData = engine::createAutoreleased<DisplayData>();
        if (!displayData)
            return;
    }
    decoDisplay->setDisplay(display);
    decoDisplay->setDisplayData(displayData);
    showAgainIfCurrent(index);
}

void DisplayManager::removeDisplay(int index)
{
    if (!validIndex(index))
        return;
    // The shown entry is let go before the erase. Erasing alone would leave its node in the scene
    // and its collider detector active.
    if (index == _displayIndex) {
        setCurrentDecorativeDisplay(nullptr);
        _displayIndex = -1;
    }
    _decoDisplayList.erase(static_cast<size_t>(index));
}

void DisplayManager::changeDisplayWithIndex(int index, bool force)
{
    // Stored before the early returns, so the flag changes even when the index is already current
    // or is refused.
    _forceChangeDisplay = force;
    if (index == _displayIndex)
        return;
    // Key frames may name an entry the list lacks: the display stays as it is.
    if (index >= 0 && !validIndex(index))
        return;
    _displayIndex = index;
    // Any negative index hides the display.
    if (index < 0) {
        if (_displayRenderNode)
            setCurrentDecorativeDisplay(nullptr);
        return;
    }
    setCurrentDecorativeDisplay(_decoDisplayList.at(static_cast<size_t>(index)));
}

void DisplayManager::changeDisplayWithName(const std::string& name, bool force)
{
    // The first entry with the name wins when names repeat. If none matches, both the display and
    // the force flag stay as they were.
    for (size_t i = 0; i < _decoDisplayList.size(); ++i) {
        DisplayData* data = _decoDisplayList.at(i)->getDisplayData();
        if (data && data->displayName == name) {
            changeDisplayWithIndex(static_cast<int>(i), force);
            return;
        }
    }
}

void DisplayManager::setCurrentDecorativeDisplay(DecorativeDisplay* decoDisplay)
{
    // The old detector is switched off before the new one is switched on. When the same entry is
    // shown again both are one object, and the reverse order would leave it inactive.
    if (_currentDecoDisplay && _currentDecoDisplay->getColliderDetector())
        _currentDecoDisplay->getColliderDetector()->setActive(false);
    _currentDecoDisplay = decoDisplay;
    if (_currentDecoDisplay && _currentDecoDisplay->getColliderDetector())
        _currentDecoDisplay->getColliderDetector()->setActive(true);

    engine::RefPtr<engine::Node> displayRenderNode =
        _currentDecoDisplay ? _currentDecoDisplay->getDisplay() : nullptr;
    if (_displayRenderNode) {
        // The bone's link to a nested armature is cleared before the new node is handled. Doing it
        // afterwards would wipe out the link just made when one armature replaces another.
        if (dynamic_cast<Armature*>(_displayRenderNode.get()))
            _bone->setChildArmature(nullptr);
        detachDisplayNode(_displayRenderNode);
    }
    _displayRenderNode = std::move(displayRenderNode);

    // An entry without a node counts as no display, whatever type its data names.
    if (!_displayRenderNode) {
        _displayType = DISPLAY_NONE;
        return;
    }
    if (auto* armature = dynamic_cast<Armature*>(_displayRenderNode.get())) {
        // The link is made both ways: the bone knows its nested armature and the armature knows
        // the bone that carries it.
        _bone->setChildArmature(armature);
        armature->setParentBone(_bone);
    } else if (auto* particles = dynamic_cast<engine::ParticleSystemQuad*>(_displayRenderNode.get())) {
        // Particles start over each time their entry becomes the current one.
        particles->resetSystem();
    }
    // The node may have been off screen while the bone's colour, opacity or visibility changed, so
    // it takes the present values now. _visible belongs to the manager and carries over from one
    // display to the next.
    _displayRenderNode->setColor(_bone->getDisplayedColor());
    _displayRenderNode->setOpacity(_bone->getDisplayedOpacity());
    _displayRenderNode->setVisible(_visible);
    DisplayData* data = _currentDecoDisplay->getDisplayData();
    _displayType = data ? data->displayType : DISPLAY_NONE;
}

DecorativeDisplay* DisplayManager::getDecorativeDisplayByIndex(int index) const
{
    return validIndex(index) ? _decoDisplayList.at(static_cast<size_t>(index)) : nullptr;
}

void DisplayManager::setVisible(bool visible)
{
    if (!_displayRenderNode)
        return;
    _visible = visible;
    _displayRenderNode->setVisible(visible);
}

engine::Size DisplayManager::getContentSize() const
{
    // With no node shown, this and the getters below return zeros, so callers need no check of
    // their own.
    return _displayRenderNode ? _displayRenderNode->getContentSize() : engine::Size(0, 0);
}

engine::Rect DisplayManager::getBoundingBox() const
{
    return _displayRenderNode ? _displayRenderNode->getBoundingBox() : engine::Rect(0, 0, 0, 0);
}

engine::Vec2 DisplayManager::getAnchorPoint() const
{
    return _displayRenderNode ? _displayRenderNode->getAnchorPoint() : engine::Vec2(0, 0);
}

engine::Vec2 DisplayManager::getAnchorPointInPoints() const
{
    return _displayRenderNode ? _displayRenderNode->getAnchorPointInPoints() : engine::Vec2(0, 0);
}

bool DisplayManager::containPoint(engine::Vec2& point)
{
    if (!_visible || _displayIndex < 0 || !_currentDecoDisplay)
        return false;
    DisplayData* data = _currentDecoDisplay->getDisplayData();
    // Only sprite displays can be hit. A nested armature or a particle system answers false for
    // every point.
    if (!data || data->displayType != DISPLAY_SPRITE)
        return false;
    engine::Node* node = _currentDecoDisplay->getDisplay();
    if (!node)
        return false;
    // A child tagged 0 is tested in place of the node itself, with that child's own size and
    // transform.
    if (engine::Node* tagged = node->getChildByTag(0))
        node = tagged;
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    engine::Vec2 outPoint;
    // The converted point is dropped: the caller's point stays unchanged although it is passed by
    // non-const reference.
    return sprite && spriteContainsPoint(sprite, point, outPoint);
}

bool DisplayManager::containPoint(float x, float y)
{
    // The other overload takes a non-const reference, which can't bind to a temporary, so the
    // point needs a name.
    engine::Vec2 point(x, y);
    return containPoint(point);
}

} // namespace studio
