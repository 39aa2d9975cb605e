// The SAX parser over any bytes: events must come balanced (every end matches the open start).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/SAXParser.h"

namespace {

class FuzzSaxDelegate : public engine::SAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override
    {
        // A null name is stored as an empty string, and endElement maps null the same way, so the
        // two still match.
        open.emplace_back(name ? name : "");
        // Names and values alternate up to a null name: for {"a", "1", "b", "2", null} the loop
        // reads indexes 0 and 2 and stops at 4.
        for (const char** a = atts; a && *a; a += 2) {
            if (!a[1])
                fail("attribute without a value");
            bytes += std::strlen(a[0]) + std::strlen(a[1]);
        }
    }
    void endElement(void*, const char* name) override
    {
        // The empty test comes first because back() on an empty vector is undefined.
        if (open.empty() || open.back() != (name ? name : ""))
            fail("end element does not match the open one");
        open.pop_back();
    }
    void textHandler(void*, const char* s, int len) override
    {
        // A negative length is ruled out before s[len] is read; null text passes only with length
        // 0.
        if (len < 0 || (len > 0 && !s) || (s && s[len] != '\0'))
            fail("text not NUL-terminated at its length");
        bytes += static_cast<size_t>(len);
    }
    static void fail(const char* what)
    {
        std::fprintf(stderr, "SAX: %s\n", what);
        std::abort();
    }
    std::vector<std::string> open;
    size_t bytes = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Declared before the parser, so it outlives it, and new for each input, so the stack starts
    // empty.
    FuzzSaxDelegate delegate;
    engine::SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&delegate);
    const bool ok = parser.parse(reinterpret_cast<const char*>(data), size);
    // Checked only on success, since a refused document may stop with elements still open.
    if (ok && !delegate.open.empty())
        FuzzSaxDelegate::fail("document ended with open elements");
    fuzz::endInput();
    return 0;
}
