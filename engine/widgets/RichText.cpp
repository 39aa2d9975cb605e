// engine::ui::RichText and its elements: character classes for splitting runs, the element kinds,
// links, and the layout of elements into rows.
//
// Sections: [Characters] [Elements] [Links] [RichText]
#include "widgets/RichText.h"

#include <cmath>
#include <new>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/StringUtils.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerTouch.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "widgets/Helper.h"

namespace engine {
namespace ui {

namespace {
const int kRowNodeZOrder = 1;

// ---- [Characters] -------------------------------------------------------------------------------

// The byte offset of every character of a well-formed UTF-8 text, and the text's length at the
// end; only the end for an ill-formed one, which therefore has no characters.
std::vector<size_t> characterStarts(const std::string& text)
{
    std::vector<size_t> starts;
    if (UnicodeUtils::countUtf8Characters(text) > 0) {
        for (size_t i = 0; i < text.size();) {
            starts.push_back(i);
            i += static_cast<size_t>(StringUtils::getNumBytesForUTF8(static_cast<unsigned char>(text[i])));
        }
    }
    starts.push_back(text.size());
    return starts;
}

// One text being split: its characters and the label the candidates are measured on.
struct Splitting {
    const std::string& text;
    std::vector<size_t> starts;
    Label* label;

