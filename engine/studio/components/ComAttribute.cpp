// studio::ComAttribute: the typed setters and getters over the run-time dictionary and the parsed
// attribute file, and reading itself from a component description.
#include "studio/components/ComAttribute.h"

#include <new>

#include "platform/FileUtils.h"
#include "studio/components/ComponentData.h"
#include "studio/readers/GUIReader.h"
#include "studio/readers/JsonValueHelper.h"

namespace studio {

// Looks up typed attributes first among values set at run time, then in a parsed JSON document,
// and falls back to the caller's default. The setters write only the dictionary, so a set value
// hides the file's member of the same key and the document stays as parsed. serialize() takes the
// component's name and file from a description and passes the path to parse(), which replaces the
// document.
const std::string ComAttribute::COMPONENT_NAME = "CCComAttribute";

// Built during static initialisation and ties the class name to a creator function. This name
// differs from COMPONENT_NAME, which is the default name of an instance.
engine::ObjectFactory::TInfo ComAttribute::__Type("ComAttribute",
                                                  []() -> engine::Ref* { return ComAttribute::create(); });

ComAttribute::ComAttribute()
{
    _name = COMPONENT_NAME;
    _dict.max_load_factor(1.0f);
}

ComAttribute::~ComAttribute() = default;

ComAttribute* ComAttribute::create()
{
    auto* component = new (std::nothrow) ComAttribute();
    return engine::autoreleaseOrDelete(component, component && component->init());
}

bool ComAttribute::init()
{
    return true;
}

void ComAttribute::setInt(const std::string& key, int value)
{
    // A key holds one value whatever its type, so setting it again with another setter replaces
    // the earlier value.
    _dict[key] = engine::Value(value);
}

void ComAttribute::setFloat(const std::string& key, float value)
{
    _dict[key] = engine::Value(value);
}

void ComAttribute::setBool(const std::string& key, bool value)
{
    _dict[key] = engine::Value(value);
}

void ComAttribute::setString(const std::string& key, const std::string& value)
{
    _dict[key] = engine::Value(value);
}

const rapidjson::Value* ComAttribute::fileMember(const std::string& key) const
{
    // The document is null before the first parse and after a failed one, and FindMember may only
    // be called on an object.
    if (!_doc.IsObject())
        return nullptr;
    const auto member = _doc.FindMember(key.c_str());
    return member == _doc.MemberEnd() ? nullptr : &member->value;
}

int ComAttribute::getInt(const std::string& key, int def) const
{
    const auto found = _dict.find(key);
    if (found != _dict.end())
        return found->second.asInt();
    // The default serves a missing key only: a member that exists is read with 0 as its fallback,
    // not `def`.
    if (fileMember(key))
        return JsonValueHelper::getInstance()->getIntValue(_doc, key.c_str(), 0);
    return def;
}

float ComAttribute::getFloat(const std::string& key, float def) const
{
    const auto found = _dict.find(key);
    if (found != _dict.end())
        return found->second.asFloat();
    if (fileMember(key))
        return JsonValueHelper::getInstance()->getFloatValue(_doc, key.c_str(), 0.0f);
    return def;
}

bool ComAttribute::getBool(const std::string& key, bool def) const
{
    const auto found = _dict.find(key);
    if (found != _dict.end())
        return found->second.asBool();
    if (fileMember(key))
        return JsonValueHelper::getInstance()->getBoolValue(_doc, key.c_str(), false);
    return def;
}

std::string ComAttribute::getString(const std::string& key, const std::string& def) const
{
    const auto found = _dict.find(key);
    if (found != _dict.end())
        return found->second.asString();
    if (fileMember(key)) {
        // A member that is not a text reads as the empty text.
        const char* text = JsonValueHelper::getInstance()->getStringValue(_doc, key.c_str(), "");
        // Building a std::string from a null pointer is undefined, so null becomes the empty text.
        return text ? text : "";
    }
    return def;
}

bool ComAttribute::parse(const std::string& jsonFile)
{
    const std::string content = engine::FileUtils::getInstance()->getStringFromFile(jsonFile);
    // Files as large as the widget loader refuses are refused here too; the parse does not
    // recurse, so any nesting is read.
    if (content.size() > kMaxWidgetFileBytes) {
        // Attributes of an earlier file must not outlive a failed load; with a null document the
        // getters see only run-time values and defaults.
        _doc.SetNull();
        return false;
    }
    _doc.Parse<rapidjson::kParseIterativeFlag>(content.c_str(), content.size());
    // Empty content counts as a parse error too.
    if (_doc.HasParseError()) {
        _doc.SetNull();
        return false;
    }
    // A root that is not an object also succeeds, but fileMember() then finds nothing in it.
    return true;
}

bool ComAttribute::serialize(void* record)
{
    const auto* data = static_cast<const ComponentData*>(record);
    if (!data)
        return false;
    ComponentFile names;
    if (!readComponentFile(*data, 3, names))
        return false;
    // Set before the file is read, so the new name stays even if the path or the parse fails. The
    // class name stands in for a missing component name.
    setName(names.componentName ? names.componentName : names.className);
    std::string path;
    return componentFilePath("ComAttribute", names.file, path) && parse(path);
}

} // namespace studio
