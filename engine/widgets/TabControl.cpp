// engine::ui::TabHeader and engine::ui::TabControl: tabs inserted, removed and selected, the
// placement of headers and containers, and cloning.
//
// Sections: [TabHeader] [TabControl] [Placement] [Cloning]
#include "widgets/TabControl.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "foundation/base/Utils.h"
#include "platform/FileUtils.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "widgets/Layout.h"

namespace engine {
namespace ui {

namespace {
// Two separate stacks use these values. Inside a header the title at -1 lies over the box images
// at -2. Inside the control the containers at -3 lie behind the headers at -2, and the selected
// header at -1 lies over its neighbours.
const int kTabLabelZOrder = -1;
const int kTabRendererTag = -1;
const int kHeaderZOrder = -2;
const int kSelectedHeaderZOrder = -1;
const int kContainerZOrder = -3;

// Tells a bitmap font by ".fnt" in its name, whatever the case, so "Menu.FNT" counts. The lambda
// takes unsigned char because std::tolower is undefined for negative values, which plain char can
// give for non-ASCII bytes.
bool namesBitmapFont(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(".fnt") != std::string::npos;
}
} // namespace

// ---- [TabHeader] --------------------------------------------------------------------------------

TabHeader::TabHeader() = default;

TabHeader::~TabHeader()
{
    _tabLabelRender = nullptr;
    _tabView = nullptr;
    _tabSelectedEvent = nullptr;
}

TabHeader* TabHeader::create()
{
    // The lambda is the header's initialisation step, and returning false reports that it failed.
    // The base init is named outright to pick the check button's own version.
    return createInitialised<TabHeader>([](TabHeader* header) {
        if (!header->AbstractCheckButton::init())
            return false;
        header->_frontCrossRenderer->setVisible(false);
        header->setAnchorPoint(Vec2(0.5f, 0.0f));
        return true;
    });
}

TabHeader* TabHeader::create(const std::string& titleStr, const std::string& backGround,
                             const std::string& cross, TextureResType texType)
{
    // The order of arguments differs between the two forms: the cross is third here but fourth in
    // the long form, where the selected background comes before it.
    return create(titleStr, backGround, "", cross, "", "", texType);
}

TabHeader* TabHeader::create(const std::string& titleStr, const std::string& backGround,
                             const std::string& backGroundSelected, const std::string& cross,
                             const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                             TextureResType texType)
{
    return createInitialised<TabHeader>([&](TabHeader* header) {
        if (!header->AbstractCheckButton::init(backGround, backGroundSelected, cross, backGroundDisabled,
                                               frontCrossDisabled, texType))
            return false;
        header->_frontCrossRenderer->setVisible(false);
        // The label is made in initRenderer, so the title can be set only after the base init has
        // succeeded.
        header->_tabLabelRender->setString(titleStr);
        header->setAnchorPoint(Vec2(0.5f, 0.0f));
        return true;
    });
}

void TabHeader::initRenderer()
{
    // The base call comes first because the five sprites reordered below must already exist. They
    // are moved back to -2 so that the title at -1 is not covered by them.
    AbstractCheckButton::initRenderer();
    for (Sprite* sprite : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                           _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer})
        reorderProtectedChild(sprite, kHeaderZOrder);
    _tabLabelRender = Label::create();
    addProtectedChild(_tabLabelRender, kTabLabelZOrder, kTabRendererTag);
}

// Setting the same text again returns early and skips the layout. Otherwise the header is laid out
// anew and the title centred in it.
void TabHeader::setTitleText(const std::string& text)
{
    if (text == getTitleText())
        return;
    _tabLabelRender->setString(text);
    updateTitleSize();
    _tabLabelRender->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

std::string TabHeader::getTitleText() const
{
    return _tabLabelRender ? _tabLabelRender->getString() : std::string();
}

void TabHeader::setTitleColor(const Color4B& color)
{
    _tabLabelRender->setTextColor(color);
}

const Color4B& TabHeader::getTitleColor() const
{
    return _tabLabelRender ? _tabLabelRender->getTextColor() : Color4B::WHITE;
}

void TabHeader::setTitleFontSize(float size)
{
    // Stored whatever the font type. A bitmap font does not use it and returns below, but the size
    // is picked up when setTitleFontName later switches to a TTF or system font.
    _tabLabelFontSize = size;
    if (_fontType == TTF_FONT) {
        // The whole configuration is read, changed in one field and written back, so the font file
        // and other settings are kept.
        TTFConfig config = _tabLabelRender->getTTFConfig();
        config.fontSize = size;
        _tabLabelRender->setTTFConfig(config);
    } else if (_fontType == SYSTEM_FONT) {
        _tabLabelRender->setSystemFontSize(size);
    } else {
        return;
    }
    updateTitleSize();
}

// Chooses the kind of font from the name. An existing file is a bitmap font if it names .fnt and a
// TTF font otherwise; a name with no such file is taken as a system font. _fontType records the
// choice for the size setter and the name getter.
void TabHeader::setTitleFontName(const std::string& fontName)
{
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        if (namesBitmapFont(fontName)) {
            _tabLabelRender->setBMFontFilePath(fontName, Vec2::ZERO);
            _fontType = BITMAP_FONT;
        } else {
            TTFConfig config = _tabLabelRender->getTTFConfig();
            config.fontFilePath = fontName;
            config.fontSize = _tabLabelFontSize;
            _tabLabelRender->setTTFConfig(config);
            _fontType = TTF_FONT;
        }
    } else {
        _tabLabelRender->setSystemFontName(fontName);
        // _fontType still holds the previous kind here, which is why it is updated only after this
        // test.
        if (_fontType == TTF_FONT)
            _tabLabelRender->requestSystemFontRefresh();
        _tabLabelRender->setSystemFontSize(_tabLabelFontSize);
        _fontType = SYSTEM_FONT;
    }
    updateTitleSize();
}

std::string TabHeader::getTitleFontName() const
{
    switch (_fontType) {
    case SYSTEM_FONT:
        return _tabLabelRender->getSystemFontName();
    case TTF_FONT:
        return _tabLabelRender->getTTFConfig().fontFilePath;
    case BITMAP_FONT:
        return _tabLabelRender->getBMFontFilePath();
    }
    return std::string();
}

// The position is looked up on demand and not stored, so it stays right when tabs before this one
// are inserted or removed. A header outside a control gives -1.
int TabHeader::getIndexInTabControl() const
{
    return _tabView ? _tabView->indexOfTabHeader(this) : -1;
}

void TabHeader::updateTitleSize()
{
    // The size stays the custom one; the renderers and the title follow it again.
    Node::setContentSize(_customSize);
    onSizeChanged();
}

void TabHeader::onSizeChanged()
{
    AbstractCheckButton::onSizeChanged();
    // The size can change before initRenderer has made the label, so the label is checked first.
    if (_tabLabelRender)
        _tabLabelRender->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

// Selection by tap starts here. A header that is already selected ignores the tap, so tapping a
// tab cannot switch it off. Otherwise the event goes through _tabSelectedEvent to the control's
// dispatchSelectedTabChanged, which deselects the previous tab and shows the new container.
void TabHeader::releaseUpEvent()
{
    Widget::releaseUpEvent();
    if (!_isSelected) {
        setSelected(true);
        dispatchSelectChangedEvent(true);
    }
}

// Reports to the control first and then to the script callback. A header that belongs to no
// control reports nothing to either.
void TabHeader::dispatchSelectChangedEvent(bool select)
{
    if (!_tabView)
        return;
    const int index = _tabView->indexOfTabHeader(this);
    // The first callback may lead to this header being removed and released. The reference keeps
    // it alive for the second one.
    RefPtr<TabHeader> keep = this;
    if (index != -1)
        deliverEvent(this, _tabSelectedEvent, index,
                     select ? EventType::TAB_SELECTED : EventType::TAB_UNSELECTED);
    deliverEvent(this, _ccEventCallback, this, select ? 0 : 1);
}

void TabHeader::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<TabHeader*>(model);
    if (!source)
        return;
    // The base copies its part first. _tabView is not copied, so the copy belongs to no control
    // and its index is -1 until it is inserted.
    AbstractCheckButton::copySpecialProperties(model);
    _fontType = source->_fontType;
    _tabLabelFontSize = source->_tabLabelFontSize;
    _tabSelectedEvent = source->_tabSelectedEvent;
}

// ---- [TabControl] -------------------------------------------------------------------------------

TabControl::TabControl() = default;

TabControl::~TabControl()
{
    // A header that outlives the control (a script may hold it) must not reach it any more.
    for (const auto& item : _tabItems) {
        item->header->_tabView = nullptr;
        item->header->_tabSelectedEvent = nullptr;
    }
    _tabItems.clear();
    _selectedItem = nullptr;
}

TabControl* TabControl::create()
{
    auto* control = new (std::nothrow) TabControl();
    // The null test guards init() when the allocation fails.
    return autoreleaseOrDelete(control, control && control->init());
}

bool TabControl::init()
{
    if (!Widget::init())
        return false;
    setAnchorPoint(Vec2::ZERO);
    setContentSize(Size(200, 200));
    return true;
}

std::string TabControl::getDescription() const
{
    return "TabControl";
}

// Adds both nodes as protected children, records them as one item, links the header back to the
// control and then lays the new tab out. An index equal to the number of tabs appends. A negative
// or larger index, or a null header or container, is ignored.
void TabControl::insertTab(int index, TabHeader* header, Layout* container)
{
    if (index < 0 || static_cast<size_t>(index) > _tabItems.size() || !header || !container)
        return;
    addProtectedChild(container, kContainerZOrder, kTabRendererTag);
    addProtectedChild(header, kHeaderZOrder, kTabRendererTag);
    _tabItems.insert(_tabItems.begin() + index, std::make_unique<TabItem>(TabItem{header, container}));
    header->_tabView = this;
    // The lambda holds a plain pointer to the control, so it must be cleared when the two part.
    // Both removeTab and the destructor do that. The header passes its index at the time of the
    // event, so later inserts do not make it stale.
    header->_tabSelectedEvent = [this](int tabIndex, TabHeader::EventType event) {
        dispatchSelectedTabChanged(tabIndex, event);
    };
    initAfterInsert(index);
}

void TabControl::initAfterInsert(int index)
{
    TabItem* item = _tabItems[static_cast<size_t>(index)].get();
    // The first tab is selected at once, which also calls the tab-changed callback. Later tabs
    // start deselected with their container hidden, and the current selection stays.
    if (_tabItems.size() == 1)
        dispatchSelectedTabChanged(0, TabHeader::EventType::TAB_SELECTED);
    else
        deactiveTabItem(item);

    TabHeader* header = item->header;
    header->setContentSize(Size(static_cast<float>(_headerWidth), static_cast<float>(_headerHeight)));
    header->setAnchorPoint(getHeaderAnchorWithDock());
    // A header's ignore flag must be the opposite of _ignoreHeaderTextureSize: when the control
    // ignores texture sizes, the header has to obey its set size. Equal values mean that this
    // header still has to be switched.
    if (header->isIgnoreContentAdaptWithSize() == _ignoreHeaderTextureSize) {
        header->ignoreContentAdaptWithSize(!_ignoreHeaderTextureSize);
        // The size is given again after the switch, since it is now the one the header has to
        // keep.
        if (_ignoreHeaderTextureSize)
            header->setContentSize(Size(static_cast<float>(_headerWidth), static_cast<float>(_headerHeight)));
        rescaleHeader(header);
    }
    // Headers before the new one keep their places; those from it onwards move one slot along.
    initTabHeadersPos(index);
    // A zero size means that the container area has not been worked out yet, so it is computed and
    // applied to the whole list. Otherwise the new container takes the shared area.
    if (_containerSize.equals(Size::ZERO)) {
        initContainers();
    } else {
        item->container->setPosition(_containerPosition);
        item->container->setContentSize(_containerSize);
    }
}

void TabControl::rescaleHeader(TabHeader* header)
{
    // The loop variable is a reference, so it marks the header's own flags and not copies of them.
    // The rescaling itself is left to the header's next adaptation.
    for (bool& dirty : header->_adaptDirty)
        dirty = true;
}

void TabControl::removeTab(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= _tabItems.size())
        return;
    TabItem* item = _tabItems[static_cast<size_t>(index)].get();
    // The item is destroyed by the erase below, so a selection pointing at it has to be dropped
    // first. No other tab is selected in its place and the callback is not called;
    // getSelectedTabIndex then returns -1.
    if (item == _selectedItem)
        _selectedItem = nullptr;
    // Both pointers are copied out before the erase, which destroys the item that holds them.
    TabHeader* header = item->header;
    Layout* container = item->container;
    _tabItems.erase(_tabItems.begin() + index);
    header->_tabSelectedEvent = nullptr;
    header->_tabView = nullptr;
    removeProtectedChild(header, true);
    removeProtectedChild(container, true);
    // Closes the gap. After removing tab 1 of three, the former tab 2 has index 1 and moves into
    // that slot. When the last tab was removed the index is past the end and nothing moves.
    initTabHeadersPos(index);
}

