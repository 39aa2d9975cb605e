// PUBillboardChain (the chains' elements, their vertex and index buffers and the draw) and
// PURibbonTrail (the chains laid behind followed nodes).
//
// Sections: [Billboard chain] [Ribbon trail]
#include "particles3d/PUBillboardChain.h"

#include <algorithm>
#include <cmath>

#include "3d/Scene3DServices.h"
#include "foundation/math/Mat4.h"
#include "particles3d/PUParticleSystem3D.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Camera.h"
#include "scene/Node.h"

namespace engine {

namespace {

// Keeps each chain as a ring of slots inside one shared element list and turns it into a
// camera-facing strip of quads. Adding puts the newest element at the head and removing takes the
// oldest from the tail; both only mark the buffers as changed, and render rebuilds them before
// drawing. The ribbon trail assigns one chain to each followed node, moves the chain's head with
// the node on update and lays a new element whenever the head has gone one element length. Its
// node list and chain index list run in parallel, so they must change together.
const PUBillboardChain::ChainElement& defaultElement()
{
    static const PUBillboardChain::ChainElement element;
    return element;
}

} // namespace

// ---- [Billboard chain] --------------------------------------------------------------------------

PUBillboardChain::PUBillboardChain(const std::string& texFile, unsigned maxElements, unsigned numberOfChains,
                                   bool useTextureCoords, bool useColours, bool dynamic)
    : _useTexCoords(useTextureCoords), _useVertexColour(useColours), _dynamic(dynamic), _texFile(texFile)
{
    // At least one element per chain keeps the division below, and the modulo in the ring lookups,
    // away from zero.
    _maxElementsPerChain = std::clamp(maxElements, 1u, kMaxElementsPerChain);
    // The limit on slots applies to all chains together, so long chains leave room for fewer of
    // them; a request above it is cut without notice.
    _chainCount =
        static_cast<unsigned>(std::min<size_t>(numberOfChains, kMaxElementSlots / _maxElementsPerChain));
    // The block has to exist before init runs, because init writes to it. The depth test and
    // culling set here are switched on again there, so init's values are the ones in force after
    // construction.
    _meshStateBlock = RenderState::StateBlock::create();
    _meshStateBlock->setCullFace(false);
    _meshStateBlock->setCullFaceSide(RenderState::CullFaceSide::BACK);
    _meshStateBlock->setDepthTest(false);
    _meshStateBlock->setDepthWrite(false);
    _meshStateBlock->setBlend(true);
    setupChainContainers();
    init(texFile);
}

PUBillboardChain::~PUBillboardChain()
{
    _draws.freeBuffers();
}

void PUBillboardChain::init(const std::string& texFile)
{
    // The texture is held: the cache may drop what nobody retains while the chain still draws it.
    if (!texFile.empty())
        if (TextureCache* cache = directorTextureCache())
            if (Texture2D* loaded = cache->addImage(texFile))
                _texture = loaded;
    // The program is chosen by whether a texture is really held, so an empty file name or a failed
    // load gives the untextured one instead of sampling nothing.
    _glProgramState = createParticleProgramState(_texture != nullptr);
    _draws.freeBuffers();
    _meshStateBlock->setDepthTest(true);
    _meshStateBlock->setDepthWrite(false);
    _meshStateBlock->setCullFaceSide(RenderState::CullFaceSide::BACK);
    _meshStateBlock->setCullFace(true);
}

// Gives every chain its own block of the list and discards all elements. With 3 chains of 4
// elements the blocks start at 0, 4 and 8. Slots in a span are relative to its start, so they run
// from 0 to 3 in each chain.
void PUBillboardChain::setupChainContainers()
{
    _chainElementList.assign(size_t(_maxElementsPerChain) * _chainCount, ChainElement());
    _chainSpanList.assign(_chainCount, ChainSpan());
    for (size_t i = 0; i < _chainCount; ++i)
        _chainSpanList[i].start = i * _maxElementsPerChain;
    markChanged(true, true);
}

void PUBillboardChain::setMaxChainElements(unsigned maxElements)
{
    // The chain count never exceeds the slot limit, so this quotient is at least 1 and the clamp
    // below gets a valid range. An empty set of chains counts as one to avoid dividing by zero.
    const size_t bySlots = kMaxElementSlots / std::max(_chainCount, 1u);
    _maxElementsPerChain = static_cast<unsigned>(
        std::clamp<size_t>(maxElements, 1, std::min<size_t>(kMaxElementsPerChain, bySlots)));
    setupChainContainers();
}

// The length of the chains stays and their number gives way, the reverse of setMaxChainElements.
// All elements are lost, even those of chains that remain.
void PUBillboardChain::setNumberOfChains(unsigned numChains)
{
    _chainCount = static_cast<unsigned>(std::min<size_t>(numChains, kMaxElementSlots / _maxElementsPerChain));
    setupChainContainers();
}

void PUBillboardChain::setUseTextureCoords(bool use)
{
    _useTexCoords = use;
    markChanged(true, true);
}

void PUBillboardChain::setTextureCoordDirection(TexCoordDirection direction)
{
    _texCoordDirection = direction;
    markChanged(true, false);
}

void PUBillboardChain::setOtherTextureCoordRange(float start, float end)
{
    _otherTexCoordRange[0] = start;
    _otherTexCoordRange[1] = end;
    markChanged(true, false);
}

void PUBillboardChain::setUseVertexColours(bool use)
{
    _useVertexColour = use;
    markChanged(true, true);
}

void PUBillboardChain::setDynamic(bool dynamic)
{
    _dynamic = dynamic;
    markChanged(true, false);
}

// The head moves down through the slots and wraps. With 4 slots the first element goes to slot 3,
// the next ones to 2, 1 and 0. A fifth wraps to slot 3, where the tail is, so the tail steps back
// to 2 and the chain still holds 4. An unknown chain is ignored.
void PUBillboardChain::addChainElement(size_t chainIndex, const ChainElement& element)
{
    if (!validChain(chainIndex))
        return;
    ChainSpan& span = _chainSpanList[chainIndex];
    if (span.head == SPAN_EMPTY) {
        span.head = span.tail = _maxElementsPerChain - 1;
    } else {
        span.head = previousSlot(span.head);
        // A full ring drops its oldest element.
        if (span.head == span.tail)
            span.tail = previousSlot(span.tail);
    }
    slot(chainIndex, span.head) = element;
    markChanged(true, true);
}

void PUBillboardChain::removeChainElement(size_t chainIndex)
{
    if (!validChain(chainIndex))
        return;
    ChainSpan& span = _chainSpanList[chainIndex];
    if (span.head == SPAN_EMPTY)
        return;
    // Head and tail on the same slot mean one element, not none, so emptiness needs its own marker
    // once that last element goes.
    if (span.head == span.tail)
        span.head = span.tail = SPAN_EMPTY;
    else
        span.tail = previousSlot(span.tail);
    markChanged(true, true);
}

// The index counts from the head, so 0 is the newest element, and it wraps round the ring: with 4
// slots and the head at 3, index 1 is slot 0. It is not compared with the number of elements, and
// on an empty chain the slot is written while the chain stays empty.
void PUBillboardChain::updateChainElement(size_t chainIndex, size_t elementIndex, const ChainElement& element)
{
    if (!validChain(chainIndex))
        return;
    const ChainSpan& span = _chainSpanList[chainIndex];
    const uint32_t head = span.head == SPAN_EMPTY ? 0 : span.head;
    slot(chainIndex, static_cast<uint32_t>((head + elementIndex) % _maxElementsPerChain)) = element;
    markChanged(true, false);
}

// An unknown chain gives a shared default element, so the reference is valid either way. One into
// the list should not be kept across a change of chain count or length, which refills the list.
const PUBillboardChain::ChainElement& PUBillboardChain::getChainElement(size_t chainIndex,
                                                                        size_t elementIndex) const
{
    if (!validChain(chainIndex))
        return defaultElement();
    const ChainSpan& span = _chainSpanList[chainIndex];
    const uint32_t head = span.head == SPAN_EMPTY ? 0 : span.head;
    return _chainElementList[span.start + (head + elementIndex) % _maxElementsPerChain];
}

size_t PUBillboardChain::getNumChainElements(size_t chainIndex) const
{
    if (!validChain(chainIndex))
        return 0;
    const ChainSpan& span = _chainSpanList[chainIndex];
    if (span.head == SPAN_EMPTY)
        return 0;
    // The tail lies below the head once the ring has wrapped. With 4 slots, head 1 and tail 3 give
    // 3 elements; head 3 and tail 2 give 2 + 4 - 3 + 1 = 4.
    return span.tail >= span.head ? span.tail - span.head + 1
                                  : span.tail + _maxElementsPerChain - span.head + 1;
}

// Only the span is emptied. The old elements stay in their slots until new ones overwrite them.
void PUBillboardChain::clearChain(size_t chainIndex)
{
    if (!validChain(chainIndex))
        return;
    _chainSpanList[chainIndex].head = _chainSpanList[chainIndex].tail = SPAN_EMPTY;
    markChanged(true, true);
}

void PUBillboardChain::clearAllChains()
{
    for (size_t i = 0; i < _chainCount; ++i)
        clearChain(i);
}

void PUBillboardChain::setDepthTest(bool enabled)
{
    _meshStateBlock->setDepthTest(enabled);
}

void PUBillboardChain::setDepthWrite(bool enabled)
{
    _meshStateBlock->setDepthWrite(enabled);
}

bool PUBillboardChain::isDepthTestEnabled() const
{
    return _meshStateBlock->isDepthTestEnabled();
}

bool PUBillboardChain::isDepthWriteEnabled() const
{
    return _meshStateBlock->isDepthWriteEnabled();
}

unsigned int PUBillboardChain::getTextureName() const
{
    return _texture ? _texture->getName() : 0;
}

// Slot s always owns vertices 2s and 2s + 1, whether it is in use or not. The index buffer relies
// on this fixed layout, so both functions must change together.
void PUBillboardChain::updateVertexBuffer(const Mat4& camera)
{
    const size_t vertexCount = _chainElementList.size() * 2;
    if (!_vertexContentDirty && _vertices.size() == vertexCount)
        return;
    // Unused slots keep this blank vertex, and used ones keep its white colour or zero coordinates
    // when vertex colours or texture coordinates are off.
    PURenderVertex blank;
    blank.position = Vec3(0, 0, 0);
    blank.uv = Vec2(0, 0);
    blank.color = Vec4(1, 1, 1, 1);
    _vertices.assign(vertexCount, blank);
    const Vec3 eye(camera.m[12], camera.m[13], camera.m[14]);
    for (size_t chain = 0; chain < _chainCount; ++chain) {
        const ChainSpan& span = _chainSpanList[chain];
        // A single element has no neighbour and therefore no direction to build a strip from.
        if (span.head == SPAN_EMPTY || span.head == span.tail)
            continue;
        // The end test sits at the bottom of the loop because the tail itself needs vertices, and
        // because a wrapped tail has a lower slot than the head, which rules out a plain
        // comparison.
        for (uint32_t e = span.head;; e = nextSlot(e)) {
            const size_t s = span.start + e;
            const ChainElement& element = _chainElementList[s];
            // The direction runs from head to tail in all three cases. If one case pointed the
            // other way, its two vertices would change sides and the strip would cross over
            // itself. Inner elements use both neighbours, which smooths the bend.
            Vec3 tangent;
            if (e == span.head)
                tangent = _chainElementList[span.start + nextSlot(e)].position - element.position;
            else if (e == span.tail)
                tangent = element.position - _chainElementList[span.start + previousSlot(e)].position;
            else
                tangent = _chainElementList[span.start + nextSlot(e)].position -
                          _chainElementList[span.start + previousSlot(e)].position;
            // The cross product is at right angles to both the strip and the line to the eye, so
            // the width faces the camera. At the origin, with tangent (1, 0, 0), the eye at (0, 0,
            // 10) and width 10, the scaled result is (0, -5, 0), which puts the first vertex at y
            // = 5 and the second at y = -5.
            Vec3 perpendicular;
            Vec3::cross(tangent, eye - element.position, &perpendicular);
            perpendicular.normalize();
            perpendicular *= element.width * 0.5f;
            PURenderVertex& first = _vertices[2 * s];
            PURenderVertex& second = _vertices[2 * s + 1];
            first.position = element.position - perpendicular;
            second.position = element.position + perpendicular;
            if (_useVertexColour)
                first.color = second.color = element.color;
            if (_useTexCoords) {
                // The element's own coordinate runs along the strip and the fixed range runs
                // across it; the direction decides which of them is v.
                if (_texCoordDirection == TCD_V) {
                    first.uv = Vec2(_otherTexCoordRange[0], element.texCoord);
                    second.uv = Vec2(_otherTexCoordRange[1], element.texCoord);
                } else {
                    first.uv = Vec2(element.texCoord, _otherTexCoordRange[0]);
                    second.uv = Vec2(element.texCoord, _otherTexCoordRange[1]);
                }
            }
            if (e == span.tail)
                break;
        }
    }
    _vertexContentDirty = false;
}

// Reserves six indices per slot although n elements need only n - 1 quads: a full chain of 4 uses
// 18 of its 24 entries, and the rest are filled with empty triangles.
void PUBillboardChain::updateIndexBuffer()
{
    const size_t indexCount = _chainElementList.size() * 6;
    if (!_indexContentDirty && _indices.size() == indexCount)
        return;
    _indices.resize(indexCount);
    for (size_t chain = 0; chain < _chainCount; ++chain) {
        const ChainSpan& span = _chainSpanList[chain];
        uint32_t* out = &_indices[span.start * 6];
        // Every entry is written: the strip's quads first, then empty triangles on the chain's own
        // first vertex, so that no entry left from an earlier shape joins elements that are no
        // longer neighbours, and a run of chains drawn alone never points outside itself.
        size_t written = 0;
        if (span.head != SPAN_EMPTY && span.head != span.tail) {
            // Stops before the tail, since each pass joins an element to the next one. Indices
            // count from the start of the whole vertex buffer: for a chain starting at 4, slots 1
            // and 2 give a = 10 and b = 12, so the quad is 10, 11, 12 and 11, 13, 12.
            for (uint32_t e = span.head; e != span.tail; e = nextSlot(e)) {
                const auto a = static_cast<uint32_t>(2 * (span.start + e));
                const auto b = static_cast<uint32_t>(2 * (span.start + nextSlot(e)));
                const uint32_t quad[6] = {a, a + 1, b, a + 1, b + 1, b};
                std::copy(quad, quad + 6, out + written);
                written += 6;
            }
        }
        std::fill(out + written, out + size_t(_maxElementsPerChain) * 6,
                  static_cast<uint32_t>(2 * span.start));
    }
    _indexContentDirty = false;
}

void PUBillboardChain::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    if (_chainCount == 0 || !system)
        return;
    Mat4 camera;
    if (const Camera* visiting = Camera::getVisitingCamera())
        camera = visiting->getNodeToWorldTransform();
    // Both buffers must be brought up to date before the draw, which is given them as they stand;
    // each returns at once if nothing has changed.
    updateVertexBuffer(camera);
    updateIndexBuffer();
    _draws.draw(renderer, transform, _glProgramState, _meshStateBlock, system->getBlendFunc(),
                getTextureName(), _vertices, _indices, _chainCount, size_t(_maxElementsPerChain) * 2,
                size_t(_maxElementsPerChain) * 6, _chainCount);
}

