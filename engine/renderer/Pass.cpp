// Passes: binding a pass's program, uniforms, attribute binding and render-state chain, its hash
// and its cloning.
#include "renderer/Pass.h"

#include <new>

#include "foundation/base/Prefetch.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Material.h"
#include "renderer/Technique.h"
#include "renderer/Texture2D.h"
#include "renderer/VertexAttribBinding.h"

namespace engine {

Pass* Pass::create(Technique* parent)
{
    auto* pass = new (std::nothrow) Pass();
    return autoreleaseOrDelete(pass, pass && pass->init(parent));
}

Pass* Pass::createWithGLProgramState(Technique* parent, GLProgramState* glProgramState)
{
    auto* pass = new (std::nothrow) Pass();
    return autoreleaseOrDelete(pass, pass && pass->initWithGLProgramState(parent, glProgramState));
}

Pass::Pass() = default;

Pass::~Pass() = default;

bool Pass::init(Technique* parent)
{
    setParent(parent);
    return _state != nullptr;
}

bool Pass::initWithGLProgramState(Technique* parent, GLProgramState* glProgramState)
{
    if (!init(parent))
        return false;
    setGLProgramState(glProgramState);
    return true;
}

void Pass::setGLProgramState(GLProgramState* glProgramState)
{
    if (glProgramState == _glProgramState)
        return;
    _glProgramState = glProgramState;
    _hashDirty = true;
}

void Pass::setVertexAttribBinding(VertexAttribBinding* binding)
{
    if (binding == _vertexAttribBinding)
        return;
    _vertexAttribBinding = binding;
}

Pass::TargetProgramStateSource Pass::s_targetProgramState = nullptr;

Node* Pass::getTarget() const
{
    auto* technique = dynamic_cast<Technique*>(_parent);
    auto* material = technique ? dynamic_cast<Material*>(technique->_parent) : nullptr;
    return material ? material->getTarget() : nullptr;
}

namespace {

// The unbinding a mesh draw left owed: whether one is, and the attribute binding it must unbind
// (retained while owed; raw, so that nothing is released at exit after GL has gone).
bool s_unbindOwed = false;
VertexAttribBinding* s_owedBinding = nullptr;

} // namespace

void Pass::unbindLater()
{
    settleUnbind();
    s_unbindOwed = true;
    if (_vertexAttribBinding) {
        _vertexAttribBinding->retain();
        s_owedBinding = _vertexAttribBinding;
    }
}

void Pass::settleUnbind()
{
    if (!s_unbindOwed)
        return;
    s_unbindOwed = false;
    RenderState::StateBlock::restore(0);
    if (VertexAttribBinding* binding = s_owedBinding) {
        s_owedBinding = nullptr;
        binding->unbind();
        binding->release();
    }
}

void Pass::bind(const Mat4& modelView, bool bindAttributes)
{
    const StateBlock::Settings& chain = getChainBlock();
    const uint32_t chainBits = chain.bits;
    if (s_unbindOwed) {
        // While GL differs from the defaults only in settings this pass's chain sets itself, the
        // owed restore changes nothing the render state's bind below leaves standing: it is
        // skipped. (Otherwise it runs: restoring the blend factors may switch blending off
        // through the state cache, so two restores are not one.) Binding another vertex array
        // replaces the owed one's unbinding; anything else settles it.
        s_unbindOwed = false;
        const RenderState::StateBlock* shadow = RenderState::StateBlock::_defaultState;
        if (shadow && (shadow->getBits() & ~chainBits) != 0)
            RenderState::StateBlock::restore(0);
        if (VertexAttribBinding* owed = s_owedBinding) {
            s_owedBinding = nullptr;
            const bool replaced = bindAttributes && _vertexAttribBinding &&
                                  _vertexAttribBinding->getHandle() && owed->getHandle();
            if (!replaced)
                owed->unbind();
            owed->release();
        }
    }
    if (bindAttributes && _vertexAttribBinding)
        _vertexAttribBinding->bind();

    GLProgramState* state = _glProgramState;
    if (!state) {
        Node* target = getTarget();
        if (target && s_targetProgramState)
            state = s_targetProgramState(target);
    }
    // Attributes come from the binding, not from the program state.
    if (state) {
        state->applyGLProgram(modelView);
        state->applyUniforms();
    }

    bindChainBlock(chain);
}

void Pass::noteBindLines(LineRecord& record) const
{
    noteChainBlockLines(record);
    if (_vertexAttribBinding)
        _vertexAttribBinding->noteBindLines(record);
    record.note(&_glProgramState, sizeof _glProgramState);
    if (_glProgramState)
        _glProgramState->noteApplyLines(record);
}

void Pass::noteStateLines(LineRecord& record) const
{
    record.note(&_glProgramState, sizeof _glProgramState);
    if (_glProgramState)
        _glProgramState->noteStampLine(record);
}

void Pass::unbind()
{
    RenderState::StateBlock::restore(0);
    if (_vertexAttribBinding)
        _vertexAttribBinding->unbind();
}

uint32_t Pass::getHash()
{
    if (_hashDirty || (_state && _state->isDirty())) {
        GLProgram* program = _glProgramState ? _glProgramState->getGLProgram() : nullptr;
        const uint32_t programId = program ? static_cast<uint32_t>(program->getProgram()) : 0u;
        const uint32_t textureName = _texture ? static_cast<uint32_t>(_texture->getName()) : 0xFFFFFFFFu;
        const uint32_t blockHash = _state ? _state->getHash() : 0u;
        _hash = programId ^ textureName ^ blockHash;
        _hashDirty = false;
    }
    return _hash;
}

Pass* Pass::clone() const
{
    auto* pass = new (std::nothrow) Pass();
    if (!pass)
        return nullptr;
    cloneInto(pass);
    if (_glProgramState)
        pass->setGLProgramState(_glProgramState->clone());
    pass->setVertexAttribBinding(_vertexAttribBinding);
    pass->autorelease();
    return pass;
}

} // namespace engine
