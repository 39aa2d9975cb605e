// __String: a Ref holding a std::string, kept by scene readers and used to keep a C string
// alive for the rest of the frame through the autorelease pool.
#pragma once

#include <cstdarg>
#include <string>

#include "foundation/base/Clonable.h"
#include "foundation/base/DataVisitor.h"
#include "foundation/base/Macros.h"
#include "foundation/base/Ref.h"
#include "foundation/base/StringFormat.h"

namespace engine {

class __String : public Ref, public Clonable {
public:
    __String() = default;
    explicit __String(std::string text) : string(std::move(text)) {}
    ~__String() override = default;

    // Autoreleased; null only when the object cannot be allocated.
    static __String* create(const std::string& text);
    // Output longer than 102,399 bytes is cut there. The string comes back (empty) even when
    // the formatting buffer could not be allocated.
    static __String* createWithFormat(const char* format, ...) ENGINE_FORMAT_PRINTF(1, 2);

    // False when the formatting buffer cannot be allocated.
    bool initWithFormatAndValist(const char* format, va_list args) ENGINE_FORMAT_PRINTF(2, 0);

    const char* getCString() const { return string.c_str(); }
    // strcmp of the two texts; null compares as the empty text.
    int compare(const char* text) const;

    // False for null and for anything that is not a __String.
    virtual bool isEqual(const Ref* object) const;
    virtual void acceptVisitor(DataVisitor& visitor);
    __String* clone() const override;

    std::string string;
};

} // namespace engine
