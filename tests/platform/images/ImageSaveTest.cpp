// Saving as PNG and JPEG: the format by the name, straight alpha in PNG files, 24-bit output,
// writing only inside the writable folder, and replacing a file only with a complete new one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "ImageTestSupport.h"
#include "platform/FileUtils.h"
#include "support/TestSupport.h"

using engine::FileUtils;
using engine::Image;
using PF = engine::PixelFormat;
using namespace imagetest;

namespace fs = std::filesystem;

namespace {

class ImageSave : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(_dir.file("writable/sub"));
        FileUtils::getInstance()->setWritablePath(_dir.file("writable") + "/");
    }
    void TearDown() override { FileUtils::getInstance()->setWritablePath(""); }

    std::string writable(const std::string& name) const { return _dir.file("writable/" + name); }

    bool loadFixture(ImageRef& image, const char* name)
    {
        const Bytes bytes = fixtureBytes(name);
        return image->initWithImageData(bytes.data(), ssize_t(bytes.size()));
    }

    // Files in the writable folder other than those expected (a temporary left behind).
    std::vector<std::string> strayFiles(const std::vector<std::string>& expected) const
    {
        std::vector<std::string> stray;
        for (const auto& entry : fs::recursive_directory_iterator(_dir.file("writable"))) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() &&
                std::find(expected.begin(), expected.end(), name) == expected.end())
                stray.push_back(name);
        }
        return stray;
    }

    test::TempDir _dir;
};

} // namespace

TEST_F(ImageSave, PngWithAlphaRoundTripsTheDecodedPixels)
{
    ImageRef image;
    ASSERT_TRUE(loadFixture(image, "rgba8.png"));
    ASSERT_TRUE(image->saveToFile(writable("shot.png"), false));
    const std::string file = test::readFile(writable("shot.png"));
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file.substr(1, 3), "PNG");
    EXPECT_EQ(int(file[24]), 8); // bit depth
    EXPECT_EQ(int(file[25]), 6); // RGB with alpha

    // The file holds straight alpha, so reading it back premultiplies to the same pixels (within
    // the rounding of dividing and multiplying again).
    ImageRef again;
    ASSERT_TRUE(again->initWithImageFile(writable("shot.png")));
    EXPECT_EQ(again->getRenderFormat(), PF::RGBA8888);
    EXPECT_LE(maxChannelDifference(toRGBA(*again.get()), toRGBA(*image.get())), 1);
    EXPECT_TRUE(strayFiles({"shot.png"}).empty());
}

TEST_F(ImageSave, FormatAndDepthFollowTheNameAndTheRgbFlag)
{
    ImageRef image;
    ASSERT_TRUE(loadFixture(image, "rgba8.png"));
    struct Case {
        const char* name;
        std::optional<bool> toRGB; // none: the flag left out, which is to RGB
        bool png;
        int colourType; // PNG only
    };
    const Case cases[] = {
        {"rgb.png", true, true, 2},      {"shot.PNG.tmp", false, true, 6},
        {"shot.jpg", true, false, 0},    {"shot.jpeg", false, false, 0},
        {"noextension", true, false, 0}, {"plain.png", std::nullopt, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.toRGB ? image->saveToFile(writable(c.name), *c.toRGB)
                            : image->saveToFile(writable(c.name)));
        const std::string file = test::readFile(writable(c.name));
        ASSERT_GT(file.size(), 26u);
        ImageRef again;
        ASSERT_TRUE(again->initWithFullPathImageFile(writable(c.name)));
        EXPECT_EQ(again->getRenderFormat(), c.png && c.colourType == 6 ? PF::RGBA8888 : PF::RGB888);
        if (c.png) {
            EXPECT_EQ(file.substr(1, 3), "PNG");
            EXPECT_EQ(int(file[25]), c.colourType);
        } else {
            EXPECT_EQ(static_cast<unsigned char>(file[0]), 0xFF);
            EXPECT_EQ(static_cast<unsigned char>(file[1]), 0xD8);
        }
        if (again->getRenderFormat() == PF::RGB888) {
            // 24-bit output keeps the first three bytes of each pixel; JPEG at full quality stays
            // within a few levels of them.
            Bytes expected = toRGBA(*image.get());
            for (size_t i = 3; i < expected.size(); i += 4)
                expected[i] = 255;
            EXPECT_LE(maxChannelDifference(toRGBA(*again.get()), expected), c.png ? 0 : 12);
        }
    }
}

TEST_F(ImageSave, RelativeNamesLandInTheWritableFolder)
{
    ImageRef image;
    ASSERT_TRUE(loadFixture(image, "rgb8.png"));
    EXPECT_TRUE(image->saveToFile("sub/relative.png"));
    EXPECT_TRUE(fs::exists(writable("sub/relative.png")));
    EXPECT_TRUE(image->saveToFile("sub/./../top.jpg"));
    EXPECT_TRUE(fs::exists(writable("top.jpg")));
}

