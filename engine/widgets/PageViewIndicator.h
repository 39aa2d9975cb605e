// PageViewIndicator: the row of dots under a page view, one per page, with a tinted marker over
// the dot of the current page. The dots are centred on the node's origin, left to right when
// horizontal and top to bottom otherwise. Main thread only.
#pragma once

#include "foundation/base/Vector.h"
#include "scene/ProtectedNode.h"
#include "widgets/ScrollView.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class PageViewIndicator : public ProtectedNode {
public:
    static PageViewIndicator* create();

    // Lays the dots along x when horizontal, along y otherwise.
    void setDirection(ScrollView::Direction direction);
    ScrollView::Direction getDirection() const { return _direction; }
    // Adds or removes dots (the first ones) until there are `count`; the marker shows only when
    // there is at least one.
    void setPageCount(ssize_t count);
    ssize_t getPageCount() const { return static_cast<ssize_t>(_indexNodes.size()); }
    // Moves the marker onto the dot of `index`; indices outside the dots are ignored.
    void indicate(ssize_t index);

    void setSpaceBetweenIndexNodes(float space);
    float getSpaceBetweenIndexNodes() const { return _spaceBetweenIndexNodes; }
    void setSelectedIndexColor(const Color3B& color);
    const Color3B& getSelectedIndexColor() const;

    const Vector<Sprite*>& getIndexNodes() const { return _indexNodes; }
    Sprite* getCurrentIndexNode() const { return _currentIndexNode; }

    bool init() override;

protected:
    PageViewIndicator() = default;
    ~PageViewIndicator() override;

    void rearrange();
    void increaseNumberOfPages();
    void decreaseNumberOfPages();

    ScrollView::Direction _direction = ScrollView::Direction::HORIZONTAL;
    Vector<Sprite*> _indexNodes;
    Sprite* _currentIndexNode = nullptr;
    float _spaceBetweenIndexNodes = 23.0f;
};

} // namespace engine::ui
