// The sprite-frame cache on sheets written by Python's plistlib in every format version, sheets
// with odd entries (read as far as they go) or without a texture, aliases, nine-patch cap insets,
// removal and the loaded-sheet bookkeeping; and the sprite frame's own conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "SpritesTestSupport.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;
using spritetest::fixture;

// It adds nothing to its base; a type of its own gives these tests their own suite name in gtest's
// filters and reports.
class SpriteFrameCacheTest : public spritetest::SpritesGLTest {};

TEST_F(SpriteFrameCacheTest, EveryFormatVersionGivesItsFrames)
{
    // One frame as the cache must hand it back, in pixels. The sheet is loaded by the same row, so
    // each row can fail by itself.
    struct Expected {
        const char* sheet;
        const char* frame;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // A rotated frame is expected to keep its upright size: f2_rot has the same 20x10 in its
    // rectangle and its original size, not a swapped 10x20, and only the flag tells of the turn.
    // f0_quad shows a trimmed frame, with 20x10 left of 24x14 and the offset (1, -2) carrying its
    // place in the whole.
    const Expected cases[] = {
        {"format0.plist", "f0_quad", Rect(0, 0, 20, 10), false, Vec2(1, -2), Size(24, 14)},
        {"format1.plist", "f1_quad", Rect(0, 0, 20, 10), false, Vec2(0, 0), Size(20, 10)},
        {"format1.plist", "f1_white", Rect(0, 32, 10, 10), false, Vec2(3, -1), Size(16, 12)},
        {"format2.plist", "f2_quad", Rect(0, 0, 20, 10), false, Vec2(0, 0), Size(20, 10)},
        {"format2.plist", "f2_rot", Rect(24, 0, 20, 10), true, Vec2(0, 0), Size(20, 10)},
        {"format2_binary.plist", "b2_rot", Rect(24, 0, 20, 10), true, Vec2(0, 0), Size(20, 10)},
        {"format3.plist", "f3_rot", Rect(24, 0, 20, 10), true, Vec2(0, 0), Size(20, 10)},
        {"format3.plist", "f3_poly", Rect(0, 32, 10, 10), false, Vec2(0, 0), Size(10, 10)},
    };
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const Expected& e : cases) {
        SCOPED_TRACE(std::string(e.sheet) + " " + e.frame);
        // A capture for each row keeps the count to that row's load. The second row of
        // format1.plist and of format2.plist adds a sheet that is already in, which has to stay
        // quiet too.
        test::LogCapture log;
        cache->addSpriteFramesWithFile(fixture(e.sheet));
        EXPECT_EQ(log.lineCount(), 0);
        EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(fixture(e.sheet)));
        SpriteFrame* frame = cache->getSpriteFrameByName(e.frame);
        // The lines below go through the pointer, so a missing frame has to end the test here
        // instead of only being noted.
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->getRectInPixels().equals(e.rect));
        EXPECT_EQ(frame->isRotated(), e.rotated);
        EXPECT_EQ(frame->getOffsetInPixels(), e.offset);
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(e.original));
        ASSERT_NE(frame->getTexture(), nullptr);
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 64);
    }
    // Every sheet names the same picture: one texture serves them all.
    EXPECT_EQ(cache->getSpriteFrameByName("f0_quad")->getTexture(),
              cache->getSpriteFrameByName("f3_rot")->getTexture());

    // A picture given by name in place of the sheet's own: the 32-pixel quadrants (too small for
    // one frame, told in one line).
    cache->removeSpriteFrames();
    test::LogCapture log;
    // The loop above has already loaded format1.plist, and a loaded sheet is not read again, so
    // this call needs the removal before it to reach the other picture at all.
    cache->addSpriteFramesWithFile(fixture("format1.plist"), fixture("quadrants.png"));
    // The line is about f1_white: its rows run from 32 to 42 and the picture ends at 32. f1_quad,
    // at 20x10 from the corner, fits.
    EXPECT_EQ(log.lineCount(), 1);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(fixture("format1.plist")));
    SpriteFrame* named = cache->getSpriteFrameByName("f1_quad");
    ASSERT_NE(named, nullptr);
    ASSERT_NE(named->getTexture(), nullptr);
    EXPECT_EQ(named->getTexture()->getPixelsWide(), 32);
    // And a texture given itself.
    engine::Texture2D* given = spritetest::makeQuadrantTexture(64, 64);
    // The same pointer has to come back from the frame, so a texture that is handed in is used as
    // it is, in place of the picture the sheet names.
    cache->addSpriteFramesWithFile(fixture("format2.plist"), given);
    ASSERT_NE(cache->getSpriteFrameByName("f2_rot"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("f2_rot")->getTexture(), given);
    // The frames go before the test gives up its own reference to the texture, so the shared cache
    // keeps no frame of it for a later test.
    cache->removeSpriteFrames();
    given->release();
}

