// engine::TextureCache: one Texture2D per key (normally the image's full path), so that everything
// naming the same file shares one GL texture. Images load synchronously (addImage) or on the
// loader thread (addImageAsync), which only decodes; the texture is made on the main thread by a
// collector the scheduler runs every frame while loads are outstanding, and each callback is
// called there once, in a frame after its request.
//
// Threads: the request and response queues are shared with the loader thread under a mutex each
// (never both at once); everything else, including the texture map and every callback, belongs
// to the main thread. The director owns the one cache and calls waitForQuit before releasing it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "foundation/base/Ref.h"

namespace engine {

class Image;
class Scheduler;
class Texture2D;

class TextureCache : public Ref {
public:
    // One asynchronous request: made, completed and freed on the main thread; in between the
    // loader thread fills in its image and result.
    struct AsyncStruct;

    TextureCache();
    // Stops the loader thread when it still runs. Outstanding loads are dropped: their callbacks
    // are destroyed here, on the main thread, without being called.
    ~TextureCache() override;

    // "<TextureCache | Number of textures = N>"
    virtual std::string getDescription() const;

    // Calls `callback` once on the main thread with the texture of `path`, or null when the file
    // is missing or cannot be decoded. A texture already cached is handed over at once, before
    // this returns; anything else in the frame after the loader thread has decoded it. An empty
    // callback is allowed.
    virtual void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);
    // The outstanding loads of that file still complete and cache their textures, but call
    // nothing.
    virtual void unbindImageAsync(const std::string& filename);
    virtual void unbindAllImageAsync();

    // The texture cached under the full path of `path`, loaded first when needed; null when the
    // path resolves to nothing or the file cannot be decoded. Owned by the cache.
    Texture2D* addImage(const std::string& path);
    // The texture cached under `key` (the image is then not used), else a new one made from the
    // image and cached under `key`, returned autoreleased. Null when it cannot be made.
    Texture2D* addImage(Image* image, const std::string& key);

    // By the key as given, then by its full path; null when neither is cached.
    Texture2D* getTextureForKey(const std::string& key);

    // Decodes the file again into the texture cached under its full path (its GL texture is
    // replaced), or loads it when nothing is cached there.
    bool reloadTexture(const std::string& fileName);

    void removeAllTextures();
    // Removes the textures that only the cache holds (reference count 1).
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Re-initialises the texture found under `srcName` from the image `dstName` and moves it to
    // the full path of `dstName`; nothing changes when `dstName` cannot be decoded.
    void renameTextureWithKey(const std::string& srcName, const std::string& dstName);

    // The key of the first entry holding `texture`, or "".
    std::string getTextureFilePath(Texture2D* texture) const;

    // One line per texture (key, reference count, GL name, size, bits per pixel, KB), then the
    // totals.
    std::string getCachedTextureInfo() const;

    // Asks the loader thread to end and joins it. Returns at once when it is idle or was never
    // started; a load being decoded is finished first.
    void waitForQuit();

private:
    // A first-in first-out list threaded through the requests themselves, so that handing a
    // request between the threads never allocates and so never fails.
    struct AsyncList {
        AsyncStruct* head = nullptr;
        AsyncStruct* tail = nullptr;
        bool empty() const { return head == nullptr; }
        void push(AsyncStruct* request);
        AsyncStruct* pop();
    };

    // The loader thread's body.
    void loadImage();
    // The main-thread collector, scheduled while _asyncRefCount > 0.
    void addImageAsyncCallBack(float dt);
    // Starts the loader thread when none runs (also after waitForQuit); false when it cannot.
    bool ensureLoaderThread();
    void unscheduleCollector();
    // Gives a texture made from a ".9.png" file the cap insets its marker pixels describe.
    void parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path);
    // By the key as given, then by its full path; end() when neither is cached.
    std::unordered_map<std::string, RefPtr<Texture2D>>::iterator findTexture(const std::string& key);

    std::unique_ptr<std::thread> _loadingThread;
    // Every outstanding asynchronous load in request order (main thread only).
    std::deque<AsyncStruct*> _asyncStructQueue;
    AsyncList _requestQueue;  // guarded by _requestMutex
    AsyncList _responseQueue; // guarded by _responseMutex
    std::mutex _requestMutex;
    std::mutex _responseMutex;
    std::condition_variable _sleepCondition;
    bool _needQuit = false; // written on the main thread under _requestMutex
    int _asyncRefCount = 0;
    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    // The scheduler the collector runs on, held while it is scheduled there, so that the
    // collector can always be taken off it again, even when the director has changed schedulers.
    RefPtr<Scheduler> _collectorScheduler;
};

} // namespace engine
