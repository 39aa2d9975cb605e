// The tiled grid effects.
//
// Sections: [ShakyTiles3D] [ShatteredTiles3D] [ShuffleTiles] [FadeOutTRTiles] [FadeOutBLTiles]
// [FadeOutUpTiles] [FadeOutDownTiles] [TurnOffTiles] [WavesTiles3D] [JumpTiles3D] [SplitRows]
// [SplitCols]
#include "scene/actions/ActionTiledGrid.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "scene/NodeGrid.h"
#include "scene/SceneHost.h"

namespace engine {

namespace {

// Single precision, so a sine at the end of an effect, where the phase is a whole number of turns,
// comes out close to zero and not exactly zero.
constexpr float kTiledGridPi = 3.1415927f;
// A seed with every bit set leaves the C generator as it is.
constexpr unsigned int kTiledGridNoSeed = static_cast<unsigned int>(-1);

// Calls `change(i, j, quad)` with the base quad of every tile, i over the columns (outer), and
// writes back what it leaves in `quad`.
template <typename F> void tiledGridForEachTile(TiledGrid3D* grid, const Size& gridSize, F&& change)
{
    // The counters are compared as floats with the grid size, so a size that is zero, negative or
    // NaN gives no passes at all.
    for (int i = 0; static_cast<float>(i) < gridSize.width; ++i) {
        for (int j = 0; static_cast<float>(j) < gridSize.height; ++j) {
            const Vec2 at(static_cast<float>(i), static_cast<float>(j));
            // Each pass starts from the base quad and not from the tile as last drawn, so what
            // `change` does is not added to the previous frame's result. An effect that wants to
            // keep its shape has to stop calling this, as ShatteredTiles3D does.
            Quad3 q = grid->getBaseTile(at);
            change(i, j, q);
            grid->setTile(at, q);
        }
    }
}

// One random whole offset in [-range, range) per corner coordinate, x of all four corners
// first, then y, then (when asked) z.
void tiledGridShake(Quad3& q, int range, bool withZ)
{
    // With a range of 3 the span is 6: rand() % 6 gives 0 to 5, and taking off 3 gives -3 to 2.
    // The callers test the range with tiledGridRangeIsUsable first, because a span of 0 would make
    // the remainder undefined.
    const int span = range * 2;
    Vec3* corners[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (Vec3* corner : corners)
        corner->x += static_cast<float>(std::rand() % span - range);
    // The order of the draws is part of the result: merging the x and y loops would give other
    // offsets for the same state of the generator.
    for (Vec3* corner : corners)
        corner->y += static_cast<float>(std::rand() % span - range);
    // A tile takes 8 draws without z and 12 with it, so the flag also changes the x and y offsets
    // of the tiles that follow.
    if (withZ) {
        for (Vec3* corner : corners)
            corner->z += static_cast<float>(std::rand() % span - range);
    }
}

// Zero and negative ranges are refused as well. With a RAND_MAX of 32767 the largest range is
// 16383, whose span of 32766 still lies within what rand() can return.
bool tiledGridRangeIsUsable(int range)
{
    // rand() % 0 is undefined, and a huge range would overflow twice its value.
    return range >= 1 && range <= RAND_MAX / 2;
}

// A Fisher-Yates shuffle from the last entry down: entry i is swapped with one picked from 0 to i,
// itself included, so the array stays a permutation of what it held. It takes one draw per entry,
// the last of them (i = 0) without effect.
void tiledGridShuffle(unsigned int* array, unsigned int len)
{
    // The index is signed so that the loop can end below 0; a length of 0 starts at -1 and does
    // nothing.
    for (long i = static_cast<long>(len) - 1; i >= 0; --i) {
        const unsigned int k = static_cast<unsigned int>(std::rand()) % static_cast<unsigned int>(i + 1);
        std::swap(array[i], array[k]);
    }
}

// 0, 1, .., count - 1 in a shuffled order, or null when there is no memory for it.
std::unique_ptr<unsigned int[]> tiledGridShuffledOrder(unsigned int count)
{
    // At least one element is requested even for a count of 0, so a null result means that memory
    // ran out and not that the grid is empty.
    std::unique_ptr<unsigned int[]> order(new (std::nothrow) unsigned int[count > 0 ? count : 1]);
    if (!order)
        return nullptr;
    for (unsigned int k = 0; k < count; ++k)
        order[k] = k;
    tiledGridShuffle(order.get(), count);
    return order;
}

// The tile count of a grid size no TiledGrid3D refuses; 0 for any other.
unsigned int tiledGridCount(const Size& gridSize)
{
    // The comparisons are written negated so that a NaN size fails them too and counts as 0.
    if (!(gridSize.width >= 1.0f) || !(gridSize.height >= 1.0f))
        return 0;
    // The product is formed in double, which holds the product of two floats exactly, and is
    // compared with the limit before the cast, since converting a value too large for unsigned int
    // is undefined.
    const double count = static_cast<double>(gridSize.width) * gridSize.height;
    return count <= TiledGrid3D::MAX_TILES ? static_cast<unsigned int>(count) : 0;
}

} // namespace

// ---- [ShakyTiles3D] -----------------------------------------------------------------------------

ShakyTiles3D* ShakyTiles3D::create(float duration, const Size& gridSize, int range, bool shakeZ)
{
    auto* action = new (std::nothrow) ShakyTiles3D();
    // The && keeps the initialiser from being called on a null pointer when the allocation failed;
    // the helper then gets false. The other effects are created in the same way.
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, gridSize, range, shakeZ));
}

