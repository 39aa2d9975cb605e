// The texture cache on llvmpipe, synchronous side: one texture per full path and the pixels that
// reach GL, textures made from images under a key, lookup, removal, renaming, reloading, the
// cache report, compressed containers with and without software decoding, and the director's
// use of the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>

#include "TextureTestSupport.h"
#include "director/Director.h"
#include "foundation/base/Configuration.h"
#include "foundation/base/Sanitizers.h"
#include "foundation/base/Value.h"
#include "support/ResidentSize.h"

namespace {

using engine::Image;
using engine::Texture2D;
using engine::TextureCache;
using texturetest::Bytes;
using texturetest::gradient;
using texturetest::premultiplied;
using texturetest::readTexture;
using texturetest::TextureCacheGLTest;
using PixelFormat = engine::Texture2D::PixelFormat;

// Readback starts at texture row 0, the file's first row, so it compares with the file's bytes.
using TextureCacheTest = TextureCacheGLTest;

TEST_F(TextureCacheTest, LoadsEachFullPathOnceWithTheDecodedPixels)
{
    // An alpha of 128 instead of 255 makes premultiplying change the colour bytes, so the
    // comparison with premultiplied(pixels) can tell a converted upload from a raw copy.
    const Bytes pixels = gradient(8, 4, 40, 128);
    const std::string full = png("a.png", 8, 4, pixels);

    Texture2D* texture = _cache->addImage("a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "owned by the cache, not autoreleased";
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(texture->getPixelsHigh(), 4);
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getPath(), full);
    EXPECT_EQ(readTexture(texture), premultiplied(pixels));

    // The relative name, its full path and the full path as a key all reach the one texture.
    EXPECT_EQ(_cache->addImage(full), texture);
    EXPECT_EQ(_cache->addImage("a.png"), texture);
    EXPECT_EQ(_cache->getTextureForKey("a.png"), texture);
    EXPECT_EQ(_cache->getTextureForKey(full), texture);
    EXPECT_EQ(_cache->getTextureFilePath(texture), full);
    // Equal pointers alone would not show a second entry stored under another spelling of the
    // path; the count does.
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 1>");

    const Bytes rgb = gradient(6, 6, 200);
    Texture2D* photo = _cache->addImage(jpeg("b.jpg", 6, 6, rgb));
    ASSERT_NE(photo, nullptr);
    // Converted to the director's default alpha pixel format like every image.
    EXPECT_EQ(photo->getPixelFormat(), PixelFormat::RGBA8888);
    // A JPEG has no alpha to multiply by, so the flag stays false although the texture's format
    // has an alpha channel.
    EXPECT_FALSE(photo->hasPremultipliedAlpha());
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 2>");
}

TEST_F(TextureCacheTest, BadNamesAndFilesGiveNullAndCacheNothing)
{
    raw("garbage.png", "this is not a picture at all");
    raw("empty.png", "");
    png("good.png", 2, 2, gradient(2, 2, 1));
    ASSERT_NE(_cache->addImage("good.png"), nullptr);

    // Each name goes through a load, a lookup and a reload. The lookup after the failed load shows
    // that no null entry was stored, and reloadTexture, which also loads files not yet cached, has
    // to report the failure by its result.
    for (const char* name : {"", "missing.png", "garbage.png", "empty.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(_cache->addImage(name), nullptr);
        EXPECT_EQ(_cache->getTextureForKey(name), nullptr);
        EXPECT_FALSE(_cache->reloadTexture(name));
    }
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 1>")
        << "a failure loses nothing loaded before";
}

TEST_F(TextureCacheTest, ImageUnderAKeyIsCachedOnceAndReturnedAutoreleased)
{
    const Bytes pixels = gradient(4, 4, 9);
    Image* image = new Image();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 4, 4, 8, false));
    // The second image holds the same bytes as the first, so reading pixels back could not tell
    // which one was used; only the pointer comparison below shows that the cached texture was
    // returned.
    Image* other = new Image();
    ASSERT_TRUE(other->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 4, 4, 8, false));

    Texture2D* texture = _cache->addImage(image, "/generated");
    ASSERT_NE(texture, nullptr);
    // Unlike a texture loaded by file name, which starts at a count of 1, this one also sits in
    // the autorelease pool.
    EXPECT_EQ(texture->getReferenceCount(), 2u) << "the cache's reference and the pool's";
    EXPECT_EQ(readTexture(texture), pixels);
    EXPECT_EQ(_cache->addImage(other, "/generated"), texture) << "the cached texture wins";
    EXPECT_EQ(_cache->addImage(nullptr, "/nothing"), nullptr);
    EXPECT_EQ(_cache->getTextureForKey("/nothing"), nullptr);

    // No frame runs here to empty the pool, so it is cleared by hand. The count falls from 2 to 1,
    // and the cache's reference is what keeps the texture valid for the checks that follow.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(_cache->getTextureForKey("/generated"), texture);
    // Both images were made with new, so the test holds a reference to each and gives it up
    // itself, including the one whose pixels were never used.
    image->release();
    other->release();
}

