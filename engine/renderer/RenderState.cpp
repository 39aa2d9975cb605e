// Render states and state blocks: the chain bind, the default block's restore and the
// ".material" words of the render-state keys.
#include "renderer/RenderState.h"

#include <cctype>
#include <new>

#include "foundation/base/Prefetch.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {

std::string renderStateUpperCase(const std::string& word)
{
    std::string upper(word);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char outside ASCII can hold.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Matches the word whatever its case, so "src_alpha" and "SRC_ALPHA" both give Blend::SRC_ALPHA.
// An unknown or empty word falls through the table and reads as ONE, with nothing reported.
RenderState::Blend renderStateParseBlend(const std::string& word)
{
    using Blend = RenderState::Blend;
    static const struct {
        const char* word;
        Blend blend;
    } kWords[] = {
        {"ZERO", Blend::ZERO},
        {"ONE", Blend::ONE},
        {"SRC_COLOR", Blend::SRC_COLOR},
        {"ONE_MINUS_SRC_COLOR", Blend::ONE_MINUS_SRC_COLOR},
        {"DST_COLOR", Blend::DST_COLOR},
        {"ONE_MINUS_DST_COLOR", Blend::ONE_MINUS_DST_COLOR},
        {"SRC_ALPHA", Blend::SRC_ALPHA},
        {"ONE_MINUS_SRC_ALPHA", Blend::ONE_MINUS_SRC_ALPHA},
        {"DST_ALPHA", Blend::DST_ALPHA},
        {"ONE_MINUS_DST_ALPHA", Blend::ONE_MINUS_DST_ALPHA},
        {"CONSTANT_ALPHA", Blend::CONSTANT_ALPHA},
        {"ONE_MINUS_CONSTANT_ALPHA", Blend::ONE_MINUS_CONSTANT_ALPHA},
        {"SRC_ALPHA_SATURATE", Blend::SRC_ALPHA_SATURATE},
    };
    const std::string upper = renderStateUpperCase(word);
    for (const auto& entry : kWords) {
        if (upper == entry.word)
            return entry.blend;
    }
    return Blend::ONE;
}

RenderState::DepthFunction renderStateParseDepthFunction(const std::string& word)
{
    using Func = RenderState::DepthFunction;
    static const struct {
        const char* word;
        Func func;
    } kWords[] = {
        {"NEVER", Func::NEVER},   {"LESS", Func::LESS},       {"EQUAL", Func::EQUAL},
        {"LEQUAL", Func::LEQUAL}, {"GREATER", Func::GREATER}, {"NOTEQUAL", Func::NOTEQUAL},
        {"GEQUAL", Func::GEQUAL}, {"ALWAYS", Func::ALWAYS},
    };
    const std::string upper = renderStateUpperCase(word);
    for (const auto& entry : kWords) {
        if (upper == entry.word)
            return entry.func;
    }
    // An unknown word gives LESS, the default function, so setDepthFunction then clears the
    // block's depth function bit instead of setting it.
    return Func::LESS;
}

// Two sides are compared by name and everything else, "BACK" included, gives BACK. As BACK is the
// default, an unknown word leaves the block naming no side.
RenderState::CullFaceSide renderStateParseCullFaceSide(const std::string& word)
{
    const std::string upper = renderStateUpperCase(word);
    if (upper == "FRONT")
        return RenderState::CullFaceSide::FRONT;
    if (upper == "FRONT_AND_BACK")
        return RenderState::CullFaceSide::FRONT_AND_BACK;
    return RenderState::CullFaceSide::BACK;
}

RenderState::FrontFace renderStateParseFrontFace(const std::string& word)
{
    return renderStateUpperCase(word) == "CW" ? RenderState::FrontFace::CW : RenderState::FrontFace::CCW;
}

// The cast works because the enumerators carry the GL constants themselves. A Blend value added
// without its GL number would reach glBlendFunc as it stands.
inline GLenum renderStateGL(RenderState::Blend blend)
{
    return static_cast<GLenum>(blend);
}

} // namespace

// ---- [STATE BLOCK] ------------------------------------------------------------------------------

