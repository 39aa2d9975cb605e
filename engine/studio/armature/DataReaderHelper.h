// Turns armature config files into registered records. Each config path is read once (until it is
// removed); the reader is picked by the suffix. Loads run at once on the calling thread, or on one
// worker thread that only parses: the file is read when the request is made, and the records,
// sheets and progress of each parsed file are made on the main thread, in request order, one file
// per frame.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/base/Ref.h"
#include "studio/armature/ArmatureConfig.h"

namespace studio {

class DataReaderHelper : public engine::Ref {
public:
    enum ConfigType { CONFIG_XML = 0, CONFIG_JSON = 1, CONFIG_BINARY = 2 };

    static DataReaderHelper* getInstance();
    // Forgets the loaded config paths and destroys the loader: the worker finishes what is queued,
    // and results not yet delivered are dropped (their targets released without a call).
    static void purge();

    void loadFile(const std::string& configFilePath);
    void loadFileAsync(const std::string& imagePath, const std::string& plistPath,
                       const std::string& configFilePath, engine::Ref* target, engine::SEL_SCHEDULE selector);
    // Lets the path be loaded again.
    void removeConfigFile(const std::string& configFilePath);

    // The main-thread step, scheduled every frame while asynchronous loads are outstanding.
    void onAsyncLoaded(float delta);

    // Asynchronous loads requested and not yet delivered.
    unsigned int outstandingLoads() const { return _asyncRefCount; }

protected:
    DataReaderHelper() = default;
    ~DataReaderHelper() override;

private:
    struct AsyncLoadRequest {
        std::string filename;
        std::string fileContent;
        int configType = CONFIG_XML;
        std::string baseFilePath;
        engine::RefPtr<engine::Ref> target;
        engine::SEL_SCHEDULE selector = nullptr;
        bool autoLoadSpriteFile = false;
        std::string imagePath;
        std::string plistPath;
    };
    struct AsyncLoadResult {
        std::unique_ptr<AsyncLoadRequest> request;
        ParsedConfig config;
    };

    void loadData();
    float batchProgress() const;

    std::condition_variable _sleepCondition;
    std::thread _loadingThread;
    std::mutex _requestQueueMutex;
    std::mutex _resultQueueMutex;
    unsigned int _asyncRefCount = 0;
    unsigned int _asyncRefTotalCount = 0;
    bool _needQuit = false;
    bool _workerStarted = false;
    std::deque<std::unique_ptr<AsyncLoadRequest>> _requestQueue;
    std::deque<std::unique_ptr<AsyncLoadResult>> _resultQueue;
};

} // namespace studio
