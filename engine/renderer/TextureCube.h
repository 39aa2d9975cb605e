// A GL cube-map texture made of six images, in the order +x, -x, +y, -y, +z, -z. It is a
// Texture2D so that it can be handed wherever a texture is expected (a program state's sampler);
// only its GL name means anything, its two-dimensional size and format stay unset.
#pragma once

#include <string>
#include <vector>

#include "renderer/Texture2D.h"

namespace engine {

class TextureCube : public Texture2D {
public:
    // Null, with one log line, when a face cannot be found or decoded, is compressed, is not
    // square or differs in size from the first face: GL would leave such a cube incomplete.
    // Faces are RGB, or all RGBA when one of them has alpha.
    static TextureCube* create(const std::string& positive_x, const std::string& negative_x,
                               const std::string& positive_y, const std::string& negative_y,
                               const std::string& positive_z, const std::string& negative_z);

    bool init(const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
              const std::string& negative_y, const std::string& positive_z, const std::string& negative_z);

    // Binds the cube on unit 0 (through the GL cache), sets its filters and wraps, unbinds it.
    void setTexParameters(const TexParams& texParams);

    // Loads the faces again into a new GL name, after the GL context was lost with the old one.
    bool reloadTexture();

    const std::vector<std::string>& getFacePaths() const { return _imgPath; }

    TextureCube();
    ~TextureCube() override;

protected:
    std::vector<std::string> _imgPath;
};

} // namespace engine
