// engine::AtlasNode: the base of nodes that draw a grid of equally sized tiles cut from one
// texture. It owns a texture atlas of quads, knows the tile size and how many tiles fit across and
// down the texture, and draws the first N quads of the atlas with one quad command; subclasses
// fill the quads (updateAtlasValues).
#pragma once

#include <string>

#include "renderer/QuadCommand.h"
#include "renderer/RenderTypes.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace engine {

class Texture2D;
class TextureAtlas;

class AtlasNode : public Node, public TextureProtocol {
public:
    static AtlasNode* create(const std::string& filename, int tileWidth, int tileHeight, int itemsToRender);

    bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    // Fills the quads; nothing here.
    virtual void updateAtlasValues() {}

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void setTextureAtlas(TextureAtlas* textureAtlas);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    ssize_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(ssize_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
    // Measure the texture in pixels rather than points, from the next grid computation on.
    void setIgnoreContentScale(bool ignoreContentScale) { _ignoreContentScale = ignoreContentScale; }
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

protected:
    AtlasNode();
    ~AtlasNode() override;

    void calculateMaxItems();
    void refreshBlendFunc();

    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    Color3B _colorUnmodified = Color3B::WHITE;
    RefPtr<TextureAtlas> _textureAtlas;
    bool _isOpacityModifyRGB = false;
    BlendFunc _blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    ssize_t _quadsToDraw = 0;
    bool _ignoreContentScale = false;
    QuadCommand _quadCommand;
};

} // namespace engine
