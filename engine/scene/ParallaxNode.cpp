// ParallaxNode: registration of children with their ratios and the repositioning at each visit.
#include "scene/ParallaxNode.h"

#include <new>

#include "foundation/base/Log.h"

namespace engine {

// Makes children follow their parent's movement at a fraction of its speed by setting their
// positions against it. Each child has a PointObject with its ratio and offset, held in
// _parallaxArray beside the normal child list, so adding and removing must update both. A visit
// places the children again when the summed position has changed, then draws as a plain Node.
PointObject* PointObject::create(const Vec2& ratio, const Vec2& offset)
{
    PointObject* point = new (std::nothrow) PointObject();
    return autoreleaseOrDelete(point, point && point->initWithPoint(ratio, offset));
}

bool PointObject::initWithPoint(const Vec2& ratio, const Vec2& offset)
{
    _ratio = ratio;
    _offset = offset;
    _child = nullptr;
    return true;
}

ParallaxNode::ParallaxNode()
{
    _parallaxArray = ccRefArrayCreate(5);
}

ParallaxNode::~ParallaxNode()
{
    if (_parallaxArray)
        ccRefArrayFree(_parallaxArray);
}

ParallaxNode* ParallaxNode::create()
{
    return createAutoreleased<ParallaxNode>();
}

// Without a ratio and an offset there is nothing to place a child by, so the inherited forms add
// nothing.
void ParallaxNode::addChild(Node* /*child*/, int /*zOrder*/, int /*tag*/) {}

void ParallaxNode::addChild(Node* /*child*/, int /*zOrder*/, const std::string& /*name*/) {}

void ParallaxNode::addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset)
{
    ENGINE_FAIL_IF(!child, , "ParallaxNode::addChild: the child is null");
    ENGINE_FAIL_IF(!_parallaxArray || !ccRefArrayEnsureExtraCapacity(_parallaxArray, 1), ,
                   "ParallaxNode::addChild: no room for another child");
    PointObject* point = PointObject::create(ratio, offset);
    if (!point)
        return;
    point->setChild(child);
    ccRefArrayAppend(_parallaxArray, point);

    // Placed at once, because visit moves the children just when the summed position changes.
    placeChild(point, absolutePosition());
    Node::addChild(child, z, child->getName());
}

void ParallaxNode::removeChild(Node* child, bool cleanup)
{
    if (_parallaxArray) {
        for (int i = 0; i < _parallaxArray->count; ++i) {
            auto* point = static_cast<PointObject*>(_parallaxArray->items[i]);
            if (point->getChild() == child) {
                // The record goes before the child does, so no later visit places a child that has
                // left.
                ccRefArrayRemoveAt(_parallaxArray, i, true);
                break;
            }
        }
    }
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_parallaxArray)
        ccRefArrayRemoveAll(_parallaxArray);
    Node::removeAllChildrenWithCleanup(cleanup);
}

Vec2 ParallaxNode::absolutePosition() const
{
    // A plain sum of positions up to the root; the ancestors' scale and rotation do not enter it.
    Vec2 position = _position;
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        position += ancestor->getPosition();
    return position;
}

void ParallaxNode::placeChild(const PointObject* point, const Vec2& absolute)
{
    const Vec2& ratio = point->getRatio();
    const Vec2& offset = point->getOffset();
    // With absolute 100, ratio 0.5 and offset 10 the child gets -40, which appears at 100 - 40 =
    // 60, or 100 * 0.5 + 10.
    const float x = -absolute.x + absolute.x * ratio.x + offset.x;
    const float y = -absolute.y + absolute.y * ratio.y + offset.y;
    point->getChild()->setPosition(Vec2(x, y));
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    const Vec2 position = absolutePosition();
    if (!position.equals(_lastPosition) && _parallaxArray) {
        for (int i = 0; i < _parallaxArray->count; ++i)
            placeChild(static_cast<PointObject*>(_parallaxArray->items[i]), position);
        _lastPosition = position;
    }
    // Comes after the placing, so the children are drawn at their new positions in this same
    // visit.
    Node::visit(renderer, parentTransform, parentFlags);
}

} // namespace engine
