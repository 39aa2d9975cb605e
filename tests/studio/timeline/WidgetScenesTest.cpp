// Scene files of text and container widgets: the .csb file and the editor's .csd of one scene give
// the same texts, labels, text fields, scroll, list and page views and tab control (list items,
// pages, tabs ending at a node of another class, a tab's own nodes after its page's), and the
// picture shows the char map's cell, the font's glyph, the first page and the selected tab's page.
// A cut or bit-flipped copy of the scene gives no tree and one line. The readers, the font atlases
// and the label programs are process-wide, and the tests are named as keeping them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "studio/readers/CSLoader.h"
#include "studio/readers/ReaderRegistry.h"
#include "studio/readers/TabControlReader.h"
#include "support/GLReadBack.h"
#include "support/GLTestFixture.h"
#include "support/TestSupport.h"
#include "widgets/ListView.h"
#include "widgets/PageView.h"
#include "widgets/TabControl.h"
#include "widgets/Text.h"
#include "widgets/TextAtlas.h"
#include "widgets/TextField.h"

namespace {

using engine::CSLoader;
using engine::Node;
namespace ui = engine::ui;

void describeWidget(std::ostringstream& out, Node* node, int depth)
{
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << node->getName() << " at "
        << node->getPosition().x << "," << node->getPosition().y;
    // A label sized by its own text takes the size of the system font's glyphs.
    auto* widget = dynamic_cast<ui::Widget*>(node);
    if (!widget || !widget->isIgnoreContentAdaptWithSize() || dynamic_cast<ui::TextAtlas*>(node))
        out << " size " << node->getContentSize().width << "x" << node->getContentSize().height;
    if (auto* text = dynamic_cast<ui::Text*>(node)) {
        const engine::Color4B colour = text->getTextColor();
        out << " text '" << text->getString() << "' " << text->getFontSize() << " colour " << int(colour.r)
            << "," << int(colour.g) << "," << int(colour.b) << " node " << int(text->getColor().g)
            << (text->isIgnoreContentAdaptWithSize() ? " own size" : " custom size") << " area "
            << text->getTextAreaSize().width << "x" << text->getTextAreaSize().height << " align "
            << int(text->getTextHorizontalAlignment());
    } else if (auto* atlas = dynamic_cast<ui::TextAtlas*>(node)) {
        out << " atlas '" << atlas->getString() << "' map '" << atlas->getRenderFile().file << "'";
    } else if (auto* label = dynamic_cast<ui::TextBMFont*>(node)) {
        out << " fnt '" << label->getString() << "' file '" << label->getRenderFile().file << "'";
    } else if (auto* field = dynamic_cast<ui::TextField*>(node)) {
        out << " field '" << field->getPlaceHolder() << "' " << field->getFontSize() << " max "
            << (field->isMaxLengthEnabled() ? field->getMaxLength() : -1)
            << (field->isIgnoreContentAdaptWithSize() ? " own size" : " custom size");
    } else if (auto* tabs = dynamic_cast<ui::TabControl*>(node)) {
        out << " tabs " << tabs->getTabCount() << " selected " << tabs->getSelectedTabIndex() << "\n";
        for (int i = 0; i < static_cast<int>(tabs->getTabCount()); ++i) {
            out << std::string(static_cast<size_t>(depth) * 2 + 2, ' ') << "header '"
                << tabs->getTabHeader(i)->getTitleText() << "' " << tabs->getTabHeader(i)->getTitleFontSize()
                << "\n";
            describeWidget(out, tabs->getTabContainer(i), depth + 1);
        }
        return;
    } else if (auto* pages = dynamic_cast<ui::PageView*>(node)) {
        out << " pages " << pages->getItems().size();
    } else if (auto* list = dynamic_cast<ui::ListView*>(node)) {
        out << " items " << list->getItems().size() << " direction " << int(list->getDirection())
            << " margin " << list->getItemsMargin();
    } else if (auto* scroll = dynamic_cast<ui::ScrollView*>(node)) {
        out << " inner " << scroll->getInnerContainerSize().width << "x"
            << scroll->getInnerContainerSize().height << " direction " << int(scroll->getDirection())
            << (scroll->isBounceEnabled() ? " bounce" : "") << (scroll->isScrollBarEnabled() ? " bar" : "");
    }
    out << "\n";
    // A scroll view's children sit in its inner container, a list's and a page view's are items.
    Node* holder = node;
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(node))
        holder = scroll->getInnerContainer();
    if (holder)
        for (Node* child : holder->getChildren())
            describeWidget(out, child, depth + 1);
}

std::string describeTree(Node* root)
{
    std::ostringstream out;
    describeWidget(out, root, 0);
    return out.str();
}

