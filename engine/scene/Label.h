// engine::Label: the engine's one text node. It draws TrueType text (glyphs rendered on demand
// into shared pages), bitmap-font text (.fnt), character-map text, and system-font text (the
// whole string rendered by the platform into one texture shown by a child sprite). For the first
// three it lays the text out itself, one letter definition per UTF-16 unit, and lays one quad
// out per visible letter for each glyph page, which the page's command writes into the frame's
// vertex data (into the page's sprite batch where the label draws on its own); effects (outline, glow,
// shadow, bold, italics, underline, strikethrough) change the program and add drawing passes.
//
// A label holds one reference on its font atlas, taken from FontAtlasCache and given back to it.
// Changes only mark the label dirty; the layout runs once at the next visit or size query.
// Main thread only.
//
// Also LabelLetter, the sprite handed out for one letter by getLetter: its quad lives in the
// label's batch, so moving, colouring or hiding it changes that letter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base/Prefetch.h"
#include "foundation/base/Types.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "platform/Device.h"
#include "renderer/CustomCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/QuadWriterCommand.h"
#include "renderer/RenderTypes.h"
#include "scene/FontAtlasCache.h"
#include "scene/LabelProtocol.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/TextureProtocol.h"

namespace engine {

class DrawNode;
class EventListenerCustom;
class FontAtlas;
struct LetterDefinition;
class SpriteBatchNode;
class Texture2D;

using HorizontalAlignment = TextHAlignment;
using VerticalAlignment = TextVAlignment;

enum class LabelEffectType : int {
    NORMAL = 0,
    OUTLINE = 1,
    SHADOW = 2,
    GLOW = 3,
    ITALICS = 4,
    BOLD = 5,
    UNDERLINE = 6,
    STRIKETHROUGH = 7,
    ALL = 8,
};

// The alpha of a shadow opacity given from 0 to 1 (a font definition's, the older label's), the
// opacity held in that range first: any number gives a byte, NaN 0.
uint8_t labelShadowAlpha(float opacity);

class LabelLetter : public Sprite {
public:
    // An empty letter.
    static LabelLetter* create();
    // A letter showing `rect` of the texture; the node itself is hidden (its label draws it).
    static LabelLetter* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    // Shows or hides the letter's quad in the label's batch; the node's own flag stays.
    void setVisible(bool visible) override;
    bool isLetterVisible() const { return _letterVisible; }
    // The letter's quad is drawn by the label's batch.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateTransform() override;
    void updateColor() override;

protected:
    LabelLetter() = default;
    ~LabelLetter() override = default;

    bool _letterVisible = true;
};

class Label : public Node, public LabelProtocol, public BlendProtocol {
public:
    enum class LabelKind : int { TTF = 0, BMFONT = 1, CHARMAP = 2, SYSTEM_FONT = 3 };
    enum class Overflow : int { NONE = 0, CLAMP = 1, SHRINK = 2, RESIZE_HEIGHT = 3 };

    // Where the line breaking stood as it came to a unit of the text: the pen, the line, the
    // extent of the text so far. The layout of a text whose start did not change goes on from it.
    struct WrapState {
        float penX = 0.0f;
        float penY = 0.0f;
        float lineRight = 0.0f;   // the right edge of the current line's last letter
        float longestLine = 0.0f; // the widest right edge of any line
        float widestPen = 0.0f;   // where the pen ended on the widest line, past trailing spaces
        float highestY = 0.0f;
        float lowestY = 0.0f;
        int lineIndex = 0;
        bool advances = true; // false after a backspace: the next letter takes the same place
    };

    // One per UTF-16 unit of the text: its top-left corner in label space before alignment. A
    // surrogate pair is one letter, placed at its first unit; its second unit is a placeholder.
    struct LetterPlacement {
        char32_t code = 0;
        bool valid = false;
        float positionX = 0.0f;
        float positionY = 0.0f;
        int atlasIndex = 0;
        int lineIndex = 0;
        // The breaking as it came to this unit (every unit breaking by character starts at,
        // but the second of a surrogate pair).
        WrapState start;
    };

    // A letter's quad as the layout leaves it: its edges in label space and in its page's texture.
    struct LetterQuad {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    };
    // What a layout and a draw of one glyph page read, in one block: the page's batch node's
    // atlas (reached without the node), its quads in the order of the atlas, the colour of their
    // vertices as the page's command last drew them, and the command that writes them into the
    // frame's vertex data.
    struct PageQuads {
        TextureAtlas* atlas = nullptr;
        std::vector<LetterQuad> quads;
        Color4B color;
        QuadWriterCommand writer;
    };

