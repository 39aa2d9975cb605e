// engine::ui::LoadingBar: a progress bar showing a percent of one bar image, growing from the left
// or from the right edge, by cropping the image (plain mode) or by sizing a nine-slice renderer.
// It takes no touches of its own. Main thread only.
#pragma once

#include <string>

#include "widgets/ResourceData.h"
#include "widgets/Widget.h"

namespace engine {
namespace ui {

class Scale9Sprite;

class LoadingBar : public Widget {
public:
    // 0: fills from the left edge; 1: from the right edge.
    enum class Direction { LEFT = 0, RIGHT = 1 };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percentage = 0);
    static LoadingBar* create(const std::string& textureName, TextureResType texType, float percentage = 0);

    // An empty name changes nothing.
    void loadTexture(const std::string& texture, TextureResType texType = TextureResType::LOCAL);
    ResourceData getRenderFile() const;
    // Clamped to 0..100; shown once the bar has a length.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(int direction);
    int getDirection() const { return _direction; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // Stored restricted to the image; reaches the renderer only in nine-slice mode.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    std::string getDescription() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    // The image's size at the last load, however the renderer is stretched.
    Size getVirtualRendererSize() const override { return _barRendererTextureSize; }

    static ObjectFactory::TInfo __Type;

protected:
    LoadingBar();
    ~LoadingBar() override;

    void onSizeChanged() override;
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void setupTexture();
    void handleSpriteFlipX();
    void barRendererScaleChangedWithSize();
    void updateProgressBar();

    int _direction = 0;
    float _percent = 100.0f;
    float _totalLength = 0.0f;
    Scale9Sprite* _barRenderer = nullptr; // a protected child
    TextureResType _renderBarTexType = TextureResType::LOCAL;
    Size _barRendererTextureSize;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    bool _barRendererAdaptDirty = true;
    std::string _textureFile;
};

} // namespace ui
} // namespace engine
