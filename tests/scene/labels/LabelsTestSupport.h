// Helpers of the label tests: fixture paths, the fixture that shows a node and reads the frame back
// (LabelGLTest.h), and small pixel measurements (inked boxes, colours, edge widths).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GLReadBack.h"
#include "LabelGLTest.h"
#include "TestSupport.h"
#include "scene/Font.h"
#include "scene/Label.h"

namespace labelstest {

inline std::string fontsDir()
{
    return test::fixturesDir() + "/fonts";
}

inline std::string ttfPath()
{
    return fontsDir() + "/LabelTest.ttf";
}

inline std::string bmfontDir()
{
    return fontsDir() + "/bmfont";
}

using test::Pixel;

using test::Frame;
using test::LabelGLTest;

// The bounding box of the pixels a predicate accepts (inclusive); empty when none.
struct Box {
    int minX = 0;
    int minY = 0;
    int maxX = -1;
    int maxY = -1;
    bool empty() const { return maxX < minX; }
    int width() const { return empty() ? 0 : maxX - minX + 1; }
    int height() const { return empty() ? 0 : maxY - minY + 1; }
};

inline Box boxWhere(const Frame& frame, const std::function<bool(const Pixel&)>& accept)
{
    Box box;
    box.minX = frame.width;
    box.minY = frame.height;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (!accept(frame.at(x, y)))
                continue;
            box.minX = std::min(box.minX, x);
            box.minY = std::min(box.minY, y);
            box.maxX = std::max(box.maxX, x);
            box.maxY = std::max(box.maxY, y);
        }
    }
    if (box.maxX < 0)
        return Box();
    return box;
}

// Pixels brighter than the black background in any colour channel.
inline Box inkedBox(const Frame& frame, int threshold = 24)
{
    return boxWhere(frame, [threshold](const Pixel& p) { return std::max({p[0], p[1], p[2]}) > threshold; });
}

inline int countWhere(const Frame& frame, const std::function<bool(const Pixel&)>& accept)
{
    int count = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            count += accept(frame.at(x, y)) ? 1 : 0;
    return count;
}

inline constexpr test::PixelNear pixelNear{2};

// A label whose layout results can be read: the placements, line widths and offsets, and the
// quads written into its batches.
class LabelProbe : public engine::Label {
public:
    static LabelProbe* make()
    {
        auto* probe = new LabelProbe();
        probe->autorelease();
        return probe;
    }

    const std::vector<LetterPlacement>& placements()
    {
        refresh();
        return _lettersInfo;
    }
    const LetterPlacement& placement(int index)
    {
        refresh();
        return _lettersInfo.at(static_cast<size_t>(index));
    }
    std::vector<float> linesWidth()
    {
        refresh();
        return {_linesWidth.begin(), _linesWidth.end()};
    }
    std::vector<float> linesOffsetX()
    {
        refresh();
        return {_linesOffsetX.begin(), _linesOffsetX.end()};
    }
    float textDesiredHeight()
    {
        refresh();
        return _textDesiredHeight;
    }
    float letterOffsetY()
    {
        refresh();
        return _letterOffsetY;
    }
    int numberOfLines()
    {
        refresh();
        return _numberOfLines;
    }
    size_t batchCount() const { return _batchNodes.size(); }
    // The first quad of the first page as the last layout left it (no layout is run), for marking
    // it; null when there is none.
    LetterQuad* firstLaidOutQuad()
    {
        return _pageQuads.empty() || _pageQuads[0].quads.empty() ? nullptr : &_pageQuads[0].quads[0];
    }
    // The quads of page `page` in atlas order, as the page's atlas takes them.
    std::vector<engine::VertexQuad> quads(size_t page = 0);
    // The quads of every page as the last layout left them (no layout is run).
    size_t quadCountAsLaidOut() const;
    // Line index of every letter, -1 for placeholders.
    std::vector<int> lineIndices()
    {
        std::vector<int> lines;
        refresh();
        for (int i = 0; i < _lengthOfString; ++i)
            lines.push_back(_lettersInfo[static_cast<size_t>(i)].valid
                                ? _lettersInfo[static_cast<size_t>(i)].lineIndex
                                : -1);
        return lines;
    }
    bool dirty() const { return _contentDirty; }
    // The layouts run so far, by a frame's draw or a read of the layout.
    int layouts() const { return _layouts; }
    void updateContent() override
    {
        ++_layouts;
        engine::Label::updateContent();
    }

private:
    int _layouts = 0;
    void refresh()
    {
        if (_contentDirty || _systemFontDirty)
            updateContent();
    }
};

// A font's kernings of text from unit `from` on, written over `given`, and what they must read.
struct ResumedKernings {
    std::u16string text;
    std::vector<int> given;
    size_t from;
    std::vector<int> kernings;
};

inline void expectResumedKernings(engine::Font* font, const std::vector<ResumedKernings>& cases)
{
    for (const ResumedKernings& c : cases) {
        std::vector<int> kernings = c.given;
        ASSERT_TRUE(font->getHorizontalKerningForTextUTF16(c.text, kernings, c.from));
        EXPECT_EQ(kernings, c.kernings) << c.text.size() << " from " << c.from;
    }
}

} // namespace labelstest

#include "renderer/TextureAtlas.h"
#include "scene/SpriteBatchNode.h"

inline size_t labelstest::LabelProbe::quadCountAsLaidOut() const
{
    size_t count = 0;
    for (const PageQuads& page : _pageQuads)
        count += page.quads.size();
    return count;
}

inline std::vector<engine::VertexQuad> labelstest::LabelProbe::quads(size_t page)
{
    refresh();
    writeAtlasQuads();
    std::vector<engine::VertexQuad> result;
    if (page >= _batchNodes.size())
        return result;
    engine::TextureAtlas* atlas = _batchNodes[page]->getTextureAtlas();
    const engine::VertexQuad* all = atlas->getQuads();
    result.assign(all, all + atlas->getTotalQuads());
    return result;
}
