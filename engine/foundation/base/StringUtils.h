// UTF-8 and UTF-16 utilities for labels, text fields, the input method and the script bridge,
// and Utf8String, a text held as a list of UTF-8 characters for editing by character.
#pragma once

#include <string>
#include <vector>

namespace engine {

namespace StringUtils {

// 1 + the number of trailing bytes the lead byte announces (1 for ASCII and for continuation
// bytes, up to 6 for the obsolete 0xFC-0xFF leads, which are never well-formed).
int getNumBytesForUTF8(unsigned char leadByte);

// Number of characters of a NUL-terminated UTF-8 text; 0 when it is null, empty, ill-formed or
// ends inside a character.
long getUTF8StringLength(const char* text);

// What a log line may show of a URL: the query and fragment can carry tokens, so everything
// from the first '?' or '#' becomes "?...".
std::string urlForLog(const std::string& url);

} // namespace StringUtils

namespace UnicodeUtils {

// The same count as StringUtils::getUTF8StringLength, for a std::string (embedded NULs count as
// characters).
long countUtf8Characters(const std::string& utf8);

// Strict conversion: an ill-formed character, a truncated one, an encoded surrogate
// (0xD800-0xDFFF) or a code point above 0x10FFFF fails the whole conversion and leaves
// outUtf16 untouched. An empty input gives an empty output and true.
bool utf8ToUtf16(const std::string& utf8, std::u16string& outUtf16);

// Converts a NUL-terminated text into a new NUL-terminated UTF-16 array (release with
// delete[]); stores its length in code units into outLength when given. Null for a null or
// ill-formed text.
char16_t* utf8ToNewUtf16(const char* text, int* outLength = nullptr);
// The same for `length` bytes of UTF-8, or up to the first NUL when length is -1.
char16_t* utf8ToNewUtf16(const char* bytes, int length, int* outLength);

bool isSpace(char16_t unit);
bool isCJK(char16_t unit);

// The number of units of the character that starts at `index`: 2 for a surrogate pair (a high
// unit followed by a low one), 1 otherwise (a lone surrogate included), 0 past the end.
int unitsOfCharacterAt(const std::u16string& text, size_t index);
// The code point of the character that starts at `index`: a pair's combined value, else the
// unit itself; 0 past the end.
char32_t codePointAt(const std::u16string& text, size_t index);

} // namespace UnicodeUtils

class Utf8String {
public:
    Utf8String() = default;
    explicit Utf8String(const std::string& text);

    // Replaces the characters with those of the text; an ill-formed text leaves none.
    void assign(const std::string& text);

    std::size_t length() const { return _characters.size(); }
    std::string toString() const;

    // Removes the character at pos; false when pos >= length().
    bool eraseAt(std::size_t pos);
    // Inserts the characters of a well-formed text before pos; false, with nothing changed, when
    // pos > length().
    bool insertAt(std::size_t pos, const std::string& text);

private:
    std::vector<std::string> _characters;
};

} // namespace engine
