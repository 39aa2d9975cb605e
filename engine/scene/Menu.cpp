// Menu: touch tracking over its items (one touch at a time) and the layout operations.
#include "scene/Menu.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <new>

#include "foundation/base/StringFormat.h"
#include "foundation/base/Utils.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/Touch.h"
#include "scene/Camera.h"
#include "scene/MenuItem.h"
#include "scene/SceneHost.h"

namespace engine {

namespace {
// The larger of `current` and `value` as a whole number, at most the largest int; a NaN size
// leaves `current` alone.
unsigned int menuLargerWhole(unsigned int current, float value)
{
    if (std::isnan(value))
        return current;
    const float larger = std::max(static_cast<float>(current), value);
    return larger <= 0.0f ? 0u : static_cast<unsigned int>(utils::clampToInt(larger));
}

Size menuWindowSize()
{
    SceneHost* host = SceneHost::current();
    return host ? host->getWinSize() : Size::ZERO;
}
} // namespace

Menu* Menu::create()
{
    return createWithArray(Vector<MenuItem*>());
}

Menu* Menu::create(MenuItem* item, ...)
{
    Vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    for (MenuItem* each = item; each; each = va_arg(args, MenuItem*))
        items.pushBack(each);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items)
{
    auto* menu = new (std::nothrow) Menu();
    return autoreleaseOrDelete(menu, menu && menu->initWithArray(items));
}

bool Menu::init()
{
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items)
{
    if (!Layer::init())
        return false;
    _enabled = true;

    const Size size = menuWindowSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    setPosition(Vec2(size.width / 2, size.height / 2));

    int z = 0;
    for (MenuItem* item : items)
        addChild(item, z++);

    _selectedItem = nullptr;
    _state = TouchState::IDLE;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    auto* listener = EventListenerTouchOneByOne::create();
    if (!listener)
        return false;
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    if (_eventDispatcher)
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::addChild(Node* child)
{
    Node::addChild(child);
}

void Menu::addChild(Node* child, int localZOrder)
{
    Node::addChild(child, localZOrder);
}

void Menu::addChild(Node* child, int localZOrder, int tag)
{
    Node::addChild(child, localZOrder, tag);
}

void Menu::addChild(Node* child, int localZOrder, const std::string& name)
{
    Node::addChild(child, localZOrder, name);
}

void Menu::removeChild(Node* child, bool cleanup)
{
    if (child && child == _selectedItem)
        _selectedItem = nullptr;
    Node::removeChild(child, cleanup);
}

// The node's own enter and exit run the script hooks.
void Menu::onEnter()
{
    Node::onEnter();
}

void Menu::onExit()
{
    if (_state == TouchState::TRACKING) {
        if (_selectedItem) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _state = TouchState::IDLE;
    }
    Node::onExit();
}

std::string Menu::getDescription() const
{
    return StringUtils::format("<Menu | Tag = %d>", getTag());
}

// ---- [Touches] ----------------------------------------------------------------------------------

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/)
{
    const Camera* camera = Camera::getVisitingCamera();
    if (_state != TouchState::IDLE || !isVisible() || !camera || !_enabled)
        return false;
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible())
            return false;

    _selectedItem = itemForTouch(touch, camera);
    if (!_selectedItem)
        return false;
    _state = TouchState::TRACKING;
    _touchCamera = camera;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/)
{
    MenuItem* current = itemForTouch(touch, _touchCamera);
    if (current == _selectedItem)
        return;
    if (_selectedItem)
        _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem)
        _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* /*touch*/, Event* /*event*/)
{
    // The activation callback may take the menu out of the scene.
    RefPtr<Menu> keep = this;
    if (MenuItem* item = _selectedItem) {
        item->unselected();
        item->activate();
    }
    _state = TouchState::IDLE;
    _touchCamera = nullptr;
}

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/)
{
    RefPtr<Menu> keep = this;
    if (_selectedItem)
        _selectedItem->unselected();
    _state = TouchState::IDLE;
}

MenuItem* Menu::itemForTouch(Touch* touch, const Camera* camera)
{
    if (!touch)
        return nullptr;
    const Vec2 location = touch->getLocation();
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        const Size& size = item->getContentSize();
        const Rect box(0.0f, 0.0f, size.width, size.height);
        if (isScreenPointInRect(location, camera, item->getWorldToNodeTransform(), box, nullptr))
            return item;
    }
    return nullptr;
}

// ---- [Layout] -----------------------------------------------------------------------------------

void Menu::alignItemsVertically()
{
    alignItemsVerticallyWithPadding(5.0f);
}

