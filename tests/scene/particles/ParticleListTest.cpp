// Particle property lists written by Python's plistlib: every key of both formats, the embedded
// gzip and zlib textures, where texture names are looked for, and lists that are refused or
// capped.
#include <algorithm>
#include <string>

#include "ParticlesTestSupport.h"
#include "foundation/base/Value.h"

namespace particletest {
namespace {

using engine::ParticleSystem;
using engine::Vec2;

// Loads particle property lists, from fixture files or from a dictionary, and checks what the
// systems made of them. Accepted lists are checked through the system's getters, and their
// textures through the texture cache, which tells the file or key a texture came from. Refused
// lists and refused texture names are loaded under a LogCapture, whose text is then searched for
// the reason and the file. Search paths belong to the shared FileUtils instance, so a test that
// passes relative names sets them first, while the others pass full paths built by fixture().
class ParticleListTest : public ParticlesGLTest {};

// Neighbouring settings have different values, such as speed 60 with variance 6 and radial 4 with
// variance 0.5, so a key read into the wrong setting shows up.
TEST_F(ParticleListTest, TheOlderFormatFillsEveryGravitySetting)
{
    engine::FileUtils::getInstance()->setSearchPaths({fixturesFolder()});
    ProbeSystem* system = ProbeSystem::createFromFile("gravity.plist");
    ASSERT_NE(system, nullptr);

    // The system was given a bare name, but it reports the full path at which the list was found.
    EXPECT_EQ(system->getResourceFile(), fixture("gravity.plist"));
    EXPECT_EQ(system->getTotalParticles(), 40);
    EXPECT_FLOAT_EQ(system->getAngle(), 90.0f);
    EXPECT_FLOAT_EQ(system->getAngleVar(), 10.0f);
    EXPECT_FLOAT_EQ(system->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_FLOAT_EQ(system->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(system->getStartColorVar().g, 0.1f);
    EXPECT_FLOAT_EQ(system->getEndColor().b, 1.0f);
    EXPECT_FLOAT_EQ(system->getEndColor().a, 0.5f);
    EXPECT_FLOAT_EQ(system->getStartSize(), 16.0f);
    EXPECT_FLOAT_EQ(system->getStartSizeVar(), 2.0f);
    EXPECT_FLOAT_EQ(system->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize);
    // The list places the node; the emission origin stays at the node's origin.
    EXPECT_EQ(system->getPosition(), Vec2(120.0f, 80.0f));
    EXPECT_EQ(system->getSourcePosition(), Vec2::ZERO);
    EXPECT_EQ(system->getPosVar(), Vec2(5.0f, 3.0f));
    EXPECT_FLOAT_EQ(system->getStartSpin(), 10.0f);
    EXPECT_FLOAT_EQ(system->getEndSpinVar(), 2.0f);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::gravityMode);
    EXPECT_EQ(system->getGravity(), Vec2(0.0f, -50.0f));
    EXPECT_FLOAT_EQ(system->getSpeed(), 60.0f);
    EXPECT_FLOAT_EQ(system->getSpeedVar(), 6.0f);
    EXPECT_FLOAT_EQ(system->getRadialAccel(), 4.0f);
    EXPECT_FLOAT_EQ(system->getRadialAccelVar(), 0.5f);
    EXPECT_FLOAT_EQ(system->getTangentialAccel(), -3.0f);
    EXPECT_FLOAT_EQ(system->getTangentialAccelVar(), 0.25f);
    EXPECT_TRUE(system->getRotationIsDir());
    EXPECT_FLOAT_EQ(system->getLife(), 2.0f);
    EXPECT_FLOAT_EQ(system->getLifeVar(), 0.5f);
    // The rate matches the 40 particles spread over the 2 s life.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 20.0f);
    // 1 is also the result when the key is absent, as the dictionary test below shows; the radius
    // lists give -1.
    EXPECT_EQ(system->yCoordFlipped(), 1);
    EXPECT_TRUE(system->configName().empty());

    // The texture file beside the list; a texture without premultiplied alpha keeps (770, 771).
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(textureCache()->getTextureFilePath(system->getTexture()), fixture("dot.png"));
    // 770 and 771 are the numeric values of these two GL constants.
    EXPECT_EQ(system->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(system->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
}

// The expected values of the two rows differ by a dropped fraction: 12.9 becomes 12, 3.7 becomes 3
// and 45.6 becomes 45, so the number is cut and not rounded. Variances keep their fraction in both
// formats, as 1.5 shows.
TEST_F(ParticleListTest, TheNewerFormatReadsWholeNumbersWhereTheOlderReadsReals)
{
    // This is the folder above the particle fixtures, so the names below carry the particles/
    // prefix.
    engine::FileUtils::getInstance()->setSearchPaths({test::fixturesDir()});
    // Holds just the settings that differ between the formats; everything else is checked against
    // the same literals for both files.
    struct Case {
        const char* file;
        float startRadius;
        float endRadius;
        float rotatePerSecond;
    };
    const Case cases[] = {
        {"particles/radius.plist", 12.0f, 3.0f, 45.0f},     // binary, with "configName"
        {"particles/radius_old.plist", 12.9f, 3.7f, 45.6f}, // XML, without
    };
    for (const Case& c : cases) {
        ProbeSystem* system = ProbeSystem::createFromFile(c.file);
        ASSERT_NE(system, nullptr) << c.file;
        EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::radiusMode) << c.file;
        EXPECT_FLOAT_EQ(system->getStartRadius(), c.startRadius) << c.file;
        EXPECT_FLOAT_EQ(system->getStartRadiusVar(), 1.5f) << c.file;
        EXPECT_FLOAT_EQ(system->getEndRadius(), c.endRadius) << c.file;
        EXPECT_FLOAT_EQ(system->getEndRadiusVar(), 0.0f) << c.file; // "minRadiusVariance" absent
        EXPECT_FLOAT_EQ(system->getRotatePerSecond(), c.rotatePerSecond) << c.file;
        EXPECT_FLOAT_EQ(system->getRotatePerSecondVar(), 2.0f) << c.file;
        // The factors and the additive flag checked below have to agree: this pair is what counts
        // as additive.
        EXPECT_EQ(system->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA)) << c.file;
        EXPECT_EQ(system->getBlendFunc().dst, static_cast<GLenum>(GL_ONE)) << c.file;
        EXPECT_TRUE(system->isBlendAdditive()) << c.file;
        EXPECT_EQ(system->yCoordFlipped(), -1) << c.file;
        EXPECT_FLOAT_EQ(system->getEmissionRate(), 10.0f) << c.file;
        // "elsewhere/dot.png" is taken from the list's own folder.
        ASSERT_NE(system->getTexture(), nullptr) << c.file;
        EXPECT_EQ(textureCache()->getTextureFilePath(system->getTexture()), fixture("dot.png")) << c.file;
    }
}

// The loader's lookups insert an empty value for an absent key, and they work on the caller's own
// map, so list has grown after the call.
TEST_F(ParticleListTest, MissingKeysReadAsZeroAndAreAddedToTheCallersDictionary)
{
    engine::ValueMap list;
    // The count has to be present, since a list without it is refused (no_max.plist in the last
    // test).
    list["maxParticles"] = engine::Value(5);
    list["particleLifespan"] = engine::Value(1.0f);
    ProbeSystem* system = ProbeSystem::createFromDictionary(list);
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->getSpeed(), 0.0f);
    EXPECT_EQ(system->getPosition(), Vec2::ZERO);
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_EQ(system->yCoordFlipped(), 1);
    // This has to come before the subscript on the next line, which would itself insert the key
    // with an empty value and so pass without the loader having done anything.
    ASSERT_NE(list.find("speedVariance"), list.end());
    EXPECT_EQ(list["speedVariance"].getType(), engine::Value::Type::NONE);
    EXPECT_NE(list.find("textureFileName"), list.end());
    // Looked up without inserting.
    EXPECT_EQ(list.find("textureImageData"), list.end());
    EXPECT_EQ(list.find("yCoordFlipped"), list.end());
}

// Both lists name a texture file, missing.png, and carry a 2 by 2 picture that is used in its
// place.
TEST_F(ParticleListTest, EmbeddedTexturesInflateFromGzipAndZlib)
{
    for (const char* name : {"embedded_gzip.plist", "embedded_zlib.plist"}) {
        engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(fixture(name));
        ASSERT_NE(system, nullptr) << name;
        engine::Texture2D* texture = system->getTexture();
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->getPixelsWide(), 2) << name;
        EXPECT_EQ(texture->getPixelsHigh(), 2) << name;
        // Cached under the list's path and the name it gives.
        EXPECT_EQ(textureCache()->getTextureForKey(fixture(name) + fixturesFolder() + "missing.png"), texture)
            << name;
    }
}

TEST_F(ParticleListTest, TextureNamesAreLookedForInTheListsFolderOnly)
{
    // The green dot beside the nested list, not the white one of the folder above; a name with a
    // folder of its own ("elsewhere/dot.png") is taken from the list's folder by its last part.
    engine::FileUtils::getInstance()->setSearchPaths({fixturesFolder()});
    // Each pair holds the name passed to create and the texture expected, relative to the fixtures
    // folder. The search path set above contains a dot.png of its own, so a lookup through the
    // search paths would find the wrong file for the nested list. The relative and the full name
    // of that list must lead to the same texture.
    const std::pair<std::string, std::string> lists[] = {
        {"nested/inner.plist", "nested/dot.png"},
        {fixture("nested/inner.plist"), "nested/dot.png"},
        {fixture("radius.plist"), "dot.png"},
    };
    for (const auto& [file, texture] : lists) {
        engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(file);
        ASSERT_NE(system, nullptr) << file;
        ASSERT_NE(system->getTexture(), nullptr) << file;
        EXPECT_EQ(textureCache()->getTextureFilePath(system->getTexture()), fixture(texture)) << file;
    }
    // A dictionary handed over with a folder names its texture there, by the name's last part too.
    engine::ValueMap dictionary =
        engine::FileUtils::getInstance()->getValueMapFromFile(fixture("radius.plist"));
    // The same radius.plist took dot.png from its own folder in the loop above. Here the folder
    // argument decides, so the result moves to nested/.
    engine::ParticleSystemQuad* handed = engine::ParticleSystemQuad::create();
    ASSERT_TRUE(handed->initWithDictionary(dictionary, fixture("nested/")));
    ASSERT_NE(handed->getTexture(), nullptr);
    EXPECT_EQ(textureCache()->getTextureFilePath(handed->getTexture()), fixture("nested/dot.png"));

    // Names that leave the folder are refused with one line; the list still loads, falling back
    // to its embedded picture when it has one.
    struct Case {
        // A bare name, resolved through the search path set at the top of the test.
        const char* file;
        bool embeddedFallback;
    };
    // The type is written out for each element because a list of bare braces gives the loop no
    // type to deduce.
    for (const Case& c : {Case{"outside_relative.plist", false}, Case{"outside_absolute.plist", true}}) {
        // A new capture for each file, read straight after the load, keeps the line count below to
        // what this one load wrote.
        test::LogCapture capture;
        engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(c.file);
        const std::string log = capture.take();
        ASSERT_NE(system, nullptr) << c.file;
        EXPECT_NE(log.find(c.file), std::string::npos) << log;
        EXPECT_NE(log.find("refused"), std::string::npos) << log;
        // Falling back to the embedded picture must not add a second line, so the count is the
        // same for both files.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        if (c.embeddedFallback) {
            ASSERT_NE(system->getTexture(), nullptr) << c.file;
            EXPECT_EQ(system->getTexture()->getPixelsWide(), 2) << c.file;
        } else {
            // Refusing the name does not refuse the list: the system exists, just without a
            // texture.
            EXPECT_EQ(system->getTexture(), nullptr) << c.file;
        }
    }
}