RenderState::StateBlock* RenderState::StateBlock::_defaultState = nullptr;
uint64_t RenderState::StateBlock::s_changeCount = 0;

// The block comes back autoreleased, so a caller that wants to keep it must retain it. Null when
// the allocation fails.
RenderState::StateBlock* RenderState::StateBlock::create()
{
    auto* state = new (std::nothrow) StateBlock();
    if (state)
        state->autorelease();
    return state;
}

void RenderState::StateBlock::bind()
{
    // Restoring comes first: states that an earlier block changed and this one does not name go
    // back to their defaults. If the last block turned the depth test off and this one names just
    // culling, restore enables the depth test again and bindNoRestore then sets the culling.
    restore(_settings.bits);
    bindNoRestore();
}

void RenderState::StateBlock::bindNoRestore() const
{
    bindSettings(_settings);
}

// Applies the settings whose bits are set and leaves the rest of GL alone. Each value is compared
// with the default block's shadow first, so a value GL already has costs no GL call. This holds
// only while the shadow matches GL, so code that changes these states directly must also tell the
// shadow.
void RenderState::StateBlock::bindSettings(const Settings& settings)
{
    if (!_defaultState)
        return;
    Settings& shadow = _defaultState->_settings;

    if ((settings.bits & RS_BLEND) && settings.blendEnabled != shadow.blendEnabled) {
        if (settings.blendEnabled)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        shadow.blendEnabled = settings.blendEnabled;
    }
    // The factors go to GL as a pair, so a difference in either one sends both.
    if ((settings.bits & RS_BLEND_FUNC) &&
        (settings.blendSrc != shadow.blendSrc || settings.blendDst != shadow.blendDst)) {
        GL::blendFunc(renderStateGL(settings.blendSrc), renderStateGL(settings.blendDst));
        shadow.blendSrc = settings.blendSrc;
        shadow.blendDst = settings.blendDst;
        // The state cache switches blending on along with any factors but GL_ONE, GL_ZERO (and
        // tells the shadow): a block that also asks for blending off must keep it off.
        if ((settings.bits & RS_BLEND) && shadow.blendEnabled != settings.blendEnabled) {
            glDisable(GL_BLEND);
            shadow.blendEnabled = settings.blendEnabled;
        }
    }
    if ((settings.bits & RS_CULL_FACE) && settings.cullFaceEnabled != shadow.cullFaceEnabled) {
        if (settings.cullFaceEnabled)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        shadow.cullFaceEnabled = settings.cullFaceEnabled;
    }
    if ((settings.bits & RS_CULL_FACE_SIDE) && settings.cullFaceSide != shadow.cullFaceSide) {
        glCullFace(static_cast<GLenum>(settings.cullFaceSide));
        shadow.cullFaceSide = settings.cullFaceSide;
    }
    if ((settings.bits & RS_FRONT_FACE) && settings.frontFace != shadow.frontFace) {
        glFrontFace(static_cast<GLenum>(settings.frontFace));
        shadow.frontFace = settings.frontFace;
    }
    if ((settings.bits & RS_DEPTH_TEST) && settings.depthTestEnabled != shadow.depthTestEnabled) {
        if (settings.depthTestEnabled)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        shadow.depthTestEnabled = settings.depthTestEnabled;
    }
    if ((settings.bits & RS_DEPTH_WRITE) && settings.depthWriteEnabled != shadow.depthWriteEnabled) {
        glDepthMask(settings.depthWriteEnabled ? GL_TRUE : GL_FALSE);
        shadow.depthWriteEnabled = settings.depthWriteEnabled;
    }
    if ((settings.bits & RS_DEPTH_FUNC) && settings.depthFunction != shadow.depthFunction) {
        glDepthFunc(static_cast<GLenum>(settings.depthFunction));
        shadow.depthFunction = settings.depthFunction;
    }

    // The bits are added even where no GL call was needed. They tell the next restore which states
    // may be away from their defaults.
    shadow.bits |= settings.bits;
}

