// How a Node is drawn and visited: its program state, the flags a visit hands down, the camera
// check, the visit of the children in z order with the lines read ahead, and updateTransform.
#include "foundation/base/Prefetch.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Node.h"
#include "scene/SceneHost.h"

namespace engine {

// ---- [Drawing and visiting] ---------------------------------------------------------------------

void Node::setGLProgramState(GLProgramState* glProgramState)
{
    if (glProgramState == _glProgramState)
        return;
    // A shared state outlives its users: it must not go on naming a node that let it go.
    if (_glProgramState && _glProgramState->getNodeBinding() == this)
        _glProgramState->setNodeBinding(nullptr);
    _glProgramState = glProgramState;
    if (_glProgramState)
        _glProgramState->setNodeBinding(this);
}

void Node::setGLProgram(GLProgram* glprogram)
{
    if (_glProgramState && _glProgramState->getGLProgram() == glprogram)
        return;
    // Stored by the node's own steps, whatever an override does with states handed to it.
    Node::setGLProgramState(GLProgramState::getOrCreateWithGLProgram(glprogram));
}

GLProgram* Node::getGLProgram() const
{
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

void Node::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) {}

void Node::draw()
{
    Renderer* renderer = _director ? _director->getRenderer() : nullptr;
    // Called from outside the scene's visit (a script's update), the commands queued here outlive
    // the call: the node stays until they are drawn, whatever the game lets go of meanwhile.
    if (renderer)
        renderer->keepUntilRendered(this);
    draw(renderer, _modelViewTransform, FLAGS_TRANSFORM_DIRTY);
}

void Node::visit()
{
    if (!_director)
        return;
    Renderer* renderer = _director->getRenderer();
    if (renderer)
        renderer->keepUntilRendered(this);
    Mat4 parentTransform = _director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    visit(renderer, parentTransform, FLAGS_TRANSFORM_DIRTY);
}

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags)
{
    if (_usingNormalizedPosition && ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || _normalizedPositionDirty)) {
        // A root node has nothing to be a fraction of; it is placed once it has a parent.
        if (_parent) {
            const Size& size = _parent->getContentSize();
            _position.x = _normalizedPosition.x * size.width;
            _position.y = _normalizedPosition.y * size.height;
            markTransformDirty();
            _normalizedPositionDirty = false;
        }
    }

    uint32_t flags = parentFlags;
    flags |= (_transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0);
    flags |= (_contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0);

    if (flags & FLAGS_DIRTY_MASK)
        updateModelViewTransform(parentTransform);

    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

bool Node::isVisitableByVisitingCamera() const
{
    const Camera* camera = Camera::getVisitingCamera();
    return camera == nullptr || (static_cast<unsigned short>(camera->getCameraFlag()) & _cameraMask) != 0;
}

void Node::visitSelfOnly(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera())
        return;
    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }
    sortAllChildren();
    draw(renderer, _modelViewTransform, flags);
    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;

    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    const bool visibleByCamera = isVisitableByVisitingCamera();
    // A leaf the visiting camera does not see runs nothing between the push and the pop.
    if (_children.empty() && !visibleByCamera)
        return;
    // Nor does a leaf whose draw reads only the matrix it is handed need its matrix pushed.
    if (_children.empty() && !_drawReadsMatrixStack) {
        draw(renderer, _modelViewTransform, flags);
        return;
    }

    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }

    visitChildrenAndDraw(renderer, flags, visibleByCamera);

    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void Node::visitChildrenAndDraw(Renderer* renderer, uint32_t flags, bool visibleByCamera)
{
    if (!_children.empty()) {
        sortAllChildren();
        size_t index = 0;
        visitChildrenFrom(_children, index, true, renderer, flags);
        if (visibleByCamera)
            draw(renderer, _modelViewTransform, flags);
        visitChildrenFrom(_children, index, false, renderer, flags);
    } else if (visibleByCamera) {
        draw(renderer, _modelViewTransform, flags);
    }
}

void Node::visitChildrenFrom(Vector<Node*>& list, size_t& index, bool negativeOnly, Renderer* renderer,
                             uint32_t flags)
{
    // A stage every other step: one child's step is short beside a line's way from memory, so
    // each stage is asked for two children before the next reads what it brought.
    const int stages = _childrenPrefetchDeeper ? 4 : 2;
    while (index < list.size()) {
        prefetchAhead(index, list.size(), stages, [&list](size_t at, int stage) {
            if (stage % 2 != 0)
                return;
            const Node* ahead = list.at(at);
            if (stage == 0)
                ahead->prefetchVisitLines();
            else if ((ahead->_drawnLines || ahead->_drawnFieldsSize) && ahead->isVisitableByVisitingCamera())
                ahead->prefetchDrawnLines();
        });
        Node* child = list.at(index);
        if (negativeOnly && child->_localZOrder >= 0)
            break;
        RefPtr<Node> keep = child;
        child->visit(renderer, _modelViewTransform, flags);
        // Almost always where it was: the search for where it went only when not.
        index = list.at(index) == child ? index + 1 : nextIndexAfter(list, index, child);
    }
}

void Node::prefetchVisitLines() const
{
    // The first fields, up to the inverse transform: the flags, the transforms, what the
    // node-to-parent transform is made of, and what a draw reads of order, program and colour.
    prefetchLines(this, static_cast<size_t>(reinterpret_cast<const char*>(&_inverse) -
                                            reinterpret_cast<const char*>(this)));
    if (_drawnLines)
        prefetchLines(_drawnLines, sizeof(LineRecord));
}

void Node::prefetchDrawnLines() const
{
    if (_drawnLines)
        _drawnLines->prefetch();
    else
        prefetchLines(reinterpret_cast<const char*>(this) + size_t{_drawnFieldsAt} * 8,
                      size_t{_drawnFieldsSize} * 8);
}

void Node::updateTransform()
{
    walkNodesSafely(_children, [](Node* child) {
        child->updateTransform();
        return false;
    });
}

} // namespace engine
