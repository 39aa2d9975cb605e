// The scene readers that need textures, and the render component: one node of each of the
// particle, tile-map, armature, timeline-skeleton, audio, camera and 3D classes read from an
// editor file; one scene of nodes, sprites and a particle system as .csd, .csb and JSON node file
// giving one tree; JSON sprites, particle systems and maps; scenes of those classes cut and
// bit-flipped; and the render component's descriptions. Particles, maps and armatures leave
// textures and armature data in the process-wide caches, and the tests are named as keeping them.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "3d/Sprite3D.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "particles3d/PUParticleSystem3D.h"
#include "platform/FileUtils.h"
#include "scene/Camera.h"
#include "scene/Label.h"
#include "scene/Light.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scene/particles/ParticleSystemQuad.h"
#include "scene/tilemaps/TMXTiledMap.h"
#include "studio/armature/Armature.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/components/ComAudio.h"
#include "studio/components/ComExtensionData.h"
#include "studio/components/ComRender.h"
#include "studio/components/ComponentData.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/CSLoader.h"
#include "studio/readers/ComAudioReader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/ReaderRegistry.h"
#include "studio/timeline/BoneNode.h"
#include "studio/timeline/SkeletonNode.h"
#include "support/GLTestFixture.h"
#include "support/TestSupport.h"

