// spBoneData: creation and dispose.
#include "skeleton/BoneData.h"

#include "skeleton/Memory.h"

// Creates and frees a bone's setup record; scale starts at 1 and inheritance on, so an otherwise
// unset bone keeps its parent's size and rotation.
spBoneData* spBoneData_create(const char* name, spBoneData* parent)
{
    spBoneData* self = spNew<spBoneData>();
    self->name = spCopyString(name);
    self->parent = parent;
    self->scaleX = 1;
    self->scaleY = 1;
    self->inheritScale = 1;
    self->inheritRotation = 1;
    return self;
}

void spBoneData_dispose(spBoneData* self)
{
    if (!self)
        return;
    free(self->name);
    free(self);
}
