// spEvent: one event key of an animation, with its values.
#pragma once

#include "skeleton/EventData.h"

struct spEvent {
    spEventData* data; // not owned
    int intValue;
    float floatValue;
    char* stringValue; // owned, may be null
};

spEvent* spEvent_create(spEventData* data);
void spEvent_dispose(spEvent* event);
