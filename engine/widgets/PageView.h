// PageView: a list view whose items are pages as large as the view, scrolled one page at a time.
// A release after a slow drag snaps to the nearest page, a fast flick turns to the neighbouring
// one, and every end of an auto-scroll reports PAGE_TURNING. An optional indicator shows one dot
// per page and a marker on the page nearest the centre, following every movement. Main thread
// only.
#pragma once

#include <functional>

#include "widgets/ListView.h"

namespace engine::ui {

class PageViewIndicator;

class PageView : public ListView {
public:
    enum class EventType { PAGE_TURNING = 0 };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static PageView* create();
    static Ref* createInstance();
    // The object-factory record of the class name "PageView".
    static ObjectFactory::TInfo __Type;

    std::string getDescription() const override;

    // ---- [pages] --------------------------------------------------------------------------------
    // The list view's items.
    void addPage(Widget* page);
    void insertPage(Widget* page, ssize_t index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();

    // ---- [moving between pages] -----------------------------------------------------------------
    // Jumps so that the page is centred.
    void setCurrentPageIndex(ssize_t index);
    // A one-second auto-scroll that centres the page.
    void scrollToPage(ssize_t index);
    void scrollToItem(ssize_t itemIndex);
    using ListView::scrollToItem;
    // The page nearest the view's centre after the last movement; -1 before the first one.
    ssize_t getCurrentPageIndex() const { return _currentPageIndex; }

    // Vertical and horizontal also move the indicator's default place (10 % in from the side
    // the dots run along).
    void setDirection(Direction direction) override;

    // Replaces the scroll view's own callback: the page callback hears every end of an
    // auto-scroll, and no other scroll event.
    using ListView::addEventListener;
    void addEventListener(const ccPageViewCallback& callback);

    // ---- [the indicator] ------------------------------------------------------------------------
    void setIndicatorEnabled(bool enabled);
    bool getIndicatorEnabled() const { return _indicator != nullptr; }
    // The indicator's centre as a fraction of the view's size.
    void setIndicatorPositionAsAnchorPoint(const Vec2& positionAsAnchorPoint);
    const Vec2& getIndicatorPositionAsAnchorPoint() const { return _indicatorPositionAsAnchorPoint; }
    // Needs the indicator; a zero width or height keeps that part of the stored fraction.
    void setIndicatorPosition(const Vec2& position);
    // Without an indicator the getters answer the defaults: the place of the stored fraction,
    // 23 points and (100, 100, 255).
    Vec2 getIndicatorPosition() const;
    void setIndicatorSpaceBetweenIndexNodes(float spaceBetweenIndexNodes);
    float getIndicatorSpaceBetweenIndexNodes() const;
    void setIndicatorSelectedIndexColor(const Color3B& color);
    const Color3B& getIndicatorSelectedIndexColor() const;
    PageViewIndicator* getIndicator() const { return _indicator; }

    bool init() override;
    void doLayout() override;

protected:
    PageView() = default;
    ~PageView() override;

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void moveInnerContainerBy(const Vec2& delta, bool mayBounceBack) override;
    void onScrollRelease(Touch* touch) override;
    float getAutoScrollEndTolerance() const override;
    void onItemsChanged() override;
    void applyItemLayoutParameter(Widget* item) override;

    void refreshIndicatorPosition();

    PageViewIndicator* _indicator = nullptr;
    Vec2 _indicatorPositionAsAnchorPoint = Vec2(0.5f, 0.1f);
    ssize_t _currentPageIndex = -1;
    ccPageViewCallback _pageViewEventCallback;
};

} // namespace engine::ui
