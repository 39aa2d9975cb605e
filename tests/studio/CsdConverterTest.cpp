// The .csd converter: the editor's XML of a scene converts into a buffer whose action reads back
// exactly like the flatc-made file of the same scene; node trees keep the editor class names, the
// sprite sheets of sheet frames are listed, the format's corners convert as the editor means them,
// and files that cannot be parsed give no buffer. A conversion frees the builder a caller left.
#include <gtest/gtest.h>

#include <string>

#include "studio/StudioTestSupport.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/SceneBuffer.h"
#include "studio/timeline/FlatBufferTimelineReader.h"
#include "studio/timeline/TimelineActionCache.h"

namespace {

using studio::CsdFlatBufferConverter;
namespace csb = studio::csb;
using namespace studio::timeline;

class CsdConverterTest : public testing::Test {
protected:
    void TearDown() override
    {
        converter()->releaseBuilder();
        TimelineActionCache::destroyInstance();
    }
    static CsdFlatBufferConverter* converter() { return CsdFlatBufferConverter::getInstance(); }

    // The converted root of a fixture, verified like a file's.
    const csb::CsbRoot* convert(const std::string& name)
    {
        flatbuffers::FlatBufferBuilder* builder =
            converter()->createFlatBufferForSimulator(studiotest::fixture(name));
        if (!builder)
            return nullptr;
        _bytes.reset(new studio::SceneBytes(builder->GetBufferPointer(), builder->GetSize()));
        return studio::verifiedSceneRoot(*_bytes);
    }

