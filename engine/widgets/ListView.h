// ListView: a scroll view whose content is an ordered list of item widgets, stacked along its
// direction by the inner container's linear layout. It gives every item the list's cross-axis
// gravity and the gap between items, sizes the inner container to the items, clones an item model,
// reports which item a touch selected, finds the item nearest to a point of the view, scrolls or
// jumps to an item, and can snap an item onto the view's centre or an edge after a release
// (magnetic scrolling). Main thread only.
#pragma once

#include <functional>

#include "foundation/base/Vector.h"
#include "widgets/ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
public:
    enum class Gravity {
        LEFT = 0,
        RIGHT = 1,
        CENTER_HORIZONTAL = 2,
        TOP = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5,
    };
    enum class MagneticType { NONE = 0, CENTER = 1, BOTH_END = 2, LEFT = 3, RIGHT = 4, TOP = 5, BOTTOM = 6 };
    enum class EventType { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();
    static Ref* createInstance();
    // The object-factory record of the class name "ListView".
    static ObjectFactory::TInfo __Type;

    std::string getDescription() const override;

    // ---- [items] --------------------------------------------------------------------------------
    // A null model is ignored; the default-item operations do nothing without one.
    void setItemModel(Widget* model);
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
    // A null item, or an index beyond the item count, is refused with a log line.
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    // Out-of-range indices do nothing.
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    Vector<Widget*>& getItems() { return _items; }
    ssize_t getIndex(Widget* item) const;
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }

    // ---- [children] -----------------------------------------------------------------------------
    // Widgets added to the view become items.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;

    // ---- [layout] -------------------------------------------------------------------------------
    void setGravity(Gravity gravity);
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setDirection(Direction direction) override;
    void requestDoLayout() override;
    void doLayout() override;

    // ---- [magnetic scrolling] -------------------------------------------------------------------
    void setMagneticType(MagneticType type);
    MagneticType getMagneticType() const { return _magneticType; }
    void setMagneticAllowedOutOfBoundary(bool allowed) { _magneticAllowedOutOfBoundary = allowed; }
    bool getMagneticAllowedOutOfBoundary() const { return _magneticAllowedOutOfBoundary; }

    // ---- [item queries] -------------------------------------------------------------------------
    // Null when there is no such item.
    // `position` is in the inner container's space; `itemAnchor` is a ratio of the item's size.
    Widget* getClosestItemToPosition(const Vec2& position, const Vec2& itemAnchor) const;
    // `positionRatioInView` is a ratio of the view's size.
    Widget* getClosestItemToPositionInCurrentView(const Vec2& positionRatioInView,
                                                  const Vec2& itemAnchor) const;
    Widget* getCenterItemInCurrentView() const;
    // Horizontal lists only.
    Widget* getLeftmostItemInCurrentView() const;
    Widget* getRightmostItemInCurrentView() const;
    // Vertical lists only.
    Widget* getTopmostItemInCurrentView() const;
    Widget* getBottommostItemInCurrentView() const;

    // ---- [moving to an item] --------------------------------------------------------------------
    // Its anchor point onto the view's ratio point.
    void jumpToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchor);
    void scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchor);
    void scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchor,
                      float timeInSec);

    // ---- [jumps] --------------------------------------------------------------------------------
    // They lay the items out first.
    void jumpToBottom() override;
    void jumpToTop() override;
    void jumpToLeft() override;
    void jumpToRight() override;
    void jumpToTopLeft() override;
    void jumpToTopRight() override;
    void jumpToBottomLeft() override;
    void jumpToBottomRight() override;
    void jumpToPercentVertical(float percent) override;
    void jumpToPercentHorizontal(float percent) override;
    void jumpToPercentBothDirection(const Vec2& percent) override;

    // ---- [events] -------------------------------------------------------------------------------
    // The list callback sits beside the scroll view's.
    using ScrollView::addEventListener;
    void addEventListener(const ccListViewCallback& callback);
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    bool init() override;

protected:
    ListView();
    ~ListView() override;

    // Called whenever the item list changes.
    virtual void onItemsChanged();
    // Gives `item` a linear layout parameter with the list's gravity and margin.
    virtual void applyItemLayoutParameter(Widget* item);

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    Vec2 getOutOfBoundaryAmount(const Vec2& addition) override;
    void startDecelerationScroll(const Vec2& deltaMove, const Vec2& initialVelocity) override;
    void onScrollRelease(Touch* touch) override;

    void resizeInnerContainer();
    Vec2 getItemPointAt(Widget* item, const Vec2& anchor) const;
    Vec2 computeItemDestination(const Vec2& positionRatioInView, Widget* item, const Vec2& itemAnchor) const;
    void startMagneticScroll();
    void dispatchSelectionEvent(TouchEventType event);

    RefPtr<Widget> _model;
    Vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    MagneticType _magneticType = MagneticType::NONE;
    bool _magneticAllowedOutOfBoundary = true;
    float _itemsMargin = 0.0f;
    ssize_t _curSelectedIndex = -1;
    bool _refreshViewDirty = true;
    ccListViewCallback _listViewEventCallback;
};

} // namespace engine::ui
