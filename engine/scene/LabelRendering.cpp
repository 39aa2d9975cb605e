// How an engine::Label looks and reaches the renderer: text colour, the effects and the program
// they select, the system-font sprites, the underline, the quad colours, and visit/draw with the
// two-pass drawing of outlines and shadows.
//
// Sections: [PROGRAM] [EFFECTS] [FONT DEFINITION] [SYSTEM FONT] [COLOUR] [VISIT AND DRAW]
#include <GLES2/gl2.h>

#include <algorithm>
#include <new>

#include "foundation/base/Macros.h"
#include "foundation/base/Utils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/Camera.h"
#include "scene/DrawNode.h"
#include "scene/FontAtlas.h"
#include "scene/Label.h"
#include "scene/SceneHost.h"
#include "scene/SpriteBatchNode.h"

namespace engine {

namespace {

// Uniforms take each channel as a fraction of 1, so 255 becomes 1.0 and 51 becomes 0.2.
Color4F labelRenderingColorF(const Color4B& color)
{
    return Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

// Whether every channel's product of two colours is a whole eighth-bit value: one of the two is
// 0 or 255 in each. Then the product in a vertex is what the program's multiplication gave.
bool labelRenderingExactProduct(const Color4B& a, const Color4B& b)
{
    // 255 by 90 gives 90 and 0 by 90 gives 0, both whole. 200 by 100 gives 78.43, which a byte
    // would cut to 78, so such a pair fails the test.
    const auto exact = [](uint8_t x, uint8_t y) { return x == 0 || x == 255 || y == 0 || y == 255; };
    return exact(a.r, b.r) && exact(a.g, b.g) && exact(a.b, b.b) && exact(a.a, b.a);
}

// The product is taken in unsigned, wide enough for 255 * 255, and the division drops the
// fraction: 200 and 100 give 20000 / 255 = 78. A factor of 255 leaves the other value unchanged.
uint8_t labelRenderingProduct(uint8_t x, uint8_t y)
{
    return static_cast<uint8_t>(static_cast<unsigned>(x) * y / 255u);
}

// Writes one laid-out quad's four vertices, at depth 0 in label space, through `place` (label
// space to where the vertices go).
template <typename Place>
inline void labelRenderingWriteQuad(const Label::LetterQuad& in, const Color4B& color, const Place& place,
                                    VertexQuad& out)
{
    // v0 belongs to the top edge and v1 to the bottom one, as u0 and u1 belong to left and right.
    // Swapping a pair would mirror the glyph.
    out.tl.vertices = place(in.left, in.top);
    out.tl.colors = color;
    out.tl.texCoords = {in.u0, in.v0};
    out.bl.vertices = place(in.left, in.bottom);
    out.bl.colors = color;
    out.bl.texCoords = {in.u0, in.v1};
    out.tr.vertices = place(in.right, in.top);
    out.tr.colors = color;
    out.tr.texCoords = {in.u1, in.v0};
    out.br.vertices = place(in.right, in.bottom);
    out.br.colors = color;
    out.br.texCoords = {in.u1, in.v1};
}

// A page's writer (QuadWriterCommand::WriteQuads): its quads transformed as the renderer
// transforms a quad command's (the same sums in the same order), straight into the batch. Most
// labels carry a plain translation.
void labelRenderingWritePage(const void* source, ssize_t quadCount, const Mat4& modelView, VertexQuad* out)
{
    // Runs when the renderer fills its batch, not when the command is queued, so the colour and
    // the quads are those the page holds at that moment. The source must be the PageQuads given to
    // the command in addPageQuadCommands.
    const auto& page = *static_cast<const Label::PageQuads*>(source);
    const Label::LetterQuad* in = page.quads.data();
    const Color4B color = page.color;
    // A layout between a visit and the render (a label visited twice) may leave fewer quads than
    // the command was queued with: the rest are written empty.
    const auto count = std::min(static_cast<size_t>(quadCount), page.quads.size());
    // The renderer expects quadCount quads in any case. With 10 queued and 7 left, entries 7 to 9
    // are overwritten here, so that nothing already in the batch memory is drawn.
    for (size_t i = count; i < static_cast<size_t>(quadCount); ++i)
        out[i] = VertexQuad();
    const float* m = modelView.m;
    // The matrix is stored by columns: elements 12 to 14 are the translation and the nine tested
    // here are the rotation and scale. The comparison is exact, so a matrix that is only nearly
    // the identity takes the general path.
    const bool linearIsIdentity = m[0] == 1.0f && m[1] == 0.0f && m[2] == 0.0f && m[4] == 0.0f &&
                                  m[5] == 1.0f && m[6] == 0.0f && m[8] == 0.0f && m[9] == 0.0f &&
                                  m[10] == 1.0f;
    if (linearIsIdentity) {
        // Adding 0.0f turns a translation of -0.0 into +0.0, as the sum in the general path does.
        const float tx = m[12], ty = m[13], tz = 0.0f + m[14];
        const auto place = [tx, ty, tz](float x, float y) { return Vec3(x + tx, y + ty, tz); };
        for (size_t i = 0; i < count; ++i)
            labelRenderingWriteQuad(in[i], color, place, out[i]);
    } else {
        // The depth terms stay in the sums although z is 0, which keeps the additions the same as
        // the renderer's own.
        const auto place = [m](float x, float y) {
            const float z = 0.0f;
            return Vec3(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                        m[2] * x + m[6] * y + m[10] * z + m[14]);
        };
        for (size_t i = 0; i < count; ++i)
            labelRenderingWriteQuad(in[i], color, place, out[i]);
    }
}

} // namespace

// The opacity is held between 0 and 1 before it is scaled, so the cast cannot wrap: 1.5 gives 255
// and -0.2 gives 0.
uint8_t labelShadowAlpha(float opacity)
{
    return static_cast<uint8_t>(utils::clampToInt(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
}

// ---- [PROGRAM] ----------------------------------------------------------------------------------

void Label::selectShaderProgram()
{
    // Picks the program from the effect, the kind of glyph texture and the shadow. A null name
    // leaves the current program state in place, as happens for a glow on a font without a
    // distance field.
    const char* programName = nullptr;
    bool effectUniform = false;
    switch (_currLabelEffect) {
    case LabelEffectType::NORMAL:
        if (_useDistanceField)
            programName = GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
        else if (_useA8Shader)
            programName = GLProgram::SHADER_NAME_LABEL_NORMAL;
        else if (_shadowEnabled)
            programName = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
        else
            programName = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
        break;
    case LabelEffectType::OUTLINE:
        programName = GLProgram::SHADER_NAME_LABEL_OUTLINE;
        effectUniform = true;
        break;
    case LabelEffectType::GLOW:
        if (_useDistanceField) {
            programName = GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
            effectUniform = true;
        }
        break;
    default:
        return;
    }
    if (programName) {
        if (GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(programName)) {
            setGLProgramState(state);
            // Remembered so that canBatchText can tell whether the node still uses the program
            // chosen here. A state set on the node by other code makes the two differ and keeps
            // the label out of the batched path.
            _selectedProgramState = state;
        }
    }
    // Text without an effect of its own program may be drawn batched (canBatchText).
    const char* batchName = nullptr;
    if (_currLabelEffect == LabelEffectType::NORMAL && _useDistanceField)
        batchName = GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL_NO_MVP;
    else if (_currLabelEffect == LabelEffectType::NORMAL && _useA8Shader)
        batchName = GLProgram::SHADER_NAME_LABEL_NORMAL_NO_MVP;
    // Reset on each pass that gets here, so a label that moves from plain text to an outline or a
    // glow does not keep a batch program from before.
    _batchProgramState = batchName ? GLProgramState::getOrCreateWithGLProgramName(batchName) : nullptr;
    // Uniform locations belong to one program, so they are looked up again from the program now in
    // use. onDraw and onDrawShadow rely on them.
    GLProgram* program = getGLProgram();
    if (!program)
        return;
    if (effectUniform)
        _uniformEffectColor = program->getUniformLocation("u_effectColor");
    _uniformTextColor = program->getUniformLocation("u_textColor");
}

// ---- [EFFECTS] ----------------------------------------------------------------------------------

void Label::setTextColor(const Color4B& color)
{
    // A system font has its colour baked into the texture, so a change needs a new layout. Other
    // labels pick the colour up when drawn, from the uniform or from the vertices that draw
    // rewrites.
    if (_currentLabelType == LabelKind::SYSTEM_FONT && _textColor != color)
        _contentDirty = true;
    _textColor = color;
    _textColorF = labelRenderingColorF(color);
}

// A size of zero or less is ignored unless an outline is already on. A TTF label gets its outline
// from the font configuration, so a new size loads a new one, while a new colour alone only
// changes the uniform. Other labels switch the effect here and are laid out again.
void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    if (outlineSize <= 0 && _currLabelEffect != LabelEffectType::OUTLINE)
        return;
    if (_currentLabelType == LabelKind::TTF) {
        _effectColorF = labelRenderingColorF(outlineColor);
        if (outlineSize > 0 && _fontConfig.outlineSize != outlineSize) {
            // Changed on a copy: setTTFConfig receives the whole new configuration while
            // _fontConfig still holds the old one.
            TTFConfig config = _fontConfig;
            config.outlineSize = outlineSize;
            setTTFConfig(config);
        }
    } else if (_effectColorF != outlineColor || _outlineSize != outlineSize) {
        _effectColorF = labelRenderingColorF(outlineColor);
        _currLabelEffect = LabelEffectType::OUTLINE;
        _contentDirty = true;
    }
    _outlineSize = outlineSize;
}

// Only TTF labels can glow, since the glow program reads a distance field. A font without one is
// loaded again with the field on and the outline size at 0.
void Label::enableGlow(const Color4B& glowColor)
{
    if (_currentLabelType != LabelKind::TTF)
        return;
    if (!_fontConfig.distanceFieldEnabled) {
        TTFConfig config = _fontConfig;
        config.outlineSize = 0;
        config.distanceFieldEnabled = true;
        setTTFConfig(config);
        _contentDirty = true;
    }
    // Set before updateShaderProgram, because the choice of program depends on the effect.
    _currLabelEffect = LabelEffectType::GLOW;
    _effectColorF = labelRenderingColorF(glowColor);
    updateShaderProgram();
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int /*blurRadius*/)
{
    // These fields come first because createShadowSpriteForSystemFont reads the colour, the
    // opacity and the offset from them.
    _shadowEnabled = true;
    _shadowDirty = true;
    _shadowOffset = offset;
    _shadowColor3B = Color3B(shadowColor.r, shadowColor.g, shadowColor.b);
    _shadowOpacity = shadowColor.a;

    // Only a system-font label that is up to date has its shadow sprite changed here. With a
    // layout pending, the text sprite is about to be replaced and a shadow made from it would be
    // stale.
    if (!_systemFontDirty && !_contentDirty && _textSprite) {
        const FontDefinition fontDef = buildFontDefinition();
        if (_shadowNode) {
            // _shadowColor4F still holds the previous colour at this point, which is why it is
            // assigned only after this block. A new colour needs a new sprite, as it may be baked
            // into the texture; a new offset just moves the sprite.
            if (shadowColor != _shadowColor4F) {
                _shadowNode = nullptr;
                createShadowSpriteForSystemFont(fontDef);
            } else {
                _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
            }
        } else {
            createShadowSpriteForSystemFont(fontDef);
        }
    }

    _shadowColor4F = labelRenderingColorF(shadowColor);
    // These labels now leave the quad commands for onDraw, which passes the transform as uniforms,
    // so they need the program that applies the matrix.
    if (_currentLabelType == LabelKind::BMFONT || _currentLabelType == LabelKind::CHARMAP) {
        if (GLProgramState* state =
                GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR))
            setGLProgramState(state);
    }
}

void Label::enableItalics()
{
    // The slant is a skew of the whole node by 12 degrees, not another font, so it also replaces
    // any skew set on the label before.
    setRotationSkewX(12.0f);
}

// The early return keeps a second call from adding another point of kerning. The white given to
// enableShadow is not what onDraw uses: while _boldEnabled is set, it draws the copy in the text
// colour.
void Label::enableBold()
{
    if (_boldEnabled)
        return;
    // The bold look is a second copy of the text drawn 0.9 points to the right.
    enableShadow(Color4B::WHITE, Size(0.9f, 0.0f), 0);
    if (_currentLabelType != LabelKind::SYSTEM_FONT) {
        _additionalKerning += 1.0f;
        _contentDirty = true;
    }
    _boldEnabled = true;
}

void Label::enableUnderline()
{
    if (_underlineNode)
        return;
    _underlineNode = DrawNode::create();
    if (_underlineNode) {
        // The large local order puts the line after the text and after children with a lower
        // order. The line itself is drawn by redrawUnderline, hence the new layout asked for here.
        addChild(_underlineNode, 100000);
        _contentDirty = true;
    }
}

// Shares the underline's node: the flag only makes redrawUnderline raise the line to the middle of
// the text, so a label shows one or the other, not both.
void Label::enableStrikethrough()
{
    if (_strikethroughEnabled)
        return;
    enableUnderline();
    _strikethroughEnabled = true;
}

void Label::disableEffect()
{
    disableEffect(LabelEffectType::ALL);
}

void Label::disableEffect(LabelEffectType effect)
{
    switch (effect) {
    case LabelEffectType::NORMAL:
        break;
    case LabelEffectType::OUTLINE:
        if (_currLabelEffect == LabelEffectType::OUTLINE) {
            if (_currentLabelType == LabelKind::TTF) {
                // The outline is part of the loaded glyphs of a TTF label, so the font is set
                // again without it. Other labels only need the new layout.
                TTFConfig config = _fontConfig;
                config.outlineSize = 0;
                setTTFConfig(config);
            }
            _currLabelEffect = LabelEffectType::NORMAL;
            _contentDirty = true;
        }
        break;
    case LabelEffectType::SHADOW:
        if (_shadowEnabled) {
            _shadowEnabled = false;
            _shadowNode = nullptr;
            updateShaderProgram();
        }
        break;
    case LabelEffectType::GLOW:
        if (_currLabelEffect == LabelEffectType::GLOW) {
            // The font keeps its distance field, so selectShaderProgram goes from the glow program
            // to the plain distance field one and the glyphs need not be loaded again.
            _currLabelEffect = LabelEffectType::NORMAL;
            updateShaderProgram();
        }
        break;
    case LabelEffectType::ITALICS:
        setRotationSkewX(0.0f);
        break;
    case LabelEffectType::BOLD:
        // Only a bold label gave itself the extra point of kerning.
        if (_boldEnabled) {
            _boldEnabled = false;
            _additionalKerning -= 1.0f;
            disableEffect(LabelEffectType::SHADOW);
        }
        break;
    case LabelEffectType::UNDERLINE:
        if (_underlineNode)
            removeChild(_underlineNode, true);
        break;
    case LabelEffectType::STRIKETHROUGH:
        _strikethroughEnabled = false;
        disableEffect(LabelEffectType::UNDERLINE);
        break;
    case LabelEffectType::ALL:
        disableEffect(LabelEffectType::SHADOW);
        disableEffect(LabelEffectType::GLOW);
        disableEffect(LabelEffectType::OUTLINE);
        disableEffect(LabelEffectType::ITALICS);
        disableEffect(LabelEffectType::BOLD);
        disableEffect(LabelEffectType::UNDERLINE);
        disableEffect(LabelEffectType::STRIKETHROUGH);
        break;
    }
}

// ---- [FONT DEFINITION] --------------------------------------------------------------------------

FontDefinition Label::buildFontDefinition()
{
    // Gathers the label's settings for drawing the text into a texture. The shadow is switched off
    // because it is a sprite of its own, made by createShadowSpriteForSystemFont from this same
    // definition.
    FontDefinition fontDef;
    fontDef._fontName = _systemFont;
    fontDef._fontSize = utils::clampToInt(_systemFontSize);
    fontDef._alignment = _hAlignment;
    fontDef._vertAlignment = _vAlignment;
    fontDef._dimensions = Size(_labelWidth, _labelHeight);
    fontDef._fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
    fontDef._fontAlpha = _textColor.a;
    fontDef._shadow._shadowEnabled = false;
    // Both tests are needed: an outline of size 0 may leave the effect set, and it must not
    // produce a stroke.
    if (_currLabelEffect == LabelEffectType::OUTLINE && _outlineSize > 0) {
        fontDef._stroke._strokeEnabled = true;
        fontDef._stroke._strokeSize = static_cast<float>(_outlineSize);
        fontDef._stroke._strokeColor =
            Color3B(static_cast<uint8_t>(_effectColorF.r * 255), static_cast<uint8_t>(_effectColorF.g * 255),
                    static_cast<uint8_t>(_effectColorF.b * 255));
        fontDef._stroke._strokeAlpha = static_cast<uint8_t>(_effectColorF.a * 255);
    } else {
        fontDef._stroke._strokeEnabled = false;
    }
    return fontDef;
}

// The reverse of buildFontDefinition, passing through the setters so that each one marks what it
// changes. A definition without a stroke or a shadow leaves those the label already has.
void Label::applyFontDefinition(const FontDefinition& textDefinition)
{
    _systemFont = textDefinition._fontName;
    _systemFontSize = static_cast<float>(textDefinition._fontSize);
    _hAlignment = textDefinition._alignment;
    _vAlignment = textDefinition._vertAlignment;
    setDimensions(textDefinition._dimensions.width, textDefinition._dimensions.height);
    Color4B textColor(textDefinition._fontFillColor);
    textColor.a = textDefinition._fontAlpha;
    setTextColor(textColor);
    if (textDefinition._stroke._strokeEnabled && textDefinition._stroke._strokeSize > 0.0f) {
        Color4B outlineColor(textDefinition._stroke._strokeColor);
        outlineColor.a = textDefinition._stroke._strokeAlpha;
        enableOutline(outlineColor, utils::clampToInt(textDefinition._stroke._strokeSize));
    }
    // Only the shadow's opacity is taken over, its colour being black. An opacity of 1 gives alpha
    // 255.
    if (textDefinition._shadow._shadowEnabled)
        enableShadow(Color4B(0, 0, 0, labelShadowAlpha(textDefinition._shadow._shadowOpacity)),
                     textDefinition._shadow._shadowOffset,
                     utils::clampToInt(textDefinition._shadow._shadowBlur));
}

// ---- [SYSTEM FONT] ------------------------------------------------------------------------------

void Label::createSpriteForSystemFont(const FontDefinition& fontDef)
{
    // From here on the label counts as system-font text, so that setTextColor, for one, asks for a
    // new layout.
    _currentLabelType = LabelKind::SYSTEM_FONT;
    // adopt takes over the reference that new creates, so the texture is released on each way out
    // of this method unless the sprite holds it.
    auto texture = RefPtr<Texture2D>::adopt(new (std::nothrow) Texture2D());
    if (!texture)
        return;
    texture->initWithString(getString().c_str(), fontDef);
    _textSprite = Sprite::createWithTexture(texture);
    if (!_textSprite)
        return;
    // The sprite is not among the label's children: drawSelf visits it directly. Camera mask, draw
    // order and displayed colour therefore do not reach it through the node tree and are copied
    // here, then kept equal by the label's setters.
    _textSprite->setCameraMask(getCameraMask());
    _textSprite->setGlobalZOrder(getGlobalZOrder());
    _textSprite->setAnchorPoint(Vec2::ZERO);
    // The label takes the size of the rendered text, so its anchor and bounds follow the texture.
    setContentSize(_textSprite->getContentSize());
    // Only a blend function set through setBlendFunc is passed on. Otherwise the sprite keeps the
    // one it chose for its texture.
    if (_blendFuncDirty)
        _textSprite->setBlendFunc(_blendFunc);
    _textSprite->updateDisplayedColor(_displayedColor);
    _textSprite->updateDisplayedOpacity(_displayedOpacity);
}

void Label::createShadowSpriteForSystemFont(const FontDefinition& fontDef)
{
    if (!_textSprite)
        return;
    // Without a stroke and with the same colour and alpha, the shadow would be the same picture,
    // so it shares the text's texture. Any difference means rendering the string a second time.
    if (!fontDef._stroke._strokeEnabled && fontDef._fontFillColor == _shadowColor3B &&
        fontDef._fontAlpha == _shadowOpacity) {
        _shadowNode = Sprite::createWithTexture(_textSprite->getTexture());
    } else {
        FontDefinition shadowFontDefinition = fontDef;
        shadowFontDefinition._fontFillColor = _shadowColor3B;
        shadowFontDefinition._fontAlpha = _shadowOpacity;
        // The stroke keeps its width but takes the shadow's colour, so the shadow of an outlined
        // text is as thick as the text.
        shadowFontDefinition._stroke._strokeColor = _shadowColor3B;
        shadowFontDefinition._stroke._strokeAlpha = _shadowOpacity;
        auto texture = RefPtr<Texture2D>::adopt(new (std::nothrow) Texture2D());
        if (!texture)
            return;
        texture->initWithString(getString().c_str(), shadowFontDefinition);
        _shadowNode = Sprite::createWithTexture(texture);
    }
    if (!_shadowNode)
        return;
    if (_blendFuncDirty)
        _shadowNode->setBlendFunc(_blendFunc);
    _shadowNode->setCameraMask(getCameraMask());
    _shadowNode->setGlobalZOrder(getGlobalZOrder());
    _shadowNode->setAnchorPoint(Vec2::ZERO);
    _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
    _shadowNode->updateDisplayedColor(_displayedColor);
    _shadowNode->updateDisplayedOpacity(_displayedOpacity);
}

void Label::redrawUnderline()
{
    // Needs an underline node, so callers check for one first. Old lines are cleared because
    // drawLine adds to what the node already holds.
    _underlineNode->clear();
    if (_textSprite) {
        const Size spriteSize = _textSprite->getContentSize();
        // The thickness is a sixth of the height, cut to a whole number: a sprite 40 high gets a
        // line of 6.
        _underlineNode->setLineWidth(static_cast<int>(spriteSize.height / 6.0f));
        const float y = _strikethroughEnabled ? spriteSize.height / 2.0f : 0.0f;
        // The line is drawn in the sprite's displayed colour, with an alpha of 1 whatever the
        // text's opacity.
        Color4F color(Color3B(_textSprite->getDisplayedColor()));
        color.a = 1.0f;
        _underlineNode->drawLine(Vec2(0.0f, y), Vec2(spriteSize.width, y), color);
    } else if (_numberOfLines > 0 && _linesWidth.size() >= static_cast<size_t>(_numberOfLines) &&
               _linesOffsetX.size() >= static_cast<size_t>(_numberOfLines)) {
        const float charHeight = _textDesiredHeight / static_cast<float>(_numberOfLines);
        _underlineNode->setLineWidth(static_cast<int>(charHeight / 6.0f));
        for (int i = 0; i < _numberOfLines; ++i) {
            const auto line = static_cast<size_t>(i);
            const float y = (_strikethroughEnabled ? charHeight / 2.0f : 0.0f) +
                            charHeight * static_cast<float>(_numberOfLines - 1 - i);
            _underlineNode->drawLine(Vec2(_linesOffsetX[line], y),
                                     Vec2(_linesOffsetX[line] + _linesWidth[line], y), _textColorF);
        }
    }
}

// ---- [COLOUR] -----------------------------------------------------------------------------------

Color4B Label::quadColor(bool withTextColor) const
{
    // Works in two steps, each cutting to a whole byte. Red 200 at opacity 128, with the opacity
    // multiplied into the colour, becomes 100; a text red of 255 leaves it at 100. The text colour
    // is left out when the program multiplies by it as a uniform.
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_isOpacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255.0f);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255.0f);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255.0f);
    }
    if (withTextColor) {
        color.r = labelRenderingProduct(color.r, _textColor.r);
        color.g = labelRenderingProduct(color.g, _textColor.g);
        color.b = labelRenderingProduct(color.b, _textColor.b);
        color.a = labelRenderingProduct(color.a, _textColor.a);
    }
    return color;
}

