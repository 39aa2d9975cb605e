// PageViewIndicator: the built-in dot picture, the dots' layout and the marker.
#include "widgets/PageViewIndicator.h"

#include <new>

#include "scene/Sprite.h"
#include "scene/SpriteFromBase64.h"

namespace engine::ui {

namespace {

// A 32 x 32 grey-and-alpha PNG: a white disc touching all four sides, its alpha falling to 0 over
// the outer two pixels, on a transparent background.
const char kPageViewIndicatorDot[] =
    "iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAQAAADZc7J/AAAA9UlEQVR42q2VoRXEIAyGqyoZgxWQyK5SywqV2FuhK2C7R21t"
    "Lf6/n8dVXB/cUSAYHiQfJIRkwJAZAhIKmkNxJnJ6aVONGRYrHDYOx5nlik5h7gsjJiw0OXCXg6sLd8dfAAlDNY+ceO4aamUA"
    "ihfd8U92aqkUQOGFEyVyUlPdAZLcMvOIsJcjV+hMweW/HTExnBEwMThPxdHqAxB8Hv8Y4GklIkBXnB/voCNgTqRNiRy0HIID"
    "FrViIcIDrtWAFTIkkKsGOKgQwq0asEF3ADS70BzE5mdsTqQOqdz8mZq/c4eC0lzSOhTVDmW9Q2Pp0No6NNfH7f0NBA+9lyR5"
    "wlcAAAAASUVORK5CYII=";

} // namespace

PageViewIndicator* PageViewIndicator::create()
{
    PageViewIndicator* indicator = new (std::nothrow) PageViewIndicator();
    return autoreleaseOrDelete(indicator, indicator && indicator->init());
}

PageViewIndicator::~PageViewIndicator() = default;

bool PageViewIndicator::init()
{
    if (!ProtectedNode::init())
        return false;
    // The marker is made from the same picture as the dots, so it covers one exactly. Failing here
    // lets the other methods use _currentIndexNode without a null check.
    _currentIndexNode = utils::createSpriteFromBase64(kPageViewIndicatorDot);
    if (!_currentIndexNode)
        return false;
    _currentIndexNode->setVisible(false);
    // Order 1 keeps the marker drawn over the dots, which are added later without an explicit
    // order.
    addProtectedChild(_currentIndexNode, 1);
    return true;
}

void PageViewIndicator::setDirection(ScrollView::Direction direction)
{
    _direction = direction;
    rearrange();
}

void PageViewIndicator::setPageCount(ssize_t count)
{
    while (static_cast<ssize_t>(_indexNodes.size()) < count) {
        const size_t before = _indexNodes.size();
        increaseNumberOfPages();
        // Making a dot can fail and leave the list as it was; without this exit the loop would
        // repeat forever. The indicator then has fewer dots than asked for.
        if (_indexNodes.size() == before)
            break;
    }
    while (static_cast<ssize_t>(_indexNodes.size()) > count)
        decreaseNumberOfPages();
    rearrange();
    _currentIndexNode->setVisible(!_indexNodes.empty());
}

void PageViewIndicator::increaseNumberOfPages()
{
    Sprite* dot = utils::createSpriteFromBase64(kPageViewIndicatorDot);
    if (!dot)
        return;
    addProtectedChild(dot);
    _indexNodes.pushBack(dot);
}

void PageViewIndicator::decreaseNumberOfPages()
{
    if (_indexNodes.empty())
        return;
    // The dot is detached while it is still the front of the list; after erasing first, front()
    // would name the next dot.
    removeProtectedChild(_indexNodes.front(), true);
    _indexNodes.erase(0);
}

void PageViewIndicator::rearrange()
{
    if (_indexNodes.empty())
        return;
    const bool horizontal = _direction == ScrollView::Direction::HORIZONTAL;
    const Size dot = _indexNodes.front()->getContentSize();
    const float size = horizontal ? dot.width : dot.height;
    const float count = static_cast<float>(_indexNodes.size());
    // Three dots 32 wide with a space of 23 take 96 + 46 = 142. The first centre is then 16 - 71 =
    // -55, and steps of 55 put the others at 0 and 55.
    const float total = size * count + _spaceBetweenIndexNodes * (count - 1.0f);
    float position = size / 2.0f - total / 2.0f;
    for (Sprite* node : _indexNodes) {
        // In a vertical row the sign is flipped because y grows upwards: the first dot, at -55,
        // lands at y = 55, the top.
        node->setPosition(horizontal ? Vec2(position, dot.height / 2.0f) : Vec2(dot.width / 2.0f, -position));
        position += size + _spaceBetweenIndexNodes;
    }
}

void PageViewIndicator::indicate(ssize_t index)
{
    if (index < 0 || index >= static_cast<ssize_t>(_indexNodes.size()))
        return;
    // The position is copied once, so after rearrange() has moved the dots another indicate() call
    // is needed to put the marker back on its dot.
    _currentIndexNode->setPosition(_indexNodes.at(static_cast<size_t>(index))->getPosition());
}

void PageViewIndicator::setSpaceBetweenIndexNodes(float space)
{
    if (_spaceBetweenIndexNodes == space)
        return;
    _spaceBetweenIndexNodes = space;
    rearrange();
}

void PageViewIndicator::setSelectedIndexColor(const Color3B& color)
{
    _currentIndexNode->setColor(color);
}

const Color3B& PageViewIndicator::getSelectedIndexColor() const
{
    return _currentIndexNode->getColor();
}

} // namespace engine::ui
