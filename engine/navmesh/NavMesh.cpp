// engine::NavMesh: loading the tile-cache and geometry files with their checks, the registry of
// agents and obstacles, the frame step after the physics worlds, and the debug drawing.
//
// Sections: [Loading] [Registry] [Frame] [Debug drawing]
#include "navmesh/NavMesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include <DetourDebugDraw.h>

#include "foundation/base/ByteCursor.h"
#include "foundation/base/Log.h"
#include "navmesh/FastLZ.h"
#include "navmesh/NavMeshAgent.h"
#include "navmesh/NavMeshObstacle.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"

namespace engine {

namespace {

constexpr uint32_t kTileCacheMagic = 0x54534554; // "TEST"
constexpr int kTileCacheVersion = 1;
constexpr size_t kHeaderSize = 92;
constexpr int kGeomRowLimit = 511;

bool finite(float v)
{
    return std::isfinite(v);
}

// World sizes Detour divides by or loops over: a cell or tile of a billionth of a unit makes the
// tile cache walk billions of tiles for one obstacle, and float positions lose all precision far
// out.
constexpr float kMinSize = 1e-3f;
constexpr float kMaxSize = 1e6f;
constexpr float kMaxCoordinate = 1e7f;
// Tiles an agent's placement box may span along each side.
constexpr float kMaxQueryTilesAcross = 64.0f;

bool coordinate(float v)
{
    return finite(v) && std::fabs(v) <= kMaxCoordinate;
}

bool positive(float v)
{
    return finite(v) && v >= kMinSize && v <= kMaxSize;
}

bool nonNegative(float v)
{
    return finite(v) && v >= 0.0f && v <= kMaxSize;
}

// The bits Detour gives a count of `n` in a polygon reference: n rounded up to a power of two.
int referenceBits(int n)
{
    int bits = 0;
    while (bits < 31 && (1 << bits) < n)
        ++bits;
    return bits;
}

// The tile and polygon limits fit a polygon reference beside its salt.
bool referenceFits(int maxTiles, int maxPolys)
{
    const int refBits = static_cast<int>(8 * sizeof(dtPolyRef));
    return referenceBits(maxTiles) + referenceBits(maxPolys) + NavMesh::kMinSaltBits <= refBits;
}

// What Detour reads of a compressed tile before it checks anything itself, and the grids its
// builder relies on.
const char* checkTileHeader(const unsigned char* data, int size)
{
    if (size < static_cast<int>(sizeof(dtTileCacheLayerHeader)))
        return "shorter than its layer header";
    dtTileCacheLayerHeader header;
    std::memcpy(&header, data, sizeof header);
    if (header.magic != DT_TILECACHE_MAGIC || header.version != DT_TILECACHE_VERSION)
        return "not a tile-cache layer";
    for (int i = 0; i < 3; ++i)
        if (!finite(header.bmin[i]) || !finite(header.bmax[i]) || header.bmin[i] > header.bmax[i])
            return "layer bounds are not finite";
    if (header.width == 0 || header.height == 0 || header.minx > header.maxx || header.maxx >= header.width ||
        header.miny > header.maxy || header.maxy >= header.height || header.hmin > header.hmax)
        return "layer extent out of range";
    // The builder reads the heights, areas and connections of every cell the header promises,
    // whatever the stream gave it: a stream that is broken or decodes to another size is refused.
    const size_t headerSize = (sizeof(dtTileCacheLayerHeader) + 3) & ~size_t(3);
    const int grids = header.width * header.height * 3;
    std::vector<unsigned char> decoded(static_cast<size_t>(grids) + 1);
    if (static_cast<size_t>(size) < headerSize ||
        fastlz_decompress(data + headerSize, size - static_cast<int>(headerSize), decoded.data(),
                          static_cast<int>(decoded.size())) != grids)
        return "layer does not decode to its grids";
    // The contour builder walks the connections as given and divides by the length of the walk:
    // one that leaves the layer, reaches an unwalkable cell or is not returned makes an empty
    // contour and a division by zero. Each connection must be a pair of walkable neighbours.
    const int w = header.width;
    const int h = header.height;
    const unsigned char* areas = decoded.data() + w * h;
    const unsigned char* cons = areas + w * h;
    static const int kDirX[4] = {-1, 0, 1, 0};
    static const int kDirY[4] = {0, 1, 0, -1};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int cell = x + y * w;
            const int links = cons[cell] & 0x0F;
            if (links != 0 && areas[cell] == DT_TILECACHE_NULL_AREA)
                return "an unwalkable cell has connections";
            for (int dir = 0; dir < 4; ++dir) {
                if (!(links & (1 << dir)))
                    continue;
                const int nx = x + kDirX[dir];
                const int ny = y + kDirY[dir];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    return "a connection leaves the layer";
                const int other = nx + ny * w;
                if (areas[other] == DT_TILECACHE_NULL_AREA || !(cons[other] & (1 << ((dir + 2) & 3))))
                    return "a connection is not returned by a walkable neighbour";
            }
        }
    }
    return nullptr;
}

