// The downloader's public side: task creation, argument checks and the routing of the
// implementation's completions to the four callbacks.
#include "network/Downloader.h"

#include "network/DownloaderCURL.h"

namespace engine {
namespace network {

// Gives callers a task-based download interface and leaves the transfers to a libcurl
// implementation. A create call checks its arguments, builds the task and passes it to the
// implementation, which later reports through the two handlers installed by the constructor. Those
// handlers forward to the public callbacks, which are looked up at report time and may therefore
// be set or replaced after a task was created.
Downloader::Downloader() : Downloader(DownloaderHints{6, 45, ".tmp"}) {}

Downloader::Downloader(const DownloaderHints& hints)
{
    _impl.reset(new (std::nothrow) DownloaderCURL(hints));
    if (!_impl)
        return;
    _impl->progressHandler = [this](const DownloadTask& task, int64_t bytesReceived,
                                    int64_t totalBytesReceived, int64_t totalBytesExpected) {
        if (onTaskProgress)
            onTaskProgress(task, bytesReceived, totalBytesReceived, totalBytesExpected);
    };
    _impl->finishHandler = [this](const DownloadTask& task, int errorCode, int internalErrorCode,
                                  const std::string& message, std::vector<unsigned char>& data) {
        // An error goes to onTaskError whatever the kind of task; otherwise a non-empty storage
        // path tells a file task from a data task.
        if (errorCode != DownloadTask::ERROR_NONE) {
            if (onTaskError)
                onTaskError(task, errorCode, internalErrorCode, message);
        } else if (!task.storagePath.empty()) {
            if (onFileTaskSuccess)
                onFileTaskSuccess(task);
        } else if (onDataTaskSuccess) {
            onDataTaskSuccess(task, data);
        }
    };
}

Downloader::~Downloader()
{
    // The handlers capture this, so the implementation goes while the callback members still
    // exist.
    _impl.reset();
}

std::shared_ptr<const DownloadTask> Downloader::createDownloadDataTask(const std::string& url,
                                                                       const std::string& identifier)
{
    std::shared_ptr<DownloadTask> task(new (std::nothrow) DownloadTask());
    if (!task)
        return nullptr;
    task->url = url;
    task->identifier = identifier;
    // Reported synchronously, from inside this call, and the task never reaches the
    // implementation.
    if (url.empty() || !_impl) {
        if (onTaskError)
            onTaskError(*task, DownloadTask::ERROR_INVALID_ARGUMENT, 0, "URL or is empty.");
        return nullptr;
    }
    // The worker may already be running the task here. It works through the raw pointer in its
    // queue entry, so it does not depend on implTask being set; the task owns the object from this
    // point on.
    task->implTask.reset(_impl->createTaskImpl(task));
    return task;
}

std::shared_ptr<const DownloadTask> Downloader::createDownloadFileTask(const std::string& url,
                                                                       const std::string& storagePath,
                                                                       const std::string& identifier)
{
    std::shared_ptr<DownloadTask> task(new (std::nothrow) DownloadTask());
    if (!task)
        return nullptr;
    task->url = url;
    task->storagePath = storagePath;
    task->identifier = identifier;
    if (url.empty() || storagePath.empty() || !_impl) {
        if (onTaskError)
            onTaskError(*task, DownloadTask::ERROR_INVALID_ARGUMENT, 0, "URL or storage path is empty.");
        return nullptr;
    }
    task->implTask.reset(_impl->createTaskImpl(task));
    return task;
}

} // namespace network
} // namespace engine
