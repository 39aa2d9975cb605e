// engine::BMFontConfiguration: the .fnt reader (text and binary forms) and the cache of parsed
// configurations by path.
//
// Sections: [CACHE] [FILE] [TEXT FORM] [BINARY FORM]
#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "foundation/base/ByteCursor.h"
#include "foundation/base/Data.h"
#include "foundation/base/Log.h"
#include "foundation/base/StringFormat.h"
#include "platform/FileUtils.h"
#include "scene/FontFNT.h"

namespace engine {

// ---- [CACHE] ------------------------------------------------------------------------------------

namespace {

// Holds one reference on each configuration until the cache is purged. Never destroyed, so that
// configurations still cached when the process ends are not left unreachable by its exit.
std::map<std::string, RefPtr<BMFontConfiguration>>& fntConfigurations()
{
    static auto* configurations = new std::map<std::string, RefPtr<BMFontConfiguration>>();
    return *configurations;
}

// The atlas keys its letters by UTF-16 unit: a char id keeps its low 16 bits.
constexpr unsigned int kFntCharIdMask = 0xFFFF;
// The line buffer of the text form.
constexpr size_t kFntMaxLineLength = 511;
// The binary form keeps a glyph's page in one byte; each page is a texture a label batches.
constexpr int kFntMaxPages = 256;

} // namespace

BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile)
{
    auto found = fntConfigurations().find(fntFile);
    if (found != fntConfigurations().end())
        return found->second;
    BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
    if (configuration)
        fntConfigurations()[fntFile] = configuration;
    return configuration;
}

void FontFNT::purgeCachedData()
{
    fntConfigurations().clear();
}

size_t FontFNT::getCachedConfigurationCount()
{
    return fntConfigurations().size();
}

// ---- [FILE] -------------------------------------------------------------------------------------

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile)
{
    auto* configuration = new (std::nothrow) BMFontConfiguration();
    return autoreleaseOrDelete(configuration, configuration && configuration->initWithFNTfile(fntFile));
}

BMFontConfiguration::~BMFontConfiguration() = default;

bool BMFontConfiguration::initWithFNTfile(const std::string& fntFile)
{
    _characterSet = parseConfigFile(fntFile);
    return _characterSet != nullptr;
}

std::string BMFontConfiguration::description() const
{
    return StringUtils::format("<BMFontConfiguration | Glyphs:%d Kernings:%d | Image = %s>",
                               static_cast<int>(_fontDefDictionary.size()),
                               static_cast<int>(_kerningDictionary.size()), _atlasName.c_str());
}

int BMFontConfiguration::getKerningAmount(unsigned int first, unsigned int second) const
{
    const unsigned int key = (first << 16) | (second & 0xFFFF);
    auto found = _kerningDictionary.find(key);
    return found == _kerningDictionary.end() ? 0 : found->second;
}

BMFontConfiguration::CharacterSet BMFontConfiguration::parseConfigFile(const std::string& controlFile)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    const Data data = fileUtils ? fileUtils->getDataFromFile(controlFile) : Data();
    ENGINE_FAIL_IF(data.isNull() || data.getSize() <= 0, nullptr, "BMFontConfiguration: %s: no data",
                   controlFile.c_str());
    const auto* bytes = data.getBytes();
    const auto size = static_cast<size_t>(data.getSize());
    if (size >= 3 && std::memcmp(bytes, "BMF", 3) == 0)
        return parseBinaryConfigFile(bytes, size, controlFile);
    ENGINE_FAIL_IF(bytes[0] == 0, nullptr, "BMFontConfiguration: %s: starts with a NUL byte",
                   controlFile.c_str());
    return parseTextConfigFile(bytes, size, controlFile);
}

bool BMFontConfiguration::resolveAtlasName(const std::string& pageFile, const std::string& controlFile)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    std::string fullPath = fileUtils->fullPathForFilename(controlFile);
    if (fullPath.empty())
        fullPath = controlFile;
    const size_t slash = fullPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : fullPath.substr(0, slash + 1);
    std::string why;
    const std::string resolved = fileUtils->resolveNameFromData(folder, pageFile, &why);
    ENGINE_FAIL_IF(resolved.empty(), false, "BMFontConfiguration: %s: page file \"%s\" refused: %s",
                   controlFile.c_str(), pageFile.c_str(), why.c_str());
    _atlasName = resolved;
    return true;
}

bool BMFontConfiguration::addPage(int pageId, const std::string& pageFile, const std::string& controlFile)
{
    ENGINE_FAIL_IF(pageId < 0 || pageId >= kFntMaxPages, false,
                   "BMFontConfiguration: %s: page id %d outside 0-%d", controlFile.c_str(), pageId,
                   kFntMaxPages - 1);
    if (static_cast<size_t>(pageId) >= _pageFiles.size())
        _pageFiles.resize(static_cast<size_t>(pageId) + 1);
    _pageFiles[static_cast<size_t>(pageId)] = pageFile;
    return true;
}

