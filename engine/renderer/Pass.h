// engine::Pass: one draw of a technique, with its own program state, optional vertex attribute
// binding, texture and render-state block. Binding a pass applies its program (with the given
// model-view matrix) and uniforms, then the render state of the chain pass -> technique ->
// material; unbinding puts blend, cull and depth state back to the defaults. GL thread only.
#pragma once

#include <cstdint>

#include "foundation/math/Mat4.h"
#include "renderer/RenderState.h"

namespace engine {

class GLProgramState;
class Node;
class Technique;
class VertexAttribBinding;

class Pass : public RenderState {
    friend class Material;
    friend class Technique;

public:
    // Autoreleased, without a program state; the technique becomes the parent.
    static Pass* create(Technique* parent);
    static Pass* createWithGLProgramState(Technique* parent, GLProgramState* glProgramState);

    GLProgramState* getGLProgramState() const { return _glProgramState; }
    void setGLProgramState(GLProgramState* glProgramState);

    // The program state of a material's target node, used by a pass that has none of its own.
    // The scene's nodes install it, so that passes need no scene header.
    using TargetProgramStateSource = GLProgramState* (*)(Node* target);
    static void setTargetProgramStateSource(TargetProgramStateSource source)
    {
        s_targetProgramState = source;
    }

    void setVertexAttribBinding(VertexAttribBinding* binding);
    VertexAttribBinding* getVertexAttributeBinding() const { return _vertexAttribBinding; }

    // Without a program state of its own the pass draws with its material's target node's; with
    // neither only the attribute binding and the render state are applied. An unbinding left
    // owed by unbindLater is taken over: this bind puts back what it does not set itself.
    void bind(const Mat4& modelView, bool bindAttributes = true);
    void unbind();
    // Notes what bind reads (Prefetch.h): the pass's fields, its attribute binding and what
    // applying its program state reads.
    void noteBindLines(LineRecord& record) const;
    // What a mesh's draw reads: the program state and its stamp.
    void noteStateLines(LineRecord& record) const;
    // The renderer's form of unbind between mesh draws: the unbinding is owed until the next bind
    // of a pass, which makes most of it needless (the next draw sets the same blend, cull and depth
    // state and vertex array again), or until settleUnbind. GL is as unbind leaves it at every
    // draw and whenever settleUnbind has run.
    void unbindLater();
    // Carries out an owed unbinding now; the renderer calls it before any other command draws.
    static void settleUnbind();

    // Program id ^ texture name (all bits set without a texture) ^ block hash, cached until the
    // program state changes.
    uint32_t getHash();

    // Autoreleased copy with a cloned program state and the same attribute binding.
    Pass* clone() const;

protected:
    Pass();
    ~Pass() override;

    bool init(Technique* parent);
    bool initWithGLProgramState(Technique* parent, GLProgramState* glProgramState);
    // The material's target node, reached through the technique.
    Node* getTarget() const;

    RefPtr<GLProgramState> _glProgramState;
    RefPtr<VertexAttribBinding> _vertexAttribBinding;

    static TargetProgramStateSource s_targetProgramState;
};

} // namespace engine
