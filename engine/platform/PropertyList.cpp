// Property lists: a single-pass XML reader that builds Values directly (no DOM in between, which
// keeps reading a sprite sheet of thousands of frames close to the cost of parsing the XML), a
// bounded reader of the binary format, and the XML writer.
//
// Sections: [XML reader] [Binary reader] [XML writer]
#include "platform/PropertyList.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/base/ByteCursor.h"

namespace engine {
namespace plist {

namespace {

// Deeper documents are refused rather than risking the stack on hostile input.
constexpr int kPlistMaxDepth = 512;

// Encodes one code point in one to four bytes: U+00E9 gives C3 A9 and U+20AC gives E2 82 AC. There
// is no check for surrogates or for values above 0x10FFFF here; decodeEntity and readUtf16String
// refuse or combine them before they call.
void plistAppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Integers wider than 32 bits are narrowed the way the platform's int conversion does (the low
// 32 bits), since Value has no wider integer; text beyond 64 bits is refused as malformed.
int plistNarrowInt(uint64_t bits)
{
    // 0x1FFFFFFFF keeps 0xFFFFFFFF and becomes -1, while 4294967296 becomes 0.
    return static_cast<int>(static_cast<uint32_t>(bits));
}

// These four characters are what XML counts as white space. std::isspace would also accept form
// feed and vertical tab, and depends on the locale.
bool plistIsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ---- [XML reader] -------------------------------------------------------------------------------

enum class PlistTag { Dict, Array, Key, String, Integer, Real, True, False, Date, Data, Plist, Unknown };

// The length is stored because names in the input have no terminator: readStartTag compares
// lengths first and then that many bytes.
struct PlistTagName {
    const char* name;
    size_t length;
    PlistTag tag;
};

// Names match case-sensitively, and each length must equal that of its string or the tag is never
// recognised. A tag added here also needs a case in parseValue, which otherwise ends in "unknown
// element".
const PlistTagName kPlistTags[] = {
    {"dict", 4, PlistTag::Dict},     {"array", 5, PlistTag::Array},     {"key", 3, PlistTag::Key},
    {"string", 6, PlistTag::String}, {"integer", 7, PlistTag::Integer}, {"real", 4, PlistTag::Real},
    {"true", 4, PlistTag::True},     {"false", 5, PlistTag::False},     {"date", 4, PlistTag::Date},
    {"data", 4, PlistTag::Data},     {"plist", 5, PlistTag::Plist},
};

// Filled by readStartTag and handed on to the functions that read the content, which use the name
// again to match the end tag.
struct PlistStartTag {
    PlistTag tag = PlistTag::Unknown;
    // Points into the input buffer without a terminator, so it is usable only together with
    // nameLength and while the input lives.
    const char* name = nullptr;
    size_t nameLength = 0;
    bool empty = false; // written as <name/>
};

// Bytes that end a run of plain text: markup, entities and carriage returns (which XML folds).
struct PlistTextStops {
    // Indexed by byte value, hence the casts to unsigned char: a plain char may be negative for
    // UTF-8 bytes and would index in front of the table.
    bool stop[256] = {};
    PlistTextStops()
    {
        stop[static_cast<unsigned char>('<')] = true;
        stop[static_cast<unsigned char>('&')] = true;
        stop[static_cast<unsigned char>('\r')] = true;
    }
};
const PlistTextStops kPlistTextStops;

// A recursive-descent reader over the caller's buffer, which is not copied and must outlive the
// parser. All the parse functions advance the one cursor _p and return false once fail() has
// recorded a reason, and callers pass that false straight up. The failure state is never reset, so
// one object reads one document.
class PlistXmlParser {
public:
    PlistXmlParser(const char* data, size_t size) : _begin(data), _p(data), _end(data + size) {}

    bool parse(Value& out);
    std::string error() const;

private:
    // Keeps the first reason and position, so a later failure on the way out cannot hide the real
    // cause. It returns false to let callers write "return fail(...)".
    bool fail(const char* reason)
    {
        if (!_failed) {
            _failed = true;
            _reason = reason;
            _failedAt = _p;
        }
        return false;
    }
    bool failTruncated() { return fail("the file ends inside the document (truncated?)"); }

    bool startsWith(const char* text) const
    {
        // The length test comes first so that memcmp never reads beyond _end; the buffer need not
        // be null-terminated.
        size_t n = std::strlen(text);
        return static_cast<size_t>(_end - _p) >= n && std::memcmp(_p, text, n) == 0;
    }
    void skipSpace()
    {
        while (_p < _end && plistIsXmlSpace(*_p))
            ++_p;
    }
    bool skipPast(const char* terminator);
    bool parseProlog();
    bool skipDoctype();
    bool checkDeclaration(const char* begin, const char* end);
    bool skipMisc(bool allowText);
    bool readStartTag(PlistStartTag& tag);
    bool readEndTag(const char* name, size_t length);
    bool readText(const PlistStartTag& tag, std::string& out);
    bool decodeEntity(std::string& out);
    bool parseValue(const PlistStartTag& tag, Value& out, bool& skipped, int depth);
    bool parseDict(Value& out, int depth);
    bool parseArray(Value& out, int depth);
    bool expectClosedValue(const PlistStartTag& tag);

