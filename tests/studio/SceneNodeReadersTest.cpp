// The option tables of the readers of audio nodes, particles, armatures, bones, tile maps,
// cameras and 3D nodes as they are written from editor elements (each Part's edge cases in one
// table per reader), tables that lack fields the writers always store, and what the readers make
// of them without textures.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "3d/Sprite3D.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Camera.h"
#include "scene/CameraBackgroundBrush.h"
#include "scene/Light.h"
#include "studio/StudioTestSupport.h"
#include "studio/components/ComAudio.h"
#include "studio/components/ComExtensionData.h"
#include "studio/readers/ArmatureNodeReader.h"
#include "studio/readers/BoneNodeReader.h"
#include "studio/readers/ComAudioReader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/GameMapReader.h"
#include "studio/readers/GameNode3DReader.h"
#include "studio/readers/Light3DReader.h"
#include "studio/readers/Node3DReader.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/Particle3DReader.h"
#include "studio/readers/ParticleReader.h"
#include "studio/readers/SceneSkyBox.h"
#include "studio/readers/Sprite3DReader.h"
#include "studio/readers/UserCameraReader.h"

namespace {

namespace csb = studio::csb;
using studiotest::BuiltOptions;

std::string textOrAbsent(const flatbuffers::String* value)
{
    return value ? value->str() : "<absent>";
}

TEST(SceneNodeReaders, AudioNodesStoreTheirVolumeTruncatedAndLoopOnlyForTrue)
{
    struct Case {
        const char* xml;
        int volume;
        bool loop;
        std::string path, plist;
    };
    for (const Case& c : std::vector<Case>{
             {"<O Name='a' Volume='0.75' Loop='True'/>", 0, true, "", ""},
             {"<O Volume='1.9' Loop='true'/>", 1, false, "", ""},
             {"<O Loop='False' Volume='-2.5'/>", -2, false, "", ""},
             {"<O Volume='1e20'/>", INT_MAX, false, "", ""},
             {"<O Volume='-1e20'/>", INT_MIN, false, "", ""},
             {"<O><FileData Type='MarkedSubImage' Path='s.wav' Plist='p.plist'/></O>", 0, false, "s.wav",
              "p.plist"},
         }) {
        BuiltOptions built(studio::ComAudioReader::getInstance(), c.xml);
        ASSERT_TRUE(built.verified()) << c.xml;
        const auto* options = built.as<csb::ComAudioOptions>();
        EXPECT_EQ(options->volume(), c.volume) << c.xml;
        EXPECT_EQ(options->loop(), c.loop) << c.xml;
        EXPECT_FALSE(options->enabled()) << c.xml;
        ASSERT_NE(options->fileNameData(), nullptr) << c.xml;
        EXPECT_EQ(options->fileNameData()->resourceType(), 0) << c.xml;
        EXPECT_EQ(textOrAbsent(options->fileNameData()->path()), c.path) << c.xml;
        EXPECT_EQ(textOrAbsent(options->fileNameData()->plistFile()), c.plist) << c.xml;
        EXPECT_NE(options->nodeOptions(), nullptr) << c.xml;
        EXPECT_NE(options->name(), nullptr) << c.xml;
    }
}

TEST(SceneNodeReaders, TheAudioComponentTakesItsNameLoopAndFileAndRefusesNamesOutsideTheRoots)
{
    studio::ComAudioReader* reader = studio::ComAudioReader::getInstance();
    EXPECT_EQ(reader->createNodeFromOptions(nullptr), nullptr);
    struct Case {
        const char* xml;
        const char* file;
        int lines;
    };
    for (const Case& c : std::vector<Case>{
             {"<O Name='tune' Loop='True'><FileData Path='audio/a.wav'/></O>", "audio/a.wav", 0},
             {"<O Name='tune' Loop='True'><FileData Path='/etc/hostname'/></O>", "", 1},
             {"<O Name='tune' Loop='True'><FileData Path='../a.wav'/></O>", "", 1}}) {
        BuiltOptions built(reader, c.xml);
        test::LogCapture log;
        studio::ComAudio* audio = reader->createComAudio(built.table());
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->getName(), "tune");
        EXPECT_TRUE(audio->isLoop());
        EXPECT_STREQ(audio->getFile(), c.file) << c.xml;
        EXPECT_EQ(log.lineCount(), c.lines) << c.xml;
    }
    // A table without its name or sound: a nameless component without a file.
    studio::ComAudio* bare = reader->createComAudio(nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_STREQ(bare->getFile(), "");
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(SceneNodeReaders, BlendFunctionsKeepTheDefaultOfTheHalfNotGiven)
{
    struct Case {
        studio::NodeReaderProtocol* reader;
        const char* xml;
        int src, dst;
    };
    for (const Case& c : std::vector<Case>{
             {studio::ParticleReader::getInstance(), "<O/>", 1, 771},
             {studio::ParticleReader::getInstance(), "<O><BlendFunc Dst='1'/></O>", 1, 1},
             {studio::BoneNodeReader::getInstance(), "<O/>", 1, 771},
             {studio::BoneNodeReader::getInstance(), "<O><BlendFunc Src='770'/></O>", 770, 771},
         }) {
        BuiltOptions built(c.reader, c.xml);
        ASSERT_TRUE(built.verified()) << c.xml;
        // Both tables keep the blend function in field 2.
        const auto* blend = built.table()->GetStruct<const csb::BlendFunc*>(8);
        ASSERT_NE(blend, nullptr) << c.xml;
        EXPECT_EQ(blend->src(), c.src) << c.xml;
        EXPECT_EQ(blend->dst(), c.dst) << c.xml;
    }
    BuiltOptions bone(studio::BoneNodeReader::getInstance(), "<O Length='12.5'/>");
    EXPECT_FLOAT_EQ(bone.as<csb::BoneOptions>()->length(), 12.5f);
}

TEST(SceneNodeReaders, ParticleFilesAreReadAsPlainFilesAndMissingOnesGiveAPlainNode)
{
    BuiltOptions particle(studio::ParticleReader::getInstance(),
                          "<O Name='p'><FileData Type='PlistSubImage' Path='p.plist' Plist='s.plist'/></O>");
    const auto* file = particle.as<csb::ParticleSystemOptions>()->fileNameData();
    EXPECT_EQ(file->resourceType(), 0);
    EXPECT_EQ(textOrAbsent(file->plistFile()), "s.plist");
    engine::Node* node = studio::ParticleReader::getInstance()->createNodeFromOptions(particle.table());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "p");

    struct Case {
        const char* xml;
        int type;
    };
    for (const Case& c : std::vector<Case>{
             {"<O><FileData Type='Normal' Path='a.pu'/></O>", 1},
             {"<O><FileData Type='Default' Path='a.pu'/></O>", 0},
             {"<O><FileData Type='Other' Path='a.pu'/></O>", 0},
             {"<O><FileData Type='Normal' Path='b.pu'/><FileData Type='Other' Path='a.pu'/></O>", 1},
             {"<O><FileData Path='a.pu'/></O>", 0}}) {
        BuiltOptions built(studio::Particle3DReader::getInstance(), c.xml);
        ASSERT_TRUE(built.verified()) << c.xml;
        const auto* script = built.as<csb::Particle3DOptions>()->fileData();
        EXPECT_EQ(script->resourceType(), c.type) << c.xml;
        EXPECT_EQ(textOrAbsent(script->path()), "a.pu");
        EXPECT_EQ(textOrAbsent(script->plistFile()), "");
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(SceneNodeReaders, ArmatureFlagsAreWrittenFalseWhenAbsentAndReadTrueWhenLeftOut_KeepsSingletons)
{
    BuiltOptions built(studio::ArmatureNodeReader::getInstance(),
                       "<O CurrentAnimationName='walk'><FileData Type='Normal' Path='a/hero.json'/></O>");
    ASSERT_TRUE(built.verified());
    const auto* options = built.as<csb::ArmatureNodeOptions>();
    EXPECT_FALSE(options->isLoop());
    EXPECT_FALSE(options->isAutoPlay());
    EXPECT_EQ(textOrAbsent(options->currentAnimationName()), "walk");
    EXPECT_EQ(options->fileData()->type(), 0);
    EXPECT_EQ(textOrAbsent(options->fileData()->path()), "a/hero.json");

    flatbuffers::FlatBufferBuilder builder;
    builder.Finish(csb::CreateArmatureNodeOptions(builder));
    const auto* bare = flatbuffers::GetRoot<csb::ArmatureNodeOptions>(builder.GetBufferPointer());
    EXPECT_TRUE(bare->isLoop());
    EXPECT_TRUE(bare->isAutoPlay());
    // No file: an empty armature (the first armature fills the armature runtime's caches).
    engine::Node* armature = studio::ArmatureNodeReader::getInstance()->createNodeFromOptions(
        reinterpret_cast<const flatbuffers::Table*>(bare));
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getChildrenCount(), 0);

    for (const auto& names :
         std::vector<std::pair<std::string, std::string>>{{"anim/hero.ExportJson", "hero"},
                                                          {"hero", "hero"},
                                                          {"a.b/hero", "hero"},
                                                          {"a\\b.c/d\\hero.json", "hero"},
                                                          {".hidden", ".hidden"},
                                                          {"x/y.tar.gz", "y.tar"}})
        EXPECT_EQ(studio::ArmatureNodeReader::armatureNameOf(names.first), names.second) << names.first;
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(SceneNodeReaders, TileMapsIgnoreTheTypeAndMissingMapsGiveAPlainNodeWithTheOptions)
{
    BuiltOptions built(studio::GameMapReader::getInstance(),
                       "<O Name='m' Tag='3'><FileData Type='PlistSubImage' Path='x.tmx' Plist='y'/></O>");
    ASSERT_TRUE(built.verified());
    EXPECT_EQ(built.as<csb::GameMapOptions>()->fileNameData()->resourceType(), 0);
    engine::Node* node = studio::GameMapReader::getInstance()->createNodeFromOptions(built.table());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "m");
    EXPECT_EQ(node->getTag(), 3);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(SceneNodeReaders, CameraFlagsClipPlanesAndSkyBoxes)
{
    struct Case {
        const char* xml;
        int flag;
        float nearClip, farClip;
        bool skyBox;
    };
    for (const Case& c : std::vector<Case>{
             {"<O UserCameraFlagMode='USER2'/>", 4, 1, 1000, false},
             {"<O UserCameraFlagMode='USER2' CameraFlagData='0'/>", 4, 1, 1000, false},
             {"<O UserCameraFlagMode='USER2' CameraFlagData='64'/>", 64, 1, 1000, false},
             {"<O CameraFlagData='64' UserCameraFlagMode='USER2'/>", 64, 1, 1000, false},
             {"<O UserCameraFlagMode='USER9'/>", 0, 1, 1000, false},
             {"<O><ClipPlane/></O>", 0, 0, 0, false},
             {"<O><ClipPlane X='2'/></O>", 0, 2, 0, false},
             {"<O SkyBoxEnabled='True'/>", 0, 1, 1000, true},
             {"<O SkyBoxEnabled='True' SkyBoxValid='yes'/>", 0, 1, 1000, false},
             {"<O SkyBoxEnabled='True' SkyBoxValid='True'/>", 0, 1, 1000, true},
         }) {
        BuiltOptions built(studio::UserCameraReader::getInstance(), c.xml);
        ASSERT_TRUE(built.verified()) << c.xml;
        const auto* options = built.as<csb::UserCameraOptions>();
        EXPECT_EQ(options->cameraFlag(), c.flag) << c.xml;
        EXPECT_FLOAT_EQ(options->nearClip(), c.nearClip) << c.xml;
        EXPECT_FLOAT_EQ(options->farClip(), c.farClip) << c.xml;
        EXPECT_EQ(options->skyBoxEnabled(), c.skyBox) << c.xml;
        EXPECT_NE(options->backFileData(), nullptr) << c.xml;
    }

    // A sheet frame of the sky box is listed among the scene's sheets.
    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    converter->textures.clear();
    BuiltOptions framed(studio::UserCameraReader::getInstance(),
                        "<O><UpImage Type='PlistSubImage' Path='up' Plist='sky.plist'/></O>");
    EXPECT_EQ(framed.as<csb::UserCameraOptions>()->upFileData()->resourceType(), 1);
    EXPECT_EQ(converter->textures.size(), 1u);
    converter->textures.clear();

    // No clip values: the table defaults.
    flatbuffers::FlatBufferBuilder builder;
    builder.Finish(csb::CreateUserCameraOptions(builder, 0, 45.0f));
    auto* camera =
        dynamic_cast<engine::Camera*>(studio::UserCameraReader::getInstance()->createNodeFromOptions(
            flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer())));
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->getFieldOfView(), 45.0f);
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 1.0f);
    EXPECT_FLOAT_EQ(camera->getFarPlane(), 1000.0f);
    // Without a sky box of its own the camera takes the scene's shared one.
    engine::CameraBackgroundSkyBoxBrush* shared = engine::CameraBackgroundSkyBoxBrush::create();
    studio::setSharedSkyBoxBrush(shared);
    studio::UserCameraReader::getInstance()->applyOptions(
        camera, flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer()));
    EXPECT_EQ(camera->getBackgroundBrush(), shared);
    studio::setSharedSkyBoxBrush(nullptr);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(SceneNodeReaders, TheSceneNodeReplacesTheExtensionDataItFinds)
{
    BuiltOptions built(studio::GameNode3DReader::getInstance(), "<O Name='world' UserData='u'/>");
    ASSERT_TRUE(built.verified());
    const auto* options = built.as<csb::GameNode3DOptions>();
    EXPECT_EQ(options->skyBoxMask(), 1);
    BuiltOptions masked(studio::GameNode3DReader::getInstance(),
                        "<O skyBoxMask='0' UseDefaultLight='True'/>");
    EXPECT_EQ(masked.as<csb::GameNode3DOptions>()->skyBoxMask(), 0);
    EXPECT_TRUE(masked.as<csb::GameNode3DOptions>()->useDefaultLight());

    engine::Node* node = engine::Node::create();
    studio::ComExtensionData* old = studio::ComExtensionData::create();
    old->setCustomProperty("old");
    node->addComponent(old);
    studio::GameNode3DReader::getInstance()->applyOptions(node, built.table());
    EXPECT_EQ(node->getName(), "world");
    auto* now =
        dynamic_cast<studio::ComExtensionData*>(node->getComponent(studio::ComExtensionData::COMPONENT_NAME));
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    EXPECT_EQ(now->getCustomProperty(), "u");
    node->removeAllComponents();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(SceneNodeReaders, ThreeDimensionalNodesWriteTheirOwnCommonOptions)
{
    struct Case {
        const char* xml;
        bool visible;
        int alpha;
        engine::Vec3 scale;
        int cameraMask;
    };
    for (const Case& c : std::vector<Case>{
             {"<O ZOrder='5'><AnchorPoint ScaleX='0.5' ScaleY='0.5'/><Size X='9' Y='9'/></O>", true, 255,
              engine::Vec3(0, 0, 0), 0},
             {"<O VisibleForFrame='False' Alpha='100' CameraFlagMode='6'><Scale3D X='2' Y='3' Z='4'/></O>",
              false, 100, engine::Vec3(2, 3, 4), 6},
             {"<O VisibleForFrame='True'><Scale3D X='2'/></O>", true, 255, engine::Vec3(2, 0, 0), 0},
         }) {
        BuiltOptions built(studio::Node3DReader::getInstance(), c.xml);
        ASSERT_TRUE(built.verified()) << c.xml;
        const auto* options = built.as<csb::Node3DOptions>();
        const csb::WidgetOptions* common = options->nodeOptions();
        ASSERT_NE(common, nullptr);
        EXPECT_EQ(common->zOrder(), 0) << c.xml;
        EXPECT_EQ(common->anchorPoint()->scaleX(), 0.0f) << c.xml;
        EXPECT_EQ(common->size()->width(), 0.0f) << c.xml;
        EXPECT_EQ(common->color()->a(), 255) << c.xml;
        EXPECT_EQ(common->visible(), c.visible) << c.xml;
        EXPECT_EQ(common->alpha(), c.alpha) << c.xml;
        ASSERT_NE(common->layoutComponent(), nullptr);
        EXPECT_EQ(textOrAbsent(common->layoutComponent()->horizontalEdge()), "");

        engine::Node* node = studio::Node3DReader::getInstance()->createNodeFromOptions(built.table());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(engine::Vec3(node->getScaleX(), node->getScaleY(), node->getScaleZ()), c.scale) << c.xml;
        EXPECT_EQ(node->isVisible(), c.visible) << c.xml;
        EXPECT_EQ(node->getCameraMask(), c.cameraMask) << c.xml;
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(SceneNodeReaders, LightsAndTheirFlags)
{
    for (const auto& flag : std::vector<std::pair<const char*, int>>{{"LIGHT0", 1},
                                                                     {"LIGHT3", 8},
                                                                     {"LIGHT12", 4096},
                                                                     {"LIGHT13", 0},
                                                                     {"LIGHT", 0},
                                                                     {"light1", 0},
                                                                     {"LIGHT1x", 0}})
        EXPECT_EQ(studio::Node3DReader::lightFlagOf(flag.first), flag.second) << flag.first;

    BuiltOptions bare(studio::Light3DReader::getInstance(), "<O/>");
    ASSERT_TRUE(bare.verified());
    const auto* options = bare.as<csb::Light3DOptions>();
    EXPECT_TRUE(options->enabled());
    EXPECT_EQ(options->type(), 0);
    EXPECT_FLOAT_EQ(options->intensity(), 1.0f);
    EXPECT_FLOAT_EQ(options->range(), 5.0f);
    EXPECT_FLOAT_EQ(options->outerAngle(), 30.0f);
    engine::Node* node = studio::Light3DReader::getInstance()->createNodeFromOptions(bare.table());
    ASSERT_EQ(node->getChildrenCount(), 1);
    auto* light = dynamic_cast<engine::DirectionLight*>(node->getChildren().at(0));
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->isEnabled());
    EXPECT_FLOAT_EQ(light->getIntensity(), 1.0f);

    // Another type: the node without a light.
    flatbuffers::FlatBufferBuilder builder;
    builder.Finish(csb::CreateLight3DOptions(builder, 0, true, 7));
    engine::Node* none = studio::Light3DReader::getInstance()->createNodeFromOptions(
        flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer()));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getChildrenCount(), 0);

    BuiltOptions sprite(studio::Sprite3DReader::getInstance(), "<O LightFlag='LIGHT3' IsFlipped='True'/>");
    EXPECT_EQ(sprite.as<csb::Sprite3DOptions>()->lightFlag(), 8);
    EXPECT_TRUE(sprite.as<csb::Sprite3DOptions>()->isFlipped());
    test::LogCapture log;
    auto* model = dynamic_cast<engine::Sprite3D*>(
        studio::Sprite3DReader::getInstance()->createNodeFromOptions(sprite.table()));
    ASSERT_NE(model, nullptr) << "an empty 3D sprite without a model";
    EXPECT_EQ(model->getMeshCount(), 0);
    EXPECT_EQ(model->getLightMask(), 8u);
    EXPECT_EQ(log.lineCount(), 0);
    BuiltOptions unlit(studio::Sprite3DReader::getInstance(), "<O/>");
    auto* unlitSprite = dynamic_cast<engine::Sprite3D*>(
        studio::Sprite3DReader::getInstance()->createNodeFromOptions(unlit.table()));
    ASSERT_NE(unlitSprite, nullptr);
    EXPECT_EQ(unlitSprite->getLightMask(), 1u) << "no light flag reacts to the first light";
    BuiltOptions outside(studio::Sprite3DReader::getInstance(),
                         "<O RunAction3D='True'><FileData Type='Normal' Path='/etc/outside.c3b'/></O>");
    test::LogCapture refusal;
    auto* refused = dynamic_cast<engine::Sprite3D*>(
        studio::Sprite3DReader::getInstance()->createNodeFromOptions(outside.table()));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->getNumberOfRunningActions(), 0);
    EXPECT_EQ(refusal.lineCount(), 1) << "a model outside the resource roots is refused once";
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
