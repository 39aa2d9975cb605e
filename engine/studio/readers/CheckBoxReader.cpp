// studio::CheckBoxReader: check-box properties from legacy JSON, the old binary tree and the
// CheckBoxOptions table.
#include "studio/readers/CheckBoxReader.h"

#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/CheckBox.h"

namespace studio {

// Moves a check box's five images and its two state flags from stored data to a live widget. The
// JSON and binary readers set the widget directly, while buildOptions turns an editor XML element
// into a CheckBoxOptions table that applyOptions later reads back. What is common to widgets is
// left to WidgetReader on every path. While building, it also adds plist names to the texture list
// of the shared CsdFlatBufferConverter, which writes that list into the finished scene.
STUDIO_READER_DEFINE(CheckBoxReader);

namespace {

using TextureResType = engine::ui::Widget::TextureResType;
using ImageLoader = void (engine::ui::CheckBox::*)(const std::string&, TextureResType);

// The five images in the order of the table's fields, with their legacy keys.
struct CheckBoxImage {
    const char* key;
    ImageLoader load;
};
// buildOptions and applyOptions match images by index alone. A new image or a changed order has to
// be made here, in kImageElements, in kImageCount and in the calls that write and read the table,
// all together.
const CheckBoxImage kImages[] = {
    {"backGroundBoxData", &engine::ui::CheckBox::loadTextureBackGround},
    {"backGroundBoxSelectedData", &engine::ui::CheckBox::loadTextureBackGroundSelected},
    {"frontCrossData", &engine::ui::CheckBox::loadTextureFrontCross},
    {"backGroundBoxDisabledData", &engine::ui::CheckBox::loadTextureBackGroundDisabled},
    {"frontCrossDisabledData", &engine::ui::CheckBox::loadTextureFrontCrossDisabled},
};
// The editor's element of each image, in the same order.
const char* const kImageElements[] = {"NormalBackFileData", "PressedBackFileData", "NodeNormalFileData",
                                      "DisableBackFileData", "NodeDisableFileData"};
constexpr int kImageCount = 5;

} // namespace

void CheckBoxReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    // A widget of another class skips the images but still gets the common properties and, after
    // this block, the colours.
    if (auto* checkBox = dynamic_cast<engine::ui::CheckBox*>(widget)) {
        const JsonValueHelper& values = *JsonValueHelper::getInstance();
        for (const CheckBoxImage& image : kImages) {
            const rapidjson::Value& reference = values.getSubValue(options, image.key);
            const int type = values.getIntValue(reference, "resourceType");
            (checkBox->*image.load)(resolveResourcePath(reference, "path", type),
                                    static_cast<TextureResType>(type));
        }
    }
    readJsonColorProperties(widget, options);
}

void CheckBoxReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                          BinaryJsonNode* options)
{
    auto* checkBox = dynamic_cast<engine::ui::CheckBox*>(widget);
    beginBinaryProperties(widget);
    // The handler given to the walk. The first image whose key matches is loaded and ends the
    // search; a key that matches none is ignored, and so is every key when the widget is not a
    // check box.
    const auto readOwn = [&](const char* key, const std::string&, BinaryJsonNode* property) {
        if (!checkBox)
            return;
        for (const CheckBoxImage& image : kImages) {
            if (!csdNamed(key, image.key))
                continue;
            TextureResType type;
            const std::string name = binaryImageOf(loader, property, type);
            (checkBox->*image.load)(name, type);
            return;
        }
    };
    walkBinaryProperties(widget, loader, options, readOwn);
    endBinaryProperties(widget);
}

int CheckBoxReader::resourceTypeOf(const std::string& kind)
{
    const CsdFlatBufferConverter* converter = CsdFlatBufferConverter::getInstance();
    // Without a converter the simulator rule is off, so "MarkedSubImage" gives 1, as it does with
    // a converter that is not in simulator mode.
    const bool simulator = converter && converter->isSimulator;
    if (kind == "Normal" || kind == "Default" || (simulator && kind == "MarkedSubImage"))
        return 0;
    return 1;
}

