// The audio component on the loopback devices: started as a playable it plays its file as an
// effect with its loop flag and stops only that effect; a background-audio description read by
// serialize starts the music at once, looping when the file says so; leaving the scene stops the
// music and every effect; the descriptions it refuses, and those of the old binary tree.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "audio/AudioTestSupport.h"
#include "audio/CDAudioManager.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "audio/linux/AudioOutput.h"
#include "audio/linux/AudioSession.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "scene/Node.h"
#include "studio/components/ComAudio.h"
#include "studio/components/ComponentData.h"
#include "studio/readers/BinaryJsonLoader.h"

namespace {

using audiotest::measure;
using audiotest::renderSeconds;
using studio::ComAudio;
using studio::ComponentData;

class ComAudioTest : public testing::Test {
protected:
    void SetUp() override
    {
        _oldPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({test::fixturesDir() + "/audio"});
    }
    void TearDown() override
    {
        engine::simpleaudio::SimpleAudioEngine::end();
        engine::AudioSession::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths(_oldPaths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    static ALCdevice* effects() { return audiotest::Loopback::device(engine::AudioOutput::OWNER_EFFECTS); }
    static ALCdevice* music() { return audiotest::Loopback::device(engine::AudioOutput::OWNER_MUSIC); }
    static std::vector<float> renderMusic(double seconds)
    {
        engine::AudioFilePlayer* player =
            engine::SimpleAudioEngine::audioManager()->backgroundMusic()->audioSourcePlayer();
        return audiotest::renderStreaming(
            music(), seconds, [player] { return !player || !player->hasProcessedBuffers(); }, 0.25);
    }
    static bool serialize(ComAudio* audio, const char* json)
    {
        rapidjson::Document document;
        document.Parse(json);
        ComponentData data;
        data.json = &document;
        return audio->serialize(&data);
    }

    std::vector<std::string> _oldPaths;
};

TEST_F(ComAudioTest, AsAPlayableItPlaysItsFileAsAnEffectAndStopsOnlyThatEffect)
{
    ComAudio* audio = ComAudio::create();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->getName(), "CCComAudio");
    audio->setFile(audiotest::fixture("sine440.wav").c_str());
    audio->setLoop(true);
    audio->start();
    ASSERT_NE(effects(), nullptr);
    EXPECT_NE(audio->getStartedSoundId(), 0u);
    EXPECT_NEAR(measure(renderSeconds(effects(), 0.25)).hz, 440.0, 2.0);
    // Still sounding after the file's own length: looped.
    EXPECT_GT(measure(renderSeconds(effects(), 1.5)).rmsLeft, 0.05);

    // Another effect of the same engine goes on when the component stops its own.
    const unsigned int other = audio->playEffect(audiotest::fixture("sine440.wav").c_str(), true);
    audio->stop();
    audiotest::settle(effects());
    EXPECT_GT(measure(renderSeconds(effects(), 0.2)).rmsLeft, 0.05);
    audio->stopEffect(other);
    audiotest::settle(effects());
    EXPECT_LT(measure(renderSeconds(effects(), 0.2)).rmsLeft, 0.001);

    // Preloading makes the file the component's and clears the loop flag.
    audio->preloadEffect(audiotest::fixture("sine440.ogg").c_str());
    EXPECT_STREQ(audio->getFile(), audiotest::fixture("sine440.ogg").c_str());
    EXPECT_FALSE(audio->isLoop());
}

TEST_F(ComAudioTest, ABackgroundAudioDescriptionStartsTheMusicAndLeavingTheSceneStopsIt)
{
    ComAudio* audio = ComAudio::create();
    ASSERT_TRUE(serialize(audio, R"({"classname":"CCBackgroundAudio","name":"theme","loop":1,)"
                                 R"("fileData":{"path":"music660.ogg","resourceType":0}})"));
    EXPECT_EQ(audio->getName(), "theme");
    EXPECT_TRUE(audio->isLoop());
    ASSERT_NE(music(), nullptr);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Past the end of the two-second file: looped.
    const std::vector<float> rendered = renderMusic(2.5);
    EXPECT_NEAR(measure(rendered, 48000 * 2.1, 48000 / 4).hz, 660.0, 3.0);

    engine::Node* owner = engine::Node::create();
    owner->addComponent(audio);
    owner->onEnter();
    owner->onExit();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_LT(measure(renderSeconds(music(), 0.2)).rmsLeft, 0.001);
    owner->removeAllComponents();
}

TEST_F(ComAudioTest, DescriptionsTheComponentCannotPlayAreRefused)
{
    struct Case {
        const char* json;
        bool result;
        const char* name;
        const char* file;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"classname":"CCComAudio","fileData":{"path":"sine440.wav","resourceType":0},"loop":1})",
              true, "CCComAudio", "sine440.wav"},
             {R"({"classname":"CCComAudio","fileData":{"path":"sine440.wav","resourceType":1}})", false,
              "CCComAudio", ""},
             {R"({"classname":"CCComAudio","fileData":{"path":"sine440.wav"}})", false, "CCComAudio", ""},
             {R"({"classname":"CCComAudio","name":"blank","fileData":{"path":"","resourceType":0}})", false,
              "blank", ""},
             {R"({"classname":"CCOther","fileData":{"path":"sine440.wav","resourceType":0}})", false,
              "CCOther", ""},
             {R"({"name":"x","fileData":{"path":"sine440.wav","resourceType":0}})", false, "CCComAudio", ""},
             {R"({"classname":"CCComAudio","fileData":{"path":"/etc/hostname","resourceType":0}})", false,
              "CCComAudio", ""},
         }) {
        ComAudio* audio = ComAudio::create();
        test::LogCapture log;
        EXPECT_EQ(serialize(audio, c.json), c.result) << c.json;
        EXPECT_EQ(audio->getName(), c.name) << c.json;
        // An effect description preloads its file: it becomes the component's, not looped.
        EXPECT_NE(std::string(audio->getFile()).find(c.file), std::string::npos) << c.json;
        EXPECT_FALSE(audio->isLoop()) << c.json;
    }
    EXPECT_FALSE(ComAudio::create()->serialize(nullptr));
}

TEST_F(ComAudioTest, TheOldBinaryTreeIsReadByPosition)
{
    const std::string bytes = test::readFile(test::fixturesDir() + "/studio/audio_components.bin");
    studio::BinaryJsonLoader loader;
    ASSERT_TRUE(loader.readBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "audio"));
    studio::BinaryJsonNode* components = loader.getRootNode()->getChildren(&loader);
    ASSERT_NE(components, nullptr);
    struct Case {
        bool result;
        const char* name;
    };
    // An effect, one of a sheet frame (refused before it is named), one without a file (named, true).
    const std::vector<Case> cases{{true, "click"}, {false, "CCComAudio"}, {true, "quiet"}};
    ASSERT_EQ(components->getChildCount(&loader), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        ComAudio* audio = ComAudio::create();
        ComponentData data;
        data.node = components->getChildren(&loader) + i;
        data.loader = &loader;
        EXPECT_EQ(audio->serialize(&data), cases[i].result) << i;
        EXPECT_EQ(audio->getName(), cases[i].name) << i;
    }
}

} // namespace
