// What the JSON-skeleton runtime asks of the engine: page textures and whole files.
#pragma once

#include "skeleton/Atlas.h"

// Loads the page image at path through the texture cache and keeps it; false when it does not
// load (the page keeps width and height 0).
int spAtlasPage_createTexture(spAtlasPage* page, const char* path);
void spAtlasPage_disposeTexture(spAtlasPage* page);
// The whole file, NUL-terminated, owned by the caller (free()); null with length 0 when it cannot
// be found or read, or is longer than maxLength bytes.
char* spUtil_readFile(const char* path, int* length, int maxLength);
