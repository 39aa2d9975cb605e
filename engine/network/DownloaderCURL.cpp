// The libcurl downloader: per-task state, the worker's multi-handle loop with its header and
// content requests, and the main-thread poll that renames finished files and reports.
//
// Sections: [One task] [Shared worker state] [The implementation object]
#include "network/DownloaderCURL.h"

#include <curl/curl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "foundation/base/FrameServices.h"
#include "foundation/base/StringFormat.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/FileUtils.h"

namespace engine {
namespace network {

namespace {

// Temporary file names claimed by live file tasks of every downloader. Tasks die on the main
// thread or, when the worker holds the last reference, on the worker: hence the lock.
std::set<std::string> s_dlTempFilesInUse;
std::mutex s_dlTempFilesMutex;

// Bounds what a server can make the header request store: with 65,000 bytes held, a further 600
// would pass 65,536 and are refused.
constexpr size_t kDlMaxHeaderBytes = 64 * 1024;

} // namespace

// ---- [One task] ---------------------------------------------------------------------------------

class DownloadTaskCURL : public IDownloadTask {
public:
    DownloadTaskCURL() { headerText.reserve(384); }

    // createTaskImpl may lower this cap but does not raise it.
    int64_t maxDataBytes = DownloaderCURL::kMaxDataBytes;

    ~DownloadTaskCURL() override
    {
        // Only the task that made the claim may drop it; one refused in initTask carries the same
        // name and would otherwise free another task's claim.
        if (claimed) {
            std::lock_guard<std::mutex> lock(s_dlTempFilesMutex);
            s_dlTempFilesInUse.erase(tempFileName);
        }
        if (file)
            std::fclose(file);
    }

    // Runs on the thread that creates the task. A failure is only recorded here: addTask then
    // sends the task straight to the finished queue, and the poll reports it like any other error.
    void initTask(const std::string& storagePath, const std::string& suffix)
    {
        if (storagePath.empty()) {
            dataBuffer.reserve(16384);
            return;
        }
        fileName = storagePath;
        tempFileName = storagePath + suffix;
        {
            std::lock_guard<std::mutex> lock(s_dlTempFilesMutex);
            if (s_dlTempFilesInUse.count(tempFileName)) {
                // setError takes the task's mutex while the claims mutex is held, so code that
                // needs both has to lock them in this order.
                setError(DownloadTask::ERROR_FILE_OPERATION, 0,
                         "More than one download file task write to same file:" + tempFileName);
                return;
            }
            s_dlTempFilesInUse.insert(tempFileName);
            claimed = true;
        }
        const size_t separator = tempFileName.find_last_of("/\\");
        if (separator == std::string::npos) {
            setError(DownloadTask::ERROR_INVALID_ARGUMENT, 0, "Can't find dirname in storagePath.");
            return;
        }
        // The separator stays in the result: "/data/a.bin.tmp" gives "/data/". A path without any
        // separator was rejected above.
        const std::string directory = tempFileName.substr(0, separator + 1);
        FileUtils* files = FileUtils::getInstance();
        if (!files->isDirectoryExist(directory) && !files->createDirectory(directory)) {
            setError(DownloadTask::ERROR_FILE_OPERATION, 0, "Can't create dir:" + directory);
            return;
        }
        // Append mode keeps what an earlier attempt left in the temporary file. readHeaderInfo
        // takes the file's size as the resume offset, and after truncateFile the writes start
        // again at byte 0.
        file = std::fopen(files->getSuitableFOpen(tempFileName).c_str(), "ab");
        if (!file)
            setError(DownloadTask::ERROR_FILE_OPERATION, 0, "Can't open file:" + tempFileName);
    }

    void setError(int code, int internalCode, const std::string& message)
    {
        std::lock_guard<std::mutex> lock(mutex);
        errorCode = code;
        internalErrorCode = internalCode;
        errorMessage = message;
    }

