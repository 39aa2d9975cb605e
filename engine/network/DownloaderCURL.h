// DownloaderCURL: the libcurl implementation of the downloader. One worker thread per
// downloader drives a multi handle: each task first asks for the headers, then for the content
// (resumed from an earlier temporary file when the server names range support). A poll on the
// main thread, every 0.1 s through the scheduler, reports progress and completions.
#pragma once

#include <memory>
#include <string>

#include "foundation/base/Ref.h"
#include "network/Downloader.h"

namespace engine {

class Scheduler;

namespace network {

class DownloaderCURL : public IDownloaderImpl {
public:
    // Received data-task bodies larger than this fail the task; file tasks stop at kMaxFileBytes.
    static constexpr int64_t kMaxDataBytes = 64ll * 1024 * 1024;
    static constexpr int64_t kMaxFileBytes = 1024ll * 1024 * 1024;

    explicit DownloaderCURL(const DownloaderHints& hints);
    ~DownloaderCURL() override;

    IDownloadTask* createTaskImpl(const std::shared_ptr<const DownloadTask>& task) override;

    class Impl;

private:
    void poll(float dt);

    std::shared_ptr<Impl> _impl;
    std::string _schedulerKey;
    RefPtr<Scheduler> _scheduler;
    // Cleared by the destructor; the poll checks it after every handler call, since a handler
    // may destroy the downloader.
    std::shared_ptr<bool> _alive;
};

} // namespace network
} // namespace engine
