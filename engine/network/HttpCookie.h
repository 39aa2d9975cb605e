// CookieStore: the HTTP client's own list of cookies, one per domain, saved in the Netscape
// cookie-file format (the tab-separated format libcurl reads and writes).
#pragma once

#include <string>
#include <vector>

namespace engine {
namespace network {

struct CookieRecord {
    std::string domain;
    bool includeSubdomains = false;
    std::string path;
    bool secure = false;
    std::string name;
    std::string value;
    // Decimal seconds since 1970; "0" for a cookie without an expiry date.
    std::string expires;
};

class CookieStore {
public:
    explicit CookieStore(const std::string& cookieFileName) : _cookieFileName(cookieFileName) {}

    // The first record whose domain occurs anywhere in the URL text (an empty domain matches
    // every URL); null when none does. Valid until the store next changes.
    const CookieRecord* findForUrl(const std::string& url) const;
    // Overwrites the first record of exactly the same domain, or appends.
    void updateOrAdd(const CookieRecord& record);
    // Truncates and writes the file; nothing is written when it cannot be opened.
    void writeFile() const;

    const std::vector<CookieRecord>& getCookies() const { return _cookies; }
    const std::string& getCookieFileName() const { return _cookieFileName; }

private:
    std::string _cookieFileName;
    std::vector<CookieRecord> _cookies;
};

} // namespace network
} // namespace engine