    void resetForStart()
    {
        // The poll on the main thread reads these counters, so they change only under the lock.
        std::lock_guard<std::mutex> lock(mutex);
        rangesAccepted = false;
        headerDone = false;
        expectedBytes = 0;
        newBytes = 0;
        receivedBytes = 0;
        errorCode = 0;
        internalErrorCode = 0;
        headerText.clear();
        headerText.reserve(384);
    }

    // Returns the number of bytes taken. libcurl treats anything other than the offered length as
    // a write error and ends the transfer, which is how both size limits and a short disk write
    // stop a download.
    size_t writeBody(const char* data, size_t length)
    {
        std::lock_guard<std::mutex> lock(mutex);
        size_t count = 0;
        if (file) {
            // receivedBytes includes the part resumed from disk, so the limit covers the whole
            // file and not just this transfer.
            if (receivedBytes + static_cast<int64_t>(length) > DownloaderCURL::kMaxFileBytes)
                return 0;
            count = std::fwrite(data, 1, length, file);
        } else {
            if (static_cast<int64_t>(dataBuffer.size() + length) > maxDataBytes)
                return 0;
            // Doubling keeps the number of copies low for large bodies: a full buffer of 16,384
            // bytes that gets 1,000 more reserves 32,768.
            if (dataBuffer.capacity() < dataBuffer.size() + length)
                dataBuffer.reserve(std::max(dataBuffer.size() * 2, dataBuffer.size() + length));
            dataBuffer.insert(dataBuffer.end(), data, data + length);
            count = length;
        }
        if (count != 0) {
            newBytes += static_cast<int64_t>(count);
            receivedBytes += static_cast<int64_t>(count);
        }
        return count;
    }

    // A temporary file that a content request does not continue must not keep old bytes in
    // front of the new ones.
    void truncateFile()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (file) {
            // Bytes still buffered by stdio would otherwise be written after the cut.
            std::fflush(file);
            if (ftruncate(fileno(file), 0) != 0)
                std::clearerr(file);
        }
    }

    // Guards the progress counters, the error fields and the body while worker and main thread can
    // both reach the task. headerText is left out, as only the worker uses it after construction.
    std::mutex mutex;
    bool rangesAccepted = false;
    // Tells the worker which of a task's two requests has just completed: false for the header
    // request, true for the content request.
    bool headerDone = false;
    // Holds -1 when the server announced no length.
    int64_t expectedBytes = 0;
    std::string headerText;
    // Bytes since the last progress report, which sets it back to 0. A resumed part is counted in
    // receivedBytes but not here.
    int64_t newBytes = 0;
    int64_t receivedBytes = 0;
    int errorCode = 0;
    int internalErrorCode = 0;
    std::string errorMessage;
    std::string fileName;
    std::string tempFileName;
    std::vector<unsigned char> dataBuffer;
    FILE* file = nullptr;
    // True while this task's temporary name is in the shared set.
    bool claimed = false;
};

using DlTaskEntry = std::pair<std::shared_ptr<const DownloadTask>, DownloadTaskCURL*>;

// ---- [Shared worker state] ----------------------------------------------------------------------

class DownloaderCURL::Impl : public std::enable_shared_from_this<DownloaderCURL::Impl> {
public:
    // The state both threads work on. A task moves from the request queue to the active set and
    // then to the finished queue, each under its own mutex; the main thread fills the first and
    // drains the last, and the worker does the moves between.
    explicit Impl(const DownloaderHints& hints) : _hints(hints) {}

    const std::string& tempFileSuffix() const { return _hints.tempFileSuffix; }
    int64_t maxDataBytes() const { return _hints.maxDataBytes; }

    void addTask(const DlTaskEntry& entry)
    {
        int errorCode = 0;
        {
            // The worker cannot know the task yet, but errorCode is read under the task's mutex
            // here as elsewhere.
            std::lock_guard<std::mutex> lock(entry.second->mutex);
            errorCode = entry.second->errorCode;
        }
        if (errorCode != 0) {
            std::lock_guard<std::mutex> lock(_finishedMutex);
            _finishedQueue.push_back(entry);
        } else {
            std::lock_guard<std::mutex> lock(_requestMutex);
            _requestQueue.push_back(entry);
        }
    }