// Puts back to its default each state that the shadow marks as changed and that overrideBits does
// not name. The named ones are skipped because the caller is about to bind them, which avoids
// setting a state twice.
void RenderState::StateBlock::restore(uint32_t overrideBits)
{
    // Leaves early when every changed state is going to be overridden. With blend and depth test
    // marked in the shadow and both in overrideBits, the masked bits equal the shadow's bits and
    // nothing is restored. A shadow with no bits also ends here.
    if (!_defaultState || (_defaultState->_settings.bits & overrideBits) == _defaultState->_settings.bits)
        return;
    Settings& shadow = _defaultState->_settings;

    // The shadow's bits are read afresh for every setting: the state cache's blendFunc writes
    // into them.
    auto pending = [&shadow, overrideBits](uint32_t bit) {
        return (shadow.bits & bit) != 0 && (overrideBits & bit) == 0;
    };

    if (pending(RS_BLEND)) {
        glEnable(GL_BLEND);
        shadow.bits &= ~RS_BLEND;
        shadow.blendEnabled = true;
    }
    if (pending(RS_BLEND_FUNC)) {
        GL::blendFunc(GL_ONE, GL_ZERO);
        // When the cache already holds GL_ONE, GL_ZERO it issues nothing, and GL keeps the
        // factors of the last blending it had; blending may have just been switched on above.
        glBlendFunc(GL_ONE, GL_ZERO);
        shadow.bits &= ~RS_BLEND_FUNC;
        shadow.blendSrc = Blend::ONE;
        shadow.blendDst = Blend::ZERO;
    }
    if (pending(RS_CULL_FACE)) {
        glDisable(GL_CULL_FACE);
        shadow.bits &= ~RS_CULL_FACE;
        shadow.cullFaceEnabled = false;
    }
    if (pending(RS_CULL_FACE_SIDE)) {
        glCullFace(GL_BACK);
        shadow.bits &= ~RS_CULL_FACE_SIDE;
        shadow.cullFaceSide = CullFaceSide::BACK;
    }
    if (pending(RS_FRONT_FACE)) {
        glFrontFace(GL_CCW);
        shadow.bits &= ~RS_FRONT_FACE;
        shadow.frontFace = FrontFace::CCW;
    }
    if (pending(RS_DEPTH_TEST)) {
        glEnable(GL_DEPTH_TEST);
        shadow.bits &= ~RS_DEPTH_TEST;
        shadow.depthTestEnabled = true;
    }
    // Depth writing defaults to off, while blending and the depth test default to on. These
    // defaults must agree with the conditions the setters pass to updateBit.
    if (pending(RS_DEPTH_WRITE)) {
        glDepthMask(GL_FALSE);
        shadow.bits &= ~RS_DEPTH_WRITE;
        shadow.depthWriteEnabled = false;
    }
    if (pending(RS_DEPTH_FUNC)) {
        glDepthFunc(GL_LESS);
        shadow.bits &= ~RS_DEPTH_FUNC;
        shadow.depthFunction = DepthFunction::LESS;
    }
}

void RenderState::StateBlock::setState(const std::string& key, const std::string& value)
{
    // Keys must match exactly and an unknown key is ignored. Switches are on for the exact text
    // "true" alone, so "TRUE" means off, whereas the words for factors, sides, windings and
    // functions match in any case.
    if (key == "blend")
        setBlend(value == "true");
    else if (key == "blendSrc")
        setBlendSrc(renderStateParseBlend(value));
    else if (key == "blendDst")
        setBlendDst(renderStateParseBlend(value));
    else if (key == "cullFace")
        setCullFace(value == "true");
    else if (key == "cullFaceSide")
        setCullFaceSide(renderStateParseCullFaceSide(value));
    else if (key == "frontFace")
        setFrontFace(renderStateParseFrontFace(value));
    else if (key == "depthTest")
        setDepthTest(value == "true");
    else if (key == "depthWrite")
        setDepthWrite(value == "true");
    else if (key == "depthFunc")
        setDepthFunction(renderStateParseDepthFunction(value));
}

// A set bit means that the value differs from the default, not that a setter was called. Setting a
// state back to its default therefore removes it from what the block binds or merges.
void RenderState::StateBlock::updateBit(uint32_t bit, bool differs)
{
    if (differs)
        _settings.bits |= bit;
    else
        _settings.bits &= ~bit;
}

