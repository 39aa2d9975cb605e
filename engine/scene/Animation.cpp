// Animation frames and animations: construction, the running total of delay units and cloning.
#include "scene/Animation.h"

#include <new>

#include "foundation/base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/SceneHost.h"
#include "scene/SpriteFrame.h"

namespace engine {

// ---- [AnimationFrame] ---------------------------------------------------------------------------

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    // The nothrow allocation can yield null, so && keeps initWithSpriteFrame from being called on
    // it. The other create methods here use the same pattern.
    auto* frame = new (std::nothrow) AnimationFrame();
    return autoreleaseOrDelete(frame, frame && frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo));
}

AnimationFrame::AnimationFrame() = default;

// Defined here, where SpriteFrame.h is included: the header only forward-declares SpriteFrame,
// while the _spriteFrame member is a RefPtr to it.
AnimationFrame::~AnimationFrame() = default;

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    // Nothing above can report failure, so create depends on the allocation alone.
    return true;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame)
{
    _spriteFrame = frame;
}

AnimationFrame* AnimationFrame::clone() const
{
    // The sprite frame is cloned too, so the copy does not show the same SpriteFrame object. An
    // entry without a sprite frame is copied as one without.
    auto* copy = new (std::nothrow) AnimationFrame();
    return autoreleaseOrDelete(
        copy, copy && copy->initWithSpriteFrame(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits,
                                                _userInfo));
}

// ---- [Animation] --------------------------------------------------------------------------------

Animation* Animation::create()
{
    auto* animation = new (std::nothrow) Animation();
    return autoreleaseOrDelete(animation, animation && animation->init());
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay,
                                             unsigned int loops)
{
    auto* animation = new (std::nothrow) Animation();
    return autoreleaseOrDelete(animation, animation && animation->initWithSpriteFrames(frames, delay, loops));
}

Animation* Animation::create(const Vector<AnimationFrame*>& arrayOfAnimationFrameNames, float delayPerUnit,
                             unsigned int loops)
{
    auto* animation = new (std::nothrow) Animation();
    return autoreleaseOrDelete(animation, animation && animation->initWithAnimationFrames(
                                                           arrayOfAnimationFrameNames, delayPerUnit, loops));
}

Animation::Animation() = default;

Animation::~Animation() = default;

bool Animation::init()
{
    // The member default is 0 loops, so an animation made by the plain create differs here from a
    // merely constructed one. Frames and the unit total are not touched.
    _loops = 1;
    _delayPerUnit = 0.0f;
    return true;
}

bool Animation::initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops)
{
    // Appends to the list and the total without clearing either, so it expects a fresh object.
    // Three sprite frames with a delay of 0.2 give a total of 3 units and a getDuration of 0.6
    // seconds.
    _delayPerUnit = delay;
    _loops = loops;
    for (SpriteFrame* spriteFrame : frames) {
        AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, ValueMap());
        // An entry that could not be made adds no unit either, which keeps the total equal to the
        // sum over _frames.
        if (!frame)
            continue;
        _frames.pushBack(frame);
        _totalDelayUnits += 1.0f;
    }
    return true;
}

bool Animation::initWithAnimationFrames(const Vector<AnimationFrame*>& arrayOfAnimationFrames,
                                        float delayPerUnit, unsigned int loops)
{
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    // The list is replaced, but the total is summed on top of the 0 of a fresh object. Units of 1,
    // 2 and 0.5 at 0.1 seconds per unit give 3.5 units and 0.35 seconds. Entries must not be null,
    // and a later setDelayUnits on one of them does not reach this total.
    _frames = arrayOfAnimationFrames;
    for (AnimationFrame* frame : _frames)
        _totalDelayUnits += frame->getDelayUnits();
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* spriteFrame)
{
    AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, ValueMap());
    if (!frame)
        return;
    // The list and the total have to grow together, since getDuration reads only the total and
    // never walks the entries.
    _frames.pushBack(frame);
    _totalDelayUnits += 1.0f;
}

void Animation::addSpriteFrameWithFile(const std::string& filename)
{
    // A missing host, a missing texture cache and a failed load all end as a null texture, so the
    // one check below covers the three.
    SceneHost* host = SceneHost::current();
    TextureCache* cache = host ? host->getTextureCache() : nullptr;
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture) {
        // Without the texture there is no size to make the frame with.
        engine::log("Animation::addSpriteFrameWithFile: %s cannot be loaded", filename.c_str());
        return;
    }
    Rect rect;
    // The size is the texture's whole content size, so the frame is not cut down to a part of it.
    rect.size = texture->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect)
{
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const
{
    auto* copy = new (std::nothrow) Animation();
    // The total is summed again from the entries, so it can differ from this animation's total if
    // setFrames was used. The entries are shared: new delay units set on one show in both
    // animations. The early return keeps a failed copy from being used below.
    if (!autoreleaseOrDelete(copy, copy && copy->initWithAnimationFrames(_frames, _delayPerUnit, _loops)))
        return nullptr;
    // Not a parameter of initWithAnimationFrames, so it has to be carried over separately.
    copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    return copy;
}

} // namespace engine
