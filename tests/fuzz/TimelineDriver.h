// What the timeline fuzz targets do with an action the cache made: play it on a small node tree
// whose nodes carry action tags 0 to 3, step it, jump into it and stop it; then drop the cache.
#pragma once

#include "FuzzSupport.h"
#include "scene/Node.h"
#include "studio/components/ComExtensionData.h"
#include "studio/timeline/ActionTimeline.h"
#include "studio/timeline/TimelineActionCache.h"

namespace fuzz {

inline void playTimeline(studio::timeline::ActionTimeline* action)
{
    if (action) {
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
    studio::timeline::TimelineActionCache::destroyInstance();
    endInput();
}

} // namespace fuzz