BMFontConfiguration::CharacterSet BMFontConfiguration::checkPages(CharacterSet characters,
                                                                  const std::string& controlFile)
{
    const char* reason = nullptr;
    if (_pageFiles.empty())
        reason = "no page";
    for (const std::string& page : _pageFiles)
        if (!reason && page.empty())
            reason = "page ids leave a gap";
    for (const auto& entry : _fontDefDictionary)
        if (!reason && (entry.second.page < 0 || static_cast<size_t>(entry.second.page) >= _pageFiles.size()))
            reason = "a glyph lies on a page the file does not name";
    ENGINE_FAIL_IF(reason, nullptr, "BMFontConfiguration: %s: %s (%d pages)", controlFile.c_str(), reason,
                   static_cast<int>(_pageFiles.size()));
    // Only the names that won are resolved: a later line may have named a page afresh.
    for (std::string& page : _pageFiles) {
        if (!resolveAtlasName(page, controlFile)) {
            return nullptr;
        }
        page = _atlasName;
    }
    _atlasName = _pageFiles[0];
    return characters;
}

// ---- [TEXT FORM] --------------------------------------------------------------------------------

namespace {

// The cursor of one text line: each key is searched after the previous match.
class FntLineReader {
public:
    explicit FntLineReader(const std::string& line) : _line(line) {}

    // Moves past "key" (which ends in '='); false when the rest of the line does not have it.
    bool seek(const char* key)
    {
        const size_t at = _line.find(key, _pos);
        if (at == std::string::npos)
            return false;
        _pos = at + std::strlen(key);
        return true;
    }

    // A missing key or a value that does not read leaves `out` as it was.
    template <typename T> bool read(const char* key, T& out) { return seek(key) && number(out); }

    // A 16-bit field: the value's low 16 bits, as a C reader of "%hd" keeps them.
    bool readShort(const char* key, short& out)
    {
        long long value = 0;
        if (!read(key, value))
            return false;
        out = static_cast<short>(static_cast<uint16_t>(value & 0xFFFF));
        return true;
    }

    template <typename T> bool number(T& out)
    {
        const char* begin = _line.c_str() + _pos;
        const char* end = _line.c_str() + _line.size();
        while (begin < end && *begin == ' ')
            ++begin;
        if (begin < end && *begin == '+')
            ++begin;
        const auto result = std::from_chars(begin, end, out);
        if (result.ec != std::errc())
            return false;
        _pos = static_cast<size_t>(result.ptr - _line.c_str());
        return true;
    }