bool Label::canBatchText() const
{
    // Batched text has no uniforms of its own, so its colour must fit in the vertices and no
    // effect or shadow may need further passes. Letter sprites rule it out too, since they are
    // updated on the other path. White text under any tint passes; text of 100 under a tint of 200
    // does not.
    return _currentLabelType == LabelKind::TTF && _currLabelEffect == LabelEffectType::NORMAL &&
           !_shadowEnabled && _batchProgramState && getGLProgramState() == _selectedProgramState &&
           _letters.empty() && labelRenderingExactProduct(quadColor(false), _textColor);
}

void Label::writeQuadColor(const Color4B& color, bool withTextColor)
{
    // Recorded even when no atlas is written yet: writeAtlasQuads and addPageQuadCommands take the
    // colour from _quadColor later.
    _quadColor = color;
    _quadsCarryTextColor = withTextColor;
    // The pages' own quads take the colour as they are drawn.
    if (!_atlasQuadsWritten)
        return;
    for (PageQuads& page : _pageQuads) {
        TextureAtlas* textureAtlas = page.atlas;
        const ssize_t count = textureAtlas->getTotalQuads();
        // Writing through getQuads marks the atlas for upload.
        VertexQuad* quads = textureAtlas->getQuads();
        for (ssize_t index = 0; index < count; ++index) {
            quads[index].bl.colors = color;
            quads[index].br.colors = color;
            quads[index].tl.colors = color;
            quads[index].tr.colors = color;
        }
    }
}