TEST_F(ParticleListTest, BadListsAreRefusedOrCappedWithALogLine)
{
    // The reason is a fragment of the log text, so the wording around it can change without
    // breaking the test.
    struct Case {
        const char* file;
        bool loads;
        const char* reason;
    };
    // Faults in the count, the emitter type or the embedded texture give no system at all, while
    // too large a count is lowered and the list still loads. The 16384 in that row is the value of
    // kMaxTotalParticles written as text, so the two have to change together.
    const Case cases[] = {
        {"negative.plist", false, "\"maxParticles\" is -5"},
        {"no_max.plist", false, "no \"maxParticles\""},
        {"bad_emitter.plist", false, "\"emitterType\" 7"},
        {"bad_base64.plist", false, "not base64"},
        {"bad_inflate.plist", false, "does not inflate"},
        {"bomb.plist", false, "does not inflate"},
        {"bad_image.plist", false, "no image"},
        {"huge.plist", true, "capped to 16384"},
        {"not_there.plist", false, "cannot be found"},
    };
    for (const Case& c : cases) {
        test::LogCapture capture;
        engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(fixture(c.file));
        const std::string log = capture.take();
        EXPECT_EQ(system != nullptr, c.loads) << c.file;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.file << ": " << log;
        EXPECT_NE(log.find(c.file), std::string::npos) << c.file << ": " << log;
        // Null is the expected result for the refused rows, and the checks above do not stop the
        // test, so the pointer is tested before use.
        if (system) {
            EXPECT_EQ(system->getTotalParticles(), ParticleSystem::kMaxTotalParticles);
            // At this rate one step of 1/60 s calls for over 16 million particles, so the count
            // must stop exactly at the capped capacity.
            system->setEmissionRate(1e9f);
            system->update(1.0f / 60.0f);
            EXPECT_EQ(system->getParticleCount(), ParticleSystem::kMaxTotalParticles);
        }
    }
}

} // namespace
} // namespace particletest
