// ProgressTimer: shows part of a sprite, from 0 to 100 percent: a sweep around a centre point
// (radial) or a rectangle growing from a point (bar). The sprite is not a child: the timer reads
// its quad, texture, blend function and colour and draws its own triangles with them. Geometry
// is rebuilt when the percentage or the sprite changes, never per frame. Main thread only.
#pragma once

#include "renderer/CustomCommand.h"
#include "scene/DrawNode.h"
#include "scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type : int32_t {
        RADIAL = 0,
        BAR = 1,
    };

    static ProgressTimer* create(Sprite* sprite);

    bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    // Another kind discards the geometry: nothing shows until the next rebuild.
    void setType(Type type);
    float getPercentage() const { return _percentage; }
    // Clamped to 0..100; rebuilds the geometry when the value changes.
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    // One of the timer's ancestors is refused, with one log line: it would hold itself.
    void setSprite(Sprite* sprite);
    // Radial: counter-clockwise; bar: the parts outside the bar's horizontal range.
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return _reverseDirection; }
    // Components clamped to 0..1 of the sprite; takes effect at the next rebuild.
    void setMidpoint(const Vec2& point);
    Vec2 getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& barChangeRate) { _barChangeRate = barChangeRate; }
    Vec2 getBarChangeRate() const { return _barChangeRate; }

    // The geometry as it will be drawn; null while there is none.
    const Vertex2D* getVertices() const { return _vertices; }
    int getVertexCount() const { return _vertexCount; }

    void setAnchorPoint(const Vec2& anchorPoint) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void updateColor() override;

protected:
    ProgressTimer() = default;
    ~ProgressTimer() override;

    void onDraw(const Mat4& transform, uint32_t flags);
    void rebuildGeometry();
    void buildRadialGeometry();
    void buildBarGeometry();
    void freeVertices();
    // `count` vertices, or false when they cannot be had.
    bool allocateVertices(int count);
    Vec2 boundaryCorner(int index) const;
    Tex2F texCoordAt(const Vec2& alpha) const;
    Vec2 positionAt(const Vec2& alpha) const;
    void setVertexAt(int index, const Vec2& alpha);

    Type _type = Type::RADIAL;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    float _percentage = 0.0f;
    RefPtr<Sprite> _sprite;
    int _vertexCount = 0;
    Vertex2D* _vertices = nullptr;
    CustomCommand _customCommand;
    bool _reverseDirection = false;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(ProgressTimer);
};

} // namespace engine