void Menu::alignItemsVerticallyWithPadding(float padding)
{
    const auto& children = getChildren();
    if (children.empty())
        return;
    float height = -padding;
    for (Node* child : children)
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.0f;
    for (Node* child : children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0.0f, y - h / 2.0f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally()
{
    alignItemsHorizontallyWithPadding(5.0f);
}

void Menu::alignItemsHorizontallyWithPadding(float padding)
{
    const auto& children = getChildren();
    if (children.empty())
        return;
    float width = -padding;
    for (Node* child : children)
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2.0f;
    for (Node* child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2.0f, 0.0f));
        x += w + padding;
    }
}

// Counts that do not add up to the number of items leave a partly filled row after measuring;
// the placing pass then treats rows past the list as holding one item, so it never reads beyond it.
void Menu::alignItemsInColumns(const std::vector<int>& rowCounts)
{
    const auto& children = getChildren();
    if (children.empty() || rowCounts.empty())
        return;
    const auto countOfRow = [&rowCounts](size_t row) {
        return row < rowCounts.size() ? std::max(rowCounts[row], 1) : 1;
    };

    // Sums of whole sizes, each at most the largest int: wide enough for any number of items.
    long long height = -5;
    size_t row = 0;
    unsigned int rowHeight = 0;
    int n = 0;
    for (Node* child : children) {
        const int rowColumns = countOfRow(row);
        rowHeight = menuLargerWhole(rowHeight, child->getContentSize().height);
        ++n;
        if (n >= rowColumns) {
            height += static_cast<long long>(rowHeight) + 5;
            ++row;
            n = 0;
            rowHeight = 0;
        }
    }

    const Size win = menuWindowSize();
    row = 0;
    int rowColumns = 0;
    rowHeight = 0;
    float w = 0.0f;
    float x = 0.0f;
    float y = static_cast<float>(height / 2);
    for (Node* child : children) {
        if (rowColumns == 0) {
            rowColumns = countOfRow(row);
            w = win.width / static_cast<float>(rowColumns + 1);
            x = w;
        }
        const float childHeight = child->getContentSize().height;
        child->setPosition(Vec2(x - win.width / 2, y - childHeight / 2));
        x += w;
        ++n;
        rowHeight = menuLargerWhole(rowHeight, childHeight);
        if (n >= rowColumns) {
            y -= static_cast<float>(rowHeight) + 5.0f;
            rowColumns = 0;
            n = 0;
            rowHeight = 0;
            ++row;
        }
    }
}

// As with columns, counts short of the items are read as columns of one; the leftover of a
// partly filled last column is measured and stored so that placing finds its entry.
void Menu::alignItemsInRows(const std::vector<int>& columnCounts)
{
    const auto& children = getChildren();
    if (children.empty() || columnCounts.empty())
        return;
    const auto countOfColumn = [&columnCounts](size_t column) {
        return column < columnCounts.size() ? std::max(columnCounts[column], 1) : 1;
    };

    // Sums of whole sizes, each at most the largest int: wide enough for any number of items.
    std::vector<unsigned int> columnWidths;
    std::vector<long long> columnHeights;
    long long width = -10;
    long long columnHeight = -5;
    unsigned int columnWidth = 0;
    int n = 0;
    size_t column = 0;
    for (Node* child : children) {
        const int columnRows = countOfColumn(column);
        const Size& size = child->getContentSize();
        columnWidth = menuLargerWhole(columnWidth, size.width);
        columnHeight += utils::clampToInt(size.height + 5.0);
        ++n;
        if (n >= columnRows) {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += static_cast<long long>(columnWidth) + 10;
            n = 0;
            columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    }
    if (n > 0) {
        columnWidths.push_back(columnWidth);
        columnHeights.push_back(columnHeight);
    }

    const Size win = menuWindowSize();
    column = 0;
    int columnRows = 0;
    columnWidth = 0;
    float x = static_cast<float>(-(width / 2));
    float y = 0.0f;
    for (Node* child : children) {
        if (column >= columnWidths.size())
            break;
        if (columnRows == 0) {
            columnRows = countOfColumn(column);
            y = static_cast<float>(columnHeights[column]);
        }
        const Size& size = child->getContentSize();
        columnWidth = menuLargerWhole(columnWidth, size.width);
        child->setPosition(Vec2(x + static_cast<float>(columnWidths[column] / 2), y - win.height / 2));
        y -= size.height + 10;
        ++n;
        if (n >= columnRows) {
            x += static_cast<float>(columnWidth) + 5.0f;
            n = 0;
            columnRows = 0;
            columnWidth = 0;
            ++column;
        }
    }
}

} // namespace engine