void Label::updateColor()
{
    if (_batchNodes.empty())
        return;
    // The quads must match the path that draw will take: with the text colour when batched,
    // without it when the program supplies it. The wrong choice would apply the text colour twice
    // or not at all.
    const bool batched = canBatchText();
    writeQuadColor(quadColor(batched), batched);
}

void Label::setOpacityModifyRGB(bool isOpacityModifyRGB)
{
    if (isOpacityModifyRGB != _isOpacityModifyRGB) {
        _isOpacityModifyRGB = isOpacityModifyRGB;
        updateColor();
    }
}

void Label::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    // The text and shadow sprites are not children, so the colour is handed to them here.
    if (_textSprite) {
        _textSprite->updateDisplayedColor(_displayedColor);
        if (_shadowNode)
            _shadowNode->updateDisplayedColor(_displayedColor);
        // The line under a system-font text is drawn in the sprite's colour, so it has to be drawn
        // again. A change of opacity needs no such step, as that line's alpha is fixed at 1.
        if (_underlineNode)
            _contentDirty = true;
    }
    for (auto& entry : _letters)
        entry.second->updateDisplayedColor(_displayedColor);
}

void Label::updateDisplayedOpacity(uint8_t parentOpacity)
{
    Node::updateDisplayedOpacity(parentOpacity);
    if (_textSprite) {
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
        if (_shadowNode)
            _shadowNode->updateDisplayedOpacity(_displayedOpacity);
    }
    for (auto& entry : _letters)
        entry.second->updateDisplayedOpacity(_displayedOpacity);
}

