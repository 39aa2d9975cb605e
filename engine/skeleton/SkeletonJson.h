// spSkeletonJson: reads a skeleton file (JSON) into skeleton data, asking an attachment loader for
// each attachment; every length is multiplied by scale. A failure returns null with error set; a
// fault inside one animation leaves that animation out and keeps its text in error.
#pragma once

#include "skeleton/Atlas.h"
#include "skeleton/AttachmentLoader.h"
#include "skeleton/SkeletonData.h"

struct spSkeletonJson {
    float scale;
    spAttachmentLoader* attachmentLoader;
    char* error;
    int ownsLoader;
};

// Longest skeleton file read.
const int kSkeletonJsonMaxBytes = 64 * 1024 * 1024;

spSkeletonJson* spSkeletonJson_createWithLoader(spAttachmentLoader* attachmentLoader);
spSkeletonJson* spSkeletonJson_create(spAtlas* atlas);
void spSkeletonJson_dispose(spSkeletonJson* self);
spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json);
spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* self, const char* path);
