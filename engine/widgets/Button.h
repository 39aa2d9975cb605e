// engine::ui::Button: the push button. It shows one of three images (normal, pressed, disabled),
// each drawn by a nine-slice sprite, and an optional title label centred on it. A press shows the
// pressed image, or without one zooms the image and the title by the zoom scale; with the pressed
// action on, the pressed image zooms through 0.05-second scale actions. Touches, hit tests and
// callbacks are the widget's. Main thread only.
#pragma once

#include <string>

#include "foundation/math/Geometry.h"
#include "platform/Device.h"
#include "widgets/ResourceData.h"
#include "widgets/Widget.h"

namespace engine {

class Label;

namespace ui {

class Scale9Sprite;

class Button : public Widget {
public:
    // How the title font was last chosen: a platform font by name, a font file, a bitmap font.
    enum class FontType { SYSTEM = 0, TTF = 1, BMFONT = 2 };

    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "",
                          TextureResType texType = TextureResType::LOCAL);

    // ---- [Images] -------------------------------------------------------------------------------
    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType texType = TextureResType::LOCAL);
    // An empty name clears that image.
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);
    Scale9Sprite* getRendererNormal() const { return _buttonNormalRenderer; }
    Scale9Sprite* getRendererClicked() const { return _buttonClickedRenderer; }
    Scale9Sprite* getRendererDisabled() const { return _buttonDisabledRenderer; }
    // Forget one image without touching the size.
    void resetNormalRender();
    void resetPressedRender();
    void resetDisabledRender();
    ResourceData getNormalFile() const;
    ResourceData getPressedFile() const;
    ResourceData getDisabledFile() const;
    virtual Size getNormalTextureSize() const { return _normalTextureSize; }
    // The larger of the title's and the normal image's sizes, each way.
    virtual Size getNormalSize() const;

    // ---- [Scale-9 and cap insets] ---------------------------------------------------------------
    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // Stored restricted to that image; they reach the renderers only while scale-9 is on.
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
    const Rect& getCapInsetsPressedRenderer() const { return _capInsetsPressed; }
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsetsDisabled; }

    // ---- [Title] --------------------------------------------------------------------------------
    // The setters make the label on first use; the getters never do.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    // Kept as an integer, truncated toward zero.
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return static_cast<float>(_fontSize); }
    // An existing file is a font file, or a bitmap font when its name holds ".fnt" in any case;
    // any other name is a platform font.
    void setTitleFontName(const std::string& fontName);
    std::string getTitleFontName() const;
    void setTitleAlignment(TextHAlignment hAlignment);
    void setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    Label* getTitleRenderer() const { return _titleRenderer; }

    // ---- [Press feedback] -----------------------------------------------------------------------
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    // ---- [Widget overrides] ---------------------------------------------------------------------
    std::string getDescription() const override;
    bool init() override;
    virtual bool init(const std::string& normalImage, const std::string& selectedImage,
                      const std::string& disableImage, TextureResType texType = TextureResType::LOCAL);
    void ignoreContentAdaptWithSize(bool ignore) override;
    // By look: disabled when not bright, else normal or pressed by bright style, null for NONE.
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    static ObjectFactory::TInfo __Type;

protected:
    Button();
    ~Button() override;

    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void createTitleRendererIfNull();
    void updateContentSize();
    void setupNormalTexture(bool loaded);
    void setupPressedTexture(bool loaded);
    void setupDisabledTexture(bool loaded);
    void setAllAdaptDirty();

    Scale9Sprite* _buttonNormalRenderer = nullptr;   // a protected child
    Scale9Sprite* _buttonClickedRenderer = nullptr;  // a protected child
    Scale9Sprite* _buttonDisabledRenderer = nullptr; // a protected child
    Label* _titleRenderer = nullptr;                 // a protected child, made on first use
    float _zoomScale = 0.1f;
    bool _prevIgnoreSize = true;
    bool _scale9Enabled = false;
    bool _pressedActionEnabled = false;
    Rect _capInsetsNormal;
    Rect _capInsetsPressed;
    Rect _capInsetsDisabled;
    Size _normalTextureSize;
    Size _pressedTextureSize;
    Size _disabledTextureSize;
    bool _normalTextureLoaded = false;
    bool _pressedTextureLoaded = false;
    bool _disabledTextureLoaded = false;
    bool _normalTextureAdaptDirty = true;
    bool _pressedTextureAdaptDirty = true;
    bool _disabledTextureAdaptDirty = true;
    std::string _normalFileName;
    std::string _clickedFileName;
    std::string _disabledFileName;
    TextureResType _normalTexType = TextureResType::LOCAL;
    TextureResType _pressedTexType = TextureResType::LOCAL;
    TextureResType _disabledTexType = TextureResType::LOCAL;
    int _fontSize = 10;
    FontType _type = FontType::SYSTEM;
    std::string _fontName;
};

} // namespace ui
} // namespace engine