TEST_F(TextureCacheTest, RemovalKeepsWhatOthersStillHold)
{
    png("kept.png", 2, 2, gradient(2, 2, 1));
    png("unused.png", 2, 2, gradient(2, 2, 2));
    const std::string third = png("third.png", 2, 2, gradient(2, 2, 3));
    Texture2D* kept = _cache->addImage("kept.png");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(_cache->addImage("unused.png"), nullptr);
    kept->retain(); // as a sprite would

    // The two textures differ only in their reference counts: kept.png stands at 2 with the test's
    // retain, unused.png at 1 with the cache's alone. A count of 1 is what marks a texture as
    // unused.
    _cache->removeUnusedTextures();
    EXPECT_EQ(_cache->getTextureForKey("kept.png"), kept);
    EXPECT_EQ(_cache->getTextureForKey("unused.png"), nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 2u);

    // The test's own reference keeps the object valid after it leaves the cache; without it the
    // calls on kept below would read a destroyed texture. Passing null is allowed and changes
    // nothing.
    _cache->removeTexture(kept);
    _cache->removeTexture(nullptr);
    EXPECT_EQ(_cache->getTextureForKey("kept.png"), nullptr);
    EXPECT_EQ(_cache->getTextureFilePath(kept), "");
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the cache gave up its reference";
    kept->release();

    // By relative name and by full path.
    ASSERT_NE(_cache->addImage("third.png"), nullptr);
    _cache->removeTextureForKey("third.png");
    EXPECT_EQ(_cache->getTextureForKey(third), nullptr);
    // The file is loaded again so that the removal by full path has an entry to find; on an empty
    // cache the check after it would pass without proving anything.
    ASSERT_NE(_cache->addImage("third.png"), nullptr);
    _cache->removeTextureForKey(third);
    EXPECT_EQ(_cache->getTextureForKey("third.png"), nullptr);

    // The cache is empty at this point, so two textures go back in first to give removeAllTextures
    // something to remove.
    ASSERT_NE(_cache->addImage("unused.png"), nullptr);
    ASSERT_NE(_cache->addImage("kept.png"), nullptr);
    _cache->removeAllTextures();
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

// Large pictures loaded and dropped one after another give their memory back: after a dozen the
// process holds less than one picture more than it did after the first two. (Each passes through
// blocks of its size, which the allocator would otherwise serve from its heap and keep resident.)
TEST_F(TextureCacheTest, LargePicturesLoadedInTurnGiveTheirMemoryBack)
{
#ifdef ENGINE_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in quarantine";
#endif
    constexpr int kSide = 2048;
    constexpr int kFiles = 4;
    // Four bytes per pixel: 4 * 2048 * 2048 = 16777216 bytes, or 16 MiB for one decoded picture.
    constexpr double kPicture = 4.0 * kSide * kSide;
    for (int i = 0; i < kFiles; ++i)
        png("big" + std::to_string(i) + ".png", kSide, kSide,
            gradient(kSide, kSide, static_cast<uint8_t>(i)));
    // The pool is cleared after every load because no frame runs in this test; whatever a load
    // autoreleased would otherwise pile up and be measured as memory not given back. The ASSERT
    // inside returns from the lambda only, not from the test.
    auto loadAndDrop = [&](int i) {
        Texture2D* texture = _cache->addImage("big" + std::to_string(i) + ".png");
        ASSERT_NE(texture, nullptr);
        _cache->removeTexture(texture);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    };
    // Two loads before the baseline let one-time allocations happen first, so they are not counted
    // as growth.
    loadAndDrop(0);
    loadAndDrop(1);
    const double settled = test::residentBytes();
    double most = settled;
    // Three rounds of four files make twelve loads. Keeping one picture from each would add about
    // 192 MiB, far beyond the 16 MiB allowed. The highest reading is kept, not the last, so a rise
    // that later falls back still counts.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kFiles; ++i) {
            loadAndDrop(i);
            most = std::max(most, test::residentBytes());
        }
    }
    EXPECT_LT(most - settled, kPicture) << "settled at " << settled / 1048576 << " MiB";
}

