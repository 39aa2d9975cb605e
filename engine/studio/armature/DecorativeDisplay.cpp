// studio::DecorativeDisplay: creation and the members of one display entry.
#include "studio/armature/DecorativeDisplay.h"

#include <new>

#include "studio/armature/ColliderDetector.h"

namespace studio {

// Creates display entries and stores their node, data and collider detector, each in a counted
// reference that replaces the one before.
DecorativeDisplay* DecorativeDisplay::create()
{
    auto* display = new (std::nothrow) DecorativeDisplay();
    return engine::autoreleaseOrDelete(display, display && display->init());
}

// Defined here, where ColliderDetector is a complete type; the header only declares it.
DecorativeDisplay::~DecorativeDisplay() = default;

void DecorativeDisplay::setDisplay(engine::Node* display)
{
    _display = display;
}

void DecorativeDisplay::setDisplayData(DisplayData* data)
{
    _displayData = data;
}

void DecorativeDisplay::setColliderDetector(ColliderDetector* detector)
{
    _colliderDetector = detector;
}

} // namespace studio