    int count() const { return static_cast<int>(starts.size()) - 1; }
    // The first n characters (none for n <= 0, all for n past the end).
    std::string head(int n) const
    {
        if (n <= 0)
            return std::string();
        return text.substr(0, starts[static_cast<size_t>(std::min(n, count()))]);
    }
    // From character n on (the whole text for n <= 0).
    std::string from(int n) const
    {
        if (n <= 0)
            return text;
        if (n >= count())
            return std::string();
        return text.substr(starts[static_cast<size_t>(n)]);
    }
    // A single byte that is not an ASCII letter or digit; a longer character is never
    // alphanumeric and never white space.
    bool isAlphanumericAt(int i) const
    {
        const size_t at = starts[static_cast<size_t>(i)];
        if (starts[static_cast<size_t>(i) + 1] - at != 1)
            return false;
        const char c = text[at];
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    bool isSpaceAt(int i) const
    {
        if (i < 0 || i >= count())
            return false;
        const size_t at = starts[static_cast<size_t>(i)];
        if (starts[static_cast<size_t>(i) + 1] - at != 1)
            return false;
        const char c = text[at];
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    float widthOf(int n)
    {
        label->setString(head(n));
        return label->getContentSize().width;
    }
};

// A break falls before the last character that is not alphanumeric and leaves a head no wider
// than the row; 0 when none does and the row already holds something. A head is never narrower
// than a shorter one, so the breaks are searched by doubling steps and halves: a few measurements
// however long the text, each of which lays out a head.
int splitByWord(Splitting& s, float rowWidth, bool freshRow)
{
    bool anyBreak = false;
    for (int i = 0; i < s.count() && !anyBreak; ++i)
        anyBreak = !s.isAlphanumericAt(i);
    if (!anyBreak)
        return freshRow ? s.count() : 0;
    // The breaks below the last character, in order.
    std::vector<int> breaks;
    for (int p = 0; p + 1 < s.count(); ++p)
        if (!s.isAlphanumericAt(p))
            breaks.push_back(p);
    if (breaks.empty())
        return freshRow ? s.count() - 1 : 0;
    // The last break whose head fits: breaks[0 .. fits) fit, breaks[tooWide ..) do not. Rows are
    // short beside a long text, so the search doubles its steps from the first break, then halves.
    size_t fits = 0;
    size_t tooWide = breaks.size();
    for (size_t step = 1; fits < tooWide; step *= 2) {
        const size_t probe = std::min(tooWide, fits + step) - 1;
        if (s.widthOf(breaks[probe]) <= rowWidth) {
            fits = probe + 1;
        } else {
            tooWide = probe;
            break;
        }
    }
    while (fits < tooWide) {
        const size_t middle = fits + (tooWide - fits) / 2;
        if (s.widthOf(breaks[middle]) <= rowWidth)
            fits = middle + 1;
        else
            tooWide = middle;
    }
    if (fits > 0)
        return breaks[fits - 1];
    return freshRow ? breaks.front() : 0;
}

// From the share of the text that fits to the longest head no wider than the row, searched by
// halves from that estimate (heads only grow with their length).
int splitByCharacter(Splitting& s, float rowWidth, float wholeWidth, float remaining)
{
    const int c = s.count();
    int n = 0;
    if (wholeWidth > 0.0f) {
        const float estimate = static_cast<float>(c) * (1.0f + remaining / wholeWidth);
        if (std::isfinite(estimate))
            n = static_cast<int>(std::max(-1.0f, std::min(estimate, static_cast<float>(c))));
    }
    // The longest head in [fits, tooWide) no wider than the row, by halves: `fits` fits and
    // `tooWide` does not.
    auto longestFitting = [&](int fits, int tooWide) {
        while (tooWide - fits > 1) {
            const int middle = fits + (tooWide - fits) / 2;
            if (s.widthOf(middle) <= rowWidth)
                fits = middle;
            else
                tooWide = middle;
        }
        return fits;
    };
    const float width = s.widthOf(n);
    if (rowWidth < width && n > 0) {
        // The longest head below n that fits, or none at all.
        n = longestFitting(0, n);
    } else if (width < rowWidth) {
        // Heads from n on fit up to one that does not, found by doubling steps, then halves.
        int fits = n;
        int step = 1;
        int tooWide = c + 1;
        while (fits < c) {
            const int probe = std::min(c, fits + step);
            if (rowWidth < s.widthOf(probe)) {
                tooWide = probe;
                break;
            }
            fits = probe;
            step *= 2;
        }
        n = longestFitting(fits, tooWide);
    }
    if (n < 0)
        n = c - 1;
    return n;
}

// How far a node moves the rest of its row: a label by its text's whole advance, trailing spaces
// included; anything else by its width.
float advanceOf(const Node* node)
{
    if (const auto* label = dynamic_cast<const Label*>(node))
        return label->getTextAdvance();
    return node->getContentSize().width;
}

Label* makeLabel(const std::string& text, const std::string& fontName, float fontSize)
{
    if (FileUtils::getInstance()->isFileExist(fontName))
        return Label::createWithTTF(text, fontName, fontSize, Size::ZERO, TextHAlignment::LEFT,
                                    TextVAlignment::TOP);
    return Label::createWithSystemFont(text, fontName, fontSize, Size::ZERO, TextHAlignment::LEFT,
                                       TextVAlignment::TOP);
}

void applyFlags(Label* label, uint32_t flags, const std::string& url)
{
    if (flags & RichElementText::FLAG_ITALICS)
        label->enableItalics();
    if (flags & RichElementText::FLAG_BOLD)
        label->enableBold();
    if (flags & RichElementText::FLAG_UNDERLINE)
        label->enableUnderline();
    if (flags & RichElementText::FLAG_STRIKETHROUGH)
        label->enableStrikethrough();
    if (flags & RichElementText::FLAG_URL)
        label->addComponent(ListenerComponent::create(label, url));
}

// Null when the image cannot be loaded. A wanted width or height of -1 keeps the image's own;
// an empty image is never scaled on its empty axis.
Sprite* makeImage(const RichElementImage* element)
{
    Sprite* sprite = Sprite::create(element->getFilePath());
    if (!sprite)
        return nullptr;
    const Size size = sprite->getContentSize();
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (element->getWidth() != -1 && size.width > 0.0f)
        scaleX = static_cast<float>(element->getWidth()) / size.width;
    if (element->getHeight() != -1 && size.height > 0.0f)
        scaleY = static_cast<float>(element->getHeight()) / size.height;
    sprite->setScaleX(scaleX);
    sprite->setScaleY(scaleY);
    sprite->setContentSize(Size(size.width * scaleX, size.height * scaleY));
    return sprite;
}
} // namespace

// ---- [Elements] ---------------------------------------------------------------------------------

bool RichElement::init(int tag, const Color3B& color, uint8_t opacity)
{
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity,
                                         const std::string& text, const std::string& fontName, float fontSize,
                                         uint32_t flags, const std::string& url)
{
    auto* element = new (std::nothrow) RichElementText();
    return autoreleaseOrDelete(
        element, element && element->init(tag, color, opacity, text, fontName, fontSize, flags, url));
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                           const std::string& fontName, float fontSize, uint32_t flags,
                           const std::string& url)
{
    RichElement::init(tag, color, opacity);
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    _flags = flags;
    _url = url;
    return true;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity,
                                           const std::string& filePath)
{
    auto* element = new (std::nothrow) RichElementImage();
    return autoreleaseOrDelete(element, element && element->init(tag, color, opacity, filePath));
}

bool RichElementImage::init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath)
{
    RichElement::init(tag, color, opacity);
    _filePath = filePath;
    return true;
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity,
                                                     Node* customNode)
{
    auto* element = new (std::nothrow) RichElementCustomNode();
    return autoreleaseOrDelete(element, element && element->init(tag, color, opacity, customNode));
}

bool RichElementCustomNode::init(int tag, const Color3B& color, uint8_t opacity, Node* customNode)
{
    RichElement::init(tag, color, opacity);
    _customNode = customNode;
    return true;
}

RichElementCustomNode::~RichElementCustomNode() = default;

RichElementNewLine* RichElementNewLine::create(int tag, const Color3B& color, uint8_t opacity)
{
    auto* element = new (std::nothrow) RichElementNewLine();
    return autoreleaseOrDelete(element, element && element->init(tag, color, opacity));
}

// ---- [Links] ------------------------------------------------------------------------------------

ListenerComponent::ListenerComponent(Label* parent, const std::string& url) : _parent(parent), _url(url)
{
    _touchListener = EventListenerTouchAllAtOnce::create();
    _touchListener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesEnded(touches, event);
    };
    if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher())
        dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, _parent);
}

