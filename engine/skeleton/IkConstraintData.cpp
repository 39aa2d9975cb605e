// spIkConstraintData: creation and dispose.
#include "skeleton/IkConstraintData.h"

#include "skeleton/Memory.h"

// Builds constraint data that bends the positive way at full mix until told otherwise; dispose
// takes null and frees the bones array, not the bones.
spIkConstraintData* spIkConstraintData_create(const char* name)
{
    spIkConstraintData* self = spNew<spIkConstraintData>();
    self->name = spCopyString(name);
    self->bendDirection = 1;
    self->mix = 1;
    return self;
}

void spIkConstraintData_dispose(spIkConstraintData* self)
{
    if (!self)
        return;
    free(self->name);
    free(self->bones);
    free(self);
}
