// Inputs the fuzz tier (tools/fuzz) once found faults with in the image readers, each file in
// tests/fixtures/platform/images/fuzz_regressions/, read as a game reads a picture from memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ImageTestSupport.h"
#include "support/TestSupport.h"

using namespace imagetest;

namespace {

imagetest::Bytes imageFuzzRegression(const char* name)
{
    const std::string text = test::readFile(test::fixture("platform/images/fuzz_regressions", name));
    return imagetest::Bytes(text.begin(), text.end());
}

TEST(ImageFuzzRegressionsTest, PkmHeadersClaimingMoreThanTheDataOrTheCapFailBeforeAllocating)
{
    // A few dozen bytes claiming 13107 x 13107 or 16191 x 16191 pixels (past the decoded-size
    // cap) made the reader ask for hundreds of MiB before it looked at the data; one claiming
    // 8192 x 8192 holds none of the blocks it needs.
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"pkm_large_cut.pkm", "PKM size is out of range"},
        {"pkm_huge_cut.pkm", "PKM size is out of range"},
        {"pkm_cut_within_cap.pkm", "ETC1 data is cut short"},
    };
    ScopedSupport support(softwareOnly());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const imagetest::Bytes bytes = imageFuzzRegression(c.file);
        ASSERT_GT(bytes.size(), 16u);
        ImageRef image;
        test::LogCapture logs;
        EXPECT_FALSE(image->initWithImageData(bytes.data(), ssize_t(bytes.size())));
        const std::string text = logs.take();
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(image->getData(), nullptr);
    }
}

TEST(ImageFuzzRegressionsTest, PngChunksClaimingMoreThanTheChunkCapAllocateNothing)
{
    // A few bytes of file whose text chunk claims over a gigabyte (a zTXt and an iTXt one):
    // libpng allocated the whole chunk before reading it (the fuzz tier's allocation limit
    // shows it; here it showed as a decode that took a minute). A chunk that cannot fit in the
    // data is refused before libpng sees the file.
    ScopedSupport support(softwareOnly());
    for (const char* name : {"png_text_chunk_claiming_1_5_gib.png", "png_itxt_chunk_claiming_1_3_gib.png"}) {
        SCOPED_TRACE(name);
        const imagetest::Bytes bytes = imageFuzzRegression(name);
        ASSERT_LT(bytes.size(), 100u);
        ImageRef image;
        test::LogCapture logs;
        EXPECT_FALSE(image->initWithImageData(bytes.data(), ssize_t(bytes.size())));
        const std::string text = logs.take();
        EXPECT_NE(text.find("PNG: a chunk runs past the end of the data"), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(image->getData(), nullptr);
    }
}

} // namespace