    const char* _begin;
    const char* _p;
    const char* _end;
    // Reading the next text element overwrites it, so parseValue converts or copies the content
    // before it returns.
    std::string _text; // scratch for element text, reused so that most strings cost one copy
    bool _failed = false;
    const char* _reason = "";
    const char* _failedAt = nullptr;
};

std::string PlistXmlParser::error() const
{
    int line = 1;
    for (const char* q = _begin; q < _failedAt && q < _end; ++q)
        line += *q == '\n';
    return "line " + std::to_string(line) + ": " + _reason;
}

// Moves the cursor just behind the next occurrence of the terminator, or to the end of the input
// with a truncation failure when there is none.
bool PlistXmlParser::skipPast(const char* terminator)
{
    size_t n = std::strlen(terminator);
    while (static_cast<size_t>(_end - _p) >= n) {
        // Searching n - 1 bytes less than remain guarantees that a hit has n bytes for the memcmp.
        // With "-->" and 10 bytes left, the first 8 positions are searched.
        const void* hit = std::memchr(_p, terminator[0], static_cast<size_t>(_end - _p) - n + 1);
        if (!hit)
            break;
        _p = static_cast<const char*>(hit);
        if (std::memcmp(_p, terminator, n) == 0) {
            _p += n;
            return true;
        }
        // Advances by one byte, not by n, because matches can overlap a failed try: in "--->" the
        // first '-' fails and the second one starts the match.
        ++_p;
    }
    _p = _end;
    return failTruncated();
}

bool PlistXmlParser::checkDeclaration(const char* begin, const char* end)
{
    // Only UTF-8 is read; a declaration naming another encoding would be silently misread.
    std::string decl(begin, end);
    // A declaration without an encoding means UTF-8 by the XML standard, so it passes.
    size_t at = decl.find("encoding");
    if (at == std::string::npos)
        return true;
    size_t quote = decl.find_first_of("\"'", at);
    if (quote == std::string::npos)
        return fail("malformed XML declaration");
    size_t close = decl.find(decl[quote], quote + 1);
    if (close == std::string::npos)
        return fail("malformed XML declaration");
    std::string enc = decl.substr(quote + 1, close - quote - 1);
    // Encoding names are case-insensitive in XML, so "UTF-8" and "utf-8" must compare equal. ASCII
    // is accepted as well because it is a subset of UTF-8.
    std::transform(enc.begin(), enc.end(), enc.begin(), [](unsigned char c) { return std::tolower(c); });
    if (enc != "utf-8" && enc != "utf8" && enc != "us-ascii" && enc != "ascii")
        return fail("unsupported encoding (only UTF-8 is read)");
    return true;
}

bool PlistXmlParser::skipDoctype()
{
    // <!DOCTYPE plist PUBLIC "..." "...">; an internal subset could declare entities, which this
    // reader does not expand, so it is refused instead of being half understood.
    _p += 9;
    while (_p < _end) {
        char c = *_p;
        // Quoted identifiers are jumped over whole, so that a '>' or '[' inside the quotes is not
        // taken for the end of the DOCTYPE or for a subset.
        if (c == '"' || c == '\'') {
            const void* close = std::memchr(_p + 1, c, static_cast<size_t>(_end - _p - 1));
            if (!close)
                break;
            _p = static_cast<const char*>(close) + 1;
        } else if (c == '[') {
            return fail("DOCTYPE with an internal subset is not supported");
        } else if (c == '>') {
            ++_p;
            return true;
        } else {
            ++_p;
        }
    }
    _p = _end;
    return failTruncated();
}

// Consumes everything in front of the root element and leaves the cursor on its '<', where
// readStartTag expects it.
bool PlistXmlParser::parseProlog()
{
    // A UTF-8 byte order mark is allowed at the very start only; later it would count as text
    // before the root.
    if (startsWith("\xEF\xBB\xBF"))
        _p += 3;
    for (;;) {
        skipSpace();
        if (_p >= _end)
            return fail("no root element");
        if (startsWith("<?")) {
            const char* begin = _p;
            if (!skipPast("?>"))
                return false;
            // The blank after "<?xml" tells the declaration from other instructions such as
            // "<?xml-stylesheet", which are skipped unread. The length test makes begin[5] a byte
            // of the instruction itself.
            if (static_cast<size_t>(_p - begin) >= 6 && std::memcmp(begin, "<?xml", 5) == 0 &&
                plistIsXmlSpace(begin[5]) && !checkDeclaration(begin, _p))
                return false;
        } else if (startsWith("<!--")) {
            if (!skipPast("-->"))
                return false;
        } else if (startsWith("<!DOCTYPE")) {
            // This test and the one for comments must come before the plain '<' test below, which
            // takes anything else that starts with '<' for the root element.
            if (!skipDoctype())
                return false;
        } else if (*_p == '<') {
            return true;
        } else {
            return fail("text before the root element (not an XML property list)");
        }
    }
}

// Skips blanks, comments and processing instructions between elements.
bool PlistXmlParser::skipMisc(bool allowText)
{
    for (;;) {
        skipSpace();
        // The flag decides only whether the input may end here; text is refused whatever its
        // value. parse() passes true once, after the root element, and the other callers pass
        // false because an end tag is still due.
        if (_p >= _end)
            return allowText ? true : failTruncated();
        if (*_p != '<')
            return fail("unexpected text between elements");
        if (startsWith("<!--")) {
            if (!skipPast("-->"))
                return false;
        } else if (startsWith("<?")) {
            if (!skipPast("?>"))
                return false;
        } else {
            return true;
        }
    }
}

// Leaves the cursor just behind the '>' and reports through tag.empty whether content and an end
// tag follow. An unfamiliar name is no failure at this point: it comes back as Unknown, and the
// caller decides.
bool PlistXmlParser::readStartTag(PlistStartTag& tag)
{
    // At '<' followed by a name.
    ++_p;
    const char* name = _p;
    // Stopping at '/' makes "<true/>" give the name "true". It also leaves an empty name for a
    // stray "</", which is then refused as malformed.
    while (_p < _end && !plistIsXmlSpace(*_p) && *_p != '>' && *_p != '/')
        ++_p;
    if (_p >= _end)
        return failTruncated();
    tag.name = name;
    tag.nameLength = static_cast<size_t>(_p - name);
    if (tag.nameLength == 0)
        return fail("malformed tag");
    tag.tag = PlistTag::Unknown;
    for (const PlistTagName& known : kPlistTags) {
        if (known.length == tag.nameLength && std::memcmp(known.name, name, known.length) == 0) {
            tag.tag = known.tag;
            break;
        }
    }
    // Attributes carry nothing a property list needs (only <plist version>); skip them whole.
    for (;;) {
        skipSpace();
        if (_p >= _end)
            return failTruncated();
        if (*_p == '>') {
            ++_p;
            tag.empty = false;
            return true;
        }
        if (*_p == '/') {
            if (_p + 1 >= _end)
                return failTruncated();
            if (_p[1] != '>')
                return fail("malformed tag");
            _p += 2;
            tag.empty = true;
            return true;
        }
        // Each pass steps over one name="value" pair; an attribute without '=' or without quotes
        // is refused, as XML demands both.
        while (_p < _end && *_p != '=' && *_p != '>' && *_p != '/' && !plistIsXmlSpace(*_p))
            ++_p;
        skipSpace();
        if (_p >= _end)
            return failTruncated();
        if (*_p != '=')
            return fail("malformed attribute");
        ++_p;
        skipSpace();
        if (_p >= _end)
            return failTruncated();
        char quote = *_p;
        if (quote != '"' && quote != '\'')
            return fail("malformed attribute");
        // The search goes for the matching quote, so a '>' or '/' inside the value does not end
        // the tag.
        const void* close = std::memchr(_p + 1, quote, static_cast<size_t>(_end - _p - 1));
        if (!close) {
            _p = _end;
            return failTruncated();
        }
        _p = static_cast<const char*>(close) + 1;
    }
}

// The cursor must be at "</", which the callers have checked, and ends up behind the '>'.
bool PlistXmlParser::readEndTag(const char* name, size_t length)
{
    // At "</".
    _p += 2;
    if (static_cast<size_t>(_end - _p) < length) {
        _p = _end;
        return failTruncated();
    }
    // This compares only the first length bytes; the test for '>' below rejects longer names.
    // "</dictionary>" passes here as "dict" and then fails on the 'i'.
    if (std::memcmp(_p, name, length) != 0)
        return fail("mismatched end tag");
    _p += length;
    skipSpace();
    if (_p >= _end)
        return failTruncated();
    if (*_p != '>')
        return fail("mismatched end tag");
    ++_p;
    return true;
}

// Appends the decoded character to out and moves the cursor behind the ';'.
bool PlistXmlParser::decodeEntity(std::string& out)
{
    // At '&'.
    const char* start = _p + 1;
    // A short window keeps a stray '&' from scanning the rest of the file for a ';'. The longest
    // reference needed, "&#x10FFFF;", takes 9 characters after the '&', so a few leading zeros
    // still fit.
    const char* limit = std::min(_end, start + 12);
    const char* semi = start;
    while (semi < limit && *semi != ';')
        ++semi;
    if (semi >= limit)
        return semi >= _end ? failTruncated() : fail("malformed entity reference");
    size_t n = static_cast<size_t>(semi - start);
    _p = semi + 1;
    if (n >= 2 && start[0] == '#') {
        uint32_t cp = 0;
        std::from_chars_result r;
        // XML allows only the lower-case x for hexadecimal. "&#xE9;" and "&#233;" both append C3
        // A9.
        if (start[1] == 'x')
            r = std::from_chars(start + 2, semi, cp, 16);
        else
            r = std::from_chars(start + 1, semi, cp, 10);
        // Comparing r.ptr with semi refuses trailing rubbish such as "&#12z;". Zero, surrogates
        // and values above 0x10FFFF are no XML characters, and plistAppendUtf8 relies on their
        // being caught here.
        if (r.ec != std::errc() || r.ptr != semi || cp == 0 || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return fail("invalid character reference");
        plistAppendUtf8(out, cp);
        return true;
    }
    struct Named {
        const char* name;
        size_t length;
        char c;
    };
    // These five are the entities XML predefines. Others would need declarations in a DOCTYPE
    // subset, which skipDoctype refuses, so an unknown name is a failure.
    static const Named kNamed[] = {
        {"lt", 2, '<'}, {"gt", 2, '>'}, {"amp", 3, '&'}, {"quot", 4, '"'}, {"apos", 4, '\''}};
    for (const Named& e : kNamed) {
        if (e.length == n && std::memcmp(e.name, start, n) == 0) {
            out.push_back(e.c);
            return true;
        }
    }
    return fail("unknown entity");
}

// Reads the character content of a text element up to and including its end tag.
bool PlistXmlParser::readText(const PlistStartTag& tag, std::string& out)
{
    // The string is reused from element to element, so old content must go even when the tag is
    // empty: "<string/>" gives an empty string.
    out.clear();
    if (tag.empty)
        return true;
    for (;;) {
        const char* run = _p;
        // Ordinary bytes are collected as one run and appended at once; the loop body then deals
        // with the single byte that stopped the run.
        while (_p < _end && !kPlistTextStops.stop[static_cast<unsigned char>(*_p)])
            ++_p;
        out.append(run, static_cast<size_t>(_p - run));
        if (_p >= _end)
            return failTruncated();
        char c = *_p;
        if (c == '\r') {
            // XML folds CR LF and a lone CR into LF.
            out.push_back('\n');
            ++_p;
            if (_p < _end && *_p == '\n')
                ++_p;
        } else if (c == '&') {
            // A carriage return written as "&#13;" is appended here directly and so escapes the
            // folding above. PlistXmlWriter::writeEscaped depends on this to get a CR through a
            // round trip.
            if (!decodeEntity(out))
                return false;
        } else if (_p + 1 < _end && _p[1] == '/') {
            return readEndTag(tag.name, tag.nameLength);
        } else if (startsWith("<![CDATA[")) {
            _p += 9;
            const char* body = _p;
            if (!skipPast("]]>"))
                return false;
            // The cursor already stands behind "]]>", so the content ends at _p - 3. Entities stay
            // as they are inside CDATA, but line ends are folded as in plain text: "a", CR, LF,
            // "b" yields "a", LF, "b".
            for (const char* q = body; q < _p - 3; ++q) {
                if (*q != '\r') {
                    out.push_back(*q);
                } else {
                    out.push_back('\n');
                    if (q + 1 < _p - 3 && q[1] == '\n')
                        ++q;
                }
            }
        } else if (startsWith("<!--")) {
            // A comment inside text leaves no trace, and the text on both sides joins up: "a<!-- x
            // -->b" reads as "ab".
            if (!skipPast("-->"))
                return false;
        } else if (startsWith("<?")) {
            if (!skipPast("?>"))
                return false;
        } else if (_p + 1 >= _end) {
            // A single '<' as the last byte means that the input was cut off, not that a foreign
            // element begins.
            return failTruncated();
        } else {
            return fail("unexpected element inside a text element");
        }
    }
}

bool PlistXmlParser::expectClosedValue(const PlistStartTag& tag)
{
    // <true/> or <true></true>.
    if (tag.empty)
        return true;
    skipSpace();
    // With at most one byte left there is no room for "</", so the message speaks of truncation
    // instead of unexpected content.
    if (!startsWith("</"))
        return _p >= _end - 1 ? failTruncated() : fail("unexpected content in a boolean");
    return readEndTag(tag.name, tag.nameLength);
}

// Called behind a "<dict>" that is not empty, and reads key and value pairs up to and including
// "</dict>". The map is filled in place inside out, while each value is first parsed into a local
// of its own, so the reference to the map stays good throughout the recursion.
bool PlistXmlParser::parseDict(Value& out, int depth)
{
    out = ValueMap();
    ValueMap& map = out.asValueMap();
    // A separate string is needed because reading the value overwrites _text. Declared outside the
    // loop, it can also reuse its memory.
    std::string key;
    for (;;) {
        if (!skipMisc(false))
            return false;
        // The dictionary may end only where a key could start. An end tag after a key is reported
        // below as a key without a value.
        if (startsWith("</"))
            return readEndTag("dict", 4);
        PlistStartTag keyTag;
        if (!readStartTag(keyTag))
            return false;
        if (keyTag.tag != PlistTag::Key)
            return fail("expected <key> in a dictionary");
        if (!readText(keyTag, key))
            return false;
        if (!skipMisc(false))
            return false;
        if (startsWith("</"))
            return fail("a key without a value");
        PlistStartTag valueTag;
        if (!readStartTag(valueTag))
            return false;
        Value value;
        bool skipped = false;
        if (!parseValue(valueTag, value, skipped, depth + 1))
            return false;
        // For a repeated key the last value wins. A date or data value drops its key too, so
        // lookups find nothing instead of an empty value.
        if (!skipped)
            map.insert_or_assign(key, std::move(value));
    }
}

bool PlistXmlParser::parseArray(Value& out, int depth)
{
    out = ValueVector();
    ValueVector& vector = out.asValueVector();
    for (;;) {
        if (!skipMisc(false))
            return false;
        if (startsWith("</"))
            return readEndTag("array", 5);
        PlistStartTag tag;
        if (!readStartTag(tag))
            return false;
        Value value;
        bool skipped = false;
        if (!parseValue(tag, value, skipped, depth + 1))
            return false;
        // Skipped elements leave no gap: an integer 1, a date and an integer 2 give a vector of
        // two, with the 2 at index 1.
        if (!skipped)
            vector.push_back(std::move(value));
    }
}

// Expects the start tag to be consumed already and, on success, leaves the cursor behind the end
// tag. When skipped is set, the element was read to its end but out holds nothing to store. The
// root has depth 1, and each dictionary or array adds one.
bool PlistXmlParser::parseValue(const PlistStartTag& tag, Value& out, bool& skipped, int depth)
{
    skipped = false;
    if (depth > kPlistMaxDepth)
        return fail("nesting too deep");
    switch (tag.tag) {
    case PlistTag::Dict:
        // The empty form has to be settled here, because parseDict would go on to wait for an end
        // tag that never comes.
        if (tag.empty) {
            out = ValueMap();
            return true;
        }
        return parseDict(out, depth);
    case PlistTag::Array:
        if (tag.empty) {
            out = ValueVector();
            return true;
        }
        return parseArray(out, depth);
    case PlistTag::String:
        if (!readText(tag, _text))
            return false;
        out = _text;
        return true;
    case PlistTag::Integer: {
        if (!readText(tag, _text))
            return false;
        const char* s = _text.data();
        const char* e = s + _text.size();
        while (s < e && plistIsXmlSpace(*s))
            ++s;
        while (e > s && plistIsXmlSpace(e[-1]))
            --e;
        // The sign is taken off by hand because from_chars accepts none for an unsigned type. The
        // same strictness makes a second sign, as in "--5", malformed.
        bool negative = false;
        if (s < e && (*s == '-' || *s == '+')) {
            negative = *s == '-';
            ++s;
        }
        int base = 10;
        // More than two characters are required so that at least one digit follows the 0x. A bare
        // "0x" is parsed as decimal, stops at the 'x' and is refused.
        if (e - s > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            s += 2;
        }
        uint64_t magnitude = 0;
        auto r = std::from_chars(s, e, magnitude, base);
        // The test of r.ptr requires the whole text to be a number, so "12 34" and "7px" fail
        // instead of yielding 12 and 7.
        if (s == e || r.ec != std::errc() || r.ptr != e)
            return fail(r.ec == std::errc::result_out_of_range ? "integer out of range"
                                                               : "malformed integer");
        // A negative number may reach -2^63, the lowest 64-bit value, whereas a positive one may
        // use all 64 bits.
        if (negative && magnitude > (uint64_t{1} << 63))
            return fail("integer out of range");
        // The unsigned subtraction from zero yields the two's complement bits: for -1 it gives 64
        // one bits, whose low 32 are -1 again.
        out = plistNarrowInt(negative ? uint64_t{0} - magnitude : magnitude);
        return true;
    }
    case PlistTag::Real: {
        if (!readText(tag, _text))
            return false;
        const char* s = _text.data();
        const char* e = s + _text.size();
        while (s < e && plistIsXmlSpace(*s))
            ++s;
        while (e > s && plistIsXmlSpace(e[-1]))
            --e;
        // from_chars takes a '-' but no '+', so a leading plus is removed; this also turns
        // "+infinity" into a form it reads. "+-5" keeps its plus and is refused.
        if (s < e && *s == '+' && (e - s == 1 || s[1] != '-'))
            ++s;
        double value = 0;
        // from_chars ignores the locale, so the decimal separator is a point on every device.
        auto r = std::from_chars(s, e, value, std::chars_format::general);
        if (s == e || r.ec != std::errc() || r.ptr != e)
            return fail(r.ec == std::errc::result_out_of_range ? "real out of range" : "malformed real");
        out = value;
        return true;
    }
    case PlistTag::True:
    case PlistTag::False:
        if (!expectClosedValue(tag))
            return false;
        out = tag.tag == PlistTag::True;
        return true;
    case PlistTag::Date:
    case PlistTag::Data:
        // Values without a counterpart in Value make no entry.
        skipped = true;
        // The content must still be read to bring the cursor behind the end tag. It is not decoded
        // or checked as a date or as base64.
        return readText(tag, _text);
    case PlistTag::Key:
        return fail("<key> outside a dictionary");
    case PlistTag::Plist:
        return fail("nested <plist>");
    case PlistTag::Unknown:
        break;
    }
    return fail("unknown element");
}

// Accepts a root wrapped in <plist> as well as a bare value. The tree is built in a local and
// moved to out at the very end, so a failure leaves the caller's value untouched.
bool PlistXmlParser::parse(Value& out)
{
    if (!parseProlog())
        return false;
    PlistStartTag tag;
    if (!readStartTag(tag))
        return false;
    bool wrapped = tag.tag == PlistTag::Plist;
    if (wrapped) {
        if (tag.empty)
            return fail("empty <plist>");
        if (!skipMisc(false))
            return false;
        if (startsWith("</"))
            return fail("empty <plist>");
        // The tag is overwritten with that of the inner value, which is why wrapped was noted
        // beforehand.
        if (!readStartTag(tag))
            return false;
    }
    Value root;
    bool skipped = false;
    if (!parseValue(tag, root, skipped, 1))
        return false;
    if (wrapped) {
        if (!skipMisc(false))
            return false;
        // One value is allowed inside <plist>; another start tag here would begin a second one.
        if (!startsWith("</"))
            return fail("more than one value in <plist>");
        if (!readEndTag("plist", 5))
            return false;
    }
    if (!skipMisc(true))
        return false;
    // skipMisc also stops at a further tag, so a second root element or a stray end tag ends up
    // here.
    if (_p < _end)
        return fail("content after the root element");
    out = std::move(root);
    return true;
}

// ---- [Binary reader] ----------------------------------------------------------------------------

class BinaryPlistParser {
public:
    BinaryPlistParser(const unsigned char* data, size_t size) : _file(data, size) {}

    bool parse(Value& out);
    const std::string& error() const { return _error; }

private:
    bool fail(const char* reason)
    {
        if (_error.empty())
            _error = reason;
        return false;
    }
    bool objectOffset(uint64_t ref, size_t& offset);
    bool readCount(ByteCursor& object, unsigned low, uint64_t& count);
    bool parseObject(uint64_t ref, int depth, Value& out, bool& skipped);
    bool readUtf16String(ByteCursor units, uint64_t count, Value& out);

    ByteCursor _file;
    // The objects, which end where the offset table starts, and the offset table.
    ByteCursor _objects;
    ByteCursor _offsets;
    unsigned _offsetSize = 0;
    unsigned _refSize = 0;
    uint64_t _numObjects = 0;
    uint64_t _tableOffset = 0;
    std::vector<unsigned char> _onPath; // containers being converted: a second visit is a cycle
    // Falls by one for every object visited, including dictionary keys and skipped objects;
    // parse() sets it.
    uint64_t _budget = 0;
    std::string _error;
};

// Turns an object number into its position in the file. Object 3 with 2-byte offsets is looked up
// at byte 6 of the offset table.
bool BinaryPlistParser::objectOffset(uint64_t ref, size_t& offset)
{
    if (ref >= _numObjects)
        return fail("object reference out of range");
    uint64_t at = _offsets.at(static_cast<size_t>(ref * _offsetSize)).readUBE(_offsetSize);
    // The first 8 bytes are the file header, and objects end where the offset table starts, so a
    // valid offset leaves at least the marker byte to read.
    if (at < 8 || at >= _tableOffset)
        return fail("object offset out of range");
    offset = static_cast<size_t>(at);
    return true;
}

// Advances the cursor past a separate count, so callers must measure the remaining room again
// afterwards.
bool BinaryPlistParser::readCount(ByteCursor& object, unsigned low, uint64_t& count)
{
    // The object is just past its marker; a low nibble of 0xF means an integer object holds the
    // count.
    if (low != 0xF) {
        count = low;
        return true;
    }
    if (object.remaining() == 0)
        return fail("truncated object");
    unsigned marker = object.readU8();
    if ((marker >> 4) != 0x1 || (marker & 0xF) > 3)
        return fail("malformed object count");
    // The low nibble is a power of two: 0 to 3 stand for 1, 2, 4 and 8 bytes. A marker of 0x11
    // followed by 01 00 gives a count of 256.
    unsigned width = 1u << (marker & 0xF);
    if (width > object.remaining())
        return fail("truncated object");
    count = object.readUBE(width);
    return true;
}

// Expects count to be checked against the bytes left, as parseObject does. It counts 16-bit units,
// not characters, so a surrogate pair uses up two.
bool BinaryPlistParser::readUtf16String(ByteCursor units, uint64_t count, Value& out)
{
    std::string text;
    text.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t unit = units.readU16BE();
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= count)
                return fail("invalid UTF-16 string");
            uint32_t low = units.readU16BE();
            if (low < 0xDC00 || low > 0xDFFF)
                return fail("invalid UTF-16 string");
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The largest
            // possible pair gives 0x10FFFF, so the result is in range for plistAppendUtf8.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return fail("invalid UTF-16 string");
        }
        plistAppendUtf8(text, unit);
    }
    out = text;
    return true;
}

// Converts one object and, through recursion, what it refers to. As in the XML reader, skipped
// means that the object was well-formed but has no counterpart in Value.
bool BinaryPlistParser::parseObject(uint64_t ref, int depth, Value& out, bool& skipped)
{
    skipped = false;
    if (depth > kPlistMaxDepth)
        return fail("nesting too deep");
    // The depth limit and the cycle check do not bound width: 30 nested arrays that each name the
    // next one twice would unfold into about a billion values.
    if (_budget == 0)
        return fail("too many values (shared objects expand beyond any plausible file)");
    --_budget;
    size_t pos = 0;
    if (!objectOffset(ref, pos))
        return false;
    ByteCursor object = _objects.at(pos);
    unsigned marker = object.readU8();
    unsigned type = marker >> 4;
    unsigned low = marker & 0xF;
    size_t room = object.remaining(); // bytes an object may occupy after its marker
    switch (type) {
    case 0x0:
        // The markers 0x08 and 0x09 are false and true; 0x00 is null and 0x0F a fill byte, and
        // neither yields a value.
        if (low == 0x8 || low == 0x9) {
            out = low == 0x9;
            return true;
        }
        if (low == 0x0 || low == 0xF) {
            skipped = true;
            return true;
        }
        return fail("unknown object type");
    case 0x1: {
        if (low > 4)
            return fail("unsupported integer width");
        unsigned width = 1u << low;
        if (width > room)
            return fail("truncated object");
        // 16-byte integers hold values above 2^63; their low 8 bytes carry the bits kept.
        out = plistNarrowInt(object.skip(width - std::min(width, 8u)).readUBE(std::min(width, 8u)));
        return true;
    }
    case 0x2: {
        if (low != 2 && low != 3)
            return fail("unsupported real width");
        unsigned width = 1u << low;
        if (width > room)
            return fail("truncated object");
        uint64_t bits = object.readUBE(width);
        if (width == 4) {
            // The bytes are first assembled into an integer of the float's own width and then
            // copied. Copying from the 64-bit variable would pick the wrong half on a big-endian
            // machine.
            uint32_t b32 = static_cast<uint32_t>(bits);
            float f;
            std::memcpy(&f, &b32, 4);
            out = f;
        } else {
            double d;
            std::memcpy(&d, &bits, 8);
            out = d;
        }
        return true;
    }
    case 0x3:
        if (low != 3 || room < 8)
            return fail("malformed date");
        skipped = true;
        return true;
    case 0x4:
    case 0x5:
    case 0x6: {
        uint64_t count = 0;
        if (!readCount(object, low, count))
            return false;
        // Measured again because readCount may have consumed a separate count, which leaves fewer
        // bytes for the content.
        room = object.remaining();
        uint64_t bytes = type == 0x6 ? count * 2 : count;
        // count is tested on its own because doubling a huge one can wrap: 2^63 units would come
        // out as 0 bytes and pass the second test.
        if (count > room || bytes > room)
            return fail("truncated object");
        if (type == 0x4) {
            skipped = true;
            return true;
        }
        if (type == 0x5) {
            out = object.readString(static_cast<size_t>(count));
            return true;
        }
        return readUtf16String(object, count, out);
    }
    case 0x8:
        // These objects occupy one byte more than their low nibble says, so 0x80 is followed by
        // one byte. They are checked for length and then left out.
        if (low + 1u > room)
            return fail("truncated object");
        skipped = true;
        return true;
    case 0xA:
    case 0xB:
    case 0xC:
    case 0xD: {
        uint64_t count = 0;
        if (!readCount(object, low, count))
            return false;
        room = object.remaining();
        uint64_t slots = type == 0xD ? 2 : 1;
        // Dividing the room instead of multiplying the count avoids overflow. With 100 bytes left
        // and 2-byte references, an array may have 50 elements and a dictionary 25 pairs. It also
        // bounds the reserve below.
        if (count > room / _refSize / slots)
            return fail("truncated object");
        if (type == 0xB || type == 0xC) {
            skipped = true; // sets have no counterpart
            return true;
        }
        // The mark covers only containers between the root and this object and is cleared when the
        // container is finished. An array used in two places is therefore converted twice, while
        // one that contains itself is refused.
        if (_onPath[ref])
            return fail("reference cycle");
        _onPath[ref] = 1;
        if (type == 0xA) {
            out = ValueVector();
            ValueVector& vector = out.asValueVector();
            vector.reserve(static_cast<size_t>(count));
            for (uint64_t i = 0; i < count; ++i) {
                Value element;
                bool skip = false;
                // Reading the reference advances the cursor, so this must happen once per element
                // and in order.
                if (!parseObject(object.readUBE(_refSize), depth + 1, element, skip))
                    return false;
                if (!skip)
                    vector.push_back(std::move(element));
            }
        } else {
            out = ValueMap();
            ValueMap& map = out.asValueMap();
            // All the key references come first, then all the value references.
            ByteCursor values = object.at(object.position() + static_cast<size_t>(count) * _refSize);
            // Two cursors run in step, one over the keys and one over the values. With 3 pairs and
            // 2-byte references the values begin 6 bytes after the keys.
            for (uint64_t i = 0; i < count; ++i) {
                Value key, value;
                bool skipKey = false, skipValue = false;
                if (!parseObject(object.readUBE(_refSize), depth + 1, key, skipKey))
                    return false;
                // The value is converted even when its key will be dropped, so errors inside it
                // still fail the whole file.
                if (!parseObject(values.readUBE(_refSize), depth + 1, value, skipValue))
                    return false;
                // Only string keys have a counterpart in ValueMap.
                if (!skipKey && !skipValue && key.getType() == Value::Type::STRING)
                    map.insert_or_assign(key.asString(), std::move(value));
            }
        }
        _onPath[ref] = 0;
        return true;
    }
    default:
        return fail("unknown object type");
    }
}

// Validates the trailer, on which all later reads depend, before it follows any reference. As in
// the XML reader, out is assigned only after complete success.
bool BinaryPlistParser::parse(Value& out)
{
    // 40 bytes are the 8 of the header plus the 32 of the trailer; with fewer, the two would
    // overlap. The version digit after "bplist0" is not examined.
    if (_file.size() < 8 + 32 || std::memcmp(_file.data(), "bplist0", 7) != 0)
        return fail("not a binary property list or truncated");
    size_t trailer = _file.size() - 32;
    // The first 6 trailer bytes are passed over. The two widths and three 8-byte numbers read next
    // take the remaining 26.
    ByteCursor fields = _file.at(trailer + 6);
    _offsetSize = fields.readU8();
    _refSize = fields.readU8();
    _numObjects = fields.readU64BE();
    uint64_t top = fields.readU64BE();
    _tableOffset = fields.readU64BE();
    auto validWidth = [](unsigned w) { return w == 1 || w == 2 || w == 4 || w == 8; };
    if (!validWidth(_offsetSize) || !validWidth(_refSize))
        return fail("malformed trailer");
    // The table must start behind the header and at least one object byte, hence 9, and must fit
    // in front of the trailer. Dividing by the offset size avoids the overflow that multiplying an
    // arbitrary object count could cause.
    if (_tableOffset < 9 || _tableOffset > trailer || _numObjects == 0 ||
        _numObjects > (trailer - _tableOffset) / _offsetSize || top >= _numObjects)
        return fail("malformed trailer (truncated?)");
    // This view ends at the offset table, so room in parseObject never counts table or trailer
    // bytes as object content.
    _objects = ByteCursor(_file.data(), static_cast<size_t>(_tableOffset));
    _offsets =
        _file.at(static_cast<size_t>(_tableOffset)).take(static_cast<size_t>(_numObjects * _offsetSize));
    _onPath.assign(static_cast<size_t>(_numObjects), 0);
    // Shared references can make a small file expand exponentially; a legitimate file expands
    // little beyond one value per byte.
    _budget = std::max<uint64_t>(uint64_t{1} << 20, uint64_t{4} * _file.size());
    Value root;
    bool skipped = false;
    if (!parseObject(top, 1, root, skipped))
        return false;
    if (skipped)
        return fail("the root is neither a dictionary, an array nor a scalar");
    out = std::move(root);
    return true;
}

// ---- [XML writer] -------------------------------------------------------------------------------

class PlistXmlWriter {
public:
    explicit PlistXmlWriter(std::string& out) : _out(out) {}