    void startWorker()
    {
        std::lock_guard<std::mutex> lock(_threadMutex);
        if (_thread.joinable())
            return;
        // The worker's reference exists before it runs, so the state outlives the downloader
        // for as long as the worker needs it.
        std::shared_ptr<Impl> self = shared_from_this();
        // _threadMutex is held until the assignment is done. The worker's first step takes the
        // same mutex, so it cannot compare its id with _thread before _thread holds it.
        _thread = std::thread([self] { self->workerLoop(); });
    }

    void stopWorker()
    {
        std::lock_guard<std::mutex> lock(_threadMutex);
        // Detaching is the stop signal: _thread then has no id, and the worker leaves its loop at
        // the next check. Nothing waits for it, so destroying a downloader does not block on the
        // network.
        if (_thread.joinable())
            _thread.detach();
    }

    bool isWorkerStopped()
    {
        std::lock_guard<std::mutex> lock(_threadMutex);
        return !_thread.joinable();
    }

    std::set<DlTaskEntry> copyActiveTasks()
    {
        std::lock_guard<std::mutex> lock(_activeMutex);
        // A copy, so that progress callbacks run without the lock and the shared pointers in it
        // keep the tasks alive meanwhile.
        return _activeSet;
    }

    std::list<DlTaskEntry> takeFinishedTasks()
    {
        std::lock_guard<std::mutex> lock(_finishedMutex);
        std::list<DlTaskEntry> taken;
        // Swapping empties the queue in one step, and the callbacks then run without the lock.
        taken.swap(_finishedQueue);
        return taken;
    }

private:
    static size_t writeHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* task = static_cast<DownloadTaskCURL*>(user);
        const size_t length = size * count;
        // Returning 0 for a non-empty block makes libcurl fail the request with a write error.
        if (task->headerText.size() + length > kDlMaxHeaderBytes)
            return 0;
        task->headerText.append(data, length);
        return length;
    }

    static size_t writeBody(char* data, size_t size, size_t count, void* user)
    {
        return static_cast<DownloadTaskCURL*>(user)->writeBody(data, size * count);
    }

