// spBoundingBoxAttachment: a polygon in bone space, never drawn.
#pragma once

#include "skeleton/Attachment.h"

struct spBoundingBoxAttachment {
    spAttachment super;
    int verticesCount; // floats
    float* vertices;
};

spBoundingBoxAttachment* spBoundingBoxAttachment_create(const char* name);