    bool writeDocument(const ValueMap* map, const ValueVector* vector);
    const char* error() const { return _error; }

private:
    bool writeValue(const Value& value, int depth);
    bool writeMap(const ValueMap& map, int depth);
    bool writeVector(const ValueVector& vector, int depth);
    bool writeEscaped(const std::string& text);
    void indent(int depth) { _out.append(static_cast<size_t>(depth), '\t'); }
    // Values of these types have no element here. Both container writers filter with this test, so
    // that a key disappears together with its value; a key left alone would be refused by the
    // reader.
    static bool isWritten(const Value& value)
    {
        Value::Type t = value.getType();
        return t != Value::Type::NONE && t != Value::Type::BYTE && t != Value::Type::INT_KEY_MAP;
    }

    std::string& _out;
    const char* _error = "";
};

// Copies text while escaping markup, and refuses what would make the document unreadable. Quotes
// need no escape because the text goes between tags, not into attributes. Escaping '>' also
// prevents a literal "]]>", which XML forbids in text.
bool PlistXmlWriter::writeEscaped(const std::string& text)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* e = s + text.size();
    while (s < e) {
        unsigned char c = *s;
        if (c < 0x80) {
            switch (c) {
            case '<':
                _out += "&lt;";
                break;
            case '>':
                _out += "&gt;";
                break;
            case '&':
                _out += "&amp;";
                break;
            case '\r':
                // A raw CR would be folded into LF by every XML reader.
                _out += "&#13;";
                break;
            default:
                if (c < 0x20 && c != '\t' && c != '\n') {
                    _error = "a string holds a control character that XML cannot carry";
                    return false;
                }
                _out.push_back(static_cast<char>(c));
            }
            ++s;
            continue;
        }
        // Multi-byte UTF-8: validate, then copy as it is.
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        // Lead bytes C0 and C1 could only begin overlong forms, and F5 and above would exceed
        // U+10FFFF. The length test comes before the loop so that a sequence cut off at the end is
        // not read past.
        bool ok = n != 0 && c >= 0xC2 && c < 0xF5 && static_cast<size_t>(e - s) >= n;
        for (size_t i = 1; ok && i < n; ++i)
            ok = (s[i] & 0xC0) == 0x80;
        // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F
        // would encode a surrogate, as ED A0 80 does for U+D800.
        if (ok && n == 3)
            ok = !(c == 0xE0 && s[1] < 0xA0) && !(c == 0xED && s[1] > 0x9F);
        // The same for four bytes: F0 needs at least 90 to avoid an overlong form, and F4 at most
        // 8F to stay within U+10FFFF.
        if (ok && n == 4)
            ok = !(c == 0xF0 && s[1] < 0x90) && !(c == 0xF4 && s[1] > 0x8F);
        if (!ok) {
            _error = "a string is not valid UTF-8";
            return false;
        }
        _out.append(reinterpret_cast<const char*>(s), n);
        s += n;
    }
    return true;
}