// ---- [Ribbon trail] -----------------------------------------------------------------------------

namespace {

// Ribbon trails fade together, at most every half second, whichever trail's update comes first.
float gTimeUpdateTotal = 0.0f;

} // namespace

// The base is built with no chains, and they are added in the body. That way this class's
// setNumberOfChains sees the count rise from 0, sizes the per-chain settings and puts every chain
// on the free list. The length of an element can be worked out in the body because the base has
// already fixed the number of elements.
PURibbonTrail::PURibbonTrail(const std::string& texFile, size_t maxElements, size_t numberOfChains,
                             bool useTextureCoords, bool useColours)
    : PUBillboardChain(texFile,
                       static_cast<unsigned>(std::clamp<size_t>(maxElements, 2, kMaxElementsPerChain)), 0,
                       useTextureCoords, useColours, true)
{
    setTrailLength(100.0f);
    setNumberOfChains(static_cast<unsigned>(std::min<size_t>(numberOfChains, kMaxElementSlots)));
    setTextureCoordDirection(TCD_V);
}

PURibbonTrail::~PURibbonTrail() = default;

void PURibbonTrail::setMaxChainElements(unsigned maxElements)
{
    // A trail holds a head and a tail at least.
    PUBillboardChain::setMaxChainElements(std::max(maxElements, 2u));
    // The trail keeps its total length, so the length of one element has to be worked out again
    // for the new count. The trails are then laid anew because the base call discarded their
    // elements.
    setTrailLength(_trailLength);
    resetAllTrails();
}

