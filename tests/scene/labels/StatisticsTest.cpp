// The director's statistics overlay, as it shows on the view: three lines of atlas text in the
// bottom-left corner, the frame rate updated only after a tenth of a second has gathered, the
// draw-call line left at its first text while nothing is drawn.
#include <gtest/gtest.h>

#include <string>

#include "LabelsTestSupport.h"
#include "director/LabelStatsImage.h"
#include "platform/Image.h"

namespace {

using labelstest::Box;
using labelstest::Frame;

class StatisticsTest : public labelstest::LabelGLTest {
protected:
    void TearDown() override
    {
        director()->setDisplayStats(false);
        labelstest::LabelGLTest::TearDown();
    }

    // The inked box of one text row of the overlay: the rows are 22 pixels apart, and the
    // glyphs stand in the middle of their 32-pixel cells.
    static Box row(const Frame& frame, int index)
    {
        Frame band = frame;
        for (int y = 0; y < band.height; ++y) {
            const bool inside = y >= 22 * index + 4 && y < 22 * index + 26;
            for (int x = 0; x < band.width; ++x)
                if (!inside || x > 240)
                    for (int c = 0; c < 3; ++c)
                        band.rgba[(static_cast<size_t>(y) * band.width + x) * 4 + c] = 0;
        }
        return labelstest::boxWhere(band,
                                    [](const labelstest::Pixel& p) { return p[0] > 100 && p[1] > 100; });
    }
};

TEST(StatisticsImageTest, TheGlyphStripDecodesIntoCellsFromDotToTilde)
{
    auto* image = new engine::Image();
    ASSERT_TRUE(image->initWithImageData(engine::getStatsImageData(), engine::getStatsImageDataLength()));
    EXPECT_EQ(image->getWidth(), 12 * ('~' - '.' + 1));
    EXPECT_EQ(image->getHeight(), 32);
    image->release();
}

TEST_F(StatisticsTest, OverlayShowsThreeLinesInTheBottomLeftCornerKeepsSingletons)
{
    director()->setDisplayStats(true);
    // An empty scene: nothing is drawn, so the draw-call and vertex lines keep their first texts;
    // the frame rate line changes once more than 0.1 s has gathered.
    const Frame first = showFrames(engine::Scene::create(), 2);
    const Box fps = row(first, 0);
    const Box calls = row(first, 1);
    const Box vertices = row(first, 2);
    ASSERT_FALSE(fps.empty());
    ASSERT_FALSE(calls.empty());
    ASSERT_FALSE(vertices.empty());
    EXPECT_LE(fps.minX, 2);
    EXPECT_LE(fps.minY, 8);
    // "000" and "00000" in 12-pixel cells.
    EXPECT_LE(calls.maxX, 3 * 12);
    EXPECT_GT(vertices.maxX, 4 * 12);
    EXPECT_LE(vertices.maxX, 5 * 12);

    // Ten frames of 1/60 s: the frame rate line now reads "60.0 / x.xxx", 12 characters.
    const Frame later = showFrames(engine::Scene::create(), 10);
    EXPECT_GT(row(later, 0).maxX, 10 * 12);
    EXPECT_LE(row(later, 1).maxX, 3 * 12);

    // With something drawn the draw-call line shows its count: "GL calls:     1".
    engine::Scene* scene = engine::Scene::create();
    engine::Label* label =
        engine::Label::createWithTTF(engine::TTFConfig(labelstest::ttfPath(), 20.0f), "HI");
    label->setPosition(engine::Vec2(300.0f, 200.0f));
    scene->addChild(label);
    const Frame drawn = showFrames(scene, 2);
    EXPECT_GT(row(drawn, 1).maxX, 14 * 12);
}

} // namespace
