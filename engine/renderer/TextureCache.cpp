// The texture cache: synchronous loads, the loader thread and its main-thread collector, removal,
// renaming and the cache report.
//
// Sections: [REQUESTS] [SYNC] [ASYNC] [LOADER] [REMOVAL] [REPORT]
//
// Ownership across the threads: a request is allocated, completed and freed on the main thread.
// Between its push onto the request list and its pop from the response list the loader thread
// may write its image and result, and nothing else; the callback is never touched off the main
// thread, so whatever it captured is also released there.
#include "renderer/TextureCache.h"

#include <charconv>
#include <cstdio>
#include <new>
#include <system_error>
#include <utility>

#include "foundation/base/FrameServices.h"
#include "foundation/base/FreedMemory.h"
#include "foundation/base/Macros.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/NinePatchImageParser.h"
#include "renderer/Texture2D.h"

namespace engine {

// ---- [REQUESTS] ---------------------------------------------------------------------------------

struct TextureCache::AsyncStruct {
    AsyncStruct(const std::string& fn, const std::function<void(Texture2D*)>& f) : filename(fn), callback(f)
    {
    }

    std::string filename;
    std::function<void(Texture2D*)> callback;
    Image image;
    bool loadSuccess = false;
    // The link of whichever of the request and response lists holds this request.
    AsyncStruct* next = nullptr;
};

void TextureCache::AsyncList::push(AsyncStruct* request)
{
    request->next = nullptr;
    if (tail)
        tail->next = request;
    else
        head = request;
    tail = request;
}

TextureCache::AsyncStruct* TextureCache::AsyncList::pop()
{
    AsyncStruct* request = head;
    if (request) {
        head = request->next;
        if (!head)
            tail = nullptr;
        request->next = nullptr;
    }
    return request;
}

namespace {

// The bytes of a texture's pixels, which its storage holds (and the driver's copy of them).
size_t textureCachePixelBytes(const Texture2D* texture)
{
    return size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()) *
           texture->getBitsPerPixelForFormat() / 8;
}

// The pixel bytes that go when the cache lets go of `texture`: all of them where the cache holds
// its last reference, none where something else still holds it.
size_t textureCacheBytesReleased(const Texture2D* texture)
{
    if (!texture || texture->getReferenceCount() != 1)
        return 0;
    return textureCachePixelBytes(texture);
}

} // namespace

TextureCache::TextureCache()
{
    _textures.max_load_factor(1.0f);
}

TextureCache::~TextureCache()
{
    waitForQuit();
    unscheduleCollector();

    // The loader has ended, so every outstanding request is the main thread's alone. Take them
    // out first: a callback's captured state may do anything when it is destroyed.
    std::deque<AsyncStruct*> outstanding;
    outstanding.swap(_asyncStructQueue);
    _requestQueue = AsyncList();
    _responseQueue = AsyncList();
    _asyncRefCount = 0;
    for (AsyncStruct* request : outstanding)
        delete request;
}

std::string TextureCache::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<TextureCache | Number of textures = %d>",
                  static_cast<int>(_textures.size()));
    return text;
}

// ---- [SYNC] -------------------------------------------------------------------------------------

Texture2D* TextureCache::addImage(const std::string& path)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils)
        return nullptr;
    const std::string fullpath = fileUtils->fullPathForFilename(path);
    if (fullpath.empty())
        return nullptr;

    auto it = _textures.find(fullpath);
    if (it != _textures.end() && it->second)
        return it->second;

    auto image = RefPtr<Image>::adopt(new (std::nothrow) Image());
    if (!image || !image->initWithImageFile(fullpath))
        return nullptr;

    auto texture = RefPtr<Texture2D>::adopt(new (std::nothrow) Texture2D());
    if (!texture || !texture->initWithImage(image))
        return nullptr;
    // The creation reference becomes the cache's.
    RefPtr<Texture2D>& slot = _textures[fullpath];
    slot = std::move(texture);
    parseNinePatchImage(image, slot, path);
    return slot;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    auto it = _textures.find(key);
    if (it != _textures.end() && it->second)
        return it->second;

    auto texture = RefPtr<Texture2D>::adopt(new (std::nothrow) Texture2D());
    if (!texture || !texture->initWithImage(image))
        return nullptr;
    // The cache holds its own reference; the creation one goes to the pool.
    _textures[key] = texture;
    texture->autorelease();
    return texture.detach();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key)
{
    auto it = findTexture(key);
    return it == _textures.end() ? nullptr : it->second.get();
}

std::unordered_map<std::string, RefPtr<Texture2D>>::iterator TextureCache::findTexture(const std::string& key)
{
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        if (FileUtils* fileUtils = FileUtils::getInstance())
            it = _textures.find(fileUtils->fullPathForFilename(key));
    }
    return it;
}

