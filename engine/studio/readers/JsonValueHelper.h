// JsonValueHelper: how the editor-file readers take values out of parsed JSON, so that a reader
// is a flat list of reads, each a key with its default. Every getter checks what it is given: a
// root that is not an object (or, for the element forms, a member that is not an array), a
// missing or null member, a member of another type and an index outside the array all give the
// default, never an assertion of the JSON library or a read past the array.
#pragma once

#include <rapidjson/document.h>

namespace studio {

class JsonValueHelper {
public:
    // Created on first use, never destroyed.
    static JsonValueHelper* getInstance();

    // The member's integer; a number with a fraction is cut toward zero, one outside the int
    // range gives the default.
    int getIntValue(const rapidjson::Value& root, const char* key, int def = 0) const;
    float getFloatValue(const rapidjson::Value& root, const char* key, float def = 0.0f) const;
    // True only for the JSON value true: false, numbers and texts are false.
    bool getBoolValue(const rapidjson::Value& root, const char* key, bool def = false) const;
    const char* getStringValue(const rapidjson::Value& root, const char* key,
                               const char* def = nullptr) const;
    // The element count of an array member.
    int getArrayCount(const rapidjson::Value& root, const char* key, int def = 0) const;

    // Element `index` of the array member `arrayKey`, as a number or a text.
    float getFloatValueAt(const rapidjson::Value& root, const char* arrayKey, int index,
                          float def = 0.0f) const;
    const char* getStringValueAt(const rapidjson::Value& root, const char* arrayKey, int index,
                                 const char* def = nullptr) const;

    // The member itself, element `index` of the array member, element `index` of the array
    // `root`: the JSON null value when there is none.
    const rapidjson::Value& getSubValue(const rapidjson::Value& root, const char* key) const;
    const rapidjson::Value& getSubValueAt(const rapidjson::Value& root, const char* key, int index) const;
    const rapidjson::Value& getObjectFromArray(const rapidjson::Value& root, const char* key,
                                               int index) const;
    const rapidjson::Value& getElement(const rapidjson::Value& root, int index) const;

    bool isValid(const rapidjson::Value& value) const;
    bool hasMember(const rapidjson::Value& root, const char* key) const;
    bool hasIndex(const rapidjson::Value& value, int index) const;

private:
    JsonValueHelper() = default;

    // The member `key` of the object `root` when it is there and not null, else null.
    const rapidjson::Value* given(const rapidjson::Value& root, const char* key) const;
    // Element `index` of `array` when it is an array holding that index, else null.
    const rapidjson::Value* element(const rapidjson::Value* array, int index) const;
};

} // namespace studio