    // Used twice per task: first for a header request, then, after curl_easy_reset has cleared all
    // options, for the content request. Options needed by both have to be set here each time.
    void setUpHandle(CURL* handle, const DlTaskEntry& entry, bool contentRequest)
    {
        DownloadTaskCURL* task = entry.second;
        curl_easy_setopt(handle, CURLOPT_URL, entry.first->url.c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, contentRequest ? writeBody : writeHeader);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, task);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 1L);
        // Responses of 400 and above end as a curl error, so an error page is not stored as
        // content.
        curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
        // Keeps libcurl from using signals for its timeouts, which does not work reliably outside
        // the main thread.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        if (!contentRequest) {
            // Passes the header lines to the write callback, so writeHeader collects them; NOBODY
            // turns the request into a HEAD.
            curl_easy_setopt(handle, CURLOPT_HEADER, 1L);
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        } else {
            std::lock_guard<std::mutex> lock(task->mutex);
            // With 4,096 bytes already in the temporary file the server is asked to continue from
            // byte 4,096, and append mode puts the answer right behind them.
            if (task->rangesAccepted && task->receivedBytes > 0)
                curl_easy_setopt(handle, CURLOPT_RESUME_FROM_LARGE,
                                 static_cast<curl_off_t>(task->receivedBytes));
        }
        if (_hints.connectTimeoutSeconds != 0)
            curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(_hints.connectTimeoutSeconds));
        // Together with the next line, ends a transfer that stays below 1 byte per second for 5
        // seconds. There is no limit on the total time, so a slow but moving download goes on.
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 5L);
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 2L);
        // Web transfers only, also after a redirect; peer and host verification stay at
        // libcurl's defaults (on).
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    }

    // Reads the outcome of the header request into the task. False means that an error was
    // recorded and no content request may follow.
    bool readHeaderInfo(CURL* handle, const DlTaskEntry& entry)
    {
        DownloadTaskCURL* task = entry.second;
        long code = 0;
        CURLcode result = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
        if (result != CURLE_OK) {
            task->setError(DownloadTask::ERROR_IMPLEMENTATION, result, curl_easy_strerror(result));
            return false;
        }
        if (code != 200) {
            task->setError(
                DownloadTask::ERROR_IMPLEMENTATION, 0,
                StringUtils::format("When crequest url(%s) header info, return unexcept http response "
                                    "code(%ld)",
                                    entry.first->url.c_str(), code));
        }
        curl_off_t length = -1;
        result = curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (result != CURLE_OK) {
            task->setError(DownloadTask::ERROR_IMPLEMENTATION, result, curl_easy_strerror(result));
            return false;
        }
        const bool ranges = task->headerText.find("Accept-Ranges") != std::string::npos;
        int64_t offset = 0;
        // Only file tasks have something to resume. The size comes from the open temporary file,
        // so bytes from an earlier attempt count, also from an earlier run of the program.
        if (ranges && !task->tempFileName.empty()) {
            std::lock_guard<std::mutex> lock(task->mutex);
            struct stat info;
            if (task->file && fstat(fileno(task->file), &info) == 0)
                offset = static_cast<int64_t>(info.st_size);
        }
        std::lock_guard<std::mutex> lock(task->mutex);
        task->expectedBytes = static_cast<int64_t>(length);
        task->rangesAccepted = ranges;
        if (ranges && offset > 0)
            task->receivedBytes = offset;
        // Set last: from here on, a completion of this handle is taken for the end of the content.
        task->headerDone = true;
        return true;
    }

    void finish(std::map<CURL*, DlTaskEntry>& running, CURL* handle)
    {
        auto found = running.find(handle);
        if (found == running.end())
            return;
        // Copied before the erase, which destroys the map's own entry and its hold on the task.
        DlTaskEntry entry = found->second;
        curl_easy_cleanup(handle);
        running.erase(found);
        {
            std::lock_guard<std::mutex> lock(_activeMutex);
            _activeSet.erase(entry);
        }
        std::lock_guard<std::mutex> lock(_finishedMutex);
        // Queued last, because the main thread works on a finished task without taking its mutex;
        // the worker must not change the task after this.
        _finishedQueue.push_back(entry);
    }

    // Each pass checks for the stop signal, waits for network activity, drives the transfers and
    // handles completions, then fills free slots from the request queue. The loop ends when
    // stopped, when the multi handle fails or when no work is left.
    void workerLoop()
    {
        const std::thread::id self = std::this_thread::get_id();
        const uint32_t maxTasks = _hints.maxConcurrentTasks;
        CURLM* multi = curl_multi_init();
        // Local to the worker and so unlocked; _activeSet mirrors it for the main thread.
        std::map<CURL*, DlTaskEntry> running;
        int runningCount = 0;
        bool failed = multi == nullptr;
        CURLMcode multiFailure = CURLM_OK;

        while (!failed) {
            {
                std::lock_guard<std::mutex> lock(_threadMutex);
                // True after stopWorker detached the thread, which leaves _thread with an empty
                // id.
                if (_thread.get_id() != self)
                    break;
            }
            // The count comes from the last curl_multi_perform. It is still 0 after the first
            // handle has been added, so a new transfer starts without waiting.
            if (runningCount != 0) {
                long timeout = -1;
                curl_multi_timeout(multi, &timeout);
                // A negative value means that libcurl has no timer pending, so the wait is capped
                // at one second and the stop signal is still noticed.
                if (timeout < 0)
                    timeout = 1000;
                fd_set readSet, writeSet, exceptSet;
                FD_ZERO(&readSet);
                FD_ZERO(&writeSet);
                FD_ZERO(&exceptSet);
                int highest = -1;
                multiFailure = curl_multi_fdset(multi, &readSet, &writeSet, &exceptSet, &highest);
                if (multiFailure != CURLM_OK) {
                    failed = true;
                    break;
                }
                // libcurl has no socket to watch at the moment, so there is nothing to select on
                // and the wait becomes a plain sleep.
                if (highest == -1) {
                    if (timeout > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
                } else {
                    struct timeval wait;
                    wait.tv_sec = timeout / 1000;
                    // 1,500 ms becomes 1 second and 500,000 microseconds.
                    wait.tv_usec = (timeout % 1000) * 1000;
                    select(highest + 1, &readSet, &writeSet, &exceptSet, &wait);
                }
            }

            if (!running.empty()) {
                CURLMcode performed;
                do {
                    performed = curl_multi_perform(multi, &runningCount);
                } while (performed == CURLM_CALL_MULTI_PERFORM);
                if (performed != CURLM_OK) {
                    multiFailure = performed;
                    failed = true;
                    break;
                }
                int left = 0;
                while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                    if (message->msg != CURLMSG_DONE)
                        continue;
                    // Handle and result are copied out first, since the message is no longer valid
                    // once curl_multi_remove_handle has been called.
                    CURL* handle = message->easy_handle;
                    const CURLcode result = message->data.result;
                    auto found = running.find(handle);
                    if (found == running.end())
                        continue;
                    const DlTaskEntry entry = found->second;
                    DownloadTaskCURL* task = entry.second;
                    // Needed on both paths: a handle must leave the multi handle before it is
                    // cleaned up, and before it can be added again for the content request.
                    curl_multi_remove_handle(multi, handle);
                    if (result != CURLE_OK) {
                        task->setError(DownloadTask::ERROR_IMPLEMENTATION, result,
                                       curl_easy_strerror(result));
                        // A server that announced ranges but would not honour them: start the
                        // next attempt from nothing rather than failing the same way again.
                        if (result == CURLE_RANGE_ERROR)
                            task->truncateFile();
                        finish(running, handle);
                        continue;
                    }
                    bool headerDone;
                    {
                        std::lock_guard<std::mutex> lock(task->mutex);
                        headerDone = task->headerDone;
                    }
                    if (!headerDone && readHeaderInfo(handle, entry)) {
                        int64_t received, expected;
                        bool resume;
                        {
                            std::lock_guard<std::mutex> lock(task->mutex);
                            received = task->receivedBytes;
                            expected = task->expectedBytes;
                            resume = task->rangesAccepted && task->receivedBytes > 0;
                        }
                        // A temporary file of 5,000 bytes with 5,000 expected is already complete
                        // and goes straight to finish. With 2,000 of 5,000 the content request
                        // resumes. A count of 0 always leads to a content request, even when the
                        // expected length is 0 too.
                        if (received == 0 || received != expected) {
                            // Without ranges the server sends the body from its beginning, so the
                            // file and the counter both go back to 0.
                            if (!resume) {
                                task->truncateFile();
                                std::lock_guard<std::mutex> lock(task->mutex);
                                task->receivedBytes = 0;
                            }
                            // Clears the header request's options, NOBODY among them, but keeps
                            // the handle's live connections for reuse.
                            curl_easy_reset(handle);
                            setUpHandle(handle, entry, true);
                            const CURLMcode added = curl_multi_add_handle(multi, handle);
                            // The same handle stays in running and in the active set; its next
                            // completion ends the task.
                            if (added == CURLM_OK)
                                continue;
                            task->setError(DownloadTask::ERROR_IMPLEMENTATION, added,
                                           curl_multi_strerror(added));
                        }
                    }
                    finish(running, handle);
                }
            }

            // A limit of 0 starts everything queued. With a limit of 6 and four transfers running,
            // at most two more start.
            while (maxTasks == 0 || running.size() < maxTasks) {
                DlTaskEntry entry;
                {
                    // Held just for the pop, so the main thread can queue tasks while a handle is
                    // set up.
                    std::lock_guard<std::mutex> lock(_requestMutex);
                    if (_requestQueue.empty())
                        break;
                    entry = _requestQueue.front();
                    _requestQueue.pop_front();
                }
                entry.second->resetForStart();
                CURL* handle = curl_easy_init();
                if (!handle) {
                    entry.second->setError(DownloadTask::ERROR_IMPLEMENTATION, 0,
                                           "Alloc curl handle failed.");
                    std::lock_guard<std::mutex> lock(_finishedMutex);
                    // Never entered the active set, so the entry goes directly to the finished
                    // queue.
                    _finishedQueue.push_back(entry);
                    continue;
                }
                setUpHandle(handle, entry, false);
                const CURLMcode added = curl_multi_add_handle(multi, handle);
                if (added != CURLM_OK) {
                    entry.second->setError(DownloadTask::ERROR_IMPLEMENTATION, added,
                                           curl_multi_strerror(added));
                    curl_easy_cleanup(handle);
                    std::lock_guard<std::mutex> lock(_finishedMutex);
                    _finishedQueue.push_back(entry);
                    continue;
                }
                running[handle] = entry;
                std::lock_guard<std::mutex> lock(_activeMutex);
                _activeSet.insert(entry);
            }

            if (running.empty()) {
                // End only when nothing was queued meanwhile; a task queued after this look
                // finds no worker and starts a new one.
                std::lock_guard<std::mutex> threadLock(_threadMutex);
                if (_thread.get_id() != self)
                    break;
                // The one place that holds both mutexes, the thread's first. addTask and
                // startWorker take them one after the other, so a new task is either seen here or
                // finds the thread detached.
                std::lock_guard<std::mutex> requestLock(_requestMutex);
                if (_requestQueue.empty()) {
                    _thread.detach();
                    break;
                }
            }
        }

        // Transfers still in flight when the multi handle failed are reported, not lost.
        for (auto& entry : running) {
            // libcurl's order of teardown: each easy handle is taken out and cleaned up before
            // curl_multi_cleanup below.
            curl_multi_remove_handle(multi, entry.first);
            curl_easy_cleanup(entry.first);
            entry.second.second->setError(DownloadTask::ERROR_IMPLEMENTATION, multiFailure,
                                          curl_multi_strerror(multiFailure));
            {
                std::lock_guard<std::mutex> lock(_activeMutex);
                _activeSet.erase(entry.second);
            }
            std::lock_guard<std::mutex> lock(_finishedMutex);
            _finishedQueue.push_back(entry.second);
        }
        running.clear();
        if (multi)
            curl_multi_cleanup(multi);
        stopWorker();
    }

    DownloaderHints _hints;
    std::mutex _threadMutex;
    // Doubles as the run flag: joinable while a worker is wanted, detached once it has been told
    // to stop or has run out of work.
    std::thread _thread;
    std::mutex _requestMutex;
    std::list<DlTaskEntry> _requestQueue;
    std::mutex _activeMutex;
    std::set<DlTaskEntry> _activeSet;
    std::mutex _finishedMutex;
    std::list<DlTaskEntry> _finishedQueue;
};

