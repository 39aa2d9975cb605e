// engine::ui::Text: the label widget. Its one renderer is a label; a font name that names an
// existing file is a font file, any other a platform font. The label shows at its natural size, or
// stretched to the widget's own size when the widget does not ignore content adaptation; it can
// grow while pressed, and passes alignment, colour and the shadow, outline and glow effects on.
// Main thread only.
#pragma once

#include <string>

#include "platform/Device.h"
#include "widgets/Widget.h"

namespace engine {

class Label;
enum class LabelEffectType : int;

namespace ui {

class Text : public Widget {
public:
    enum class Type { SYSTEM = 0, TTF = 1 };

    static Text* create();
    static Text* create(const std::string& textContent, const std::string& fontName, float fontSize);

    // An unchanged text does nothing.
    void setString(const std::string& text);
    const std::string& getString() const;
    int getStringLength();
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    Type getType() const { return _type; }
    // While pressed the label grows by 0.5 on both axes; touches stay as they are.
    void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;

    // ---- [Effects] ------------------------------------------------------------------------------
    void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = 1);
    // Only with a font file.
    void enableGlow(const Color4B& glowColor);
    void disableEffect();
    void disableEffect(LabelEffectType type);
    bool isShadowEnabled() const;
    Size getShadowOffset() const;
    float getShadowBlurRadius() const;
    Color4B getShadowColor() const;
    int getOutlineSize() const;
    int getLabelEffectType() const;
    Color4B getEffectColor() const;

    // The label's size without the widget's dimensions.
    virtual Size getAutoRenderSize();

    // ---- [Widget overrides] ---------------------------------------------------------------------
    // Answers "Label".
    std::string getDescription() const override;
    bool init() override;
    virtual bool init(const std::string& textContent, const std::string& fontName, float fontSize);
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    static ObjectFactory::TInfo __Type;

protected:
    Text();
    ~Text() override;

    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void labelScaleChangedWithSize();
    void updateSizeFromLabel();

    bool _touchScaleChangeEnabled = false;
    float _normalScaleValueX = 1.0f;
    float _normalScaleValueY = 1.0f;
    std::string _fontName = "Thonburi";
    float _fontSize = 10.0f;
    float _onSelectedScaleOffset = 0.5f;
    Label* _labelRenderer = nullptr; // a protected child
    bool _labelRendererAdaptDirty = true;
    Type _type = Type::SYSTEM;
};

} // namespace ui
} // namespace engine
