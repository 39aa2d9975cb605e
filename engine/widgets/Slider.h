// engine::ui::Slider: a horizontal slider. A bar, a progress bar drawn over it from the left edge
// and a ball dragged along the bar; the value is an integer percent between 0 and a maximum.
// Touches set the percent from the touch's place on the bar and report to one callback.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "widgets/ResourceData.h"
#include "widgets/Widget.h"

namespace engine {

class Sprite;

namespace ui {

class Scale9Sprite;

class Slider : public Widget {
public:
    enum class EventType {
        ON_PERCENTAGE_CHANGED = 0,
        ON_SLIDEBALL_DOWN = 1,
        ON_SLIDEBALL_UP = 2,
        ON_SLIDEBALL_CANCEL = 3
    };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    static Slider* create(const std::string& barTextureName, const std::string& normalBallTextureName,
                          TextureResType resType = TextureResType::LOCAL);

    void loadBarTexture(const std::string& fileName, TextureResType resType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& fileName, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                              const std::string& disabled, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& normal, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& pressed,
                                    TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& disabled,
                                     TextureResType resType = TextureResType::LOCAL);

    ResourceData getBackFile() const;
    ResourceData getProgressBarFile() const;
    ResourceData getBallNormalFile() const;
    ResourceData getBallPressedFile() const;
    ResourceData getBallDisabledFile() const;

    void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    // Stored restricted to the image; reach the renderers only in nine-slice mode.
    void setCapInsetsBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsBarRenderer() const { return _capInsetsBarRenderer; }
    void setCapInsetProgressBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsProgressBarRenderer() const { return _capInsetsProgressBarRenderer; }

    // Clamped to 0..maximum; never reports an event.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    // Stores the maximum only: the percent follows at the next setPercent or adaptation.
    void setMaxPercent(int percent) { _maxPercent = percent; }
    int getMaxPercent() const { return _maxPercent; }
    // Added to the ball's scale while pressed when there is no pressed image.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void addEventListener(const ccSliderCallback& callback) { _eventCallback = callback; }

    std::string getDescription() const override;
    bool init() override;
    // Inside the normal ball or the bar; `p` is not filled.
    bool hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const override;
    bool onTouchBegan(Touch* touch, Event* unusedEvent) override;
    void onTouchMoved(Touch* touch, Event* unusedEvent) override;
    void onTouchEnded(Touch* touch, Event* unusedEvent) override;
    void onTouchCancelled(Touch* touch, Event* unusedEvent) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    static ObjectFactory::TInfo __Type;

protected:
    Slider();
    ~Slider() override;

    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    // The percent the touch at `location` points at, through the camera that took the touch.
    int getPercentWithBallPos(const Vec2& location) const;
    void percentChangedEvent(EventType event);
    void setupBarTexture();
    void setupProgressBarTexture();
    void barRendererScaleChangedWithSize();
    void progressBarRendererScaleChangedWithSize();
    void loadBallImage(Sprite* sprite, const std::string& name, TextureResType resType);

    Scale9Sprite* _barRenderer = nullptr;         // a protected child
    Scale9Sprite* _progressBarRenderer = nullptr; // a protected child
    Size _barTextureSize;
    Size _progressBarTextureSize;
    Sprite* _slidBallNormalRenderer = nullptr;   // a child of the ball renderer
    Sprite* _slidBallPressedRenderer = nullptr;  // a child of the ball renderer
    Sprite* _slidBallDisabledRenderer = nullptr; // a child of the ball renderer
    Node* _slidBallRenderer = nullptr;           // a protected child
    float _barLength = 0.0f;
    int _percent = 0;
    int _maxPercent = 100;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    float _zoomScale = 0.1f;
    float _sliderBallNormalTextureScaleX = 1.0f;
    float _sliderBallNormalTextureScaleY = 1.0f;
    bool _isSliderBallPressedTextureLoaded = false;
    bool _isSliderBallDisabledTexturedLoaded = false;
    Rect _capInsetsBarRenderer;
    Rect _capInsetsProgressBarRenderer;
    ccSliderCallback _eventCallback;
    TextureResType _barTexType = TextureResType::LOCAL;
    TextureResType _progressBarTexType = TextureResType::LOCAL;
    TextureResType _ballNTexType = TextureResType::LOCAL;
    TextureResType _ballPTexType = TextureResType::LOCAL;
    TextureResType _ballDTexType = TextureResType::LOCAL;
    bool _barRendererAdaptDirty = true;
    bool _progressBarRendererDirty = true;
    std::string _textureFile;
    std::string _progressBarTextureFile;
    std::string _slidBallNormalTextureFile;
    std::string _slidBallPressedTextureFile;
    std::string _slidBallDisabledTextureFile;
};

} // namespace ui
} // namespace engine
