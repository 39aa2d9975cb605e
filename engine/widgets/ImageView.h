// engine::ui::ImageView: one image, from an image file or a sprite-frame name, drawn by a
// nine-slice sprite that shows it whole or stretches it as a 3 x 3 grid with cap insets. It takes
// its size from the image unless it has one of its own; re-fitting the renderer waits for the
// next draw. Main thread only.
#pragma once

#include <string>

#include "widgets/ResourceData.h"
#include "widgets/Widget.h"

namespace engine {
namespace ui {

class Scale9Sprite;

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageFileName,
                             TextureResType texType = TextureResType::LOCAL);

    // An empty name changes nothing, not even the stored name or type.
    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    // Only without scale-9; neither the image size nor the widget size changes.
    void setTextureRect(const Rect& rect);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // Stored restricted to the image; reaches the renderer only while scale-9 is on.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    ResourceData getRenderFile() const;

    std::string getDescription() const override;
    void setGLProgram(GLProgram* glProgram) override;
    void setGLProgramState(GLProgramState* glProgramState) override;
    bool init() override;
    // With scale-9 on, `true` does nothing.
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override { return _imageTextureSize; }

    virtual bool init(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);

    static ObjectFactory::TInfo __Type;

protected:
    ImageView();
    ~ImageView() override;

    void onSizeChanged() override;
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void setupTexture();

    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    Scale9Sprite* _imageRenderer = nullptr; // a protected child
    TextureResType _imageTexType = TextureResType::LOCAL;
    Size _imageTextureSize;
    bool _imageRendererAdaptDirty = true;
    std::string _textureFile;
};

} // namespace ui
} // namespace engine
