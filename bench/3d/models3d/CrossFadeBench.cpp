// A skeleton of 60 bones in one chain, each animated by translation, rotation and scale curves
// of 30 keys, under two 3D animates that stay in their cross-fade (a transition longer than the
// run): each frame steps both actions through an action manager and recomputes the bone
// matrices. The baseline is a plain loop over the same bones doing what that amounts to by hand:
// for each of the two animations find the key pair, interpolate translation and scale and slerp
// the rotation, blend the two by weight, and build local and world matrices.
#include <cmath>
#include <vector>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Bundle3DData.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "BenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Node.h"
#include "scene/actions/ActionManager.h"

namespace {

constexpr int kBones = 60;
constexpr int kKeys = 30;
constexpr float kFrame = 1.0f / 60.0f;

struct Keys {
    std::vector<float> times;
    std::vector<engine::Vec3> translations;
    std::vector<engine::Quaternion> rotations;
    std::vector<engine::Vec3> scales;
};

// Key k of bone b of animation a; the two animations differ so that the blend has work to do.
Keys makeKeys(int animation, int bone)
{
    Keys keys;
    for (int k = 0; k < kKeys; ++k) {
        const float t = static_cast<float>(k) / (kKeys - 1);
        const float phase = static_cast<float>(animation + 1) * t + 0.01f * static_cast<float>(bone);
        keys.times.push_back(t);
        keys.translations.emplace_back(std::sin(phase), 1.0f, std::cos(phase));
        keys.rotations.emplace_back(
            engine::Vec3(0.3f, 1.0f, 0.2f * static_cast<float>(animation)).getNormalized(), phase * 2.0f);
        keys.scales.emplace_back(1.0f + 0.1f * t, 1.0f, 1.0f - 0.1f * t);
    }
    return keys;
}

std::string boneName(int bone)
{
    return "bone" + std::to_string(bone);
}

// A 3D sprite without meshes that takes a skeleton made by hand.
class BenchSkinnedNode : public engine::Sprite3D {
public:
    void takeSkeleton(engine::Skeleton3D* skeleton) { _skeleton = skeleton; }
};

struct RecordAnimation : engine::Animation3D {};

engine::Animation3D* makeAnimation(int animation)
{
    engine::Animation3DData data;
    data.totalTime = 4.0f;
    for (int b = 0; b < kBones; ++b) {
        const Keys keys = makeKeys(animation, b);
        for (int k = 0; k < kKeys; ++k) {
            data.translationKeys[boneName(b)].push_back({keys.times[k], keys.translations[k]});
            data.rotationKeys[boneName(b)].push_back({keys.times[k], keys.rotations[k]});
            data.scaleKeys[boneName(b)].push_back({keys.times[k], keys.scales[k]});
        }
    }
    auto* result = new RecordAnimation();
    result->init(data);
    return result;
}

void BM_CrossFade(benchmark::State& state)
{
    // One chain: bone i is the parent of bone i + 1.
    auto* root = new engine::NodeData();
    engine::NodeData* parent = root;
    root->id = boneName(0);
    for (int b = 1; b < kBones; ++b) {
        auto* child = new engine::NodeData();
        child->id = boneName(b);
        parent->children.push_back(child);
        parent = child;
    }
    auto* node = new BenchSkinnedNode();
    node->init();
    node->takeSkeleton(engine::Skeleton3D::create({root}));
    engine::Skeleton3D* skeleton = node->getSkeleton();
    delete root;

    auto* manager = new engine::ActionManager();
    node->setActionManager(manager);
    engine::Animation3D* first = makeAnimation(0);
    engine::Animation3D* second = makeAnimation(1);
    const float transition = engine::Animate3D::getTransitionTime();
    engine::Animate3D::setTransitionTime(1e6f);
    auto startLooping = [&](engine::Animation3D* animation) {
        engine::Animate3D* animate = engine::Animate3D::create(animation);
        animate->setQuality(engine::Animate3DQuality::QUALITY_HIGH);
        // Long enough never to end within the run.
        animate->setSpeed(1e-3f);
        manager->addAction(animate, node, false);
    };
    startLooping(first);
    manager->update(kFrame);
    manager->update(kFrame);
    startLooping(second);
    manager->update(kFrame);

    for (auto _ : state) {
        manager->update(kFrame);
        skeleton->updateBoneMatrix();
        benchmark::DoNotOptimize(skeleton->getBoneByIndex(0)->getWorldMat().m[12]);
    }

    manager->removeAllActions();
    manager->release();
    node->release();
    first->release();
    second->release();
    engine::Animate3D::setTransitionTime(transition);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// ---- [The plain loop] ---------------------------------------------------------------------------

void BM_SlerpLoop(benchmark::State& state)
{
    std::vector<Keys> keys[2];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < kBones; ++b)
            keys[a].push_back(makeKeys(a, b));
    std::vector<engine::Mat4> world(kBones);
    float progress = 0.1f;
    const float weights[2] = {0.6f, 0.4f};

    for (auto _ : state) {
        progress = std::fmod(progress + 1e-4f, 1.0f);
        for (int b = 0; b < kBones; ++b) {
            engine::Vec3 translation(0, 0, 0);
            engine::Vec3 scale(0, 0, 0);
            engine::Quaternion rotation(0, 0, 0, 0);
            for (int a = 0; a < 2; ++a) {
                const Keys& k = keys[a][static_cast<size_t>(b)];
                // The key pair by bisection, as a curve finds it.
                int lo = 0;
                int hi = kKeys - 2;
                while (lo < hi) {
                    const int mid = (lo + hi + 1) / 2;
                    if (k.times[static_cast<size_t>(mid)] <= progress)
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                const size_t i = static_cast<size_t>(lo);
                const float t = (progress - k.times[i]) / (k.times[i + 1] - k.times[i]);
                engine::Quaternion q;
                engine::Quaternion::slerp(k.rotations[i], k.rotations[i + 1], t, &q);
                const float w = weights[a];
                translation += (k.translations[i] + (k.translations[i + 1] - k.translations[i]) * t) * w;
                scale += (k.scales[i] + (k.scales[i + 1] - k.scales[i]) * t) * w;
                rotation.x += q.x * w;
                rotation.y += q.y * w;
                rotation.z += q.z * w;
                rotation.w += q.w * w;
            }
            rotation.normalize();
            engine::Mat4 local;
            engine::Mat4::createTranslation(translation, &local);
            local.rotate(rotation);
            local.scale(scale);
            if (b == 0)
                world[0] = local;
            else
                engine::Mat4::multiply(world[static_cast<size_t>(b - 1)], local,
                                       &world[static_cast<size_t>(b)]);
        }
        benchmark::DoNotOptimize(world[0].m[12]);
    }
}

} // namespace

BENCHMARK(BM_SlerpLoop)->Name("slerp-loop/60")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossFade)->Name("crossfade/60")->Unit(benchmark::kMicrosecond);
