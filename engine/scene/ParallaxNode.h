// ParallaxNode: moves each registered child by its own fraction of the node's movement, so that
// layers at different depths scroll at different speeds. Children join through the form of
// addChild that takes a ratio and an offset; the plain forms add nothing. Main thread only.
#pragma once

#include "foundation/base/CArray.h"
#include "scene/Node.h"

namespace engine {

// One registered child: its ratio of the parallax movement and its offset. The child is not
// retained here; the parallax node holds it as an ordinary child.
class PointObject : public Ref {
public:
    static PointObject* create(const Vec2& ratio, const Vec2& offset);

    bool initWithPoint(const Vec2& ratio, const Vec2& offset);

    const Vec2& getRatio() const { return _ratio; }
    void setRatio(const Vec2& ratio) { _ratio = ratio; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    Node* getChild() const { return _child; }
    void setChild(Node* child) { _child = child; }

private:
    Vec2 _ratio;
    Vec2 _offset;
    Node* _child = nullptr;
};

class ParallaxNode : public Node {
    friend struct engine::Creation;

public:
    static ParallaxNode* create();

    void addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset);

    // Children must come with a ratio and an offset: these forms add nothing.
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    using Node::addChild;

    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    void setParallaxArray(ccRefArray* parallaxArray) { _parallaxArray = parallaxArray; }
    ccRefArray* getParallaxArray() { return _parallaxArray; }
    const ccRefArray* getParallaxArray() const { return _parallaxArray; }

protected:
    ParallaxNode();
    ~ParallaxNode() override;

    // The node's position plus the positions of all its ancestors.
    Vec2 absolutePosition() const;
    void placeChild(const PointObject* point, const Vec2& absolute);

    Vec2 _lastPosition{-100.0f, -100.0f};
    ccRefArray* _parallaxArray = nullptr;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(ParallaxNode);
};

} // namespace engine
