// studio::DecorativeDisplay: creation and the members of one display entry.
#include "studio/armature/DecorativeDisplay.h"

#include <new>

#include "studio/armature/ColliderDetector.h"

namespace studio {

DecorativeDisplay* DecorativeDisplay::create()
{
    auto* display = new (std::nothrow) DecorativeDisplay();
    return engine::autoreleaseOrDelete(display, display && display->init());
}

DecorativeDisplay::~DecorativeDisplay()
{
    if (_displayData)
        _displayData->release();
    if (_display)
        _display->release();
    if (_colliderDetector)
        _colliderDetector->release();
}

void DecorativeDisplay::setDisplay(engine::Node* display)
{
    engine::retainAssign(_display, display);
}

void DecorativeDisplay::setDisplayData(DisplayData* data)
{
    engine::retainAssign(_displayData, data);
}

void DecorativeDisplay::setColliderDetector(ColliderDetector* detector)
{
    engine::retainAssign(_colliderDetector, detector);
}

} // namespace studio
