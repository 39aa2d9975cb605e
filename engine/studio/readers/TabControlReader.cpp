// studio::TabHeaderReader, studio::TabItemReader and studio::TabControlReader: the tab options
// tables and the control built with its tabs.
//
// Sections: [TabHeaderReader] [TabItemReader] [TabControlReader]
#include "studio/readers/TabControlReader.h"

#include <vector>

#include "studio/readers/CSLoader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/SceneBuffer.h"
#include "studio/readers/WidgetReader.h"
#include "widgets/Layout.h"
#include "widgets/TabControl.h"

namespace csb = studio::csb;
using studio::csdBoolOf;
using studio::csdFloatOf;
using studio::csdIntOf;
using studio::csdNamed;
using studio::WidgetReader;

// Builds a tab control with its headers and pages from nested option tables, and writes those
// tables from editor elements. The control's table holds a vector of tab items, each pairing a
// header table with a complete node tree for the page. Writing goes from the control reader to the
// item reader, which calls the header reader and the converter; applying skips the item reader, as
// the control reader creates header and page itself and inserts them as a pair. Verification also
// follows each page into its nested tree.
STUDIO_READER_DEFINE(TabControlReader);

namespace {

// Both are created by the first getInstance call and shared from then on.
TabHeaderReader* sharedTabHeaderReader = nullptr;
TabItemReader* sharedTabItemReader = nullptr;

using TextureResType = engine::ui::Widget::TextureResType;
using HeaderImageLoader = void (engine::ui::TabHeader::*)(const std::string&, TextureResType);

} // namespace

// ---- [TabHeaderReader] --------------------------------------------------------------------------

TabHeaderReader* TabHeaderReader::getInstance()
{
    if (!sharedTabHeaderReader)
        sharedTabHeaderReader = new TabHeaderReader();
    return sharedTabHeaderReader;
}

uint32_t TabHeaderReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                       flatbuffers::FlatBufferBuilder* builder)
{
    // Each sub-table, string and vector in these readers is written before the table that holds
    // it, since FlatBuffers cannot build one inside another.
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    int fontSize = 12;
    std::string titleText;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdNamed(attribute->Name(), "FontSize"))
            fontSize = csdIntOf(attribute);
        else if (csdNamed(attribute->Name(), "TitleText"))
            titleText = attribute->Value();
    }
    // White is stored when there is no TextColor child.
    engine::Color4B textColor(255, 255, 255, 255);
    // These stay null until their child is seen; the loop after the walk relies on that to find
    // the missing ones.
    flatbuffers::Offset<csb::ResourceData> font, normalBack, pressedBack, disableBack, nodeNormal,
        nodeDisable;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (csdNamed(name, "TextColor")) {
            WidgetReader::readColorElement(child, textColor, false);
        } else if (csdNamed(name, "NormalBackFileData")) {
            normalBack = WidgetReader::writeImageReference(child, builder);
        } else if (csdNamed(name, "PressedBackFileData")) {
            pressedBack = WidgetReader::writeImageReference(child, builder);
        } else if (csdNamed(name, "NodeNormalFileData")) {
            nodeNormal = WidgetReader::writeImageReference(child, builder);
        } else if (csdNamed(name, "DisableBackFileData")) {
            disableBack = WidgetReader::writeImageReference(child, builder);
        } else if (csdNamed(name, "NodeDisableFileData")) {
            nodeDisable = WidgetReader::writeImageReference(child, builder);
        } else if (csdNamed(name, "FontResource")) {
            // Typed like an image, but a font file is no sheet.
            const char* kind = studio::csdText(child, "Type");
            // Without a Type the font gets type 0. With one, the converter translates it, or 1 is
            // taken when there is no converter.
            const studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
            const int type = kind ? (converter ? converter->resourceTypeOf(kind) : 1) : 0;
            auto pathText = builder->CreateString(studio::csdString(child, "Path"));
            auto plistText = builder->CreateString(studio::csdString(child, "Plist"));
            font = csb::CreateResourceData(*builder, pathText, plistText, type);
        }
    }
    // Children may be missing or come in any order, so the gaps are filled once the walk is over.
    // A header with only NormalBackFileData gets five stand-alone references here, and each of the
    // six fields is set.
    for (flatbuffers::Offset<csb::ResourceData>* reference :
         {&font, &normalBack, &pressedBack, &disableBack, &nodeNormal, &nodeDisable})
        if (reference->IsNull())
            *reference = studio::writePlainFileReference(nullptr, builder);
    const auto title = builder->CreateString(titleText);
    // This struct takes alpha first, then red, green and blue. Alpha is fixed at 255, so green
    // text is stored as 255, 0, 255, 0 and any transparency in textColor is not kept.
    const csb::Color color(255, textColor.r, textColor.g, textColor.b);
    return csb::CreateTabHeaderOptions(*builder, widgetOptions, font, fontSize, title, &color, normalBack,
                                       pressedBack, disableBack, nodeNormal, nodeDisable)
        .o;
}

void TabHeaderReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* header = dynamic_cast<engine::ui::TabHeader*>(node);
    const auto* options = reinterpret_cast<const csb::TabHeaderOptions*>(table);
    // A node of another class or a null table changes nothing.
    if (!header || !options)
        return;
    header->setTitleFontSize(static_cast<float>(options->fontSize()));
    header->setTitleText(WidgetReader::textOf(options->titleText()));
    if (const csb::Color* color = options->textColor())
        header->setTitleColor(engine::Color4B(color->r(), color->g(), color->b(), color->a()));
    // An empty result means that no usable font file was found, and the header then keeps its
    // present font.
    const std::string fontFile =
        studio::sceneFileNamed("TabHeaderReader", "font", studio::referencePath(options->fontResource()));
    if (!fontFile.empty())
        header->setTitleFontName(fontFile);
    // Ties each stored image to the loader of the header part it belongs to; a wrong pairing would
    // still compile, as the loaders share one signature.
    const std::pair<const csb::ResourceData*, HeaderImageLoader> images[] = {
        {options->normalBackFileData(), &engine::ui::TabHeader::loadTextureBackGround},
        {options->pressedBackFileData(), &engine::ui::TabHeader::loadTextureBackGroundSelected},
        {options->nodeNormalFileData(), &engine::ui::TabHeader::loadTextureFrontCross},
        {options->disableBackFileData(), &engine::ui::TabHeader::loadTextureBackGroundDisabled},
        {options->nodeDisableFileData(), &engine::ui::TabHeader::loadTextureFrontCrossDisabled},
    };
    for (const auto& [resource, load] : images) {
        std::string name;
        TextureResType type;
        // Each image stands alone: one that cannot be used leaves that texture as it is, and the
        // loop goes on with the next.
        if (WidgetReader::imageOf(resource, "TabHeaderReader", name, type))
            (header->*load)(name, type);
    }
}

engine::Node* TabHeaderReader::createNodeFromOptions(const flatbuffers::Table* table)
{
    engine::ui::TabHeader* header = engine::ui::TabHeader::create();
    applyOptions(header, table);
    const auto* options = reinterpret_cast<const csb::TabHeaderOptions*>(table);
    // The common widget options are applied here and not in applyOptions, so calling applyOptions
    // alone on an existing header sets only the title and images. Coming last, they stand over
    // what those did.
    if (header && options)
        WidgetReader::getInstance()->applyOptions(
            header, reinterpret_cast<const flatbuffers::Table*>(options->widgetOptions()));
    return header;
}

bool TabHeaderReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // Needed before applyOptions, which casts the table unchecked.
    return studio::sceneOptionsAre<csb::TabHeaderOptions>(verifier, options);
}

// ---- [TabItemReader] ----------------------------------------------------------------------------

TabItemReader* TabItemReader::getInstance()
{
    if (!sharedTabItemReader)
        sharedTabItemReader = new TabItemReader();
    return sharedTabItemReader;
}

