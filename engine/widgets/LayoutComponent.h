// LayoutComponent: a node component, named "__ui_layout" (at most one per node), that keeps its
// owner placed and sized relative to the owner's parent: pinned to an edge with a margin, at a
// fraction of the parent's size, or stretched between both edges. Margins are the distances of
// the owner's box from the parent's edges; percentages are fractions (0.5 is half). Setting a
// position, size or percentage through the component while the owner has a parent updates the
// margins; refreshLayout places the owner from them and refreshes the components of its children.
// Main thread only.
#pragma once

#include "foundation/math/Geometry.h"
#include "scene/Component.h"

namespace engine {
class Node;
}

namespace engine::ui {

class LayoutComponent : public Component {
public:
    // The name every layout component carries.
    static const char* const kName;

    enum class HorizontalEdge { None = 0, Left = 1, Right = 2, Center = 3 };
    enum class VerticalEdge { None = 0, Bottom = 1, Top = 2, Center = 3 };

    LayoutComponent();
    ~LayoutComponent() override = default;

    static LayoutComponent* create();
    // The node's layout component, made and added when it has none; null for a null node, or when
    // a component of that name that is no layout component is in the way.
    static LayoutComponent* bindLayoutComponent(Node* node);

    bool init() override;

    // ---- [the owner's box] ----------------------------------------------------------------------
    const Vec2& getPosition() const;
    void setPosition(const Vec2& position);
    const Vec2& getAnchorPosition() const;
    void setAnchorPosition(const Vec2& point);
    const Size& getSize() const;
    void setSize(const Size& size);
    float getSizeWidth() const;
    void setSizeWidth(float width);
    float getSizeHeight() const;
    void setSizeHeight(float height);

    // ---- [percent position] ---------------------------------------------------------------------
    bool isPositionPercentXEnabled() const { return _usingPositionPercentX; }
    void setPositionPercentXEnabled(bool enabled);
    float getPositionPercentX() const { return _positionPercentX; }
    void setPositionPercentX(float percent);
    bool isPositionPercentYEnabled() const { return _usingPositionPercentY; }
    void setPositionPercentYEnabled(bool enabled);
    float getPositionPercentY() const { return _positionPercentY; }
    void setPositionPercentY(float percent);

    // ---- [edges and margins] --------------------------------------------------------------------
    // The setters of margins move nothing until refreshLayout.
    HorizontalEdge getHorizontalEdge() const { return _horizontalEdge; }
    void setHorizontalEdge(HorizontalEdge edge);
    VerticalEdge getVerticalEdge() const { return _verticalEdge; }
    void setVerticalEdge(VerticalEdge edge);
    float getLeftMargin() const { return _leftMargin; }
    void setLeftMargin(float margin) { _leftMargin = margin; }
    float getRightMargin() const { return _rightMargin; }
    void setRightMargin(float margin) { _rightMargin = margin; }
    float getTopMargin() const { return _topMargin; }
    void setTopMargin(float margin) { _topMargin = margin; }
    float getBottomMargin() const { return _bottomMargin; }
    void setBottomMargin(float margin) { _bottomMargin = margin; }

    // ---- [percent size and stretching] ----------------------------------------------------------
    // Percent and stretch exclude each other per axis.
    bool isPercentContentSizeEnabled() const { return getUsingPercentContentSize(); }
    bool getUsingPercentContentSize() const { return _usingPercentWidth && _usingPercentHeight; }
    void setUsingPercentContentSize(bool enabled);
    Vec2 getPercentContentSize() const { return Vec2(_percentWidth, _percentHeight); }
    void setPercentContentSize(const Vec2& percent);
    bool isPercentWidthEnabled() const { return _usingPercentWidth; }
    void setPercentWidthEnabled(bool enabled);
    float getPercentWidth() const { return _percentWidth; }
    void setPercentWidth(float percent);
    bool isPercentHeightEnabled() const { return _usingPercentHeight; }
    void setPercentHeightEnabled(bool enabled);
    float getPercentHeight() const { return _percentHeight; }
    void setPercentHeight(float percent);
    bool isStretchWidthEnabled() const { return _usingStretchWidth; }
    void setStretchWidthEnabled(bool enabled);
    bool isStretchHeightEnabled() const { return _usingStretchHeight; }
    void setStretchHeightEnabled(bool enabled);

    void setPercentOnlyEnabled(bool enabled) { _isPercentOnly = enabled; }
    void setActiveEnabled(bool enabled) { _actived = enabled; }

    void refreshLayout();

private:
    Node* ownerParent() const;
    void updateHorizontalMargins();
    void updateVerticalMargins();

    HorizontalEdge _horizontalEdge = HorizontalEdge::None;
    VerticalEdge _verticalEdge = VerticalEdge::None;
    float _leftMargin = 0.0f;
    float _rightMargin = 0.0f;
    float _bottomMargin = 0.0f;
    float _topMargin = 0.0f;
    bool _usingPositionPercentX = false;
    float _positionPercentX = 0.0f;
    bool _usingPositionPercentY = false;
    float _positionPercentY = 0.0f;
    bool _usingStretchWidth = false;
    bool _usingStretchHeight = false;
    float _percentWidth = 0.0f;
    bool _usingPercentWidth = false;
    float _percentHeight = 0.0f;
    bool _usingPercentHeight = false;
    bool _actived = true;
    bool _isPercentOnly = false;
};

} // namespace engine::ui