bool TextureCache::reloadTexture(const std::string& fileName)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullpath = fileUtils ? fileUtils->fullPathForFilename(fileName) : std::string();
    if (fullpath.empty())
        return false;

    auto it = _textures.find(fullpath);
    if (it == _textures.end() || !it->second)
        return addImage(fullpath) != nullptr;

    Texture2D* texture = it->second;
    auto image = RefPtr<Image>::adopt(new (std::nothrow) Image());
    if (!image || !image->initWithImageFile(fullpath))
        return false;
    FreedMemoryWatch watch(textureCachePixelBytes(texture));
    return texture->initWithImage(image);
}

void TextureCache::parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path)
{
    if (!image || !texture || !NinePatchImageParser::isNinePatchImage(path))
        return;
    const Rect frame(0.0f, 0.0f, static_cast<float>(image->getWidth()),
                     static_cast<float>(image->getHeight()));
    NinePatchImageParser parser(image, frame, false);
    texture->addSpriteFrameCapInset(nullptr, parser.parseCapInset());
}

// ---- [ASYNC] ------------------------------------------------------------------------------------

void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullpath = fileUtils ? fileUtils->fullPathForFilename(path) : std::string();

    // An unresolved name is answered before the lookup: a texture cached under the empty key by
    // addImage(image, "") is not the picture of a missing file.
    auto it = fullpath.empty() ? _textures.end() : _textures.find(fullpath);
    if (it != _textures.end() && it->second) {
        if (callback)
            callback(it->second);
        return;
    }

    if (fullpath.empty() || !fileUtils->isFileExist(fullpath)) {
        if (callback)
            callback(nullptr);
        return;
    }

    // A request that could not be delivered must not be queued: it would never complete, and
    // the caller is still owed its one call.
    Scheduler* scheduler = FrameServices::getScheduler();
    AsyncStruct* request = nullptr;
    try {
        request = new (std::nothrow) AsyncStruct(fullpath, callback);
        if (request)
            _asyncStructQueue.push_back(request);
    } catch (const std::exception&) {
        delete request;
        request = nullptr;
    }
    if (!request || !scheduler || !ensureLoaderThread()) {
        if (request) {
            _asyncStructQueue.pop_back();
            delete request;
        }
        if (callback)
            callback(nullptr);
        return;
    }

    if (_asyncRefCount == 0) {
        scheduler->schedule(schedule_selector(TextureCache::addImageAsyncCallBack), this, 0.0f, false);
        _collectorScheduler = scheduler;
    }
    ++_asyncRefCount;

    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requestQueue.push(request);
    }
    _sleepCondition.notify_one();
}

bool TextureCache::ensureLoaderThread()
{
    // _needQuit is only written on this thread, so reading it here needs no lock.
    if (_loadingThread && !_needQuit)
        return true;
    if (_loadingThread) {
        // waitForQuit has ended the thread: requests made since would otherwise never be
        // decoded, so a new one takes over.
        if (_loadingThread->joinable())
            _loadingThread->join();
        _loadingThread.reset();
    }
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _needQuit = false;
    }
    try {
        _loadingThread = std::make_unique<std::thread>(&TextureCache::loadImage, this);
    } catch (const std::exception&) {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _needQuit = true;
        return false;
    }
    return true;
}

void TextureCache::unbindImageAsync(const std::string& filename)
{
    if (_asyncStructQueue.empty())
        return;
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullpath = fileUtils ? fileUtils->fullPathForFilename(filename) : std::string();
    for (AsyncStruct* request : _asyncStructQueue)
        if (request->filename == fullpath)
            request->callback = nullptr;
}

void TextureCache::unbindAllImageAsync()
{
    for (AsyncStruct* request : _asyncStructQueue)
        request->callback = nullptr;
}

void TextureCache::addImageAsyncCallBack(float /*dt*/)
{
    // A callback may drop the last reference to this cache; it must outlive the pass.
    RefPtr<TextureCache> keep = this;
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            std::lock_guard<std::mutex> lock(_responseMutex);
            request = _responseQueue.pop();
        }
        if (!request)
            break;
        // Responses come in request order, so this is the front entry.
        for (auto it = _asyncStructQueue.begin(); it != _asyncStructQueue.end(); ++it) {
            if (*it == request) {
                _asyncStructQueue.erase(it);
                break;
            }
        }

        Texture2D* texture = nullptr;
        auto cached = _textures.find(request->filename);
        if (cached != _textures.end() && cached->second) {
            texture = cached->second;
        } else if (request->loadSuccess) {
            auto made = RefPtr<Texture2D>::adopt(new (std::nothrow) Texture2D());
            if (made && made->initWithImage(&request->image)) {
                parseNinePatchImage(&request->image, made, request->filename);
                // The cache holds its own reference; the creation one goes to the pool.
                _textures[request->filename] = made;
                made->autorelease();
                texture = made.detach();
            }
        }

        if (request->callback)
            request->callback(texture);
        delete request;
        --_asyncRefCount;
    }

    if (_asyncRefCount == 0)
        unscheduleCollector();
}