namespace {

using engine::CSLoader;
using engine::Node;
using studio::ComponentData;
using studio::ComRender;

// The tests share process-wide state: the file search paths, the scene loader's instance, the
// autorelease pool and the sprite frame cache. SetUp and TearDown bracket the paths, while a test
// that depends on the frame cache starts it afresh itself. The two describe() helpers below turn a
// node tree into text, so that whole trees can be compared with one EXPECT_EQ.
class SceneComponentsTest : public test::GLTestFixture {
protected:
    // Runs once, before the first test's SetUp. The return values are dropped because the calls
    // matter for what they leave set up for the process, so that this happens ahead of the tests
    // and not in the middle of whichever test comes first.
    static void SetUpTestSuite()
    {
        engine::Sprite::create();
        for (const char* className :
             {"Node", "Sprite", "Particle", "GameMap", "ArmatureNode", "BoneNode", "SkeletonNode", "Node3D",
              "Sprite3D", "Light3D", "Particle3D", "UserCamera", "GameNode3D"})
            studio::findNodeReader(className);
        studio::ComAudioReader::getInstance();
        // Objects made by the calls above and left in the pool go here, so the first test does not
        // begin with them.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // The base class goes first, so the GL fixture is ready before anything of this class is
    // touched. TearDown mirrors this and calls the base class last.
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        // Must come before setSearchPaths, which replaces the whole list; otherwise TearDown would
        // put the test's own paths back.
        _oldPaths = engine::FileUtils::getInstance()->getSearchPaths();
        // Both folders are needed: "json_sheets.json" is named relative to the studio folder,
        // while "studio/maps/valid.tmx" and "particles/gravity.plist" are named relative to the
        // fixtures root.
        engine::FileUtils::getInstance()->setSearchPaths(
            {test::fixturesDir() + "/studio", test::fixturesDir()});
    }
    // The loader goes and the pool is emptied before the base class tears down, so pooled nodes,
    // which may hold textures, are let go while the GL fixture still stands.
    void TearDown() override
    {
        CSLoader::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        // Restoring the saved list also drops folders added during the test, such as the armature
        // folder that the readers' test counts. The cached entries are purged afterwards, so that
        // names resolved under the test's paths are not found again under the old ones.
        engine::FileUtils::getInstance()->setSearchPaths(_oldPaths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        test::GLTestFixture::TearDown();
    }

    std::vector<std::string> _oldPaths;
};

// A tree as text: class kind, name, transform, colour, one line per node.
void describe(std::ostringstream& out, Node* node, int depth, bool names)
{
    // The first cast that succeeds decides, and a class that is neither a quad particle system nor
    // a sprite is shown as "node". Two trees that differ just in such classes therefore give the
    // same text.
    const char* kind = dynamic_cast<engine::ParticleSystemQuad*>(node) ? "particles"
                       : dynamic_cast<engine::Sprite*>(node)           ? "sprite"
                                                                       : "node";
    // Depth sets the indent, two spaces a level, so a grandchild of the root starts with four.
    // Opacity and the colour parts are cast to int because a byte would be streamed as a
    // character: opacity 150 has to appear as "150". "hidden" is written for invisible nodes
    // alone, and content size is not part of the text.
    out << std::string(depth * 2, ' ') << kind << " " << (names ? node->getName() : "-") << " at "
        << node->getPosition().x << "," << node->getPosition().y << " scale " << node->getScaleX() << ","
        << node->getScaleY() << " skew " << node->getRotationSkewX() << "," << node->getRotationSkewY()
        << " anchor " << node->getAnchorPoint().x << "," << node->getAnchorPoint().y
        << (node->isVisible() ? "" : " hidden") << " opacity " << int(node->getOpacity()) << " colour "
        << int(node->getColor().r) << "," << int(node->getColor().g) << "," << int(node->getColor().b)
        << " tag " << node->getTag() << " z " << node->getLocalZOrder() << "\n";
    // A parent's line comes before those of its children, which follow in getChildren() order, so
    // trees with the same nodes in another order do not compare equal.
    for (Node* child : node->getChildren())
        describe(out, child, depth + 1, names);
}

// Starts the recursion at depth 0. Passing false for names puts "-" in place of each name, for
// comparing trees whose loader did not read them.
std::string describe(Node* node, bool names = true)
{
    std::ostringstream out;
    describe(out, node, 0, names);
    return out.str();
}

// The .csb tree is the common measure: the .csd tree must match it with names and the JSON tree
// without them. The literal text then fixes the values themselves, since three loaders that agree
// could still agree on a wrong tree.
TEST_F(SceneComponentsTest, OneSceneAsEditorXmlCsbAndJsonGivesOneTree_KeepsSingletons)
{
    Node* fromCsb = CSLoader::createNode("nodes.csb");
    ASSERT_NE(fromCsb, nullptr);
    Node* fromCsd = CSLoader::getInstance()->createNodeWithFlatBuffersForSimulator("nodes.csd");
    ASSERT_NE(fromCsd, nullptr);
    Node* fromJson = CSLoader::createNode("nodes.json");
    ASSERT_NE(fromJson, nullptr);
    EXPECT_EQ(describe(fromCsd), describe(fromCsb));
    // The JSON loaders of these classes read no names.
    EXPECT_EQ(describe(fromJson, false), describe(fromCsb, false));
    EXPECT_EQ(
        describe(fromCsb),
        "node root at 0,0 scale 1,1 skew 0,0 anchor 0,0 opacity 255 colour 255,255,255 tag 2 z 0\n"
        "  sprite sprite at 40,50 scale 2,0.5 skew 0,0 anchor 0.25,0.75 opacity 150 colour 200,100,50"
        " tag 3 z 0\n"
        "  particles fire at 100,80 scale 1,1 skew 0,0 anchor 0.5,0.25 opacity 255 colour 255,255,255 tag 4"
        " z 0\n"
        "  node plain at -5,7.5 scale 1,1 skew 10,20 anchor 0,1 opacity 255 colour 255,255,255 tag 5 z 2\n"
        "    node hidden at 0,0 scale 1,1 skew 0,0 anchor 0,0 hidden opacity 255 colour 255,255,255 tag 0"
        " z 0\n");
    // The root has three direct children; the node "hidden" is a child of "plain" and is not
    // counted. The sprite is fetched by index because the JSON tree has no names to look up, and
    // its size is checked here because describe() leaves it out.
    ASSERT_EQ(fromJson->getChildrenCount(), 3);
    auto* sprite = dynamic_cast<engine::Sprite*>(fromJson->getChildren().at(0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(engine::Size(32, 32)));
}

// One editor file holds a node for each case, and each is looked up by its name, so the order of
// nodes in the file does not matter. ASSERT is used for the pointers because the lines after them
// dereference them.
TEST_F(SceneComponentsTest, EveryReaderOfTheEditorsClassesBuildsItsNode_KeepsSingletons)
{
    // Has to exist before the load, since the line count below covers what the load writes.
    test::LogCapture log;
    Node* root = CSLoader::getInstance()->createNodeWithFlatBuffersForSimulator("readers.csd");
    ASSERT_NE(root, nullptr);
    // Missing files are silent: the model leaves an empty sprite, the particle script an empty
    // running system.
    EXPECT_EQ(log.lineCount(), 0);
    auto* model = dynamic_cast<engine::Sprite3D*>(root->getChildByName("model"));
    ASSERT_NE(model, nullptr) << "a missing model leaves an empty 3D sprite";
    EXPECT_EQ(model->getMeshCount(), 0);
    EXPECT_EQ(model->getLightMask(), 4u);

    auto* fire = dynamic_cast<engine::ParticleSystemQuad*>(root->getChildByName("fire"));
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getPositionType(), engine::ParticleSystem::PositionType::grouped);
    EXPECT_EQ(fire->getBlendFunc().src, 1u);
    EXPECT_EQ(fire->getBlendFunc().dst, 1u);
    EXPECT_EQ(fire->getPosition(), engine::Vec2(10, 20));
    EXPECT_EQ(fire->getTag(), 1);
    // A node whose particle file cannot be used still takes its place in the tree under its own
    // name, but as something other than a particle system. "noMap" below follows the same pattern
    // and keeps its tag too.
    Node* noFire = root->getChildByName("noFire");
    ASSERT_NE(noFire, nullptr);
    EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(noFire), nullptr);