uint32_t CheckBoxReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                      flatbuffers::FlatBufferBuilder* builder)
{
    // A FlatBuffers table must not be started while another is open, so the nested widget table is
    // finished first and only its offset is kept for the end.
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    // These values stand when the element lacks the attribute: not selected, and displayed as
    // enabled.
    bool selectedState = false, displayState = true;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdNamed(attribute->Name(), "CheckedState"))
            selectedState = csdBoolOf(attribute);
        else if (csdNamed(attribute->Name(), "DisplayState"))
            displayState = csdBoolOf(attribute);
    }
    // An image the editor left out keeps these defaults and is still written, with empty path and
    // plist and type 0.
    struct Reference {
        std::string path, plist;
        int type = 0;
    } references[kImageCount];
    CsdFlatBufferConverter* converter = CsdFlatBufferConverter::getInstance();
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        for (int i = 0; i < kImageCount; ++i) {
            if (!csdNamed(child->Name(), kImageElements[i]))
                continue;
            Reference& reference = references[i];
            // A repeated element starts afresh, so the last one wins whole and no attribute of an
            // earlier one remains.
            reference = Reference();
            for (const tinyxml2::XMLAttribute* attribute = child->FirstAttribute(); attribute;
                 attribute = attribute->Next()) {
                if (csdNamed(attribute->Name(), "Path"))
                    reference.path = attribute->Value();
                else if (csdNamed(attribute->Name(), "Type"))
                    reference.type = resourceTypeOf(attribute->Value());
                else if (csdNamed(attribute->Name(), "Plist"))
                    reference.plist = attribute->Value();
            }
            // Tested after the attribute loop, so "Type" and "Plist" may come in either order. The
            // string's offset has meaning only inside this builder, which must therefore be the
            // one that the texture list is written to.
            if (reference.type == 1 && converter)
                converter->textures.push_back(builder->CreateString(reference.plist));
        }
    }
    flatbuffers::Offset<csb::ResourceData> images[kImageCount];
    for (int i = 0; i < kImageCount; ++i) {
        auto pathText = builder->CreateString(references[i].path);
        auto plistText = builder->CreateString(references[i].plist);
        images[i] = csb::CreateResourceData(*builder, pathText, plistText, references[i].type);
    }
    return csb::CreateCheckBoxOptions(*builder, widgetOptions, images[0], images[1], images[2], images[3],
                                      images[4], selectedState, displayState)
        .o;
}

void CheckBoxReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* checkBox = dynamic_cast<engine::ui::CheckBox*>(node);
    // The cast checks nothing: the caller must pass a CheckBoxOptions table, which is what
    // verifyOptions tests.
    const auto* options = reinterpret_cast<const csb::CheckBoxOptions*>(table);
    if (!checkBox || !options)
        return;
    const csb::ResourceData* stored[kImageCount] = {
        options->backGroundBoxData(), options->backGroundBoxSelectedData(), options->frontCrossData(),
        options->backGroundBoxDisabledData(), options->frontCrossDisabledData()};
    for (int i = 0; i < kImageCount; ++i) {
        std::string name;
        TextureResType type;
        const auto load = kImages[i].load; // a local: GCC's bounds check misreads a call through the array
        // An image that imageOf turns down is skipped, and the widget keeps what it had for it;
        // name and type are read only on success.
        if (imageOf(stored[i], "CheckBoxReader", name, type))
            (checkBox->*load)(name, type);
    }
    checkBox->setSelected(options->selectedState());
    // One stored flag drives both the look and the input state, so a false displayState gives a
    // check box that is neither bright nor enabled.
    checkBox->setBright(options->displayState());
    checkBox->setEnabled(options->displayState());
    WidgetReader::getInstance()->applyOptions(
        checkBox, reinterpret_cast<const flatbuffers::Table*>(options->widgetOptions()));
}

engine::Node* CheckBoxReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::ui::CheckBox* checkBox = engine::ui::CheckBox::create();
    // If create returned null, the cast in applyOptions also gives null and it returns early, so
    // the caller simply receives null.
    applyOptions(checkBox, options);
    return checkBox;
}

bool CheckBoxReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::CheckBoxOptions>(verifier, options);
}

} // namespace studio