// One number of a geometry row in the "C" locale whatever the process locale says; a leading
// plus sign is allowed as the C library's conversions allow it.
template <class T> bool parseNumber(const char*& p, const char* end, T& out)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end && *p == '+')
        ++p;
    const auto result = std::from_chars(p, end, out);
    if (result.ec != std::errc())
        return false;
    p = result.ptr;
    return true;
}

} // namespace

// ---- [Loading] ----------------------------------------------------------------------------------

NavMesh::NavMesh() = default;

NavMesh::~NavMesh()
{
    // Agents and obstacles outlive this mesh when scripts or nodes still hold them: they forget
    // the crowd, query and tile cache first, so that nothing of theirs points into freed Detour
    // objects.
    for (RefPtr<NavMeshAgent>& agent : _agentList) {
        if (!agent)
            continue;
        agent->detach();
        agent = nullptr;
    }
    for (RefPtr<NavMeshObstacle>& obstacle : _obstacleList) {
        if (!obstacle)
            continue;
        obstacle->detach();
        obstacle = nullptr;
    }
    dtFreeTileCache(_tileCache);
    dtFreeCrowd(_crowd);
    dtFreeNavMesh(_navMesh);
    dtFreeNavMeshQuery(_navMeshQuery);
}

NavMesh* NavMesh::create(const std::string& navFilePath, const std::string& geomFilePath)
{
    return createInitialised<NavMesh>(
        [&](NavMesh* mesh) { return mesh->initWithFiles(navFilePath, geomFilePath); });
}

NavMesh* NavMesh::ofScene(Scene* scene)
{
    return scene ? dynamic_cast<NavMesh*>(scene->getNavMesh()) : nullptr;
}

bool NavMesh::initWithFiles(const std::string& navFilePath, const std::string& geomFilePath)
{
    _navFilePath = navFilePath;
    _geomFilePath = geomFilePath;
    return loadGeomFile() && loadNavMeshFile();
}

bool NavMesh::loadGeomFile()
{
    const Data data = FileUtils::getInstance()->getDataFromFile(_geomFilePath);
    ENGINE_FAIL_IF(data.isNull() || data.getSize() <= 0, false, "NavMesh: %s: missing or empty",
                   _geomFilePath.c_str());
    _geomData = std::make_unique<GeomData>();

    const char* p = reinterpret_cast<const char*>(data.getBytes());
    const char* const end = p + data.getSize();
    char row[kGeomRowLimit + 1];
    while (p < end) {
        // Leading blanks and tabs go, carriage returns are dropped anywhere, and a row ends at a
        // line feed or after its 511th character, the rest continuing as the next row.
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
            ++p;
        int length = 0;
        while (p < end && *p != '\n' && length < kGeomRowLimit) {
            if (*p != '\r')
                row[length++] = *p;
            ++p;
        }
        if (p < end && *p == '\n')
            ++p;
        row[length] = '\0';
        if (length > 0 && row[0] == 'c')
            parseGeomRow(row + 1);
    }
    return true;
}

