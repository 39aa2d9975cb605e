// Helpers of the net tier: local peer processes on free ports (NetTestSupportPeer.h),
// certificates made with openssl for the run, and pumping the main thread's scheduler until a
// condition holds.
#pragma once

#include <functional>
#include <string>

#include "NetTestSupportPeer.h"

namespace nettest {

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
