// MotionStreak: a fading textured ribbon behind a moving head. Each frame the head becomes a new
// path point when it has moved far enough, every point ages towards transparency over the fade
// time, and the path is turned into a triangle strip of the stroke's width. The node itself stays
// put: its position setters and getters are those of the head. Main thread only.
#pragma once

#include <string>

#include "renderer/CustomCommand.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace engine {

class Texture2D;

class MotionStreak : public Node, public TextureProtocol {
public:
    // minSegment -1 takes a fifth of the stroke.
    static MotionStreak* create(float fade, float minSegment, float stroke, const Color3B& color,
                                const std::string& imagePath);
    static MotionStreak* create(float fade, float minSegment, float stroke, const Color3B& color,
                                Texture2D* texture);

    bool initWithFade(float fade, float minSegment, float stroke, const Color3B& color,
                      const std::string& path);
    bool initWithFade(float fade, float minSegment, float stroke, const Color3B& color, Texture2D* texture);

    // The colour of the node and of every recorded point; their fading alpha stays.
    void tintWithColor(const Color3B& colors);
    // Drops every point: the next update starts a new ribbon at the head.
    void reset();

    bool isFastMode() const { return _fastMode; }
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool initialized) { _startingPositionInitialized = initialized; }
    float getStroke() const { return _stroke; }
    void setStroke(float stroke) { _stroke = stroke; }

    Texture2D* getTexture() const override { return _texture; }
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void setPosition(const Vec2& position) override;
    const Vec2& getPosition() const override { return _headPosition; }
    void setPosition(float x, float y) override;
    void getPosition(float* x, float* y) const override;
    void setPositionX(float x) override;
    float getPositionX() const override { return _headPosition.x; }
    void setPositionY(float y) override;
    float getPositionY() const override { return _headPosition.y; }
    Vec3 getPosition3D() const override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void update(float delta) override;

    // A streak has no opacity of its own: its points fade by age.
    uint8_t getOpacity() const override { return 0; }
    void setOpacity(uint8_t /*opacity*/) override {}
    void setOpacityModifyRGB(bool /*value*/) override {}
    bool isOpacityModifyRGB() const override { return false; }

    // The recorded path and its strip, for as long as no update runs.
    unsigned int getPointCount() const { return _pointCount; }
    unsigned int getMaxPoints() const { return _maxPoints; }
    float getMinSegmentSquared() const { return _minSegmentSq; }
    const Vec2* getPathPoints() const { return _pathPoints; }
    const float* getPointLives() const { return _pointLife; }
    const Vec2* getVertices() const { return _vertices; }
    // Four bytes (RGBA) per strip vertex.
    const uint8_t* getVertexColors() const { return _vertexColors; }
    // Two floats (u, v) per strip vertex.
    const Tex2F* getTexCoords() const { return _texCoords; }

protected:
    MotionStreak() = default;
    ~MotionStreak() override;

    void onDraw(const Mat4& transform, uint32_t flags);
    void freeArrays();

    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    Vec2 _headPosition;
    float _stroke = 0.0f;
    float _fadeRate = 0.0f;
    float _minSegmentSq = 0.0f;
    unsigned int _maxPoints = 0;
    unsigned int _pointCount = 0;
    unsigned int _texturedPointCount = 0;

    Vec2* _pathPoints = nullptr;
    float* _pointLife = nullptr;
    Vec2* _vertices = nullptr;
    uint8_t* _vertexColors = nullptr;
    Tex2F* _texCoords = nullptr;

    CustomCommand _customCommand;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(MotionStreak);
};

} // namespace engine