bool ShakyTiles3D::initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ)
{
    // The base checks come first, so a refused duration or grid size leaves the fields below as
    // they were. The range is stored unchecked here and tested at each update.
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _randrange = range;
    _shakeZ = shakeZ;
    return true;
}

ShakyTiles3D* ShakyTiles3D::clone() const
{
    // Clones are rebuilt from the settings through create, so progress made by this action is not
    // carried over.
    return ShakyTiles3D::create(_duration, _gridSize, _randrange, _shakeZ);
}

// The time plays no part: each call draws fresh offsets, so the amount of shaking does not grow or
// fade during the action.
void ShakyTiles3D::update(float /*time*/)
{
    TiledGrid3D* grid = getTiledGrid();
    if (!grid || !tiledGridRangeIsUsable(_randrange))
        return;
    tiledGridForEachTile(grid, _gridSize,
                         [this](int, int, Quad3& q) { tiledGridShake(q, _randrange, _shakeZ); });
}

// ---- [ShatteredTiles3D] -------------------------------------------------------------------------

ShatteredTiles3D* ShatteredTiles3D::create(float duration, const Size& gridSize, int range, bool shatterZ)
{
    auto* action = new (std::nothrow) ShatteredTiles3D();
    return autoreleaseOrDelete(action,
                               action && action->initWithDuration(duration, gridSize, range, shatterZ));
}

bool ShatteredTiles3D::initWithDuration(float duration, const Size& gridSize, int range, bool shatterZ)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    // Lets an action that is initialised again shatter once more; a clone gets the same fresh flag
    // through create.
    _once = false;
    _randrange = range;
    _shatterZ = shatterZ;
    return true;
}

ShatteredTiles3D* ShatteredTiles3D::clone() const
{
    return ShatteredTiles3D::create(_duration, _gridSize, _randrange, _shatterZ);
}

void ShatteredTiles3D::update(float /*time*/)
{
    if (_once)
        return;
    TiledGrid3D* grid = getTiledGrid();
    if (grid && tiledGridRangeIsUsable(_randrange)) {
        tiledGridForEachTile(grid, _gridSize,
                             [this](int, int, Quad3& q) { tiledGridShake(q, _randrange, _shatterZ); });
    }
    // Set even when there was no grid or the range was unusable, so the first update is the one
    // attempt.
    _once = true;
}

// ---- [ShuffleTiles] -----------------------------------------------------------------------------

ShuffleTiles* ShuffleTiles::create(float duration, const Size& gridSize, unsigned int seed)
{
    auto* action = new (std::nothrow) ShuffleTiles();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, gridSize, seed));
}

ShuffleTiles::~ShuffleTiles()
{
    freeTiles();
}

// The arrays and their count are dropped together, so the count cannot describe arrays that are
// gone. An action in this state ignores updates, because update tests `_tiles`.
void ShuffleTiles::freeTiles()
{
    _tilesOrder.reset();
    _tiles.reset();
    _tilesCount = 0;
}

