// spEventData: a named event and its default values.
#pragma once

struct spEventData {
    char* name;
    int intValue;
    float floatValue;
    char* stringValue;
};

spEventData* spEventData_create(const char* name);
void spEventData_dispose(spEventData* data);
