// How the readers of the editor's XML take values out of an element's attributes: integers as
// atoi reads them, floats as atof, flags true exactly for the text "True". A missing attribute
// gives the fallback; a malformed number parses as far as it goes.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include <tinyxml2.h>

namespace studio {

inline const char* csdText(const tinyxml2::XMLElement* element, const char* name)
{
    const tinyxml2::XMLAttribute* attribute = element ? element->FindAttribute(name) : nullptr;
    return attribute ? attribute->Value() : nullptr;
}

inline int csdInt(const tinyxml2::XMLElement* element, const char* name, int fallback)
{
    const char* text = csdText(element, name);
    return text ? std::atoi(text) : fallback;
}

inline float csdFloat(const tinyxml2::XMLElement* element, const char* name, float fallback)
{
    const char* text = csdText(element, name);
    return text ? static_cast<float>(std::atof(text)) : fallback;
}

inline bool csdBool(const tinyxml2::XMLElement* element, const char* name, bool fallback)
{
    const char* text = csdText(element, name);
    return text ? std::strcmp(text, "True") == 0 : fallback;
}

inline std::string csdString(const tinyxml2::XMLElement* element, const char* name)
{
    const char* text = csdText(element, name);
    return text ? std::string(text) : std::string();
}

// Names of attributes, elements and keys compare exactly.
inline bool csdNamed(const char* name, const char* expected)
{
    return std::strcmp(name, expected) == 0;
}

// The same readings of one attribute's own text.
inline int csdIntOf(const tinyxml2::XMLAttribute* attribute)
{
    return std::atoi(attribute->Value());
}

inline float csdFloatOf(const tinyxml2::XMLAttribute* attribute)
{
    return static_cast<float>(std::atof(attribute->Value()));
}

inline bool csdBoolOf(const tinyxml2::XMLAttribute* attribute)
{
    return std::strcmp(attribute->Value(), "True") == 0;
}

// A nine-slice widget's "Scale9OriginX", "Scale9OriginY", "Scale9Width" or "Scale9Height" into its
// cap-inset value; false for any other attribute.
inline bool csdReadCapInset(const tinyxml2::XMLAttribute* attribute, float& x, float& y, float& width,
                            float& height)
{
    const char* name = attribute->Name();
    float* value = csdNamed(name, "Scale9OriginX")   ? &x
                   : csdNamed(name, "Scale9OriginY") ? &y
                   : csdNamed(name, "Scale9Width")   ? &width
                   : csdNamed(name, "Scale9Height")  ? &height
                                                     : nullptr;
    if (value)
        *value = csdFloatOf(attribute);
    return value != nullptr;
}

} // namespace studio