void NavMesh::parseGeomRow(const char* text)
{
    if (_geomData->offMeshConCount >= GeomData::kMaxOffMeshConnections)
        return;
    const char* p = text;
    const char* const end = text + std::strlen(text);
    float values[7];
    for (float& v : values)
        if (!parseNumber(p, end, v) || !finite(v))
            return; // a connection needs both ends, a radius and a direction
    int direction = 0, area = 0, flags = 0;
    if (!parseNumber(p, end, direction))
        return;
    if (parseNumber(p, end, area))
        parseNumber(p, end, flags);

    const int i = _geomData->offMeshConCount++;
    std::memcpy(&_geomData->offMeshConVerts[i * 6], values, 6 * sizeof(float));
    _geomData->offMeshConRads[i] = values[6];
    _geomData->offMeshConDirs[i] = static_cast<unsigned char>(direction);
    _geomData->offMeshConAreas[i] = static_cast<unsigned char>(area);
    _geomData->offMeshConFlags[i] = static_cast<unsigned short>(flags);
    _geomData->offMeshConId[i] = 0;
}

bool NavMesh::loadNavMeshFile()
{
    const char* file = _navFilePath.c_str();
    const Data data = FileUtils::getInstance()->getDataFromFile(_navFilePath);
    ENGINE_FAIL_IF(data.isNull() || data.getSize() <= 0, false, "NavMesh: %s: missing or empty", file);
    ByteCursor cursor(data.getBytes(), static_cast<size_t>(data.getSize()));
    ENGINE_FAIL_IF(cursor.remaining() < kHeaderSize, false, "NavMesh: %s: shorter than its header", file);

    const uint32_t magic = cursor.readU32LE();
    const int version = cursor.readI32LE();
    ENGINE_FAIL_IF(magic != kTileCacheMagic || version != kTileCacheVersion, false,
                   "NavMesh: %s: not a tile-cache file of version 1", file);
    const int tileCount = cursor.readI32LE();

    dtNavMeshParams meshParams{};
    for (float& v : meshParams.orig)
        v = cursor.readF32LE();
    meshParams.tileWidth = cursor.readF32LE();
    meshParams.tileHeight = cursor.readF32LE();
    meshParams.maxTiles = cursor.readI32LE();
    meshParams.maxPolys = cursor.readI32LE();

    dtTileCacheParams cacheParams{};
    for (float& v : cacheParams.orig)
        v = cursor.readF32LE();
    cacheParams.cs = cursor.readF32LE();
    cacheParams.ch = cursor.readF32LE();
    cacheParams.width = cursor.readI32LE();
    cacheParams.height = cursor.readI32LE();
    cacheParams.walkableHeight = cursor.readF32LE();
    cacheParams.walkableRadius = cursor.readF32LE();
    cacheParams.walkableClimb = cursor.readF32LE();
    cacheParams.maxSimplificationError = cursor.readF32LE();
    cacheParams.maxTiles = cursor.readI32LE();
    cacheParams.maxObstacles = cursor.readI32LE();

    // Detour sizes its tables from these before it looks at a tile: out-of-range values are
    // refused here rather than allocated.
    const bool meshOk = coordinate(meshParams.orig[0]) && coordinate(meshParams.orig[1]) &&
                        coordinate(meshParams.orig[2]) && positive(meshParams.tileWidth) &&
                        positive(meshParams.tileHeight) && meshParams.maxTiles > 0 &&
                        meshParams.maxTiles <= kMaxTiles && meshParams.maxPolys > 0 &&
                        referenceFits(meshParams.maxTiles, meshParams.maxPolys);
    ENGINE_FAIL_IF(!meshOk, false, "NavMesh: %s: navigation-mesh parameters out of range", file);
    const bool cacheOk = coordinate(cacheParams.orig[0]) && coordinate(cacheParams.orig[1]) &&
                         coordinate(cacheParams.orig[2]) && positive(cacheParams.cs) &&
                         positive(cacheParams.ch) && cacheParams.width > 0 &&
                         cacheParams.width <= kMaxLayerSide && cacheParams.height > 0 &&
                         cacheParams.height <= kMaxLayerSide && nonNegative(cacheParams.walkableHeight) &&
                         positive(cacheParams.walkableRadius) && nonNegative(cacheParams.walkableClimb) &&
                         nonNegative(cacheParams.maxSimplificationError) && cacheParams.maxTiles > 0 &&
                         cacheParams.maxTiles <= kMaxTiles && cacheParams.maxObstacles > 0 &&
                         cacheParams.maxObstacles <= kMaxObstacles;
    ENGINE_FAIL_IF(!cacheOk, false, "NavMesh: %s: tile-cache parameters out of range", file);
    // The crowd looks for an agent's polygon in a box four walkable radii wide, and Detour walks
    // every tile cell of that box, loaded or not: a radius of thousands of tiles makes each
    // agent's placement a walk of millions.
    ENGINE_FAIL_IF(4.0f * cacheParams.walkableRadius > kMaxQueryTilesAcross * meshParams.tileWidth ||
                       4.0f * cacheParams.walkableRadius > kMaxQueryTilesAcross * meshParams.tileHeight,
                   false, "NavMesh: %s: walkable radius spans too many tiles", file);
    ENGINE_FAIL_IF(tileCount < 0, false, "NavMesh: %s: negative tile count", file);

    _navMesh = dtAllocNavMesh();
    ENGINE_FAIL_IF(!_navMesh, false, "NavMesh: %s: out of memory", file);
    ENGINE_FAIL_IF(dtStatusFailed(_navMesh->init(&meshParams)), false,
                   "NavMesh: %s: the navigation mesh refused its parameters", file);

    _tileCache = dtAllocTileCache();
    ENGINE_FAIL_IF(!_tileCache, false, "NavMesh: %s: out of memory", file);
    _allocator = std::make_unique<LinearAllocator>(kAllocatorCapacity);
    _compressor = std::make_unique<FastLZCompressor>();
    _meshProcess = std::make_unique<MeshProcess>(_geomData.get());
    ENGINE_FAIL_IF(dtStatusFailed(_tileCache->init(&cacheParams, _allocator.get(), _compressor.get(),
                                                   _meshProcess.get())),
                   false, "NavMesh: %s: the tile cache refused its parameters", file);

    // A record that cannot be read ends the tiles; those added before it stay.
    for (int i = 0; i < tileCount; ++i) {
        const uint32_t ref = cursor.readU32LE();
        const int size = cursor.readI32LE();
        if (cursor.failed()) {
            log("NavMesh: %s: tile record %d runs past the end", file, i);
            break;
        }
        if (ref == 0 || size == 0)
            break;
        if (size < 0 || static_cast<size_t>(size) > cursor.remaining()) {
            log("NavMesh: %s: tile record %d runs past the end", file, i);
            break;
        }
        const unsigned char* bytes = cursor.bytes(static_cast<size_t>(size));
        if (const char* reason = checkTileHeader(bytes, size)) {
            log("NavMesh: %s: tile record %d: %s", file, i, reason);
            break;
        }
        unsigned char* tileData =
            static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
        if (!tileData)
            break;
        std::memcpy(tileData, bytes, static_cast<size_t>(size));
        dtCompressedTileRef tile = 0;
        if (dtStatusFailed(_tileCache->addTile(tileData, size, DT_COMPRESSEDTILE_FREE_DATA, &tile))) {
            dtFree(tileData);
            continue;
        }
        if (tile)
            _tileCache->buildNavMeshTile(tile, _navMesh);
    }

    _crowd = dtAllocCrowd();
    ENGINE_FAIL_IF(!_crowd, false, "NavMesh: %s: out of memory", file);
    ENGINE_FAIL_IF(!_crowd->init(kMaxAgents, cacheParams.walkableRadius, _navMesh), false,
                   "NavMesh: %s: the crowd could not be made", file);
    _navMeshQuery = dtAllocNavMeshQuery();
    ENGINE_FAIL_IF(!_navMeshQuery, false, "NavMesh: %s: out of memory", file);
    ENGINE_FAIL_IF(dtStatusFailed(_navMeshQuery->init(_navMesh, kMaxQueryNodes)), false,
                   "NavMesh: %s: the query could not be made", file);

    _agentList.assign(kMaxAgents, nullptr);
    _obstacleList.assign(static_cast<size_t>(cacheParams.maxObstacles), nullptr);
    return true;
}

