// spEvent: creation and dispose.
#include "skeleton/Event.h"

#include "skeleton/Memory.h"

// Creates and frees event records, releasing the owned string but leaving the shared event data
// alone.
spEvent* spEvent_create(spEventData* data)
{
    spEvent* self = spNew<spEvent>();
    self->data = data;
    return self;
}

void spEvent_dispose(spEvent* self)
{
    if (!self)
        return;
    free(self->stringValue);
    free(self);
}