// An index outside the list clears the selection. Choosing the current tab again runs the whole
// switch and calls the callback once more.
void TabControl::setSelectTab(int index)
{
    dispatchSelectedTabChanged(index, TabHeader::EventType::TAB_SELECTED);
}

void TabControl::setSelectTab(TabHeader* tabHeader)
{
    // Unlike the index version, this one does nothing if the header is already selected. A header
    // that is not in this control has index -1, which clears the selection.
    if (!_selectedItem || _selectedItem->header != tabHeader)
        dispatchSelectedTabChanged(indexOfTabHeader(tabHeader), TabHeader::EventType::TAB_SELECTED);
}

TabHeader* TabControl::getTabHeader(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= _tabItems.size())
        return nullptr;
    return _tabItems[static_cast<size_t>(index)]->header;
}

Layout* TabControl::getTabContainer(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= _tabItems.size())
        return nullptr;
    return _tabItems[static_cast<size_t>(index)]->container;
}

int TabControl::getSelectedTabIndex() const
{
    return _selectedItem ? indexOfTabHeader(_selectedItem->header) : -1;
}

int TabControl::indexOfTabHeader(const TabHeader* tabCell) const
{
    for (size_t i = 0; i < _tabItems.size(); ++i)
        if (_tabItems[i]->header == tabCell)
            return static_cast<int>(i);
    return -1;
}

