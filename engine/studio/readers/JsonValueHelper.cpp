// studio::JsonValueHelper: the checked getters of strings, numbers, booleans, arrays and objects
// from parsed JSON.
#include "studio/readers/JsonValueHelper.h"

#include <climits>
#include <cmath>

namespace studio {

namespace {

// Reads values out of parsed JSON without tripping RapidJSON's type assertions. The getters look a
// value up through given (by key) or element (by index), which return null for anything absent,
// and then check its type before falling back to the caller's default. Those that return a
// reference fall back to this one shared null value, which lives as long as the program, so
// lookups can be chained through missing members. Other returned references and strings point into
// the document and last no longer than it does.
const rapidjson::Value& nullValue()
{
    static const rapidjson::Value value;
    return value;
}

} // namespace

JsonValueHelper* JsonValueHelper::getInstance()
{
    static JsonValueHelper* instance = new JsonValueHelper();
    return instance;
}

// An explicit JSON null counts as missing, so the getters built on this return their default for
// it.
const rapidjson::Value* JsonValueHelper::given(const rapidjson::Value& root, const char* key) const
{
    if (!key || !root.IsObject())
        return nullptr;
    const auto member = root.FindMember(key);
    if (member == root.MemberEnd() || member->value.IsNull())
        return nullptr;
    return &member->value;
}

// Accepts a null array, so the result of given can be passed straight in.
const rapidjson::Value* JsonValueHelper::element(const rapidjson::Value* array, int index) const
{
    if (!array || !hasIndex(*array, index))
        return nullptr;
    return &(*array)[static_cast<rapidjson::SizeType>(index)];
}

int JsonValueHelper::getIntValue(const rapidjson::Value& root, const char* key, int def) const
{
    const rapidjson::Value* value = given(root, key);
    if (!value || !value->IsNumber())
        return def;
    if (value->IsInt())
        return value->GetInt();
    // Fractions are cut toward zero and the range is checked before the cast, which would be
    // undefined for a number that does not fit: 3.9 gives 3, -3.9 gives -3, and 3000000000 gives
    // the default.
    const double number = std::trunc(value->GetDouble());
    return number >= double(INT_MIN) && number <= double(INT_MAX) ? static_cast<int>(number) : def;
}

float JsonValueHelper::getFloatValue(const rapidjson::Value& root, const char* key, float def) const
{
    const rapidjson::Value* value = given(root, key);
    return value && value->IsNumber() ? static_cast<float>(value->GetDouble()) : def;
}

bool JsonValueHelper::getBoolValue(const rapidjson::Value& root, const char* key, bool def) const
{
    const rapidjson::Value* value = given(root, key);
    // The default covers a missing or null member only. A present value of another type, such as 1
    // or "true", reads as false even when the default is true.
    return value ? value->IsTrue() : def;
}

const char* JsonValueHelper::getStringValue(const rapidjson::Value& root, const char* key,
                                            const char* def) const
{
    const rapidjson::Value* value = given(root, key);
    return value && value->IsString() ? value->GetString() : def;
}

int JsonValueHelper::getArrayCount(const rapidjson::Value& root, const char* key, int def) const
{
    const rapidjson::Value* value = given(root, key);
    // An empty array gives 0, not the default.
    return value && value->IsArray() ? static_cast<int>(value->Size()) : def;
}

float JsonValueHelper::getFloatValueAt(const rapidjson::Value& root, const char* arrayKey, int index,
                                       float def) const
{
    const rapidjson::Value* value = element(given(root, arrayKey), index);
    return value && value->IsNumber() ? static_cast<float>(value->GetDouble()) : def;
}

const char* JsonValueHelper::getStringValueAt(const rapidjson::Value& root, const char* arrayKey, int index,
                                              const char* def) const
{
    const rapidjson::Value* value = element(given(root, arrayKey), index);
    return value && value->IsString() ? value->GetString() : def;
}

// Returns the member whatever its type; a missing key and a stored null look the same to the
// caller.
const rapidjson::Value& JsonValueHelper::getSubValue(const rapidjson::Value& root, const char* key) const
{
    if (!key || !root.IsObject())
        return nullValue();
    const auto member = root.FindMember(key);
    return member == root.MemberEnd() ? nullValue() : member->value;
}

const rapidjson::Value& JsonValueHelper::getSubValueAt(const rapidjson::Value& root, const char* key,
                                                       int index) const
{
    const rapidjson::Value* value = element(given(root, key), index);
    return value ? *value : nullValue();
}

const rapidjson::Value& JsonValueHelper::getObjectFromArray(const rapidjson::Value& root, const char* key,
                                                            int index) const
{
    // The element's type is not checked, so it may be something other than an object.
    return getSubValueAt(root, key, index);
}

const rapidjson::Value& JsonValueHelper::getElement(const rapidjson::Value& root, int index) const
{
    const rapidjson::Value* value = element(&root, index);
    return value ? *value : nullValue();
}

bool JsonValueHelper::isValid(const rapidjson::Value& value) const
{
    // False, 0 and an empty string are all valid here; JSON null alone is not.
    return !value.IsNull();
}

bool JsonValueHelper::hasMember(const rapidjson::Value& root, const char* key) const
{
    // Unlike given, this counts a member holding null as present: for {"a": null} it returns true,
    // while getIntValue on "a" returns the default.
    return key && root.IsObject() && root.HasMember(key);
}

bool JsonValueHelper::hasIndex(const rapidjson::Value& value, int index) const
{
    // The sign is tested before the index is cast to RapidJSON's unsigned size type.
    return value.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < value.Size();
}

} // namespace studio
