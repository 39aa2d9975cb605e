// studio::ComExtensionData: creation and the custom property and action tag it carries.
#include "studio/components/ComExtensionData.h"

#include <new>

namespace studio {

const std::string ComExtensionData::COMPONENT_NAME = "ComExtensionData";

engine::ObjectFactory::TInfo ComExtensionData::__Type("ComExtensionData", []() -> engine::Ref* {
    return ComExtensionData::create();
});

ComExtensionData::ComExtensionData()
{
    _name = COMPONENT_NAME;
}

ComExtensionData::~ComExtensionData() = default;

ComExtensionData* ComExtensionData::create()
{
    auto* component = new (std::nothrow) ComExtensionData();
    return engine::autoreleaseOrDelete(component, component && component->init());
}

// Resets only the action tag. Calling init again on a used component would lose its tag but keep
// its custom property.
bool ComExtensionData::init()
{
    _actionTag = 0;
    return true;
}

void ComExtensionData::onEnter() {}

void ComExtensionData::onExit()
{
    // Leaving is routed through onRemove, which is virtual, so a subclass that overrides onRemove
    // has its code run on exit as well as on removal.
    onRemove();
}

void ComExtensionData::onAdd() {}

void ComExtensionData::onRemove() {}

void ComExtensionData::setCustomProperty(const std::string& customProperty)
{
    _customProperty = customProperty;
}

// Returns a copy, so the caller's string is not affected by a later setCustomProperty.
std::string ComExtensionData::getCustomProperty() const
{
    return _customProperty;
}

void ComExtensionData::setActionTag(int actionTag)
{
    _actionTag = actionTag;
}

int ComExtensionData::getActionTag() const
{
    return _actionTag;
}

} // namespace studio
