// Render states and state blocks: the chain bind, the default block's restore and the
// ".material" words of the render-state keys.
#include "renderer/RenderState.h"

#include <cctype>
#include <new>

#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {

std::string renderStateUpperCase(const std::string& word)
{
    std::string upper(word);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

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
    return Func::LESS;
}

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

inline GLenum renderStateGL(RenderState::Blend blend)
{
    return static_cast<GLenum>(blend);
}

} // namespace

// ---- [STATE BLOCK] ------------------------------------------------------------------------------

RenderState::StateBlock* RenderState::StateBlock::_defaultState = nullptr;

RenderState::StateBlock* RenderState::StateBlock::create()
{
    auto* state = new (std::nothrow) StateBlock();
    if (state)
        state->autorelease();
    return state;
}

void RenderState::StateBlock::bind()
{
    restore(_bits);
    bindNoRestore();
}

void RenderState::StateBlock::bindNoRestore()
{
    StateBlock* shadow = _defaultState;
    if (!shadow)
        return;

    if ((_bits & RS_BLEND) && _blendEnabled != shadow->_blendEnabled) {
        if (_blendEnabled)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        shadow->_blendEnabled = _blendEnabled;
    }
    if ((_bits & RS_BLEND_FUNC) && (_blendSrc != shadow->_blendSrc || _blendDst != shadow->_blendDst)) {
        GL::blendFunc(renderStateGL(_blendSrc), renderStateGL(_blendDst));
        shadow->_blendSrc = _blendSrc;
        shadow->_blendDst = _blendDst;
        // The state cache switches blending on along with any factors but GL_ONE, GL_ZERO (and
        // tells the shadow): a block that also asks for blending off must keep it off.
        if ((_bits & RS_BLEND) && shadow->_blendEnabled != _blendEnabled) {
            glDisable(GL_BLEND);
            shadow->_blendEnabled = _blendEnabled;
        }
    }
    if ((_bits & RS_CULL_FACE) && _cullFaceEnabled != shadow->_cullFaceEnabled) {
        if (_cullFaceEnabled)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        shadow->_cullFaceEnabled = _cullFaceEnabled;
    }
    if ((_bits & RS_CULL_FACE_SIDE) && _cullFaceSide != shadow->_cullFaceSide) {
        glCullFace(static_cast<GLenum>(_cullFaceSide));
        shadow->_cullFaceSide = _cullFaceSide;
    }
    if ((_bits & RS_FRONT_FACE) && _frontFace != shadow->_frontFace) {
        glFrontFace(static_cast<GLenum>(_frontFace));
        shadow->_frontFace = _frontFace;
    }
    if ((_bits & RS_DEPTH_TEST) && _depthTestEnabled != shadow->_depthTestEnabled) {
        if (_depthTestEnabled)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        shadow->_depthTestEnabled = _depthTestEnabled;
    }
    if ((_bits & RS_DEPTH_WRITE) && _depthWriteEnabled != shadow->_depthWriteEnabled) {
        glDepthMask(_depthWriteEnabled ? GL_TRUE : GL_FALSE);
        shadow->_depthWriteEnabled = _depthWriteEnabled;
    }
    if ((_bits & RS_DEPTH_FUNC) && _depthFunction != shadow->_depthFunction) {
        glDepthFunc(static_cast<GLenum>(_depthFunction));
        shadow->_depthFunction = _depthFunction;
    }

    shadow->_bits |= _bits;
}

void RenderState::StateBlock::restore(uint32_t overrideBits)
{
    StateBlock* shadow = _defaultState;
    if (!shadow || (shadow->_bits & overrideBits) == shadow->_bits)
        return;

    // The shadow's bits are read afresh for every setting: the state cache's blendFunc writes
    // into them.
    auto pending = [shadow, overrideBits](uint32_t bit) {
        return (shadow->_bits & bit) != 0 && (overrideBits & bit) == 0;
    };

    if (pending(RS_BLEND)) {
        glEnable(GL_BLEND);
        shadow->_bits &= ~RS_BLEND;
        shadow->_blendEnabled = true;
    }
    if (pending(RS_BLEND_FUNC)) {
        GL::blendFunc(GL_ONE, GL_ZERO);
        // When the cache already holds GL_ONE, GL_ZERO it issues nothing, and GL keeps the
        // factors of the last blending it had; blending may have just been switched on above.
        glBlendFunc(GL_ONE, GL_ZERO);
        shadow->_bits &= ~RS_BLEND_FUNC;
        shadow->_blendSrc = Blend::ONE;
        shadow->_blendDst = Blend::ZERO;
    }
    if (pending(RS_CULL_FACE)) {
        glDisable(GL_CULL_FACE);
        shadow->_bits &= ~RS_CULL_FACE;
        shadow->_cullFaceEnabled = false;
    }
    if (pending(RS_CULL_FACE_SIDE)) {
        glCullFace(GL_BACK);
        shadow->_bits &= ~RS_CULL_FACE_SIDE;
        shadow->_cullFaceSide = CullFaceSide::BACK;
    }
    if (pending(RS_FRONT_FACE)) {
        glFrontFace(GL_CCW);
        shadow->_bits &= ~RS_FRONT_FACE;
        shadow->_frontFace = FrontFace::CCW;
    }
    if (pending(RS_DEPTH_TEST)) {
        glEnable(GL_DEPTH_TEST);
        shadow->_bits &= ~RS_DEPTH_TEST;
        shadow->_depthTestEnabled = true;
    }
    if (pending(RS_DEPTH_WRITE)) {
        glDepthMask(GL_FALSE);
        shadow->_bits &= ~RS_DEPTH_WRITE;
        shadow->_depthWriteEnabled = false;
    }
    if (pending(RS_DEPTH_FUNC)) {
        glDepthFunc(GL_LESS);
        shadow->_bits &= ~RS_DEPTH_FUNC;
        shadow->_depthFunction = DepthFunction::LESS;
    }
}