bool ShuffleTiles::initWithDuration(float duration, const Size& gridSize, unsigned int seed)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _seed = seed;
    // An earlier order was sized for the earlier grid, so it must not survive a change of grid
    // size.
    freeTiles();
    return true;
}

ShuffleTiles* ShuffleTiles::clone() const
{
    return ShuffleTiles::create(_duration, _gridSize, _seed);
}

void ShuffleTiles::shuffle(unsigned int* array, unsigned int len)
{
    tiledGridShuffle(array, len);
}

// Returns how many cells the tile at `pos` has to travel. Tiles are numbered column by column: on
// a grid 4 wide and 3 high, cell (1, 2) is number 1 * 3 + 2 = 5. If the order holds 10 there, the
// goal is column 10 / 3 = 3, row 10 % 3 = 1, and the delta is (2, -1).
Size ShuffleTiles::getDelta(const Size& pos) const
{
    // A position off the grid (or NaN) has no tile: tested while still floats.
    if (!_tilesOrder || !(pos.width >= 0.0f && pos.width < _gridSize.width) ||
        !(pos.height >= 0.0f && pos.height < _gridSize.height))
        return Size::ZERO;
    const auto rows = static_cast<unsigned int>(_gridSize.height);
    const auto idx = static_cast<unsigned int>(pos.width * _gridSize.height + pos.height);
    // Guards both the read from the order and the divisions by `rows` below.
    if (idx >= _tilesCount || rows == 0)
        return Size::ZERO;
    const unsigned int placed = _tilesOrder[idx];
    const unsigned int column = placed / rows;
    const unsigned int row = placed % rows;
    // The difference is cut to whole cells towards zero, which matters when the position given is
    // fractional: from 1.5 to column 3 gives 1.
    return Size(static_cast<float>(static_cast<int>(static_cast<float>(column) - pos.width)),
                static_cast<float>(static_cast<int>(static_cast<float>(row) - pos.height)));
}

// Draws the tile of cell `pos` displaced by `t->position`, which is read here as an offset in
// cells and not as a cell. With a step of 33, an offset of 0.5 gives 16.5, cut to 16, so the tile
// moves by whole units.
void ShuffleTiles::placeTile(const Vec2& pos, Tile* t)
{
    TiledGrid3D* grid = getTiledGrid();
    if (!grid || !t)
        return;
    Quad3 coords = grid->getBaseTile(pos);
    const Vec2 step = grid->getStep();
    const auto ox = static_cast<float>(static_cast<int>(step.x * t->position.x));
    const auto oy = static_cast<float>(static_cast<int>(step.y * t->position.y));
    for (Vec3* corner : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) {
        corner->x += ox;
        corner->y += oy;
    }
    grid->setTile(pos, coords);
}

void ShuffleTiles::startWithTarget(Node* target)
{
    TiledGrid3DAction::startWithTarget(target);
    // Seeding has to come before the order is drawn, or the same seed would not repeat the same
    // shuffle. The generator is shared by the whole program, so this also restarts the sequence
    // for other users of rand().
    if (_seed != kTiledGridNoSeed)
        std::srand(_seed);

    freeTiles();
    if (!getTiledGrid())
        return;
    const unsigned int count = tiledGridCount(_gridSize);
    _tilesOrder = tiledGridShuffledOrder(count);
    _tiles.reset(new (std::nothrow) Tile[count > 0 ? count : 1]);
    // Both arrays are needed; if either allocation failed, the other is released and the action
    // runs without moving anything.
    if (!_tilesOrder || !_tiles) {
        freeTiles();
        return;
    }
    // Must be set before the loop below: getDelta checks its index against this count and would
    // return zero for every tile while it is still 0.
    _tilesCount = count;

    // The pointer walks the tiles column by column, the numbering getDelta uses. The loop in
    // update must keep the same nesting, or tiles would be given each other's deltas.
    Tile* tile = _tiles.get();
    for (int i = 0; static_cast<float>(i) < _gridSize.width; ++i) {
        for (int j = 0; static_cast<float>(j) < _gridSize.height; ++j) {
            // This holds the cell itself until the first update, which replaces it with an offset;
            // `startPosition` keeps the cell.
            tile->position = Vec2(static_cast<float>(i), static_cast<float>(j));
            tile->startPosition = tile->position;
            tile->delta = getDelta(Size(static_cast<float>(i), static_cast<float>(j)));
            ++tile;
        }
    }
}