    // A value for each line of the text: the first few held in the label itself (most text is one
    // line, and a re-layout then reads no block of its own for them), more in one block.
    class LineValues {
    public:
        size_t size() const { return _size; }
        bool empty() const { return _size == 0; }
        const float* data() const { return _size <= INLINE ? _inline : _more.data(); }
        float* data() { return _size <= INLINE ? _inline : _more.data(); }
        const float* begin() const { return data(); }
        const float* end() const { return data() + _size; }
        float operator[](size_t i) const { return data()[i]; }
        float& operator[](size_t i) { return data()[i]; }
        void clear() { resize(0); }
        void assign(size_t count, float value)
        {
            resize(count);
            std::fill(data(), data() + count, value);
        }
        void push_back(float value)
        {
            resize(_size + 1);
            data()[_size - 1] = value;
        }
        // The values kept up to `count`, new ones 0.
        void resize(size_t count)
        {
            if (count > INLINE) {
                if (_size <= INLINE)
                    _more.assign(_inline, _inline + _size);
                _more.resize(count, 0.0f);
            } else {
                if (_size > INLINE)
                    std::copy(_more.begin(), _more.begin() + static_cast<std::ptrdiff_t>(count), _inline);
                else
                    std::fill(_inline + std::min<size_t>(_size, count), _inline + count, 0.0f);
                _more.clear();
            }
            _size = static_cast<uint32_t>(count);
        }

    private:
        static constexpr size_t INLINE = 2;
        float _inline[INLINE] = {};
        uint32_t _size = 0;
        std::vector<float> _more;
    };