TEST_F(SpriteFrameCacheTest, FormatThreeCarriesAliasesPolygonsAndAnchors)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The default format is global to all textures, so a load that left it changed would alter
    // pictures loaded long afterwards.
    const auto before = engine::Texture2D::getDefaultAlphaPixelFormat();
    cache->addSpriteFramesWithFile(fixture("format3.plist"));
    // The sheet asks for RGBA4444 while it loads, and the default is back afterwards.
    EXPECT_EQ(engine::Texture2D::getDefaultAlphaPixelFormat(), before);
    ASSERT_NE(cache->getSpriteFrameByName("f3_rot"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("f3_rot")->getTexture()->getPixelFormat(),
              engine::Texture2D::PixelFormat::RGBA4444);

    // An alias gives the very same frame object, not a copy, which is why the pointers are
    // compared.
    EXPECT_EQ(cache->getSpriteFrameByName("run_1"), cache->getSpriteFrameByName("f3_rot"));
    // Removal by alias is resolved to the frame's own key first, so both names stop finding it.
    cache->removeSpriteFrameByName("run_1");
    EXPECT_EQ(cache->getSpriteFrameByName("run_1"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("f3_rot"), nullptr);
    // The alias went with its frame: a new frame of the old key's name is not found by it.
    cache->addSpriteFrame(SpriteFrame::create(fixture("sheet.png"), Rect(0, 0, 2, 2)), "f3_rot");
    EXPECT_EQ(cache->getSpriteFrameByName("run_1"), nullptr);
    // The stand-alone frame added above is taken out again; f3_poly, which came from the sheet,
    // has stayed in the cache through all these removals.
    cache->removeSpriteFrameByName("f3_rot");

    SpriteFrame* poly = cache->getSpriteFrameByName("f3_poly");
    ASSERT_NE(poly, nullptr);
    ASSERT_TRUE(poly->hasPolygonInfo());
    const engine::PolygonInfo& info = poly->getPolygonInfo();
    // The loop below indexes three vertices, so any other count has to stop the test before it
    // reads past the end.
    ASSERT_EQ(info.getVertCount(), 3u);
    EXPECT_EQ(info.getTrianglesCount(), 1u);
    // Heights count upwards from the bottom of the 10-pixel frame while v counts downwards in the
    // texture. The first corner is therefore y 10 with v 0, and the last is y 0 with v 0.1.
    const Vec2 positions[3] = {Vec2(0, 10), Vec2(10, 10), Vec2(10, 0)};
    const Vec2 uvs[3] = {Vec2(0, 0), Vec2(0.1f, 0), Vec2(0.1f, 0.1f)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Vec2(info.triangles.verts[i].vertices.x, info.triangles.verts[i].vertices.y), positions[i]);
        // A tenth has no exact binary form, so the coordinates are compared within a few units in
        // the last place.
        EXPECT_FLOAT_EQ(info.triangles.verts[i].texCoords.u, uvs[i].x);
        EXPECT_FLOAT_EQ(info.triangles.verts[i].texCoords.v, uvs[i].y);
    }
    // The anchor is asked for by its flag first, since a frame may have none of its own, as the
    // clones in the last test do.
    ASSERT_TRUE(poly->hasAnchorPoint());
    EXPECT_EQ(poly->getAnchorPoint(), Vec2(0.25f, 0.75f));
}

