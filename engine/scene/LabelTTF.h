// engine::LabelTTF: the older system-font text node, kept for the programs written against it.
// It wraps one engine::Label as its only built-in child and forwards nearly everything to it,
// taking the inner label's content size as its own. Main thread only.
#pragma once

#include <string>

#include "platform/Device.h"
#include "scene/Label.h"
#include "scene/LabelProtocol.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace engine {

class LabelTTF : public Node, public LabelProtocol, public BlendProtocol {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& string, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO,
                            TextHAlignment hAlignment = TextHAlignment::CENTER,
                            TextVAlignment vAlignment = TextVAlignment::TOP);
    static LabelTTF* createWithFontDefinition(const std::string& string,
                                              const FontDefinition& textDefinition);

    bool initWithString(const std::string& string, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO,
                        TextHAlignment hAlignment = TextHAlignment::CENTER,
                        TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithStringAndTextDefinition(const std::string& string, const FontDefinition& textDefinition);

    void setTextDefinition(const FontDefinition& theDefinition);
    // The inner label's definition, copied into this node's own record.
    const FontDefinition& getTextDefinition();

    void enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur,
                      bool updateTexture = true);
    void disableShadow(bool updateTexture = true);
    void enableStroke(const Color3B& strokeColor, float strokeSize, bool updateTexture = true);
    void disableStroke(bool updateTexture = true);
    void setFontFillColor(const Color3B& tintColor, bool updateTexture = true);

    void setString(const std::string& label) override;
    const std::string& getString() const override;
    TextHAlignment getHorizontalAlignment() const;
    void setHorizontalAlignment(TextHAlignment alignment);
    TextVAlignment getVerticalAlignment() const;
    void setVerticalAlignment(TextVAlignment verticalAlignment);
    const Size& getDimensions() const;
    void setDimensions(const Size& dim);
    float getFontSize() const;
    void setFontSize(float fontSize);
    const std::string& getFontName() const;
    void setFontName(const std::string& fontName);

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;
    // Mirrors the inner label, not this node.
    virtual void setFlippedX(bool flippedX);
    virtual void setFlippedY(bool flippedY);

    Label* getRenderLabel() const { return _renderLabel; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    std::string getDescription() const override;

protected:
    LabelTTF();
    ~LabelTTF() override = default;

    Label* _renderLabel = nullptr;
    bool _contentDirty = false;
    FontDefinition _fontDef;
};

} // namespace engine