void TabControl::dispatchSelectedTabChanged(int tabIndex, TabHeader::EventType eventType)
{
    const bool inRange = tabIndex >= 0 && static_cast<size_t>(tabIndex) < _tabItems.size();
    if (eventType == TabHeader::EventType::TAB_SELECTED) {
        // The old tab is deselected before the new one is activated. When both are the same tab,
        // this order leaves it selected and visible at the end.
        deactiveTabItem(_selectedItem);
        if (inRange) {
            _selectedItem = _tabItems[static_cast<size_t>(tabIndex)].get();
            activeTabItem(_selectedItem);
        } else {
            _selectedItem = nullptr;
        }
    } else if (inRange) {
        if (_selectedItem == _tabItems[static_cast<size_t>(tabIndex)].get())
            deactiveTabItem(_selectedItem);
        _selectedItem = nullptr;
    }
    // The index is read after the switch, so the listener receives the new selection, or -1 if
    // there is none.
    deliverEvent(this, _tabChangedCallback, getSelectedTabIndex(), EventType::TAB_CHANGED);
}

void TabControl::activeTabItem(TabItem* item)
{
    reorderProtectedChild(item->header, kSelectedHeaderZOrder);
    // The zoom is an addition to the normal scale: 0.1 draws the selected header at 1.1.
    // deactiveTabItem sets it back to 1.0.
    item->header->setScale(1.0f + _currentHeaderZoom);
    item->header->setSelected(true);
    item->container->setVisible(true);
}