void Label::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
    // Tells the methods that create the sprites later to use this function, so the setting
    // survives a new layout.
    _blendFuncDirty = true;
    if (_textSprite) {
        _textSprite->setBlendFunc(blendFunc);
        if (_shadowNode)
            _shadowNode->setBlendFunc(blendFunc);
    }
}

void Label::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (_textSprite)
        _textSprite->setCameraMask(mask, applyChildren);
    if (_shadowNode)
        _shadowNode->setCameraMask(mask, applyChildren);
}

void Label::setGlobalZOrder(float globalZOrder)
{
    Node::setGlobalZOrder(globalZOrder);
    if (_textSprite) {
        _textSprite->setGlobalZOrder(globalZOrder);
        if (_shadowNode)
            _shadowNode->setGlobalZOrder(globalZOrder);
    }
}

// ---- [VISIT AND DRAW] ---------------------------------------------------------------------------

void Label::updateLettersTransform()
{
    for (auto& entry : _letters)
        entry.second->updateTransform();
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // An empty label is still visited when it has children, which may have something to draw.
    if (!_visible || (!hasText() && _children.empty()))
        return;
    const bool laidOut = _systemFontDirty || _contentDirty;
    // The layout comes before the transform is worked out because it may change the content size,
    // on which the label's anchor offset depends.
    if (laidOut)
        updateContent();

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // The shadow's transform is found by moving the label by the offset for a moment. The offset
    // thus applies in the parent's space: a label turned by 90 degrees still drops its shadow in
    // the same direction.
    if (hasText() && _shadowEnabled && (_shadowDirty || (flags & FLAGS_DIRTY_MASK))) {
        _position.x += _shadowOffset.width;
        _position.y += _shadowOffset.height;
        // Without the dirty marks getNodeToParentTransform would return the cached matrix. They
        // are set again after the move back so that the shifted matrix is not kept as the label's
        // own.
        _transformDirty = _inverseDirty = true;
        _shadowTransform = parentTransform * getNodeToParentTransform();
        _position.x -= _shadowOffset.width;
        _position.y -= _shadowOffset.height;
        _transformDirty = _inverseDirty = true;
        // The position back may not be the same bytes as before.
        noteTransformChange();
        _shadowDirty = false;
    }

    const bool visibleByCamera = isVisitableByVisitingCamera();
    // Leaves before the matrix is pushed, so there is nothing to pop.
    if (_children.empty() && !_textSprite && !visibleByCamera)
        return;

    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }

    // The label's own drawing falls between two groups of children. Sorting comes first, and index
    // carries the place where the first pass stopped into the second.
    if (!_children.empty()) {
        sortAllChildren();
        size_t index = 0;
        visitChildrenFrom(_children, index, true, renderer, flags);
        drawSelf(visibleByCamera, renderer, flags);
        visitChildrenFrom(_children, index, false, renderer, flags);
    } else {
        drawSelf(visibleByCamera, renderer, flags);
    }

    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    noteDrawnLines(laidOut);
}

