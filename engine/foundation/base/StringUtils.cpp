// UTF-8 validation and counting, strict UTF-8 to UTF-16 conversion, UTF-16 character classes
// and the character list behind Utf8String.
#include "foundation/base/StringUtils.h"

#include <cstring>
#include <new>

namespace engine {

namespace {

// Length in bytes of the well-formed character starting at text[0], or 0 when it is
// ill-formed or runs past the end (well-formed byte sequences of the Unicode standard, which
// also exclude encoded surrogates and code points above 0x10FFFF).
size_t utf8WellFormedLength(const unsigned char* text, size_t available)
{
    if (available == 0)
        return 0;
    const unsigned char lead = text[0];
    const int n = StringUtils::getNumBytesForUTF8(lead);
    // getNumBytesForUTF8 does not validate, so bad leads are refused here: 0x80-0xBF are
    // continuation bytes for which it returns 1, 0xC0 and 0xC1 could only start overlong forms,
    // and 0xF5 upward would exceed 0x10FFFF.
    if (n > 4 || (lead >= 0x80 && lead <= 0xC1) || lead >= 0xF5)
        return 0;
    // This must come before the loop, which reads all n bytes.
    if (static_cast<size_t>(n) > available)
        return 0;
    for (int i = 1; i < n; ++i) {
        if (text[i] < 0x80 || text[i] > 0xBF)
            return 0;
    }
    // For four leads the second byte has a narrower range. After 0xE0 and 0xF0 a low value would
    // be an overlong form, after 0xED a high one would encode a surrogate (ED A0 80 would be
    // 0xD800), and after 0xF4 a high one would pass 0x10FFFF (F4 90 80 80 would be 0x110000).
    if (n >= 2) {
        const unsigned char second = text[1];
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return 0;
    }
    return static_cast<size_t>(n);
}

// Number of characters, or -1 when the bytes are not well-formed UTF-8.
long utf8CountWellFormed(const unsigned char* text, size_t size)
{
    long count = 0;
    size_t pos = 0;
    while (pos < size) {
        const size_t n = utf8WellFormedLength(text + pos, size - pos);
        if (n == 0)
            return -1;
        pos += n;
        ++count;
    }
    return count;
}

// Joins the payload bits without checking anything, so n must come from utf8WellFormedLength for
// the same position. E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC.
char32_t utf8DecodeWellFormed(const unsigned char* text, size_t n)
{
    switch (n) {
    case 1:
        return text[0];
    case 2:
        return (char32_t(text[0] & 0x1F) << 6) | (text[1] & 0x3F);
    case 3:
        return (char32_t(text[0] & 0x0F) << 12) | (char32_t(text[1] & 0x3F) << 6) | (text[2] & 0x3F);
    default:
        return (char32_t(text[0] & 0x07) << 18) | (char32_t(text[1] & 0x3F) << 12) |
               (char32_t(text[2] & 0x3F) << 6) | (text[3] & 0x3F);
    }
}

// Converts size bytes into out; false on ill-formed input (out then holds a partial result).
bool utf8ConvertToUtf16(const unsigned char* text, size_t size, std::u16string& out)
{
    size_t pos = 0;
    while (pos < size) {
        const size_t n = utf8WellFormedLength(text + pos, size - pos);
        if (n == 0)
            return false;
        const char32_t cp = utf8DecodeWellFormed(text + pos, n);
        pos += n;
        // Code points above the 16-bit range become a high and a low surrogate. For 0x1F600, v is
        // 0xF600, its upper bits are 0x3D and its lower ten 0x200, giving 0xD83D 0xDE00.
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return true;
}

// Splits well-formed text into one string per character; false (nothing added) otherwise.
bool utf8SplitCharacters(const std::string& text, std::vector<std::string>& out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // Validating the whole text first is what allows the loop below to take each length from the
    // lead byte alone, without bounds checks.
    if (text.empty() || utf8CountWellFormed(bytes, text.size()) <= 0)
        return false;
    std::vector<std::string> characters;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t n = static_cast<size_t>(StringUtils::getNumBytesForUTF8(bytes[pos]));
        characters.emplace_back(text, pos, n);
        pos += n;
    }
    // The swap replaces whatever out held, and happens only once the list is complete, so an
    // exception while building it leaves out as it was.
    out.swap(characters);
    return true;
}

} // namespace

namespace StringUtils {

// Classifies by the leading one bits only: 0xE2 is below 0xF0 and gives 3. Callers must check
// validity and the remaining length themselves.
int getNumBytesForUTF8(unsigned char leadByte)
{
    if (leadByte < 0xC0)
        return 1;
    if (leadByte < 0xE0)
        return 2;
    if (leadByte < 0xF0)
        return 3;
    if (leadByte < 0xF8)
        return 4;
    if (leadByte < 0xFC)
        return 5;
    return 6;
}

long getUTF8StringLength(const char* text)
{
    if (text == nullptr)
        return 0;
    const long count = utf8CountWellFormed(reinterpret_cast<const unsigned char*>(text), strlen(text));
    return count < 0 ? 0 : count;
}

// The path is kept in full. "page?id=7" becomes "page?...", and "page#top" also becomes
// "page?...", because the suffix is fixed.
std::string urlForLog(const std::string& url)
{
    const size_t cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut) + "?...";
}

} // namespace StringUtils

