// Material scripts: every pass and texture-unit property, every blend word, first-name-wins, the
// folder walk (".material" in any letter case, other extensions skipped, loaded once).
#include <gtest/gtest.h>

#include <string>

#include "ParticleTestSupport.h"
#include "TestSupport.h"
#include "particles3d/PUMaterialCache.h"
#include "particles3d/PUScriptCompiler.h"
#include "platform/FileUtils.h"

using engine::BlendFunc;
using engine::PUMaterial;
using engine::PUMaterialCache;
using engine::Vec4;
using particletest::resDir;

namespace {

// Each component is compared on its own with EXPECT_FLOAT_EQ, so a small rounding difference
// passes and a failure names the component that differs. The checks are not fatal: the calling
// test goes on to its other properties, and `what` tells which colour was meant.
void expectColour(const Vec4& actual, const Vec4& expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
    EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
}

class MaterialScripts : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The cache is a singleton, so the materials
    // loaded here serve every test below, and whatever one test adds to the cache is still there
    // for the next.
    static void SetUpTestSuite()
    {
        engine::FileUtils::getInstance()->addSearchPath(resDir() + "/");
        ASSERT_TRUE(PUMaterialCache::getInstance()->loadMaterialFile(resDir() +
                                                                     "/materials/all_properties.material"));
    }
    // Looks a material up by name and records a failure when it is unknown, but still returns the
    // null. A fatal ASSERT cannot be used in a function that returns a value, so a test that reads
    // fields asserts the result itself.
    static PUMaterial* material(const std::string& name)
    {
        PUMaterial* found = PUMaterialCache::getInstance()->getMaterial(name);
        EXPECT_TRUE(found) << name;
        return found;
    }
};

TEST_F(MaterialScripts, EveryPassAndTextureUnitProperty)
{
    PUMaterial* spark = material("Spark");
    ASSERT_TRUE(spark);
    EXPECT_EQ(spark->fileName, resDir() + "/materials/all_properties.material");
    EXPECT_FALSE(spark->lightingEnabled);
    expectColour(spark->ambientColor, Vec4(0.1f, 0.2f, 0.3f, 0.4f), "ambient");
    expectColour(spark->diffuseColor, Vec4(0.5f, 0.6f, 0.7f, 0.8f), "diffuse");
    expectColour(spark->specularColor, Vec4(0.9f, 0.8f, 0.7f, 0.6f), "specular");
    EXPECT_FLOAT_EQ(spark->shininess, 12);
    expectColour(spark->emissiveColor, Vec4(0.25f, 0.5f, 0.75f, 1), "emissive");
    // The second "Spark" of the file asked for alpha blending; the first one stays.
    EXPECT_EQ(spark->blendFunc, (BlendFunc{GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR}));
    EXPECT_FALSE(spark->depthTest);
    EXPECT_FALSE(spark->depthWrite);
    // The space belongs to the file name: the name must arrive whole and not end at its first
    // word.
    EXPECT_EQ(spark->textureFile, "spark sheet.png");
    EXPECT_EQ(spark->wrapMode, static_cast<GLuint>(GL_MIRRORED_REPEAT));
}

TEST_F(MaterialScripts, DefaultsAndMalformedProperties)
{
    PUMaterial* defaults = material("Defaults");
    ASSERT_TRUE(defaults);
    EXPECT_TRUE(defaults->lightingEnabled);
    expectColour(defaults->ambientColor, Vec4(1, 1, 1, 1), "ambient");
    expectColour(defaults->specularColor, Vec4(0, 0, 0, 0), "specular");
    // ONE and ZERO write the source over the destination unchanged, so a material that names no
    // blending is drawn opaque.
    EXPECT_EQ(defaults->blendFunc, (BlendFunc{GL_ONE, GL_ZERO}));
    EXPECT_TRUE(defaults->depthTest);
    EXPECT_TRUE(defaults->depthWrite);
    EXPECT_EQ(defaults->wrapMode, static_cast<GLuint>(GL_CLAMP_TO_EDGE));

    PUMaterial* partial = material("Partial");
    ASSERT_TRUE(partial);
    // A list that is too short leaves the whole colour at its default of four ones; the numbers
    // that were given are not written into the first components. Specular differs: a word in the
    // list yields 0 in its own place and the later numbers do not move up.
    expectColour(partial->ambientColor, Vec4(1, 1, 1, 1), "three ambient numbers are refused");
    expectColour(partial->specularColor, Vec4(1, 0, 1, 1), "a word keeps its position in specular");
    EXPECT_FLOAT_EQ(partial->shininess, 0);
    EXPECT_TRUE(partial->lightingEnabled) << "\"On\" is not \"on\"";
    EXPECT_TRUE(partial->depthTest);
    EXPECT_EQ(partial->wrapMode, static_cast<GLuint>(GL_REPEAT))
        << "the second pass writes the same material";
    EXPECT_EQ(partial->textureFile, "");

    // Any top-level object becomes a material; a top-level property does not.
    EXPECT_TRUE(material("AnyClass"));
    // An unknown name gives null. Both the property's name and its value are asked for, so neither
    // of them may have been taken for a material.
    EXPECT_EQ(PUMaterialCache::getInstance()->getMaterial("top_level_property"), nullptr);
    EXPECT_EQ(PUMaterialCache::getInstance()->getMaterial("1"), nullptr);
}

