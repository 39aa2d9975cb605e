// ClippingNode: the render commands around the stencil and the clipped content, and the stencil's
// share of the node's lifecycle.
#include "scene/ClippingNode.h"
#include "scene/SceneHost.h"

#include <new>

#include "foundation/base/ScriptSupport.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Renderer.h"
#include "renderer/StencilStateManager.h"

namespace engine {

namespace {

// Asked before the node's own hook, and leaving the called-from-script flag for that one.
bool clippingScriptTakesOver(Node* node, int code)
{
    return node->getScriptType() == kScriptTypeJavascript &&
           ScriptEngineManager::sendNodeEventToJSExtended(node, code);
}

void clippingSetProgramRecursively(Node* node, GLProgram* program)
{
    node->setGLProgram(program);
    for (Node* child : node->getChildren()) {
        if (child)
            clippingSetProgramRecursively(child, program);
    }
}

} // namespace

ClippingNode::ClippingNode() : _stencilStateManager(new (std::nothrow) StencilStateManager()) {}

ClippingNode::~ClippingNode()
{
    if (_stencil) {
        _stencil->stopAllActions();
        _stencil->release();
        _stencil = nullptr;
    }
    delete _stencilStateManager;
}

ClippingNode* ClippingNode::create()
{
    ClippingNode* node = new (std::nothrow) ClippingNode();
    return autoreleaseOrDelete(node, node && node->init());
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    ClippingNode* node = new (std::nothrow) ClippingNode();
    return autoreleaseOrDelete(node, node && node->init(stencil));
}

bool ClippingNode::init()
{
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil)
{
    // Without its manager the node could never clip.
    if (!_stencilStateManager)
        return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    if (_stencil == stencil)
        return;
    retainAssign(_stencil, stencil);
}

float ClippingNode::getAlphaThreshold() const
{
    return _stencilStateManager ? _stencilStateManager->getAlphaThreshold() : 1.0f;
}

void ClippingNode::setAlphaThreshold(float alphaThreshold)
{
    if (_stencilStateManager)
        _stencilStateManager->setAlphaThreshold(alphaThreshold);
}

bool ClippingNode::isInverted() const
{
    return _stencilStateManager && _stencilStateManager->isInverted();
}

void ClippingNode::setInverted(bool inverted)
{
    if (_stencilStateManager)
        _stencilStateManager->setInverted(inverted);
}

bool ClippingNode::hasContent() const
{
    return !_children.empty();
}

void ClippingNode::onEnter()
{
    if (clippingScriptTakesOver(this, kNodeOnEnter))
        return;
    Node::onEnter();
    if (_stencil)
        _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    if (clippingScriptTakesOver(this, kNodeOnEnterTransitionDidFinish))
        return;
    Node::onEnterTransitionDidFinish();
    if (_stencil)
        _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (clippingScriptTakesOver(this, kNodeOnExitTransitionDidStart))
        return;
    if (_stencil)
        _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (clippingScriptTakesOver(this, kNodeOnExit))
        return;
    if (_stencil)
        _stencil->onExit();
    Node::onExit();
}

void ClippingNode::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (_stencil)
        _stencil->setCameraMask(mask, applyChildren);
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible || !hasContent() || !_stencilStateManager)
        return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    StencilStateManager* manager = _stencilStateManager;
    _beforeVisitCmd.init(_globalZOrder);
    _beforeVisitCmd.func = [manager]() { manager->onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmd);

    // Without a stencil nothing marks the bit: the content shows nowhere, or everywhere when
    // inverted.
    if (_stencil) {
        const float threshold = manager->getAlphaThreshold();
        if (threshold < 1.0f) {
            GLProgram* program = GLProgramCache::getInstance()->getGLProgram(
                GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
            if (program) {
                const GLint location = program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
                program->use();
                program->setUniformLocationWith1f(location, threshold);
                clippingSetProgramRecursively(_stencil, program);
            }
        }
        _stencil->visit(renderer, _modelViewTransform, flags);
    }

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [manager]() { manager->onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    const bool visibleByCamera = isVisitableByVisitingCamera();
    sortAllChildren();
    size_t index = 0;
    visitChildrenFrom(_children, index, true, renderer, flags);
    if (visibleByCamera)
        draw(renderer, _modelViewTransform, flags);
    visitChildrenFrom(_children, index, false, renderer, flags);

    _afterVisitCmd.init(_globalZOrder);
    _afterVisitCmd.func = [manager]() { manager->onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmd);

    renderer->popGroup();
    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

} // namespace engine