void PURibbonTrail::setNumberOfChains(unsigned numChains)
{
    const unsigned old = _chainCount;
    PUBillboardChain::setNumberOfChains(numChains);
    const unsigned now = _chainCount;
    // Chains that remain keep their settings and only new ones get the defaults. A chain that was
    // cut off and later comes back starts from the defaults again.
    _initialColour.resize(now, Vec4(1, 1, 1, 1));
    _deltaColour.resize(now, Vec4(0, 0, 0, 0));
    _initialWidth.resize(now, 10.0f);
    _deltaWidth.resize(now, 0.0f);
    if (now < old) {
        // Without this, addNode could hand out the index of a chain that no longer exists.
        _freeChainList.erase(std::remove_if(_freeChainList.begin(), _freeChainList.end(),
                                            [now](unsigned index) { return index >= now; }),
                             _freeChainList.end());
        // Nodes whose chains are gone are no longer followed.
        for (size_t p = _nodeList.size(); p-- > 0;) {
            // The walk runs backwards, so erasing an entry shifts only entries already checked.
            // The map, the node list and the index list all lose the node together.
            if (_nodeToChainIndex[p] >= now) {
                _nodeToChainMap.erase(_nodeList[p]);
                _nodeList.erase(_nodeList.begin() + static_cast<std::ptrdiff_t>(p));
                _nodeToChainIndex.erase(_nodeToChainIndex.begin() + static_cast<std::ptrdiff_t>(p));
            }
        }
    } else {
        // New indices go in at the front while addNode takes from the back: growing from 0 to 3
        // leaves 2, 1, 0, and the first node gets chain 0.
        for (unsigned i = old; i < now; ++i)
            _freeChainList.insert(_freeChainList.begin(), i);
    }
    // Has to follow the resizing above, since it reads the width and colour changes of every chain
    // up to the new count.
    refreshTimeUpdateFlag();
    resetAllTrails();
}