// Each nine-patch frame of a sheet takes its cap insets from its own marker pixels in the sheet's
// picture, which the cache reads once for all of them and lets go when the sheet is read.
TEST_F(SpriteFrameCacheTest, NinePatchFramesTakeTheirCapInsetsFromThePicture)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    test::LogCapture log;
    cache->addSpriteFramesWithFile(fixture("ninepatch.plist"));
    EXPECT_EQ(log.lineCount(), 0);
    // The two frames have different insets, so a reading that used one frame's markers for both,
    // or the whole picture's, would fail on at least one of them.
    const struct {
        const char* frame;
        Rect insets;
    } cases[] = {
        {"np_a.9.png", Rect(3, 2, 3, 3)},
        {"np_b.9.png", Rect(1, 1, 7, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        SpriteFrame* frame = cache->getSpriteFrameByName(c.frame);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->getTexture(), nullptr);
        // The texture keeps the insets, not the frame: the frame is only the key by which they are
        // looked up.
        const Rect insets = frame->getTexture()->getSpriteFrameCapInset(frame);
        // The rectangles are compared as a yes or no, so the values found are printed by hand for
        // a failure to be readable.
        EXPECT_TRUE(insets.equals(c.insets)) << insets.origin.x << "," << insets.origin.y << " "
                                             << insets.size.width << "x" << insets.size.height;
    }
}

// A sheet in a folder of sheets naming its picture in a folder of pictures: loaded while the
// game folder holding both is a search path, refused (one line) while it is not.
TEST_F(SpriteFrameCacheTest, SheetsMayNameAPictureAnywhereUnderASearchPath)
{
    test::TempDir game;
    game.write("art/sheet.png", test::readFile(fixture("sheet.png")));
    std::string sheet = test::readFile(fixture("format1.plist"));
    const std::string name = "<string>sheet.png</string>";
    // Without this check a fixture that no longer holds the name would pass npos to replace, which
    // throws std::out_of_range instead of failing with a clear message.
    ASSERT_NE(sheet.find(name), std::string::npos);
    // The sheet will lie in sheets/, so the path climbs out of that folder and back down:
    // sheets/../art/sheet.png is art/sheet.png, the copy written above.
    sheet.replace(sheet.find(name), name.size(), "<string>../art/sheet.png</string>");
    const std::string path = game.write("sheets/a.plist", sheet);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The search paths belong to a shared object, so they are saved here and put back at the end
    // for the tests that follow.
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The order matters: the search path added in the second pass stays until after the loop, so
    // the pass without it has to come first.
    for (bool rooted : {false, true}) {
        SCOPED_TRACE(rooted ? "under a search path" : "under no search path");
        if (rooted)
            files->addSearchPath(game.path());
        test::LogCapture log;
        cache->addSpriteFramesWithFile(path);
        // The text is taken once and then used for the count, the search and the failure messages
        // alike.
        const std::string text = log.take();
        SpriteFrame* frame = cache->getSpriteFrameByName("f1_quad");
        EXPECT_EQ(frame != nullptr, rooted);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), rooted ? 0 : 1) << text;
        if (!rooted) {
            EXPECT_NE(text.find("leaves every resource root"), std::string::npos) << text;
        }
        // Both passes use the same path, and a sheet that gave no frame still counts as loaded.
        // Without this the second pass would skip the sheet and find no frame.
        cache->removeSpriteFramesFromFile(path);
    }
    files->setSearchPaths(searchPaths);
}