// ---- [Registry] ---------------------------------------------------------------------------------

namespace {

// The agents and obstacles live in fixed lists of slots, as Detour's crowd and tile cache hold a
// fixed number of them.
// The first free slot for `item`, or null when it is registered already or every slot is taken.
template <typename T> RefPtr<T>* freeSlotFor(std::vector<RefPtr<T>>& slots, T* item)
{
    if (std::find(slots.begin(), slots.end(), item) != slots.end())
        return nullptr;
    auto free = std::find(slots.begin(), slots.end(), nullptr);
    return free == slots.end() ? nullptr : &*free;
}

// The slot holding `item`, or null.
template <typename T> RefPtr<T>* slotOf(std::vector<RefPtr<T>>& slots, T* item)
{
    auto found = item ? std::find(slots.begin(), slots.end(), item) : slots.end();
    return found == slots.end() ? nullptr : &*found;
}

} // namespace

void NavMesh::addNavMeshAgent(NavMeshAgent* agent)
{
    if (!agent || !_crowd)
        return;
    if (RefPtr<NavMeshAgent>* slot = freeSlotFor(_agentList, agent)) {
        agent->addTo(_crowd);
        agent->setNavMeshQuery(_navMeshQuery);
        *slot = agent;
    }
}

void NavMesh::removeNavMeshAgent(NavMeshAgent* agent)
{
    if (RefPtr<NavMeshAgent>* slot = slotOf(_agentList, agent)) {
        agent->removeFrom(_crowd);
        agent->setNavMeshQuery(nullptr);
        *slot = nullptr;
    }
}

