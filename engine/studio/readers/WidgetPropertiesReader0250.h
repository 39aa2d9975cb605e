// WidgetPropertiesReader0250: widget files of the first generation (version below 250 or none).
// Their widget classes carry the old names ("Panel", "TextButton", "Label" ...) and every property
// stands flat in the node's "options"; the reader knows each class and sets its properties itself.
// There is no binary form of this generation.
#pragma once

#include "studio/readers/GUIReader.h"

namespace studio {

class WidgetPropertiesReader0250 : public WidgetPropertiesReader {
public:
    WidgetPropertiesReader0250() = default;
    ~WidgetPropertiesReader0250() override = default;

    engine::ui::Widget* buildWidget(const rapidjson::Value& root, const std::string& directory,
                                    const char* fileName) override;
    // The node's widget with its subtree, null when "classname" names no class of the generation.
    engine::ui::Widget* readWidgetTreeJson(const rapidjson::Value& node) override;
    void applyReaderPropertiesJson(WidgetReaderProtocol*, engine::ui::Widget*,
                                   const rapidjson::Value&) override
    {
    }
    void applyCustomPropertiesJson(const std::string&, engine::ui::Widget*, const rapidjson::Value&) override
    {
    }
    engine::ui::Widget* buildWidgetFromBinary(BinaryJsonLoader*, BinaryJsonNode*, const char*) override
    {
        return nullptr;
    }
    engine::ui::Widget* readWidgetTreeBinary(BinaryJsonLoader*, BinaryJsonNode*) override { return nullptr; }
    void applyReaderPropertiesBinary(WidgetReaderProtocol*, engine::ui::Widget*, BinaryJsonLoader*,
                                     BinaryJsonNode*) override
    {
    }

    // The common keys (size, position, tag, name, scale, rotation, visibility, z order); every
    // class setter runs it first.
    virtual void setWidgetPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    // Opacity, colour, anchor and flips; every class setter runs it last.
    virtual void setColorPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setButtonPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setCheckBoxPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setImageViewPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setLabelPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setLabelAtlasPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setLabelBMFontPropertiesFromJson(engine::ui::Widget* widget,
                                                  const rapidjson::Value& options);
    virtual void setLoadingBarPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setSliderPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setTextFieldPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPanelPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setScrollViewPropertiesFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);

private:
    // An image name of the options as the widgets take it: the bare name with sprite-frame
    // kind when "useMergedTexture" is true, else the name under the file's folder.
    struct Image {
        std::string name;
        int kind;
    };
    Image imageOf(const rapidjson::Value& options, const char* key) const;
};

} // namespace studio