void Label::noteDrawnLines(bool laidOut)
{
    // Lists the memory that drawing this label reads, and does so only when the record says it is
    // due.
    LineRecord& record = _drawnLineRecord;
    if (!record.due())
        return;
    record.clear();
    // The label's own fields, then the text, its letters and lines, and each glyph page's quad
    // store and quads (its batch node is not read for them).
    record.noteSpan(&_currentLabelType, &_drawnLineRecord);
    record.note(_utf16Text.data(), _utf16Text.size() * sizeof(char16_t));
    if (!_utf8Stale)
        record.note(_utf8Text.data(), _utf8Text.size());
    // A text that keeps its start is laid out from near its end, and an unchanged one not at all:
    // the placements before are not read.
    const size_t readFrom =
        laidOut ? std::min(static_cast<size_t>(_layoutReadFrom), _lettersInfo.size()) : _lettersInfo.size();
    record.note(_lettersInfo.data() + readFrom, (_lettersInfo.size() - readFrom) * sizeof(LetterPlacement));
    record.note(_linesWidth.data(), _linesWidth.size() * sizeof(float));
    record.note(_linesOffsetX.data(), _linesOffsetX.size() * sizeof(float));
    record.note(_pageQuads.data(), _pageQuads.size() * sizeof(PageQuads));
    for (const PageQuads& page : _pageQuads) {
        record.note(page.atlas, sizeof(TextureAtlas));
        record.note(page.quads.data(), page.quads.size() * sizeof(LetterQuad));
    }
}

