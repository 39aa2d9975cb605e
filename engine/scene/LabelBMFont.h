// engine::LabelBMFont: the older bitmap-font text node, kept for the programs written against it.
// It wraps one engine::Label as its only built-in child, forwards to it and takes the inner
// label's content size as its own; its children by tag are the inner label's letters. Main
// thread only.
#pragma once

#include <string>

#include "scene/Label.h"
#include "scene/LabelProtocol.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace engine {

class LabelBMFont : public Node, public LabelProtocol, public BlendProtocol {
public:
    static LabelBMFont* create();
    // Null when the .fnt file cannot be used.
    static LabelBMFont* create(const std::string& str, const std::string& fntFile, float width = 0.0f,
                               TextHAlignment alignment = TextHAlignment::LEFT,
                               const Vec2& imageOffset = Vec2::ZERO);

    bool initWithString(const std::string& str, const std::string& fntFile, float width = 0.0f,
                        TextHAlignment alignment = TextHAlignment::LEFT,
                        const Vec2& imageOffset = Vec2::ZERO);

    void setString(const std::string& newString) override;
    const std::string& getString() const override;
    void setAlignment(TextHAlignment alignment);
    void setWidth(float width);
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    // Only when the file differs from the current one.
    void setFntFile(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getFntFile() const { return _fntFile; }

    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() const override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;
    void setColor(const Color3B& color) override;

    // The inner label's letter sprite.
    virtual Sprite* getLetter(int id);
    // The inner label's letter `tag`, not a child with that tag.
    Node* getChildByTag(int tag) const override;

    Label* getRenderLabel() const { return _label; }

    const Size& getContentSize() const override;
    std::string getDescription() const override;

protected:
    LabelBMFont();
    ~LabelBMFont() override = default;

    void takeInnerContentSize();

    std::string _fntFile;
    Label* _label = nullptr;
};

} // namespace engine
