// spAtlasAttachmentLoader: makes region and mesh attachments backed by atlas regions.
#pragma once

#include "skeleton/Atlas.h"
#include "skeleton/AttachmentLoader.h"

struct spAtlasAttachmentLoader {
    spAttachmentLoader super;
    spAtlas* atlas; // not owned
};

spAtlasAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas);
