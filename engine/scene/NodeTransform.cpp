// Node's transform: the properties it is made from (skew, rotation in 2D, in 3D and as a
// quaternion, scale, position, normalized position, anchor point, content size, the additional
// transform), visibility and the camera mask, and the matrices made from them (node to parent,
// to world and back) with the conversions of points and touches between those spaces.
//
// Sections: [Transform properties] [Transforms and point conversions]
#include <cmath>
#include <cstring>

#include "foundation/events/Touch.h"
#include "scene/Camera.h"
#include "scene/Node.h"
#include "scene/SceneHost.h"

namespace engine {

namespace {
// Builds a node's matrix to its parent from separately stored properties, and derives the inverse,
// the world matrices and the point conversions from it. A setter stores its value and raises flags
// through markTransformDirty; the matrix is made when getNodeToParentTransform or
// updateModelViewTransform next needs it, and the inverse when getParentToNodeTransform does.
// World matrices are not kept: each call multiplies up the parent chain. Rotation is held twice,
// as angles in degrees and as a quaternion, and a setter of one form must refresh the other.
constexpr float kNodeDegreesToRadians = 0.017453292f;
constexpr float kNodeRadiansToDegrees = 57.29578f;

// The cosine and sine of a half angle. A zero angle, as X and Y usually are in 2D, needs neither
// call: cos 0 is exactly 1 and sin of a signed zero is that zero.
void nodeHalfAngle(float halfRad, float& cosine, float& sine)
{
    if (halfRad == 0.0f) {
        cosine = 1.0f;
        sine = halfRad;
    } else {
        cosine = std::cos(halfRad);
        sine = std::sin(halfRad);
    }
}
} // namespace

// ---- [Transform properties] ---------------------------------------------------------------------

void Node::markTransformDirty()
{
    // Each flag has its own reader. The visit clears _transformUpdated, making the matrix clears
    // _transformDirty, and making the inverse clears _inverseDirty. A matrix read between two
    // visits therefore does not hide the move from the next visit.
    _transformUpdated = true;
    _transformDirty = true;
    _inverseDirty = true;
    noteTransformChange();
}

float Node::getSkewX() const
{
    return _skewX;
}

void Node::setSkewX(float skewX)
{
    if (_skewX == skewX)
        return;
    _skewX = skewX;
    markTransformDirty();
}

float Node::getSkewY() const
{
    return _skewY;
}

void Node::setSkewY(float skewY)
{
    if (_skewY == skewY)
        return;
    _skewY = skewY;
    markTransformDirty();
}

float Node::getRotation() const
{
    return _rotationZ_X;
}

void Node::setRotation(float rotation)
{
    if (_rotationZ_X == rotation)
        return;
    // Equal Z components let the quaternion carry the whole Z turn, so the rotational skew step in
    // getNodeToParentTransform is skipped.
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
    updateRotationQuat();
}

float Node::getRotationSkewX() const
{
    return _rotationZ_X;
}

void Node::setRotationSkewX(float rotationX)
{
    if (_rotationZ_X == rotationX)
        return;
    _rotationZ_X = rotationX;
    markTransformDirty();
    // Runs after the new angle is stored, because it compares the two Z components: once they
    // differ, the quaternion holds just the X and Y turns.
    updateRotationQuat();
}

float Node::getRotationSkewY() const
{
    return _rotationZ_Y;
}

void Node::setRotationSkewY(float rotationY)
{
    if (_rotationZ_Y == rotationY)
        return;
    _rotationZ_Y = rotationY;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotation3D(const Vec3& rotation)
{
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z)
        return;
    markTransformDirty();
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    // One Z angle goes to both components, so a rotational skew set earlier ends here.
    _rotationZ_Y = _rotationZ_X = rotation.z;
    updateRotationQuat();
}

Vec3 Node::getRotation3D() const
{
    return Vec3(_rotationX, _rotationY, _rotationZ_X);
}

void Node::updateRotationQuat()
{
    // When the two Z components differ the Z rotation is applied in the transform itself.
    float halfRadx = _rotationX * 0.5f * kNodeDegreesToRadians;
    float halfRady = _rotationY * 0.5f * kNodeDegreesToRadians;
    // The minus sign makes a positive angle turn clockwise when Y points up. A rotation of 90
    // gives a half angle of about -0.785, so with no X or Y turn the quaternion is z = -0.7071, w
    // = 0.7071.
    float halfRadz = _rotationZ_X == _rotationZ_Y ? -_rotationZ_X * 0.5f * kNodeDegreesToRadians : 0.0f;
    float coshalfRadx, sinhalfRadx, coshalfRady, sinhalfRady, coshalfRadz, sinhalfRadz;
    nodeHalfAngle(halfRadx, coshalfRadx, sinhalfRadx);
    nodeHalfAngle(halfRady, coshalfRady, sinhalfRady);
    nodeHalfAngle(halfRadz, coshalfRadz, sinhalfRadz);
    // The product of the three half-angle quaternions, with X applied first, then Y, then Z.
    // updateRotation3D takes the angles out in the same order, so the two methods must change
    // together.
    _rotationQuat.x = sinhalfRadx * coshalfRady * coshalfRadz - coshalfRadx * sinhalfRady * sinhalfRadz;
    _rotationQuat.y = sinhalfRadx * coshalfRady * sinhalfRadz + coshalfRadx * sinhalfRady * coshalfRadz;
    _rotationQuat.z = coshalfRadx * coshalfRady * sinhalfRadz - sinhalfRadx * sinhalfRady * coshalfRadz;
    _rotationQuat.w = coshalfRadx * coshalfRady * coshalfRadz + sinhalfRadx * sinhalfRady * sinhalfRadz;
}

// The reverse of updateRotationQuat. A quaternion of z = -0.7071, w = 0.7071 gives atan2(-1, 0),
// which is -90, and the sign change at the end stores it as 90.
void Node::updateRotation3D()
{
    float x = _rotationQuat.x, y = _rotationQuat.y, z = _rotationQuat.z, w = _rotationQuat.w;
    _rotationX = std::atan2(2.f * (y * z + x * w), 1.f - 2.f * (x * x + y * y)) * kNodeRadiansToDegrees;
    float sy = 2.f * (y * w - x * z);
    // Rounding can push the sine slightly past 1 or -1, where asin returns NaN and would spoil the
    // Y angle.
    sy = sy < -1.f ? -1.f : (sy > 1.f ? 1.f : sy);
    _rotationY = std::asin(sy) * kNodeRadiansToDegrees;
    _rotationZ_X = std::atan2(2.f * (z * w + x * y), 1.f - 2.f * (y * y + z * z)) * kNodeRadiansToDegrees;
    // A quaternion has no room for two different Z angles, so both components get the same one and
    // any rotational skew is dropped.
    _rotationZ_X = _rotationZ_Y = -_rotationZ_X;
}

void Node::setRotationQuat(const Quaternion& quat)
{
    // The quaternion is kept as given and the angles follow from it. Calling updateRotationQuat
    // here as well would replace it with one rebuilt from rounded angles.
    _rotationQuat = quat;
    updateRotation3D();
    markTransformDirty();
}

Quaternion Node::getRotationQuat() const
{
    return _rotationQuat;
}

// Answers with the X scale alone: after setScale(2, 3) it returns 2.
float Node::getScale() const
{
    return _scaleX;
}

void Node::setScale(float scale)
{
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale)
        return;
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

float Node::getScaleX() const
{
    return _scaleX;
}

// Leaves the Z scale as it was, unlike the overload with one value, which sets all three axes.
void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY)
        return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    if (_scaleX == scaleX)
        return;
    _scaleX = scaleX;
    markTransformDirty();
}