// A rename keeps the Texture2D object, moves it to the new key and fills it with the new file's
// pixels, so whoever holds the pointer sees the new picture. The failing renames come first, while
// src.png is still cached, to show that they leave everything as it was.
TEST_F(TextureCacheTest, RenameMovesTheTextureAndReplacesItsPixels)
{
    const Bytes before = gradient(4, 4, 10);
    const Bytes after = gradient(4, 4, 250);
    const std::string src = png("src.png", 4, 4, before);
    const std::string dst = png("dst.png", 4, 4, after);
    // The file begins like a PNG and then breaks off, so it exists on disk but cannot be decoded.
    // The hex escape ends at the P, which is not a hex digit.
    raw("broken.png", "\x89PNG but no more");

    Texture2D* texture = _cache->addImage("src.png");
    ASSERT_NE(texture, nullptr);

    _cache->renameTextureWithKey("src.png", "broken.png");
    EXPECT_EQ(_cache->getTextureForKey(src), texture) << "an undecodable target changes nothing";
    EXPECT_EQ(readTexture(texture), before);
    // With no texture under the old key there is nothing to move, and the target file is not
    // loaded in its place.
    _cache->renameTextureWithKey("nowhere.png", "dst.png");
    EXPECT_EQ(_cache->getTextureForKey(dst), nullptr);

    _cache->renameTextureWithKey("src.png", "dst.png");
    EXPECT_EQ(_cache->getTextureForKey(src), nullptr);
    EXPECT_EQ(_cache->getTextureForKey(dst), texture);
    // The entry was moved, not copied: a second one would have added a reference.
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(readTexture(texture), after);

    // Renaming onto a key that holds another texture: that one leaves the cache, released.
    Texture2D* other = _cache->addImage("src.png");
    ASSERT_NE(other, nullptr);
    // The earlier rename left the src.png key free, so this load made a new texture instead of
    // finding the renamed one.
    ASSERT_NE(other, texture);
    // The rename below makes the cache drop this texture. The extra reference takes the count to
    // 2, so it falls to 1 and the object can still be inspected; without it the texture would be
    // destroyed.
    other->retain();
    _cache->renameTextureWithKey("dst.png", "src.png");
    EXPECT_EQ(_cache->getTextureForKey(src), texture);
    EXPECT_EQ(_cache->getTextureForKey(dst), nullptr);
    EXPECT_EQ(other->getReferenceCount(), 1u);
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 1>");
    other->release();
}

TEST_F(TextureCacheTest, ReloadDecodesTheFileAgainIntoTheSameTexture)
{
    const Bytes first = gradient(4, 2, 1);
    const Bytes second = gradient(4, 2, 77);
    png("r.png", 4, 2, first);

    EXPECT_TRUE(_cache->reloadTexture("r.png")) << "not cached yet: loaded";
    Texture2D* texture = _cache->getTextureForKey("r.png");
    ASSERT_NE(texture, nullptr);

    // The same name is overwritten with an image of the same size but other pixels, so only
    // reading the file again can produce the second set.
    png("r.png", 4, 2, second);
    EXPECT_TRUE(_cache->reloadTexture("r.png"));
    EXPECT_EQ(_cache->getTextureForKey("r.png"), texture);
    EXPECT_EQ(readTexture(texture), second);

    // When decoding fails, both the object and the pixels it already has must survive; the false
    // result is the only sign of the failure.
    raw("r.png", "no longer an image");
    EXPECT_FALSE(_cache->reloadTexture("r.png"));
    EXPECT_EQ(_cache->getTextureForKey("r.png"), texture) << "a failed reload keeps the texture";
    EXPECT_EQ(readTexture(texture), second);
}

