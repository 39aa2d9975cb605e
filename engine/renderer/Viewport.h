// The viewport of a camera pass, as fractions of the camera's frame buffer or, without one, in
// pixels of the default frame buffer.
#pragma once

namespace engine {
namespace experimental {

struct Viewport {
    float _left = 0.0f;
    float _bottom = 0.0f;
    float _width = 1.0f;
    float _height = 1.0f;

    Viewport() = default;
    Viewport(float left, float bottom, float width, float height)
        : _left(left), _bottom(bottom), _width(width), _height(height)
    {
    }
};

} // namespace experimental
} // namespace engine