void TabControl::deactiveTabItem(TabItem* item)
{
    // Callers pass _selectedItem without a check, and it is null while no tab is selected.
    if (!item)
        return;
    reorderProtectedChild(item->header, kHeaderZOrder);
    item->header->setScale(1.0f);
    item->header->setSelected(false);
    item->container->setVisible(false);
}

// ---- [Placement] --------------------------------------------------------------------------------

Vec2 TabControl::getHeaderAnchorWithDock() const
{
    // The anchor is the middle of the edge that touches the container, the bottom edge for a top
    // dock. Scaling a selected header therefore makes it grow away from the container and not over
    // it. The origins in initTabHeadersPos rely on these anchors.
    switch (_headerDockPlace) {
    case HeaderDockPlace::DOCK_TOP:
        return Vec2(0.5f, 0.0f);
    case HeaderDockPlace::DOCK_LEFT:
        return Vec2(1.0f, 0.5f);
    case HeaderDockPlace::DOCK_BOTTOM:
        return Vec2(0.5f, 1.0f);
    case HeaderDockPlace::DOCK_RIGHT:
        return Vec2(0.0f, 0.5f);
    }
    return Vec2(0.5f, 0.0f);
}

// Places the headers from startIndex to the end. An index outside the list, which includes an
// empty list, does nothing.
void TabControl::initTabHeadersPos(int startIndex)
{
    if (startIndex < 0 || static_cast<size_t>(startIndex) >= _tabItems.size())
        return;
    const float w = static_cast<float>(_headerWidth);
    const float h = static_cast<float>(_headerHeight);
    const float W = _contentSize.width;
    const float H = _contentSize.height;
    // For a 200 by 200 control with headers 50 by 20 docked at the top, the origin is (25, 180)
    // and the step 50, so the headers stand at x = 25, 75 and 125 with their bottom edge at 180.
    Vec2 origin(w / 2, H - h);
    Vec2 step;
    switch (_headerDockPlace) {
    case HeaderDockPlace::DOCK_TOP:
        step = Vec2(w, 0);
        break;
    case HeaderDockPlace::DOCK_LEFT:
        // Side docks run downwards from the top. With the same sizes the left dock starts at (50,
        // 190) and the next header is at y = 170; x = 50 is the header's right edge, where the
        // container begins.
        origin = Vec2(w, H - h / 2);
        step = Vec2(0, -h);
        break;
    case HeaderDockPlace::DOCK_BOTTOM:
        origin = Vec2(w / 2, h);
        step = Vec2(w, 0);
        break;
    case HeaderDockPlace::DOCK_RIGHT:
        origin = Vec2(W - w, H - h / 2);
        step = Vec2(0, -h);
        break;
    }
    // Each place is computed from the index and not from the header before it, so the loop can
    // start anywhere in the list.
    for (size_t i = static_cast<size_t>(startIndex); i < _tabItems.size(); ++i)
        _tabItems[i]->header->setPosition(origin + step * static_cast<float>(i));
}