// Collects pointers to the entries instead of copying them; they stay good because the map is not
// changed meanwhile.
bool PlistXmlWriter::writeMap(const ValueMap& map, int depth)
{
    std::vector<const ValueMap::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        if (isWritten(entry.second))
            entries.push_back(&entry);
    if (entries.empty()) {
        _out += "<dict/>\n";
        return true;
    }
    // Sorting by key makes equal maps give identical text, whatever order the map iterates in. The
    // order is by byte, so "Z" comes before "a".
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    _out += "<dict>\n";
    for (const auto* entry : entries) {
        indent(depth + 1);
        _out += "<key>";
        if (!writeEscaped(entry->first))
            return false;
        _out += "</key>\n";
        indent(depth + 1);
        if (!writeValue(entry->second, depth + 1))
            return false;
    }
    indent(depth);
    _out += "</dict>\n";
    return true;
}

bool PlistXmlWriter::writeVector(const ValueVector& vector, int depth)
{
    // Looking ahead decides between the empty and the open form, so a vector holding only
    // unwritable values becomes "<array/>" too.
    bool any = std::any_of(vector.begin(), vector.end(), isWritten);
    if (!any) {
        _out += "<array/>\n";
        return true;
    }
    _out += "<array>\n";
    for (const Value& element : vector) {
        if (!isWritten(element))
            continue;
        indent(depth + 1);
        if (!writeValue(element, depth + 1))
            return false;
    }
    indent(depth);
    _out += "</array>\n";
    return true;
}