    std::unique_ptr<studio::SceneBytes> _bytes;
    studiotest::SearchPaths _paths{{test::fixturesDir()}};
};

std::vector<std::string> texts(const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>* list)
{
    std::vector<std::string> out;
    for (const flatbuffers::String* text : *list)
        out.push_back(text->str());
    return out;
}

TEST_F(CsdConverterTest, TheEditorsXmlReadsBackLikeTheFlatcFileOfTheSameScene)
{
    converter()->isSimulator = true;
    const csb::CsbRoot* root = convert("timelines.csd");
    ASSERT_NE(root, nullptr);
    const std::string made = studiotest::fixtureBytes("timelines.csb");
    ActionTimeline* expected = createActionFromCsbBuffer(made.data(), made.size(), "timelines.csb");
    ASSERT_NE(expected, nullptr);
    ActionTimeline* converted = createActionFromCsbRoot(root, "timelines.csd");
    EXPECT_EQ(studiotest::dumpAction(converted), studiotest::dumpAction(expected));
    for (const char* name : {"walk", "run"}) {
        EXPECT_EQ(converted->getAnimationInfo(name).startIndex, expected->getAnimationInfo(name).startIndex);
        EXPECT_EQ(converted->getAnimationInfo(name).endIndex, expected->getAnimationInfo(name).endIndex);
    }
    EXPECT_EQ(root->version()->str(), "3.10.0.0");
    EXPECT_EQ(root->action()->currentAnimationName()->str(), "walk");
    // Every child of a texture frame is read for its resource, the easing element first: its "Type"
    // is no plain-file kind, so it lists the sheet named so far (none yet) before the texture
    // element lists its own. Nothing lists images of sheets.
    EXPECT_EQ(texts(root->textures()),
              (std::vector<std::string>{"", "", "", "sprites/format0.plist", "", "", ""}));
    ASSERT_NE(root->texturePngs(), nullptr);
    EXPECT_EQ(root->texturePngs()->size(), 0u);

    // The preview path builds the same action and caches nothing.
    ActionTimeline* preview = TimelineActionCache::getInstance()->createActionWithFlatBuffersForSimulator(
        studiotest::fixture("timelines.csd"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(studiotest::dumpAction(preview), studiotest::dumpAction(expected));
    EXPECT_NE(TimelineActionCache::getInstance()->createActionWithFlatBuffersForSimulator(
                  studiotest::fixture("timelines.csd")),
              preview);
}

TEST_F(CsdConverterTest, NodeTreesKeepTheEditorClassNamesAndScenesWithoutAnimationHaveNoAction)
{
    const csb::CsbRoot* root = convert("edges.csd");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->action(), nullptr);
    EXPECT_EQ(root->animationList()->size(), 0u);
    const csb::NodeTree* tree = root->nodeTree();
    // A game layer converts as a plain node; a child without a class type is a plain node too.
    EXPECT_EQ(tree->classname()->str(), "Node");
    EXPECT_EQ(tree->customClassName()->str(), "Hero");
    ASSERT_EQ(tree->children()->size(), 1u);
    EXPECT_EQ(tree->children()->Get(0)->classname()->str(), "Node");
    EXPECT_EQ(tree->children()->Get(0)->customClassName()->str(), "");
    // A plain node's options are the node reader's table; a class without a reader has none.
    EXPECT_NE(tree->options()->data(), nullptr);

    for (const auto& names : std::vector<std::pair<std::string, std::string>>{{"Panel", "Layout"},
                                                                              {"TextArea", "Text"},
                                                                              {"TextButton", "Button"},
                                                                              {"Label", "Text"},
                                                                              {"LabelAtlas", "TextAtlas"},
                                                                              {"LabelBMFont", "TextBMFont"},
                                                                              {"Sprite", "Sprite"}})
        EXPECT_EQ(CsdFlatBufferConverter::mapEditorClassName(names.first), names.second);
}

TEST_F(CsdConverterTest, TheFormatsCornersConvertAsTheEditorMeansThem)
{
    converter()->isSimulator = false;
    const csb::CsbRoot* root = convert("corners.csd");
    ASSERT_NE(root, nullptr);
    const auto* timelines = root->action()->timeLines();
    ASSERT_EQ(timelines->size(), 5u);
    // A property the format has no frames for keeps its timeline with no frames.
    EXPECT_EQ(timelines->Get(0)->property()->str(), "Rotation");
    EXPECT_EQ(timelines->Get(0)->frames()->size(), 0u);
    const csb::BlendFrame* blend = timelines->Get(1)->frames()->Get(0)->blendFrame();
    EXPECT_EQ(blend->blendFunc()->src(), 1);
    EXPECT_EQ(blend->blendFunc()->dst(), 771);
    EXPECT_EQ(blend->easingData(), nullptr);
    // "true" is not the editor's "True"; a frame without "Tween" tweens.
    EXPECT_FALSE(timelines->Get(2)->frames()->Get(0)->pointFrame()->tween());
    EXPECT_TRUE(timelines->Get(2)->frames()->Get(1)->pointFrame()->tween());
    // Every sheet-frame child lists its sheet; outside the preview a marked sub-image is one.
    const csb::TextureFrame* texture = timelines->Get(3)->frames()->Get(0)->textureFrame();
    EXPECT_EQ(texture->textureFile()->path()->str(), "c");
    EXPECT_EQ(texture->textureFile()->resourceType(), 1);
    EXPECT_EQ(texts(root->textures()), (std::vector<std::string>{"one.plist", "marked.plist"}));
    // Only the editor's spelling "CurrentAniamtionName" names the inner animation.
    const csb::InnerActionFrame* inner = timelines->Get(4)->frames()->Get(0)->innerActionFrame();
    EXPECT_EQ(inner->innerActionType(), 2);
    EXPECT_EQ(inner->currentAnimationName()->str(), "");
    EXPECT_EQ(inner->singleFrameIndex(), 4);

    // In the preview a marked sub-image is a plain file.
    converter()->isSimulator = true;
    root = convert("corners.csd");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(
        root->action()->timeLines()->Get(3)->frames()->Get(0)->textureFrame()->textureFile()->resourceType(),
        0);
    EXPECT_EQ(texts(root->textures()), (std::vector<std::string>{"one.plist"}));
}

TEST_F(CsdConverterTest, FilesThatCannotBeParsedGiveNoBufferAndALeftBuilderIsNotLost)
{
    for (const char* name : {"hostile_deep.csd", "hostile_cut.csd", "missing.csd", "timelines.csb"})
        EXPECT_EQ(converter()->createFlatBufferForSimulator(studiotest::fixture(name)), nullptr) << name;
    test::LogCapture log;
    EXPECT_EQ(TimelineActionCache::getInstance()->createActionWithFlatBuffersForSimulator(
                  studiotest::fixture("hostile_deep.csd")),
              nullptr);
    EXPECT_EQ(log.lineCount(), 1);

    // Converting again without releasing: the first builder is freed (the leak check of the
    // sanitizer build sees it), and the second file converts whole.
    ASSERT_NE(converter()->createFlatBufferForSimulator(studiotest::fixture("timelines.csd")), nullptr);
    const csb::CsbRoot* root = convert("edges.csd");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->action(), nullptr);
    EXPECT_EQ(root->nodeTree()->customClassName()->str(), "Hero");
}

} // namespace