void NavMesh::addNavMeshObstacle(NavMeshObstacle* obstacle)
{
    if (!obstacle || !_tileCache)
        return;
    if (RefPtr<NavMeshObstacle>* slot = freeSlotFor(_obstacleList, obstacle)) {
        obstacle->addTo(_tileCache);
        *slot = obstacle;
    }
}

void NavMesh::removeNavMeshObstacle(NavMeshObstacle* obstacle)
{
    if (RefPtr<NavMeshObstacle>* slot = slotOf(_obstacleList, obstacle)) {
        obstacle->removeFrom(_tileCache);
        *slot = nullptr;
    }
}

// ---- [Frame] ------------------------------------------------------------------------------------

void NavMesh::update(float dt)
{
    // A move callback may take its node out of the scene, which empties the agent's slot and may
    // free the node: the walks read each slot afresh, and the agent is held while it runs.
    for (size_t i = 0; i < _agentList.size(); ++i) {
        if (RefPtr<NavMeshAgent> agent = _agentList[i])
            agent->preUpdate(dt);
    }
    for (size_t i = 0; i < _obstacleList.size(); ++i)
        if (NavMeshObstacle* obstacle = _obstacleList[i])
            obstacle->preUpdate(dt);
    if (_crowd)
        _crowd->update(dt, nullptr);
    if (_tileCache)
        _tileCache->update(dt, _navMesh);
    for (size_t i = 0; i < _agentList.size(); ++i)
        if (NavMeshAgent* agent = _agentList[i])
            agent->postUpdate(dt);
    for (size_t i = 0; i < _obstacleList.size(); ++i)
        if (NavMeshObstacle* obstacle = _obstacleList[i])
            obstacle->postUpdate(dt);
}

// ---- [Debug drawing] ----------------------------------------------------------------------------

void NavMesh::debugDraw(Renderer* renderer)
{
    if (!_isDebugDrawEnabled)
        return;
    _debugDraw.clear();
    drawAll();
    _debugDraw.draw(renderer);
}

void NavMesh::drawAll()
{
    drawObstacles();
    _debugDraw.depthMask(false);
    if (_navMesh && _navMeshQuery)
        duDebugDrawNavMeshWithClosedList(&_debugDraw, *_navMesh, *_navMeshQuery,
                                         DU_DRAWNAVMESH_OFFMESHCONS | DU_DRAWNAVMESH_CLOSEDLIST);
    drawAgents();
    drawOffMeshConnections();
    _debugDraw.depthMask(true);
}

void NavMesh::drawObstacles()
{
    if (!_tileCache)
        return;
    for (NavMeshObstacle* obstacle : _obstacleList) {
        if (!obstacle)
            continue;
        const dtTileCacheObstacle* ob = _tileCache->getObstacleByRef(obstacle->getObstacleId());
        if (!ob || ob->state == DT_OBSTACLE_EMPTY)
            continue;
        float bmin[3], bmax[3];
        _tileCache->getObstacleBounds(ob, bmin, bmax);
        unsigned int color = 0;
        if (ob->state == DT_OBSTACLE_PROCESSING)
            color = duRGBA(255, 255, 0, 128);
        else if (ob->state == DT_OBSTACLE_PROCESSED)
            color = duRGBA(255, 192, 0, 192);
        else if (ob->state == DT_OBSTACLE_REMOVING)
            color = duRGBA(220, 0, 0, 128);
        duDebugDrawCylinder(&_debugDraw, bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2], color);
        duDebugDrawCylinderWire(&_debugDraw, bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2],
                                duDarkenCol(color), 2);
    }
}