void ShuffleTiles::update(float time)
{
    if (!_tiles)
        return;
    Tile* tile = _tiles.get();
    for (int i = 0; static_cast<float>(i) < _gridSize.width; ++i) {
        for (int j = 0; static_cast<float>(j) < _gridSize.height; ++j) {
            // The offset grows linearly with time: a delta of (2, -1) gives (0.5, -0.25) at time
            // 0.25. At time 0 the tiles lie on their base quads, and at 1 they have covered the
            // full delta.
            tile->position = Vec2(tile->delta.width * time, tile->delta.height * time);
            placeTile(Vec2(static_cast<float>(i), static_cast<float>(j)), tile);
            ++tile;
        }
    }
}

// ---- [FadeOutTRTiles] ---------------------------------------------------------------------------

FadeOutTRTiles* FadeOutTRTiles::create(float duration, const Size& gridSize)
{
    auto* action = new (std::nothrow) FadeOutTRTiles();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, gridSize));
}

FadeOutTRTiles* FadeOutTRTiles::clone() const
{
    return FadeOutTRTiles::create(_duration, _gridSize);
}

// Compares the tile's diagonal with the diagonal `s` the sweep has reached. On a 4 by 4 grid at
// time 0.5, s is 4: tile (0, 0) gives 0 and is off, tile (1, 1) gives 0.5 to the sixth, about
// 0.016, and is nearly gone, and tile (2, 2) gives 1 and is whole. The high power keeps the band
// of half-shrunk tiles narrow.
float FadeOutTRTiles::testFunc(const Size& pos, float time)
{
    const float s = _gridSize.width * time + _gridSize.height * time;
    // At time 0 the sweep has not begun and every tile is whole; without this the corner tile
    // would divide 0 by 0.
    if (s == 0.0f)
        return 1.0f;
    return std::pow((pos.width + pos.height) / s, 6.0f);
}

void FadeOutTRTiles::turnOnTile(const Vec2& pos)
{
    setTile(pos, getBaseTile(pos));
}

void FadeOutTRTiles::turnOffTile(const Vec2& pos)
{
    // A default-built quad stands for a tile that is off. Nothing needs saving first, since
    // turnOnTile takes the shape back from the base quad.
    setTile(pos, Quad3());
}

// Moves each corner inwards by (1 - distance) of half a step. With a step of 32 and a distance of
// 0.25 that is 0.75 * 16 = 12 on each side, which leaves a tile 8 wide around the same centre.
void FadeOutTRTiles::transformTile(const Vec2& pos, float distance)
{
    TiledGrid3D* grid = getTiledGrid();
    if (!grid)
        return;
    Quad3 coords = grid->getBaseTile(pos);
    const Vec2 step = grid->getStep();
    const float hx = (1.0f - distance) * (step.x * 0.5f);
    const float hy = (1.0f - distance) * (step.y * 0.5f);
    coords.bl.x += hx;
    coords.bl.y += hy;
    coords.br.x -= hx;
    coords.br.y += hy;
    coords.tl.x += hx;
    coords.tl.y -= hy;
    coords.tr.x -= hx;
    coords.tr.y -= hy;
    grid->setTile(pos, coords);
}

// The one update of all four fades: the subclasses change the direction through testFunc and the
// way of shrinking through transformTile. Every tile is written each time, so the picture depends
// on `time` alone and also runs backwards.
void FadeOutTRTiles::update(float time)
{
    if (!getTiledGrid())
        return;
    for (int i = 0; static_cast<float>(i) < _gridSize.width; ++i) {
        for (int j = 0; static_cast<float>(j) < _gridSize.height; ++j) {
            const Vec2 at(static_cast<float>(i), static_cast<float>(j));
            const float distance = testFunc(Size(at.x, at.y), time);
            if (distance == 0.0f)
                turnOffTile(at);
            else if (distance < 1.0f)
                transformTile(at, distance);
            else
                turnOnTile(at);
        }
    }
}

// ---- [FadeOutBLTiles] ---------------------------------------------------------------------------

FadeOutBLTiles* FadeOutBLTiles::create(float duration, const Size& gridSize)
{
    auto* action = new (std::nothrow) FadeOutBLTiles();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, gridSize));
}

