// studio::DataReaderHelper: loading config files at once or on the worker thread, the queue of
// parsed files collected on the main thread, and removal by path.
#include "studio/armature/DataReaderHelper.h"

#include <algorithm>

#include "foundation/base/Data.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/FileUtils.h"
#include "studio/armature/ArmatureDataManager.h"

namespace studio {

namespace {

// Loads config files into records along two paths that share one list of requested paths. loadFile
// reads, parses and registers in a single call. loadFileAsync reads the file, queues a request and
// wakes the worker; loadData parses it into a result, and onAsyncLoaded, run by the scheduler,
// registers one result per call and reports progress. Each queue has its own mutex, while the two
// load counters and the path list are used without a lock and so belong to the main thread.
DataReaderHelper* s_loader = nullptr;
// Config paths already requested, as the callers wrote them; outlives the loader.
std::vector<std::string> s_loadedConfigFiles;

// True when the path was requested before; otherwise it is remembered now, before anything is read.
bool alreadyRequested(const std::string& path)
{
    if (std::find(s_loadedConfigFiles.begin(), s_loadedConfigFiles.end(), path) != s_loadedConfigFiles.end())
        return true;
    // A file that turns out to be missing stays listed as well, so trying it again needs
    // removeConfigFile or purge first.
    s_loadedConfigFiles.push_back(path);
    return false;
}

// The whole config file, or nothing when it is missing, unreadable or too large (with one line).
std::string readConfigFile(const std::string& path)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty())
        return std::string();
    const int size = files->getFileSize(fullPath);
    // Checked before the read so that an oversized file is never brought into memory. The size > 0
    // test comes first because a negative size cast to size_t would look enormous and be reported
    // as too large.
    ENGINE_FAIL_IF(size > 0 && static_cast<size_t>(size) > kMaxConfigFileBytes, std::string(),
                   "Armature: %s: the file is larger than %zu bytes", path.c_str(), kMaxConfigFileBytes);
    const engine::Data data = files->getDataFromFile(fullPath);
    if (data.isNull())
        return std::string();
    // The limit is applied again to the bytes actually read, since the size asked for earlier may
    // have been zero, negative or out of date.
    ENGINE_FAIL_IF(static_cast<size_t>(data.getSize()) > kMaxConfigFileBytes, std::string(),
                   "Armature: %s: the file is larger than %zu bytes", path.c_str(), kMaxConfigFileBytes);
    return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

void callProgress(engine::Ref* target, engine::SEL_SCHEDULE selector, float progress)
{
    if (target && selector)
        (target->*selector)(progress);
}

} // namespace

DataReaderHelper* DataReaderHelper::getInstance()
{
    if (!s_loader)
        s_loader = new DataReaderHelper();
    return s_loader;
}

void DataReaderHelper::purge()
{
    // Cleared even when no loader exists, because loadFile paths and asynchronous ones share this
    // list.
    s_loadedConfigFiles.clear();
    // The reference the instance pointer held is dropped on return.
    auto loader = engine::RefPtr<DataReaderHelper>::adopt(s_loader);
    s_loader = nullptr;
}

DataReaderHelper::~DataReaderHelper()
{
    if (_workerStarted) {
        {
            // The flag is set under the mutex the worker waits with. Otherwise it could change
            // between the worker's test and its sleep, the wake-up would be lost and join would
            // never return.
            std::lock_guard<std::mutex> lock(_requestQueueMutex);
            _needQuit = true;
        }
        _sleepCondition.notify_one();
        _loadingThread.join();
    }
    // The scheduler still holds a callback to this object if loads are outstanding, so it is
    // removed before the object goes away.
    if (engine::FrameServices::installed())
        if (engine::Scheduler* scheduler = engine::FrameServices::getScheduler())
            scheduler->unschedule(schedule_selector(DataReaderHelper::onAsyncLoaded), this);
    // Needs no lock, since the worker has been joined by now.
    _resultQueue.clear();
    if (s_loader == this)
        s_loader = nullptr;
}

void DataReaderHelper::removeConfigFile(const std::string& configFilePath)
{
    auto found = std::find(s_loadedConfigFiles.begin(), s_loadedConfigFiles.end(), configFilePath);
    if (found != s_loadedConfigFiles.end())
        s_loadedConfigFiles.erase(found);
}

void DataReaderHelper::loadFile(const std::string& configFilePath)
{
    if (alreadyRequested(configFilePath))
        return;
    const int configType = configTypeOfPath(configFilePath);
    const std::string content = readConfigFile(configFilePath);
    // A negative type means no reader for the suffix: nothing is registered, though the path stays
    // remembered.
    if (configType < 0)
        return;
    ParsedConfig config;
    parseConfig(configType, content, configFilePath, config);
    ConfigRecordsTarget target;
    target.filename = configFilePath;
    target.baseFilePath = configFolderOf(configFilePath);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    target.autoLoadSpriteFile = manager && manager->isAutoLoadSpriteFile();
    makeConfigRecords(config, target);
}