// A followed chain cannot stay empty: updateTrail skips chains with fewer than two elements, so
// the trail would never grow again. It is therefore restarted at its node.
void PURibbonTrail::clearChain(size_t chainIndex)
{
    PUBillboardChain::clearChain(chainIndex);
    for (size_t p = 0; p < _nodeList.size(); ++p)
        if (_nodeToChainIndex[p] == chainIndex)
            resetTrail(chainIndex, _nodeList[p]);
}

// A null node, a node already followed and a call with no free chain are all ignored without
// notice; getChainIndexForNode tells whether the node was taken.
void PURibbonTrail::addNode(Node* node)
{
    if (!node || _freeChainList.empty() || _nodeToChainMap.count(node))
        return;
    const unsigned chainIndex = _freeChainList.back();
    _freeChainList.pop_back();
    _nodeToChainIndex.push_back(chainIndex);
    _nodeToChainMap[node] = chainIndex;
    resetTrail(chainIndex, node);
    _nodeList.push_back(node);
}

void PURibbonTrail::removeNode(Node* node)
{
    auto found = std::find(_nodeList.begin(), _nodeList.end(), node);
    if (found == _nodeList.end())
        return;
    const auto p = static_cast<size_t>(found - _nodeList.begin());
    const unsigned chainIndex = _nodeToChainIndex[p];
    // The base version is called on purpose. The node is still in the list here, so this class's
    // clearChain would lay a new trail for it.
    PUBillboardChain::clearChain(chainIndex);
    _freeChainList.push_back(chainIndex);
    _nodeList.erase(found);
    _nodeToChainIndex.erase(_nodeToChainIndex.begin() + static_cast<std::ptrdiff_t>(p));
    _nodeToChainMap.erase(node);
}

