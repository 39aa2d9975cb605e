// Helper: widget-tree searches, UTF-8 substrings, the layout pass and screen rectangles.
#include "widgets/Helper.h"

#include <functional>

#include "platform/GLView.h"
#include "scene/Component.h"
#include "scene/SceneHost.h"
#include "widgets/LayoutComponent.h"
#include "widgets/Widget.h"

namespace engine {
namespace ui {

// Searches widget trees, cuts UTF-8 text by character and converts node geometry, all in static
// functions. The three searches each pass a predicate to one recursive walker. This flag is the
// only shared state: changeLayoutSystemActiveState() sets it, and doLayout() does nothing while it
// is off.
bool Helper::_activeLayout = true;

namespace {

Widget* seekWidget(Widget* root, const std::function<bool(Widget*)>& matches)
{
    if (!root)
        return nullptr;
    if (matches(root))
        return root;
    for (Node* child : root->getChildren()) {
        // The cast gives null for a plain node, which the check at the top turns into "no match".
        // The first hit ends the whole walk, so of several matches the earliest one wins.
        if (Widget* found = seekWidget(dynamic_cast<Widget*>(child), matches))
            return found;
    }
    return nullptr;
}

// The byte count of the character that `lead` starts, 0 when it cannot start one.
size_t utf8CharacterLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // Continuation bytes end up here: 0xA9 masks to 0xA0, 0xA0 and 0xA8, which fit no pattern,
    // while 0xC3 masks to 0xC0 and answers 2.
    return 0;
}

} // namespace

// ---- [Searches] ---------------------------------------------------------------------------------

Widget* Helper::seekWidgetByTag(Widget* root, int tag)
{
    return seekWidget(root, [tag](Widget* widget) { return widget->getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name)
{
    return seekWidget(root, [&name](Widget* widget) { return widget->getName() == name; });
}

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int tag)
{
    return seekWidget(root, [tag](Widget* widget) { return widget->getActionTag() == tag; });
}

// ---- [UTF-8] ------------------------------------------------------------------------------------

std::string Helper::getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                             std::string::size_type length)
{
    if (length == 0)
        return std::string();
    const bool toEnd = length == std::string::npos;
    // Whether character `count` still lies within the wanted range's end (start + length,
    // without overflowing).
    auto withinEnd = [&](size_t count) { return toEnd || count < start || count - start <= length; };

    size_t begin = 0;
    size_t end = 0;
    bool haveBegin = false;
    bool haveEnd = false;
    size_t offset = 0;
    size_t count = 0;
    // For "aéb" (bytes 61 C3 A9 62) with start 1 and length 1, begin becomes 1 at the second
    // character and end reaches 3 at the third, which leaves the two bytes of é. The loop runs on
    // past the range, so a bad lead byte further along still empties the answer.
    while (offset < str.size()) {
        if (count == start) {
            begin = offset;
            haveBegin = true;
        }
        if (withinEnd(count)) {
            end = offset;
            haveEnd = true;
        }
        const size_t step = utf8CharacterLength(static_cast<unsigned char>(str[offset]));
        if (step == 0)
            return std::string();
        offset += step;
        ++count;
    }
    // A range that takes in the last character ends here, as no later character start marks its
    // end.
    if (withinEnd(count)) {
        end = offset;
        haveEnd = true;
    }
    if (!haveBegin || !haveEnd)
        return std::string();
    // A lone C3 as the last of 4 bytes moves offset from 3 to 5, so end is pulled back to 4.
    if (end > str.size())
        end = str.size();
    return end > begin ? str.substr(begin, end - begin) : std::string();
}

// ---- [Layout pass] ------------------------------------------------------------------------------

void Helper::changeLayoutSystemActiveState(bool active)
{
    _activeLayout = active;
}

void Helper::doLayout(Node* rootNode)
{
    if (!_activeLayout || !rootNode)
        return;
    for (Node* child : rootNode->getChildren()) {
        if (auto* layout = dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::kName)))
            layout->refreshLayout();
    }
}

// ---- [Geometry] ---------------------------------------------------------------------------------

Rect Helper::restrictCapInsetRect(const Rect& capInsets, const Size& textureSize)
{
    float x = capInsets.origin.x;
    float y = capInsets.origin.y;
    float width = capInsets.size.width;
    float height = capInsets.size.height;
    // With a texture 100 wide and insets 120 wide, x becomes 50 and width 1; the height is judged
    // separately.
    if (textureSize.width < width) {
        x = textureSize.width / 2.0f;
        width = textureSize.width > 0.0f ? 1.0f : 0.0f;
    }
    if (textureSize.height < height) {
        y = textureSize.height / 2.0f;
        height = textureSize.height > 0.0f ? 1.0f : 0.0f;
    }
    return Rect(x, y, width, height);
}

Rect Helper::convertBoundingBoxToScreen(Node* node)
{
    SceneHost* host = SceneHost::current();
    GLView* view = host ? host->getOpenGLView() : nullptr;
    if (!node || !view)
        return Rect::ZERO;
    const Size frame = view->getFrameSize();
    const float sx = view->getScaleX();
    const float sy = view->getScaleY();
    const Size& win = host->getWinSize();
    const Size& size = node->getContentSize();
    const Vec2 bottomLeft = node->convertToWorldSpace(Vec2::ZERO);
    const Vec2 topRight = node->convertToWorldSpace(Vec2(size.width, size.height));
    // World and frame are matched at their centres. With a 960 x 640 frame, a 480 x 320 window and
    // scale 2, a box from (40, 40) to (140, 90) gives x = 480 - 400 = 80, y = 320 + 140 = 460 and
    // a size of 200 x 100. The top edge supplies y because y runs downwards there.
    return Rect(frame.width / 2.0f + (bottomLeft.x - win.width / 2.0f) * sx,
                frame.height / 2.0f - (topRight.y - win.height / 2.0f) * sy, (topRight.x - bottomLeft.x) * sx,
                (topRight.y - bottomLeft.y) * sy);
}

} // namespace ui
} // namespace engine
