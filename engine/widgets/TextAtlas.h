// engine::ui::TextAtlas and engine::ui::TextBMFont: label widgets that draw text from prepared
// glyph images, a character map (a grid of equal cells holding consecutive characters) or a bitmap
// font. Each has one label renderer, shown at its natural size or stretched to the widget's own.
// Main thread only.
#pragma once

#include <string>

#include "widgets/ResourceData.h"
#include "widgets/Widget.h"

namespace engine {

class Label;

namespace ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);

    // The first byte of `startCharMap`, read as a signed char, is the character of the first
    // cell (0 for an empty string).
    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                     int itemHeight, const std::string& startCharMap);
    // An unchanged text does nothing.
    void setString(const std::string& value);
    const std::string& getString() const;
    int getStringLength();
    ResourceData getRenderFile() const;

    std::string getDescription() const override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    void adaptRenderers() override;

    static ObjectFactory::TInfo __Type;

protected:
    TextAtlas();
    ~TextAtlas() override;

    void onSizeChanged() override;
    void initRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Label* _labelAtlasRenderer = nullptr; // a protected child
    std::string _stringValue;
    std::string _charMapFileName;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::string _startCharMap;
    bool _labelAtlasRendererAdaptDirty = true;
};

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& filename);

    // An empty name keeps the font there is.
    void setFntFile(const std::string& fileName);
    // An unchanged text does nothing.
    void setString(const std::string& value);
    // The text last set that the label took (a text it refuses is not kept), even after
    // resetRender.
    const std::string& getString() const { return _stringValue; }
    int getStringLength();
    ResourceData getRenderFile() const;
    // A new empty label; the stored file name and text stay stored but are not applied.
    void resetRender();

    std::string getDescription() const override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    static ObjectFactory::TInfo __Type;

protected:
    TextBMFont();
    ~TextBMFont() override;

    void onSizeChanged() override;
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Label* _labelBMFontRenderer = nullptr; // a protected child
    std::string _fntFileName;
    std::string _stringValue;
    bool _labelBMFontRendererAdaptDirty = true;
};

} // namespace ui
} // namespace engine
