// One skeletal animation: per animated bone (or node) name up to three key-frame curves
// (translation, rotation, scale) and the total time. Animations are shared: Animation3DCache
// keeps each under "<full path>#<animation name>" for the rest of the run, so that every sprite
// playing it uses one object.
#pragma once

#include <string>
#include <unordered_map>

#include "3d/AnimationCurve.h"
#include "foundation/base/Ref.h"

namespace engine {

struct Animation3DData;

class Animation3D : public Ref {
public:
    // The curves of one name; each may be absent. Owned by its animation.
    struct Curve {
        using AnimationCurveVec3 = AnimationCurve<3>;
        using AnimationCurveQuat = AnimationCurve<4>;

        RefPtr<AnimationCurveVec3> translateCurve;
        RefPtr<AnimationCurveQuat> rotCurve;
        RefPtr<AnimationCurveVec3> scaleCurve;
    };

    // The shared animation of the pair, or null when the file or the animation cannot be read.
    static Animation3D* create(const std::string& filename, const std::string& animationName = "");

    bool initWithFile(const std::string& filename, const std::string& animationName);
    bool init(const Animation3DData& data);

    Curve* getBoneCurveByName(const std::string& name) const;
    const std::unordered_map<std::string, Curve*>& getBoneCurves() const { return _boneCurves; }
    float getDuration() const { return _duration; }

protected:
    Animation3D();
    ~Animation3D() override;

    void releaseCurves();

    std::unordered_map<std::string, Curve*> _boneCurves;
    float _duration = 0.0f;
};

class Animation3DCache {
public:
    static Animation3DCache* getInstance();

    Animation3D* getAnimation(const std::string& key) const;
    // Adds and retains `animation` unless the key has one already.
    void addAnimation(const std::string& key, Animation3D* animation);
    // Releases every animation; for the end of a run (script objects of their curves must be gone).
    void removeAllAnimations();

private:
    Animation3DCache() = default;

    std::unordered_map<std::string, RefPtr<Animation3D>> _animations;
};

} // namespace engine