TEST_F(TextureCacheTest, CachedTextureInfoCountsBitsAndKilobytes)
{
    png("big.png", 256, 256, gradient(256, 256, 3));
    Texture2D* texture = _cache->addImage("big.png");
    ASSERT_NE(texture, nullptr);
    // The expected size is 256 * 256 pixels * 32 bits / 8 = 262144 bytes = 256 KB, which is 0.25
    // MB in the total. The id is the texture's GL name, which is not fixed, so it is taken from
    // the texture itself.
    const std::string line = "\"" + _dir.file("big.png") +
                             "\" rc=1 id=" + std::to_string(texture->getName()) +
                             " 256 x 256 @ 32 bpp => 256 KB\n";
    const std::string total = "TextureCache dumpDebugInfo: 1 textures, for 256 KB (0.25 MB)\n";
    EXPECT_EQ(_cache->getCachedTextureInfo(), line + total);

    // The figures do not follow the process locale.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // German writes 0.25 as 0,25, which would show up in the MB figure. If the locale is not
    // installed, setlocale returns null and this part is skipped. The old name was copied to a
    // string because a later setlocale call may overwrite the storage it points to; restoring it
    // matters since the locale belongs to the whole process.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        EXPECT_EQ(_cache->getCachedTextureInfo(), line + total);
        std::setlocale(LC_ALL, previous.c_str());
    }

    _cache->removeAllTextures();
    EXPECT_EQ(_cache->getCachedTextureInfo(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
}

TEST_F(TextureCacheTest, NinePatchFilesGetTheirCapInsetsOnBothPaths)
{
    // Top row opaque at 3-6, left column opaque at rows 2-5: insets (3, 2, 4, 4) in pixels, and
    // points at this view's content scale factor of 1.
    Bytes pixels = gradient(10, 10, 0, 255);
    // Byte 4 * x + 3 is the alpha of pixel x in the top row. The opaque run starts at 3 and covers
    // 3, 4, 5 and 6, giving an inset x of 3 and a width of 4.
    for (int x = 0; x < 10; ++x)
        pixels[static_cast<size_t>(x) * 4 + 3] = (x >= 3 && x <= 6) ? 255 : 0;
    // A row is 10 pixels * 4 bytes = 40 bytes, so y * 40 + 3 is the alpha of the row's first
    // pixel. Rows 2 to 5 give an inset y of 2 and a height of 4. The loop starts at 1 because the
    // corner pixel was already set with the top row.
    for (int y = 1; y < 10; ++y)
        pixels[static_cast<size_t>(y) * 40 + 3] = (y >= 2 && y <= 5) ? 255 : 0;
    png("button.9.png", 10, 10, pixels);
    // Identical pixels under a name without the .9 part show that the file name, not the border,
    // decides whether insets are read.
    png("plain.png", 10, 10, pixels);

    Texture2D* plain = _cache->addImage("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isContain9PatchInfo());

    Texture2D* sync = _cache->addImage("button.9.png");
    ASSERT_NE(sync, nullptr);
    ASSERT_TRUE(sync->isContain9PatchInfo());
    EXPECT_TRUE(sync->getSpriteFrameCapInset(nullptr).equals(engine::Rect(3, 2, 4, 4)));

    // While the texture is cached, an asynchronous request would be answered at once with this
    // same object, so it is removed to send the file through the loader thread.
    _cache->removeTexture(sync);
    Texture2D* async = nullptr;
    _cache->addImageAsync("button.9.png", [&async](Texture2D* texture) { async = texture; });
    ASSERT_TRUE(test::frameUntil([&] { return async != nullptr; }, "the asynchronous load's callback"));
    ASSERT_TRUE(async->isContain9PatchInfo());
    EXPECT_TRUE(async->getSpriteFrameCapInset(nullptr).equals(engine::Rect(3, 2, 4, 4)));
}

// PVRTC is the one compressed format textures can be made in on this platform, and llvmpipe
// cannot sample it: kept compressed the upload is refused, decoded in software it succeeds.
TEST_F(TextureCacheTest, CompressedPVRTCUploadsOnlyWhenDecodedInSoftware)
{
    const std::string full = raw("tile.pvr", texturetest::pvrtc4File(8, 8));

    Image::TextureSupport gpuWithPVRTC;
    gpuWithPVRTC.npot = true;
    gpuWithPVRTC.pvrtc = true;
    Image::setTextureSupportOverride(&gpuWithPVRTC);
    EXPECT_EQ(_cache->addImage("tile.pvr"), nullptr);
    // The refused upload leaves no entry behind, which lets the same name be loaded again below
    // under the other support settings.
    EXPECT_EQ(_cache->getTextureForKey("tile.pvr"), nullptr);

    Image::TextureSupport gpuWithout;
    gpuWithout.npot = true;
    Image::setTextureSupportOverride(&gpuWithout);
    // The expected pixels come from decoding the file directly, without the cache. This has to
    // follow the override: with PVRTC support still on, the image would stay compressed, which the
    // render format check would catch.
    Image* decoded = new Image();
    ASSERT_TRUE(decoded->initWithImageFile(full));
    ASSERT_EQ(decoded->getRenderFormat(), PixelFormat::RGBA8888);
    // The bytes are copied out because the pointer from getData belongs to the image, which is
    // released on the next line.
    const Bytes expected(decoded->getData(), decoded->getData() + decoded->getDataLen());
    decoded->release();

    Texture2D* texture = _cache->addImage("tile.pvr");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_TRUE(texture->hasPremultipliedAlpha()) << "the header's flag";
    EXPECT_EQ(readTexture(texture), expected);
    EXPECT_EQ(_cache->getTextureForKey(full), texture);
}

using DirectorTextureCacheTest = TextureCacheGLTest;

// Purging may make the sprite-frame cache, which then stays.
TEST_F(DirectorTextureCacheTest, PurgeRemovesUnusedTexturesAndLogsTheReportKeepsSingletons)
{
    engine::Director* director = engine::Director::getInstance();
    TextureCache* cache = director->getTextureCache();
    ASSERT_NE(cache, nullptr);
    png("held.png", 2, 2, gradient(2, 2, 5));
    png("loose.png", 2, 2, gradient(2, 2, 6));
    Texture2D* held = cache->addImage("held.png");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(cache->addImage("loose.png"), nullptr);
    // This takes held.png to a count of 2 while loose.png stays at 1, so the purge removes only
    // the latter, and the report must then show rc=2.
    held->retain();

    // The capture has to exist before the purge, since the report is logged during that call.
    test::LogCapture capture;
    director->purgeCachedData();
    const std::string logged = capture.take();
    EXPECT_EQ(cache->getTextureForKey("loose.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("held.png"), held);
    EXPECT_NE(logged.find("\"" + _dir.file("held.png") + "\" rc=2"), std::string::npos) << logged;
    EXPECT_NE(logged.find("TextureCache dumpDebugInfo:"), std::string::npos) << logged;

    // The director's cache is not released by this test, so the texture is taken out by hand:
    // removal brings the count from 2 to 1 and the release below frees it.
    cache->removeTexture(held);
    held->release();
}

TEST_F(DirectorTextureCacheTest, ConfigurationSetsThePVRv2PremultipliedFlag)
{
    // A 4 x 4 RGBA8888 PVR version 2 file, which cannot say itself whether it is premultiplied.
    std::string bytes(52, '\0');
    // Writes a value least significant byte first, whatever the byte order of the machine: 52
    // becomes the bytes 0x34, 0, 0, 0.
    auto put32 = [&bytes](size_t offset, uint32_t value) {
        for (size_t i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // The first word is the header's own length, matching the 52 bytes allocated above. The 64
    // written at offset 20 is the pixel data's length, 4 * 4 pixels * 4 bytes, and as many bytes
    // are appended after the header.
    put32(0, 52);
    put32(4, 4);
    put32(8, 4);
    put32(16, 0x12);
    put32(20, 64);
    put32(24, 32);
    // Four characters replace four, so the header stays 52 bytes long and the pixel data begins
    // where it should.
    bytes.replace(44, 4, "PVR!");
    bytes += std::string(64, '\x40');
    const std::string full = raw("v2.pvr", bytes);

    engine::Director* director = engine::Director::getInstance();
    engine::Configuration* configuration = engine::Configuration::getInstance();
    // Trying both values means that neither a built-in default nor a setting left from before can
    // pass the test by itself.
    for (bool premultipliedSetting : {true, false}) {
        SCOPED_TRACE(premultipliedSetting);
        configuration->setValue("engine.texture.pvrv2_has_alpha_premultiplied",
                                engine::Value(premultipliedSetting));
        // The director hands the setting on when it reads its defaults, so this call must come
        // after setValue and before the image is decoded.
        director->setDefaultValues();
        // The flag is settled when the file is decoded, so each setting needs a new image.
        Image* image = new Image();
        ASSERT_TRUE(image->initWithImageFile(full));
        EXPECT_EQ(image->hasPremultipliedAlpha(), premultipliedSetting);
        image->release();
    }
    configuration->setValue("engine.texture.pvrv2_has_alpha_premultiplied", engine::Value(false));
}

} // namespace