FadeOutBLTiles* FadeOutBLTiles::clone() const
{
    return FadeOutBLTiles::create(_duration, _gridSize);
}

// The inverse ratio of the base class: the diagonal still standing over the tile's own. On a 4 by
// 4 grid at time 0.5 that is 4 over 6 for tile (3, 3), about 0.088 after the power, while tiles
// with a diagonal of 4 or less are whole. At time 1 the ratio is 0 and those tiles are off.
float FadeOutBLTiles::testFunc(const Size& pos, float time)
{
    const float s = pos.width + pos.height;
    // Avoids dividing by zero for tile (0, 0), which therefore counts as whole at every time.
    if (s == 0.0f)
        return 1.0f;
    return std::pow(((1.0f - time) * _gridSize.width + (1.0f - time) * _gridSize.height) / s, 6.0f);
}

// ---- [FadeOutUpTiles] ---------------------------------------------------------------------------

FadeOutUpTiles* FadeOutUpTiles::create(float duration, const Size& gridSize)
{
    auto* action = new (std::nothrow) FadeOutUpTiles();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, gridSize));
}

FadeOutUpTiles* FadeOutUpTiles::clone() const
{
    return FadeOutUpTiles::create(_duration, _gridSize);
}

// Looks at the row alone, so a whole row fades together. With 4 rows at time 0.5, s is 2: row 0 is
// off, row 1 gives about 0.016, and rows 2 and 3 are whole.
float FadeOutUpTiles::testFunc(const Size& pos, float time)
{
    const float s = _gridSize.height * time;
    if (s == 0.0f)
        return 1.0f;
    return std::pow(pos.height / s, 6.0f);
}

// Only the y coordinates move, so the tile keeps its full width. With a step of 32 and a distance
// of 0.25, the lower and upper edges each move by 12 and leave a strip 8 high.
void FadeOutUpTiles::transformTile(const Vec2& pos, float distance)
{
    TiledGrid3D* grid = getTiledGrid();
    if (!grid)
        return;
    Quad3 coords = grid->getBaseTile(pos);
    const float hy = (1.0f - distance) * (grid->getStep().y * 0.5f);
    coords.bl.y += hy;
    coords.br.y += hy;
    coords.tl.y -= hy;
    coords.tr.y -= hy;
    grid->setTile(pos, coords);
}

// ---- [FadeOutDownTiles] -------------------------------------------------------------------------

FadeOutDownTiles* FadeOutDownTiles::create(float duration, const Size& gridSize)
{
    auto* action = new (std::nothrow) FadeOutDownTiles();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, gridSize));
}

FadeOutDownTiles* FadeOutDownTiles::clone() const
{
    return FadeOutDownTiles::create(_duration, _gridSize);
}

float FadeOutDownTiles::testFunc(const Size& pos, float time)
{
    // Row 0 is treated as 0.1, which avoids a division by zero and still lets the bottom row fade.
    // With 4 rows it stays whole until (1 - time) * 4 drops below 0.1, that is after time 0.975.
    const float height = pos.height > 0.0f ? pos.height : 0.1f;
    return std::pow(((1.0f - time) * _gridSize.height) / height, 6.0f);
}

// ---- [TurnOffTiles] -----------------------------------------------------------------------------

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize)
{
    // Seed 0 is a real seed and not the value that leaves the generator alone, so this form turns
    // the tiles off in the same order at every start.
    return create(duration, gridSize, 0);
}

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize, unsigned int seed)
{
    auto* action = new (std::nothrow) TurnOffTiles();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, gridSize, seed));
}

TurnOffTiles::~TurnOffTiles() = default;

bool TurnOffTiles::initWithDuration(float duration, const Size& gridSize, unsigned int seed)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _seed = seed;
    _tilesOrder.reset();
    _tilesCount = 0;
    return true;
}

TurnOffTiles* TurnOffTiles::clone() const
{
    return TurnOffTiles::create(_duration, _gridSize, _seed);
}

void TurnOffTiles::shuffle(unsigned int* array, unsigned int len)
{
    tiledGridShuffle(array, len);
}

void TurnOffTiles::turnOnTile(const Vec2& pos)
{
    setTile(pos, getBaseTile(pos));
}

void TurnOffTiles::turnOffTile(const Vec2& pos)
{
    setTile(pos, Quad3());
}

