// engine::ui::TabControl: a row or column of tab headers docked on one side and one container per
// tab filling the rest; only the selected tab's container shows, and its header is drawn over
// the others, scaled by 1 + the selected zoom. engine::ui::TabHeader is the header: a check button
// with a title label that selects its tab when tapped. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/CheckBox.h"
#include "widgets/Widget.h"

namespace engine {

class Label;

namespace ui {

class Layout;
class TabControl;

class TabHeader : public AbstractCheckButton {
public:
    enum class EventType { TAB_SELECTED = 0, TAB_UNSELECTED = 1 };
    enum TitleFontKind { SYSTEM_FONT = 0, TTF_FONT = 1, BITMAP_FONT = 2 };
    using ccTabHeaderSelectCallback = std::function<void(int tabIndex, EventType)>;

    static TabHeader* create();
    static TabHeader* create(const std::string& titleStr, const std::string& backGround,
                             const std::string& cross, TextureResType texType = TextureResType::LOCAL);
    static TabHeader* create(const std::string& titleStr, const std::string& backGround,
                             const std::string& backGroundSelected, const std::string& cross,
                             const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                             TextureResType texType = TextureResType::LOCAL);

    Label* getTitleRenderer() const { return _tabLabelRender; }
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color4B& color);
    const Color4B& getTitleColor() const;
    // A bitmap font keeps its own size; the stored size is still answered.
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _tabLabelFontSize; }
    // An existing file is a bitmap font when its name contains ".fnt" in any case, else a font
    // file; any other name a platform font.
    void setTitleFontName(const std::string& fontName);
    std::string getTitleFontName() const;
    // -1 outside a tab control.
    int getIndexInTabControl() const;

protected:
    friend struct engine::Creation;
    TabHeader();
    ~TabHeader() override;

    void onSizeChanged() override;
    void initRenderer() override;
    // A tap on an unselected header selects it; one on the selected header changes nothing.
    void releaseUpEvent() override;
    void copySpecialProperties(Widget* model) override;
    void dispatchSelectChangedEvent(bool select) override;

    void updateTitleSize();

    Label* _tabLabelRender = nullptr; // a protected child
    float _tabLabelFontSize = 12.0f;
    TabControl* _tabView = nullptr; // not retained: the control owns the header
    ccTabHeaderSelectCallback _tabSelectedEvent;
    TitleFontKind _fontType = SYSTEM_FONT;

    friend class TabControl;
};

class TabControl : public Widget {
public:
    // Any other value places every header at the first one's place and leaves the containers.
    enum class HeaderDockPlace { DOCK_TOP = 0, DOCK_LEFT = 1, DOCK_BOTTOM = 2, DOCK_RIGHT = 3 };
    enum class EventType { TAB_CHANGED = 0 };
    using ccTabControlCallback = std::function<void(int tabIndex, EventType)>;

    static TabControl* create();

    // An index past the end does nothing. The first tab inserted is selected at once.
    void insertTab(int index, TabHeader* header, Layout* container);
    // An index outside the tabs does nothing; removing the selected tab leaves none selected.
    void removeTab(int index);
    // An index outside the tabs deselects all and reports -1.
    void setSelectTab(int index);
    void setSelectTab(TabHeader* tabHeader);
    size_t getTabCount() const { return _tabItems.size(); }
    TabHeader* getTabHeader(int index) const;
    Layout* getTabContainer(int index) const;
    int getSelectedTabIndex() const;
    int indexOfTabHeader(const TabHeader* tabCell) const;
    void setTabChangedEventListener(const ccTabControlCallback& callback) { _tabChangedCallback = callback; }

    // Stored truncated; the headers already there keep their own size.
    void setHeaderWidth(float headerWidth);
    int getHeaderWidth() const { return _headerWidth; }
    void setHeaderHeight(float headerHeight);
    int getHeaderHeight() const { return _headerHeight; }
    void setHeaderDockPlace(HeaderDockPlace dockPlace);
    HeaderDockPlace getHeaderDockPlace() const { return _headerDockPlace; }
    void setHeaderSelectedZoom(float zoom);
    float getHeaderSelectedZoom() const { return _currentHeaderZoom; }
    void ignoreHeadersTextureSize(bool ignore);
    bool isIgnoreHeadersTextureSize() const { return _ignoreHeaderTextureSize; }

    std::string getDescription() const override;
    bool init() override;

protected:
    TabControl();
    ~TabControl() override;

    // Places the headers and lays the containers out; the widget's own handling does not run.
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    struct TabItem {
        TabHeader* header; // protected children, both
        Layout* container;
    };

    void dispatchSelectedTabChanged(int tabIndex, TabHeader::EventType eventType);
    void activeTabItem(TabItem* item);
    void deactiveTabItem(TabItem* item);
    void initAfterInsert(int index);
    void initTabHeadersPos(int startIndex);
    void initContainers();
    Vec2 getHeaderAnchorWithDock() const;
    void rescaleHeader(TabHeader* header);

    ccTabControlCallback _tabChangedCallback;
    TabItem* _selectedItem = nullptr;
    int _headerHeight = 20;
    int _headerWidth = 50;
    HeaderDockPlace _headerDockPlace = HeaderDockPlace::DOCK_TOP;
    Vec2 _containerPosition;
    Size _containerSize;
    float _currentHeaderZoom = 0.1f;
    bool _ignoreHeaderTextureSize = true;
    std::vector<std::unique_ptr<TabItem>> _tabItems;
};

} // namespace ui
} // namespace engine