TEST_F(SpriteFrameCacheTest, SheetsKeepEveryFrameTheyCanReadWithOneLineForEachOddEntry)
{
    struct Kept {
        const char* name;
        Rect rect;
    };
    // What one sheet must leave behind: the lines it logs, the frames it still gives with their
    // rectangles, and the names that must not be found.
    struct Odd {
        const char* sheet;
        std::vector<const char*> lines; // what each line says after the sheet's name
        std::vector<Kept> kept;
        std::vector<const char*> missing;
    };
    const Rect square(0, 32, 10, 10);
    // A frame with a bad key is still made, with that key left at a plain value: rect_1 gets a
    // zero rectangle, while frames that reach past the texture keep theirs unclipped. Only an
    // entry that is no dictionary, like odd_string, or a failure of the whole sheet, like an
    // unknown format, costs the frame itself.
    const Odd cases[] = {
        {"bad_outside.plist",
         {"frame \"outside_1\": \"frame\" reaches outside the texture"},
         {{"outside_ok", Rect(0, 0, 20, 10)}, {"outside_1", Rect(30, 50, 30, 10)}},
         {}},
        {"bad_rect.plist",
         {"frame \"rect_1\": \"frame\" does not read as {{x,y},{w,h}}"},
         {{"rect_ok", Rect(0, 0, 20, 10)}, {"rect_1", Rect::ZERO}},
         {}},
        {"bad_polygon.plist", {"frame \"poly_1\": \"triangles\" are not triples"}, {{"poly_1", square}}, {}},
        {"odd_entries.plist",
         {"frame \"odd_anchor\": \"anchor\" does not read as {x,y}",
          "frame \"odd_vertices\": \"vertices\" is not a list",
          "frame \"odd_source\": \"spriteSourceSize\" does not read as {w,h}",
          "frame \"odd_far.9.png\": \"textureRect\" and \"spriteSize\" reach outside the texture",
          "frame \"odd_string\": its value is not a dictionary"},
         {{"odd_ok", square},
          {"odd_anchor", square},
          {"odd_vertices", square},
          {"odd_source", square},
          {"odd_far.9.png", Rect(60, 32, 10, 10)}},
         {"odd_string"}},
        {"odd_format0.plist",
         {"frame \"odd_nan\": \"x\" is not a finite number"},
         {{"odd_nan", Rect(0, 0, 20, 10)}},
         {}},
        {"odd_format.plist", {"sheet format 7 is not one of 0 to 3"}, {}, {"odd_unread"}},
        // A sheet whose texture does not load gives no frame, and is read once all the same.
        {"bad_missing_texture.plist", {"nothere.png does not exist"}, {}, {"missing_1"}},
        {"bad_escape.plist", {"no frame is read"}, {}, {"escape_1"}},
        {"a.b.plist", {"a.b.png does not exist"}, {}, {"ab_quad"}},
    };
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // A good sheet is loaded first as a control: its frame must be the same object after every odd
    // sheet.
    cache->addSpriteFramesWithFile(fixture("format1.plist"));
    SpriteFrame* other = cache->getSpriteFrameByName("f1_quad");
    ASSERT_NE(other, nullptr);

    for (const Odd& odd : cases) {
        SCOPED_TRACE(odd.sheet);
        test::LogCapture log;
        cache->addSpriteFramesWithFile(fixture(odd.sheet));
        // Taking the text also empties the capture, so the second take further down sees only what
        // the repeated load logs.
        const std::string text = log.take();
        // The exact count catches extra lines, which the search below would not notice. The cast
        // makes both sides signed, as std::count returns a signed number.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(odd.lines.size())) << text;
        // Each line names the sheet first.
        for (const char* said : odd.lines) {
            // Every expected text is looked for in all the lines, so the order in which the cache
            // reports its entries does not matter. rfind with position 0 can only match at the
            // start, which makes it a test for the prefix.
            bool found = false;
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);)
                found = found || (line.rfind("SpriteFrameCache: " + fixture(odd.sheet) + ": ", 0) == 0 &&
                                  line.find(said) != std::string::npos);
            EXPECT_TRUE(found) << said << " in\n" << text;
        }
        for (const Kept& kept : odd.kept) {
            SpriteFrame* frame = cache->getSpriteFrameByName(kept.name);
            ASSERT_NE(frame, nullptr) << kept.name;
            EXPECT_TRUE(frame->getRectInPixels().equals(kept.rect)) << kept.name;
        }
        for (const char* name : odd.missing)
            EXPECT_EQ(cache->getSpriteFrameByName(name), nullptr) << name;
        // This holds even for sheets that gave no frame, so a broken sheet is not parsed and
        // reported again each time it is asked for.
        EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(fixture(odd.sheet)));
        // A second reading would log the same lines again, so silence here proves that the sheet
        // was skipped.
        cache->addSpriteFramesWithFile(fixture(odd.sheet));
        EXPECT_EQ(log.take(), "") << "read once";
        EXPECT_EQ(cache->getSpriteFrameByName("f1_quad"), other);
    }

    // What an odd key leaves: a zero anchor, no polygon, a zero size, no cap insets.
    SpriteFrame* anchored = cache->getSpriteFrameByName("odd_anchor");
    // The key was there but unreadable, so the frame counts as having an anchor, and that anchor
    // is zero. An absent key is a different case.
    ASSERT_TRUE(anchored->hasAnchorPoint());
    EXPECT_EQ(anchored->getAnchorPoint(), Vec2::ZERO);
    EXPECT_FALSE(cache->getSpriteFrameByName("odd_vertices")->hasPolygonInfo());
    EXPECT_FALSE(cache->getSpriteFrameByName("poly_1")->hasPolygonInfo());
    EXPECT_TRUE(cache->getSpriteFrameByName("odd_source")->getOriginalSizeInPixels().equals(Size::ZERO));
    // The sound entry of the same sheet is the control for the zero size of its neighbour.
    EXPECT_TRUE(cache->getSpriteFrameByName("odd_ok")->getOriginalSizeInPixels().equals(Size(10, 10)));
    SpriteFrame* far = cache->getSpriteFrameByName("odd_far.9.png");
    // The marker pixels of this frame would lie outside the picture, so there is nothing to read
    // insets from.
    EXPECT_TRUE(far->getTexture()->getSpriteFrameCapInset(far).equals(Rect::ZERO));
    // A frame past the texture's edge makes a sprite like any other.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(far);
    ASSERT_NE(sprite, nullptr);
    // The sprite takes the frame's full 10x10; its size is not cut down to the part that lies on
    // the texture.
    EXPECT_TRUE(sprite->getContentSize().equals(Size(10, 10)));
}