unsigned PURibbonTrail::getChainIndexForNode(const Node* node) const
{
    auto found = _nodeToChainMap.find(node);
    return found == _nodeToChainMap.end() ? NO_CHAIN : found->second;
}

// Spreads the length over the slots of a chain: 100 over 20 elements gives 5 each. The square is
// kept so that updateTrail can compare distances without a root. Elements already laid stay where
// they are.
void PURibbonTrail::setTrailLength(float length)
{
    _trailLength = length;
    _elemLength = _trailLength / static_cast<float>(_maxElementsPerChain);
    _squaredElemLength = _elemLength * _elemLength;
}

void PURibbonTrail::setInitialColour(size_t chainIndex, const Vec4& colour)
{
    setInitialColour(chainIndex, colour.x, colour.y, colour.z, colour.w);
}

// Applies to elements laid from now on; those already in the chain keep their colour. An index out
// of range is ignored.
void PURibbonTrail::setInitialColour(size_t chainIndex, float r, float g, float b, float a)
{
    if (chainIndex < _initialColour.size())
        _initialColour[chainIndex] = Vec4(r, g, b, a);
}

Vec4 PURibbonTrail::getInitialColour(size_t chainIndex) const
{
    return chainIndex < _initialColour.size() ? _initialColour[chainIndex] : Vec4(1, 1, 1, 1);
}