    // The next character must be `c`; skips it.
    bool expect(char c)
    {
        if (_pos >= _line.size() || _line[_pos] != c)
            return false;
        ++_pos;
        return true;
    }

private:
    const std::string& _line;
    size_t _pos = 0;
};

bool fntStartsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

BMFontConfiguration::CharacterSet BMFontConfiguration::parseTextConfigFile(const unsigned char* data,
                                                                           size_t size,
                                                                           const std::string& controlFile)
{
    auto validCharsString = std::make_unique<std::set<unsigned int>>();
    auto fail = [&](int lineNumber, const char* reason) -> CharacterSet {
        engine::log("BMFontConfiguration: %s: line %d: %s", controlFile.c_str(), lineNumber, reason);
        return nullptr;
    };

    // The buffer ends at the first NUL, as a C string would. A key missing from a line, or whose
    // value does not read, leaves its value as it was.
    const auto* text = reinterpret_cast<const char*>(data);
    const size_t textLength = strnlen(text, size);
    size_t start = 0;
    int lineNumber = 0;
    while (start < textLength) {
        const void* newline = std::memchr(text + start, '\n', textLength - start);
        // Text after the last newline is not a line.
        if (!newline)
            break;
        const size_t end = static_cast<size_t>(static_cast<const char*>(newline) - text);
        ++lineNumber;
        if (end - start > kFntMaxLineLength)
            return fail(lineNumber, "line longer than 511 bytes");
        std::string line(text + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        FntLineReader reader(line);

        if (fntStartsWith(line, "info face")) {
            int fontSize = _fontSize;
            reader.read("size=", fontSize);
            // The binary form stores the size in 16 bits; a label shrinking to fit steps its size
            // down one at a time, so a size of millions would keep it busy for hours.
            if (fontSize < INT16_MIN || fontSize > INT16_MAX)
                return fail(lineNumber, "font size out of range");
            _fontSize = fontSize;
            // As many of the four values as read.
            if (reader.seek("padding=") && reader.number(_padding.top) && reader.expect(',') &&
                reader.number(_padding.right) && reader.expect(',') && reader.number(_padding.bottom) &&
                reader.expect(','))
                reader.number(_padding.left);
        } else if (fntStartsWith(line, "common lineHeight")) {
            int lineHeight = _commonHeight;
            reader.read("lineHeight=", lineHeight);
            if (lineHeight < 0)
                return fail(lineNumber, "negative line height");
            _commonHeight = lineHeight;
        } else if (fntStartsWith(line, "page id")) {
            int pageId = 0;
            reader.read("page id=", pageId);
            // The name between the first two double quotes; a line without one names nothing.
            const size_t open = line.find('"');
            const size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
            if (close != std::string::npos && close > open + 1 &&
                !addPage(pageId, line.substr(open + 1, close - open - 1), controlFile))
                return nullptr;
        } else if (fntStartsWith(line, "chars c")) {
            // The count line; the characters count themselves.
        } else if (fntStartsWith(line, "char")) {
            long long id = 0;
            float x = 0, y = 0, width = 0, height = 0;
            BMFontCharDef def;
            reader.read("id=", id);
            reader.read("x=", x);
            reader.read("y=", y);
            reader.read("width=", width);
            reader.read("height=", height);
            reader.readShort("xoffset=", def.xOffset);
            reader.readShort("yoffset=", def.yOffset);
            reader.readShort("xadvance=", def.xAdvance);
            // Files written for a single page may leave the glyph's page out.
            reader.read("page=", def.page);
            if (width < 0.0f || height < 0.0f)
                return fail(lineNumber, "negative glyph size");
            def.charID = static_cast<unsigned int>(id) & kFntCharIdMask;
            def.rect = Rect(x, y, width, height);
            _fontDefDictionary[def.charID] = def;
            validCharsString->insert(def.charID);
        } else if (fntStartsWith(line, "kerning first")) {
            int first = 0, second = 0, amount = 0;
            reader.read("first=", first);
            reader.read("second=", second);
            reader.read("amount=", amount);
            const unsigned int key =
                (static_cast<unsigned int>(first) << 16) | (static_cast<unsigned int>(second) & 0xFFFF);
            _kerningDictionary[key] = amount;
        }
    }
    return checkPages(std::move(validCharsString), controlFile);
}

// ---- [BINARY FORM] ------------------------------------------------------------------------------

BMFontConfiguration::CharacterSet BMFontConfiguration::parseBinaryConfigFile(const unsigned char* data,
                                                                             size_t size,
                                                                             const std::string& controlFile)
{
    auto validCharsString = std::make_unique<std::set<unsigned int>>();
    auto fail = [&](const char* reason, int block) -> CharacterSet {
        engine::log("BMFontConfiguration: %s: block %d: %s", controlFile.c_str(), block, reason);
        return nullptr;
    };

    if (size < 4)
        return fail("header cut short", 0);
    ByteCursor file(data, size);
    file.skip(4);
    int blockNumber = 0;
    while (file.remaining() > 0) {
        ++blockNumber;
        if (file.remaining() < 5)
            return fail("block header cut short", blockNumber);
        const unsigned char blockId = file.readU8();
        const uint32_t blockSize = file.readU32LE();
        if (blockSize > file.remaining())
            return fail("block runs past the end of the file", blockNumber);
        ByteCursor block = file.take(blockSize);

        if (blockId == 1) {
            if (blockSize < 11)
                return fail("info block cut short", blockNumber);
            _fontSize = block.readI16LE();
            block.seek(7);
            _padding.top = block.readU8();
            _padding.right = block.readU8();
            _padding.bottom = block.readU8();
            _padding.left = block.readU8();
        } else if (blockId == 2) {
            if (blockSize < 2)
                return fail("common block cut short", blockNumber);
            _commonHeight = block.readU16LE();
        } else if (blockId == 3) {
            // One name per page, each ended by a NUL, in page order.
            for (int pageId = 0; block.remaining() > 0; ++pageId) {
                const std::string_view pageFile = block.readCString();
                if (block.failed() || pageFile.empty())
                    return fail("pages block without a file name", blockNumber);
                if (!addPage(pageId, std::string(pageFile), controlFile))
                    return nullptr;
            }
            if (_pageFiles.empty())
                return fail("pages block without a file name", blockNumber);
        } else if (blockId == 4) {
            if (blockSize % 20 != 0)
                return fail("chars block cut short", blockNumber);
            while (block.remaining() > 0) {
                ByteCursor record = block.take(20);
                const uint32_t id = record.readU32LE();
                const uint16_t x = record.readU16LE(), y = record.readU16LE();
                const uint16_t width = record.readU16LE(), height = record.readU16LE();
                BMFontCharDef def;
                def.charID = id & kFntCharIdMask;
                def.rect = Rect(x, y, width, height);
                def.xOffset = record.readI16LE();
                def.yOffset = record.readI16LE();
                def.xAdvance = record.readI16LE();
                def.page = record.readU8();
                _fontDefDictionary[def.charID] = def;
                validCharsString->insert(def.charID);
            }
        } else if (blockId == 5) {
            if (blockSize % 10 != 0)
                return fail("kerning block cut short", blockNumber);
            while (block.remaining() > 0) {
                ByteCursor record = block.take(10);
                const uint32_t first = record.readU32LE();
                const uint32_t second = record.readU32LE();
                const int amount = record.readI16LE();
                _kerningDictionary[(first << 16) | (second & 0xFFFF)] = amount;
            }
        }
    }
    return checkPages(std::move(validCharsString), controlFile);
}

} // namespace engine