namespace {

unsigned int agentStateColor(unsigned char targetState, unsigned char alpha)
{
    switch (targetState) {
    case DT_CROWDAGENT_TARGET_FAILED:
        return duRGBA(255, 32, 16, alpha);
    case DT_CROWDAGENT_TARGET_VALID:
        return duRGBA(220, 220, 220, alpha);
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        return duRGBA(208, 192, 224, alpha);
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
        return duRGBA(173, 109, 237, alpha);
    case DT_CROWDAGENT_TARGET_VELOCITY:
        return duRGBA(141, 237, 109, alpha);
    default:
        return duRGBA(220, 220, 220, alpha);
    }
}

} // namespace

void NavMesh::drawAgents()
{
    if (!_crowd)
        return;
    for (NavMeshAgent* agent : _agentList) {
        if (!agent || agent->getAgentId() < 0)
            continue;
        const dtCrowdAgent* ag = _crowd->getAgent(agent->getAgentId());
        if (!ag || !ag->active)
            continue;
        const float r = agent->getRadius();
        const float h = agent->getHeight();
        const float* pos = ag->npos;
        duDebugDrawCircle(&_debugDraw, pos[0], pos[1], pos[2], r, duRGBA(0, 0, 0, 32), 2.0f);
        duDebugDrawCylinder(&_debugDraw, pos[0] - r, pos[1] + r * 0.1f, pos[2] - r, pos[0] + r, pos[1] + h,
                            pos[2] + r, agentStateColor(ag->targetState, 128));
    }
    for (NavMeshAgent* agent : _agentList) {
        if (!agent || agent->getAgentId() < 0)
            continue;
        const dtCrowdAgent* ag = _crowd->getAgent(agent->getAgentId());
        if (!ag || !ag->active)
            continue;
        const float radius = ag->params.radius;
        const float height = ag->params.height;
        const float* pos = ag->npos;
        const float* vel = ag->vel;
        duDebugDrawCircle(&_debugDraw, pos[0], pos[1] + height, pos[2], radius,
                          agentStateColor(ag->targetState, 192), 2.0f);
        duDebugDrawArrow(&_debugDraw, pos[0], pos[1] + height, pos[2], pos[0] + vel[0],
                         pos[1] + height + vel[1], pos[2] + vel[2], 0.0f, 0.4f, duRGBA(0, 0, 0, 160), 2.0f);
    }
}

void NavMesh::drawOffMeshConnections()
{
    if (!_geomData)
        return;
    const unsigned int conColor = duRGBA(192, 0, 128, 192);
    const unsigned int baseColor = duRGBA(0, 0, 0, 64);
    _debugDraw.begin(DU_DRAW_LINES, 2.0f);
    for (int i = 0; i < _geomData->offMeshConCount; ++i) {
        const float* v = &_geomData->offMeshConVerts[i * 6];
        const float rad = _geomData->offMeshConRads[i];
        _debugDraw.vertex(v[0], v[1], v[2], baseColor);
        _debugDraw.vertex(v[0], v[1] + 0.2f, v[2], baseColor);
        _debugDraw.vertex(v[3], v[4], v[5], baseColor);
        _debugDraw.vertex(v[3], v[4] + 0.2f, v[5], baseColor);
        duAppendCircle(&_debugDraw, v[0], v[1] + 0.1f, v[2], rad, baseColor);
        duAppendCircle(&_debugDraw, v[3], v[4] + 0.1f, v[5], rad, baseColor);
        duAppendArc(&_debugDraw, v[0], v[1], v[2], v[3], v[4], v[5], 0.25f,
                    (_geomData->offMeshConDirs[i] & 1) ? 0.6f : 0.0f, 0.6f, conColor);
    }
    _debugDraw.end();
}

} // namespace engine