void PURibbonTrail::setColourChange(size_t chainIndex, const Vec4& valuePerSecond)
{
    setColourChange(chainIndex, valuePerSecond.x, valuePerSecond.y, valuePerSecond.z, valuePerSecond.w);
}

void PURibbonTrail::setColourChange(size_t chainIndex, float r, float g, float b, float a)
{
    if (chainIndex >= _deltaColour.size())
        return;
    _deltaColour[chainIndex] = Vec4(r, g, b, a);
    refreshTimeUpdateFlag();
}

Vec4 PURibbonTrail::getColourChange(size_t chainIndex) const
{
    return chainIndex < _deltaColour.size() ? _deltaColour[chainIndex] : Vec4(0, 0, 0, 0);
}

void PURibbonTrail::setInitialWidth(size_t chainIndex, float width)
{
    if (chainIndex < _initialWidth.size())
        _initialWidth[chainIndex] = width;
}

float PURibbonTrail::getInitialWidth(size_t chainIndex) const
{
    return chainIndex < _initialWidth.size() ? _initialWidth[chainIndex] : 10.0f;
}

void PURibbonTrail::setWidthChange(size_t chainIndex, float widthDeltaPerSecond)
{
    if (chainIndex >= _deltaWidth.size())
        return;
    _deltaWidth[chainIndex] = widthDeltaPerSecond;
    refreshTimeUpdateFlag();
}

float PURibbonTrail::getWidthChange(size_t chainIndex) const
{
    return chainIndex < _deltaWidth.size() ? _deltaWidth[chainIndex] : 0.0f;
}

// One chain with a width or colour change is enough to need the timed pass, so the search ends at
// the first. Every setter of such a change must call this, or update would never fade the chain.
void PURibbonTrail::refreshTimeUpdateFlag()
{
    _needTimeUpdate = false;
    for (size_t i = 0; i < _chainCount && !_needTimeUpdate; ++i)
        _needTimeUpdate = _deltaWidth[i] != 0.0f || !(_deltaColour[i] == Vec4(0, 0, 0, 0));
}

Vec3 PURibbonTrail::followedPosition(const Node* node) const
{
    Vec3 position = node->getPosition3D();
    if (_parentNode) {
        const Mat4 toParent = _parentNode->getWorldToNodeTransform();
        toParent.transformPoint(&position);
    }
    return position;
}

// New elements start at full initial width and colour; fading is applied to them later by
// timeUpdate.
PUBillboardChain::ChainElement PURibbonTrail::newElement(size_t chainIndex, const Node* node) const
{
    return ChainElement(followedPosition(node), getInitialWidth(chainIndex), 0.0f,
                        getInitialColour(chainIndex), node->getRotationQuat());
}

