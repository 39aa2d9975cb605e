// ComAttribute: the editor's attribute component, a set of named values on a node. Values set at
// run time are kept in a dictionary; a JSON attribute file, once parsed, answers the keys the
// dictionary does not hold.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "foundation/base/ObjectFactory.h"
#include "foundation/base/Value.h"
#include "scene/Component.h"

namespace studio {

class ComAttribute : public engine::Component {
public:
    static const std::string COMPONENT_NAME;
    static engine::ObjectFactory::TInfo __Type;

    static ComAttribute* create();

    bool init() override;
    // `data` is a ComponentData: a JSON component object or an old-binary-tree node naming the
    // attribute file, which is then parsed.
    bool serialize(void* data) override;

    // Each replaces whatever value of any type the key held.
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);

    // The dictionary's value converted, else the file's member (a null member reads 0, false or
    // ""), else `def`.
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    bool getBool(const std::string& key, bool def = false) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    // Reads and parses the JSON file in place of the earlier one; false when it does not parse.
    bool parse(const std::string& jsonFile);

protected:
    ComAttribute();
    ~ComAttribute() override;

private:
    // The file's member `key`, when the parsed document is an object holding it.
    const rapidjson::Value* fileMember(const std::string& key) const;

    engine::ValueMap _dict;
    rapidjson::Document _doc;
};

} // namespace studio