ListenerComponent::~ListenerComponent()
{
    if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher())
        dispatcher->removeEventListener(_touchListener);
}

ListenerComponent* ListenerComponent::create(Label* parent, const std::string& url)
{
    auto* component = new (std::nothrow) ListenerComponent(parent, url);
    return autoreleaseOrDelete(component, component && component->init());
}

void ListenerComponent::onTouchesEnded(const std::vector<Touch*>& touches, Event*)
{
    for (Touch* touch : touches) {
        const Vec2 point = _parent->convertTouchToNodeSpace(touch);
        const Size& size = _parent->getContentSize();
        if (point.x >= 0.0f && point.y >= 0.0f && point.x <= size.width && point.y <= size.height) {
            if (Application* application = Application::getInstance())
                application->openURL(_url);
        }
    }
}

// ---- [RichText] ---------------------------------------------------------------------------------

RichText::RichText() = default;

RichText::~RichText() = default;

RichText* RichText::create()
{
    auto* widget = new (std::nothrow) RichText();
    return autoreleaseOrDelete(widget, widget && widget->init());
}

RichText* RichText::createWithXML(const std::string& xml)
{
    auto* widget = new (std::nothrow) RichText();
    return autoreleaseOrDelete(widget, widget && widget->initWithXML(xml));
}

bool RichText::init()
{
    return Widget::init();
}

void RichText::initRenderer() {}

std::string RichText::getDescription() const
{
    return "RichText";
}

void RichText::insertElement(RichElement* element, int index)
{
    _richElements.insert(static_cast<ssize_t>(index), element);
    _formatTextDirty = true;
}

void RichText::pushBackElement(RichElement* element)
{
    _richElements.pushBack(element);
    _formatTextDirty = true;
}

void RichText::removeElement(int index)
{
    _richElements.erase(static_cast<ssize_t>(index));
    _formatTextDirty = true;
}

void RichText::removeElement(RichElement* element)
{
    _richElements.eraseObject(element);
    _formatTextDirty = true;
}

void RichText::setWrapMode(int wrapMode)
{
    if (_wrapMode == wrapMode)
        return;
    _wrapMode = wrapMode;
    _formatTextDirty = true;
}

