// UTF-8 and UTF-16 conversion as labels, text fields and the input method use it: the strict
// conversions must agree with each other and with the character count, and Utf8String editing
// must keep the text well-formed.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "foundation/base/StringUtils.h"

namespace {

// Aborting makes the fuzzer keep the input as a crash; the message tells which check gave out.
void fuzzUtfFail(const char* what)
{
    std::fprintf(stderr, "utf: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Each of the first 64 bytes is taken as a lead byte, even a continuation byte, so the length
    // must be 1 to 6 for those too.
    for (size_t i = 0; i < size && i < 64; ++i) {
        const int n = StringUtils::getNumBytesForUTF8(data[i]);
        if (n < 1 || n > 6)
            fuzzUtfFail("lead byte length out of range");
    }
    const long characters = UnicodeUtils::countUtf8Characters(text);
    const long cCharacters = StringUtils::getUTF8StringLength(text.c_str());

    // The sentinel shows whether a conversion that returns false has written to its output.
    std::u16string utf16 = u"untouched";
    const bool ok = UnicodeUtils::utf8ToUtf16(text, utf16);
    if (!ok && utf16 != u"untouched")
        fuzzUtfFail("a failed conversion changed its output");
    // A character takes one UTF-16 unit, or two as a surrogate pair: U+1F600 is 4 bytes, 1
    // character and 2 units.
    if (ok && size > 0 && static_cast<long>(utf16.size()) < characters)
        fuzzUtfFail("fewer UTF-16 units than characters");

    int length = -1;
    // Without a size this overload can't see past a NUL inside the input, so its result is not
    // compared with utf16.
    char16_t* copy = UnicodeUtils::utf8ToNewUtf16(text.c_str(), &length);
    if (copy) {
        if (length < 0 || copy[length] != 0)
            fuzzUtfFail("new UTF-16 text not terminated at its length");
        for (int i = 0; i < length; ++i)
            (void)UnicodeUtils::isSpace(copy[i]), (void)UnicodeUtils::isCJK(copy[i]);
        delete[] copy;
    }
    // Given the size, this overload sees the same bytes as utf8ToUtf16 and must match it in
    // success, length and units.
    length = -1;
    copy = UnicodeUtils::utf8ToNewUtf16(text.data(), static_cast<int>(size), &length);
    if (copy) {
        if (!ok || length != static_cast<int>(utf16.size()) ||
            std::memcmp(copy, utf16.data(), utf16.size() * sizeof(char16_t)) != 0)
            fuzzUtfFail("the two conversions disagree");
        delete[] copy;
    } else if (ok) {
        fuzzUtfFail("the two conversions disagree on success");
    }
    (void)cCharacters;

    Utf8String edited(text);
    if (edited.length() > 0 && static_cast<long>(edited.length()) != characters)
        fuzzUtfFail("Utf8String length differs from the character count");
    const std::string whole = edited.toString();
    if (edited.length() > 0 && whole != text)
        fuzzUtfFail("Utf8String does not give its text back");
    const size_t half = edited.length() / 2;
    // The position counts characters but the piece is cut by bytes, so it can end inside a
    // character: half of a lone 2-byte character is its lead byte.
    edited.insertAt(half, whole.substr(0, whole.size() / 2));
    if (edited.length() > 0)
        edited.eraseAt(edited.length() - 1);
    // This also runs when the text is already empty, where index 0 is past the end.
    edited.eraseAt(0);
    std::u16string check;
    const std::string after = edited.toString();
    if (!after.empty() && !UnicodeUtils::utf8ToUtf16(after, check))
        fuzzUtfFail("editing a well-formed text made it ill-formed");
    return 0;
}
