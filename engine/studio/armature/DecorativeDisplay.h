// One entry of a bone's display list: the display node, the display data it was made from and,
// for a sprite whose sub-texture has contours, the collider detector that follows it.
#pragma once

#include "foundation/base/Ref.h"
#include "scene/Node.h"
#include "studio/armature/ArmatureRecords.h"

namespace studio {

class ColliderDetector;

class DecorativeDisplay : public engine::Ref {
public:
    static DecorativeDisplay* create();

    DecorativeDisplay() = default;
    ~DecorativeDisplay() override;

    virtual bool init() { return true; }

    // Each setter retains the new value and releases the old one.
    virtual void setDisplay(engine::Node* display);
    virtual engine::Node* getDisplay() const { return _display; }
    virtual void setDisplayData(DisplayData* data);
    virtual DisplayData* getDisplayData() const { return _displayData; }
    virtual void setColliderDetector(ColliderDetector* detector);
    virtual ColliderDetector* getColliderDetector() const { return _colliderDetector; }

private:
    engine::RefPtr<engine::Node> _display;
    engine::RefPtr<DisplayData> _displayData;
    engine::RefPtr<ColliderDetector> _colliderDetector;
};

} // namespace studio
