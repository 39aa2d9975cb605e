// Helpers of the net tier: local peer processes on free ports, certificates made with openssl
// for the run, and pumping the main thread's scheduler until a condition holds.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace nettest {

// A peer program from tests/peers, started on 127.0.0.1; it prints "PORT <n>" when it is ready.
// The destructor stops it (the peers also stop by themselves when idle).
class Peer {
public:
    // `args` follow the program name: "http_peer.py", "--root", dir, ...
    explicit Peer(const std::vector<std::string>& args);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool ok() const { return _port > 0; }
    int port() const { return _port; }
    // "127.0.0.1:<port>"
    std::string hostPort() const;
    // Kills the process at once (a server that vanishes).
    void kill();

private:
    pid_t _pid = -1;
    int _port = 0;
};

// Certificates for one test program, made once: a CA and a server certificate it signs for
// 127.0.0.1 and localhost; a certificate from the same CA for another host name; and an
// unrelated CA. Each as PEM, and the CAs also as DER.
struct Certificates {
    std::string dir;
    std::string caPem, caDer;
    std::string serverCert, serverKey;
    std::string wrongHostCert, wrongHostKey;
    std::string otherCaPem, otherCaDer;
    bool ok = false;
};
const Certificates& certificates();

std::string peersDir();

// Steps the director's scheduler (as frames would) until `done` holds or `seconds` pass.
bool pumpUntil(const std::function<bool()>& done, double seconds = 10.0);
// Steps it for `seconds`.
void pumpFor(double seconds);

// Blocking GET of http://127.0.0.1:<port><path> with libcurl (for peer control), body returned.
std::string fetch(int port, const std::string& path);

} // namespace nettest
