// The slider reader: the editor element written as a SliderOptions table (a missing percentage
// stored as 0, framed images recording their sheets), that table applied to a slider (the
// percentage 50 when absent and set after the common options, display state), and the legacy
// JSON and old binary walks (bar length 290 in JSON and 0 in the binary tree, a percentage that
// is not given kept).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "studio/StudioTestSupport.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/SliderReader.h"
#include "widgets/Slider.h"

namespace {

using engine::ui::Slider;
using studio::SliderReader;
using studiotest::BuiltOptions;
namespace csb = studio::csb;

SliderReader* sliderReader()
{
    return SliderReader::getInstance();
}

// The reader and the grey state's process-wide program are made once, before the tests count
// their objects.
class SliderReaderTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        engine::ObjectFactory::getInstance()->createObject("SliderReader");
        Slider::create()->setBright(false);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

TEST_F(SliderReaderTest, IsTheObjectItsNameMakes)
{
    EXPECT_EQ(engine::ObjectFactory::getInstance()->createObject("SliderReader"), sliderReader());
}

TEST_F(SliderReaderTest, EditorPercentageAndStatesReachTheSlider)
{
    struct Case {
        const char* xml;
        int percent;
        bool display;
    };
    for (const Case& c : std::vector<Case>{
             {"<ObjectData/>", 0, true},
             {"<ObjectData PercentInfo='70'/>", 70, true},
             {"<ObjectData PercentInfo='50' DisplayState='False' TouchEnable='True'/>", 50, false},
             {"<ObjectData DisplayState='false'/>", 0, false}}) {
        SCOPED_TRACE(c.xml);
        BuiltOptions options(sliderReader(), c.xml);
        ASSERT_TRUE(options.verified());
        const auto* table = options.as<csb::SliderOptions>();
        EXPECT_EQ(table->percent(), c.percent);
        // The table's own default is 50, so a missing percentage is stored as 0.
        EXPECT_EQ(options.table()->CheckField(csb::SliderOptions::VT_PERCENT), c.percent != 50);
        for (const csb::ResourceData* image :
             {table->barFileNameData(), table->ballNormalData(), table->ballPressedData(),
              table->ballDisabledData(), table->progressBarData()}) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->path()->str(), "");
        }
        Slider* slider = Slider::create();
        slider->setPercent(10);
        sliderReader()->applyOptions(slider, options.table());
        EXPECT_EQ(slider->getPercent(), c.percent);
        EXPECT_EQ(slider->isBright(), c.display);
        EXPECT_EQ(slider->isEnabled(), c.display);
    }

    // A table without its percentage: 50.
    flatbuffers::FlatBufferBuilder builder;
    builder.Finish(csb::CreateSliderOptions(builder));
    const auto* bare = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
    ASSERT_TRUE(sliderReader()->verifyOptions(verifier, bare));
    engine::Node* made = sliderReader()->createNodeFromOptions(bare);
    ASSERT_NE(dynamic_cast<Slider*>(made), nullptr);
    EXPECT_EQ(static_cast<Slider*>(made)->getPercent(), 50);
    EXPECT_TRUE(static_cast<Slider*>(made)->isEnabled());
}

TEST_F(SliderReaderTest, FramedImagesRecordTheirSheetsAndMissingOnesAreSkipped)
{
    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    converter->textures.clear();
    std::string xml = "<ObjectData PercentInfo='40'>";
    for (const char* element :
         {"BackGroundData", "BallNormalData", "BallPressedData", "BallDisabledData", "ProgressBarData"})
        xml += std::string("<") + element + " Path='" + element + "' Type='PlistSubImage' Plist='s.plist'/>";
    BuiltOptions framed(sliderReader(), xml + "</ObjectData>");
    ASSERT_TRUE(framed.verified());
    EXPECT_EQ(converter->textures.size(), 5u);
    EXPECT_EQ(framed.as<csb::SliderOptions>()->progressBarData()->path()->str(), "ProgressBarData");
    converter->textures.clear();

    studiotest::SearchPaths paths({test::fixturesDir()});
    BuiltOptions options(sliderReader(),
                         "<ObjectData PercentInfo='40'>"
                         "<BackGroundData Path='images/absent.png' Type='Normal'/>"
                         "<BallNormalData Path='images/button.9.png' Type='Normal'/>"
                         "<ProgressBarData Path='images/button.9.png' Type='Normal'/></ObjectData>");
    ASSERT_TRUE(options.verified());
    Slider* slider = Slider::create();
    sliderReader()->applyOptions(slider, options.table());
    EXPECT_EQ(slider->getBackFile().file, "");
    EXPECT_NE(slider->getBallNormalFile().file, "");
    EXPECT_NE(slider->getProgressBarFile().file, "");
    EXPECT_EQ(slider->getPercent(), 40);
}

TEST_F(SliderReaderTest, LegacyInputsSizeTheNineSlicedBarByItsLength)
{
    for (const auto& [json, scale9, width, percent] : std::vector<std::tuple<std::string, bool, float, int>>{
             {R"({"scale9Enable":true,"ignoreSize":false,"width":10,"height":12})", true, 290.0f, 0},
             {R"({"scale9Enable":true,"ignoreSize":false,"length":120,"percent":35})", true, 120.0f, 35},
             {R"({"length":120,"ignoreSize":false,"width":10,"height":12})", false, 10.0f, 0}}) {
        SCOPED_TRACE(json);
        rapidjson::Document document;
        document.Parse(json.c_str());
        Slider* slider = Slider::create();
        slider->setPercent(60);
        sliderReader()->readJsonProperties(slider, document);
        EXPECT_EQ(slider->isScale9Enabled(), scale9);
        EXPECT_FLOAT_EQ(slider->getContentSize().width, width);
        EXPECT_EQ(slider->getPercent(), percent);
    }

    studiotest::BinaryProperties binary;
    ASSERT_TRUE(binary.read());
    ASSERT_NE(binary.member("slider"), nullptr);
    ASSERT_NE(binary.member("sliderBare"), nullptr);
    Slider* sliced = Slider::create();
    sliderReader()->readBinaryProperties(sliced, binary.loader(), binary.member("slider"));
    EXPECT_TRUE(sliced->isScale9Enabled());
    EXPECT_FLOAT_EQ(sliced->getContentSize().width, 0.0f);
    EXPECT_EQ(sliced->getPercent(), 30);
    EXPECT_EQ(sliced->getOpacity(), 70);
    EXPECT_EQ(sliced->getBallPressedFile().file, "");

    Slider* kept = Slider::create();
    kept->setPercent(65);
    sliderReader()->readBinaryProperties(kept, binary.loader(), binary.member("sliderBare"));
    EXPECT_EQ(kept->getPercent(), 65);
    EXPECT_EQ(kept->getColor(), engine::Color3B(8, 255, 255));
}

} // namespace