// ---- [The implementation object] ----------------------------------------------------------------

DownloaderCURL::DownloaderCURL(const DownloaderHints& hints)
    : _impl(std::make_shared<Impl>(hints)), _alive(std::make_shared<bool>(true))
{
    // Done here so that libcurl is set up before createTaskImpl can start a worker.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _scheduler = FrameServices::getScheduler();
    _schedulerKey = StringUtils::format("DownloaderCURL(%p)", static_cast<void*>(this));
    if (_scheduler) {
        _scheduler->schedule([this](float dt) { poll(dt); }, this, 0.1f, kRepeatForever, 0.0f, true,
                             _schedulerKey);
    }
}

DownloaderCURL::~DownloaderCURL()
{
    *_alive = false;
    if (_scheduler)
        _scheduler->unschedule(_schedulerKey, this);
    _impl->stopWorker();
}

IDownloadTask* DownloaderCURL::createTaskImpl(const std::shared_ptr<const DownloadTask>& task)
{
    auto* coTask = new (std::nothrow) DownloadTaskCURL();
    if (!coTask)
        return nullptr;
    // Task setup comes before addTask: once queued, the task may be in use by the worker at any
    // moment.
    coTask->initTask(task->storagePath, _impl->tempFileSuffix());
    // The hint can only tighten the built-in cap, and 0 leaves it as it is.
    if (_impl->maxDataBytes() > 0)
        coTask->maxDataBytes = std::min(_impl->maxDataBytes(), DownloaderCURL::kMaxDataBytes);
    // The entry pairs the shared pointer with the raw one it protects: the caller stores coTask in
    // the task, so holding the task keeps coTask alive.
    _impl->addTask(DlTaskEntry(task, coTask));
    _impl->startWorker();
    // The poll pauses this target when the worker has stopped, so each new task resumes it,
    // including one that already failed in initTask.
    if (_scheduler)
        _scheduler->resumeTarget(this);
    return coTask;
}