void RenderState::StateBlock::setBlend(bool enabled)
{
    change(_settings.blendEnabled, enabled);
    // Blending is on by default, so it is switching it off that sets the bit.
    updateBit(RS_BLEND, !enabled);
}

void RenderState::StateBlock::setBlendFunc(const BlendFunc& blendFunc)
{
    setBlendSrc(static_cast<Blend>(blendFunc.src));
    setBlendDst(static_cast<Blend>(blendFunc.dst));
}

void RenderState::StateBlock::setBlendSrc(Blend blend)
{
    change(_settings.blendSrc, blend);
    // One bit covers both factors, so it is worked out from the pair. Going from SRC_ALPHA,
    // ONE_MINUS_SRC_ALPHA to ONE, ZERO, the bit stays set after the source changes and is cleared
    // once the destination is ZERO too.
    updateBit(RS_BLEND_FUNC, _settings.blendSrc != Blend::ONE || _settings.blendDst != Blend::ZERO);
}

void RenderState::StateBlock::setBlendDst(Blend blend)
{
    change(_settings.blendDst, blend);
    updateBit(RS_BLEND_FUNC, _settings.blendSrc != Blend::ONE || _settings.blendDst != Blend::ZERO);
}

void RenderState::StateBlock::setCullFace(bool enabled)
{
    change(_settings.cullFaceEnabled, enabled);
    updateBit(RS_CULL_FACE, enabled);
}

void RenderState::StateBlock::setCullFaceSide(CullFaceSide side)
{
    change(_settings.cullFaceSide, side);
    updateBit(RS_CULL_FACE_SIDE, side != CullFaceSide::BACK);
}

void RenderState::StateBlock::setFrontFace(FrontFace winding)
{
    change(_settings.frontFace, winding);
    updateBit(RS_FRONT_FACE, winding != FrontFace::CCW);
}

void RenderState::StateBlock::setDepthTest(bool enabled)
{
    change(_settings.depthTestEnabled, enabled);
    updateBit(RS_DEPTH_TEST, !enabled);
}

void RenderState::StateBlock::setDepthWrite(bool enabled)
{
    change(_settings.depthWriteEnabled, enabled);
    updateBit(RS_DEPTH_WRITE, enabled);
}

void RenderState::StateBlock::setDepthFunction(DepthFunction func)
{
    change(_settings.depthFunction, func);
    updateBit(RS_DEPTH_FUNC, func != DepthFunction::LESS);
}

void RenderState::StateBlock::noteChange() const
{
    // The default block follows GL and changes during binds. Counting those changes would make
    // every cached chain block stale although no chain had changed.
    if (this != _defaultState)
        countChange();
}

// Lays one level of a chain over what is merged so far: settings the level names replace the
// earlier ones, and the others stay. The bits become the union of both, so a value whose bit is
// clear must not be relied on.
void RenderState::StateBlock::Settings::mergeFrom(const Settings& level)
{
    const uint32_t levelBits = level.bits;
    if (levelBits & RS_BLEND)
        blendEnabled = level.blendEnabled;
    if (levelBits & RS_BLEND_FUNC) {
        blendSrc = level.blendSrc;
        blendDst = level.blendDst;
    }
    if (levelBits & RS_CULL_FACE)
        cullFaceEnabled = level.cullFaceEnabled;
    if (levelBits & RS_CULL_FACE_SIDE)
        cullFaceSide = level.cullFaceSide;
    if (levelBits & RS_FRONT_FACE)
        frontFace = level.frontFace;
    if (levelBits & RS_DEPTH_TEST)
        depthTestEnabled = level.depthTestEnabled;
    if (levelBits & RS_DEPTH_WRITE)
        depthWriteEnabled = level.depthWriteEnabled;
    if (levelBits & RS_DEPTH_FUNC)
        depthFunction = level.depthFunction;
    bits |= levelBits;
}

void RenderState::StateBlock::cloneInto(StateBlock* state) const
{
    // The assignment below goes past the setters, so the change is counted here. Without it,
    // chains that use the target block would go on binding their old merged settings.
    state->noteChange();
    state->_settings = _settings;
}

// ---- [RENDER STATE] -----------------------------------------------------------------------------