namespace UnicodeUtils {

long countUtf8Characters(const std::string& utf8)
{
    const long count = utf8CountWellFormed(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
    return count < 0 ? 0 : count;
}

bool utf8ToUtf16(const std::string& utf8, std::u16string& outUtf16)
{
    try {
        std::u16string converted;
        // The byte count is an upper bound for the units: one to three bytes make one unit and
        // four bytes make two. The appends therefore never need to reallocate.
        converted.reserve(utf8.size());
        if (!utf8ConvertToUtf16(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), converted))
            return false;
        // Only a complete conversion reaches the swap, so ill-formed input or a failed allocation
        // leaves the caller's string unchanged.
        outUtf16.swap(converted);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

char16_t* utf8ToNewUtf16(const char* text, int* outLength)
{
    return utf8ToNewUtf16(text, -1, outLength);
}

char16_t* utf8ToNewUtf16(const char* bytes, int length, int* outLength)
{
    // Zeroed before any check, so every failure path reports a length of 0 along with the null
    // result.
    if (outLength != nullptr)
        *outLength = 0;
    if (bytes == nullptr || length < -1)
        return nullptr;
    const size_t size = length == -1 ? strlen(bytes) : static_cast<size_t>(length);
    try {
        std::u16string converted;
        converted.reserve(size);
        if (!utf8ConvertToUtf16(reinterpret_cast<const unsigned char*>(bytes), size, converted))
            return nullptr;
        // The extra unit holds the terminator. An empty input therefore returns a one-unit array,
        // not null, and stays distinct from a failure.
        auto* result = new (std::nothrow) char16_t[converted.size() + 1];
        if (result == nullptr)
            return nullptr;
        std::memcpy(result, converted.data(), converted.size() * sizeof(char16_t));
        result[converted.size()] = 0;
        if (outLength != nullptr)
            *outLength = static_cast<int>(converted.size());
        return result;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool isSpace(char16_t unit)
{
    return (unit >= 0x0009 && unit <= 0x000D) || unit == 0x0020 || unit == 0x0085 || unit == 0x00A0 ||
           unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
           unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

// Tests a single unit, so characters stored as surrogate pairs never match. Kana and Hangul
// syllables count, and so does the ideographic space 0x3000, which isSpace accepts too; a caller
// using both must choose which test comes first.
bool isCJK(char16_t unit)
{
    return (unit >= 0x2E80 && unit <= 0x2FDF) || (unit >= 0x2FF0 && unit <= 0x31BF) ||
           (unit >= 0x31C0 && unit <= 0x4DFF) || (unit >= 0x4E00 && unit <= 0x9FBF) ||
           (unit >= 0xAC00 && unit <= 0xD7AF) || (unit >= 0xF900 && unit <= 0xFAFF) ||
           (unit >= 0xFE30 && unit <= 0xFE4F);
}

// An index on the low half of a pair gives 1, so callers walking a text should start at a
// character boundary and advance by the returned count.
int unitsOfCharacterAt(const std::u16string& text, size_t index)
{
    if (index >= text.size())
        return 0;
    const char16_t unit = text[index];
    if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < text.size() && text[index + 1] >= 0xDC00 &&
        text[index + 1] <= 0xDFFF)
        return 2;
    return 1;
}

char32_t codePointAt(const std::u16string& text, size_t index)
{
    switch (unitsOfCharacterAt(text, index)) {
    case 2:
        // Reverses the split in utf8ConvertToUtf16: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(text[index]) - 0xD800) << 10) +
               (static_cast<char32_t>(text[index + 1]) - 0xDC00);
    case 1:
        return text[index];
    default:
        return 0;
    }
}

} // namespace UnicodeUtils

Utf8String::Utf8String(const std::string& text)
{
    assign(text);
}

void Utf8String::assign(const std::string& text)
{
    // Cleared first because utf8SplitCharacters leaves its output alone when it refuses an empty
    // or ill-formed text; the old characters would otherwise remain.
    _characters.clear();
    try {
        utf8SplitCharacters(text, _characters);
    } catch (const std::exception&) {
        _characters.clear();
    }
}

std::string Utf8String::toString() const
{
    std::string joined;
    for (const auto& character : _characters)
        joined += character;
    return joined;
}

// Positions count code points, not bytes, so a letter followed by a combining accent takes two
// calls to remove.
bool Utf8String::eraseAt(std::size_t pos)
{
    if (pos >= _characters.size())
        return false;
    _characters.erase(_characters.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

bool Utf8String::insertAt(std::size_t pos, const std::string& text)
{
    // A position equal to the length is allowed and appends.
    if (pos > _characters.size())
        return false;
    try {
        std::vector<std::string> inserted;
        // The text is split into a separate list before _characters is touched. An empty or
        // ill-formed text yields an empty list, so nothing is inserted and the call still returns
        // true.
        utf8SplitCharacters(text, inserted);
        _characters.insert(_characters.begin() + static_cast<std::ptrdiff_t>(pos), inserted.begin(),
                           inserted.end());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace engine