void TextureCache::unscheduleCollector()
{
    if (!_collectorScheduler)
        return;
    RefPtr<Scheduler> scheduler = std::move(_collectorScheduler);
    scheduler->unschedule(schedule_selector(TextureCache::addImageAsyncCallBack), this);
}

// ---- [LOADER] -----------------------------------------------------------------------------------

void TextureCache::loadImage()
{
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            _sleepCondition.wait(lock, [this] { return _needQuit || !_requestQueue.empty(); });
            if (_needQuit)
                break;
            request = _requestQueue.pop();
        }

        // No GL here: only the file is read and decoded.
        bool decoded = false;
        try {
            decoded = request->image.initWithFullPathImageFile(request->filename);
        } catch (const std::exception&) {
            decoded = false;
        }
        request->loadSuccess = decoded;

        std::lock_guard<std::mutex> lock(_responseMutex);
        _responseQueue.push(request);
    }
}

void TextureCache::waitForQuit()
{
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _needQuit = true;
    }
    _sleepCondition.notify_one();
    if (_loadingThread && _loadingThread->joinable())
        _loadingThread->join();
}

// ---- [REMOVAL] ----------------------------------------------------------------------------------

// Every way of letting go of textures watches the pixels that go with them (FreedMemoryWatch): a
// large picture dropped gives its memory back rather than leaving it in the allocator's heap.

void TextureCache::removeAllTextures()
{
    // Emptied before any texture is released.
    auto textures = std::move(_textures);
    _textures.clear();
    size_t bytes = 0;
    for (const auto& entry : textures)
        bytes += textureCacheBytesReleased(entry.second);
    FreedMemoryWatch watch(bytes);
    textures.clear();
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            FreedMemoryWatch watch(textureCacheBytesReleased(it->second));
            it = _textures.erase(it);
        } else
            ++it;
    }
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture)
        return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            FreedMemoryWatch watch(textureCacheBytesReleased(texture));
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto it = findTexture(key);
    if (it == _textures.end())
        return;
    FreedMemoryWatch watch(textureCacheBytesReleased(it->second));
    _textures.erase(it);
}

void TextureCache::renameTextureWithKey(const std::string& srcName, const std::string& dstName)
{
    auto it = findTexture(srcName);
    if (it == _textures.end())
        return;

    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullpath = fileUtils ? fileUtils->fullPathForFilename(dstName) : std::string();
    auto image = RefPtr<Image>::adopt(new (std::nothrow) Image());
    if (!image || !image->initWithImageFile(dstName))
        return;
    {
        // The old pixels go, whoever else holds the texture.
        FreedMemoryWatch watch(textureCachePixelBytes(it->second));
        it->second->initWithImage(image);
    }
    if (it->first != fullpath) {
        RefPtr<Texture2D> texture = std::move(it->second);
        _textures.erase(it);
        // A texture already cached under the new key gives up its place, and the cache's
        // reference to it, rather than leaving the renamed one without an entry.
        auto replaced = _textures.find(fullpath);
        FreedMemoryWatch watch(replaced == _textures.end() ? 0 : textureCacheBytesReleased(replaced->second));
        _textures[fullpath] = std::move(texture);
    }
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const
{
    for (const auto& entry : _textures)
        if (entry.second == texture)
            return entry.first;
    return "";
}

// ---- [REPORT] -----------------------------------------------------------------------------------

std::string TextureCache::getCachedTextureInfo() const
{
    std::string info;
    unsigned long totalBytes = 0;
    char line[4096];
    for (const auto& entry : _textures) {
        const Texture2D* texture = entry.second;
        const unsigned long bpp = texture->getBitsPerPixelForFormat();
        const unsigned long bytes = static_cast<unsigned long>(texture->getPixelsWide()) *
                                    static_cast<unsigned long>(texture->getPixelsHigh()) * bpp / 8;
        totalBytes += bytes;
        std::snprintf(line, sizeof(line), "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n",
                      entry.first.c_str(), static_cast<unsigned long>(texture->getReferenceCount()),
                      static_cast<unsigned long>(texture->getName()),
                      static_cast<unsigned long>(texture->getPixelsWide()),
                      static_cast<unsigned long>(texture->getPixelsHigh()), static_cast<long>(bpp),
                      bytes / 1024);
        info += line;
    }

    // The megabytes go through to_chars so that the process locale cannot change the point.
    char megabytes[64];
    const auto converted =
        std::to_chars(megabytes, megabytes + sizeof(megabytes) - 1,
                      static_cast<float>(totalBytes) / (1024.0f * 1024.0f), std::chars_format::fixed, 2);
    *converted.ptr = '\0';
    std::snprintf(line, sizeof(line), "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%s MB)\n",
                  static_cast<long>(_textures.size()), totalBytes / 1024, megabytes);
    info += line;
    return info;
}

} // namespace engine
