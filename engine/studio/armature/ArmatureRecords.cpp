// The armature records: poses, displays and bones, key frames and tracks, movements and animations,
// textures and contours.
//
// Sections: [BaseData] [Displays and bones] [Key frames and tracks] [Movements and animations]
// [Textures and contours]
#include "studio/armature/ArmatureRecords.h"

#include <cstring>
#include <new>

namespace studio {

namespace {

// Creates, copies and links the records that hold an armature's setup pose, its key-frame tracks
// and its texture contours. Factory methods hand out new records through shared engine helpers,
// the add methods file children in an ordered list or under their name, and the getters look them
// up by index or name. Pose arithmetic sits in the base record, so bones and key frames share it.
// A record filed by name must have that name set beforehand, because it is read once, at
// insertion.
constexpr double kPi = 3.141592653589793;
constexpr float kTwoPiF = 6.2831855f;

} // namespace

// ---- [BaseData] ---------------------------------------------------------------------------------

BaseData* BaseData::create()
{
    BaseData* record = new (std::nothrow) BaseData();
    return engine::autoreleaseOrDelete(record, record != nullptr);
}

void BaseData::copy(const BaseData* other)
{
    x = other->x;
    y = other->y;
    zOrder = other->zOrder;
    skewX = other->skewX;
    skewY = other->skewY;
    scaleX = other->scaleX;
    scaleY = other->scaleY;
    tweenRotate = other->tweenRotate;
    isUseColorInfo = other->isUseColorInfo;
    a = other->a;
    r = other->r;
    g = other->g;
    b = other->b;
}

// This record's own zOrder and tweenRotate are left as they were. Scales become plain differences
// too, so two equal scales give 0, not 1.
void BaseData::subtract(BaseData* from, BaseData* to, bool limit)
{
    x = to->x - from->x;
    y = to->y - from->y;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;

    // The flag already on this record counts as well, so a record reused for several differences
    // goes on computing colour once one of them has switched it on.
    if (isUseColorInfo || from->isUseColorInfo || to->isUseColorInfo) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        isUseColorInfo = true;
    } else {
        a = r = g = b = 0;
        isUseColorInfo = false;
    }

    // A skew that runs from 0 to 4 radians is stored as about -2.28, the shorter way round. Each
    // skew moves by one turn at most, so a difference of 10 ends at about 3.72.
    if (limit) {
        for (float* skew : {&skewX, &skewY}) {
            if (*skew > kPi)
                *skew -= kTwoPiF;
            if (*skew < -kPi)
                *skew += kTwoPiF;
        }
    }

    // This comes after the wrapping, which would otherwise take a requested turn away again. The
    // two skews move in opposite directions because a plain rotation has skewX equal to -skewY; a
    // tweenRotate of 1 adds about 6.28 to skewX and takes the same from skewY.
    if (to->tweenRotate != 0.0f) {
        const double turn = static_cast<double>(to->tweenRotate) * kPi;
        skewX = static_cast<float>(skewX + 2 * turn);
        skewY = static_cast<float>(skewY - 2 * turn);
    }
}

void BaseData::setColor(const engine::Color4B& color)
{
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

engine::Color4B BaseData::getColor()
{
    // The integer fields are expected to hold 0 to 255 here, as the casts keep only the low eight
    // bits.
    return engine::Color4B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                           static_cast<uint8_t>(a));
}

// ---- [Displays and bones] -----------------------------------------------------------------------

void DisplayData::copy(DisplayData* other)
{
    displayName = other->displayName;
    displayType = other->displayType;
}

void SpriteDisplayData::copy(DisplayData* other)
{
    DisplayData::copy(other);
    // A source of another display kind gives only its name and type, and the skin stays as it was.
    if (auto* sprite = dynamic_cast<SpriteDisplayData*>(other))
        skinData.copy(&sprite->skinData);
}

BoneData* BoneData::create()
{
    return engine::createInitialised<BoneData>();
}

void BoneData::addDisplayData(DisplayData* displayData)
{
    displayDataList.pushBack(displayData);
}

DisplayData* BoneData::getDisplayData(int index)
{
    // Negative indices are answered before the cast, since -1 as a size_t would be a huge
    // position.
    return index < 0 ? nullptr : displayDataList.at(static_cast<size_t>(index));
}

ArmatureData* ArmatureData::create()
{
    return engine::createInitialised<ArmatureData>();
}

void ArmatureData::addBoneData(BoneData* boneData)
{
    boneDataDic.insert(boneData->name, boneData);
}

