// WidgetPropertiesReader0300: widget files of version 250 and above, JSON or the old binary tree.
// It knows no widget class itself: a node's class name makes the widget and finds its reader
// (the class name followed by "Reader") through the object factory, and the reader sets the
// properties. A class without a reader of its own (a custom class) is read by the reader of its
// widget's standard type, and the handler registered for its name in GUIReader gets the node's
// "customProperty" JSON.
#pragma once

#include "studio/readers/GUIReader.h"

namespace studio {

class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    WidgetPropertiesReader0300() = default;
    ~WidgetPropertiesReader0300() override = default;

    engine::ui::Widget* buildWidget(const rapidjson::Value& root, const std::string& directory,
                                    const char* fileName) override;
    engine::ui::Widget* readWidgetTreeJson(const rapidjson::Value& node) override;
    void applyReaderPropertiesJson(WidgetReaderProtocol* reader, engine::ui::Widget* widget,
                                   const rapidjson::Value& options) override;
    void applyCustomPropertiesJson(const std::string& className, engine::ui::Widget* widget,
                                   const rapidjson::Value& customValue) override;
    engine::ui::Widget* buildWidgetFromBinary(BinaryJsonLoader* loader, BinaryJsonNode* root,
                                              const char* fileName) override;
    engine::ui::Widget* readWidgetTreeBinary(BinaryJsonLoader* loader, BinaryJsonNode* node) override;
    void applyReaderPropertiesBinary(WidgetReaderProtocol* reader, engine::ui::Widget* widget,
                                     BinaryJsonLoader* loader, BinaryJsonNode* options) override;

    // Adds a child read from the file to its parent: a page of a page view, an item of a list
    // view, a plain child of a layout, and for any other widget a child shifted by the parent's
    // anchor point (and, when placed by percent, by its normalised anchor).
    static void attachChild(engine::ui::Widget* parent, engine::ui::Widget* child);

private:
    // Parses a "customProperty" text and hands it to the class's handler.
    void applyCustomPropertiesText(const std::string& className, engine::ui::Widget* widget,
                                   const char* text);
};

} // namespace studio
