// engine::LabelAtlas: the older, simpler text node over a character map: one quad per byte of an
// 8-bit string, all on one line, cut from a grid of equally sized cells that hold consecutive
// character codes from a start character. The statistics overlay draws with it. Main thread only.
#pragma once

#include <string>

#include "scene/AtlasNode.h"
#include "scene/LabelProtocol.h"

namespace engine {

class Texture2D;

class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    // An empty label.
    static LabelAtlas* create();
    // Null when the image or the property list cannot be used.
    static LabelAtlas* create(const std::string& string, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startCharMap);
    static LabelAtlas* create(const std::string& string, const std::string& fntFile);

    bool initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startCharMap);
    bool initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                        int startCharMap);
    // From a character-map property list; its item sizes are pixels.
    bool initWithString(const std::string& string, const std::string& fntFile);

    void setString(const std::string& label) override;
    const std::string& getString() const override { return _string; }

    void updateAtlasValues() override;
    void updateColor() override;
    std::string getDescription() const override;

    // The colour and opacity are kept as set, as a plain node keeps them: the quads scale the
    // displayed colour by the displayed opacity once, whether the opacity is the label's own or
    // a parent's.
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;

protected:
    LabelAtlas() = default;
    ~LabelAtlas() override = default;

    // The colour of every quad.
    Color4B quadColor() const;

    std::string _string;
    char _mapStartChar = 0;
};

} // namespace engine
