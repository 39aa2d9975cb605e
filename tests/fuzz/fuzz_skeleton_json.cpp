// Skeleton files as the skeleton runtime reads them, over the fixture atlas: the data read, a
// skeleton posed from it, every animation applied through the animation state, and the world
// vertices of every attachment shown.
#include <vector>

#include "FuzzSupport.h"
#include "skeleton/SkeletonRuntime.h"

namespace {
// Shared by all inputs: made once in LLVMFuzzerInitialize and never disposed between runs, since
// every skeleton read resolves its attachments against it.
spAtlas* gAtlas = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::copyFixture("skeleton/hero.atlas", "hero.atlas");
    fuzz::copyFixture("skeleton/page1.png", "page1.png");
    fuzz::copyFixture("skeleton/page2.png", "page2.png");
    // Comes after the copies because the atlas file names its page images, which are loaded while
    // it is being read.
    gAtlas = spAtlas_createFromFile((fuzz::scratchDir() + "hero.atlas").c_str(), nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fuzzer's bytes carry no terminator, so the string supplies the one that c_str() needs;
    // the reader sees the text only up to its first NUL.
    const std::string text(reinterpret_cast<const char*>(data), size);
    spSkeletonJson* json = spSkeletonJson_create(gAtlas);
    spSkeletonData* skeletonData = spSkeletonJson_readSkeletonData(json, text.c_str());
    spSkeletonJson_dispose(json);
    // Null when the text could not be read as a skeleton; such an input goes straight to endInput.
    if (skeletonData) {
        spSkeleton* skeleton = spSkeleton_create(skeletonData);
        spAnimationStateData* mixes = spAnimationStateData_create(skeletonData);
        mixes->defaultMix = 0.1f;
        spAnimationState* state = spAnimationState_create(mixes);
        // Even indices queue on track 0 and odd ones on track 1, and every third loops. With four
        // animations, 0 and 2 share track 0, 1 and 3 share track 1, and 0 and 3 loop.
        for (int i = 0; i < skeletonData->animationCount; ++i)
            spAnimationState_addAnimation(state, i % 2, skeletonData->animations[i], i % 3 == 0, 0);
        std::vector<float> vertices;
        for (int frame = 0; frame < 8; ++frame) {
            spAnimationState_update(state, 0.3f);
            spAnimationState_apply(state, skeleton);
            spSkeleton_updateWorldTransform(skeleton);
            for (int s = 0; s < skeleton->slotCount; ++s) {
                spSlot* slot = skeleton->slots[s];
                // A slot may show nothing, at setup or after an animation clears it.
                if (!slot->attachment)
                    continue;
                switch (slot->attachment->type) {
                case SP_ATTACHMENT_REGION:
                    // Four corners, x and y each.
                    vertices.resize(8);
                    spRegionAttachment_computeWorldVertices(
                        reinterpret_cast<spRegionAttachment*>(slot->attachment), slot->bone, vertices.data());
                    break;
                case SP_ATTACHMENT_MESH: {
                    auto* mesh = reinterpret_cast<spMeshAttachment*>(slot->attachment);
                    // verticesCount counts floats, not points, so it is the output size as it
                    // stands.
                    vertices.resize(static_cast<size_t>(mesh->verticesCount));
                    spMeshAttachment_computeWorldVertices(mesh, slot, vertices.data());
                    break;
                }
                case SP_ATTACHMENT_SKINNED_MESH: {
                    auto* mesh = reinterpret_cast<spSkinnedMeshAttachment*>(slot->attachment);
                    // A skinned mesh stores its vertices as bone weights and offsets, so the
                    // output is sized by the uvs: one x, y pair for each u, v pair.
                    vertices.resize(static_cast<size_t>(mesh->uvsCount));
                    spSkinnedMeshAttachment_computeWorldVertices(mesh, slot, vertices.data());
                    break;
                }
                default:
                    break;
                }
            }
        }
        // Users go before what they point to: the state before its mixes, and the skeleton data
        // last.
        spAnimationState_dispose(state);
        spAnimationStateData_dispose(mixes);
        spSkeleton_dispose(skeleton);
        spSkeletonData_dispose(skeletonData);
    }
    fuzz::endInput();
    return 0;
}
