// spEventData: creation and dispose.
#include "skeleton/EventData.h"

#include "skeleton/Memory.h"

// Builds a zero-filled event record with its own copy of the name; dispose takes null and frees
// both strings before the record.
spEventData* spEventData_create(const char* name)
{
    spEventData* self = spNew<spEventData>();
    self->name = spCopyString(name);
    return self;
}

void spEventData_dispose(spEventData* self)
{
    if (!self)
        return;
    free(self->stringValue);
    free(self->name);
    free(self);
}