void RichText::ignoreContentAdaptWithSize(bool ignore)
{
    if (_ignoreSize == ignore)
        return;
    _formatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

void RichText::adaptRenderers()
{
    formatText();
}

void RichText::formatText()
{
    if (!_formatTextDirty)
        return;
    removeAllProtectedChildrenWithCleanup(true);
    _elementRenders.clear();
    _layoutNodes = 0;
    _layoutCut = false;
    addNewLine();
    for (RichElement* element : _richElements) {
        if (rowsAreFull())
            break;
        Node* node = nullptr;
        // Each kind is checked against its class: a bare element made by a script has a kind but
        // no fields, and adds nothing.
        switch (element->getKind()) {
        case RichElement::KIND_TEXT: {
            auto* text = dynamic_cast<RichElementText*>(element);
            if (!text)
                break;
            if (!_ignoreSize) {
                placeText(text->getText(), text->getFontName(), text->getFontSize(), text->getColor(),
                          text->getOpacity(), text->getFlags(), text->getUrl());
                break;
            }
            if (Label* label = makeLabel(text->getText(), text->getFontName(), text->getFontSize())) {
                applyFlags(label, text->getFlags(), text->getUrl());
                node = label;
            }
            break;
        }
        case RichElement::KIND_IMAGE:
            if (auto* image = dynamic_cast<RichElementImage*>(element))
                node = makeImage(image);
            break;
        case RichElement::KIND_CUSTOM_NODE:
            if (auto* custom = dynamic_cast<RichElementCustomNode*>(element))
                node = custom->getCustomNode();
            break;
        case RichElement::KIND_NEW_LINE:
            addNewLine();
            break;
        }
        if (!node)
            continue;
        if (_ignoreSize) {
            node->setColor(element->getColor());
            node->setOpacity(element->getOpacity());
            appendToRow(node);
        } else {
            placeNode(node);
        }
    }
    if (_layoutCut)
        log("RichText: more than %d labels, images and nodes to lay out; the rest is left out",
            kMaxLayoutNodes);
    formatRenderers();
    _formatTextDirty = false;
}

void RichText::addNewLine()
{
    _leftSpaceWidth = _customSize.width;
    _elementRenders.emplace_back();
}

void RichText::appendToRow(Node* node)
{
    _elementRenders.back().pushBack(node);
    ++_layoutNodes;
}

bool RichText::rowsAreFull()
{
    if (_layoutNodes < kMaxLayoutNodes)
        return false;
    _layoutCut = true;
    return true;
}

void RichText::placeNode(Node* node)
{
    _leftSpaceWidth -= node->getContentSize().width;
    if (_leftSpaceWidth < 0.0f) {
        addNewLine();
        appendToRow(node);
        _leftSpaceWidth -= node->getContentSize().width;
    } else {
        appendToRow(node);
    }
}

void RichText::placeText(const std::string& text, const std::string& fontName, float fontSize,
                         const Color3B& color, uint8_t opacity, uint32_t flags, const std::string& url)
{
    // One row per pass: the head that fits stays on the current row, the rest goes on to the next.
    std::string rest = text;
    for (;;) {
        if (rowsAreFull())
            return;
        Label* whole = makeLabel(rest, fontName, fontSize);
        if (!whole)
            return;
        applyFlags(whole, flags, url);
        const float rowWidth = _leftSpaceWidth;
        const float wholeWidth = whole->getContentSize().width;
        _leftSpaceWidth -= wholeWidth;
        if (_leftSpaceWidth >= 0.0f || rest.empty()) {
            // Its glyphs fit; what follows starts after its trailing spaces.
            _leftSpaceWidth = rowWidth - advanceOf(whole);
            whole->setColor(color);
            whole->setOpacity(opacity);
            appendToRow(whole);
            return;
        }
        const bool freshRow = rowWidth == _customSize.width;
        Splitting split{rest, characterStarts(rest), whole};
        int n = _wrapMode == WRAP_BY_WORD ? splitByWord(split, rowWidth, freshRow)
                                          : splitByCharacter(split, rowWidth, wholeWidth, _leftSpaceWidth);
        // A fresh row always takes at least one character, or a head that never fits would start
        // row after row with the same text.
        if (freshRow && n <= 0)
            n = 1;
        const std::string head = split.head(n);
        std::string tail = split.from(split.isSpaceAt(n) ? n + 1 : n);
        if (n > 0) {
            // The measuring label already has the font and the flags: it becomes the head.
            Label* left = whole;
            if (left->getString() != head)
                left->setString(head);
            left->setColor(color);
            left->setOpacity(opacity);
            appendToRow(left);
        }
        addNewLine();
        rest = std::move(tail);
    }
}

bool RichText::canShow(Node* node) const
{
    // A custom node already shown (pushed twice, or a child elsewhere) is skipped, and so is this
    // widget or one of its ancestors, which cannot become its own child.
    if (node->getParent())
        return false;
    for (const Node* above = this; above; above = above->getParent())
        if (above == node)
            return false;
    return true;
}

void RichText::formatRenderers()
{
    if (_ignoreSize) {
        float totalWidth = 0.0f;
        float y = 0.0f;
        for (auto& row : _elementRenders) {
            float x = 0.0f;
            float tallest = 0.0f;
            for (Node* node : row) {
                if (!canShow(node))
                    continue;
                node->setAnchorPoint(Vec2::ZERO);
                node->setPosition(x, y);
                addProtectedChild(node, kRowNodeZOrder);
                const float advance = advanceOf(node);
                x += advance;
                totalWidth += advance;
                tallest = std::max(tallest, node->getContentSize().height);
            }
            y -= tallest;
        }
        setContentSize(Size(totalWidth, -y));
    } else {
        float y = _customSize.height;
        for (auto& row : _elementRenders) {
            float tallest = 0.0f;
            for (Node* node : row)
                tallest = std::max(tallest, node->getContentSize().height);
            y -= _verticalSpace + tallest;
            float x = 0.0f;
            for (Node* node : row) {
                if (!canShow(node))
                    continue;
                node->setAnchorPoint(Vec2::ZERO);
                node->setPosition(x, y);
                addProtectedChild(node, kRowNodeZOrder);
                x += advanceOf(node);
            }
        }
    }
    _elementRenders.clear();
    updateContentSizeWithTextureSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
}

} // namespace ui
} // namespace engine
