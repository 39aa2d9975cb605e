// The bounded JSON reader and its small-file helpers (see ShellJson.h).
#include "foundation/base/ShellJson.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {
namespace shelljson {

namespace {

// Both parse and readFile report failures through here, so a caller that passes no reason pointer
// still gets the false result and just loses the text.
void shellJsonSetReason(std::string* reason, const std::string& text)
{
    if (reason)
        *reason = text;
}

} // namespace

bool depthWithin(const std::string& text, int limit)
{
    // The scan tracks only brackets and string boundaries. With a limit of 2, [[1]] reaches depth
    // 2 and passes, while [[[1]]] fails at the third opening bracket. Mismatched brackets are not
    // detected here; the parser that runs afterwards rejects them.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string, which would make later brackets in it count as nesting.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool parse(const std::string& text, rapidjson::Document& doc, std::string* reason)
{
    // The document is cleared before any check, so a refused text cannot leave the caller with
    // values from an earlier parse.
    doc.SetNull();
    if (text.size() > kMaxJsonBytes) {
        shellJsonSetReason(reason, "larger than " + std::to_string(kMaxJsonBytes) + " bytes");
        return false;
    }
    if (!depthWithin(text, kMaxJsonDepth)) {
        shellJsonSetReason(reason, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return false;
    }
    // Iterative: no native recursion whatever the input; trailing text after the value is an error.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        shellJsonSetReason(reason,
                           std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()));
        // A failed parse is reset to null again, after the error code has been read from the
        // document for the reason.
        doc.SetNull();
        return false;
    }
    return true;
}

bool readFile(const std::string& path, rapidjson::Document& doc, std::string* reason)
{
    doc.SetNull();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        shellJsonSetReason(reason,
                           errno == ENOENT ? "missing" : std::string("unreadable: ") + std::strerror(errno));
        return false;
    }
    std::string text;
    char buffer[8192];
    bool tooLarge = false;
    size_t got = 0;
    // The limit is checked on bytes actually read, before each append, so the text never grows
    // past kMaxJsonBytes whatever the file's length. A file of exactly that size is still
    // accepted.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (text.size() + got > kMaxJsonBytes) {
            tooLarge = true;
            break;
        }
        text.append(buffer, got);
    }
    // The error state must be read before fclose, because the stream cannot be used afterwards. A
    // zero-byte read alone does not tell end of file from failure.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge) {
        shellJsonSetReason(reason, "larger than " + std::to_string(kMaxJsonBytes) + " bytes");
        return false;
    }
    if (readError) {
        shellJsonSetReason(reason, "read error");
        return false;
    }
    return parse(text, doc, reason);
}

std::string stringify(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Accepting null lets lookups be chained, as in member(member(root, "a"), "b"), with one check at
// the end. The result points into the object and is valid only while that object is alive and
// unmodified. With duplicate keys the first one is found.
const rapidjson::Value* member(const rapidjson::Value* object, const char* key)
{
    if (!object || !object->IsObject())
        return nullptr;
    auto it = object->FindMember(key);
    return it == object->MemberEnd() ? nullptr : &it->value;
}

std::optional<std::string> text(const rapidjson::Value* value)
{
    if (!value)
        return std::nullopt;
    if (value->IsString())
        return std::string(value->GetString(), value->GetStringLength());
    if (value->IsBool())
        return std::string(value->GetBool() ? "1" : "0");
    if (value->IsNull())
        return std::string("<null>");
    // Integers are tried before the general number case so that large ones keep all their digits.
    // 9223372036854775808 does not fit a signed 64-bit value and is taken by the unsigned branch.
    if (value->IsInt64())
        return std::to_string(value->GetInt64());
    if (value->IsUint64())
        return std::to_string(value->GetUint64());
    if (value->IsNumber()) {
        char buffer[64];
        // to_chars ignores the locale and writes no terminator, so the string is built from the
        // returned end pointer. 1.0 becomes "1" and 1.5 stays "1.5".
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value->GetDouble());
        return std::string(buffer, result.ptr);
    }
    return stringify(*value);
}

int intValue(const rapidjson::Value* value)
{
    if (!value)
        return 0;
    if (value->IsBool())
        return value->GetBool() ? 1 : 0;
    if (value->IsNumber()) {
        const double number = value->GetDouble();
        // NaN fails both range comparisons below and would reach the cast, whose result is
        // undefined for it. The two limits keep out-of-range numbers from the cast for the same
        // reason; 3.9 gives 3 and -3.9 gives -3.
        if (std::isnan(number))
            return 0;
        if (number >= static_cast<double>(INT_MAX))
            return INT_MAX;
        if (number <= static_cast<double>(INT_MIN))
            return INT_MIN;
        return static_cast<int>(number);
    }
    if (!value->IsString())
        return 0;
    const char* p = value->GetString();
    const char* end = p + value->GetStringLength();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    long long magnitude = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // Stopping just above 2147483648 keeps the 64-bit sum from overflowing on long digit runs,
        // yet lets "-2147483648" through exactly. "99999999999" stops after ten digits and is then
        // held at INT_MAX.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX)
        return INT_MAX;
    if (signedValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(signedValue);
}

} // namespace shelljson
} // namespace engine
