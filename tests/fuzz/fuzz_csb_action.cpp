// Scene buffers as the timeline action cache reads them: the whole-buffer check, the action with
// its timelines and frames, a clone of it played on a small node tree whose nodes carry action
// tags.
#include "FuzzSupport.h"
#include "editor-support/studio/components/ComExtensionData.h"
#include "editor-support/studio/timeline/ActionTimeline.h"
#include "editor-support/studio/timeline/TimelineActionCache.h"
#include "foundation/base/Data.h"
#include "scene/Node.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace studio::timeline;
    engine::Data bytes;
    bytes.copy(data, static_cast<int>(size));
    TimelineActionCache* cache = TimelineActionCache::getInstance();
    if (ActionTimeline* action = cache->createActionWithDataBuffer(bytes, "input.csb")) {
        engine::Node* root = engine::Node::create();
        for (int tag = 0; tag < 4; ++tag) {
            engine::Node* node = tag == 0 ? root : engine::Node::create();
            studio::ComExtensionData* extension = studio::ComExtensionData::create();
            extension->setActionTag(tag);
            node->addComponent(extension);
            if (node != root)
                root->addChild(node);
        }
        action->startWithTarget(root);
        action->gotoFrameAndPlay(0, true);
        for (int step = 0; step < 8; ++step)
            action->step(1.0f / 30.0f);
        action->gotoFrameAndPause(action->getDuration() / 2);
        action->stop();
    }
    TimelineActionCache::destroyInstance();
    fuzz::endInput();
    return 0;
}