void TurnOffTiles::startWithTarget(Node* target)
{
    TiledGrid3DAction::startWithTarget(target);
    if (_seed != kTiledGridNoSeed)
        std::srand(_seed);
    // The old order goes before the grid is looked for, so a start that finds no grid leaves
    // update with nothing to do.
    _tilesOrder.reset();
    _tilesCount = 0;
    if (!getTiledGrid())
        return;
    const unsigned int count = tiledGridCount(_gridSize);
    _tilesOrder = tiledGridShuffledOrder(count);
    // The count follows the allocation: without an order there are no tiles to go through.
    _tilesCount = _tilesOrder ? count : 0;
}

// The first `limit` entries of the shuffled order are off and the rest on: with 192 tiles at time
// 0.25, 48 are off. Because the order is fixed at the start, a tile once off stays off while the
// time rises, and comes back if it falls.
void TurnOffTiles::update(float time)
{
    if (!_tilesOrder || !getTiledGrid())
        return;
    const auto rows = static_cast<unsigned int>(_gridSize.height);
    const auto limit = static_cast<unsigned int>(static_cast<float>(_tilesCount) * time);
    for (unsigned int i = 0; i < _tilesCount; ++i) {
        const unsigned int t = _tilesOrder[i];
        // Turns a tile number back into its cell: with 3 rows, number 10 is column 3, row 1.
        // `rows` is not 0 here, since a count above 0 needs a height of at least 1.
        const Vec2 tilePos(
            static_cast<float>(static_cast<unsigned int>(static_cast<float>(t) / _gridSize.height)),
            static_cast<float>(t % rows));
        if (i < limit)
            turnOffTile(tilePos);
        else
            turnOnTile(tilePos);
    }
}

// ---- [WavesTiles3D] -----------------------------------------------------------------------------

WavesTiles3D* WavesTiles3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    auto* action = new (std::nothrow) WavesTiles3D();
    return autoreleaseOrDelete(action,
                               action && action->initWithDuration(duration, gridSize, waves, amplitude));
}

bool WavesTiles3D::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _waves = waves;
    _amplitude = amplitude;
    // Back to full strength at each initialisation. clone passes through here as well, so a rate
    // set by setAmplitudeRate does not reach the copy.
    _amplitudeRate = 1.0f;
    return true;
}

WavesTiles3D* WavesTiles3D::clone() const
{
    return WavesTiles3D::create(_duration, _gridSize, _waves, _amplitude);
}

void WavesTiles3D::update(float time)
{
    TiledGrid3D* grid = getTiledGrid();
    if (!grid)
        return;
    // The part of the phase common to all tiles. It goes through `_waves` full turns over the
    // action: 2 waves give 4 pi at time 1.
    const float phase = 2.0f * (time * kTiledGridPi * static_cast<float>(_waves));
    tiledGridForEachTile(grid, _gridSize, [&](int, int, Quad3& q) {
        // Adding the corner's x + y makes the wave run diagonally, with one period over about 628
        // units of that sum. One z for all four corners keeps the tile flat; it replaces the base
        // z, where JumpTiles3D adds to it.
        const float z = std::sin(phase + (q.bl.x + q.bl.y) * 0.01f) * _amplitude * _amplitudeRate;
        q.bl.z = z;
        q.br.z = z;
        q.tl.z = z;
        q.tr.z = z;
    });
}

// ---- [JumpTiles3D] ------------------------------------------------------------------------------

JumpTiles3D* JumpTiles3D::create(float duration, const Size& gridSize, unsigned int numberOfJumps,
                                 float amplitude)
{
    auto* action = new (std::nothrow) JumpTiles3D();
    return autoreleaseOrDelete(
        action, action && action->initWithDuration(duration, gridSize, numberOfJumps, amplitude));
}

bool JumpTiles3D::initWithDuration(float duration, const Size& gridSize, unsigned int numberOfJumps,
                                   float amplitude)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _jumps = numberOfJumps;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    return true;
}

JumpTiles3D* JumpTiles3D::clone() const
{
    return JumpTiles3D::create(_duration, _gridSize, _jumps, _amplitude);
}