// Gives the containers what the header strip leaves. In a 200 by 200 control with headers 50 by
// 20, a top dock leaves 200 by 180 at (0, 0), and a left dock leaves 150 by 200 at (50, 0).
void TabControl::initContainers()
{
    const float w = static_cast<float>(_headerWidth);
    const float h = static_cast<float>(_headerHeight);
    const float W = _contentSize.width;
    const float H = _contentSize.height;
    switch (_headerDockPlace) {
    case HeaderDockPlace::DOCK_TOP:
        _containerPosition = Vec2(0, 0);
        _containerSize = Size(W, H - h);
        break;
    case HeaderDockPlace::DOCK_LEFT:
        _containerPosition = Vec2(w, 0);
        _containerSize = Size(W - w, H);
        break;
    case HeaderDockPlace::DOCK_BOTTOM:
        _containerPosition = Vec2(0, h);
        _containerSize = Size(W, H - h);
        break;
    case HeaderDockPlace::DOCK_RIGHT:
        _containerPosition = Vec2(0, 0);
        _containerSize = Size(W - w, H);
        break;
    }
    // The tabs share one area, so hidden containers are placed too and need no layout when they
    // are selected later. The stored area also serves tabs inserted afterwards.
    for (const auto& item : _tabItems) {
        item->container->setPosition(_containerPosition);
        item->container->setContentSize(_containerSize);
    }
}

