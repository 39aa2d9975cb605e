// The rich-text markup: XML content whose style tags (font, b, i, u, del, small, big, a) nest on
// a stack and whose text nodes, img and br tags become the widget's elements.
#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "widgets/RichText.h"

namespace engine {
namespace ui {

namespace {
const char* const kDefaultFace = "fonts/Marker Felt.ttf";
const float kUnsetFontSize = -1.0f;
const float kDefaultFontSize = 12.0f;

// A size from markup: finite and within [0, the widget's limit], so that nested big tags and
// huge attributes cannot compound past what a label can draw.
float clampFontSize(double size)
{
    if (std::isnan(size))
        return 0.0f;
    return static_cast<float>(
        std::min(std::max(size, 0.0), static_cast<double>(RichText::kMaxMarkupFontSize)));
}

// The attribute's leading decimal integer, 0 when it starts with none, within the range of int.
int leadingInteger(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::min<long>(std::max<long>(value, INT_MIN), INT_MAX));
}

// "#rrggbb"; any other length is white, and a field that does not read is 0.
Color3B parseColour(const char* text)
{
    if (std::strlen(text) != 7)
        return Color3B::WHITE;
    unsigned int r = 0, g = 0, b = 0;
    std::sscanf(text, "%*c%2x%2x%2x", &r, &g, &b);
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// The parser drops a text of nothing but white space that a tag follows, which would run the words
// of "<i>a</i> <u>b</u>" together. Such texts of spaces and tabs reach it as CDATA sections, which
// it keeps; white space breaking the markup's lines is its source's layout and stays dropped. The
// scan passes over declarations, comments, CDATA sections and tags (quoted values included) as the
// parser reads them, so only texts between them change; line numbers stay as they were.
std::string keepBlankTexts(const std::string& xml)
{
    std::string out;
    out.reserve(xml.size());
    size_t i = 0;
    // Copies from i up to and with the first `end` after the `skip` bytes of its opening.
    auto copyPast = [&](size_t skip, const char* end) {
        const size_t at = xml.find(end, i + skip);
        const size_t stop = at == std::string::npos ? xml.size() : at + std::strlen(end);
        out.append(xml, i, stop - i);
        i = stop;
    };
    while (i < xml.size()) {
        if (xml[i] != '<') {
            const size_t stop = std::min(xml.find('<', i), xml.size());
            const bool blank = std::all_of(xml.begin() + static_cast<std::ptrdiff_t>(i),
                                           xml.begin() + static_cast<std::ptrdiff_t>(stop),
                                           [](char c) { return c == ' ' || c == '\t'; });
            if (blank)
                out += "<![CDATA[";
            out.append(xml, i, stop - i);
            if (blank)
                out += "]]>";
            i = stop;
        } else if (xml.compare(i, 2, "<?") == 0) {
            copyPast(2, "?>");
        } else if (xml.compare(i, 4, "<!--") == 0) {
            copyPast(4, "-->");
        } else if (xml.compare(i, 9, "<![CDATA[") == 0) {
            copyPast(9, "]]>");
        } else if (xml.compare(i, 2, "<!") == 0) {
            copyPast(2, ">");
        } else {
            size_t end = i + 1;
            for (char quote = 0; end < xml.size(); ++end) {
                const char c = xml[end];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            const size_t stop = std::min(end + 1, xml.size());
            out.append(xml, i, stop - i);
            i = stop;
        }
    }
    return out;
}

// A file a markup attribute names (a font face, an image) resolves like any name read from data:
// under the search paths, never absolute and never climbing above them. "" with one line when
// refused; a face that names no file stays a system font's name.
std::string markupFileName(const char* what, const char* name)
{
    std::string why;
    std::string resolved = FileUtils::getInstance()->resolveNameFromData(std::string(), name, &why);
    if (resolved.empty())
        log("RichText: markup: %s \"%s\" is refused: it %s", what, name, why.c_str());
    return resolved;
}
} // namespace

// ---- [MyXMLVisitor] -----------------------------------------------------------------------------

class MyXMLVisitor : public tinyxml2::XMLVisitor {
public:
    explicit MyXMLVisitor(RichText* richText) : _richText(richText) {}

    bool VisitEnter(const tinyxml2::XMLDocument&) override { return true; }
    bool VisitExit(const tinyxml2::XMLDocument&) override { return true; }
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute*) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLDeclaration&) override { return true; }
    bool Visit(const tinyxml2::XMLText& text) override;
    bool Visit(const tinyxml2::XMLComment&) override { return true; }
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    struct Attributes {
        std::string face;
        std::string url;
        float fontSize = kUnsetFontSize;
        Color3B color;
        bool hasColor = false;
        bool bold = false;
        bool italics = false;
        bool underline = false;
        bool strikethrough = false;
    };

    Color3B currentColor() const;
    std::string currentFace() const;
    float currentFontSize() const;
    std::string currentUrl() const;
    uint32_t currentFlags() const;