    // ---- [Creation (autoreleased; null when the font cannot be had)] ----------------------------
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       HorizontalAlignment hAlignment = HorizontalAlignment::LEFT,
                                       VerticalAlignment vAlignment = VerticalAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                HorizontalAlignment hAlignment = HorizontalAlignment::LEFT,
                                VerticalAlignment vAlignment = VerticalAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                HorizontalAlignment hAlignment = HorizontalAlignment::LEFT,
                                int maxLineWidth = 0);
    static Label* createWithBMFont(const std::string& bmfontPath, const std::string& text,
                                   HorizontalAlignment hAlignment = HorizontalAlignment::LEFT,
                                   int maxLineWidth = 0, const Vec2& imageOffset = Vec2::ZERO);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startCharMap);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& plistFile);

    // False only when the file does not exist (the label stays an empty system-font label when
    // the font cannot be used).
    virtual bool initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                             const Size& dimensions = Size::ZERO,
                             HorizontalAlignment hAlignment = HorizontalAlignment::LEFT,
                             VerticalAlignment vAlignment = VerticalAlignment::TOP);
    virtual bool initWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                             HorizontalAlignment hAlignment = HorizontalAlignment::LEFT,
                             int maxLineWidth = 0);

    // ---- [Fonts] --------------------------------------------------------------------------------
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    virtual const TTFConfig& getTTFConfig() const { return _fontConfig; }
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO,
                                   float fontSize = 0.0f);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& plistFile);
    virtual void setSystemFontName(const std::string& font);
    virtual const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    virtual float getSystemFontSize() const { return _systemFontSize; }
    virtual void requestSystemFontRefresh() { _systemFontDirty = true; }
    void setBMFontSize(float fontSize);
    float getBMFontSize() const { return _bmFontSize; }
    FontAtlas* getFontAtlas() { return _fontAtlas; }
    LabelKind getLabelType() const { return _currentLabelType; }
    // The size the font is rendered at, by kind (TrueType size, system size, bitmap size, line
    // height for character maps).
    float getRenderingFontSize() const;

    // ---- [Text and layout] ----------------------------------------------------------------------
    // The longest text of any kind of label, in bytes of UTF-8: the system-font renderer's bound,
    // which also keeps an atlas label's layout of it within a few hundred milliseconds.
    static constexpr size_t MAX_STRING_BYTES = Device::MAX_TEXT_BYTES;

    // A text over MAX_STRING_BYTES is refused with one log line; the label keeps its text.
    void setString(const std::string& text) override;
    const std::string& getString() const override;
    int getStringNumLines();
    int getStringLength();

    void setAlignment(HorizontalAlignment hAlignment) { setHorizontalAlignment(hAlignment); }
    void setAlignment(HorizontalAlignment hAlignment, VerticalAlignment vAlignment);
    void setHorizontalAlignment(HorizontalAlignment hAlignment);
    void setVerticalAlignment(VerticalAlignment vAlignment);
    HorizontalAlignment getTextAlignment() const { return _hAlignment; }
    HorizontalAlignment getHorizontalAlignment() const { return _hAlignment; }
    VerticalAlignment getVerticalAlignment() const { return _vAlignment; }

    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    // Only while no width is set (a width sets it too).
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setWidth(float width) { setDimensions(width, _labelHeight); }
    float getWidth() const { return _labelWidth; }
    void setHeight(float height) { setDimensions(_labelWidth, height); }
    float getHeight() const { return _labelHeight; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _labelDimensions; }

    void setLineHeight(float height);
    float getLineHeight() const;
    void setLineSpacing(float height);
    float getLineSpacing() const { return _lineSpacing; }
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    void enableWrap(bool enable);
    bool isWrapEnabled() const { return _enableWrap; }
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }

    void setClipMarginEnabled(bool clipEnabled) { _clipEnabled = clipEnabled; }
    bool isClipMarginEnabled() const { return _clipEnabled; }

    // The sprite of letter `letterIndex` (the same one each time), for moving, colouring or
    // hiding it; null for system-font labels, indices past the text and letters with no glyph.
    virtual Sprite* getLetter(int letterIndex);

    // Lays the text out now (normally done at the next visit).
    virtual void updateContent();

    // ---- [Colour and effects] -------------------------------------------------------------------
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    virtual void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    virtual void enableGlow(const Color4B& glowColor);
    virtual void enableItalics();
    virtual void enableBold();
    virtual void enableUnderline();
    virtual void enableStrikethrough();
    virtual void disableEffect();
    virtual void disableEffect(LabelEffectType effect);

    LabelEffectType getLabelEffectType() const { return _currLabelEffect; }
    Color4F getEffectColor() const { return _effectColorF; }
    int getOutlineSize() const { return _outlineSize; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    Size getShadowOffset() const { return _shadowOffset; }
    float getShadowBlurRadius() const { return _shadowBlurRadius; }
    Color4F getShadowColor() const { return _shadowColor4F; }

    // The system-font description of this label, and its inverse.
    virtual FontDefinition buildFontDefinition();
    virtual void applyFontDefinition(const FontDefinition& textDefinition);

    // ---- [BlendProtocol and node overrides] -----------------------------------------------------
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

    std::string getDescription() const override;
    const Size& getContentSize() const override;
    // How far the text moves the pen: the atlas kinds' content width ends at the last glyph's
    // right edge, this goes on to the pen's place after the last letter of the widest line, so a
    // trailing space counts; never less than the content width. The content width itself for
    // system-font labels, whose drawn text keeps its spaces.
    float getTextAdvance() const;
    Rect getBoundingBox() const override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    using Node::removeChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setGlobalZOrder(float globalZOrder) override;

protected:
    explicit Label(HorizontalAlignment hAlignment = HorizontalAlignment::LEFT,
                   VerticalAlignment vAlignment = VerticalAlignment::TOP);
    ~Label() override;

    // ---- [Content] ------------------------------------------------------------------------------
    void reset();
    void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    // Lets go of the font atlas, its batch nodes and the letters' hold on them.
    void releaseFontAtlas();
    // The font atlas of a char map label; a null atlas (the font did not load) resets the label
    // and gives false.
    bool setCharMapAtlas(FontAtlas* atlas);
    bool applyTTFConfig(const TTFConfig& ttfConfig);
    // The scale a letter's glyph is shown at (the bitmap font's, 0 for a bitmap font of size 0).
    float letterScale() const;
    void updateLetterSpriteScale(Sprite* sprite);
    // Re-applies a font size (shrinking) and updates the content at it.
    void scaleFontSizeDown(float fontSize);
    // Restores the size asked for before shrinking.
    void restoreFontSize();
    // The restore used by enableWrap and setOverflow: only when the size is at least a point
    // below the one asked for.
    void rescaleWithOriginalFontSize();
    void computeStringNumLines();
    void updateLetterSprites();
    Vec2 letterPositionFor(int letterIndex, const LetterDefinition& letterDef) const;

    // ---- [Layout (LabelLayout.cpp)] -------------------------------------------------------------
    virtual bool alignText();
    bool multilineTextWrapByChar();
    bool multilineTextWrapByWord();
    // Lays the text out from unit `fromIndex`, the units before it kept as the last layout left
    // them (0, or a unit the last layout by character started at).
    bool multilineTextWrap(bool byWord, int fromIndex = 0);
    // Breaks the text into lines (by word when a width is set and breaking without spaces is
    // off, by character otherwise) and aligns them, from unit `fromIndex` (see multilineTextWrap).
    void wrapAndAlignLines(int fromIndex = 0);
    // The unit the layout of the text may go on from, the last one's placements before it kept:
    // 0 unless only the text changed since the last complete layout, which broke by character,
    // and its start stayed.
    int resumableIndex() const;
    int getFirstCharLen(const std::u16string& utf16Text, int startIndex, int textLen) const;
    int getFirstWordLen(const std::u16string& utf16Text, int startIndex, int textLen) const;
    void shrinkLabelToContentSize(bool (Label::*isClamped)());
    bool isHorizontalClamped();
    bool isVerticalClamped();
    void computeAlignmentOffset();
    // The kernings of the text, from unit `fromIndex` on (those before it kept).
    bool computeHorizontalKernings(int fromIndex = 0);
    // Writes the quads of the letters from `fromLetter` on into the pages' quads, after the quads
    // of those before it (0: every quad).
    bool updateQuads(int fromLetter = 0);

    // ---- [Rendering (LabelRendering.cpp)] -------------------------------------------------------
    // Whether a TrueType label's text joins the renderer's batched quads, as bitmap-font text
    // does: without outline, glow or shadow, with the program its font chose, no letter handed
    // out, and a colour and text colour whose product eight bits hold exactly (in each channel one
    // of them 0 or 255), so that the batched picture is its own draw's. A subclass that must draw
    // on its own returns false.
    virtual bool canBatchText() const;
    // The colour of every quad: the displayed colour and opacity (the colour premultiplied by the
    // opacity where that modifies RGB), times the text colour for a batched draw, whose program
    // reads the colour from the vertices alone.
    Color4B quadColor(bool withTextColor) const;
    void writeQuadColor(const Color4B& color, bool withTextColor);
    // The quad commands of every glyph page, drawn with `programState`: each page's quads written
    // by its command straight into the frame's vertex data, or, while letters handed out edit
    // them, copied from the page's atlas.
    void addPageQuadCommands(Renderer* renderer, const Mat4& transform, uint32_t flags,
                             GLProgramState* programState);
    // Writes the quads of the last layout into the pages' atlases (which the label's own draw and
    // the letters handed out use), coloured as the quads were last coloured; nothing when they
    // hold them already.
    void writeAtlasQuads();
    virtual void selectShaderProgram();
    virtual void updateShaderProgram() { selectShaderProgram(); }
    void updateColor() override;
    void createSpriteForSystemFont(const FontDefinition& fontDef);
    void createShadowSpriteForSystemFont(const FontDefinition& fontDef);
    void onDrawShadow(GLProgram* glProgram, const Color4F& shadowColor);
    void onDraw(const Mat4& transform, bool transformUpdated);
    void drawSelf(bool visibleByCamera, Renderer* renderer, uint32_t flags);
    void drawTextSprite(Renderer* renderer, uint32_t parentFlags);
    void updateLettersTransform();
    void redrawUnderline();
    // Notes what a layout and draw of the label read beyond its node's fields (the visit of its
    // parent asks for it two labels ahead; see Node::prefetchVisitLines): the letters' placements
    // only where the visit laid the text out, from the first the layout read.
    void noteDrawnLines(bool laidOut);
    bool hasText() const { return _utf8Stale ? !_utf16Text.empty() : !_utf8Text.empty(); }

    // ---- [State] --------------------------------------------------------------------------------
    // Whether the layout is out of date. Every change marks it so by assigning true; a change of
    // the text alone also keeps how many of the text's first UTF-16 units stayed since the last
    // complete layout (see resumableIndex).
    class ContentDirt {
    public:
        ContentDirt& operator=(bool dirty)
        {
            _dirty = dirty;
            _keptUnits = 0;
            return *this;
        }
        operator bool() const { return _dirty; }
        // The text changed; its first `units` stayed.
        void textChanged(size_t units)
        {
            _keptUnits = _dirty ? std::min(_keptUnits, units) : units;
            _dirty = true;
        }
        size_t keptUnits() const { return _keptUnits; }

    private:
        bool _dirty = false;
        size_t _keptUnits = 0;
    };

    // What a visit, a layout of a changed text and a batched draw read, together on few lines;
    // the visit of the label's parent asks for them as one run (see noteDrawnLines).
    LabelKind _currentLabelType = LabelKind::SYSTEM_FONT;
    ContentDirt _contentDirty;
    bool _systemFontDirty = false;
    mutable bool _utf8Stale = false; // see _utf8Text
    std::u16string _utf16Text;
    // The text as last set; while _utf8Stale, an ASCII text that only _utf16Text holds (see
    // setString), copied here when asked for.
    mutable std::string _utf8Text;
    // The reference the atlas cache handed out, given back through FontAtlasCache::releaseFontAtlas.
    FontAtlas* _fontAtlas = nullptr;
    RefPtr<Sprite> _textSprite;
    RefPtr<Sprite> _shadowNode;
    std::vector<RefPtr<SpriteBatchNode>> _batchNodes;
    // Each page's atlas, quads and command (see PageQuads).
    std::vector<PageQuads> _pageQuads;
    std::vector<LetterPlacement> _lettersInfo;
    // One per UTF-16 unit of the text (see Font), empty when the font has none.
    std::vector<int> _horizontalKernings;
    LineValues _linesWidth;
    LineValues _linesOffsetX;
    // The program selectShaderProgram chose, and its batched counterpart (null for effects).
    RefPtr<GLProgramState> _selectedProgramState;
    RefPtr<GLProgramState> _batchProgramState;
    std::unordered_map<int, Sprite*> _letters;
    DrawNode* _underlineNode = nullptr;
    int _numberOfLines = 0;
    // The units of the last layout whose placements' wrap states hold (0: it broke by word).
    int _resumableUnits = 0;
    // The first placement the last layout read (the one before the unit it went on from).
    int _layoutReadFrom = 0;
    int _lengthOfString = 0;
    float _lineHeight = 0.0f;
    float _lineSpacing = 0.0f;
    float _additionalKerning = 0.0f;
    float _maxLineWidth = 0.0f;
    float _labelWidth = 0.0f;
    float _labelHeight = 0.0f;
    float _textDesiredHeight = 0.0f;
    float _textAdvance = 0.0f; // see getTextAdvance
    float _letterOffsetY = 0.0f;
    float _tailoredTopY = 0.0f;
    float _tailoredBottomY = 0.0f;
    float _bmFontSize = -1.0f;
    float _bmfontScale = 1.0f;
    HorizontalAlignment _hAlignment = HorizontalAlignment::LEFT;
    VerticalAlignment _vAlignment = VerticalAlignment::TOP;
    Overflow _overflow = Overflow::NONE;
    LabelEffectType _currLabelEffect = LabelEffectType::NORMAL;
    Color4B _textColor = Color4B::WHITE;
    // What the quads were last coloured with (see quadColor).
    Color4B _quadColor;
    BlendFunc _blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // Whether the pages' atlases hold the quads of the last layout (writeAtlasQuads), and whether
    // letters handed out since that layout may have edited them: the atlases are then what is
    // drawn.
    bool _atlasQuadsWritten = false;
    bool _atlasQuadsEdited = false;
    bool _quadsCarryTextColor = false;
    bool _lineBreakWithoutSpaces = false;
    bool _enableWrap = true;
    bool _shadowEnabled = false;
    bool _insideBounds = true;
    bool _isOpacityModifyRGB = false;

    LineRecord _drawnLineRecord;

    // What the frame's text does not read.
    std::string _bmFontPath;
    TTFConfig _fontConfig;
    int _outlineSize = 0;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12.0f;
    Size _labelDimensions;

    Color4F _effectColorF = Color4F::BLACK;
    Color4F _textColorF = Color4F::WHITE;

    QuadCommand _quadCommand;
    // The commands of glyph pages after the first (bitmap fonts with several page images).
    std::vector<QuadCommand> _pageQuadCommands;
    CustomCommand _customCommand;
    Mat4 _shadowTransform;
    GLint _uniformEffectColor = -1;
    GLint _uniformTextColor = -1;

    bool _useDistanceField = false;
    bool _useA8Shader = false;
    bool _shadowDirty = false;
    Size _shadowOffset;
    Color4F _shadowColor4F;
    Color3B _shadowColor3B;
    uint8_t _shadowOpacity = 0;
    float _shadowBlurRadius = 0.0f;

    bool _clipEnabled = false;
    bool _blendFuncDirty = false;

    // Held by the label as well as by the dispatcher: a dispatcher emptied by its
    // removeAllEventListeners lets go of them while the label may still remove them.
    RefPtr<EventListenerCustom> _purgeTextureListener;
    RefPtr<EventListenerCustom> _resetTextureListener;

    float _originalFontSize = 0.0f;

    bool _boldEnabled = false;
    bool _strikethroughEnabled = false;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(Label);
};

} // namespace engine