void RenderState::StateBlock::setState(const std::string& key, const std::string& value)
{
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

void RenderState::StateBlock::updateBit(uint32_t bit, bool differs)
{
    if (differs)
        _bits |= bit;
    else
        _bits &= ~bit;
}

void RenderState::StateBlock::setBlend(bool enabled)
{
    _blendEnabled = enabled;
    updateBit(RS_BLEND, !enabled);
}

void RenderState::StateBlock::setBlendFunc(const BlendFunc& blendFunc)
{
    setBlendSrc(static_cast<Blend>(blendFunc.src));
    setBlendDst(static_cast<Blend>(blendFunc.dst));
}

void RenderState::StateBlock::setBlendSrc(Blend blend)
{
    _blendSrc = blend;
    updateBit(RS_BLEND_FUNC, _blendSrc != Blend::ONE || _blendDst != Blend::ZERO);
}

void RenderState::StateBlock::setBlendDst(Blend blend)
{
    _blendDst = blend;
    updateBit(RS_BLEND_FUNC, _blendSrc != Blend::ONE || _blendDst != Blend::ZERO);
}

void RenderState::StateBlock::setCullFace(bool enabled)
{
    _cullFaceEnabled = enabled;
    updateBit(RS_CULL_FACE, enabled);
}

void RenderState::StateBlock::setCullFaceSide(CullFaceSide side)
{
    _cullFaceSide = side;
    updateBit(RS_CULL_FACE_SIDE, side != CullFaceSide::BACK);
}

void RenderState::StateBlock::setFrontFace(FrontFace winding)
{
    _frontFace = winding;
    updateBit(RS_FRONT_FACE, winding != FrontFace::CCW);
}

void RenderState::StateBlock::setDepthTest(bool enabled)
{
    _depthTestEnabled = enabled;
    updateBit(RS_DEPTH_TEST, !enabled);
}

void RenderState::StateBlock::setDepthWrite(bool enabled)
{
    _depthWriteEnabled = enabled;
    updateBit(RS_DEPTH_WRITE, enabled);
}

void RenderState::StateBlock::setDepthFunction(DepthFunction func)
{
    _depthFunction = func;
    updateBit(RS_DEPTH_FUNC, func != DepthFunction::LESS);
}

void RenderState::StateBlock::cloneInto(StateBlock* state) const
{
    state->_cullFaceEnabled = _cullFaceEnabled;
    state->_depthTestEnabled = _depthTestEnabled;
    state->_depthWriteEnabled = _depthWriteEnabled;
    state->_depthFunction = _depthFunction;
    state->_blendEnabled = _blendEnabled;
    state->_blendSrc = _blendSrc;
    state->_blendDst = _blendDst;
    state->_cullFaceSide = _cullFaceSide;
    state->_frontFace = _frontFace;
    state->_bits = _bits;
}

// ---- [RENDER STATE] -----------------------------------------------------------------------------

void RenderState::initialize()
{
    if (!StateBlock::_defaultState)
        StateBlock::_defaultState = new (std::nothrow) StateBlock();
}

void RenderState::finalize()
{
    if (StateBlock::_defaultState) {
        StateBlock::_defaultState->release();
        StateBlock::_defaultState = nullptr;
    }
}

RenderState::RenderState() : _state(new (std::nothrow) StateBlock()) {}

RenderState::~RenderState()
{
    if (_state)
        _state->release();
    if (_texture)
        _texture->release();
}

void RenderState::setTexture(Texture2D* texture)
{
    if (texture == _texture)
        return;
    retainAssign(_texture, texture);
}

void RenderState::setStateBlock(StateBlock* state)
{
    retainAssign(_state, state);
}

void RenderState::bind(Pass* pass)
{
    bindWithChainBits(pass, getChainBits());
}

void RenderState::bindWithChainBits(Pass* pass, uint32_t chainBits)
{
    (void)pass;
    if (_texture)
        GL::bindTexture2D(_texture->getName());

    StateBlock::restore(chainBits);

    // Top of the chain first, so that each level overrides the ones above it.
    RenderState* applied = nullptr;
    while (RenderState* next = getTopmost(applied)) {
        if (next->_state)
            next->_state->bindNoRestore();
        applied = next;
        if (next == this)
            break;
    }
}

uint32_t RenderState::getChainBits() const
{
    uint32_t bits = _state ? _state->_bits : 0;
    for (const RenderState* ancestor = _parent; ancestor; ancestor = ancestor->_parent) {
        if (ancestor->_state)
            bits |= ancestor->_state->_bits;
    }
    return bits;
}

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
    if (_state && renderState->_state)
        _state->cloneInto(renderState->_state);
    renderState->_name = _name;
    renderState->setTexture(_texture);
    renderState->_parent = _parent;
}

} // namespace engine
