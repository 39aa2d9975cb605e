// Hostile particle and material scripts, written at test time by make_particle_scripts.py: none
// crashes or hangs, each refused file logs one line, links and folders outside the resource roots
// are never read, and what was loaded before stays intact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "director/Director.h"
#include "particles3d/PUMaterialCache.h"
#include "particles3d/PUParticleSystem3D.h"
#include "particles3d/PUScriptCompiler.h"
#include "platform/FileUtils.h"

using namespace engine;

namespace {

class HostileScripts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Director::getInstance();
        out = new test::TempDir();
        const std::string writer = test::fixturesDir() + "/particles3d/make_particle_scripts.py";
        ASSERT_EQ(std::system(("python3 '" + writer + "' '" + out->path() + "'").c_str()), 0);
        FileUtils::getInstance()->addSearchPath(root() + "/");
    }
    static void TearDownTestSuite()
    {
        delete out;
        out = nullptr;
    }
    static std::string root() { return out->path() + "/root"; }
    static std::string script(const std::string& name) { return root() + "/fx/" + name; }
    static int compileLines(const std::string& path, bool* yielded = nullptr)
    {
        test::LogCapture capture;
        bool first = false;
        const PUAbstractNodeList* nodes = PUScriptCompiler::getInstance()->compile(path, first);
        if (yielded)
            *yielded = nodes != nullptr;
        return capture.lineCount();
    }
    static inline test::TempDir* out = nullptr;
};

TEST_F(HostileScripts, OversizedScriptsAreRefusedWithOneLine)
{
    for (const char* name : {"deep_braces.pu", "million_tokens.pu", "over_cap.pu"}) {
        bool yielded = true;
        EXPECT_EQ(compileLines(script(name), &yielded), 1) << name;
        EXPECT_FALSE(yielded) << name;
        // Refused files are not cached: asking again refuses again, with its line.
        EXPECT_EQ(compileLines(script(name)), 1) << name;
    }
}

TEST_F(HostileScripts, CutOffTextsStillCompile)
{
    struct Case {
        const char* name;
        int lines;
    } cases[] = {
        {"unterminated_string.pu", 1},
        {"unterminated_comment.pu", 0},
        {"import_cut.pu", 2},
        {"import_cut_source.pu", 1},
        {"set_cut.pu", 1},
        {"binary.pu", -1},
    };
    for (const Case& c : cases) {
        const int lines = compileLines(script(c.name));
        if (c.lines >= 0) {
            EXPECT_EQ(lines, c.lines) << c.name;
        }
    }
}

TEST_F(HostileScripts, EveryCutOfAScriptCompilesOrIsRefusedWithOneLine)
{
    const std::string whole = test::readFile(test::fixturesDir() + "/particles3d/res/fx/material_inside.pu");
    ASSERT_GT(whole.size(), 100u);
    test::TempDir cuts;
    int refused = 0;
    for (size_t length = 0; length <= whole.size(); ++length) {
        bool yielded = false;
        const int lines = compileLines(
            cuts.write("cut" + std::to_string(length) + ".pu", whole.substr(0, length)), &yielded);
        if (!yielded) {
            ++refused;
            EXPECT_EQ(lines, 1) << "cut at " << length;
        }
    }
    // The cuts inside the first comment hold no script at all.
    EXPECT_GT(refused, 10);
    bool yielded = true;
    EXPECT_EQ(compileLines(cuts.path() + "/missing.pu", &yielded), 1);
    EXPECT_FALSE(yielded);
}

TEST_F(HostileScripts, SystemsFromHostileScriptsKeepsSingletons)
{
    FileUtils::getInstance()->addSearchPath(test::fixturesDir() + "/particles3d/res/");
    PUParticleSystem3D* before = PUParticleSystem3D::create("fx/two_techniques.pu");
    ASSERT_TRUE(before);
    PUMaterial* spark = PUMaterialCache::getInstance()->getMaterial("Spark");
    ASSERT_TRUE(spark);
    const GLenum sparkSource = spark->blendFunc.src;

    struct Case {
        const char* name;
        unsigned quota;
        unsigned emitterQuota;
        unsigned techniqueQuota;
    } cases[] = {
        {"self_emitting.pu", 500, 50, 10},
        {"mutual_emitting.pu", 500, 50, 10},
        {"quota_max.pu", 4294967295u, 50, 4294967295u},
        {"minus_one.pu", 500, 50, 10},
        {"comma_decimal.pu", 500, 50, 10},
    };
    for (const Case& c : cases) {
        PUParticleSystem3D* system = PUParticleSystem3D::create(script(c.name));
        ASSERT_TRUE(system) << c.name;
        ASSERT_EQ(system->getChildrenCount(), c.name == std::string("mutual_emitting.pu") ? 2u : 1u)
            << c.name;
        auto* technique = static_cast<PUParticleSystem3D*>(system->getChildren().at(0));
        EXPECT_EQ(technique->getParticleQuota(), c.quota) << c.name;
        EXPECT_EQ(technique->getEmittedEmitterQuota(), c.emitterQuota) << c.name;
        EXPECT_EQ(technique->getEmittedSystemQuota(), c.techniqueQuota) << c.name;
        test::LogCapture capture;
        system->startParticleSystem();
        for (int frame = 0; frame < 3; ++frame) {
            system->update(0.1f);
            for (Node* child : system->getChildren())
                child->update(0.1f);
        }
        EXPECT_LE(capture.lineCount(), 1) << c.name;
        system->stopParticleSystem();
    }
    PUParticleSystem3D* comma = PUParticleSystem3D::create(script("comma_decimal.pu"));
    ASSERT_TRUE(comma);
    auto* commaTechnique = static_cast<PUParticleSystem3D*>(comma->getChildren().at(0));
    // "1,5" reads as 1 in the "C" form, and so does the scale velocity.
    EXPECT_FLOAT_EQ(commaTechnique->getDefaultWidth(), 1);
    EXPECT_FLOAT_EQ(commaTechnique->getMaxVelocity(), 2);
    EXPECT_FLOAT_EQ(comma->getParticleSystemScaleVelocity(), 0);

    // What was loaded before is untouched.
    EXPECT_EQ(before->getChildrenCount(), 2u);
    EXPECT_EQ(PUMaterialCache::getInstance()->getMaterial("Spark"), spark);
    EXPECT_EQ(spark->blendFunc.src, sparkSource);
}

