// The runtime's calls into the engine: page textures made and dropped through the texture cache,
// and whole files read through the file utilities.
#include "skeleton/skeleton-engine.h"

#include <cstdlib>
#include <cstring>

#include "platform/FileUtils.h"
#include "renderer/RenderHost.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

int spAtlasPage_createTexture(spAtlasPage* page, const char* path)
{
    // A missing page is the atlas reader's to report, in its own words.
    if (!engine::FileUtils::getInstance()->isFileExist(path))
        return 0;
    engine::RenderHost* host = engine::RenderHost::current();
    engine::TextureCache* cache = host ? host->getTextureCache() : nullptr;
    engine::Texture2D* texture = cache ? cache->addImage(path) : nullptr;
    if (!texture)
        return 0;
    texture->retain();
    page->rendererObject = texture;
    page->width = static_cast<int>(texture->getPixelsWide());
    page->height = static_cast<int>(texture->getPixelsHigh());
    return 1;
}

void spAtlasPage_disposeTexture(spAtlasPage* page)
{
    if (auto* texture = static_cast<engine::Texture2D*>(page->rendererObject))
        texture->release();
    page->rendererObject = nullptr;
}

char* spUtil_readFile(const char* path, int* length, int maxLength)
{
    *length = 0;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path ? path : "");
    if (fullPath.empty())
        return nullptr;
    const engine::Data data = files->getDataFromFile(fullPath);
    if (data.isNull() || data.getSize() > maxLength)
        return nullptr;
    const size_t size = static_cast<size_t>(data.getSize());
    char* text = static_cast<char*>(malloc(size + 1));
    if (!text)
        return nullptr;
    memcpy(text, data.getBytes(), size);
    text[size] = '\0';
    *length = static_cast<int>(size);
    return text;
}