bool PlistXmlWriter::writeValue(const Value& value, int depth)
{
    if (depth > kPlistMaxDepth) {
        _error = "nesting too deep";
        return false;
    }
    // The longest int takes 11 characters and the shortest form of a double about 24, so the
    // to_chars calls below cannot run out of room and their error code is not examined.
    char buffer[64];
    switch (value.getType()) {
    case Value::Type::INTEGER: {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, value.asInt());
        _out += "<integer>";
        _out.append(buffer, r.ptr);
        _out += "</integer>\n";
        return true;
    }
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE: {
        // Shortest text that reads back to the same value; a float keeps its own precision.
        bool isFloat = value.getType() == Value::Type::FLOAT;
        double d = isFloat ? static_cast<double>(value.asFloat()) : value.asDouble();
        _out += "<real>";
        if (std::isnan(d)) {
            _out += "nan";
        } else if (std::isinf(d)) {
            _out += d > 0 ? "+infinity" : "-infinity";
        } else {
            // Converting as a float matters: 0.1f is written as 0.1, but widened to double first
            // it would become 0.10000000149011612.
            auto r = isFloat ? std::to_chars(buffer, buffer + sizeof buffer, value.asFloat())
                             : std::to_chars(buffer, buffer + sizeof buffer, d);
            _out.append(buffer, r.ptr);
        }
        _out += "</real>\n";
        return true;
    }
    case Value::Type::BOOLEAN:
        _out += value.asBool() ? "<true/>\n" : "<false/>\n";
        return true;
    case Value::Type::STRING: {
        _out += "<string>";
        if (!writeEscaped(value.asString()))
            return false;
        _out += "</string>\n";
        return true;
    }
    case Value::Type::MAP:
        return writeMap(value.asValueMap(), depth);
    case Value::Type::VECTOR:
        return writeVector(value.asValueVector(), depth);
    default:
        return true; // filtered out by the callers
    }
}

