// studio::SliderReader: slider properties from legacy JSON, the old binary tree and the
// SliderOptions table.
#include "studio/readers/SliderReader.h"

#include <iterator>

#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/Slider.h"

namespace studio {

// Fills a slider's bar, ball and progress images, percentage and nine-slice width from legacy JSON
// or the old binary tree, and its images, percentage and display state from a SliderOptions table.
// The editor element is turned into that table by buildOptions, and applyOptions reads it back
// onto a node. One table of keys and loaders serves all three ways in: the legacy paths look
// images up by key, the options path by position. The order of its entries is therefore part of
// the format's reading.
STUDIO_READER_DEFINE(SliderReader);

namespace {

using TextureResType = engine::ui::Widget::TextureResType;
using ImageLoader = void (engine::ui::Slider::*)(const std::string&, TextureResType);

// The ball's and the progress bar's images with their legacy keys, in the order of the table's
// fields after the bar.
struct SliderImage {
    // Names the image's sub-object in the JSON and its property in the old binary tree.
    const char* key;
    ImageLoader load;
};
// applyOptions pairs these entries by index with its own list of stored images, so both must
// change together: entry 3 is the progress bar in each.
const SliderImage kBallImages[] = {
    {"ballNormalData", &engine::ui::Slider::loadSlidBallTextureNormal},
    {"ballPressedData", &engine::ui::Slider::loadSlidBallTexturePressed},
    {"ballDisabledData", &engine::ui::Slider::loadSlidBallTextureDisabled},
    {"progressBarData", &engine::ui::Slider::loadProgressBarTexture},
};
// The editor's element of each of the five images, bar first.
const char* const kImageElements[] = {"BackGroundData", "BallNormalData", "BallPressedData",
                                      "BallDisabledData", "ProgressBarData"};
// Must equal the number of names in kImageElements, since buildOptions indexes that array up to
// this count.
constexpr int kImageCount = 5;

} // namespace

void SliderReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    if (auto* slider = dynamic_cast<engine::ui::Slider*>(widget)) {
        const JsonValueHelper& values = *JsonValueHelper::getInstance();
        const bool scale9 = values.getBoolValue(options, "scale9Enable");
        slider->setScale9Enabled(scale9);
        slider->setPercent(values.getIntValue(options, "percent"));
        const float length = values.getFloatValue(options, "length", 290.0f);
        // The resource type is needed twice, to resolve the path and to tell the loader what kind
        // of name it gets, so it is read once up front.
        const auto load = [&](const char* key, ImageLoader loader) {
            const rapidjson::Value& image = values.getSubValue(options, key);
            const int type = values.getIntValue(image, "resourceType");
            (slider->*loader)(resolveResourcePath(image, "path", type), static_cast<TextureResType>(type));
        };
        // The bar is loaded before the resize below, which keeps the height the slider has by then
        // and replaces only the width. With scale9Enable set, no length given and a height of 20,
        // the size becomes 290 by 20.
        load("barFileNameData", &engine::ui::Slider::loadBarTexture);
        if (scale9)
            slider->setContentSize(engine::Size(length, slider->getContentSize().height));
        for (const SliderImage& image : kBallImages)
            load(image.key, image.load);
    }
    readJsonColorProperties(widget, options);
}

void SliderReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                        BinaryJsonNode* options)
{
    auto* slider = dynamic_cast<engine::ui::Slider*>(widget);
    // The begin and end calls bracket the property walk and run for any widget; readOwn drops the
    // slider's own keys when the cast failed.
    beginBinaryProperties(widget);
    // Starting from the slider's present value means that a tree without a percent leaves it as it
    // was.
    int percent = slider ? slider->getPercent() : 0;
    float length = 0.0f;
    const auto readOwn = [&](const char* key, const std::string& value, BinaryJsonNode* property) {
        if (!slider)
            return;
        TextureResType type;
        if (csdNamed(key, "scale9Enable")) {
            slider->setScale9Enabled(valueToBool(value));
        } else if (csdNamed(key, "percent")) {
            percent = valueToInt(value);
        } else if (csdNamed(key, "barFileNameData")) {
            // The name goes into a local first because this call also fills in type, and C++ does
            // not fix the order in which the arguments of one call are evaluated.
            const std::string name = binaryImageOf(loader, property, type);
            slider->loadBarTexture(name, type);
        } else if (csdNamed(key, "length")) {
            length = valueToFloat(value);
        } else {
            for (const SliderImage& image : kBallImages) {
                if (!csdNamed(key, image.key))
                    continue;
                const std::string name = binaryImageOf(loader, property, type);
                (slider->*image.load)(name, type);
                // The keys differ from each other, so the first match ends the search.
                return;
            }
        }
    };
    walkBinaryProperties(widget, loader, options, readOwn);
    // Properties can come in any order, so length and percent are only collected during the walk
    // and applied here, once the images and the nine-slice flag are known. A length of 300 on a
    // slider 24 high gives 300 by 24.
    if (slider) {
        if (slider->isScale9Enabled())
            slider->setContentSize(engine::Size(length, slider->getContentSize().height));
        // Set after the width, so the percentage acts on the slider's final size.
        slider->setPercent(percent);
    }
    endBinaryProperties(widget);
}

