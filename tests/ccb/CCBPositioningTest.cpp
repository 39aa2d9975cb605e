// Stored positions, sizes and scales against their container and the resolution scale, values
// too large for the integer percentages, and the file names a document may give.
#include <gtest/gtest.h>

#include "CCBTestSupport.h"
#include "ccb/CCBRelativePositioning.h"
#include "scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unistd.h>

using engine::Size;
using engine::Vec2;

namespace {

// Sets the readers' resolution scale for one test and puts 1 back.
struct ResolutionScale {
    explicit ResolutionScale(float scale) { builder::CCBReader::setResolutionScale(scale); }
    // The scale is static, shared by every reader, so the destructor resets it even when an ASSERT
    // returns early from the test. It puts back 1, not the earlier value, so two of these must not
    // be nested.
    ~ResolutionScale() { builder::CCBReader::setResolutionScale(1.0f); }
};

TEST(CCBPositioning, PositionTypesAgainstTheContainer)
{
    ResolutionScale scale(2.0f);
    struct Case {
        int type;
        Vec2 stored;
        Vec2 expected;
    };
    // In a 100 x 50 container, type 1 counts y from the top (50 - 20 = 30), type 2 also counts x
    // from the right (100 - 10 = 90), and type 3 does so for x alone. Type 4 is a percentage cut
    // toward zero: 99.9 percent of 50 is 49.95, giving 49, and -33.3 gives -33. Type 5 multiplies
    // by the resolution scale. Types outside 0 to 5 give the origin.
    const Case cases[] = {
        {0, {10, 20}, {10, 20}}, {1, {10, 20}, {10, 30}},    {2, {10, 20}, {90, 30}},
        {3, {10, 20}, {90, 20}}, {4, {33.3f, 50}, {33, 25}}, {4, {-33.3f, 99.9f}, {-33, 49}},
        {5, {10, 20}, {20, 40}}, {6, {10, 20}, {0, 0}},      {-1, {10, 20}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 got = builder::getAbsolutePosition(c.stored, c.type, Size(100, 50));
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << "type " << c.type;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << "type " << c.type;
    }
}

TEST(CCBPositioning, SizeTypesAgainstTheContainer)
{
    ResolutionScale scale(2.0f);
    struct Case {
        int type;
        Size expected;
    };
    // Type 2 is what remains of the container, 100 - 30 and 50 - 20. The height 10 of types 1 and
    // 4 is 20 percent of 50, and type 5 doubles both sides.
    const Case cases[] = {{0, {30, 20}}, {1, {30, 10}}, {2, {70, 30}},
                          {3, {30, 20}}, {4, {30, 10}}, {5, {60, 40}}};
    for (const Case& c : cases) {
        test::LogCapture log;
        const Size got = builder::getAbsoluteSize(Size(30, 20), c.type, Size(100, 50));
        EXPECT_FLOAT_EQ(got.width, c.expected.width) << "type " << c.type;
        EXPECT_FLOAT_EQ(got.height, c.expected.height) << "type " << c.type;
        EXPECT_EQ(log.lineCount(), 0);
    }
    test::LogCapture log;
    // Unlike a position, a size of unknown type comes back as stored, with one line logged.
    const Size kept = builder::getAbsoluteSize(Size(30, 20), 9, Size(100, 50));
    EXPECT_FLOAT_EQ(kept.width, 30);
    EXPECT_FLOAT_EQ(kept.height, 20);
    EXPECT_EQ(log.take(), "Unknown CCB type.\n");
}

TEST(CCBPositioning, PercentagesOutsideTheIntegerRangeAreClamped)
{
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Converting an out-of-range float to an integer is undefined in C++, so the limit has to
    // apply before the conversion. As a float, INT32_MAX rounds to 2147483648.
    EXPECT_FLOAT_EQ(builder::percentOf(100, huge), static_cast<float>(INT32_MAX));
    EXPECT_FLOAT_EQ(builder::percentOf(100, -huge), static_cast<float>(INT32_MIN));
    EXPECT_FLOAT_EQ(builder::percentOf(inf, 1), static_cast<float>(INT32_MAX));
    EXPECT_FLOAT_EQ(builder::percentOf(nan, 50), 0.0f);
    EXPECT_FLOAT_EQ(builder::percentOf(inf, 0), 0.0f); // inf * 0 is NaN
    // Each axis is limited on its own: the NaN in y becomes 0 and leaves x alone.
    const Vec2 position = builder::getAbsolutePosition(Vec2(huge, nan), 4, Size(100, 50));
    EXPECT_FLOAT_EQ(position.x, static_cast<float>(INT32_MAX));
    EXPECT_FLOAT_EQ(position.y, 0.0f);
}

TEST(CCBPositioning, ScaleLockFollowsTheResolutionScale)
{
    ResolutionScale scale(2.0f);
    engine::Node* node = engine::Node::create();
    node->retain();
    // Only type 1 multiplies by the resolution scale, 0.5 * 2 = 1. It runs first on the shared
    // node, so the later cases also show that the scale is replaced, not accumulated.
    const struct {
        int type;
        float expected;
    } cases[] = {{1, 1.0f}, {0, 0.5f}, {2, 0.5f}};
    for (const auto& c : cases) {
        builder::setRelativeScale(node, 0.5f, 0.5f, c.type);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.expected) << "type " << c.type;
        EXPECT_FLOAT_EQ(node->getScaleY(), c.expected) << "type " << c.type;
    }
    node->release();
}

// ---- [File names from documents] ----------------------------------------------------------------

TEST(CCBFileNames, NamesResolveUnderTheRootPathOnly)
{
    test::TempDir outside;
    const std::string secret = outside.write("secret.png", "x");
    test::TempDir dir;
    const std::string inside = dir.write("art/sheet.plist", "x");
    dir.write("art/other.png", "x");
    // The link sits under the root but its target does not. Without it "link.png" would merely be
    // missing and log nothing, hence the ASSERT.
    ASSERT_EQ(symlink(secret.c_str(), dir.file("art/link.png").c_str()), 0);

    ccbtest::Reader reader(std::string(), "scene.ccbi");
    reader->setCCBRootPath((dir.path() + "/art/").c_str());
    struct Case {
        std::string name;
        std::string expected; // "" when refused or missing
        int lines;
    };
    // "sub" is never created, yet "./sub/../sheet.plist" resolves. "../art/sheet.plist" is refused
    // although it leads back to an existing file under the root, because it climbs above the root
    // on the way. A missing or empty name gives the same empty result as a refusal, and only the
    // logged line tells them apart.
    const Case cases[] = {
        {"sheet.plist", inside, 0},
        {"./sub/../sheet.plist", inside, 0},
        {"missing.png", "", 0},
        {"", "", 0},
        {"../art/sheet.plist", "", 1},
        {"sub/../../secret.png", "", 1},
        {secret, "", 1},
        {"link.png", "", 1},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        EXPECT_EQ(reader->resolveDocumentFile(c.name), c.expected) << c.name;
        const std::string text = log.take();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines) << c.name << ": " << text;
        if (c.lines) {
            // Searching backwards from position 0 can match only at the start, so this checks the
            // prefix and leaves the reason after it open.
            EXPECT_EQ(text.rfind("CCBReader: scene.ccbi: file name " + c.name + " is refused: ", 0), 0u)
                << text;
        }
    }
}

} // namespace