float Node::getScaleY() const
{
    return _scaleY;
}

void Node::setScaleY(float scaleY)
{
    if (_scaleY == scaleY)
        return;
    _scaleY = scaleY;
    markTransformDirty();
}

float Node::getScaleZ() const
{
    return _scaleZ;
}

void Node::setScaleZ(float scaleZ)
{
    if (_scaleZ == scaleZ)
        return;
    _scaleZ = scaleZ;
    markTransformDirty();
}

const Vec2& Node::getPosition() const
{
    return _position;
}

void Node::setPosition(const Vec2& position)
{
    setPosition(position.x, position.y);
}

void Node::getPosition(float* x, float* y) const
{
    if (x)
        *x = _position.x;
    if (y)
        *y = _position.y;
}

void Node::setPosition(float x, float y)
{
    if (_position.x == x && _position.y == y)
        return;
    _position.x = x;
    _position.y = y;
    markTransformDirty();
    // A position given in points ends the placement by fractions; otherwise processParentFlags
    // would overwrite it when the parent's size next changes. That method writes _position
    // directly, so its own update does not switch the mode off.
    _usingNormalizedPosition = false;
}

void Node::setPosition3D(const Vec3& position)
{
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

Vec3 Node::getPosition3D() const
{
    return Vec3(_position.x, _position.y, _positionZ);
}

float Node::getPositionX() const
{
    return _position.x;
}

void Node::setPositionX(float x)
{
    setPosition(x, _position.y);
}

float Node::getPositionY() const
{
    return _position.y;
}

void Node::setPositionY(float y)
{
    setPosition(_position.x, y);
}

float Node::getPositionZ() const
{
    return _positionZ;
}

void Node::setPositionZ(float positionZ)
{
    if (_positionZ == positionZ)
        return;
    markTransformDirty();
    _positionZ = positionZ;
}

const Vec2& Node::getNormalizedPosition() const
{
    return _normalizedPosition;
}

void Node::setNormalizedPosition(const Vec2& position)
{
    if (_normalizedPosition.equals(position))
        return;
    _normalizedPosition = position;
    // The position in points is not worked out here, since there may be no parent yet.
    // processParentFlags does it during the visit: (0.5, 0.25) in a parent of 800 by 600 becomes
    // (400, 150). Until then getPosition returns the old value.
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

bool Node::isVisible() const
{
    return _visible;
}

void Node::setVisible(bool visible)
{
    if (visible == _visible)
        return;
    _visible = visible;
    // A hidden node's visit returns before it reads the parent's flags, so it misses parent moves
    // made meanwhile. Raising the flags on showing makes the next visit compute the model-view
    // matrix again.
    if (_visible)
        markTransformDirty();
}

const Vec2& Node::getAnchorPointInPoints() const
{
    return _anchorPointInPoints;
}

const Vec2& Node::getAnchorPoint() const
{
    return _anchorPoint;
}

void Node::setAnchorPoint(const Vec2& point)
{
    if (point.equals(_anchorPoint))
        return;
    _anchorPoint = point;
    // The anchor in points is a stored product of size and fraction: (0.5, 0.5) of 200 by 100 is
    // (100, 50). Whatever changes either factor must refresh it, as setContentSize also does.
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

const Size& Node::getContentSize() const
{
    return _contentSize;
}

void Node::setContentSize(const Size& size)
{
    if (size.equals(_contentSize))
        return;
    _contentSize = size;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
    // The visit passes this on to the children as FLAGS_CONTENT_SIZE_DIRTY, which makes those
    // placed by fractions compute their positions again.
    _contentSizeDirty = true;
}

bool Node::isIgnoreAnchorPointForPosition() const
{
    return _ignoreAnchorPointForPosition;
}

void Node::ignoreAnchorPointForPosition(bool ignore)
{
    if (ignore == _ignoreAnchorPointForPosition)
        return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// The matrix is copied, so the caller's need not outlive the call. Null switches the extra
// transform off; the stored matrix stays but is not read.
void Node::setAdditionalTransform(const Mat4* additionalTransform)
{
    if (additionalTransform) {
        _additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    } else {
        _useAdditionalTransform = false;
    }
    markTransformDirty();
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform)
{
    Mat4 matrix;
    affineTransformToMat4(additionalTransform, matrix);
    setAdditionalTransform(&matrix);
}

void Node::setCameraMask(unsigned short mask, bool applyChildren)
{
    // No transform flag is raised: the mask is compared with the visiting camera's flag at each
    // visit.
    _cameraMask = mask;
    if (applyChildren) {
        for (Node* child : _children)
            child->setCameraMask(mask, applyChildren);
    }
}

// ---- [Transforms and point conversions] ---------------------------------------------------------

// Inline: each of its two callers is a step of every moved node's visit.
[[gnu::always_inline]] inline Node::TransformBase Node::transformBase() const
{
    // Take position (100, 50), anchor in points (20, 10), scale 2 and no skew. The scaled anchor
    // is (40, 20), x and y become (60, 30), and tx and ty are (100, 50), the pivot of the turn.
    // Moving back by the scaled anchor gives (60, 30), and the anchor lands on the position: 60 +
    // 2 * 20 = 100.
    TransformBase base;
    float x = _position.x;
    float y = _position.y;
    base.z = _positionZ;
    // Adding the anchor here cancels its later removal, so an unscaled, unturned node has its
    // origin, not its anchor, at the position.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    base.needsSkew = (_skewX != 0.0f || _skewY != 0.0f);
    base.anchorIsZero = _anchorPointInPoints.isZero();

    // With a skew the anchor is taken out after the skew matrix (getNodeToParentTransform).
    base.scaledAnchor = Vec2(_anchorPointInPoints.x * _scaleX, _anchorPointInPoints.y * _scaleY);
    if (!base.needsSkew && !base.anchorIsZero) {
        x -= base.scaledAnchor.x;
        y -= base.scaledAnchor.y;
    }

    base.tx = x + base.scaledAnchor.x;
    base.ty = y + base.scaledAnchor.y;
    // The Z components are compared as well because, when they differ, the quaternion leaves the Z
    // turn out and may be the identity although the node turns.
    base.turns = _rotationZ_X != _rotationZ_Y || _rotationQuat.x != 0.0f || _rotationQuat.y != 0.0f ||
                 _rotationQuat.z != 0.0f || _rotationQuat.w != 1.0f;
    return base;
}

// Scale is not considered here. getNodeToParentTransform multiplies it in afterwards, while
// updateModelViewTransform checks for a scale of 1 before asking.
inline bool Node::TransformBase::isTranslation() const
{
    // A translation that is not finite takes the products, where a zero times it is no zero.
    return !turns && !needsSkew && std::isfinite(tx) && std::isfinite(ty) && std::isfinite(z);
}

inline Vec3 Node::TransformBase::translation() const
{
    // The products with the identity rotation and with the anchor's move back leave only these
    // sums, made as the products make them, to the bit.
    return Vec3(anchorIsZero ? tx : tx - scaledAnchor.x, anchorIsZero ? ty : ty - scaledAnchor.y, z);
}

// Fills the stored matrix even though the method is const, and returns a reference to it, so a
// later rebuild changes what the caller sees. Points meet the steps in reverse order: the
// additional transform first, then anchor and skew, scale, the turn about the anchor, and last the
// move to the position.
const Mat4& Node::getNodeToParentTransform() const
{
    if (!_transformDirty)
        return _transform;

    const TransformBase base = transformBase();
    const bool needsSkew = base.needsSkew;
    const bool anchorIsZero = base.anchorIsZero;
    const Vec2& anchorPoint = base.scaledAnchor;
    // Most 2D nodes neither turn nor skew: the transform is then a translation and a scale.
    if (base.isTranslation()) {
        Mat4::createTranslation(base.translation(), &_transform);
    } else {
        // Just the translation entries are written; the rest relies on a default Mat4 being the
        // identity, as does the skew matrix below.
        Mat4 translation;
        translation.m[12] = base.tx;
        translation.m[13] = base.ty;
        translation.m[14] = base.z;
        Mat4::createRotation(_rotationQuat, &_transform);

        if (_rotationZ_X != _rotationZ_Y) {
            // The rotational skew: the X and Y axes turn by different angles.
            float radiansX = -_rotationZ_X * kNodeDegreesToRadians;
            float radiansY = -_rotationZ_Y * kNodeDegreesToRadians;
            float cx = std::cos(radiansX), sx = std::sin(radiansX);
            float cy = std::cos(radiansY), sy = std::sin(radiansY);
            float* m = _transform.m;
            for (int column = 0; column < 3; ++column) {
                // Both values are read before either is written, since each result needs both.
                // With _rotationZ_X = 0 and _rotationZ_Y = 90 on an identity matrix, the X axis
                // becomes (0, -1) and the Y axis stays (0, 1).
                float first = m[column * 4];
                float second = m[column * 4 + 1];
                m[column * 4] = cy * first - sx * second;
                m[column * 4 + 1] = sy * first + cx * second;
            }
        }

        // The translation is on the left, so the turn happens first and does not swing the
        // position around the parent's origin.
        Mat4::multiply(translation, _transform, &_transform);
        // Without an anchor the move back is by nothing: the product with the identity is skipped.
        if (!anchorIsZero)
            _transform.translate(-anchorPoint.x, -anchorPoint.y, 0.0f);
    }

    // Scaling the first three columns equals multiplying by a scale matrix on the right. The
    // fourth column, the position, is left alone because the scaled anchor is already in it.
    if (_scaleX != 1.0f) {
        _transform.m[0] *= _scaleX;
        _transform.m[1] *= _scaleX;
        _transform.m[2] *= _scaleX;
    }
    if (_scaleY != 1.0f) {
        _transform.m[4] *= _scaleY;
        _transform.m[5] *= _scaleY;
        _transform.m[6] *= _scaleY;
    }
    if (_scaleZ != 1.0f) {
        _transform.m[8] *= _scaleZ;
        _transform.m[9] *= _scaleZ;
        _transform.m[10] *= _scaleZ;
    }

    if (needsSkew) {
        Mat4 skewMatrix;
        // A point moves by x += tan(skewX) * y and y += tan(skewY) * x: with _skewX at 45, (0, 10)
        // goes to (10, 10). Near 90 degrees the tangent grows without bound.
        skewMatrix.m[1] = std::tan(_skewY * kNodeDegreesToRadians);
        skewMatrix.m[4] = std::tan(_skewX * kNodeDegreesToRadians);
        _transform = _transform * skewMatrix;
        if (!anchorIsZero) {
            // A move by minus the anchor, written out for X and Y. It takes the unscaled anchor
            // because the matrix columns already contain the scale.
            _transform.m[12] -=
                _transform.m[0] * _anchorPointInPoints.x + _transform.m[4] * _anchorPointInPoints.y;
            _transform.m[13] -=
                _transform.m[1] * _anchorPointInPoints.x + _transform.m[5] * _anchorPointInPoints.y;
        }
    }

    if (_useAdditionalTransform)
        _transform = _transform * _additionalTransform;

    _transformDirty = false;
    return _transform;
}

void Node::updateModelViewTransform(const Mat4& parentTransform)
{
    // A node that moved and only moves (its own transform, to be made anew, a translation with
    // no scale): its transform is that translation, and the product with the parent's is the
    // parent's with its last column moved, the sums made in the order of the full product, to
    // the bit for a finite parent.
    if (_transformDirty && _reportsTransformChanges && !_useAdditionalTransform && _scaleX == 1.0f &&
        _scaleY == 1.0f && _scaleZ == 1.0f) {
        const TransformBase base = transformBase();
        if (base.isTranslation()) {
            const Vec3 t = base.translation();
            Mat4::createTranslation(t, &_transform);
            // The stored matrix is now what getNodeToParentTransform would have made.
            // _inverseDirty stays raised, so the inverse is still computed when asked for.
            _transformDirty = false;
            const float* p = parentTransform.m;
            float* out = _modelViewTransform.m;
            float column[4];
            // With a parent scaled by 2 at (10, 0) and a move of (5, 3, 0), the column becomes
            // (20, 6, 0, 1).
            for (int i = 0; i < 4; ++i)
                column[i] = p[i] * t.x + p[4 + i] * t.y + p[8 + i] * t.z + p[12 + i];
            // The other three columns are the parent's unchanged. When the output is the parent's
            // own matrix they are already in place, and memcpy must not be given overlapping
            // blocks.
            if (out != p)
                std::memcpy(out, p, sizeof(float) * 12);
            std::memcpy(out + 12, column, sizeof(column));
            return;
        }
    }
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &_modelViewTransform);
}

void Node::setNodeToParentTransform(const Mat4& transform)
{
    // The properties are not updated to match, so the next setter that marks the transform dirty
    // causes a rebuild from them that replaces this matrix.
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
    noteTransformChange();
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    AffineTransform result;
    mat4ToAffineTransform(getNodeToParentTransform(), result);
    return result;
}

Mat4 Node::getNodeToParentTransform(Node* ancestor) const
{
    Mat4 result(getNodeToParentTransform());
    // The ancestor's own transform is left out, so the result is in its space. Null, or a node
    // that is not above this one, lets the walk reach the root and gives the world matrix.
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent())
        Mat4::multiply(p->getNodeToParentTransform(), result, &result);
    return result;
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const
{
    AffineTransform result(getNodeToParentAffineTransform());
    // The concatenation takes the transform applied first as its first argument, the reverse of
    // the operand order in the Mat4 version.
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent())
        result = AffineTransformConcat(result, p->getNodeToParentAffineTransform());
    return result;
}

const Mat4& Node::getParentToNodeTransform() const
{
    if (_inverseDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    AffineTransform result;
    mat4ToAffineTransform(getParentToNodeTransform(), result);
    return result;
}

Mat4 Node::getNodeToWorldTransform() const
{
    return getNodeToParentTransform(nullptr);
}

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    return getNodeToParentAffineTransform(nullptr);
}

Mat4 Node::getWorldToNodeTransform() const
{
    // The chain is multiplied and inverted anew at each call, so code converting many points does
    // better to fetch the matrix once.
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Rect Node::getBoundingBox() const
{
    // The box covers the node's own content size, in the parent's space; children reaching outside
    // it are not counted.
    Rect rect(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    Mat4 transform = getWorldToNodeTransform();
    Vec3 result;
    // The point is taken at world Z 0 and the resulting Z is dropped.
    transform.transformPoint(Vec3(worldPoint.x, worldPoint.y, 0.0f), &result);
    return Vec2(result.x, result.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    Mat4 transform = getNodeToWorldTransform();
    Vec3 result;
    transform.transformPoint(Vec3(nodePoint.x, nodePoint.y, 0.0f), &result);
    return Vec2(result.x, result.y);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // The result counts from the anchor: with an anchor at (100, 50) in points, the node-space
    // point (100, 50) becomes (0, 0).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    // The anchor is added before the conversion because it is measured in node space, where scale
    // and rotation have not yet acted.
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const
{
    // A null touch gives the zero point, which a caller cannot tell from a touch at the node's
    // origin.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const
{
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

bool isScreenPointInRect(const Vec2& pt, const Camera* camera, const Mat4& worldToLocal, const Rect& rect,
                         Vec3* hitPoint)
{
    if (!camera || rect.size.width <= 0.0f || rect.size.height <= 0.0f)
        return false;

    // The ray through the point, from the near to the far plane, in the rectangle's space.
    Vec3 nearPoint(pt.x, pt.y, -1.0f);
    Vec3 farPoint(pt.x, pt.y, 1.0f);
    Size winSize = SceneHost::current()->getWinSize();
    camera->unprojectGL(winSize, &nearPoint, &nearPoint);
    camera->unprojectGL(winSize, &farPoint, &farPoint);
    worldToLocal.transformPoint(&nearPoint);
    worldToLocal.transformPoint(&farPoint);

    Vec3 direction;
    Vec3::subtract(farPoint, nearPoint, &direction);

    Vec3 a(rect.origin.x, rect.origin.y, 0.0f);
    Vec3 b(rect.origin.x + rect.size.width, rect.origin.y, 0.0f);
    Vec3 c(rect.origin.x, rect.origin.y + rect.size.height, 0.0f);
    // From here b and c are the edges from corner a, no longer corners. Their cross product points
    // along Z with a length of width times height, which is not zero since empty rectangles
    // returned earlier.
    Vec3::subtract(b, a, &b);
    Vec3::subtract(c, a, &c);
    Vec3 normal;
    Vec3::cross(b, c, &normal);
    float normalDotDirection = Vec3::dot(normal, direction);
    // The ray runs parallel to the rectangle's plane and has no single crossing; dividing by this
    // zero would give no usable point.
    if (normalDotDirection == 0.0f)
        return false;
    // With the near point at Z 10, the far one at Z -90 and a rectangle of 4 by 3, the normal is
    // (0, 0, 12) and t = (0 - 120) / -1200 = 0.1, which brings Z to 0.
    float t = (Vec3::dot(normal, a) - Vec3::dot(normal, nearPoint)) / normalDotDirection;
    Vec3 hit(nearPoint.x + t * direction.x, nearPoint.y + t * direction.y, nearPoint.z + t * direction.z);
    // Written before the bounds test, so the caller gets the crossing point even when it lies
    // outside the rectangle. The earlier returns leave it untouched.
    if (hitPoint)
        *hitPoint = hit;
    return rect.containsPoint(Vec2(hit.x, hit.y));
}

} // namespace engine
