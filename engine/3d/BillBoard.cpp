// engine::BillBoard: creation in its three modes, the visit that turns the model-view transform
// towards the camera and the transparent 3D draw.
#include "3d/BillBoard.h"

#include <new>

#include "renderer/RenderCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Camera.h"
#include "scene/SceneHost.h"

namespace engine {

namespace {
// Creates billboards and, at each visit, swaps the rotation in the model-view transform for axes
// taken from the camera before children and quad are drawn. The create functions differ only in
// the init call they pass to finish, which sets the mode only once that init has succeeded. visit
// updates the transform, turns it, loads it on the matrix stack for the children and pops it
// afterwards; draw then reads the same turned member.
template <typename Init> BillBoard* finish(BillBoard* billboard, BillBoard::Mode mode, Init init)
{
    if (!billboard)
        return nullptr;
    const bool ok = init(billboard);
    if (ok)
        billboard->setMode(mode);
    return autoreleaseOrDelete(billboard, ok);
}
} // namespace

BillBoard::BillBoard()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

BillBoard::~BillBoard() = default;

BillBoard* BillBoard::create(Mode mode)
{
    return finish(new (std::nothrow) BillBoard(), mode, [](BillBoard* b) { return b->init(); });
}

BillBoard* BillBoard::create(const std::string& filename, Mode mode)
{
    return finish(new (std::nothrow) BillBoard(), mode,
                  [&](BillBoard* b) { return b->initWithFile(filename); });
}

BillBoard* BillBoard::create(const std::string& filename, const Rect& rect, Mode mode)
{
    return finish(new (std::nothrow) BillBoard(), mode,
                  [&](BillBoard* b) { return b->initWithFile(filename, rect); });
}

BillBoard* BillBoard::createWithTexture(Texture2D* texture, Mode mode)
{
    return finish(new (std::nothrow) BillBoard(), mode,
                  [&](BillBoard* b) { return b->initWithTexture(texture); });
}

void BillBoard::setMode(Mode mode)
{
    _mode = mode;
    _modeDirty = true;
}

void BillBoard::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    const bool visibleByCamera = isVisitableByVisitingCamera();
    uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Has to run after processParentFlags and before the matrix is loaded, since it rewrites
    // _modelViewTransform in place. Without a visiting camera the transform simply stays unturned.
    calculateBillboardTransform();

    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }
    // The turn may have changed the matrix although the parent reported nothing, so the children
    // are always told that it is dirty.
    flags |= FLAGS_TRANSFORM_DIRTY | RenderCommand::FLAGS_RENDER_AS_3D;

    visitChildrenAndDraw(renderer, flags, visibleByCamera);

    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

bool BillBoard::calculateBillboardTransform()
{
    const Camera* camera = Camera::getVisitingCamera();
    if (!camera)
        return false;
    const Mat4 camWorld = camera->getNodeToWorldTransform();

    // The turn is made about the anchor point, not the node's origin. For a 100 by 100 sprite
    // anchored at its centre, m carries the position of the point (50, 50), and the shift by (-50,
    // -50) at the end runs along the new axes.
    const Vec3 anchor(_anchorPointInPoints.x, _anchorPointInPoints.y, 0.0f);
    Mat4 anchored;
    Mat4::createTranslation(anchor, &anchored);
    const Mat4 m = _modelViewTransform * anchored;

    Vec3 dir;
    if (_mode == Mode::FACE_CAMERA_POSITION) {
        dir.set(m.m[12] - camWorld.m[12], m.m[13] - camWorld.m[13], m.m[14] - camWorld.m[14]);
    } else {
        camWorld.transformVector(Vec3(0.0f, 0.0f, -1.0f), &dir);
    }
    // A camera standing on the anchor leaves no direction to normalize, so one of the camera's own
    // axes is used.
    if (dir.length() < 2e-37f)
        dir.set(camWorld.m[8], camWorld.m[9], camWorld.m[10]);
    dir.normalize();

    Vec3 up;
    camWorld.transformVector(Vec3(0.0f, 1.0f, 0.0f), &up);
    Vec3 x;
    // The order of the operands fixes the handedness: dir (0, 0, -1) and up (0, 1, 0) give x (1,
    // 0, 0) and then y (0, 1, 0), so an unrotated camera leaves the sprite upright.
    Vec3::cross(dir, up, &x);
    x.normalize();
    Vec3 y;
    Vec3::cross(x, dir, &y);
    y.normalize();

    // The column lengths hold the scale, parents' included. Turning an already turned matrix again
    // finds the same lengths and anchor, so repeated visits do not drift.
    const float sx = Vec3(m.m[0], m.m[1], m.m[2]).length();
    const float sy = Vec3(m.m[4], m.m[5], m.m[6]).length();
    const float sz = Vec3(m.m[8], m.m[9], m.m[10]).length();

    Mat4 billboard;
    billboard.m[0] = x.x * sx;
    billboard.m[1] = x.y * sx;
    billboard.m[2] = x.z * sx;
    billboard.m[3] = 0.0f;
    billboard.m[4] = y.x * sy;
    billboard.m[5] = y.y * sy;
    billboard.m[6] = y.z * sy;
    billboard.m[7] = 0.0f;
    billboard.m[8] = -dir.x * sz;
    billboard.m[9] = -dir.y * sz;
    billboard.m[10] = -dir.z * sz;
    billboard.m[11] = 0.0f;
    billboard.m[12] = m.m[12];
    billboard.m[13] = m.m[13];
    billboard.m[14] = m.m[14];
    billboard.m[15] = 1.0f;
    Mat4 back;
    Mat4::createTranslation(-anchor, &back);
    billboard = billboard * back;

    _modelViewTransform = billboard;
    _mvTransform = billboard;
    _camWorldMat = camWorld;
    _modeDirty = false;
    return true;
}

void BillBoard::draw(Renderer* renderer, const Mat4& /*transform*/, uint32_t flags)
{
    if (!_texture)
        return;
    // Uses the turned member and not the transform argument, which visit did not change.
    _trianglesCommand.init(0.0f, _texture->getName(), getGLProgramState(), _blendFunc, _polyInfo.triangles,
                           _modelViewTransform, flags | RenderCommand::FLAGS_RENDER_AS_3D);
    _trianglesCommand.setTransparent(true);
    _trianglesCommand.set3D(true);
    renderer->addCommand(&_trianglesCommand);
}

} // namespace engine
