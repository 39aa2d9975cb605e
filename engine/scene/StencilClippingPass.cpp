// StencilClippingPass: the command sequence around the stencil and the clipped content.
#include "scene/StencilClippingPass.h"
#include "scene/SceneHost.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Renderer.h"
#include "renderer/StencilStateManager.h"
#include "scene/Node.h"

namespace engine {

namespace {

void stencilSetProgramRecursively(Node* node, GLProgram* program)
{
    node->setGLProgram(program);
    for (Node* child : node->getChildren()) {
        if (child)
            stencilSetProgramRecursively(child, program);
    }
}

void stencilUseAlphaTest(Node* stencil, float threshold)
{
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    if (!program)
        return;
    const GLint location = program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
    program->use();
    program->setUniformLocationWith1f(location, threshold);
    stencilSetProgramRecursively(stencil, program);
}

} // namespace

void StencilClippingPass::visit(Node* owner, SceneHost* director, Renderer* renderer, uint32_t flags,
                                StencilStateManager* manager, Node* stencil,
                                const std::function<void()>& visitContent)
{
    const Mat4& modelView = owner->getModelViewTransform();
    const float globalZOrder = owner->getGlobalZOrder();
    if (director) {
        director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, modelView);
    }

    _groupCommand.init(globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCmd.init(globalZOrder);
    _beforeVisitCmd.func = [manager]() { manager->onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmd);

    if (stencil) {
        const float threshold = manager->getAlphaThreshold();
        if (threshold < 1.0f)
            stencilUseAlphaTest(stencil, threshold);
        stencil->visit(renderer, modelView, flags);
    }

    _afterDrawStencilCmd.init(globalZOrder);
    _afterDrawStencilCmd.func = [manager]() { manager->onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    visitContent();

    _afterVisitCmd.init(globalZOrder);
    _afterVisitCmd.func = [manager]() { manager->onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmd);

    renderer->popGroup();
    if (director)
        director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

} // namespace engine