TEST_F(MaterialScripts, BlendWords)
{
    // Each row is one material of the shared file with the source and destination factors expected
    // of it. The pair ONE, ZERO in rows 1, 4, 6 and 9 is also what a material without any blend
    // word has.
    struct Case {
        const char* name;
        GLenum src;
        GLenum dst;
    } cases[] = {
        {"Blend1", GL_ONE, GL_ZERO},
        {"Blend2", GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR},
        {"Blend3", GL_DST_COLOR, GL_ZERO},
        {"Blend4", GL_ONE, GL_ZERO},
        {"Blend5", GL_SRC_COLOR, GL_ONE},
        {"Blend6", GL_ONE, GL_ZERO},
        {"Blend7", GL_DST_COLOR, GL_SRC_COLOR},
        {"Blend8", GL_ONE, GL_DST_COLOR},
        {"Blend9", GL_ONE, GL_ZERO},
    };
    for (const Case& c : cases) {
        PUMaterial* found = material(c.name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->blendFunc, (BlendFunc{c.src, c.dst})) << c.name;
    }
}

// Loading the same path again still reports success, and the pointer held from before must be the
// one the cache returns afterwards. A path with no file behind it reports false.
TEST_F(MaterialScripts, AFileIsTranslatedOnce)
{
    PUMaterial* before = material("Blend3");
    EXPECT_TRUE(
        PUMaterialCache::getInstance()->loadMaterialFile(resDir() + "/materials/all_properties.material"));
    EXPECT_EQ(material("Blend3"), before);
    EXPECT_FALSE(PUMaterialCache::getInstance()->loadMaterialFile(resDir() + "/materials/none.material"));
}

// The walk covers the folder that also holds the file loaded in SetUpTestSuite. CrLf and Cr are
// looked up only after it.
TEST_F(MaterialScripts, FolderWalkFindsEveryLetterCaseSkipsOtherExtensionsKeepsSingletons)
{
    PUMaterialCache::getInstance()->loadMaterialFolder(resDir() + "/materials");
    PUMaterial* crlf = material("CrLf");
    ASSERT_TRUE(crlf);
    EXPECT_EQ(crlf->blendFunc, (BlendFunc{GL_ONE, GL_ONE}));
    PUMaterial* cr = material("Cr");
    ASSERT_TRUE(cr);
    EXPECT_FALSE(cr->depthWrite);
    EXPECT_EQ(PUMaterialCache::getInstance()->getMaterial("NotLoaded"), nullptr);
    // Walking again translates nothing twice: the same objects come back.
    PUMaterialCache::getInstance()->loadMaterialFolder(resDir() + "/materials");
    EXPECT_EQ(material("CrLf"), crlf);
}

TEST_F(MaterialScripts, AFolderOutsideTheRootsIsRefusedWithOneLine)
{
    test::TempDir outside;
    // The text is a complete, empty material, so the null lookup at the end comes from the refused
    // folder and not from a script that could not be read. The folder is never added as a search
    // path.
    outside.write("materials/x.material", "material OutsideRoots\n{\n}\n");
    test::LogCapture capture;
    PUMaterialCache::getInstance()->loadMaterialFolder(outside.file("materials"));
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_EQ(PUMaterialCache::getInstance()->getMaterial("OutsideRoots"), nullptr);
}

} // namespace
