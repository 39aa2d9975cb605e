// Heap helpers of the JSON-skeleton runtime: records and arrays come zero-filled from the system
// heap and are freed with free(); strings stored in records are private copies.
#pragma once

#include <cstdlib>
#include <cstring>

template <class T> inline T* spNew()
{
    return static_cast<T*>(calloc(1, sizeof(T)));
}

// A zero-filled array of n elements (room for one when n is 0, so the pointer is never null).
template <class T> inline T* spNewArray(size_t n)
{
    return static_cast<T*>(calloc(n ? n : 1, sizeof(T)));
}

// A copy of text, or null for null.
inline char* spCopyString(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy)
        memcpy(copy, text, length + 1);
    return copy;
}

// Replaces *field by a copy of text, freeing the previous string.
inline void spAssignString(char** field, const char* text)
{
    char* copy = spCopyString(text);
    free(*field);
    *field = copy;
}