TEST_F(ImageSave, PathsOutsideTheWritableFolderAreRefused)
{
    ImageRef image;
    ASSERT_TRUE(loadFixture(image, "rgb8.png"));
    fs::create_directories(_dir.file("outside"));
    fs::create_symlink(_dir.file("outside"), writable("link"));
    const std::string names[] = {
        "../escape.png",
        "sub/../../escape.png",
        _dir.file("outside/absolute.png"),
        writable("../escape.png"),
        // A folder whose name only starts like the writable folder's.
        _dir.file("writable-twin.png"),
        "link/through-symlink.png",
        "",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        test::LogCapture logs;
        EXPECT_FALSE(image->saveToFile(name));
        EXPECT_EQ(logs.lineCount(), 1);
    }
    EXPECT_TRUE(fs::is_empty(_dir.file("outside")));
    EXPECT_FALSE(fs::exists(_dir.file("escape.png")));
    EXPECT_FALSE(fs::exists(_dir.file("writable-twin.png")));
}

TEST_F(ImageSave, APathTheProgramChoseIsWrittenWhereItNamesWithTheSameFormatRule)
{
    ImageRef image;
    ASSERT_TRUE(loadFixture(image, "rgba8.png"));
    fs::create_directories(_dir.file("outside"));
    ASSERT_TRUE(image->saveToPath(_dir.file("outside/shot.PNG"), true));
    const std::string file = test::readFile(_dir.file("outside/shot.PNG"));
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file.substr(1, 3), "PNG");
    EXPECT_EQ(int(file[25]), 2) << "RGB without alpha";
    ImageRef again;
    ASSERT_TRUE(again->initWithFullPathImageFile(_dir.file("outside/shot.PNG")));
    Bytes expected = toRGBA(*image.get());
    for (size_t i = 3; i < expected.size(); i += 4)
        expected[i] = 255;
    EXPECT_EQ(maxChannelDifference(toRGBA(*again.get()), expected), 0);
    EXPECT_EQ(fs::directory_iterator(_dir.file("outside"))->path().filename(), "shot.PNG")
        << "no temporary is left beside it";

    test::LogCapture logs;
    EXPECT_FALSE(image->saveToPath(_dir.file("missing/shot.png")));
    EXPECT_EQ(logs.lineCount(), 1);
    EXPECT_TRUE(fs::is_empty(_dir.file("writable/sub")));
}

TEST_F(ImageSave, AFailedSaveLeavesTheOldFileAndNoTemporary)
{
    ImageRef image;
    ASSERT_TRUE(loadFixture(image, "rgb8.png"));
    // A good file is replaced by the complete new one.
    _dir.write("writable/keep.png", "old contents");
    ASSERT_TRUE(image->saveToFile(writable("keep.png")));
    EXPECT_EQ(test::readFile(writable("keep.png")).substr(1, 3), "PNG");

    // The target cannot be replaced (it is a folder holding a file): the save fails, the folder
    // and its file are as they were, and no temporary is left beside them.
    fs::create_directories(writable("busy.png"));
    _dir.write("writable/busy.png/inside.txt", "inside");
    test::LogCapture logs;
    EXPECT_FALSE(image->saveToFile(writable("busy.png")));
    EXPECT_EQ(logs.lineCount(), 1);
    EXPECT_EQ(test::readFile(writable("busy.png/inside.txt")), "inside");
    EXPECT_EQ(strayFiles({"keep.png", "inside.txt"}), std::vector<std::string>());

    // A missing folder: nothing is created.
    EXPECT_FALSE(image->saveToFile(writable("missing/x.png")));
    EXPECT_FALSE(fs::exists(writable("missing")));
}

TEST_F(ImageSave, OnlyEightBitRgbAndRgbaPixelsAreSaved)
{
    // Grey pixels hold one byte per pixel: reading them as RGB would run past the buffer.
    ImageRef grey;
    ASSERT_TRUE(loadFixture(grey, "grey.png"));
    test::LogCapture logs;
    EXPECT_FALSE(grey->saveToFile(writable("grey.png")));
    EXPECT_EQ(logs.lineCount(), 1);
    ImageRef empty;
    EXPECT_FALSE(empty->saveToFile(writable("empty.png")));
    EXPECT_FALSE(fs::exists(writable("grey.png")));
}

TEST_F(ImageSave, OneRowAndOneColumnAreSavedInEitherFormat)
{
    // Three pixels of different colours, opaque, as one row and as one column.
    const Bytes pixels = {200, 10, 20, 255, 30, 180, 40, 255, 50, 60, 170, 255};
    const struct {
        int width, height;
    } sizes[] = {{3, 1}, {1, 3}};
    for (const auto& size : sizes) {
        for (const char* name : {"line.png", "line.jpg"}) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + " " + name);
            ImageRef image;
            ASSERT_TRUE(image->initWithRawData(pixels.data(), ssize_t(pixels.size()), size.width, size.height,
                                               8, false));
            ASSERT_TRUE(image->saveToFile(writable(name)));
            ImageRef again;
            ASSERT_TRUE(again->initWithFullPathImageFile(writable(name)));
            EXPECT_EQ(again->getWidth(), size.width);
            EXPECT_EQ(again->getHeight(), size.height);
            if (std::string(name) == "line.png") {
                EXPECT_EQ(toRGBA(*again.get()), pixels);
            }
        }
    }
}
