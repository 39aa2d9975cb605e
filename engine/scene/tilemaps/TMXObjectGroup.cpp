// TMX object groups: look-ups of properties and objects by name.
#include "scene/tilemaps/TMXObjectGroup.h"

namespace engine {

// Both look-ups return by value: properties are found by key, while objects are scanned in stored
// order, so the first match hides later objects of the same name.
TMXObjectGroup::TMXObjectGroup() = default;

TMXObjectGroup::~TMXObjectGroup() = default;

Value TMXObjectGroup::getProperty(const std::string& propertyName) const
{
    auto found = _properties.find(propertyName);
    return found == _properties.end() ? Value() : found->second;
}

ValueMap TMXObjectGroup::getObject(const std::string& objectName) const
{
    for (const Value& object : _objects) {
        // An entry that is not a map has no name to compare.
        if (object.getType() != Value::Type::MAP)
            continue;
        const ValueMap& map = object.asValueMap();
        auto name = map.find("name");
        if (name != map.end() && name->second.asString() == objectName)
            return map;
    }
    return ValueMap();
}

} // namespace engine