class WidgetScenesTest : public test::GLTestFixture {
protected:
    static void SetUpTestSuite()
    {
        for (const char* className : {"Node", "Widget", "Layout", "Text", "TextAtlas", "TextBMFont",
                                      "TextField", "ScrollView", "PageView", "ListView", "TabControl"})
            studio::findNodeReader(className);
        TabHeaderReader::getInstance();
        TabItemReader::getInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        _oldPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({test::fixturesDir()});
    }
    void TearDown() override
    {
        CSLoader::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::FileUtils::getInstance()->setSearchPaths(_oldPaths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        test::GLTestFixture::TearDown();
    }

    std::vector<std::string> _oldPaths;
};

TEST_F(WidgetScenesTest, TheCsbFileAndTheEditorsXmlGiveOneTreeOnScreen_KeepsSingletons)
{
    test::LogCapture log;
    Node* fromCsb = CSLoader::createNode("studio/widgets.csb");
    ASSERT_NE(fromCsb, nullptr);
    // Missing files are silent; the one line is the font parser's, on the file that is no font.
    EXPECT_EQ(log.lineCount(), 1);
    Node* fromCsd = CSLoader::getInstance()->createNodeWithFlatBuffersForSimulator("studio/widgets.csd");
    ASSERT_NE(fromCsd, nullptr);
    EXPECT_EQ(describeTree(fromCsd), describeTree(fromCsb));
    EXPECT_EQ(
        describeTree(fromCsb),
        "root at 0,0 size 0x0\n"
        "  label at 10,290 text 'Hello' 24 colour 255,0,0 node 255 own size area 0x0 align 0\n"
        "  bare at 0,0 text 'Text Label' 20 colour 255,255,255 node 255 own size area 0x0 align 0\n"
        "  area at 0,0 size 100x40 text 'Text Label' 20 colour 255,255,255 node 255 custom size area 100x0 "
        "align 2\n"
        "  digits at 20,150 size 16x16 atlas '0' map 'fonts/bmfont/charmap.png'\n"
        "  missingMap at 0,0 size 0x0 atlas '' map ''\n"
        "  fnt at 100,150 fnt 'A' file 'fonts/bmfont/test.fnt'\n"
        "  notFnt at 0,0 fnt 'B' file ''\n"
        "  field at 0,0 size 80x20 field 'name' 20 max 6 custom size\n"
        "  bareField at 0,0 size 0x0 field 'Text Field' 20 max -1 custom size\n"
        "  scroll at 0,0 size 50x50 inner 300x400 direction 1 bounce bar\n"
        "    inside at 0,0 text 'Text Label' 20 colour 255,255,255 node 255 own size area 0x0 align 0\n"
        "  bareScroll at 0,0 size 0x0 inner 200x300 direction 0 bar\n"
        "  list at 300,200 size 60x60 items 2 direction 1 margin 4\n"
        "    first at 0,0 text 'Text Label' 20 colour 255,255,255 node 255 own size area 0x0 align 0\n"
        "    second at 0,0 text 'Text Label' 20 colour 255,255,255 node 255 own size area 0x0 align 0\n"
        "  bareList at 0,0 size 0x0 items 0 direction 2 margin 0\n"
        "  pages at 380,200 size 80x80 pages 2\n"
        "    page0 at 0,0 size 80x80\n"
        "    page1 at 0,0 size 80x80\n"
        "  tabs at 200,20 size 100x100 tabs 2 selected 1\n"
        "    header 'One' 12\n"
        "    one at 0,0 size 100x80\n"
        "      own at 0,0 text 'Text Label' 20 colour 255,255,255 node 255 own size area 0x0 align 0\n"
        "      moved at 0,0 text 'Text Label' 20 colour 255,255,255 node 255 own size area 0x0 align 0\n"
        "    header 'Two' 12\n"
        "    two at 0,0 size 100x80\n");

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(fromCsb);
    director()->pushScene(scene);
    test::stepFrames(2);
    const test::Pixel cell = test::readPixel(28, 158);
    const test::Pixel glyph = test::readPixel(105, 160);
    const test::Pixel page = test::readPixel(420, 240);
    const test::Pixel tab = test::readPixel(250, 50);
    director()->popScene();
    test::stepFrames(1);
    // The "0" cell of the char map is green, the font's "A" red, the first page blue and the
    // selected tab's page yellow.
    EXPECT_GT(cell[1], 200);
    EXPECT_LT(cell[0], 60);
    EXPECT_GT(glyph[0], 200);
    EXPECT_LT(glyph[1], 60);
    EXPECT_GT(page[2], 200);
    EXPECT_LT(page[0], 60);
    EXPECT_GT(tab[0], 200);
    EXPECT_GT(tab[1], 200);
    EXPECT_LT(tab[2], 60);
}

TEST_F(WidgetScenesTest, CutAndFlippedScenesGiveNoTreeAndOneLine_KeepsSingletons)
{
    const std::string bytes = test::readFile(test::fixturesDir() + "/studio/widgets.csb");
    ASSERT_GT(bytes.size(), 100u);
    const auto load = [](const std::string& copy) {
        engine::Data data;
        data.copy(reinterpret_cast<const unsigned char*>(copy.data()), static_cast<ssize_t>(copy.size()));
        return CSLoader::createNode(data);
    };
    for (size_t cut = 1; cut < bytes.size(); cut += 13) {
        SCOPED_TRACE(cut);
        test::LogCapture log;
        EXPECT_EQ(load(bytes.substr(0, cut)), nullptr);
        EXPECT_EQ(log.lineCount(), 1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // A flipped bit gives a tree or none, but never a read outside the buffer, and at most one line.
    for (size_t at = 0; at < bytes.size(); at += 7) {
        SCOPED_TRACE(at);
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        test::LogCapture log;
        if (!load(flipped)) {
            EXPECT_EQ(log.lineCount(), 1);
        }
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

} // namespace
