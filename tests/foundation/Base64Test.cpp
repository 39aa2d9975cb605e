// Tests of base64Decode: full and partial groups, skipped characters and the one error.
#include <gtest/gtest.h>

#include "foundation/base/Base64.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// Runs base64Decode over short texts and compares the decoded bytes, the returned length, the
// output pointer and the log. base64DecodeText() makes each call, copies the outcome into a
// Base64Decoded and frees the buffer, so the tests handle plain values only. A LogCapture stands
// around each call, which is how a quietly dropped group is told from a reported error.
struct Base64Decoded {
    int length;
    std::string bytes;
    bool outNull;
};

Base64Decoded base64DecodeText(const std::string& text)
{
    // Starts as a non-null junk address, so outNull can be true only if the decoder stored null
    // itself. The decoder has to set it on every path, because the pointer is read and freed
    // afterwards.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<unsigned>(text.size()), &out);
    Base64Decoded result{length,
                         out ? std::string(reinterpret_cast<char*>(out), length > 0 ? length : 0) : "",
                         out == nullptr};
    free(out);
    return result;
}

} // namespace

TEST(Base64Test, DecodesGroupsAndSkipsCharactersOutsideTheAlphabet)
{
    struct Case {
        const char* text;
        const char* decoded;
    };
    const Case cases[] = {
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"Zm9vYmFy", "foobar"},
        {"Zm9vYmE=", "fooba"},
        {"Zm9vYg==", "foob"},
        {"Zm9v\nYmFy\r\n", "foobar"},
        {" Zm 9v\tYg ==", "foob"},
        // Decoding stops at the first "=".
        {"TWE=TWFu", "Ma"},
        {"////", "\xff\xff\xff"},
        {"+++/", "\xfb\xef\xbf"},
    };
    for (const Case& c : cases) {
        test::LogCapture capture;
        const Base64Decoded result = base64DecodeText(c.text);
        EXPECT_EQ(result.bytes, c.decoded) << c.text;
        EXPECT_EQ(result.length, static_cast<int>(std::string(c.decoded).size())) << c.text;
        EXPECT_EQ(capture.lineCount(), 0) << c.text;
    }
}

TEST(Base64Test, IncompleteGroupWithoutPaddingIsDroppedQuietly)
{
    for (const char* text : {"TWF", "", "\n\n", "TWFuTW"}) {
        test::LogCapture capture;
        const Base64Decoded result = base64DecodeText(text);
        // TWFuTW is one full group and two characters more: the group gives 3 bytes, the unpadded
        // pair gives none.
        EXPECT_EQ(result.length, std::string(text) == "TWFuTW" ? 3 : 0) << text;
        EXPECT_EQ(capture.lineCount(), 0) << text;
    }
}

TEST(Base64Test, SingleCharacterBeforePaddingFailsWithOneLogLine)
{
    // One character carries 6 bits, 2 short of a byte. In TWFuT= the good first group is lost as
    // well: the length is 0 and the output null.
    for (const char* text : {"T=", "TWFuT=", "TWFu\nT==="}) {
        testing::internal::CaptureStderr();
        test::LogCapture capture;
        const Base64Decoded result = base64DecodeText(text);
        EXPECT_EQ(capture.take(), "Base64Utils: error decoding\n") << text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "base64Decode: encoding incomplete: at least 2 bits missing\n")
            << text;
        EXPECT_EQ(result.length, 0) << text;
        EXPECT_TRUE(result.outNull) << text;
    }
}
