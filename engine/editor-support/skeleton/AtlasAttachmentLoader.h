// spAtlasAttachmentLoader: makes region and mesh attachments backed by atlas regions.
#pragma once

#include "editor-support/skeleton/Atlas.h"
#include "editor-support/skeleton/AttachmentLoader.h"

struct spAtlasAttachmentLoader {
    spAttachmentLoader super;
    spAtlas* atlas; // not owned
};

spAtlasAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas);
