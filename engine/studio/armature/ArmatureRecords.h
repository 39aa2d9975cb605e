// The in-memory form of an armature config file: bone trees with their displays (the setup pose),
// movements with one key-frame track per bone, and the sub-textures of sprite sheets with their
// collision contours. Every record is a Ref; a record owns its children through engine::Vector and
// engine::Map, and whoever keeps a record beyond the registry's lifetime of it (an armature) retains
// it. Angles are radians, positions points, colour components integers nominally 0 to 255.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/base/Map.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Types.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Vec2.h"
#include "renderer/RenderTypes.h"

namespace studio {

// From this data version on, key-frame poses and skins are relative to the bone's rest pose.
constexpr float kCombinedDataVersion = 0.3f;
// The editor writes angles in degrees.
constexpr float kDegreesToRadians = 0.017453292f;

// A transform (position, two skew angles, two scales) and a colour.
class BaseData : public engine::Ref {
public:
    static BaseData* create();

    BaseData() = default;
    ~BaseData() override = default;

    virtual void copy(const BaseData* other);
    // Stores `to` minus `from` into this record; `limit` wraps each skew into [-pi, pi] once.
    virtual void subtract(BaseData* from, BaseData* to, bool limit);
    virtual void setColor(const engine::Color4B& color);
    virtual engine::Color4B getColor();

    float x = 0.0f;
    float y = 0.0f;
    int zOrder = 0;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Whole extra turns made when tweening towards this key.
    float tweenRotate = 0.0f;
    bool isUseColorInfo = false;
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

enum DisplayType { DISPLAY_SPRITE = 0, DISPLAY_ARMATURE = 1, DISPLAY_PARTICLE = 2, DISPLAY_NONE = 3 };

// One display a bone can show.
class DisplayData : public engine::Ref {
public:
    DisplayData() = default;
    ~DisplayData() override = default;
    virtual void copy(DisplayData* other);

    int displayType = DISPLAY_NONE;
    // Sprite frame name, nested armature name or particle property-list path.
    std::string displayName;
};

class SpriteDisplayData : public DisplayData {
public:
    SpriteDisplayData() { displayType = DISPLAY_SPRITE; }
    void copy(DisplayData* other) override;

    // The skin's transform relative to its bone.
    BaseData skinData;
};

class ArmatureDisplayData : public DisplayData {
public:
    ArmatureDisplayData() { displayType = DISPLAY_ARMATURE; }
};

class ParticleDisplayData : public DisplayData {
public:
    ParticleDisplayData() { displayType = DISPLAY_PARTICLE; }
};

// One bone: its setup transform and colour, parent and displays.
class BoneData : public BaseData {
public:
    static BoneData* create();
    virtual bool init() { return true; }
    void addDisplayData(DisplayData* displayData);
    DisplayData* getDisplayData(int index);

    std::string name;
    // Empty for a root bone.
    std::string parentName;
    engine::Vector<DisplayData*> displayDataList;
};

class ArmatureData : public engine::Ref {
public:
    static ArmatureData* create();
    bool init() { return true; }
    void addBoneData(BoneData* boneData);
    BoneData* getBoneData(const std::string& boneName);

    std::string name;
    engine::Map<std::string, BoneData*> boneDataDic;
    float dataVersion = 0.1f;
};

// One key frame of one bone in one movement.
class FrameData : public BaseData {
public:
    static FrameData* create();
    FrameData();
    ~FrameData() override;
    FrameData(const FrameData&) = delete;
    FrameData& operator=(const FrameData&) = delete;

    // The transform and colour; from another key also its timing, display, easing and blending.
    void copy(const BaseData* other) override;
    // Replaces the easing parameters with a copy of `count` values (none for 0).
    void setEasingParams(const float* params, int count);

    int frameIndex = 0;
    int duration = 1;
    int tweenEasing = 0;
    int easingParamCount = 0;
    std::unique_ptr<float[]> easingParams;
    bool isTween = true;
    // Negative: no display.
    int displayIndex = 0;
    engine::BlendFunc blendFunc;
    std::string eventName;
    std::string movementName;
    std::string soundName;
    std::string soundEffectName;
};

// The key-frame track of one bone in one movement.
class MovementBoneData : public engine::Ref {
public:
    static MovementBoneData* create();
    virtual bool init() { return true; }
    void addFrameData(FrameData* frameData);
    FrameData* getFrameData(int index);

    float delay = 0.0f;
    float scale = 1.0f;
    float duration = 0.0f;
    std::string name;
    engine::Vector<FrameData*> frameList;
};

class MovementData : public engine::Ref {
public:
    static MovementData* create();
    bool init() { return true; }
    void addMovementBoneData(MovementBoneData* movBoneData);
    MovementBoneData* getMovementBoneData(const std::string& boneName);

    std::string name;
    int duration = 0;
    float scale = 1.0f;
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    int tweenEasing = 0;
    engine::Map<std::string, MovementBoneData*> movementBoneDataDic;
};

// Every movement of one armature, keyed by movement name; movementNames lists them in the order
// they were added (a name added twice is listed twice).
class AnimationData : public engine::Ref {
public:
    static AnimationData* create();
    bool init() { return true; }
    void addMovement(MovementData* movData);
    MovementData* getMovement(const std::string& movementName);
    int getMovementCount() const { return static_cast<int>(movementDataDic.size()); }

    std::string name;
    engine::Map<std::string, MovementData*> movementDataDic;
    std::vector<std::string> movementNames;
};

// A collision polygon.
class ContourData : public engine::Ref {
public:
    static ContourData* create();
    virtual bool init() { return true; }
    virtual void addVertex(const engine::Vec2& vertex);

    std::vector<engine::Vec2> vertexList;
};

// One sub-texture of a sprite sheet.
class TextureData : public engine::Ref {
public:
    static TextureData* create();
    virtual bool init() { return true; }
    void addContourData(ContourData* contourData);
    ContourData* getContourData(int index);

    float height = 0.0f;
    float width = 0.0f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    engine::Vector<ContourData*> contourDataList;
};

// Shifts each key's skews by 2 pi where it differs from the next key by more than pi, walking from
// the last key to the second, so that a tween between neighbours turns the short way.
void unwrapKeySkews(MovementBoneData* track);

} // namespace studio