void Label::drawSelf(bool visibleByCamera, Renderer* renderer, uint32_t flags)
{
    // The shadow is visited first so that the text covers it. The camera test applies only to text
    // drawn from quads, as the sprites carry a camera mask of their own.
    if (_textSprite) {
        if (_shadowNode)
            _shadowNode->visit(renderer, _modelViewTransform, flags);
        _textSprite->visit(renderer, _modelViewTransform, flags);
    } else if (visibleByCamera && hasText()) {
        draw(renderer, _modelViewTransform, flags);
    }
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_batchNodes.empty() || _lengthOfString < 1)
        return;

    const bool transformUpdated = (flags & FLAGS_TRANSFORM_DIRTY) != 0;
    const Camera* visitingCamera = Camera::getVisitingCamera();
    const Camera* defaultCamera = Camera::getDefaultCamera();
    // _insideBounds is kept between frames and worked out again only when the transform or the
    // view changed. Under a camera other than the default one it is checked each time, because the
    // kept answer may be from another view.
    if (visitingCamera != defaultCamera || transformUpdated ||
        (visitingCamera && visitingCamera->isViewProjectionUpdated()))
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds)
        return;

    if (canBatchText()) {
        // The text colour rides in the vertices: written again only when it changed.
        const Color4B color = quadColor(true);
        if (!_quadsCarryTextColor || color != _quadColor)
            writeQuadColor(color, true);
        addPageQuadCommands(renderer, transform, flags, _batchProgramState);
    } else if (_shadowEnabled || _currentLabelType == LabelKind::TTF ||
               _currentLabelType == LabelKind::SYSTEM_FONT) {
        // The label's own program multiplies by the text colour: the quads hold the plain one.
        if (_quadsCarryTextColor)
            writeQuadColor(quadColor(false), false);
        writeAtlasQuads();
        _customCommand.init(_globalZOrder, transform, flags);
        // The function runs when the renderer reaches the command. The transform is captured by
        // value, since the reference may be gone by then, while the label is captured by pointer
        // and must live until the command has run.
        _customCommand.func = [this, transform, transformUpdated]() { onDraw(transform, transformUpdated); };
        renderer->addCommand(&_customCommand);
    } else {
        addPageQuadCommands(renderer, transform, flags, getGLProgramState());
    }
}