float DataReaderHelper::batchProgress() const
{
    // Both counters are zero when no batch is running, and the division below would be 0 / 0. The
    // total can't be zero while loads are outstanding, as both rise together and the total is
    // reset only once the other reaches zero.
    if (_asyncRefTotalCount == 0 && _asyncRefCount == 0)
        return 1.0f;
    // With 2 requested and 1 delivered this is (2 - 1) / 2 = 0.5. Requesting 2 more then gives (4
    // - 3) / 4 = 0.25, so progress can fall while a batch grows.
    return static_cast<float>(_asyncRefTotalCount - _asyncRefCount) / static_cast<float>(_asyncRefTotalCount);
}

void DataReaderHelper::loadFileAsync(const std::string& imagePath, const std::string& plistPath,
                                     const std::string& configFilePath, engine::Ref* target,
                                     engine::SEL_SCHEDULE selector)
{
    // A repeated path queues nothing, but its caller still gets one call at once, with the
    // progress of the running batch or 1 when there is none. That call does not mean this file has
    // been delivered.
    if (alreadyRequested(configFilePath)) {
        callProgress(target, selector, batchProgress());
        return;
    }

    // The worker is started by the first asynchronous request and kept until the destructor.
    // _needQuit can be written without the lock here because no worker exists yet.
    if (!_workerStarted) {
        _needQuit = false;
        _loadingThread = std::thread(&DataReaderHelper::loadData, this);
        _workerStarted = true;
    }
    // Only the first load of a batch schedules the step; onAsyncLoaded removes it when the count
    // is back at zero.
    if (_asyncRefCount == 0)
        if (engine::Scheduler* scheduler = engine::FrameServices::getScheduler())
            scheduler->schedule(schedule_selector(DataReaderHelper::onAsyncLoaded), this, 0, false);
    ++_asyncRefCount;
    ++_asyncRefTotalCount;

    auto request = std::make_unique<AsyncLoadRequest>();
    request->filename = configFilePath;
    request->baseFilePath = configFolderOf(configFilePath);
    request->target = target;
    request->selector = selector;
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    request->autoLoadSpriteFile = manager && manager->isAutoLoadSpriteFile();
    request->imagePath = imagePath;
    request->plistPath = plistPath;
    // Read on the calling thread, so the worker never touches FileUtils. Missing or oversized
    // files give empty content but are queued all the same, which keeps the counters and the
    // progress calls complete.
    request->fileContent = readConfigFile(configFilePath);
    // An unknown suffix is negative and becomes CONFIG_XML here, whereas loadFile gives up on it.
    request->configType = std::max(configTypeOfPath(configFilePath), static_cast<int>(CONFIG_XML));
    {
        std::lock_guard<std::mutex> lock(_requestQueueMutex);
        _requestQueue.push_back(std::move(request));
    }
    _sleepCondition.notify_one();
}

void DataReaderHelper::loadData()
{
    for (;;) {
        std::unique_ptr<AsyncLoadRequest> request;
        {
            std::unique_lock<std::mutex> lock(_requestQueueMutex);
            _sleepCondition.wait(lock, [this] { return !_requestQueue.empty() || _needQuit; });
            // Quitting is honoured only once the queue is empty, so requests already queued are
            // still parsed before the thread ends.
            if (_requestQueue.empty())
                break;
            request = std::move(_requestQueue.front());
            _requestQueue.pop_front();
        }
        // Parsing only: the request's target and every Ref stay with the main thread.
        auto result = std::make_unique<AsyncLoadResult>();
        // Runs with neither mutex held, so the main thread can queue requests and collect results
        // during a long parse.
        parseConfig(request->configType, request->fileContent, request->filename, result->config);
        request->fileContent.clear();
        result->request = std::move(request);
        std::lock_guard<std::mutex> lock(_resultQueueMutex);
        _resultQueue.push_back(std::move(result));
    }
}

void DataReaderHelper::onAsyncLoaded(float)
{
    std::unique_ptr<AsyncLoadResult> result;
    {
        std::lock_guard<std::mutex> lock(_resultQueueMutex);
        // The worker may still be parsing; the step stays scheduled and looks again at the next
        // call.
        if (_resultQueue.empty())
            return;
        result = std::move(_resultQueue.front());
        _resultQueue.pop_front();
    }
    // Keeps this loader alive should a progress function purge it.
    engine::RefPtr<DataReaderHelper> keep = this;
    AsyncLoadRequest& request = *result->request;
    ConfigRecordsTarget target;
    target.filename = request.filename;
    target.baseFilePath = request.baseFilePath;
    target.autoLoadSpriteFile = request.autoLoadSpriteFile;
    if (!request.imagePath.empty() && !request.plistPath.empty())
        if (ArmatureDataManager* manager = ArmatureDataManager::getInstance())
            manager->addSpriteFrameFromFile(request.plistPath, request.imagePath, request.filename);
    // Sheets named by an asynchronously loaded file are registered without the existence checks.
    result->config.checkSheets = false;
    makeConfigRecords(result->config, target);

    // Lowered before the call so that the reported value counts this file: the last one of a batch
    // reports 1.
    --_asyncRefCount;
    callProgress(request.target, request.selector, batchProgress());
    request.target.reset();
    // Tested after the progress call, which may itself have requested more files. In that case the
    // count is above zero again, the step stays scheduled and the total keeps growing.
    if (_asyncRefCount == 0) {
        _asyncRefTotalCount = 0;
        if (engine::Scheduler* scheduler = engine::FrameServices::getScheduler())
            scheduler->unschedule(schedule_selector(DataReaderHelper::onAsyncLoaded), this);
    }
}

} // namespace studio