    std::vector<Attributes> _styles;
    RichText* _richText;
};

Color3B MyXMLVisitor::currentColor() const
{
    for (auto it = _styles.rbegin(); it != _styles.rend(); ++it)
        if (it->hasColor)
            return it->color;
    return Color3B::WHITE;
}

std::string MyXMLVisitor::currentFace() const
{
    for (auto it = _styles.rbegin(); it != _styles.rend(); ++it)
        if (!it->face.empty())
            return it->face;
    return kDefaultFace;
}

float MyXMLVisitor::currentFontSize() const
{
    for (auto it = _styles.rbegin(); it != _styles.rend(); ++it)
        if (it->fontSize != kUnsetFontSize)
            return it->fontSize;
    return kDefaultFontSize;
}

std::string MyXMLVisitor::currentUrl() const
{
    for (auto it = _styles.rbegin(); it != _styles.rend(); ++it)
        if (!it->url.empty())
            return it->url;
    return std::string();
}

uint32_t MyXMLVisitor::currentFlags() const
{
    uint32_t flags = 0;
    for (const Attributes& style : _styles) {
        if (style.italics)
            flags |= RichElementText::FLAG_ITALICS;
        if (style.bold)
            flags |= RichElementText::FLAG_BOLD;
        if (style.underline)
            flags |= RichElementText::FLAG_UNDERLINE;
        if (style.strikethrough)
            flags |= RichElementText::FLAG_STRIKETHROUGH;
    }
    if (!currentUrl().empty())
        flags |= RichElementText::FLAG_URL;
    return flags;
}

bool MyXMLVisitor::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute*)
{
    const char* name = element.Name();
    Attributes style;
    if (std::strcmp(name, "font") == 0) {
        if (const char* size = element.Attribute("size"))
            style.fontSize = clampFontSize(std::strtod(size, nullptr));
        if (const char* color = element.Attribute("color")) {
            style.color = parseColour(color);
            style.hasColor = true;
        }
        // A refused face leaves the enclosing one in force.
        if (const char* face = element.Attribute("face"); face && *face)
            style.face = markupFileName("font face", face);
    } else if (std::strcmp(name, "b") == 0) {
        style.bold = true;
    } else if (std::strcmp(name, "i") == 0) {
        style.italics = true;
    } else if (std::strcmp(name, "del") == 0) {
        style.strikethrough = true;
    } else if (std::strcmp(name, "u") == 0) {
        style.underline = true;
    } else if (std::strcmp(name, "small") == 0) {
        style.fontSize = clampFontSize(currentFontSize() * 0.8);
    } else if (std::strcmp(name, "big") == 0) {
        style.fontSize = clampFontSize(currentFontSize() * 1.25);
    } else if (std::strcmp(name, "a") == 0) {
        // Without an href the text is blue and underlined but links nowhere.
        if (const char* href = element.Attribute("href"))
            style.url = href;
        style.color = Color3B(0, 0, 255);
        style.hasColor = true;
        style.underline = true;
    } else {
        if (std::strcmp(name, "img") == 0) {
            const char* src = element.Attribute("src");
            const std::string file = src ? markupFileName("img src", src) : std::string();
            if (!file.empty()) {
                RichElementImage* image = RichElementImage::create(0, currentColor(), 255, file);
                if (const char* height = element.Attribute("height"))
                    image->setHeight(leadingInteger(height));
                if (const char* width = element.Attribute("width"))
                    image->setWidth(leadingInteger(width));
                _richText->pushBackElement(image);
            }
        } else if (std::strcmp(name, "br") == 0) {
            _richText->pushBackElement(RichElementNewLine::create(0, currentColor(), 255));
        }
        return true;
    }
    _styles.push_back(std::move(style));
    return true;
}

bool MyXMLVisitor::VisitExit(const tinyxml2::XMLElement& element)
{
    static const char* const kStyleTags[] = {"font", "i", "b", "del", "u", "small", "big", "a"};
    const char* name = element.Name();
    for (const char* tag : kStyleTags) {
        if (std::strcmp(name, tag) == 0) {
            if (!_styles.empty())
                _styles.pop_back();
            break;
        }
    }
    return true;
}

bool MyXMLVisitor::Visit(const tinyxml2::XMLText& text)
{
    _richText->pushBackElement(RichElementText::create(0, currentColor(), 255, text.Value(), currentFace(),
                                                       currentFontSize(), currentFlags(), currentUrl()));
    return true;
}

// ---- [RichText] ---------------------------------------------------------------------------------

bool RichText::initWithXML(const std::string& xml)
{
    if (!Widget::init())
        return false;
    ENGINE_FAIL_IF(xml.size() > kMaxMarkupBytes, false,
                   "RichText: markup of %zu bytes is over the limit of %zu", xml.size(), kMaxMarkupBytes);
    const std::string wrapped =
        "<font face=\"Verdana\" size=\"12\" color=\"#ffffff\">" + keepBlankTexts(xml) + "</font>";
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLError parsed = document.Parse(wrapped.c_str(), wrapped.size());
    ENGINE_FAIL_IF(parsed == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED, false,
                   "RichText: markup nests elements deeper than %d", kMaxMarkupDepth);
    ENGINE_FAIL_IF(parsed != tinyxml2::XML_SUCCESS, false, "RichText: markup: %s at line %d",
                   document.ErrorName(), document.ErrorLineNum());
    MyXMLVisitor visitor(this);
    document.Accept(&visitor);
    return true;
}

} // namespace ui
} // namespace engine
