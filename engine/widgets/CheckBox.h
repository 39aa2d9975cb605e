// engine::ui::AbstractCheckButton: the base of the two-state buttons. Five plain sprites
// (background, pressed background, the cross that marks the selection, and disabled background
// and cross) fitted to the widget's size, a selected flag and a zoom for presses without a pressed
// background; subclasses decide what a touch does to the selection and report it.
// engine::ui::CheckBox toggles its selection at the end of every touch and reports SELECTED or
// UNSELECTED. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "widgets/ResourceData.h"
#include "widgets/Widget.h"

namespace engine {

class Sprite;

namespace ui {

class AbstractCheckButton : public Widget {
public:
    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    // A sprite-frame name the cache does not hold leaves that image as it was.
    void loadTextureBackGround(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name,
                                       TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name,
                                       TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name,
                                       TextureResType texType = TextureResType::LOCAL);

    // Shows or hides the cross; raises no event.
    void setSelected(bool selected);
    bool isSelected() const { return _isSelected; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    Sprite* getRendererBackground() const { return _backGroundBoxRenderer; }
    Sprite* getRendererBackgroundSelected() const { return _backGroundSelectedBoxRenderer; }
    Sprite* getRendererFrontCross() const { return _frontCrossRenderer; }
    Sprite* getRendererBackgroundDisabled() const { return _backGroundBoxDisabledRenderer; }
    Sprite* getRendererFrontCrossDisabled() const { return _frontCrossDisabledRenderer; }
    ResourceData getBackNormalFile() const;
    ResourceData getBackPressedFile() const;
    ResourceData getBackDisabledFile() const;
    ResourceData getCrossNormalFile() const;
    ResourceData getCrossDisabledFile() const;

    bool init() override;
    virtual bool init(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    AbstractCheckButton();
    ~AbstractCheckButton() override;

    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void adaptRenderers() override;
    void copySpecialProperties(Widget* model) override;

    // Where each subclass reports a selection change.
    virtual void dispatchSelectChangedEvent(bool selected) = 0;

    // One of the five images, in the order of the renderers.
    enum Image { BACKGROUND, BACKGROUND_SELECTED, CROSS, BACKGROUND_DISABLED, CROSS_DISABLED, IMAGES };
    void loadImage(Image image, const std::string& name, TextureResType texType);
    void fitRenderer(Image image);
    Sprite* renderer(Image image) const;
    void setBackgroundAndCrossScale(float sx, float sy);

    Sprite* _backGroundBoxRenderer = nullptr; // protected children, all five
    Sprite* _backGroundSelectedBoxRenderer = nullptr;
    Sprite* _frontCrossRenderer = nullptr;
    Sprite* _backGroundBoxDisabledRenderer = nullptr;
    Sprite* _frontCrossDisabledRenderer = nullptr;
    bool _isSelected = true;
    bool _isBackgroundSelectedTextureLoaded = false;
    bool _isBackgroundDisabledTextureLoaded = false;
    bool _isFrontCrossDisabledTextureLoaded = false;
    TextureResType _texTypes[IMAGES] = {};
    float _zoomScale = 0.1f;
    float _backgroundTextureScaleX = 1.0f;
    float _backgroundTextureScaleY = 1.0f;
    bool _adaptDirty[IMAGES] = {true, true, true, true, true};
    std::string _fileNames[IMAGES];
};

class CheckBox : public AbstractCheckButton {
public:
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;
    using SEL_SelectedStateEvent = void (Ref::*)(Ref*, EventType);

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType texType = TextureResType::LOCAL);
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& frontCrossDisabled,
                            TextureResType texType = TextureResType::LOCAL);

    // Replaces the event callback.
    void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxEventCallback = callback; }

    std::string getDescription() const override;
    // Toggles the selection, ends the touch as the widget does, then reports the new selection.
    void onTouchEnded(Touch* touch, Event* unusedEvent) override;

    static ObjectFactory::TInfo __Type;

protected:
    CheckBox();
    ~CheckBox() override;

    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void dispatchSelectChangedEvent(bool selected) override;

    Ref* _checkBoxEventListener = nullptr; // not retained
    SEL_SelectedStateEvent _checkBoxEventSelector = nullptr;
    ccCheckBoxCallback _checkBoxEventCallback;
};

} // namespace ui
} // namespace engine
