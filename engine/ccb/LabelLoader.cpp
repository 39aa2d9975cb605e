// builder::LabelBMFontLoader and builder::LabelTTFLoader: the properties of bitmap-font and
// system-font labels.
#include "ccb/LabelLoader.h"

#include "scene/Label.h"

namespace builder {

namespace {

// Turns the label properties of a document into calls on an engine::Label, for bitmap fonts and
// system fonts alike. Each handler compares the name with the ones it knows and passes any other
// to NodeLoader, which applies, stores or logs it. Both loaders create an empty label, and the
// font, text and layout arrive afterwards, one property at a time in document order. The cast here
// is unchecked and relies on the node having come from one of these loaders.
engine::Label* label(engine::Node* node)
{
    return static_cast<engine::Label*>(node);
}

} // namespace

engine::Node* LabelBMFontLoader::createNode(engine::Node*, CCBReader*)
{
    return engine::Label::create();
}

void LabelBMFontLoader::onHandlePropTypeFntFile(engine::Node* node, engine::Node* parent, const char* name,
                                                const std::string& value, CCBReader* reader)
{
    if (propertyIs(name, "fntFile")) {
        // The path was already resolved by readProperties(). An empty one leaves the label's font
        // alone, and because the test sits inside the name check it is not reported as unexpected.
        if (!value.empty())
            label(node)->setBMFontFilePath(value, engine::Vec2::ZERO, 0);
    } else {
        NodeLoader::onHandlePropTypeFntFile(node, parent, name, value, reader);
    }
}

void LabelBMFontLoader::onHandlePropTypeText(engine::Node* node, engine::Node* parent, const char* name,
                                             const std::string& value, CCBReader* reader)
{
    if (propertyIs(name, "string"))
        label(node)->setString(value);
    else
        NodeLoader::onHandlePropTypeText(node, parent, name, value, reader);
}

// ---- [System-font label] ------------------------------------------------------------------------

engine::Node* LabelTTFLoader::createNode(engine::Node*, CCBReader*)
{
    return engine::Label::create();
}

void LabelTTFLoader::onHandlePropTypeFontTTF(engine::Node* node, engine::Node* parent, const char* name,
                                             const std::string& value, CCBReader* reader)
{
    if (propertyIs(name, "fontName"))
        label(node)->setSystemFontName(value);
    else
        NodeLoader::onHandlePropTypeFontTTF(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeText(engine::Node* node, engine::Node* parent, const char* name,
                                          const std::string& value, CCBReader* reader)
{
    if (propertyIs(name, "string"))
        label(node)->setString(value);
    else
        NodeLoader::onHandlePropTypeText(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeFloatScale(engine::Node* node, engine::Node* parent, const char* name,
                                                float value, CCBReader* reader)
{
    // The value already includes the resolution scale when the document asked for it.
    if (propertyIs(name, "fontSize"))
        label(node)->setSystemFontSize(value);
    else
        NodeLoader::onHandlePropTypeFloatScale(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeIntegerLabeled(engine::Node* node, engine::Node* parent,
                                                    const char* name, int value, CCBReader* reader)
{
    engine::Label* text = label(node);
    // The label takes both alignments in one call, so each branch reads the other one back and
    // passes it on unchanged. That makes the two properties independent of their order in the
    // document.
    if (propertyIs(name, "horizontalAlignment"))
        text->setAlignment(static_cast<engine::TextHAlignment>(value), text->getVerticalAlignment());
    else if (propertyIs(name, "verticalAlignment"))
        text->setAlignment(text->getHorizontalAlignment(), static_cast<engine::TextVAlignment>(value));
    else
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeSize(engine::Node* node, engine::Node* parent, const char* name,
                                          const engine::Size& value, CCBReader* reader)
{
    // Width and height come in as absolute values, since readPropertySize() has resolved
    // percentages and container-relative sizes.
    if (propertyIs(name, "dimensions"))
        label(node)->setDimensions(value.width, value.height);
    else
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

} // namespace builder