void TabControl::setHeaderWidth(float headerWidth)
{
    _headerWidth = utils::clampToInt(headerWidth);
    if (_headerDockPlace == HeaderDockPlace::DOCK_TOP || _headerDockPlace == HeaderDockPlace::DOCK_BOTTOM)
        initTabHeadersPos(0);
    if (_headerDockPlace == HeaderDockPlace::DOCK_LEFT || _headerDockPlace == HeaderDockPlace::DOCK_RIGHT)
        initContainers();
}

void TabControl::setHeaderHeight(float headerHeight)
{
    _headerHeight = utils::clampToInt(headerHeight);
    if (_headerDockPlace == HeaderDockPlace::DOCK_LEFT || _headerDockPlace == HeaderDockPlace::DOCK_RIGHT)
        initTabHeadersPos(0);
    if (_headerDockPlace == HeaderDockPlace::DOCK_TOP || _headerDockPlace == HeaderDockPlace::DOCK_BOTTOM)
        initContainers();
}

void TabControl::setHeaderDockPlace(HeaderDockPlace dockPlace)
{
    if (_headerDockPlace == dockPlace)
        return;
    _headerDockPlace = dockPlace;
    initTabHeadersPos(0);
    initContainers();
    // Positions and anchors have to change together, since each dock's origin is worked out for
    // its own anchor. Keeping the old anchor would shift the headers off the container's edge.
    const Vec2 anchor = getHeaderAnchorWithDock();
    for (const auto& item : _tabItems)
        item->header->setAnchorPoint(anchor);
}

void TabControl::setHeaderSelectedZoom(float zoom)
{
    if (_currentHeaderZoom == zoom)
        return;
    _currentHeaderZoom = zoom;
    // Only the selected header carries the zoom. The others receive the new value when
    // activeTabItem selects them.
    if (_selectedItem)
        _selectedItem->header->setScale(1.0f + _currentHeaderZoom);
}

void TabControl::ignoreHeadersTextureSize(bool ignore)
{
    if (_ignoreHeaderTextureSize == ignore)
        return;
    _ignoreHeaderTextureSize = ignore;
    for (const auto& item : _tabItems) {
        TabHeader* header = item->header;
        // The two flags are opposites: ignoring the texture size means that the header must follow
        // its content size. That size is then set from the header width and height, and the
        // renderers are marked for rescaling.
        header->ignoreContentAdaptWithSize(!ignore);
        if (ignore)
            header->setContentSize(Size(static_cast<float>(_headerWidth), static_cast<float>(_headerHeight)));
        rescaleHeader(header);
    }
}

void TabControl::onSizeChanged()
{
    // Header places and the container area both depend on the control's size, so both are worked
    // out again, the headers from the first one on.
    initTabHeadersPos(0);
    initContainers();
}

// ---- [Cloning] ----------------------------------------------------------------------------------

Widget* TabControl::createCloneInstance()
{
    return TabControl::create();
}

void TabControl::copySpecialProperties(Widget* model)
{
    // A model of another type leaves this control unchanged.
    auto* source = dynamic_cast<TabControl*>(model);
    if (!source)
        return;
    Widget::copySpecialProperties(model);
    _headerWidth = source->_headerWidth;
    _headerHeight = source->_headerHeight;
    _headerDockPlace = source->_headerDockPlace;
    _currentHeaderZoom = source->_currentHeaderZoom;
    // The clone shares the listener, so tab changes in the clone are reported to the same function
    // as those of the source.
    _tabChangedCallback = source->_tabChangedCallback;
}

} // namespace ui
} // namespace engine
