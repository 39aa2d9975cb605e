// The runtime's JSON parser: strings with their escapes, numbers, arrays and objects within the
// depth limit, the error position, and the item getters.
#include "skeleton/Json.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "skeleton/Memory.h"

namespace {

// Parses JSON text by recursive descent into a tree of heap nodes. Json_create starts parseValue,
// which hands strings, numbers, arrays and objects to their own parsers; each of these returns the
// position after what it read, or null on failure. The null passes up unchanged, so gError keeps
// the place of the first fault. Nodes join the tree before they are filled, so Json_dispose on the
// root frees a half-built tree too. The getters search an object's children in order.
const char* gError = nullptr;

// Every byte up to 32 counts as blank, control characters included. The cast keeps UTF-8 bytes
// from turning negative and being skipped. Null passes through, so a failed parse can be wrapped
// in skip.
const char* skip(const char* in)
{
    while (in && *in && static_cast<unsigned char>(*in) <= 32)
        ++in;
    return in;
}

// Two nulls count as equal. The last comparison is true only when both strings have ended, so bone
// does not match bones.
bool caseBlindEqual(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    for (; *a && *b; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

// The position points into the caller's text, so it is of use only while that text lives.
const char* fail(const char* at)
{
    gError = at;
    return nullptr;
}

const char* parseValue(Json* item, const char* value, int depth);

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at in, or -1.
long readHex4(const char* in)
{
    long value = 0;
    for (int i = 0; i < 4; ++i) {
        // A NUL is not a digit, so the loop stops before reading past the end of the text.
        const int digit = hexDigit(in[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Writes one to four bytes without a NUL and returns the place after them: 0x20AC gives E2 82 AC.
char* putUtf8(char* out, unsigned long code)
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

const char* parseString(Json* item, const char* str)
{
    if (*str != '"')
        return fail(str);
    const char* ptr = str + 1;
    size_t length = 0;
    while (*ptr && *ptr != '"') {
        // Steps over the escaped character, so that an escaped quote does not end the string.
        if (*ptr == '\\' && ptr[1])
            ++ptr;
        ++ptr;
        ++length;
    }
    // A \uXXXX escape (six characters) gives at most four bytes, so the count of characters
    // bounds the output.
    char* out = static_cast<char*>(malloc(length + (ptr - str) + 1));
    if (!out)
        return fail(str);
    char* write = out;
    ptr = str + 1;
    while (*ptr && *ptr != '"') {
        if (*ptr != '\\') {
            *write++ = *ptr++;
            continue;
        }
        ++ptr;
        switch (*ptr) {
        case 'b':
            *write++ = '\b';
            break;
        case 'f':
            *write++ = '\f';
            break;
        case 'n':
            *write++ = '\n';
            break;
        case 'r':
            *write++ = '\r';
            break;
        case 't':
            *write++ = '\t';
            break;
        case 'u': {
            long code = readHex4(ptr + 1);
            if (code < 0) {
                *write++ = 'u'; // not an escape: the letter stands for itself
                break;
            }
            // Leaves ptr on the last digit; the step after the switch moves past it.
            ptr += 4;
            if (code == 0 || (code >= 0xDC00 && code <= 0xDFFF))
                break; // nothing for a NUL or a lone low surrogate
            if (code >= 0xD800 && code <= 0xDBFF) {
                if (ptr[1] != '\\' || ptr[2] != 'u')
                    break; // a high surrogate alone gives nothing
                const long low = readHex4(ptr + 3);
                if (low < 0)
                    break;
                ptr += 6;
                if (low < 0xDC00 || low > 0xDFFF)
                    break; // both escapes are dropped
                // The pair D83D DE00 gives 0x10000 + (0xF400 | 0x200) = 0x1F600.
                code = 0x10000 + (((code & 0x3FF) << 10) | (low & 0x3FF));
            }
            write = putUtf8(write, static_cast<unsigned long>(code));
            break;
        }
        case '\0':
            // A backslash at the very end: stepping back lets the later step land on the NUL and
            // end the loop, not pass it.
            --ptr;
            break;
        default:
            *write++ = *ptr;
            break;
        }
        ++ptr;
    }
    *write = '\0';
    if (*ptr == '"')
        ++ptr;
    item->valueString = out;
    item->type = Json_String;
    return ptr;
}

// Fills both number fields, so either getter works: -2.7 gives valueInt -2, and 3e9 gives
// 2147483647.
const char* parseNumber(Json* item, const char* num)
{
    char* end = nullptr;
    const float result = strtof(num, &end);
    // Nothing was read, as for a lone minus sign.
    if (end == num)
        return fail(num);
    item->valueFloat = result;
    // Truncation toward zero, kept inside int for numbers beyond it.
    if (result >= 2147483647.0f)
        item->valueInt = 2147483647;
    else if (result <= -2147483648.0f)
        item->valueInt = -2147483647 - 1;
    else if (std::isnan(result))
        item->valueInt = 0;
    else
        item->valueInt = static_cast<int>(result);
    item->type = Json_Number;
    return end;
}

const char* parseArray(Json* item, const char* value, int depth)
{
    item->type = Json_Array;
    value = skip(value + 1);
    if (*value == ']')
        return value + 1;
    Json* last = nullptr;
    for (;;) {
        Json* child = spNew<Json>();
        if (!child)
            return fail(value);
        if (last)
            last->next = child;
        else
            item->child = child;
        last = child;
        ++item->size;
        // After a comma a value must follow: in [1,] the closing bracket reaches parseValue and
        // fails.
        value = skip(parseValue(child, skip(value), depth + 1));
        if (!value)
            return nullptr;
        if (*value == ']')
            return value + 1;
        if (*value != ',')
            return fail(value);
        ++value;
    }
}

const char* parseObject(Json* item, const char* value, int depth)
{
    item->type = Json_Object;
    value = skip(value + 1);
    if (*value == '}')
        return value + 1;
    Json* last = nullptr;
    for (;;) {
        Json* child = spNew<Json>();
        if (!child)
            return fail(value);
        if (last)
            last->next = child;
        else
            item->child = child;
        last = child;
        ++item->size;
        value = skip(parseString(child, skip(value)));
        if (!value)
            return nullptr;
        child->name = child->valueString;
        // Without this a number member would keep its key as valueString, and Json_dispose would
        // free the key twice.
        child->valueString = nullptr;
        if (*value != ':')
            return fail(value);
        value = skip(parseValue(child, skip(value + 1), depth + 1));
        if (!value)
            return nullptr;
        if (*value == '}')
            return value + 1;
        if (*value != ',')
            return fail(value);
        ++value;
    }
}

const char* parseValue(Json* item, const char* value, int depth)
{
    if (!value)
        return nullptr;
    switch (*value) {
    case 'n':
        // Just the prefix is compared: what follows the word is judged by the caller, so [nullx]
        // fails at x.
        if (!strncmp(value, "null", 4)) {
            item->type = Json_NULL;
            return value + 4;
        }
        break;
    case 'f':
        if (!strncmp(value, "false", 5)) {
            item->type = Json_False;
            return value + 5;
        }
        break;
    case 't':
        if (!strncmp(value, "true", 4)) {
            item->type = Json_True;
            item->valueInt = 1;
            return value + 4;
        }
        break;
    case '"':
        return parseString(item, value);
    case '[':
        // The root has depth 0, so 64 nested containers parse and the 65th fails. The limit bounds
        // the recursion here and in Json_dispose.
        if (depth >= kJsonMaxDepth)
            return fail(value);
        return parseArray(item, value, depth);
    case '{':
        if (depth >= kJsonMaxDepth)
            return fail(value);
        return parseObject(item, value, depth);
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        return parseNumber(item, value);
    default:
        break;
    }
    return fail(value);
}

} // namespace

Json* Json_create(const char* text)
{
    // Cleared first, so an error from an earlier parse is not reported for this one; null text
    // leaves it null.
    gError = nullptr;
    if (!text)
        return nullptr;
    Json* root = spNew<Json>();
    if (!root)
        return nullptr;
    if (!parseValue(root, skip(text), 0)) {
        Json_dispose(root);
        return nullptr;
    }
    return root;
}

const char* Json_getError()
{
    return gError;
}

void Json_dispose(Json* node)
{
    // Siblings are walked in a loop; only nesting (at most kJsonMaxDepth deep) recurses.
    while (node) {
        // Read before the node is freed.
        Json* next = node->next;
        Json_dispose(node->child);
        free(node->valueString);
        free(node->name);
        free(node);
        node = next;
    }
}

// A linear search: of duplicate names the first wins, and an array's elements have null names.
Json* Json_getItem(Json* object, const char* name)
{
    if (!object)
        return nullptr;
    Json* child = object->child;
    while (child && !caseBlindEqual(child->name, name))
        child = child->next;
    return child;
}

// The default stands in only for a missing item; one that is not a string gives null.
const char* Json_getString(Json* object, const char* name, const char* defaultValue)
{
    Json* item = Json_getItem(object, name);
    return item ? item->valueString : defaultValue;
}

// An item that is not a number gives 0 here, even true, whose valueInt is 1.
float Json_getFloat(Json* object, const char* name, float defaultValue)
{
    Json* item = Json_getItem(object, name);
    return item ? item->valueFloat : defaultValue;
}

int Json_getInt(Json* object, const char* name, int defaultValue)
{
    Json* item = Json_getItem(object, name);
    return item ? item->valueInt : defaultValue;
}