// Exactly one of the pointers is expected to be set; vector is dereferenced without a test when
// map is null.
bool PlistXmlWriter::writeDocument(const ValueMap* map, const ValueVector* vector)
{
    _out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n";
    if (!(map ? writeMap(*map, 0) : writeVector(*vector, 0)))
        return false;
    _out += "</plist>\n";
    return true;
}

} // namespace

// Chooses the reader by the first bytes, not by a file name. On failure error is set and out keeps
// its former value, since both parsers assign it last.
bool read(const char* bytes, size_t size, Value& out, std::string& error)
{
    if (!bytes || size == 0) {
        error = "empty";
        return false;
    }
    try {
        // Anything without this signature goes to the XML reader, so the messages for unrelated
        // files come from there.
        if (size >= 8 && std::memcmp(bytes, "bplist0", 7) == 0) {
            BinaryPlistParser parser(reinterpret_cast<const unsigned char*>(bytes), size);
            if (parser.parse(out))
                return true;
            error = parser.error();
            return false;
        }
        PlistXmlParser parser(bytes, size);
        if (parser.parse(out))
            return true;
        // Running out of memory is turned into an ordinary failure; the partly built tree is
        // released as the exception leaves the parser.
        error = parser.error();
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    return false;
}

// On failure out is left empty rather than holding half a document; error is written only in that
// case. Its earlier content is lost either way.
bool writeXml(const ValueMap& root, std::string& out, std::string& error)
{
    out.clear();
    PlistXmlWriter writer(out);
    if (writer.writeDocument(&root, nullptr))
        return true;
    error = writer.error();
    out.clear();
    return false;
}

// Works like the overload for maps, with an array as the root element.
bool writeXml(const ValueVector& root, std::string& out, std::string& error)
{
    out.clear();
    PlistXmlWriter writer(out);
    if (writer.writeDocument(nullptr, &root))
        return true;
    error = writer.error();
    out.clear();
    return false;
}

} // namespace plist
} // namespace engine