void JumpTiles3D::update(float time)
{
    TiledGrid3D* grid = getTiledGrid();
    if (!grid)
        return;
    const float jumps = static_cast<float>(_jumps);
    const float sinz = std::sin(2.0f * (time * kTiledGridPi * jumps)) * _amplitude * _amplitudeRate;
    // Half a turn ahead of `sinz`, hence its opposite: with 1 jump, an amplitude of 20 and a rate
    // of 1, time 0.25 gives about 20 for one and -20 for the other.
    const float sinz2 = std::sin(kTiledGridPi * (2.0f * time * jumps + 1.0f)) * _amplitude * _amplitudeRate;
    tiledGridForEachTile(grid, _gridSize, [&](int i, int j, Quad3& q) {
        // The parity of i + j lays the two phases out like a chessboard, so tiles that share an
        // edge move in opposite directions.
        const float lift = ((i + j) % 2 == 0) ? sinz : sinz2;
        q.bl.z += lift;
        q.br.z += lift;
        q.tl.z += lift;
        q.tr.z += lift;
    });
}

// ---- [SplitRows] --------------------------------------------------------------------------------

SplitRows* SplitRows::create(float duration, unsigned int rows)
{
    auto* action = new (std::nothrow) SplitRows();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, rows));
}

bool SplitRows::initWithDuration(float duration, unsigned int rows)
{
    _rows = rows;
    // One column with a tile per row, so each row is a single quad that can slide as a whole.
    return TiledGrid3DAction::initWithDuration(duration, Size(1.0f, static_cast<float>(rows)));
}

SplitRows* SplitRows::clone() const
{
    return SplitRows::create(_duration, _rows);
}

void SplitRows::startWithTarget(Node* target)
{
    TiledGrid3DAction::startWithTarget(target);
    // The window size is read once per start, so a resize during the action does not change the
    // distance. Without a host the previous value stays, which is the default size on a first
    // start.
    if (SceneHost* host = SceneHost::current())
        _winSize = host->getWinSizeInPixels();
}

void SplitRows::update(float time)
{
    TiledGrid3D* grid = getTiledGrid();
    if (!grid)
        return;
    for (int j = 0; static_cast<float>(j) < _gridSize.height; ++j) {
        const Vec2 at(0.0f, static_cast<float>(j));
        Quad3 coords = grid->getBaseTile(at);
        const float direction = (j % 2 == 0) ? -1.0f : 1.0f;
        // With a window 960 wide at time 0.5, row 0 is moved by -480 and row 1 by 480. The shift
        // applies to the base quad, so it does not build up over the frames.
        const float shift = time * (_winSize.width * direction);
        coords.bl.x += shift;
        coords.br.x += shift;
        coords.tl.x += shift;
        coords.tr.x += shift;
        grid->setTile(at, coords);
    }
}

// ---- [SplitCols] --------------------------------------------------------------------------------

SplitCols* SplitCols::create(float duration, unsigned int cols)
{
    auto* action = new (std::nothrow) SplitCols();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, cols));
}

bool SplitCols::initWithDuration(float duration, unsigned int cols)
{
    _cols = cols;
    // The mirror image of SplitRows: one row with a tile per column, each a quad of its own.
    return TiledGrid3DAction::initWithDuration(duration, Size(static_cast<float>(cols), 1.0f));
}

SplitCols* SplitCols::clone() const
{
    return SplitCols::create(_duration, _cols);
}

void SplitCols::startWithTarget(Node* target)
{
    TiledGrid3DAction::startWithTarget(target);
    if (SceneHost* host = SceneHost::current())
        _winSize = host->getWinSizeInPixels();
}

// Even columns move towards negative y and odd ones towards positive y: with a window 640 high at
// time 0.25, column 0 is moved by -160 and column 1 by 160.
void SplitCols::update(float time)
{
    TiledGrid3D* grid = getTiledGrid();
    if (!grid)
        return;
    for (int i = 0; static_cast<float>(i) < _gridSize.width; ++i) {
        const Vec2 at(static_cast<float>(i), 0.0f);
        Quad3 coords = grid->getBaseTile(at);
        const float direction = (i % 2 == 0) ? -1.0f : 1.0f;
        const float shift = time * (_winSize.height * direction);
        coords.bl.y += shift;
        coords.br.y += shift;
        coords.tl.y += shift;
        coords.tr.y += shift;
        grid->setTile(at, coords);
    }
}

} // namespace engine