TEST_F(HostileScripts, ComponentsOutsideTheirFamilysObjectAttachToNothing)
{
    // Only the "system" object becomes the system, and a handler placed straight in a technique
    // belongs to no observer: none of them is taken for an object of another class.
    PUParticleSystem3D* system = PUParticleSystem3D::create(script("out_of_place.pu"));
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getName(), "placed");
    ASSERT_EQ(system->getChildrenCount(), 1u);
    auto* technique = static_cast<PUParticleSystem3D*>(system->getChildren().at(0));
    EXPECT_TRUE(technique->getEmitters().empty());
    EXPECT_TRUE(technique->getObservers().empty());
}

TEST_F(HostileScripts, ComponentsWithZeroVectorsReversedRangesAndCountsPastTheirCapsStayFinite)
{
    test::LogCapture capture;
    PUParticleSystem3D* system = PUParticleSystem3D::create(script("hostile_components.pu"));
    // The model outside the roots, the octaves and the path points: one line each.
    EXPECT_EQ(capture.lineCount(), 3);
    ASSERT_TRUE(system);
    ASSERT_EQ(system->getChildrenCount(), 1u);
    auto* technique = static_cast<PUParticleSystem3D*>(system->getChildren().at(0));
    EXPECT_EQ(technique->getAffectors().size(), 17u);
    system->startParticleSystem();
    for (int frame = 0; frame < 3; ++frame) {
        system->update(0.1f);
        technique->update(0.1f);
    }
    EXPECT_EQ(capture.lineCount(), 0) << "nothing more is told while it runs";
    EXPECT_GT(technique->getAliveParticleCount(), 2000);
    EXPECT_LE(technique->getAliveParticleCount(), 20000);
    int unfinite = 0;
    for (Particle3D* taken : technique->getParticlePool().activeList()) {
        auto* p = static_cast<PUParticle3D*>(taken);
        for (float v : {p->position.x, p->position.y, p->position.z, p->direction.x, p->direction.y,
                        p->direction.z, p->orientation.x, p->orientation.w, p->color.x, p->color.w, p->width,
                        p->height, p->depth, p->zRotation})
            unfinite += !std::isfinite(v);
    }
    EXPECT_EQ(unfinite, 0);
    system->stopParticleSystem();
}

TEST_F(HostileScripts, MaterialFoldersSkipLinksAndStayUnderTheRootsKeepsSingletons)
{
    PUMaterialCache* cache = PUMaterialCache::getInstance();
    {
        test::LogCapture capture;
        cache->loadMaterialFolder(root() + "/materials");
        // The deep file is refused with its line; the loop, the linked folder and file are not read.
        EXPECT_EQ(capture.lineCount(), 1);
    }
    EXPECT_TRUE(cache->getMaterial("HostileGood"));
    EXPECT_EQ(cache->getMaterial("Outside"), nullptr);

    {
        // A script under the root whose neighbouring "materials" is a link out of the root.
        test::LogCapture capture;
        EXPECT_TRUE(PUParticleSystem3D::create(root() + "/linked/fx/system.pu"));
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_EQ(cache->getMaterial("Outside"), nullptr);
    }
    {
        // A script outside every root: its neighbouring folder is not walked either.
        test::LogCapture capture;
        EXPECT_TRUE(PUParticleSystem3D::create(out->path() + "/outside/fx/system.pu"));
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_EQ(cache->getMaterial("OutsideBeside"), nullptr);
    }
    {
        test::LogCapture capture;
        EXPECT_TRUE(PUParticleSystem3D::create(root() + "/crowd/fx/system.pu"));
        EXPECT_EQ(capture.lineCount(), 1) << "the walk stops after its file count";
    }
}

} // namespace
