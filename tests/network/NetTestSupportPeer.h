// A local peer process from tests/peers (http_peer.py, ws_peer.py, sio09_peer.py, sio1_peer.js)
// started on 127.0.0.1 on a free port, and the GET that asks a peer what it has seen. Header-only,
// so that every program that talks to the peers (the net tier, the script classes' native tests,
// the network benchmark) starts them the same way without linking the net tier's support.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <curl/curl.h>
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/SafetyNet.h"

extern char** environ;

namespace nettest {

// A peer program, started with `args` after its name: {"http_peer.py", "--root", dir, ...}.
// Python peers run under /usr/bin/python3 (writing no byte code beside them), ".js" peers under node. ok()
// once the peer printed "PORT <n>"; otherwise failure() says what it did instead. The peer runs until its
// standard input closes: this object holds the other end of that pipe, so the peer ends when the object is
// destroyed or killed, or when the test program ends in any way.
class Peer {
public:
    // The program is looked up in `dir`.
    Peer(const std::string& dir, const std::vector<std::string>& args) { start(dir, args); }
    // The program is looked up in the net tier's peers folder (peersDir(), NetTestSupport.cpp).
    explicit Peer(const std::vector<std::string>& args);
    ~Peer() { kill(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool ok() const { return _port > 0; }
    // Empty once ok(); else what the peer did instead of announcing its port.
    const std::string& failure() const { return _failure; }
    int port() const { return _port; }
    // "127.0.0.1:<port>"
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(_port); }
    // Kills the process at once (a server that vanishes).
    void kill()
    {
        if (_stdin >= 0) {
            close(_stdin);
            _stdin = -1;
        }
        if (_pid <= 0)
            return;
        ::kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
    }

private:
    inline void start(const std::string& dir, const std::vector<std::string>& args);

    pid_t _pid = -1;
    int _port = 0;
    // The write end of the peer's standard input, never written: the peer's lifeline.
    int _stdin = -1;
    std::string _failure;
};

void Peer::start(const std::string& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv;
    const std::string program = dir + "/" + args.at(0);
    if (args[0].size() > 3 && args[0].compare(args[0].size() - 3, 3, ".js") == 0)
        argv = {"node", program};
    else
        argv = {"/usr/bin/python3", "-B", program};
    argv.insert(argv.end(), args.begin() + 1, args.end());
    std::vector<char*> raw;
    for (auto& arg : argv)
        raw.push_back(arg.data());
    raw.push_back(nullptr);

    // Both pipes close on exec, so that no other child of this process holds the peer's input
    // open (it would keep the peer alive); the copies on the peer's 0 and 1 stay open.
    int output[2], input[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        _failure = args[0] + ": no pipe for its output";
        return;
    }
    if (pipe2(input, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        _failure = args[0] + ": no pipe for its input";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    const int spawned = posix_spawnp(&_pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    close(input[0]);
    _stdin = input[1];
    if (spawned != 0) {
        _pid = -1;
        close(output[0]);
        _failure = args[0] + ": " + raw[0] + " could not be started";
        return;
    }
    // Waits for the port, for the end of the peer's output (it stopped) or for the safety net.
    std::string out;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(test::kSafetyNetSeconds);
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) {
            _failure = args[0] + ": awaited its \"PORT <n>\" line for " +
                       std::to_string(static_cast<int>(test::kSafetyNetSeconds)) + " s; it printed: " + out;
            break;
        }
        struct pollfd fd = {output[0], POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(output[0], buffer, sizeof(buffer));
        if (n <= 0) {
            _failure = args[0] + ": ended before its \"PORT <n>\" line; it printed: " + out;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
        const size_t at = out.find("PORT ");
        if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            _port = std::atoi(out.c_str() + at + 5);
            break;
        }
    }
    close(output[0]);
}

// Blocking GET of http://127.0.0.1:<port><path> with libcurl (for peer control), body returned;
// empty when the peer does not answer.
inline std::string fetch(int port, const std::string& path)
{
    std::string body;
    CURL* handle = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(
        handle, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) {
            static_cast<std::string*>(user)->append(data, size * count);
            return size * count;
        });
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    // The peers answer their control paths at once: the limit is only the safety net.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(test::kSafetyNetSeconds));
    curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    return body;
}

// Threads of this process, and its open sockets: what a transfer must not leave behind.
inline int threadCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

inline int socketCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(dir)) {
            char target[64] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            if (readlink(link.c_str(), target, sizeof(target) - 1) > 0)
                count += std::string(target).compare(0, 7, "socket:") == 0;
        }
        closedir(dir);
    }
    return count;
}

} // namespace nettest
