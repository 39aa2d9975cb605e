// The tiled grid effects: tiles shaken, shattered, shuffled, faded out towards a corner or an
// edge, turned off in random order, waved, made to jump, or split off in rows and columns. They
// run on a TiledGrid3D, whose tiles are independent quads. The random effects use the C
// library's generator; those with a seed seed it at every start unless the seed has all bits set.
#pragma once

#include <memory>

#include "scene/actions/ActionGrid.h"

namespace engine {

// Moves every tile corner by a random whole amount in [-range, range) at every frame. A range
// below 1 leaves the tiles in place.
class ShakyTiles3D : public TiledGrid3DAction {
public:
    static ShakyTiles3D* create(float duration, const Size& gridSize, int range, bool shakeZ);

    bool initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ);

    ShakyTiles3D* clone() const override;
    void update(float time) override;

protected:
    ShakyTiles3D() = default;

    int _randrange = 0;
    bool _shakeZ = false;
};

// Shakes the tiles once, on the first update, and keeps that shape.
class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static ShatteredTiles3D* create(float duration, const Size& gridSize, int range, bool shatterZ);

    bool initWithDuration(float duration, const Size& gridSize, int range, bool shatterZ);

    ShatteredTiles3D* clone() const override;
    void update(float time) override;

protected:
    ShatteredTiles3D() = default;

    int _randrange = 0;
    bool _once = false;
    bool _shatterZ = false;
};

// A tile's place in a shuffle, in grid cells.
struct Tile {
    Vec2 position;
    Vec2 startPosition;
    Size delta;
};

// Moves every tile from its own cell to a shuffled one.
class ShuffleTiles : public TiledGrid3DAction {
public:
    static ShuffleTiles* create(float duration, const Size& gridSize, unsigned int seed);

    ~ShuffleTiles() override;

    bool initWithDuration(float duration, const Size& gridSize, unsigned int seed);

    void shuffle(unsigned int* array, unsigned int len);
    Size getDelta(const Size& pos) const;
    void placeTile(const Vec2& pos, Tile* t);

    ShuffleTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ShuffleTiles() = default;
    void freeTiles();

    unsigned int _seed = 0;
    unsigned int _tilesCount = 0;
    std::unique_ptr<unsigned int[]> _tilesOrder;
    std::unique_ptr<Tile[]> _tiles;
};

// Shrinks the tiles towards their centres, sweeping from the bottom-left corner to the top-right.
class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static FadeOutTRTiles* create(float duration, const Size& gridSize);

    // 0 turns the tile off, values below 1 shrink it, 1 and above leave it whole.
    virtual float testFunc(const Size& pos, float time);
    virtual void transformTile(const Vec2& pos, float distance);
    void turnOnTile(const Vec2& pos);
    void turnOffTile(const Vec2& pos);

    FadeOutTRTiles* clone() const override;
    void update(float time) override;

protected:
    FadeOutTRTiles() = default;
};

// The sweep from the top-right corner to the bottom-left.
class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static FadeOutBLTiles* create(float duration, const Size& gridSize);

    float testFunc(const Size& pos, float time) override;
    FadeOutBLTiles* clone() const override;

protected:
    FadeOutBLTiles() = default;
};

// Flattens the tiles towards their horizontal centre lines, sweeping upwards.
class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static FadeOutUpTiles* create(float duration, const Size& gridSize);

    float testFunc(const Size& pos, float time) override;
    void transformTile(const Vec2& pos, float distance) override;
    FadeOutUpTiles* clone() const override;

protected:
    FadeOutUpTiles() = default;
};

// The flattening sweep downwards.
class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static FadeOutDownTiles* create(float duration, const Size& gridSize);

    float testFunc(const Size& pos, float time) override;
    FadeOutDownTiles* clone() const override;

protected:
    FadeOutDownTiles() = default;
};

// Turns the tiles off one by one in a random order.
class TurnOffTiles : public TiledGrid3DAction {
public:
    static TurnOffTiles* create(float duration, const Size& gridSize);
    static TurnOffTiles* create(float duration, const Size& gridSize, unsigned int seed);

    ~TurnOffTiles() override;

    bool initWithDuration(float duration, const Size& gridSize, unsigned int seed);

    void shuffle(unsigned int* array, unsigned int len);
    void turnOnTile(const Vec2& pos);
    void turnOffTile(const Vec2& pos);

    TurnOffTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    TurnOffTiles() = default;

    unsigned int _seed = 0;
    unsigned int _tilesCount = 0;
    std::unique_ptr<unsigned int[]> _tilesOrder;
};

// Lifts whole tiles along z in waves.
class WavesTiles3D : public TiledGrid3DAction {
public:
    static WavesTiles3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);

    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);

    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float amplitudeRate) { _amplitudeRate = amplitudeRate; }

    WavesTiles3D* clone() const override;
    void update(float time) override;

protected:
    WavesTiles3D() = default;

    unsigned int _waves = 0;
    float _amplitude = 0.0f;
    float _amplitudeRate = 1.0f;
};

// Neighbouring tiles jump in opposite phases.
class JumpTiles3D : public TiledGrid3DAction {
public:
    static JumpTiles3D* create(float duration, const Size& gridSize, unsigned int numberOfJumps,
                               float amplitude);

    bool initWithDuration(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude);

    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float amplitudeRate) { _amplitudeRate = amplitudeRate; }

    JumpTiles3D* clone() const override;
    void update(float time) override;

protected:
    JumpTiles3D() = default;

    unsigned int _jumps = 0;
    float _amplitude = 0.0f;
    float _amplitudeRate = 1.0f;
};

// Slides the rows out sideways, alternately left and right, by a window width at the end.
class SplitRows : public TiledGrid3DAction {
public:
    static SplitRows* create(float duration, unsigned int rows);

    bool initWithDuration(float duration, unsigned int rows);

    SplitRows* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    SplitRows() = default;

    unsigned int _rows = 0;
    Size _winSize;
};

// Slides the columns out up and down, alternately, by a window height at the end.
class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create(float duration, unsigned int cols);

    bool initWithDuration(float duration, unsigned int cols);

    SplitCols* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    SplitCols() = default;

    unsigned int _cols = 0;
    Size _winSize;
};

} // namespace engine