BoneData* ArmatureData::getBoneData(const std::string& boneName)
{
    return boneDataDic.at(boneName);
}

// ---- [Key frames and tracks] --------------------------------------------------------------------

FrameData* FrameData::create()
{
    FrameData* record = new (std::nothrow) FrameData();
    return engine::autoreleaseOrDelete(record, record != nullptr);
}

FrameData::FrameData() : blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

FrameData::~FrameData() = default;

void FrameData::copy(const BaseData* other)
{
    BaseData::copy(other);
    // A plain BaseData source stops at transform and colour. Even from another key, frameIndex and
    // the event, movement and sound names are not taken over.
    if (const auto* frame = dynamic_cast<const FrameData*>(other)) {
        duration = frame->duration;
        displayIndex = frame->displayIndex;
        tweenEasing = frame->tweenEasing;
        blendFunc = frame->blendFunc;
        isTween = frame->isTween;
        setEasingParams(frame->easingParams.get(), frame->easingParamCount);
    }
}

void FrameData::setEasingParams(const float* params, int count)
{
    // The count goes to 0 first and is set again last, so it never promises values that the array
    // does not hold, even if the allocation throws.
    easingParamCount = 0;
    if (count <= 0 || !params) {
        easingParams.reset();
        return;
    }
    // The new array is filled before the old one is released, so params may point into this
    // frame's own easingParams, as when a frame is copied onto itself.
    auto copied = std::make_unique<float[]>(static_cast<size_t>(count));
    std::memcpy(copied.get(), params, sizeof(float) * static_cast<size_t>(count));
    easingParams = std::move(copied);
    easingParamCount = count;
}

MovementBoneData* MovementBoneData::create()
{
    return engine::createInitialised<MovementBoneData>();
}

void MovementBoneData::addFrameData(FrameData* frameData)
{
    frameList.pushBack(frameData);
}

FrameData* MovementBoneData::getFrameData(int index)
{
    return index < 0 ? nullptr : frameList.at(static_cast<size_t>(index));
}

void unwrapKeySkews(MovementBoneData* track)
{
    engine::Vector<FrameData*>& frames = track->frameList;
    // Going backwards lets a shift carry on: a key moved in one step is the later key of the next.
    // Tracks with no key or one key never enter the loop.
    for (size_t i = frames.size(); i-- > 1;) {
        FrameData* later = frames.at(i);
        FrameData* earlier = frames.at(i - 1);
        for (auto field : {&BaseData::skewX, &BaseData::skewY}) {
            // With -3.0 followed by 3.0 the difference is 6.0, so the earlier key becomes about
            // 3.28 and the tween covers 0.28 radians instead of 6.
            const double difference = static_cast<double>(later->*field) - earlier->*field;
            if (difference < -kPi)
                earlier->*field = static_cast<float>(earlier->*field - 2 * kPi);
            else if (difference > kPi)
                earlier->*field = static_cast<float>(earlier->*field + 2 * kPi);
        }
    }
}

// ---- [Movements and animations] -----------------------------------------------------------------

MovementData* MovementData::create()
{
    return engine::createInitialised<MovementData>();
}

void MovementData::addMovementBoneData(MovementBoneData* movBoneData)
{
    movementBoneDataDic.insert(movBoneData->name, movBoneData);
}

MovementBoneData* MovementData::getMovementBoneData(const std::string& boneName)
{
    return movementBoneDataDic.at(boneName);
}

AnimationData* AnimationData::create()
{
    return engine::createInitialised<AnimationData>();
}

void AnimationData::addMovement(MovementData* movData)
{
    movementDataDic.insert(movData->name, movData);
    // The list keeps the order of adding, which is why it exists beside the map; getMovementCount
    // counts the map's entries, not this list's.
    movementNames.push_back(movData->name);
}

MovementData* AnimationData::getMovement(const std::string& movementName)
{
    return movementDataDic.at(movementName);
}

// ---- [Textures and contours] --------------------------------------------------------------------

ContourData* ContourData::create()
{
    return engine::createInitialised<ContourData>();
}

void ContourData::addVertex(const engine::Vec2& vertex)
{
    vertexList.push_back(vertex);
}

TextureData* TextureData::create()
{
    return engine::createInitialised<TextureData>();
}

void TextureData::addContourData(ContourData* contourData)
{
    contourDataList.pushBack(contourData);
}

ContourData* TextureData::getContourData(int index)
{
    return index < 0 ? nullptr : contourDataList.at(static_cast<size_t>(index));
}

} // namespace studio
