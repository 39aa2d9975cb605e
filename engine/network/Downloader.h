// Downloader: fetches URLs into memory (data tasks) or into files (file tasks) on the worker
// thread of its libcurl implementation. Every callback about a created task arrives on the main
// thread, from a poll the scheduler runs; each task is reported exactly once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace network {

class DownloadTask;

// The implementation's side of one task, destroyed with the task.
class IDownloadTask {
public:
    virtual ~IDownloadTask() {}
};

class IDownloaderImpl {
public:
    virtual ~IDownloaderImpl() {}

    // The task to own, made for the new task (given by shared pointer).
    virtual IDownloadTask* createTaskImpl(const std::shared_ptr<const DownloadTask>& task) = 0;

    // Filled by the downloader; called on the main thread only.
    std::function<void(const DownloadTask& task, int64_t bytesReceived, int64_t totalBytesReceived,
                       int64_t totalBytesExpected)>
        progressHandler;
    std::function<void(const DownloadTask& task, int errorCode, int internalErrorCode,
                       const std::string& message, std::vector<unsigned char>& data)>
        finishHandler;
};

struct DownloaderHints {
    // 0: no limit.
    uint32_t maxConcurrentTasks = 6;
    // 0: libcurl's own connect timeout.
    uint32_t connectTimeoutSeconds = 45;
    std::string tempFileSuffix = ".tmp";
    // A data task whose body grows past this many bytes fails before anything reads it; 0: the
    // implementation's own cap.
    int64_t maxDataBytes = 0;
};

class DownloadTask {
public:
    static constexpr int ERROR_NONE = 0;
    static constexpr int ERROR_INVALID_ARGUMENT = -1;
    static constexpr int ERROR_FILE_OPERATION = -2;
    static constexpr int ERROR_IMPLEMENTATION = -3;

    DownloadTask() = default;
    virtual ~DownloadTask() = default;

    std::string identifier;
    std::string url;
    // Empty for a data task.
    std::string storagePath;
    std::unique_ptr<IDownloadTask> implTask;
};

class Downloader {
public:
    // Six tasks at once, a 45-second connect timeout and ".tmp" temporary files.
    Downloader();
    explicit Downloader(const DownloaderHints& hints);
    // Tasks still queued or running are never reported.
    ~Downloader();

    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    std::function<void(const DownloadTask& task, std::vector<unsigned char>& data)> onDataTaskSuccess;
    std::function<void(const DownloadTask& task)> onFileTaskSuccess;
    std::function<void(const DownloadTask& task, int64_t bytesReceived, int64_t totalBytesReceived,
                       int64_t totalBytesExpected)>
        onTaskProgress;
    std::function<void(const DownloadTask& task, int errorCode, int internalErrorCode,
                       const std::string& message)>
        onTaskError;

    // An empty URL (or storage path) is reported to onTaskError before the call returns, and the
    // result is then empty. The downloader keeps the task until it has been reported.
    std::shared_ptr<const DownloadTask> createDownloadDataTask(const std::string& url,
                                                               const std::string& identifier = "");
    std::shared_ptr<const DownloadTask> createDownloadFileTask(const std::string& url,
                                                               const std::string& storagePath,
                                                               const std::string& identifier = "");

private:
    std::unique_ptr<IDownloaderImpl> _impl;
};

} // namespace network
} // namespace engine