void RenderState::initialize()
{
    // An existing block is kept, so calling this again does not lose the shadow's record of GL.
    if (!StateBlock::_defaultState)
        StateBlock::_defaultState = new (std::nothrow) StateBlock();
}

void RenderState::finalize()
{
    if (StateBlock::_defaultState) {
        StateBlock::_defaultState->release();
        // With the pointer cleared, later binds and restores return at once instead of touching a
        // released block.
        StateBlock::_defaultState = nullptr;
    }
}

// adopt takes over the reference the new block is born with. The block may be null when memory
// runs out, which is why mergeChainInto and cloneInto test it.
RenderState::RenderState() : _state(RefPtr<StateBlock>::adopt(new (std::nothrow) StateBlock())) {}

RenderState::~RenderState() = default;

void RenderState::setTexture(Texture2D* texture)
{
    if (texture == _texture)
        return;
    // No change is counted: the texture is not part of the merged settings, and bindChainBlock
    // reads it afresh each time.
    _texture = texture;
}

void RenderState::setStateBlock(StateBlock* state)
{
    // Counting the change makes every cached chain block merge again at its next use, including
    // those of children that inherit from this state.
    if (state != _state)
        StateBlock::countChange();
    _state = state;
}

void RenderState::setParent(RenderState* parent)
{
    if (parent != _parent)
        StateBlock::countChange();
    _parent = parent;
}

void RenderState::bind(Pass* /*pass*/)
{
    bindChainBlock(getChainBlock());
}

void RenderState::bindChainBlock(const StateBlock::Settings& chain)
{
    // Without a texture of its own, the state leaves whatever texture is bound; the parents'
    // textures are not looked up.
    if (_texture)
        GL::bindTexture2D(_texture->getName());
    StateBlock::restore(chain.bits);
    StateBlock::bindSettings(chain);
}

// Notes the members that getChainBlock and bindChainBlock read when the cached block is up to
// date, so the list should follow those two methods.
void RenderState::noteChainBlockLines(LineRecord& record) const
{
    record.note(&_chainBlockCount, sizeof _chainBlockCount);
    record.note(&_chainBlock, sizeof _chainBlock);
    record.note(&_texture, sizeof _texture);
}

// Returns the merged settings of the whole chain, cached until the global change count moves. The
// count is shared by all blocks and states, so a change in an unrelated chain also causes a merge
// here, while an unchanged scene costs one comparison.
const RenderState::StateBlock::Settings& RenderState::getChainBlock() const
{
    if (_chainBlockCount != StateBlock::s_changeCount) {
        // Only the settings the bits name are read: clearing them empties the block.
        _chainBlock.bits = 0;
        mergeChainInto(_chainBlock);
        _chainBlockCount = StateBlock::s_changeCount;
    }
    return _chainBlock;
}

void RenderState::mergeChainInto(StateBlock::Settings& merged) const
{
    // Parents merge first, so the state nearest the start of the chain wins. If the parent names a
    // cull side of FRONT and this state names FRONT_AND_BACK, the result is FRONT_AND_BACK. The
    // parent links must not form a loop, or this never ends.
    if (_parent)
        _parent->mergeChainInto(merged);
    if (_state)
        merged.mergeFrom(_state->_settings);
}

// Finds the ancestor directly beneath `below`. With A's parent B and B's parent C, A gives B for
// `below` C, and C for null. If `below` is not in the chain the root is returned, and a state
// asked about itself gives null.
RenderState* RenderState::getTopmost(RenderState* below)
{
    if (below == this)
        return nullptr;
    for (RenderState* state = this; state; state = state->_parent) {
        if (state->_parent == below || !state->_parent)
            return state;
    }
    return nullptr;
}

void RenderState::cloneInto(RenderState* renderState) const
{
    // The settings are copied into the target's own block, so later changes to one state do not
    // show in the other. The copy is skipped when either side has no block.
    if (_state && renderState->_state)
        _state->cloneInto(renderState->_state);
    renderState->_name = _name;
    renderState->setTexture(_texture);
    // The clone points at the same parent as the original; a caller that clones a whole chain has
    // to set the new parent afterwards.
    renderState->setParent(_parent);
}

} // namespace engine