uint32_t SliderReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                    flatbuffers::FlatBufferBuilder* builder)
{
    // Written before anything else, because this sub-table must be complete when the slider's
    // table is started.
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    int percent = 0;
    bool displayState = true;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdNamed(attribute->Name(), "PercentInfo"))
            percent = csdIntOf(attribute);
        else if (csdNamed(attribute->Name(), "DisplayState"))
            displayState = csdBoolOf(attribute);
    }
    // Indexed like kImageElements and null until the matching child is found. When a child is
    // repeated the later one wins, and the earlier reference stays in the buffer unused.
    flatbuffers::Offset<csb::ResourceData> images[kImageCount];
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement())
        for (int i = 0; i < kImageCount; ++i)
            if (csdNamed(child->Name(), kImageElements[i]))
                images[i] = writeImageReference(child, builder);
    // An image the element lacks still gets a reference, so all five fields of the table are set.
    // Without BallDisabledData, for instance, images[3] is filled here. The strings come before
    // their table, since none can be written while a table is open.
    for (flatbuffers::Offset<csb::ResourceData>& image : images)
        if (image.IsNull()) {
            auto pathText = builder->CreateString("");
            auto plistText = builder->CreateString("");
            image = csb::CreateResourceData(*builder, pathText, plistText, 0);
        }
    return csb::CreateSliderOptions(*builder, widgetOptions, images[0], images[1], images[2], images[3],
                                    images[4], percent, displayState)
        .o;
}

void SliderReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* slider = dynamic_cast<engine::ui::Slider*>(node);
    const auto* options = reinterpret_cast<const csb::SliderOptions*>(table);
    if (!slider || !options)
        return;
    // Read here but set only at the end, after the images and the common widget options, so that
    // nothing applied in between can disturb it.
    const int percent = options->percent();
    std::string name;
    TextureResType type;
    // When no usable image comes back, the slider keeps the texture it has.
    if (imageOf(options->barFileNameData(), "SliderReader", name, type))
        slider->loadBarTexture(name, type);
    // Same order as kBallImages, which the loop reads with the same index.
    const csb::ResourceData* stored[] = {options->ballNormalData(), options->ballPressedData(),
                                         options->ballDisabledData(), options->progressBarData()};
    for (size_t i = 0; i < std::size(stored); ++i) {
        const auto load =
            kBallImages[i].load; // a local: GCC's bounds check misreads a call through the array
        if (imageOf(stored[i], "SliderReader", name, type))
            (slider->*load)(name, type);
    }
    // One stored flag drives both the look and the input: when it is false the slider is shown in
    // its disabled state and does not react to touches.
    slider->setBright(options->displayState());
    slider->setEnabled(options->displayState());
    WidgetReader::getInstance()->applyOptions(
        slider, reinterpret_cast<const flatbuffers::Table*>(options->widgetOptions()));
    slider->setPercent(percent);
}

engine::Node* SliderReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::ui::Slider* slider = engine::ui::Slider::create();
    // Null options leave a default slider, and a null slider is returned as it is.
    applyOptions(slider, options);
    return slider;
}

bool SliderReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // The unchecked cast in applyOptions relies on the table having passed this check.
    return sceneOptionsAre<csb::SliderOptions>(verifier, options);
}

} // namespace studio
