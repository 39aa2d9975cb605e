// The check-box reader: the editor element written as a CheckBoxOptions table (an unchecked box
// stores its state, "True" only, every framed image records its sheet), that table applied to a
// check box (a missing image skipped, the others and the states still set), and the legacy JSON
// and old binary walks, which never touch the selected state.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "studio/StudioTestSupport.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/CheckBoxReader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "widgets/CheckBox.h"

namespace {

using engine::ui::CheckBox;
using studio::CheckBoxReader;
using studiotest::BuiltOptions;
namespace csb = studio::csb;

CheckBoxReader* checkBoxReader()
{
    return CheckBoxReader::getInstance();
}

// The tests index this list, so its order is a rule: 0 to 4 are the normal box, the pressed box,
// the normal cross, the disabled box and the disabled cross. The pointers lead into the table's
// own buffer and are good only while that buffer lives.
std::vector<const csb::ResourceData*> imagesOf(const csb::CheckBoxOptions* table)
{
    return {table->backGroundBoxData(), table->backGroundBoxSelectedData(), table->frontCrossData(),
            table->backGroundBoxDisabledData(), table->frontCrossDisabledData()};
}

// The reader and the grey state's process-wide program are made once, before the tests count
// their objects.
class CheckBoxReaderTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        engine::ObjectFactory::getInstance()->createObject("CheckBoxReader");
        CheckBox::create()->setBright(false);
        // Comes last, so that what the two calls above left in the pool is released before the
        // first test runs.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

TEST_F(CheckBoxReaderTest, IsTheObjectItsNameMakes)
{
    // Compares pointers: asking the factory for the name gives the one shared reader, not a second
    // object.
    EXPECT_EQ(engine::ObjectFactory::getInstance()->createObject("CheckBoxReader"), checkBoxReader());
}

TEST_F(CheckBoxReaderTest, EditorStatesAndImagesAreWrittenByTheirRules)
{
    // One display flag serves two checks below, because DisplayState sets both the brightness and
    // the enabled state of the box.
    struct Case {
        const char* xml;
        bool selected, display;
    };
    // The second and third cases differ in the spelling of the checked state: "True" selects the
    // box, while "true" counts as unchecked. A missing DisplayState means shown.
    for (const Case& c :
         std::vector<Case>{{"<ObjectData/>", false, true},
                           {"<ObjectData CheckedState='True'/>", true, true},
                           {"<ObjectData CheckedState='true' DisplayState='False'/>", false, false}}) {
        SCOPED_TRACE(c.xml);
        BuiltOptions options(checkBoxReader(), c.xml);
        // Checked before any field is read, since the accessors follow the offsets stored in the
        // buffer without testing them. A failed ASSERT leaves the test at once.
        ASSERT_TRUE(options.verified());
        const auto* table = options.as<csb::CheckBoxOptions>();
        EXPECT_EQ(table->selectedState(), c.selected);
        // In the second case the state equals the table's default, so the builder leaves the field
        // out and CheckField is false, yet selectedState() still reads true. In the other two the
        // field is present and holds false.
        EXPECT_EQ(table->displayState(), c.display);
        // The table's own default is selected, so an unchecked box stores its state.
        EXPECT_EQ(options.table()->CheckField(csb::CheckBoxOptions::VT_SELECTEDSTATE), !c.selected);
        // An element without image children still gets all five records, each with an empty path
        // and type 0, so none of the pointers is null.
        for (const csb::ResourceData* image : imagesOf(table)) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->path()->str(), "");
            EXPECT_EQ(image->resourceType(), 0);
        }
        CheckBox* checkBox = CheckBox::create();
        checkBoxReader()->applyOptions(checkBox, options.table());
        EXPECT_EQ(checkBox->isSelected(), c.selected);
        EXPECT_EQ(checkBox->isBright(), c.display);
        EXPECT_EQ(checkBox->isEnabled(), c.display);
    }

    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    // The last number is how many sheets the five images should record. "MarkedSubImage" records
    // none in the simulator and five outside it, "Normal" records none, and another type records
    // five even in the simulator.
    for (const auto& [type, simulator, sheets] :
         std::vector<std::tuple<std::string, bool, size_t>>{{"Normal", false, 0},
                                                            {"MarkedSubImage", true, 0},
                                                            {"MarkedSubImage", false, 5},
                                                            {"Other", true, 5}}) {
        SCOPED_TRACE(type);
        // The converter is shared and its list grows with each image, so without this the last
        // case would count 10 sheets instead of 5.
        converter->textures.clear();
        converter->isSimulator = simulator;
        std::string xml = "<ObjectData>";
        // Each path is built from its element's name, so an image stored in the wrong field shows
        // up in the path checks below.
        for (const char* element : {"NormalBackFileData", "PressedBackFileData", "NodeNormalFileData",
                                    "DisableBackFileData", "NodeDisableFileData"})
            xml += std::string("<") + element + " Path='" + element + ".png' Type='" + type +
                   "' Plist='s.plist'/>";
        BuiltOptions options(checkBoxReader(), xml + "</ObjectData>");
        ASSERT_TRUE(options.verified());
        // All five images name the same s.plist and five entries are still expected: the list
        // holds one per image, not one per distinct sheet.
        EXPECT_EQ(converter->textures.size(), sheets);
        const std::vector<const csb::ResourceData*> images = imagesOf(options.as<csb::CheckBoxOptions>());
        EXPECT_EQ(images[2]->path()->str(), "NodeNormalFileData.png");
        EXPECT_EQ(images[4]->path()->str(), "NodeDisableFileData.png");
        // Type 1 goes with a recorded sheet. The simulator's "MarkedSubImage" therefore ends as
        // type 0, like a plain file.
        EXPECT_EQ(images[0]->resourceType(), sheets ? 1 : 0);
    }
    // Puts the shared converter back, so that later tests don't see these sheets or the simulator
    // flag.
    converter->textures.clear();
    converter->isSimulator = false;
}