void Label::addPageQuadCommands(Renderer* renderer, const Mat4& transform, uint32_t flags,
                                GLProgramState* programState)
{
    // One command per glyph page, each drawing that page's quads with its own texture.
    const size_t pages = std::min(_batchNodes.size(), _pageQuads.size());
    // While the atlas quads are unedited, the command writes straight from the laid-out quads and
    // the atlas is not filled. Once they are edited, the atlas holds the true quads and ordinary
    // quad commands draw them.
    if (!_atlasQuadsEdited) {
        for (size_t page = 0; page < pages; ++page) {
            PageQuads& quads = _pageQuads[page];
            if (page > 0 && quads.quads.empty())
                continue;
            // The command keeps the address of this page entry and reads it at render time, so the
            // colour is stored in the page and the entry has to stay where it is until then.
            quads.color = _quadColor;
            Texture2D* texture = quads.atlas->getTexture();
            QuadWriterCommand& command = quads.writer;
            command.init(_globalZOrder, texture ? texture->getName() : 0, programState, _blendFunc,
                         labelRenderingWritePage, &quads, static_cast<ssize_t>(quads.quads.size()), transform,
                         flags);
            renderer->addCommand(&command);
        }
        return;
    }
    writeAtlasQuads();
    updateLettersTransform();
    // Page 0 uses _quadCommand, so three pages need two more. The vector grows before the loop
    // because the renderer receives pointers to its elements, and growing it in between would move
    // commands already queued.
    if (_pageQuadCommands.size() + 1 < _batchNodes.size())
        _pageQuadCommands.resize(_batchNodes.size() - 1);
    for (size_t page = 0; page < _batchNodes.size(); ++page) {
        TextureAtlas* textureAtlas = _pageQuads[page].atlas;
        if (page > 0 && textureAtlas->getTotalQuads() == 0)
            continue;
        Texture2D* texture = textureAtlas->getTexture();
        QuadCommand& command = page == 0 ? _quadCommand : _pageQuadCommands[page - 1];
        command.init(_globalZOrder, texture ? texture->getName() : 0, programState, _blendFunc,
                     textureAtlas->getQuads(), textureAtlas->getTotalQuads(), transform, flags);
        renderer->addCommand(&command);
    }
}