    // The map keeps its own size; a visible layer without a tile of the tile set shows the error.
    auto* map = dynamic_cast<engine::TMXTiledMap*>(root->getChildByName("map"));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->getContentSize().equals(engine::Size(64, 48)));
    EXPECT_EQ(map->getPosition(), engine::Vec2(5, 6));
    // The map is replaced by another kind of node with a single label as its child, and the label
    // names the offending layer. "hiddenLayer" further down stays a real map, so the check on
    // tiles does not turn away a map whose layer is hidden.
    Node* emptyLayer = root->getChildByName("emptyLayer");
    ASSERT_NE(emptyLayer, nullptr);
    EXPECT_EQ(dynamic_cast<engine::TMXTiledMap*>(emptyLayer), nullptr);
    EXPECT_EQ(emptyLayer->getScaleX(), 1.0f);
    ASSERT_EQ(emptyLayer->getChildrenCount(), 1);
    auto* label = dynamic_cast<engine::Label*>(emptyLayer->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Some error of gid are in TMX Layer 'void'");
    EXPECT_NE(dynamic_cast<engine::TMXTiledMap*>(root->getChildByName("hiddenLayer")), nullptr);
    Node* noMap = root->getChildByName("noMap");
    ASSERT_NE(noMap, nullptr);
    EXPECT_EQ(noMap->getTag(), 8);
    EXPECT_EQ(dynamic_cast<engine::TMXTiledMap*>(noMap), nullptr);

    // Played looped; without the two flags, shown paused at the first frame.
    auto* walker = dynamic_cast<studio::Armature*>(root->getChildByName("walker"));
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->getAnimation()->getCurrentMovementID(), "walk");
    EXPECT_FALSE(walker->getAnimation()->isPause());
    auto* paused = dynamic_cast<studio::Armature*>(root->getChildByName("paused"));
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->getAnimation()->getCurrentMovementID(), "walk");
    EXPECT_TRUE(paused->getAnimation()->isPause());
    // The armature's folder is a search path once, however many armatures it holds.
    int armatureFolders = 0;
    // Each comparison adds 0 or 1 to the count. "walker" and "paused" are two armatures, so adding
    // the folder once per armature would give 2 here.
    for (const std::string& path : engine::FileUtils::getInstance()->getSearchPaths())
        armatureFolders += path.find("fixtures/armature") != std::string::npos;
    EXPECT_EQ(armatureFolders, 1);

    auto* skeleton = dynamic_cast<studio::timeline::SkeletonNode*>(root->getChildByName("skeleton"));
    ASSERT_NE(skeleton, nullptr);
    EXPECT_FLOAT_EQ(skeleton->getDebugDrawLength(), 12.0f);
    EXPECT_EQ(skeleton->getBlendFunc().src, 770u);
    EXPECT_EQ(skeleton->getBlendFunc().dst, 771u);
    auto* bone = dynamic_cast<studio::timeline::BoneNode*>(skeleton->getChildByName("bone"));
    ASSERT_NE(bone, nullptr);
    EXPECT_FLOAT_EQ(bone->getDebugDrawLength(), 30.0f);

    // The preview keeps the audio component's own name.
    Node* sound = root->getChildByName("sound");
    ASSERT_NE(sound, nullptr);
    auto* audio = dynamic_cast<studio::ComAudio*>(sound->getComponent("sound"));
    ASSERT_NE(audio, nullptr);
    EXPECT_STREQ(audio->getFile(), "audio/sine440.wav");
    EXPECT_TRUE(audio->isLoop());

    Node* node3d = root->getChildByName("node3d");
    ASSERT_NE(node3d, nullptr);
    EXPECT_EQ(node3d->getPosition3D(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(node3d->getRotation3D(), engine::Vec3(0, 90, 0));
    EXPECT_FLOAT_EQ(node3d->getScaleZ(), 2.0f);
    EXPECT_EQ(node3d->getCameraMask(), 4);

    Node* light = root->getChildByName("light");
    // The named node is a holder and the light itself is its one child, so flag, angles and
    // intensity are read from the child.
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(light->getChildrenCount(), 1);
    auto* spot = dynamic_cast<engine::SpotLight*>(light->getChildren().at(0));
    ASSERT_NE(spot, nullptr);
    // The angle is in radians: pi / 6 is 30 degrees, about 0.5236. The tolerance covers the
    // difference between the stored float and the double constant.
    EXPECT_NEAR(spot->getOuterAngle(), M_PI / 6.0, 1e-5);
    EXPECT_FLOAT_EQ(spot->getInnerAngle(), 0.0f);
    EXPECT_EQ(spot->getLightFlag(), 8);
    EXPECT_FLOAT_EQ(spot->getIntensity(), 1.0f);

    for (const char* bare : {"model", "spark"}) {
        Node* node = root->getChildByName(bare);
        ASSERT_NE(node, nullptr) << bare;
        EXPECT_EQ(node->getChildrenCount(), 0) << bare;
    }
    auto* spark = dynamic_cast<engine::PUParticleSystem3D*>(root->getChildByName("spark"));
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getState(), engine::ParticleSystem3D::State::RUNNING);

    auto* camera = dynamic_cast<engine::Camera*>(root->getChildByName("camera"));
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->getFieldOfView(), 45.0f);
    // The expected ratio is worked out from the director's window and not written as a number, so
    // the check holds for whatever window size the fixture uses.
    const engine::Size window = director()->getWinSize();
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), window.width / window.height);
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 1.0f);
    EXPECT_FLOAT_EQ(camera->getFarPlane(), 1000.0f);
    EXPECT_EQ(static_cast<int>(camera->getCameraFlag()), 4);

    Node* scene3d = root->getChildByName("scene3d");
    ASSERT_NE(scene3d, nullptr);
    auto* extension = dynamic_cast<studio::ComExtensionData*>(
        scene3d->getComponent(studio::ComExtensionData::COMPONENT_NAME));
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->getCustomProperty(), "three");
}

