// The reference-counted string of the legacy containers.
#include "foundation/base/LegacyString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace engine {

namespace {
constexpr size_t kLegacyStringFormatBufferSize = 100 * 1024;
} // namespace

__String* __String::create(const std::string& text)
{
    auto* result = new (std::nothrow) __String(text);
    if (result)
        result->autorelease();
    return result;
}

__String* __String::createWithFormat(const char* format, ...)
{
    __String* result = create(std::string());
    if (!result)
        return nullptr;
    va_list args;
    va_start(args, format);
    result->initWithFormatAndValist(format, args);
    va_end(args);
    return result;
}

bool __String::initWithFormatAndValist(const char* format, va_list args)
{
    char* buffer = static_cast<char*>(std::malloc(kLegacyStringFormatBufferSize));
    if (!buffer)
        return false;
    int written = std::vsnprintf(buffer, kLegacyStringFormatBufferSize, format, args);
    string = written < 0 ? std::string() : std::string(buffer);
    std::free(buffer);
    return true;
}

int __String::compare(const char* text) const
{
    return std::strcmp(string.c_str(), text ? text : "");
}

bool __String::isEqual(const Ref* object) const
{
    const auto* other = dynamic_cast<const __String*>(object);
    return other && other->string == string;
}

void __String::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

__String* __String::clone() const
{
    return create(string);
}

} // namespace engine