void PURibbonTrail::resetTrail(size_t chainIndex, const Node* node)
{
    if (!validChain(chainIndex) || !node)
        return;
    // The base version is needed here: this class's clearChain calls resetTrail, and the two would
    // call each other without end.
    PUBillboardChain::clearChain(chainIndex);
    const ChainElement element = newElement(chainIndex, node);
    // A head and a tail on the same spot.
    addChainElement(chainIndex, element);
    addChainElement(chainIndex, element);
}

void PURibbonTrail::resetAllTrails()
{
    for (size_t p = 0; p < _nodeList.size(); ++p)
        resetTrail(_nodeToChainIndex[p], _nodeList[p]);
}

// Moves the head with the node and splits off elements of fixed length behind it. With an element
// length of 5, the next element at 0 and the node at 12, the first pass fixes the head at 5 and
// lays a new one at 12; the second fixes that at 10 and lays another at 12. The 2 left over end
// the loop.
void PURibbonTrail::updateTrail(size_t chainIndex, const Node* node)
{
    if (!validChain(chainIndex) || !node || getNumChainElements(chainIndex) < 2)
        return;
    // A reference, not a copy: addChainElement moves the head inside the loop, and each pass has
    // to see the new one.
    const ChainSpan& span = _chainSpanList[chainIndex];
    const Vec3 target = followedPosition(node);
    Vec3 diff;
    // One element a pass: a node that jumps further than the whole ring lays no more elements
    // than the ring holds, however short an element is.
    for (unsigned pass = 0; pass < _maxElementsPerChain; ++pass) {
        ChainElement& head = slot(chainIndex, span.head);
        const ChainElement& next = slot(chainIndex, nextSlot(span.head));
        diff = target - next.position;
        const float squared = diff.lengthSquared();
        // The comparisons are negated so that a distance that is not a number also ends here. The
        // second test keeps a zero distance from reaching the division below when the element
        // length is 0.
        if (!(squared >= _squaredElemLength) || !(squared > 0.0f)) {
            head.position = target;
            break;
        }
        head.position = next.position + diff * (_elemLength / std::sqrt(squared));
        const Vec3 laid = head.position;
        addChainElement(chainIndex, newElement(chainIndex, node));
        diff = target - laid;
        if (diff.lengthSquared() <= _squaredElemLength)
            break;
    }
    // A full ring dropped its tail: the new tail shrinks by what the head part has grown.
    if (nextSlot(span.tail) == span.head) {
        // With an element length of 5 and a head part of 2, the tail is put 3 away from the
        // element before it, so the trail keeps its total length instead of jumping by a whole
        // element.
        ChainElement& tail = slot(chainIndex, span.tail);
        const ChainElement& before = slot(chainIndex, previousSlot(span.tail));
        const Vec3 d = tail.position - before.position;
        const float length = d.length();
        if (length > 1e-6f)
            tail.position = before.position + d * ((_elemLength - diff.length()) / length);
    }
    markChanged(true, false);
}

void PURibbonTrail::timeUpdate(float deltaTime)
{
    for (size_t chain = 0; chain < _chainCount; ++chain) {
        const ChainSpan& span = _chainSpanList[chain];
        if (span.head == SPAN_EMPTY || span.head == span.tail)
            continue;
        // Starts behind the head, which keeps the initial width and colour because it marks where
        // the node is now.
        for (uint32_t e = nextSlot(span.head);; e = nextSlot(e)) {
            ChainElement& element = slot(chain, e);
            // The change is subtracted, so a positive value narrows the trail: width 10 with a
            // change of 4 loses 2 in half a second. The floor of 0 stops the strip from turning
            // inside out.
            element.width = std::max(0.0f, element.width - _deltaWidth[chain] * deltaTime);
            element.color = clampedColour(element.color - _deltaColour[chain] * deltaTime);
            if (e == span.tail)
                break;
        }
    }
    markChanged(true, false);
}

void PURibbonTrail::update(float deltaTime)
{
    if (_needTimeUpdate) {
        if (gTimeUpdateTotal > 0.5f) {
            timeUpdate(deltaTime);
            gTimeUpdateTotal = 0.0f;
        }
        gTimeUpdateTotal += deltaTime;
    }
    // The order of the map does not matter here, because each node has a chain of its own and
    // updating one touches no other.
    for (const auto& entry : _nodeToChainMap)
        updateTrail(entry.second, entry.first);
}

} // namespace engine