// ---- [Render] -----------------------------------------------------------------------------------

TEST_F(SceneComponentsTest, JsonSpritesParticlesAndMapsFollowTheirLoaders_KeepsSingletons)
{
    // The frames of earlier tests are dropped first.
    engine::SpriteFrameCache::destroyInstance();
    // Fetched after destroyInstance, because a pointer taken earlier would refer to the destroyed
    // cache. The fresh cache is also what gives the null checks below their meaning: a frame found
    // there could come from nothing but the bad files.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Files that give no node leave the sheets they list unloaded: cut anywhere, or with a root
    // of a class without a loader.
    const std::string sheets = test::readFile(test::fixturesDir() + "/studio/json_sheets.json");
    // The search is for the last "Node" with its quotes, six characters in all, so the root's
    // class name has to be the last such text in the fixture. Were it absent, rfind would return
    // npos and replace would throw std::out_of_range.
    std::string unknownRoot = sheets;
    unknownRoot.replace(unknownRoot.rfind("\"Node\""), 6, "\"Nod\"");
    std::vector<std::string> bad{unknownRoot};
    // The cuts are 1, 10, 19 and so on characters long and stay below the full size, so neither
    // the empty text nor the whole file is among them.
    for (size_t cut = 1; cut < sheets.size(); cut += 9)
        bad.push_back(sheets.substr(0, cut));
    // The capture is made inside the loop so that each text has its own count: exactly one line
    // per refused text, wherever it was cut.
    for (const std::string& content : bad) {
        test::LogCapture log;
        EXPECT_EQ(CSLoader::getInstance()->loadNodeWithContent(content), nullptr) << content;
        EXPECT_EQ(log.lineCount(), 1) << content;
    }
    EXPECT_EQ(frames->getSpriteFrameByName("f0_quad"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("ab_quad"), nullptr);

    // A sheet listed without its image loads the image it names itself.
    ASSERT_NE(CSLoader::createNode("json_sheets.json"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("f0_quad"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("ab_quad"), nullptr);

    CSLoader* loader = CSLoader::getInstance();
    // The first sprite names a frame, not a file, and depends on the sheets loaded just above. The
    // map that gets refused is last, so the four children that remain keep indexes 0 to 3 in the
    // order written here.
    const std::string content =
        R"({"nodeTree":{"classname":"Node","options":{"visible":true},"children":[)"
        R"({"classname":"Sprite","options":{"fileName":"f0_quad","visible":true,"flipX":true}},)"
        R"({"classname":"Sprite","options":{"fileName":"neither","visible":true}},)"
        R"({"classname":"Particle","options":{"plistFile":"particles/gravity.plist","visible":true}},)"
        R"({"classname":"TMXTiledMap","options":{"tmxFile":"studio/maps/valid.tmx","x":50,"visible":false}},)"
        R"({"classname":"TMXTiledMap","options":{"tmxFile":"/etc/hostname"}})"
        R"(]}})";
    test::LogCapture log;
    Node* root = loader->loadNodeWithContent(content);
    ASSERT_NE(root, nullptr);
    // The refused map name; the refused map is left out.
    EXPECT_EQ(log.lineCount(), 1);
    ASSERT_EQ(root->getChildrenCount(), 4);
    auto* framed = dynamic_cast<engine::Sprite*>(root->getChildren().at(0));
    ASSERT_NE(framed, nullptr);
    // Comparing the rectangle with that of the cached frame shows that the sprite took the frame
    // "f0_quad" and not a whole image.
    EXPECT_TRUE(
        framed->getSpriteFrame()->getRect().equals(frames->getSpriteFrameByName("f0_quad")->getRect()));
    EXPECT_TRUE(framed->isFlippedX());
    auto* empty = dynamic_cast<engine::Sprite*>(root->getChildren().at(1));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getContentSize().equals(engine::Size::ZERO));
    // Without "particleNum" the system holds no particles.
    auto* particles = dynamic_cast<engine::ParticleSystemQuad*>(root->getChildren().at(2));
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getTotalParticles(), 0);
    // The map keeps its own position and visibility.
    auto* map = dynamic_cast<engine::TMXTiledMap*>(root->getChildren().at(3));
    ASSERT_NE(map, nullptr);
    // The options asked for x 50 and visible false, so 0 and true show that neither was applied to
    // the map.
    EXPECT_FLOAT_EQ(map->getPositionX(), 0.0f);
    EXPECT_TRUE(map->isVisible());
}

// The readers' scene is turned into a buffer once and then damaged in two ways. A cut buffer must
// always be refused, while a flipped one may still load; in both, a refusal writes exactly one log
// line.
TEST_F(SceneComponentsTest, ScenesOfTheReadersClassesCutOrFlippedGiveATreeOrNullWithOneLine_KeepsSingletons)
{
    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    converter->isSimulator = false;
    flatbuffers::FlatBufferBuilder* builder = converter->createFlatBufferForSimulator("readers.csd");
    ASSERT_NE(builder, nullptr);
    // The bytes are copied before releaseBuilder, because the pointer leads into the builder's own
    // memory. The size is passed along since the buffer is binary and may hold zero bytes, at
    // which a plain C string would end.
    const std::string scene(reinterpret_cast<const char*>(builder->GetBufferPointer()), builder->GetSize());
    converter->releaseBuilder();
    auto load = [](const std::string& bytes) {
        engine::Data data;
        data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        return CSLoader::createNode(data);
    };
    // The undamaged buffer has to load first; otherwise the refusals below would say nothing about
    // the damage.
    ASSERT_NE(load(scene), nullptr);
    for (size_t cut = 1; cut < scene.size(); cut += 11) {
        test::LogCapture log;
        EXPECT_EQ(load(scene.substr(0, cut)), nullptr) << cut;
        EXPECT_EQ(log.lineCount(), 1) << cut;
    }
    // One bit is flipped in every fifth byte, and the position picks the bit: byte 5 has bit 5
    // flipped, byte 10 bit 2, byte 15 bit 7. As 5 and 8 share no factor, eight steps go through
    // all eight bits.
    for (size_t at = 0; at < scene.size(); at += 5) {
        std::string flipped = scene;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        test::LogCapture log;
        Node* root = load(flipped);
        // A flip can land in a plain value such as a coordinate and leave a valid scene, so a tree
        // is accepted without further checks. Null is the case that must be explained in the log.
        if (!root) {
            EXPECT_EQ(log.lineCount(), 1) << at;
        }
        // Emptied on each round, so the trees do not pile up over the loop and releasing a tree
        // built from damaged data is part of what is tried.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(SceneComponentsTest, ComRenderSerializeMakesNothingItCannotMakeAndNamesTheComponent_KeepsSingletons)
{

    // The name expected follows from the JSON: "name" if given, as with "pic", otherwise the class
    // name, as with "CCSprite". Where fileData is null or has no path, the component keeps its
    // default "CCComRender". A read that fails later than that has still set the name.
    struct Case {
        const char* json;
        bool result;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"classname":"CCSprite","fileData":{"path":"images/grey.jpg","resourceType":0}})", false,
              "CCSprite"},
             {R"({"classname":"CCSprite","name":"pic","fileData":{"path":"x.png","resourceType":2}})", false,
              "pic"},
             {R"({"classname":"CCSprite","fileData":{"resourceType":0}})", false, "CCComRender"},
             {R"({"classname":"CCSprite","fileData":null})", false, "CCComRender"},
             {R"({"classname":"CCArmature","fileData":{"path":"armature/walker.xml","resourceType":0}})",
              false, "CCArmature"},
             {R"({"classname":"CCSprite","fileData":{"plistFile":"sheet.txt","path":"a","resourceType":1}})",
              false, "CCSprite"},
             {R"({"classname":"CCNothing","fileData":{"path":"a.png","resourceType":0}})", false,
              "CCNothing"},
             {R"({"classname":"CCArmature","name":"walker",)"
              R"("fileData":{"path":"armature/walker.json","resourceType":0}})",
              true, "walker"},
             {R"({"classname":"CCArmature","fileData":{"path":"armature/walker.csb","resourceType":0}})",
              true, "CCArmature"},
             {R"({"classname":"CCParticleSystemQuad","fileData":{"path":"particles/gravity.plist",)"
              R"("resourceType":0}})",
              true, "CCParticleSystemQuad"},
             {R"({"classname":"GUIComponent","fileData":{"path":"widgets_0300.json","resourceType":0}})",
              true, "GUIComponent"},
             // Only a widget component reads a widget file.
             {R"({"classname":"CCNothing","fileData":{"path":"widgets_0300.json","resourceType":0}})", false,
              "CCNothing"},
         }) {
        // A new component for each case, so that a name or node from the case before cannot make
        // this one pass.
        ComRender* render = ComRender::create();
        rapidjson::Document document;
        document.Parse(c.json);
        ComponentData data;
        // The component data holds a pointer to the document, which therefore has to outlive the
        // serialize call.
        data.json = &document;
        EXPECT_EQ(render->serialize(&data), c.result) << c.json;
        EXPECT_EQ(render->getName(), c.name) << c.json;
        // The node must exist exactly when serialize reports success, so a failed read may not
        // leave a half-made node behind.
        EXPECT_EQ(render->getNode() != nullptr, c.result) << c.json;
    }
    EXPECT_FALSE(ComRender::create()->serialize(nullptr));
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(SceneComponentsTest,
       ComRenderTheRenderNodeIsAttachedOnceAndASecondReadReleasesTheFirstNode_KeepsSingletons)
{

    ComRender* render = ComRender::create();
    // The pool is cleared halfway through the test while the component is still in use, so the
    // test holds its own reference until the end.
    render->retain();
    rapidjson::Document document;
    document.Parse(R"({"classname":"CCArmature","selectedactionname":"wave",)"
                   R"("fileData":{"path":"armature/walker.json","resourceType":0}})");
    ComponentData data;
    data.json = &document;
    ASSERT_TRUE(render->serialize(&data));
    engine::Node* first = render->getNode();
    // The armature plays the movement the file selected (its second).
    auto* armature = dynamic_cast<studio::Armature*>(first);
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "wave");
    // Our reference keeps the first node alive past the second read. Without it the count read
    // afterwards would come from freed memory, and the new node could be given the same address,
    // which would spoil the comparison of pointers.
    first->retain();
    // References still waiting in the pool would be counted too, so they are dropped before the
    // exact count is checked.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // Ours and the component's.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // The second read uses the same data and must put a new node in place of the old one. The
    // component's reference to the first goes with it, taking its count from 2 to 1, which is
    // ours.
    ASSERT_TRUE(render->serialize(&data));
    EXPECT_NE(render->getNode(), first);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    first->release();

    engine::Node* owner = engine::Node::create();
    owner->retain();
    owner->addComponent(render);
    // The node is already a child once the component is added, before the owner enters.
    EXPECT_EQ(render->getNode()->getParent(), owner);
    // Entering twice with an exit between would leave a second child, or a failed attach, if the
    // node were added on each enter without regard to its parent.
    owner->onEnter();
    owner->onExit();
    owner->onEnter();
    EXPECT_EQ(owner->getChildrenCount(), 1);
    EXPECT_EQ(render->getNode()->getParent(), owner);
    // The owner leaves and lets go of its components before its own release. The last clear then
    // drops what the pool still holds from the creations since the clear in the middle.
    owner->onExit();
    owner->removeAllComponents();
    owner->release();
    render->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(SceneComponentsTest, ComRenderTheOldBinaryTreeIsReadByRecordWithinItsCount_KeepsSingletons)
{

    // The records of a render component as the old binary tree lists them, each value a text.
    const std::string bytes = test::readFile(test::fixturesDir() + "/studio/render_component.bin");
    studio::BinaryJsonLoader loader;
    ASSERT_TRUE(loader.readBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "render"));
    studio::BinaryJsonNode* root = loader.getRootNode();
    ComponentData data;
    // The component data is filled from the binary tree: the root's children, the loader needed to
    // read them, and their count. The json pointer that the other render tests set is left alone,
    // so the records are the source here.
    data.node = root->getChildren(&loader);
    data.loader = &loader;
    data.nodeCount = root->getChildCount(&loader);
    ComRender* render = ComRender::create();
    EXPECT_TRUE(render->serialize(&data));
    EXPECT_EQ(render->getName(), "body");
    ASSERT_NE(render->getNode(), nullptr);
    // The same records cut before the file data: nothing is read past the count.
    data.nodeCount = 3;
    // A new component is used because the first already bears the name "body". The default name
    // shows that a read ending before the file data sets no name, as in the JSON cases without a
    // path.
    ComRender* cut = ComRender::create();
    EXPECT_FALSE(cut->serialize(&data));
    EXPECT_EQ(cut->getName(), "CCComRender");
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
