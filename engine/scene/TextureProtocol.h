// The texture interface of the nodes that draw one texture (sprites, batch nodes, atlas nodes and
// the nodes built on them): the blend function and the texture, behind one base so that code
// handling any of them can switch textures without knowing the node's class.
#pragma once

#include "renderer/RenderTypes.h"

namespace engine {

class Texture2D;

class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

class TextureProtocol : public BlendProtocol {
public:
    ~TextureProtocol() override = default;
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

} // namespace engine
