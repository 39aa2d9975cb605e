// Inputs the fuzz tier (tools/fuzz) once found faults with in the font readers, each file in
// tests/fixtures/scene/labels/fuzz_regressions/, read through a label as a game shows text with
// a font.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "LabelsTestSupport.h"
#include "scene/FontFNT.h"
#include "scene/Label.h"

namespace {

using engine::BMFontConfiguration;
using engine::Label;

class LabelFuzzRegressionsTest : public labelstest::LabelGLTest {};

std::string labelFuzzRegression(const char* name)
{
    return test::readFile(test::fixture("scene/labels/fuzz_regressions", name));
}

std::string labelFuzzReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(LabelFuzzRegressionsTest, FntSizesPastSixteenBitsAreRefused)
{
    // A text .fnt claiming a font size of 135518545 was read as it was; a label shrinking its
    // text to fit then stepped that size down one at a time, re-laying the text at each step.
    // The binary form holds the size in 16 bits, and the text form now keeps to that range.
    const test::TempDir dir;
    dir.write("page.png", labelFuzzReadFile(labelstest::bmfontDir() + "/page.png"));
    const std::string found = dir.write("found.fnt", labelFuzzRegression("fnt_size_in_millions.fnt"));
    const std::string body = labelFuzzReadFile(labelstest::bmfontDir() + "/test.fnt");
    const std::string rest = body.substr(body.find('\n'));
    const struct {
        std::string path;
        bool ok;
    } cases[] = {
        {found, false},
        {dir.write("above.fnt", "info face=\"F\" size=32768" + rest), false},
        {dir.write("below.fnt", "info face=\"F\" size=-32769" + rest), false},
        {dir.write("top.fnt", "info face=\"F\" size=32767" + rest), true},
        {dir.write("bottom.fnt", "info face=\"F\" size=-32768" + rest), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        test::LogCapture log;
        BMFontConfiguration* config = BMFontConfiguration::create(c.path);
        const std::string text = log.take();
        EXPECT_EQ(config != nullptr, c.ok);
        if (!c.ok) {
            EXPECT_NE(text.find(c.path), std::string::npos) << text;
            EXPECT_NE(text.find("font size out of range"), std::string::npos) << text;
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        }
    }

    // The found file as the fuzz program read it: a label that shrinks to a 60 x 30 box.
    test::LogCapture log;
    Label* label = Label::createWithBMFont(found, "Hello, World!\n0123456789 AV Wa To end");
    if (label) {
        label->setDimensions(60, 30);
        label->setOverflow(Label::Overflow::SHRINK);
        label->updateContent();
    }
    EXPECT_EQ(label, nullptr);
    (void)log.take();
}

} // namespace
