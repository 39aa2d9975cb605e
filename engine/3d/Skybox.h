// A node that fills the background with a cube-map texture: wherever nothing nearer was drawn,
// the screen shows the cube in the direction the camera looks through that pixel. It draws with
// its own GL calls through one custom command a frame, 3D and opaque, in its global Z order.
#pragma once

#include <string>

#include "renderer/CustomCommand.h"
#include "scene/Node.h"
#include "scene/SkyboxCube.h"

namespace engine {

class TextureCube;

class Skybox : public Node {
public:
    static Skybox* create();
    // Null when the cube texture cannot be made from the six faces (+x, -x, +y, -y, +z, -z).
    static Skybox* create(const std::string& positive_x, const std::string& negative_x,
                          const std::string& positive_y, const std::string& negative_y,
                          const std::string& positive_z, const std::string& negative_z);

    bool init() override;
    bool init(const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
              const std::string& negative_y, const std::string& positive_z, const std::string& negative_z);

    void setTexture(TextureCube* texture);
    TextureCube* getTexture() const { return _texture; }

    // Builds the buffers again, after the GL context was lost with the old ones.
    void reload();

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Skybox() = default;
    ~Skybox() override;

    void onDraw(Renderer* renderer, const Mat4& transform, uint32_t flags);

    SkyboxCube _cube;
    CustomCommand _customCommand;
    RefPtr<TextureCube> _texture;
};

} // namespace engine
