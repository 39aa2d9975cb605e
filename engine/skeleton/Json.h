// Json: the runtime's own tree-building JSON parser. Object keys are looked up without regard to
// ASCII case. Parsing stops at the first fault and remembers where (Json_getError); nesting deeper
// than kJsonMaxDepth containers is such a fault. Main thread only: the error position is
// process-wide.
#pragma once

enum { Json_False, Json_True, Json_NULL, Json_Number, Json_String, Json_Array, Json_Object };

const int kJsonMaxDepth = 64;

struct Json {
    Json* next;
    Json* child;
    int type;
    int size;
    char* valueString;
    int valueInt;
    float valueFloat;
    char* name;
};

// The root value of NUL-terminated text, or null (text after the root value is not looked at).
Json* Json_create(const char* text);
// The text from where the last parse failed, or null.
const char* Json_getError();
// Frees the node, the siblings after it and everything below them.
void Json_dispose(Json* node);
Json* Json_getItem(Json* object, const char* name);
const char* Json_getString(Json* object, const char* name, const char* defaultValue);
float Json_getFloat(Json* object, const char* name, float defaultValue);
int Json_getInt(Json* object, const char* name, int defaultValue);
