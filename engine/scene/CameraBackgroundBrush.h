// Camera background brushes: what a camera does to its target before its pass. None leaves the
// target untouched, depth writes a fixed depth over the viewport, colour writes a depth and a
// colour, and skybox draws a cube-mapped box around the camera.
#pragma once

#include <string>

#include "foundation/base/Ref.h"
#include "foundation/base/Types.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "scene/SkyboxCube.h"

namespace engine {

class Camera;
class GLProgramState;
class TextureCube;
class CameraBackgroundColorBrush;
class CameraBackgroundDepthBrush;
class CameraBackgroundSkyBoxBrush;

class CameraBackgroundBrush : public Ref {
public:
    enum class BrushType {
        NONE = 0,
        DEPTH = 1,
        COLOR = 2,
        SKYBOX = 3,
    };

    static CameraBackgroundBrush* createNoneBrush();
    static CameraBackgroundDepthBrush* createDepthBrush(float depth = 0.0f);
    static CameraBackgroundColorBrush* createColorBrush(const Color4F& color, float depth);
    // Null when the cube texture cannot be made from the six images.
    static CameraBackgroundSkyBoxBrush*
    createSkyboxBrush(const std::string& positive_x, const std::string& negative_x,
                      const std::string& positive_y, const std::string& negative_y,
                      const std::string& positive_z, const std::string& negative_z);

    virtual BrushType getBrushType() const { return BrushType::NONE; }
    virtual void drawBackground(Camera* /*camera*/) {}
    virtual bool isValid() { return true; }
    virtual bool init() { return true; }

    // Null until the brush has met a GL view: brushes made without one make it at their first
    // draw.
    GLProgramState* getProgramState() const { return _glProgramState; }

    ~CameraBackgroundBrush() override;

protected:
    CameraBackgroundBrush();

    RefPtr<GLProgramState> _glProgramState;
};

class CameraBackgroundDepthBrush : public CameraBackgroundBrush {
public:
    // The 24-byte vertex of the full-viewport quad: position, colour, texture coordinates.
    struct QuadVertex {
        Vec3 vertices;
        Color4B colors;
        Vec2 texCoords;
    };

    static CameraBackgroundDepthBrush* create(float depth);

    BrushType getBrushType() const override { return BrushType::DEPTH; }
    void drawBackground(Camera* camera) override;
    bool init() override;

    void setDepth(float depth) { _depth = depth; }
    float getDepth() const { return _depth; }
    bool isClearingColor() const { return _clearColor; }
    // Top-left, bottom-left, top-right, bottom-right, in clip space.
    const QuadVertex* getQuad() const { return _quad; }

    ~CameraBackgroundDepthBrush() override = default;

protected:
    CameraBackgroundDepthBrush() = default;

    // The shared state of the clear program, taken once a GL view exists.
    void initProgramState();

    float _depth = 0.0f;
    bool _clearColor = false;
    QuadVertex _quad[4] = {};
};

class CameraBackgroundColorBrush : public CameraBackgroundDepthBrush {
public:
    static CameraBackgroundColorBrush* create(const Color4F& color, float depth);

    BrushType getBrushType() const override { return BrushType::COLOR; }
    bool init() override;
    void setColor(const Color4F& color);

    ~CameraBackgroundColorBrush() override = default;

protected:
    CameraBackgroundColorBrush() = default;
};

class CameraBackgroundSkyBoxBrush : public CameraBackgroundBrush {
public:
    static CameraBackgroundSkyBoxBrush* create(const std::string& positive_x, const std::string& negative_x,
                                               const std::string& positive_y, const std::string& negative_y,
                                               const std::string& positive_z, const std::string& negative_z);
    // A brush without a texture.
    static CameraBackgroundSkyBoxBrush* create();

    BrushType getBrushType() const override { return BrushType::SKYBOX; }
    void drawBackground(Camera* camera) override;
    bool init() override;
    bool isValid() override { return _actived; }

    void setTexture(TextureCube* texture);
    TextureCube* getTexture() const { return _texture; }
    void setActived(bool actived) { _actived = actived; }
    bool isActived() const { return _actived; }
    virtual void setTextureValid(bool valid) { _textureValid = valid; }
    bool isTextureValid() const { return _textureValid; }

    ~CameraBackgroundSkyBoxBrush() override;

protected:
    CameraBackgroundSkyBoxBrush();

    // The brush's own program state and the cube's buffers, made once a GL view exists.
    void initGLObjects();

    SkyboxCube _cube;
    RefPtr<TextureCube> _texture;
    bool _actived = true;
    bool _textureValid = true;
};

} // namespace engine
