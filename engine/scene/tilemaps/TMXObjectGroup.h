// TMXObjectGroup: one object group of a TMX map as data (nothing is drawn for it): its name, its
// offset, its properties and its objects, each object a ValueMap with "name", "type", "x", "y",
// "width", "height" and "gid", plus "points" or "polylinePoints" and its own properties.
#pragma once

#include <string>

#include "foundation/base/Ref.h"
#include "foundation/base/Value.h"
#include "foundation/math/Vec2.h"

namespace engine {

class TMXObjectGroup : public Ref {
public:
    TMXObjectGroup();
    ~TMXObjectGroup() override;

    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& groupName) { _groupName = groupName; }

    // A copy of the group property, or a null value.
    Value getProperty(const std::string& propertyName) const;
    // A copy of the first object whose "name" reads as `objectName`; an empty map when none does.
    ValueMap getObject(const std::string& objectName) const;

    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    const ValueVector& getObjects() const { return _objects; }
    ValueVector& getObjects() { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }

protected:
    std::string _groupName;
    Vec2 _positionOffset;
    ValueMap _properties;
    ValueVector _objects;
};

} // namespace engine