flatbuffers::Offset<csb::TabItemOptions>
TabItemReader::buildTabItemOptions(const tinyxml2::XMLElement* tab, flatbuffers::FlatBufferBuilder* builder)
{
    // Stays null when the tab has no Header child. The field is then absent from the table, and
    // TabControlReader::applyOptions leaves such a tab out.
    flatbuffers::Offset<csb::TabHeaderOptions> header;
    const tinyxml2::XMLElement* container = nullptr;
    const tinyxml2::XMLElement* children = nullptr;
    TabHeaderReader* headerReader = TabHeaderReader::getInstance();
    // Container and Children are only remembered in this walk, because the page needs both and
    // they may come in either order. If one is repeated, the last counts.
    for (const tinyxml2::XMLElement* child = tab->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (csdNamed(name, "Header") && headerReader)
            header = flatbuffers::Offset<csb::TabHeaderOptions>(headerReader->buildOptions(child, builder));
        else if (csdNamed(name, "Container"))
            container = child;
        else if (csdNamed(name, "Children"))
            children = child;
    }
    // The tab's own nodes become the page's last children; without a container there is no page.
    flatbuffers::Offset<csb::NodeTree> page;
    // Without the converter no page can be written, and the tab is stored with its header alone.
    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    if (container && converter)
        page = converter->createNestedNodeTree(builder, container, "PanelObjectData", children);
    return csb::CreateTabItemOptions(*builder, header, page);
}

// A tab item is not a node, so the reader interface has nothing to apply or create;
// TabControlReader reads the item tables itself.
void TabItemReader::applyOptions(engine::Node*, const flatbuffers::Table*) {}

engine::Node* TabItemReader::createNodeFromOptions(const flatbuffers::Table*)
{
    // Callers have to expect null from this reader.
    return nullptr;
}

uint32_t TabItemReader::buildOptions(const tinyxml2::XMLElement*, flatbuffers::FlatBufferBuilder*)
{
    // Writes nothing to the builder. Tab items are written through buildTabItemOptions, which
    // returns a typed offset for the control's vector.
    return 0;
}

bool TabItemReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // Covers the item's own table; the page's nested tree is checked by
    // TabControlReader::verifyOptions.
    return studio::sceneOptionsAre<csb::TabItemOptions>(verifier, options);
}

// ---- [TabControlReader] -------------------------------------------------------------------------

uint32_t TabControlReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                        flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    // Stored for the attributes the element leaves out.
    int headerPlace = 0, headerWidth = 50, headerHeight = 20, selectedTabIndex = 0;
    float selectedTabZoom = 0;
    bool ignoreHeaderTextureSize = true;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const char* name = attribute->Name();
        const char* value = attribute->Value();
        if (csdNamed(name, "HeaderPlace")) {
            // The position in this list is the stored number, "BOTTOM" giving 2, and applyOptions
            // casts it straight to HeaderDockPlace. The order must therefore match that enum. An
            // unknown name leaves the place at 0.
            static const char* const kPlaces[] = {"TOP", "LEFT", "BOTTOM", "RIGHT"};
            for (int place = 0; place < 4; ++place)
                if (csdNamed(value, kPlaces[place]))
                    headerPlace = place;
        } else if (csdNamed(name, "HeaderWidth")) {
            headerWidth = csdIntOf(attribute);
        } else if (csdNamed(name, "HeaderHeight")) {
            headerHeight = csdIntOf(attribute);
        } else if (csdNamed(name, "SelectedTabZoom")) {
            selectedTabZoom = csdFloatOf(attribute);
        } else if (csdNamed(name, "SelectedTabIndex")) {
            selectedTabIndex = csdIntOf(attribute);
        } else if (csdNamed(name, "IgnoreHeaderTextureSize")) {
            ignoreHeaderTextureSize = csdBoolOf(attribute);
        }
    }
    // The tabs: the children of the first "Children" up to the first of another class.
    std::vector<flatbuffers::Offset<csb::TabItemOptions>> tabs;
    TabItemReader* itemReader = TabItemReader::getInstance();
    const tinyxml2::XMLElement* children = objectData->FirstChildElement("Children");
    for (const tinyxml2::XMLElement* child = children ? children->FirstChildElement() : nullptr;
         child && itemReader; child = child->NextSiblingElement()) {
        const char* type = studio::csdText(child, "ctype");
        // A child without a class is passed over, while one of another class ends the list. Tab,
        // unclassed, tab, panel, tab therefore gives two tabs.
        if (!type)
            continue;
        if (!csdNamed(type, "TabItemObjectData"))
            break;
        tabs.push_back(itemReader->buildTabItemOptions(child, builder));
    }
    // The tabs' tables are complete by now, as the vector requires. An element without tabs gets
    // an empty vector rather than none.
    const auto tabItems = builder->CreateVector(tabs);
    return csb::CreateTabControlOptions(*builder, widgetOptions, headerPlace, headerWidth, headerHeight,
                                        selectedTabZoom, selectedTabIndex, ignoreHeaderTextureSize, tabItems)
        .o;
}

void TabControlReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* control = dynamic_cast<engine::ui::TabControl*>(node);
    const auto* options = reinterpret_cast<const csb::TabControlOptions*>(table);
    if (!control || !options)
        return;
    // The header settings go in before the tabs, so they are already in force when each tab is
    // inserted.
    control->ignoreHeadersTextureSize(options->ignoreHeaderTextureSize());
    control->setHeaderDockPlace(static_cast<engine::ui::TabControl::HeaderDockPlace>(options->headerPlace()));
    control->setHeaderWidth(static_cast<float>(options->headerWidth()));
    control->setHeaderHeight(static_cast<float>(options->headerHeight()));
    control->setHeaderSelectedZoom(options->selectedTabZoom());
    // A tab without a header, or whose page is no container, is left out.
    TabHeaderReader* headerReader = TabHeaderReader::getInstance();
    engine::CSLoader* loader = engine::CSLoader::getInstance();
    // Counts the tabs accepted so far, which keeps the positions free of gaps: if the second of
    // three is left out, the third is inserted at 1.
    int inserted = 0;
    if (const auto* tabs = options->tabItems()) {
        for (const csb::TabItemOptions* tab : *tabs) {
            // Tested before anything is created, so a tab that lacks a header does not have its
            // page built for nothing.
            if (!tab || !tab->header() || !headerReader || !loader)
                continue;
            // Goes through the header reader's create method, which also applies the header's
            // common widget options.
            auto* header = dynamic_cast<engine::ui::TabHeader*>(headerReader->createNodeFromOptions(
                reinterpret_cast<const flatbuffers::Table*>(tab->header())));
            // The page is a whole node tree; its root must be a Layout, and another class of root
            // makes the cast give null.
            auto* page = dynamic_cast<engine::ui::Layout*>(loader->nodeWithFlatBuffers(tab->container()));
            if (header && page)
                control->insertTab(inserted++, header, page);
        }
    }
    // Must follow the insertions, since the index refers to tabs the control already holds.
    control->setSelectTab(options->selectedTabIndex());
}

engine::Node* TabControlReader::createNodeFromOptions(const flatbuffers::Table* table)
{
    engine::ui::TabControl* control = engine::ui::TabControl::create();
    applyOptions(control, table);
    const auto* options = reinterpret_cast<const csb::TabControlOptions*>(table);
    // As with the header, the common options are applied only on creation and after the control's
    // own, here with the tabs already inserted.
    if (control && options)
        WidgetReader::getInstance()->applyOptions(
            control, reinterpret_cast<const flatbuffers::Table*>(options->widgetOptions()));
    return control;
}

bool TabControlReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const
{
    // The fields of the table may be read only after this has passed, which is why the walk over
    // the tabs comes second.
    if (!studio::sceneOptionsAre<csb::TabControlOptions>(verifier, table))
        return false;
    const auto* options = reinterpret_cast<const csb::TabControlOptions*>(table);
    const auto* tabs = options ? options->tabItems() : nullptr;
    // A control without a tab vector is valid; applyOptions then inserts nothing.
    if (!tabs)
        return true;
    engine::CSLoader* loader = engine::CSLoader::getInstance();
    // Each page is a tree of its own that applyOptions hands to the loader, so it is checked with
    // the same verifier before the control counts as valid. One bad page fails the whole control,
    // and so does a page when there is no loader to check it. A tab without a page passes.
    for (const csb::TabItemOptions* tab : *tabs)
        if (tab && tab->container() && (!loader || !loader->verifyNestedTree(tab->container(), verifier)))
            return false;
    return true;
}