TEST_F(SpriteFrameCacheTest, ASheetIsReadOnceAndMissingFramesComeBack)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(fixture("format2.plist"));
    // Both pointers are kept so that a later lookup can tell the same object from one made anew.
    SpriteFrame* quad = cache->getSpriteFrameByName("f2_quad");
    SpriteFrame* rot = cache->getSpriteFrameByName("f2_rot");
    ASSERT_NE(quad, nullptr);
    cache->addSpriteFramesWithFile(fixture("format2.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("f2_quad"), quad);

    // Removing a frame forgets which sheets were read; reading again makes only what is missing.
    cache->removeSpriteFrameByName("f2_quad");
    // The loaded mark has to go with even one frame, or the next call would skip the sheet and the
    // frame could never come back.
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(fixture("format2.plist")));
    cache->addSpriteFramesWithFile(fixture("format2.plist"));
    // Only presence is checked. The old frame may have been freed and the new one put at the same
    // address, so comparing with the old pointer would prove nothing.
    EXPECT_NE(cache->getSpriteFrameByName("f2_quad"), nullptr);
    // The frame that was never removed has to be the same object: sprites that hold it and new
    // lookups must go on sharing it.
    EXPECT_EQ(cache->getSpriteFrameByName("f2_rot"), rot);
}

TEST_F(SpriteFrameCacheTest, UnusedFramesGoAndHeldOnesStay)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(fixture("format2.plist"));
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("f2_rot");
    ASSERT_NE(sprite, nullptr);
    // The sprite comes from the autorelease pool, and clearing the pool would destroy it and drop
    // its hold on f2_rot. This reference keeps both alive until the release below.
    sprite->retain();
    // As at the end of a frame: what only the pool still holds is let go first.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // A frame is unused when the cache alone holds it. f2_quad is in that state once the pool is
    // cleared, while f2_rot is still held by the sprite.
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameByName("f2_quad"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("f2_rot"), sprite->getSpriteFrame());
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(fixture("format2.plist")));
    sprite->release();

    // The sheet no longer counts as loaded, yet its frames can still be removed by its name.
    cache->removeSpriteFramesFromFile(fixture("format2.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("f2_rot"), nullptr);
    // Reloading is only for sheets that count as loaded; for others it returns false and reads
    // nothing in.
    EXPECT_FALSE(cache->reloadTexture(fixture("format2.plist")));
}

TEST_F(SpriteFrameCacheTest, ReloadingASheetMakesItsFramesAnew)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    EXPECT_FALSE(cache->reloadTexture(fixture("format2.plist")));
    cache->addSpriteFramesWithFile(fixture("format2.plist"));
    SpriteFrame* before = cache->getSpriteFrameByName("f2_rot");
    // The reference keeps the old frame alive through the reload. That lets its rectangle be
    // compared below, and it keeps a new frame from landing on the same address, which would make
    // the check for a different object fail.
    before->retain();
    EXPECT_TRUE(cache->reloadTexture(fixture("format2.plist")));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(fixture("format2.plist")));
    SpriteFrame* after = cache->getSpriteFrameByName("f2_rot");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after->getRectInPixels().equals(before->getRectInPixels()));
    before->release();

    // A sheet whose picture has gone does not reload and no longer counts as loaded: once the
    // picture is back, adding the sheet reads it again.
    test::TempDir game;
    const std::string pictureBytes = test::readFile(fixture("sheet.png"));
    const std::string picture = game.write("sheet.png", pictureBytes);
    // The sheet and its picture are copied to a folder of the test's own, because the picture is
    // about to be deleted and the fixtures must stay whole.
    const std::string path = game.write("a.plist", test::readFile(fixture("format2.plist")));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(game.path());
    cache->addSpriteFramesWithFile(path);
    ASSERT_TRUE(cache->isSpriteFramesWithFileLoaded(path));
    // If the file could not be deleted the reload would succeed and the checks below would test
    // nothing, so the deletion itself is asserted.
    ASSERT_EQ(std::remove(picture.c_str()), 0);
    {
        // The capture is confined to this block, so it takes in the reload's lines about the lost
        // picture and nothing later.
        test::LogCapture log;
        cache->reloadTexture(path);
    }
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(path));
    game.write("sheet.png", pictureBytes);
    cache->addSpriteFramesWithFile(path);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(path));
    // The frames and the search path both refer to the temporary folder, so they are cleared out
    // of the shared objects before the test ends.
    cache->removeSpriteFramesFromFile(path);
    files->setSearchPaths(searchPaths);
}

