// spAtlas: the pages and named regions of an atlas text file. Page images resolve under the
// atlas's folder (a name that leaves it is refused); a page whose image does not load fails the
// whole atlas. Each parse keeps its own position, so atlases may be read one inside another.
#pragma once

enum spAtlasFormat {
    SP_ATLAS_ALPHA,
    SP_ATLAS_INTENSITY,
    SP_ATLAS_LUMINANCE_ALPHA,
    SP_ATLAS_RGB565,
    SP_ATLAS_RGBA4444,
    SP_ATLAS_RGB888,
    SP_ATLAS_RGBA8888
};
enum spAtlasFilter {
    SP_ATLAS_NEAREST,
    SP_ATLAS_LINEAR,
    SP_ATLAS_MIPMAP,
    SP_ATLAS_MIPMAP_NEAREST_NEAREST,
    SP_ATLAS_MIPMAP_LINEAR_NEAREST,
    SP_ATLAS_MIPMAP_NEAREST_LINEAR,
    SP_ATLAS_MIPMAP_LINEAR_LINEAR
};
enum spAtlasWrap { SP_ATLAS_MIRROREDREPEAT, SP_ATLAS_CLAMPTOEDGE, SP_ATLAS_REPEAT };

struct spAtlas;

struct spAtlasPage {
    spAtlas* atlas;
    char* name;
    int format;
    int minFilter, magFilter;
    int uWrap, vWrap;
    void* rendererObject; // the page texture, retained
    int width, height;
    spAtlasPage* next;
};

struct spAtlasRegion {
    char* name;
    int x, y, width, height;
    float u, v, u2, v2; // (u, v) top-left, (u2, v2) bottom-right
    int offsetX, offsetY;
    int originalWidth, originalHeight;
    int index;
    int rotate;
    int* splits;
    int* pads;
    spAtlasPage* page;
    spAtlasRegion* next;
};

struct spAtlas {
    spAtlasPage* pages;
    spAtlasRegion* regions;
    void* rendererObject;
};

// Longest atlas text read, and largest page or region size in pixels.
const int kAtlasMaxBytes = 16 * 1024 * 1024;
const int kAtlasMaxPixels = 1 << 16;

spAtlas* spAtlas_create(const char* text, int length, const char* directory, void* rendererObject);
spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject);
void spAtlas_dispose(spAtlas* atlas);
spAtlasRegion* spAtlas_findRegion(const spAtlas* atlas, const char* name);