void Label::writeAtlasQuads()
{
    // The flag makes this a single copy from the laid-out quads. Running it again would overwrite
    // changes made to the atlas quads since.
    if (_atlasQuadsWritten)
        return;
    _atlasQuadsWritten = true;
    const size_t pages = std::min(_batchNodes.size(), _pageQuads.size());
    for (size_t page = 0; page < pages; ++page) {
        TextureAtlas* atlas = _pageQuads[page].atlas;
        const std::vector<LetterQuad>& quads = _pageQuads[page].quads;
        atlas->removeAllQuads();
        while (atlas->getCapacity() < static_cast<ssize_t>(quads.size())) {
            const ssize_t capacity = atlas->getCapacity();
            _batchNodes[page]->increaseAtlasCapacity();
            // Capacity that did not rise means the growth failed; without this exit the loop would
            // not end.
            if (atlas->getCapacity() <= capacity)
                break;
        }
        // An atlas that could not grow holds the quads that fit.
        const auto count =
            std::min(quads.size(), static_cast<size_t>(std::max<ssize_t>(atlas->getCapacity(), 0)));
        // Writing through getQuads marks the atlas for upload.
        VertexQuad* out = atlas->getQuads();
        const auto place = [](float x, float y) { return Vec3(x, y, 0.0f); };
        for (size_t i = 0; i < count; ++i)
            labelRenderingWriteQuad(quads[i], _quadColor, place, out[i]);
        // The count was set back to 0 by removeAllQuads, so it ends up equal to the quads just
        // written.
        atlas->increaseTotalQuadsWith(static_cast<ssize_t>(count));
    }
}

void Label::onDraw(const Mat4& transform, bool /*transformUpdated*/)
{
    // Draws in up to three passes over the same quads: shadow, outline, then text. Later passes
    // cover earlier ones, so their order is the stacking order.
    GLProgram* glProgram = getGLProgram();
    if (!glProgram)
        return;
    glProgram->use();
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    if (_shadowEnabled)
        onDrawShadow(glProgram, _boldEnabled ? _textColorF : _shadowColor4F);

    // Set after the shadow pass, which leaves the shadow's transform in the program. The colour
    // uniforms below are replaced for the same reason.
    glProgram->setUniformsForBuiltins(transform);
    updateLettersTransform();

    if (_currentLabelType == LabelKind::TTF) {
        switch (_currLabelEffect) {
        case LabelEffectType::OUTLINE:
            // The outline first, then the glyphs over it with the outline faded out.
            glProgram->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g,
                                                _textColorF.b, _textColorF.a);
            glProgram->setUniformLocationWith4f(_uniformEffectColor, _effectColorF.r, _effectColorF.g,
                                                _effectColorF.b, _effectColorF.a);
            for (const PageQuads& page : _pageQuads)
                page.atlas->drawQuads();
            glProgram->setUniformLocationWith4f(_uniformEffectColor, _effectColorF.r, _effectColorF.g,
                                                _effectColorF.b, 0.0f);
            break;
        case LabelEffectType::GLOW:
            glProgram->setUniformLocationWith4f(_uniformEffectColor, _effectColorF.r, _effectColorF.g,
                                                _effectColorF.b, _effectColorF.a);
            glProgram->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g,
                                                _textColorF.b, _textColorF.a);
            break;
        case LabelEffectType::NORMAL:
            glProgram->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g,
                                                _textColorF.b, _textColorF.a);
            break;
        default:
            break;
        }
    }

    // The last pass for each kind of label. For an outline it is the second drawing of the quads,
    // with the effect colour's alpha at 0.
    for (const PageQuads& page : _pageQuads)
        page.atlas->drawQuads();
}

void Label::onDrawShadow(GLProgram* glProgram, const Color4F& shadowColor)
{
    if (_currentLabelType == LabelKind::TTF) {
        // The effect colour's location is looked up only for programs that have that uniform, so
        // it is used only for these effects. The outline or glow then takes the shadow's colour as
        // well.
        if (_currLabelEffect == LabelEffectType::OUTLINE || _currLabelEffect == LabelEffectType::GLOW)
            glProgram->setUniformLocationWith4f(_uniformEffectColor, shadowColor.r, shadowColor.g,
                                                shadowColor.b, shadowColor.a);
        glProgram->setUniformLocationWith4f(_uniformTextColor, shadowColor.r, shadowColor.g, shadowColor.b,
                                            shadowColor.a);
        glProgram->setUniformsForBuiltins(_shadowTransform);
        updateLettersTransform();
        for (const PageQuads& page : _pageQuads)
            page.atlas->drawQuads();
        return;
    }
    // Without a text colour uniform the shadow's colour has to come through the node's own colour,
    // which is saved here and restored after the quads are drawn.
    const Color3B oldColor = _realColor;
    const uint8_t oldOpacity = _displayedOpacity;
    // quadColor reads _displayedOpacity, so it is replaced before setColor. For the same reason
    // the old opacity is put back before the old colour at the end.
    _displayedOpacity = static_cast<uint8_t>(shadowColor.a * 255.0f);
    setColor(Color3B(static_cast<uint8_t>(shadowColor.r * 255.0f),
                     static_cast<uint8_t>(shadowColor.g * 255.0f),
                     static_cast<uint8_t>(shadowColor.b * 255.0f)));
    glProgram->setUniformsForBuiltins(_shadowTransform);
    updateLettersTransform();
    for (const PageQuads& page : _pageQuads)
        page.atlas->drawQuads();
    _displayedOpacity = oldOpacity;
    setColor(oldColor);
}

} // namespace engine
