// engine::ui::RichText: a widget that shows a sequence of rich-text elements (styled text runs,
// images, arbitrary nodes and forced line breaks) as rows of labels, sprites and nodes. It wraps
// the runs into rows no wider than its own width, by word or by character, or, while it ignores
// content adaptation, lays them out unwrapped and takes its size from them. A run with a url opens
// it through the application when a touch ends on one of its labels. The widget is built element
// by element or from a small HTML-like markup (initWithXML). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/Vector.h"
#include "scene/Component.h"
#include "widgets/Widget.h"

namespace engine {

class EventListenerTouchAllAtOnce;
class Label;
class Touch;

namespace ui {

// ---- [Elements] ---------------------------------------------------------------------------------

class RichElement : public Ref {
public:
    enum Kind { KIND_TEXT = 0, KIND_IMAGE = 1, KIND_CUSTOM_NODE = 2, KIND_NEW_LINE = 3 };

    bool init(int tag, const Color3B& color, uint8_t opacity);

    Kind getKind() const { return _kind; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    RichElement() = default;
    ~RichElement() override = default;

    Kind _kind = KIND_TEXT;
    int _tag = 0;
    Color3B _color;
    uint8_t _opacity = 0;
};

class RichElementText : public RichElement {
public:
    enum : uint32_t {
        FLAG_ITALICS = 1 << 0,
        FLAG_BOLD = 1 << 1,
        FLAG_UNDERLINE = 1 << 2,
        FLAG_STRIKETHROUGH = 1 << 3,
        FLAG_URL = 1 << 4,
    };

    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize, uint32_t flags = 0,
                                   const std::string& url = "");
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
              const std::string& fontName, float fontSize, uint32_t flags, const std::string& url);

    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }
    uint32_t getFlags() const { return _flags; }
    const std::string& getUrl() const { return _url; }

protected:
    RichElementText() { _kind = KIND_TEXT; }
    ~RichElementText() override = default;

    std::string _text;
    std::string _fontName;
    float _fontSize = 0.0f;
    uint32_t _flags = 0;
    std::string _url;
};

class RichElementImage : public RichElement {
public:
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity,
                                    const std::string& filePath);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath);

    // The size shown, in points; -1 keeps the image's own. Set before the element is added: no
    // rebuild is requested.
    void setWidth(int width) { _width = width; }
    void setHeight(int height) { _height = height; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const std::string& getFilePath() const { return _filePath; }

protected:
    RichElementImage() { _kind = KIND_IMAGE; }
    ~RichElementImage() override = default;

    std::string _filePath;
    int _width = -1;
    int _height = -1;
};

class RichElementCustomNode : public RichElement {
public:
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    // Retains the node.
    bool init(int tag, const Color3B& color, uint8_t opacity, Node* customNode);

    Node* getCustomNode() const { return _customNode; }

protected:
    RichElementCustomNode() { _kind = KIND_CUSTOM_NODE; }
    ~RichElementCustomNode() override;

    RefPtr<Node> _customNode;
};

class RichElementNewLine : public RichElement {
public:
    static RichElementNewLine* create(int tag, const Color3B& color, uint8_t opacity);

protected:
    RichElementNewLine() { _kind = KIND_NEW_LINE; }
    ~RichElementNewLine() override = default;
};

// ---- [Links] ------------------------------------------------------------------------------------

// Opens its url through the application for every touch that ends inside the label's box; the
// touches are neither claimed nor stopped.
class ListenerComponent : public Component {
public:
    static ListenerComponent* create(Label* parent, const std::string& url);

    const std::string& getUrl() const { return _url; }

protected:
    ListenerComponent(Label* parent, const std::string& url);
    ~ListenerComponent() override;

    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);

    Label* _parent = nullptr; // not retained: the label owns the component
    std::string _url;
    RefPtr<EventListenerTouchAllAtOnce> _touchListener;
};

// ---- [RichText] ---------------------------------------------------------------------------------

class RichText : public Widget {
public:
    enum WrapMode { WRAP_BY_WORD = 0, WRAP_BY_CHARACTER = 1 };

    // Markup longer than this is refused before it is parsed.
    static constexpr size_t kMaxMarkupBytes = 1024 * 1024;
    // Elements nested inside one another in markup: the XML reader's own limit, less the element
    // the markup is read inside. Deeper markup is refused with one log line.
    static constexpr int kMaxMarkupDepth = 97;
    // Sizes from markup (an attribute, or nested small and big) stay within [0, this].
    static constexpr float kMaxMarkupFontSize = 256.0f;
    // The most labels, sprites and nodes one rebuild lays out (a run wrapped over rows makes one
    // for each row): each label is drawn text of its own. What comes after them is left out with
    // one log line.
    static constexpr int kMaxLayoutNodes = 1024;

    static RichText* create();
    // Null when the markup does not parse.
    static RichText* createWithXML(const std::string& xml);

    // The caller keeps the index within 0 ... the number of elements.
    void insertElement(RichElement* element, int index);
    void pushBackElement(RichElement* element);
    // The caller keeps the index within 0 ... the number of elements - 1.
    void removeElement(int index);
    // Marks the rows for a rebuild even when the element is not held.
    void removeElement(RichElement* element);
    const Vector<RichElement*>& getElements() const { return _richElements; }

    // Any value other than WRAP_BY_WORD wraps by character.
    void setWrapMode(int wrapMode);
    int getWrapMode() const { return _wrapMode; }
    // Takes effect at the next rebuild; space above every row in wrapping mode.
    void setVerticalSpace(float space) { _verticalSpace = space; }
    float getVerticalSpace() const { return _verticalSpace; }

    // Rebuilds the rows when an element, the wrap mode or the ignore-size switch changed.
    void formatText();
    bool isFormatTextDirty() const { return _formatTextDirty; }

    // ---- [Widget overrides] ---------------------------------------------------------------------
    // Answers "RichText".
    std::string getDescription() const override;
    bool init() override;
    // Appends the elements of the markup (tags font, b, i, u, del, small, big, img, a, br) after
    // those already held, each text a run, spaces and tabs between tags too; false when it is over
    // kMaxMarkupBytes, nests too deep or is not well-formed, and then nothing is added.
    bool initWithXML(const std::string& xml);
    void ignoreContentAdaptWithSize(bool ignore) override;

protected:
    RichText();
    ~RichText() override;

    void initRenderer() override;
    void adaptRenderers() override;

    void addNewLine();
    // Appends the node to the current row; and whether the rows hold kMaxLayoutNodes already.
    void appendToRow(Node* node);
    bool rowsAreFull();
    void placeNode(Node* node);
    void placeText(const std::string& text, const std::string& fontName, float fontSize, const Color3B& color,
                   uint8_t opacity, uint32_t flags, const std::string& url);
    void formatRenderers();
    bool canShow(Node* node) const;

    bool _formatTextDirty = true;
    Vector<RichElement*> _richElements;
    std::vector<Vector<Node*>> _elementRenders; // the rows, only during a rebuild
    float _leftSpaceWidth = 0.0f;
    // Nodes appended during a rebuild, and whether something was left out for want of room.
    int _layoutNodes = 0;
    bool _layoutCut = false;
    float _verticalSpace = 0.0f;
    int _wrapMode = WRAP_BY_WORD;
};

} // namespace ui
} // namespace engine
