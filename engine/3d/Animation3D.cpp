// engine::Animation3D, its curves per bone and the process-wide Animation3DCache keyed by path and
// animation name.
//
// Sections: [Animation3D] [Animation3DCache]
#include "3d/Animation3D.h"

#include <vector>

#include "3d/Bundle3D.h"
#include "3d/Bundle3DData.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {
// create() looks an animation up by this key and initWithFile() stores it by the same one, so both
// must build it from the resolved full path; a key made from the raw filename would never match.
std::string cacheKey(const std::string& fullPath, const std::string& animationName)
{
    return fullPath + "#" + animationName;
}

// Flattens the keys into the two arrays AnimationCurve::create() takes: key k fills values[k * N]
// up to values[k * N + N - 1], so with N = 4 key 2 starts at index 8. `put` must write exactly N
// floats. The local vectors may go at return because the curve copies both.
template <int N, typename Key>
AnimationCurve<N>* curveFromKeys(const std::vector<Key>& keys, void (*put)(const Key&, float*))
{
    std::vector<float> times;
    std::vector<float> values;
    times.reserve(keys.size());
    // Sized, not just reserved: `put` writes through a pointer into elements that must already
    // exist.
    values.resize(keys.size() * N);
    for (size_t k = 0; k < keys.size(); ++k) {
        times.push_back(keys[k].time);
        put(keys[k], &values[k * N]);
    }
    return AnimationCurve<N>::create(times.data(), values.data(), static_cast<int>(keys.size()));
}

void putVec3(const Animation3DData::Vec3Key& key, float* out)
{
    out[0] = key.key.x;
    out[1] = key.key.y;
    out[2] = key.key.z;
}

// The order x, y, z, w is the one AnimationCurve::evaluate() reads back when it slerps.
void putQuat(const Animation3DData::QuatKey& key, float* out)
{
    out[0] = key.key.x;
    out[1] = key.key.y;
    out[2] = key.key.z;
    out[3] = key.key.w;
}
} // namespace

// ---- [Animation3D] ------------------------------------------------------------------------------

Animation3D::Animation3D()
{
    _boneCurves.max_load_factor(1.0f);
}

Animation3D::~Animation3D()
{
    releaseCurves();
}

// Ends every Curve pointer handed out by getBoneCurveByName() or getBoneCurves(). Animate3D stores
// such pointers and holds a reference to the animation to keep them valid.
void Animation3D::releaseCurves()
{
    for (auto& entry : _boneCurves)
        delete entry.second;
    _boneCurves.clear();
}

Animation3D* Animation3D::create(const std::string& filename, const std::string& animationName)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
    if (Animation3D* cached =
            Animation3DCache::getInstance()->getAnimation(cacheKey(fullPath, animationName)))
        return cached;
    auto* animation = new (std::nothrow) Animation3D();
    return autoreleaseOrDelete(animation, animation && animation->initWithFile(filename, animationName));
}

bool Animation3D::initWithFile(const std::string& filename, const std::string& animationName)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
    if (fullPath.empty())
        return false;
    Bundle3D* bundle = Bundle3D::createBundle();
    if (!bundle)
        return false;
    Animation3DData data;
    const bool loaded = bundle->load(fullPath) && bundle->loadAnimationData(animationName, &data);
    // Destroyed before the result is tested, so a failed load gives the bundle back too.
    Bundle3D::destroyBundle(bundle);
    if (!loaded)
        return false;
    init(data);
    // Reached only after a successful load, so a failure leaves no entry and the next create()
    // reads the file again.
    Animation3DCache::getInstance()->addAnimation(cacheKey(fullPath, animationName), this);
    return true;
}

bool Animation3D::init(const Animation3DData& data)
{
    releaseCurves();
    _duration = data.totalTime;
    auto curveOf = [this](const std::string& name) -> Curve* {
        // A new name starts with a null slot, so the three passes below share one Curve per name,
        // whichever list names it first.
        Curve*& slot = _boneCurves[name];
        if (!slot)
            slot = new Curve();
        return slot;
    };
    for (const auto& [name, keys] : data.translationKeys) {
        Curve* curve = curveOf(name);
        // A name without keys still has its Curve, with this part left null, which
        // Animate3D::update() skips. If a name came twice, the first non-empty list would stay.
        if (!keys.empty() && !curve->translateCurve)
            curve->translateCurve = curveFromKeys<3>(keys, putVec3);
    }
    for (const auto& [name, keys] : data.rotationKeys) {
        Curve* curve = curveOf(name);
        if (!keys.empty() && !curve->rotCurve)
            curve->rotCurve = curveFromKeys<4>(keys, putQuat);
    }
    for (const auto& [name, keys] : data.scaleKeys) {
        Curve* curve = curveOf(name);
        if (!keys.empty() && !curve->scaleCurve)
            curve->scaleCurve = curveFromKeys<3>(keys, putVec3);
    }
    return true;
}

Animation3D::Curve* Animation3D::getBoneCurveByName(const std::string& name) const
{
    auto found = _boneCurves.find(name);
    return found == _boneCurves.end() ? nullptr : found->second;
}

// ---- [Animation3DCache] -------------------------------------------------------------------------

Animation3DCache* Animation3DCache::getInstance()
{
    static Animation3DCache* instance = new Animation3DCache();
    return instance;
}

Animation3D* Animation3DCache::getAnimation(const std::string& key) const
{
    auto found = _animations.find(key);
    // The pointer is borrowed: the cache keeps its own reference.
    return found == _animations.end() ? nullptr : found->second.get();
}

void Animation3DCache::addAnimation(const std::string& key, Animation3D* animation)
{
    if (!animation || _animations.count(key))
        return;
    _animations.emplace(key, animation);
}

void Animation3DCache::removeAllAnimations()
{
    // Drops only the cache's references; an animation that an Animate3D still holds lives on,
    // while a later create() loads a new one.
    _animations.clear();
}

} // namespace engine
