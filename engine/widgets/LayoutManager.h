// Layout managers: place the widget children of a container once per layout pass. A container
// makes a new manager for its layout type at each pass and hands itself over as a LayoutProtocol;
// the manager reads the area size, the child list and each child's current layout parameter and
// moves the children. Managers never resize and never recurse into nested containers.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Geometry.h"

namespace engine {
class Node;
}

namespace engine::ui {

class LayoutManager;
class RelativeLayoutParameter;
class Widget;

// How a layout manager sees its container.
class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;

    // The manager for the current layout type, or null (autoreleased).
    virtual LayoutManager* newLayoutManager() = 0;
    // The area the manager lays out in.
    virtual Size getLayoutAreaSize() const = 0;
    // The nodes to arrange.
    virtual const Vector<Node*>& getLayoutChildren() const = 0;
    virtual void doLayout() = 0;
};

class LayoutManager : public Ref {
public:
    ~LayoutManager() override = default;
    virtual void doLayout(LayoutProtocol* layout) = 0;
};

// A column from the top: each child below the previous one, its gravity choosing left, right or
// centre.
class LinearVerticalLayoutManager : public LayoutManager {
public:
    static LinearVerticalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

// A row from the left: each child right of the previous one, its gravity choosing top, bottom
// or centre.
class LinearHorizontalLayoutManager : public LayoutManager {
public:
    static LinearHorizontalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

// Each child against the container's area or against a named sibling. A child waits for the
// sibling it refers to; with N children there are N sweeps, so children in a cycle of references
// (or referring to themselves) keep their positions. The sweeps' order of placement is worked
// out from the references first, so a pass costs one walk of each reference chain.
class RelativeLayoutManager : public LayoutManager {
public:
    static RelativeLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

private:
    void collectWidgets(LayoutProtocol* layout);
    // The sibling `parameter` refers to, or null; remembers its parameter.
    Widget* findReferenceWidget(const RelativeLayoutParameter* parameter);
    // False while the sibling the current widget refers to is not placed yet.
    bool computeFinalPosition(LayoutProtocol* layout);
    void applyMargin(const RelativeLayoutParameter* parameter);
    // The indexes of the widgets the sweeps would place, in the order they would place them.
    std::vector<size_t> placementOrder();
    // Places the widget at `index` when its reference is placed; false while it waits.
    bool placeCurrent(LayoutProtocol* layout, size_t index);

    int _unplacedCount = 0;
    Vector<Widget*> _widgets;
    // Each widget's relative parameter, in the order of _widgets, and (relative name, index)
    // sorted by name then index, so that the first widget of a name is found by a binary
    // search; both taken once per pass.
    std::vector<RelativeLayoutParameter*> _parameters;
    std::vector<std::pair<std::string_view, size_t>> _names;
    Widget* _widget = nullptr;
    float _finalX = 0.0f;
    float _finalY = 0.0f;
    RelativeLayoutParameter* _referenceParameter = nullptr;
};

} // namespace engine::ui