void DownloaderCURL::poll(float)
{
    // A callback may destroy the downloader in the middle of this function. The local copies keep
    // the flag and the shared state valid, and the flag is tested after callbacks before a member
    // is used again.
    std::shared_ptr<bool> alive = _alive;
    std::shared_ptr<Impl> impl = _impl;

    for (const DlTaskEntry& entry : impl->copyActiveTasks()) {
        if (!*alive)
            return;
        DownloadTaskCURL* task = entry.second;
        // Keeps the worker from adding bytes between the report and the reset to 0, which would
        // lose them from the progress. It also holds up the worker's writes to this task while the
        // callback runs.
        std::lock_guard<std::mutex> lock(task->mutex);
        if (task->newBytes != 0) {
            if (progressHandler)
                progressHandler(*entry.first, task->newBytes, task->receivedBytes, task->expectedBytes);
            task->newBytes = 0;
        }
    }
    if (!*alive)
        return;

    std::list<DlTaskEntry> finished = impl->takeFinishedTasks();
    if (impl->isWorkerStopped() && _scheduler)
        _scheduler->pauseTarget(this);

    FileUtils* files = FileUtils::getInstance();
    for (const DlTaskEntry& entry : finished) {
        if (!*alive)
            return;
        DownloadTaskCURL* task = entry.second;
        // Bytes that arrived after the last progress report are announced before completion, so
        // the reported amounts add up to what was transferred.
        if (task->newBytes != 0) {
            if (progressHandler)
                progressHandler(*entry.first, task->newBytes, task->receivedBytes, task->expectedBytes);
            if (!*alive)
                return;
            task->newBytes = 0;
        }
        if (task->file) {
            // Closing hands the bytes buffered by stdio to the file before it is renamed, and the
            // null pointer keeps the destructor from closing it again.
            std::fclose(task->file);
            task->file = nullptr;
        }
        if (task->errorCode == 0 && !task->fileName.empty()) {
            // The finished file is flushed to disk and renamed over the old one in one step: a
            // crash leaves either the old file or the whole new one, never a cut one, and never
            // no file at all as removing the old one first would.
            if (replaceFileDurably(files->getSuitableFOpen(task->tempFileName),
                                   files->getSuitableFOpen(task->fileName), nullptr)) {
                if (task->claimed) {
                    // The temporary name no longer exists on disk, so another task may claim it
                    // now, even if the caller keeps this one. After a failure the claim lasts
                    // until the task is destroyed.
                    std::lock_guard<std::mutex> lock(s_dlTempFilesMutex);
                    s_dlTempFilesInUse.erase(task->tempFileName);
                    task->claimed = false;
                }
            } else {
                task->errorCode = DownloadTask::ERROR_FILE_OPERATION;
                task->internalErrorCode = 0;
                task->errorMessage =
                    "Can't renamefile from: " + task->tempFileName + " to: " + task->fileName;
            }
        }
        // Runs for success and failure alike, with the body passed as a mutable reference so that
        // the receiver can move it out instead of copying.
        if (finishHandler)
            finishHandler(*entry.first, task->errorCode, task->internalErrorCode, task->errorMessage,
                          task->dataBuffer);
    }
}

} // namespace network
} // namespace engine
