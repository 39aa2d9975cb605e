// Collision contours that follow a bone: one body per contour of the sprite display's sub-texture,
// each keeping its contour's vertices in the armature's parent space as of the last update. The
// detector is active while its display is the bone's current one; hit tests and debug outlines
// read the calculated vertex lists.
#pragma once

#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "studio/armature/ArmatureRecords.h"

namespace studio {

class Bone;

// The collision filter a script may hold for a collider. Colliders make no physics bodies, so there
// is nothing for a filter to select yet: the class carries no state.
class ColliderFilter {
public:
    ColliderFilter() = default;
};

class ColliderBody : public engine::Ref {
public:
    explicit ColliderBody(ContourData* contourData);
    ~ColliderBody() override;

    virtual const std::vector<engine::Vec2>& getCalculatedVertexList() const { return _calculatedVertexList; }
    ContourData* getContourData() const { return _contourData; }

private:
    friend class ColliderDetector;

    std::vector<engine::Vec2> _calculatedVertexList;
    engine::RefPtr<ContourData> _contourData;
};

class ColliderDetector : public engine::Ref {
public:
    static ColliderDetector* create();
    static ColliderDetector* create(Bone* bone);

    ColliderDetector() = default;
    ~ColliderDetector() override = default;

    virtual bool init();
    virtual bool init(Bone* bone);

    void addContourData(ContourData* contourData);
    void addContourDataList(const engine::Vector<ContourData*>& contourDataList);
    void removeAll() { _colliderBodyList.clear(); }

    // Only the flag: the lists keep their last update.
    void setActive(bool active) { _active = active; }
    bool getActive() const { return _active; }
    const engine::Vector<ColliderBody*>& getColliderBodyList() const { return _colliderBodyList; }

    // Every contour vertex through the matrix, while active. A contour that gained vertices after
    // its body was made updates only the entries its body has.
    void updateTransform(const engine::Mat4& transform);

    virtual void setBone(Bone* bone) { _bone = bone; }
    virtual Bone* getBone() const { return _bone; }

private:
    engine::Vector<ColliderBody*> _colliderBodyList;
    Bone* _bone = nullptr;
    bool _active = false;
};

} // namespace studio
