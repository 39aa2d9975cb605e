// Inputs the fuzz tier (tools/fuzz) once crashed the network readers with, replayed the way the
// transport hands them over; each file sits in tests/fixtures/network/fuzz_regressions/.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport.h"
#include "network/HttpAsynConnection.h"

namespace {

std::string netFuzzRegression(const char* name)
{
    return test::readFile(test::fixture("network/fuzz_regressions", name));
}

// One header line at a time, line break included, as libcurl's header callback gives them.
void netFuzzFeedHeaderLines(engine::network::HttpAsynConnection& connection, const std::string& text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        connection.didReceiveHeaderLine(text.data() + pos, end - pos);
        pos = end;
    }
}

TEST(NetFuzzRegressionsTest, AFoldedHeaderLineOfBlanksOnlyAddsNothing)
{
    // A status line without a code, a field with an empty value, then a continuation line that
    // is a single tab: it used to throw out of the header callback.
    const std::string input = netFuzzRegression("http_blank_folded_line");
    ASSERT_FALSE(input.empty());
    engine::network::HttpAsynConnection connection;
    netFuzzFeedHeaderLines(connection, input);

    engine::network::HttpAsynConnection folded;
    netFuzzFeedHeaderLines(folded, "HTTP/1.1 200 OK\r\nX-A: one\r\n \t \r\n\ttwo\r\n\r\n");
    ASSERT_EQ(folded.getResponseCode(), 200);
    ASSERT_EQ(folded.getResponseHeader().size(), 1u);
    EXPECT_EQ(folded.getResponseHeader()[0].first, "X-A");
    EXPECT_EQ(folded.getResponseHeader()[0].second, "one two");
}

} // namespace
