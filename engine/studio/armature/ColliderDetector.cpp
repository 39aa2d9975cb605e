// studio::ColliderDetector: the bodies made from a sub-texture's contours and their vertices moved
// with the bone.
#include "studio/armature/ColliderDetector.h"

#include <algorithm>
#include <new>

#include "foundation/math/AffineTransform.h"

namespace studio {

// Keeps a set of contour bodies and recomputes their vertices from a transform. Each body pairs
// the source contour, which is only read here, with a list of calculated points of its own. Adding
// a contour sizes that list, and updateTransform then overwrites it in place, so the points
// returned to readers are those of the last update made while the detector was active.
ColliderBody::ColliderBody(ContourData* contourData) : _contourData(contourData) {}

ColliderBody::~ColliderBody() = default;

ColliderDetector* ColliderDetector::create()
{
    auto* detector = new (std::nothrow) ColliderDetector();
    return engine::autoreleaseOrDelete(detector, detector && detector->init());
}

ColliderDetector* ColliderDetector::create(Bone* bone)
{
    auto* detector = new (std::nothrow) ColliderDetector();
    return engine::autoreleaseOrDelete(detector, detector && detector->init(bone));
}

bool ColliderDetector::init()
{
    _colliderBodyList.clear();
    return true;
}

bool ColliderDetector::init(Bone* bone)
{
    init();
    setBone(bone);
    return true;
}

void ColliderDetector::addContourData(ContourData* contourData)
{
    if (!contourData)
        return;
    auto body = engine::RefPtr<ColliderBody>::adopt(new (std::nothrow) ColliderBody(contourData));
    if (!body)
        return;
    _colliderBodyList.pushBack(body);
    // The list gets its full size here because updateTransform never grows it. Until the first
    // active update a reader sees every vertex at (0, 0).
    body->_calculatedVertexList.assign(contourData->vertexList.size(), engine::Vec2(0, 0));
}

void ColliderDetector::addContourDataList(const engine::Vector<ContourData*>& contourDataList)
{
    for (ContourData* contourData : contourDataList)
        addContourData(contourData);
}

void ColliderDetector::updateTransform(const engine::Mat4& transform)
{
    if (!_active)
        return;
    for (ColliderBody* body : _colliderBodyList) {
        const std::vector<engine::Vec2>& vertices = body->_contourData->vertexList;
        std::vector<engine::Vec2>& calculated = body->_calculatedVertexList;
        // Guards both lists: if a contour of 4 vertices shrinks to 3, three points are updated and
        // the fourth keeps its old value.
        const size_t count = std::min(vertices.size(), calculated.size());
        for (size_t i = 0; i < count; ++i)
            calculated[i] = engine::PointApplyTransform(vertices[i], transform);
    }
}

} // namespace studio