TEST_F(SpriteFrameCacheTest, SheetTextCanBeGivenWithItsTexture)
{
    engine::Texture2D* texture = spritetest::makeQuadrantTexture(64, 64);
    const std::string text = test::readFile(fixture("format1.plist"));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFileContent(text, texture);
    EXPECT_NE(cache->getSpriteFrameByName("f1_quad"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("f1_white")->getTexture(), texture);

    // A texture too small for a frame of the sheet: that frame reaches past it, and the others fit.
    engine::Texture2D* small = spritetest::makeQuadrantTexture(32, 32);
    // Reading a sheet makes only the frames that are missing. With the old ones left in, the
    // lookups below would find frames of the first texture instead of the small one.
    cache->removeSpriteFrames();
    test::LogCapture log;
    cache->addSpriteFramesWithFileContent(text, small);
    // Text has no file name to report, so the line begins with a fixed phrase in its place.
    // f1_white is the frame concerned, as its rows 32 to 42 start where the 32-pixel texture ends.
    EXPECT_EQ(log.take(), "SpriteFrameCache: the sheet given as text: frame \"f1_white\": \"frame\" reaches "
                          "outside the texture\n");
    for (const char* name : {"f1_quad", "f1_white"}) {
        ASSERT_NE(cache->getSpriteFrameByName(name), nullptr) << name;
        EXPECT_EQ(cache->getSpriteFrameByName(name)->getTexture(), small) << name;
    }
    cache->removeSpriteFrames();
    small->release();
    // The same text is read again with the large texture, so that there are frames for the removal
    // by texture to find.
    cache->addSpriteFramesWithFileContent(text, texture);
    cache->removeSpriteFramesFromTexture(texture);
    EXPECT_EQ(cache->getSpriteFrameByName("f1_quad"), nullptr);
    texture->release();
}

TEST_F(SpriteFrameCacheTest, FramesConvertBetweenPointsAndPixels)
{
    // The scale factor belongs to the shared director and every point conversion uses it, so the
    // last line of the test puts it back.
    const float oldScale = director()->getContentScaleFactor();
    director()->setContentScaleFactor(2.0f);
    SpriteFrame* frame = SpriteFrame::createWithTexture(nullptr, Rect(10, 20, 30, 40));
    // A frame made from a texture and a rectangle alone takes the rectangle in points, and at a
    // scale of 2 each number doubles: (10, 20, 30, 40) becomes (20, 40, 60, 80). With no size
    // given, the original size is the rectangle's.
    EXPECT_TRUE(frame->getRectInPixels().equals(Rect(20, 40, 60, 80)));
    EXPECT_EQ(frame->getOffset(), Vec2::ZERO);
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(Size(60, 80)));
    EXPECT_TRUE(frame->getOriginalSize().equals(Size(30, 40)));
    EXPECT_FALSE(frame->isRotated());
    // Setting the size in points does not touch the size in pixels, which stays at 60x80.
    frame->setOriginalSize(Size(1, 1));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(Size(60, 80)));

    // A file the texture cache cannot load gives no texture, every time it is asked.
    SpriteFrame* named =
        SpriteFrame::create(fixture("no_such_image.png"), Rect(6, 10, 8, 4), true, Vec2(3, -1), Size(14, 9));
    EXPECT_EQ(named->getTexture(), nullptr);
    EXPECT_EQ(named->getTexture(), nullptr);
    EXPECT_EQ(SpriteFrame::create("", Rect(0, 0, 4, 4))->getTexture(), nullptr);

    // A clone keeps every field but the anchor point and the polygon, in pixels and in points (the
    // scale factor is 2), whether the frame names its texture or holds it.
    named->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The polygon comes from an unrelated picture; it is only there so that the clone has one to
    // leave out.
    named->setPolygonInfo(engine::AutoPolygon::generatePolygon(fixture("opaque64.png")));
    ASSERT_TRUE(named->hasAnchorPoint());
    ASSERT_TRUE(named->hasPolygonInfo());
    engine::Texture2D* texture = spritetest::makeQuadrantTexture(32, 32);
    SpriteFrame* held =
        SpriteFrame::createWithTexture(texture, Rect(2, 4, 10, 6), false, Vec2(-2, 5), Size(12, 16));
    // One frame knows its texture by file name and the other by pointer, so both ways of carrying
    // it through a clone are covered.
    for (SpriteFrame* original : {named, held}) {
        SpriteFrame* copy = original->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->hasAnchorPoint());
        EXPECT_FALSE(copy->hasPolygonInfo());
        EXPECT_EQ(copy->getTexture(), original->getTexture());
        EXPECT_EQ(copy->getTextureFilename(), original->getTextureFilename());
        // Each value is compared in both units, since a clone that passed pixels where points are
        // expected would be off by the factor of 2.
        EXPECT_TRUE(copy->getRectInPixels().equals(original->getRectInPixels()));
        EXPECT_TRUE(copy->getRect().equals(original->getRect()));
        EXPECT_EQ(copy->isRotated(), original->isRotated());
        EXPECT_EQ(copy->getOffsetInPixels(), original->getOffsetInPixels());
        EXPECT_EQ(copy->getOffset(), original->getOffset());
        EXPECT_TRUE(copy->getOriginalSizeInPixels().equals(original->getOriginalSizeInPixels()));
        EXPECT_TRUE(copy->getOriginalSize().equals(original->getOriginalSize()));
    }
    EXPECT_TRUE(named->isRotated());
    // The longer form of create takes pixels, unlike the short one: (6, 10, 8, 4) halves to (3, 5,
    // 4, 2), and the original height 9 to 4.5 with nothing rounded off.
    EXPECT_TRUE(named->getRect().equals(Rect(3, 5, 4, 2)));
    EXPECT_EQ(named->getOffset(), Vec2(1.5f, -0.5f));
    EXPECT_TRUE(named->getOriginalSize().equals(Size(7, 4.5f)));
    EXPECT_EQ(held->getTexture(), texture);

    // A sprite's rectangle in points samples twice as many texels: (4, 8, 16, 8) of the 32-pixel
    // texture spans u 8/32 to 40/32 and v 16/32 to 32/32.
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture, Rect(4, 8, 16, 8));
    ASSERT_NE(sprite, nullptr);
    const engine::VertexQuad& quad = sprite->getQuad();
    EXPECT_FLOAT_EQ(quad.bl.texCoords.u, 0.25f);
    // The rectangle runs past the right edge of the texture, and the coordinate is left above 1
    // instead of being clamped.
    EXPECT_FLOAT_EQ(quad.tr.texCoords.u, 1.25f);
    // The top edge has the smaller v, because v grows downwards while the quad's own y grows
    // upwards.
    EXPECT_FLOAT_EQ(quad.tl.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(quad.bl.texCoords.v, 1.0f);
    texture->release();

    // A sheet's polygon corners are pixels: in points they are halved.
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Polygon corners are turned into points when the sheet is read, so the sheet has to be read
    // afresh under the scale of 2.
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFile(fixture("format3.plist"));
    SpriteFrame* poly = cache->getSpriteFrameByName("f3_poly");
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(poly->getPolygonInfo().getVertCount(), 3u);
    // These are the corners (0, 10), (10, 10) and (10, 0) of the same frame at a scale of 1, each
    // divided by 2.
    const Vec2 corners[3] = {Vec2(0, 5), Vec2(5, 5), Vec2(5, 0)};
    for (int i = 0; i < 3; ++i) {
        const engine::Vec3& v = poly->getPolygonInfo().triangles.verts[i].vertices;
        EXPECT_EQ(Vec2(v.x, v.y), corners[i]) << "corner " << i;
    }
    // Frames read at this scale must not outlive it: their halved corners would be wrong for a
    // test that runs at another one.
    cache->removeSpriteFrames();
    director()->setContentScaleFactor(oldScale);
}

} // namespace
