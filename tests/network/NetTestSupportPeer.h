// A local peer process from tests/peers (http_peer.py, ws_peer.py, sio09_peer.py, sio1_peer.js)
// started on 127.0.0.1 on a free port. Header-only, so that every program that talks to the
// peers (the net tier, the script classes' native tests, the network benchmark) starts them the
// same way without linking the net tier's support.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace nettest {

// A peer program, started with `args` after its name: {"http_peer.py", "--root", dir, ...}.
// Python peers run under /usr/bin/python3, ".js" peers under node. ok() once the peer printed
// "PORT <n>" (within 15 s). The destructor stops it (the peers also stop by themselves when idle).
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
    int port() const { return _port; }
    // "127.0.0.1:<port>"
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(_port); }
    // Kills the process at once (a server that vanishes).
    void kill()
    {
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
};

void Peer::start(const std::string& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv;
    const std::string program = dir + "/" + args.at(0);
    if (args[0].size() > 3 && args[0].compare(args[0].size() - 3, 3, ".js") == 0)
        argv = {"node", program};
    else
        argv = {"/usr/bin/python3", program};
    argv.insert(argv.end(), args.begin() + 1, args.end());
    std::vector<char*> raw;
    for (auto& arg : argv)
        raw.push_back(arg.data());
    raw.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const int spawned = posix_spawnp(&_pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        _pid = -1;
        close(pipeFds[0]);
        return;
    }
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        struct pollfd fd = {pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
        if (n <= 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
        const size_t at = out.find("PORT ");
        if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            _port = std::atoi(out.c_str() + at + 5);
            break;
        }
    }
    close(pipeFds[0]);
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