TEST_F(CheckBoxReaderTest, AMissingCrossStillLoadsTheOtherImagesAndTheState)
{
    studiotest::SearchPaths paths({test::fixturesDir()});
    BuiltOptions options(checkBoxReader(),
                         "<ObjectData CheckedState='True'>"
                         "<NormalBackFileData Path='images/button.9.png' Type='Normal'/>"
                         "<PressedBackFileData Path='images/button.9.png' Type='Normal'/>"
                         "<NodeNormalFileData Path='images/absent.png' Type='Normal'/>"
                         "<DisableBackFileData Path='images/button.9.png' Type='Normal'/>"
                         "<NodeDisableFileData Path='images/button.9.png' Type='Normal'/></ObjectData>");
    ASSERT_TRUE(options.verified());
    CheckBox* checkBox = CheckBox::create();
    // Starts from the opposite of the stored state, so the selection checked at the end can only
    // come from the table.
    checkBox->setSelected(false);
    checkBoxReader()->applyOptions(checkBox, options.table());
    // An empty file name means that no image was set for the normal cross. The four checks after
    // it cover elements written both before and after the missing one.
    EXPECT_EQ(checkBox->getCrossNormalFile().file, "");
    EXPECT_NE(checkBox->getBackNormalFile().file, "");
    EXPECT_NE(checkBox->getBackPressedFile().file, "");
    EXPECT_NE(checkBox->getBackDisabledFile().file, "");
    EXPECT_NE(checkBox->getCrossDisabledFile().file, "");
    EXPECT_TRUE(checkBox->isSelected());

    // A table without its states and images: selected, bright and enabled.
    flatbuffers::FlatBufferBuilder builder;
    builder.Finish(csb::CreateCheckBoxOptions(builder));
    // This points into the builder's memory, so the builder has to outlive every use of the table.
    const auto* bare = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
    ASSERT_TRUE(checkBoxReader()->verifyOptions(verifier, bare));
    engine::Node* made = checkBoxReader()->createNodeFromOptions(bare);
    // The cast proves the class of the node: createNodeFromOptions returns a plain Node pointer.
    auto* madeBox = dynamic_cast<CheckBox*>(made);
    ASSERT_NE(madeBox, nullptr);
    EXPECT_TRUE(madeBox->isSelected());
    EXPECT_TRUE(madeBox->isBright());
    EXPECT_TRUE(madeBox->isEnabled());
}

TEST_F(CheckBoxReaderTest, LegacyInputsLeaveTheSelectedStateAlone)
{
    rapidjson::Document document;
    document.Parse(R"({"selectedState":false,"opacity":40,"frontCrossData":{"path":"","resourceType":0}})");
    CheckBox* fromJson = CheckBox::create();
    // Set against the false in the JSON: had the walk applied selectedState, the box would end
    // unselected. The opacity of 40 shows that the walk did run.
    fromJson->setSelected(true);
    checkBoxReader()->readJsonProperties(fromJson, document);
    EXPECT_TRUE(fromJson->isSelected());
    EXPECT_EQ(fromJson->getOpacity(), 40);

    studiotest::BinaryProperties binary;
    ASSERT_TRUE(binary.read());
    studio::BinaryJsonNode* member = binary.member("checkBox");
    ASSERT_NE(member, nullptr);
    CheckBox* fromBinary = CheckBox::create();
    fromBinary->setSelected(true);
    checkBoxReader()->readBinaryProperties(fromBinary, binary.loader(), member);
    EXPECT_TRUE(fromBinary->isSelected());
    // The opacity and colour show that the binary properties were applied, so the unchanged
    // selection above is not just the result of a walk that did nothing.
    EXPECT_EQ(fromBinary->getOpacity(), 50);
    EXPECT_EQ(fromBinary->getColor(), engine::Color3B(255, 255, 4));
    EXPECT_EQ(fromBinary->getCrossNormalFile().file, "");
}

} // namespace
