// The sprite-frame cache: reading sheets (every entry checked before any is taken), aliases,
// removal and texture reloads.
//
// Sections: [SINGLETON] [PARSING] [FRAMES] [LOADING] [REMOVAL] [RELOAD]
#include "scene/SpriteFrameCache.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/Vector.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/NinePatchImageParser.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/SceneHost.h"
#include "scene/SpriteFrame.h"

namespace engine {

// ---- [SINGLETON] --------------------------------------------------------------------------------

namespace {

SpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new (std::nothrow) SpriteFrameCache();
        if (s_sharedSpriteFrameCache && !s_sharedSpriteFrameCache->init()) {
            s_sharedSpriteFrameCache->release();
            s_sharedSpriteFrameCache = nullptr;
        }
    }
    return s_sharedSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance()
{
    if (s_sharedSpriteFrameCache) {
        SpriteFrameCache* cache = s_sharedSpriteFrameCache;
        s_sharedSpriteFrameCache = nullptr;
        cache->release();
    }
}

SpriteFrameCache::SpriteFrameCache() = default;

SpriteFrameCache::~SpriteFrameCache() = default;

bool SpriteFrameCache::init()
{
    _spriteFrames.reserve(20);
    _spriteFramesAliases.reserve(20);
    _loadedFileNames.clear();
    return true;
}

// ---- [PARSING] ----------------------------------------------------------------------------------

namespace {

void sfcSkipBlanks(std::string_view& s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
}

bool sfcExpect(std::string_view& s, char c)
{
    sfcSkipBlanks(s);
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

bool sfcNumber(std::string_view& s, float& out)
{
    sfcSkipBlanks(s);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars takes no leading '+', which a writer may put before a number.
    if (first != last && *first == '+')
        ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    if (ec != std::errc() || !std::isfinite(out))
        return false;
    s.remove_prefix(static_cast<size_t>(ptr - s.data()));
    return true;
}

// "{a,b}"
bool sfcPair(std::string_view& s, float& a, float& b)
{
    return sfcExpect(s, '{') && sfcNumber(s, a) && sfcExpect(s, ',') && sfcNumber(s, b) && sfcExpect(s, '}');
}

bool sfcAtEnd(std::string_view s)
{
    sfcSkipBlanks(s);
    return s.empty();
}

const Value* sfcFind(const ValueMap& map, const char* key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

bool sfcRectValue(const ValueMap& map, const char* key, Rect& out)
{
    const Value* value = sfcFind(map, key);
    if (!value || value->getType() != Value::Type::STRING)
        return false;
    const std::string text = value->asString();
    std::string_view s(text);
    float x, y, w, h;
    if (!sfcExpect(s, '{') || !sfcPair(s, x, y) || !sfcExpect(s, ',') || !sfcPair(s, w, h) ||
        !sfcExpect(s, '}') || !sfcAtEnd(s))
        return false;
    out = Rect(x, y, w, h);
    return true;
}

bool sfcPairValue(const ValueMap& map, const char* key, float& a, float& b)
{
    const Value* value = sfcFind(map, key);
    if (!value || value->getType() != Value::Type::STRING)
        return false;
    const std::string text = value->asString();
    std::string_view s(text);
    return sfcPair(s, a, b) && sfcAtEnd(s);
}

float sfcFloat(const ValueMap& map, const char* key)
{
    const Value* value = sfcFind(map, key);
    return value ? value->asFloat() : 0.0f;
}

// The pieces between single spaces, each read as a leading integer (an empty piece is 0).
std::vector<int> sfcIntegers(const std::string& text)
{
    std::vector<int> values;
    size_t start = 0;
    while (true) {
        const size_t space = text.find(' ', start);
        const size_t end = space == std::string::npos ? text.size() : space;
        std::string_view piece(text.data() + start, end - start);
        while (!piece.empty() && (piece.front() == '\t' || piece.front() == '\n' || piece.front() == '\r'))
            piece.remove_prefix(1);
        if (!piece.empty() && piece.front() == '+')
            piece.remove_prefix(1);
        int value = 0;
        std::from_chars(piece.data(), piece.data() + piece.size(), value);
        values.push_back(value);
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    return values;
}

const std::map<std::string, Texture2D::PixelFormat>& sfcPixelFormats()
{
    static const std::map<std::string, Texture2D::PixelFormat> formats = {
        {"RGBA8888", Texture2D::PixelFormat::RGBA8888}, {"RGB888", Texture2D::PixelFormat::RGB888},
        {"RGB565", Texture2D::PixelFormat::RGB565},     {"A8", Texture2D::PixelFormat::A8},
        {"ALPHA", Texture2D::PixelFormat::A8},          {"I8", Texture2D::PixelFormat::I8},
        {"AI88", Texture2D::PixelFormat::AI88},         {"ALPHA_INTENSITY", Texture2D::PixelFormat::AI88},
        {"RGBA4444", Texture2D::PixelFormat::RGBA4444}, {"RGB5A1", Texture2D::PixelFormat::RGB5A1},
        {"RGBA5551", Texture2D::PixelFormat::RGB5A1},
    };
    return formats;
}

float sfcScaleFactor()
{
    return FrameServices::getContentScaleFactor();
}

TextureCache* sfcTextureCache()
{
    SceneHost* host = SceneHost::current();
    return host ? host->getTextureCache() : nullptr;
}

struct SfcSheetInfo {
    bool framesIsMap = false;
    int format = 0;
    Size textureSize;
};

SfcSheetInfo sfcSheetInfo(const ValueMap& dictionary)
{
    SfcSheetInfo info;
    const Value* frames = sfcFind(dictionary, "frames");
    info.framesIsMap = frames && frames->getType() == Value::Type::MAP;
    const Value* metadata = sfcFind(dictionary, "metadata");
    if (metadata && metadata->getType() == Value::Type::MAP) {
        const ValueMap& meta = metadata->asValueMap();
        if (const Value* format = sfcFind(meta, "format"))
            info.format = format->asInt();
        float w = 0.0f, h = 0.0f;
        if (sfcPairValue(meta, "size", w, h))
            info.textureSize = Size(w, h);
    }
    return info;
}

// One entry of a sheet made into a frame, before anything is stored.
struct SfcEntry {
    std::string name;
    SpriteFrame* frame = nullptr; // held by the entry list's frames vector
    std::vector<std::string> aliases;
};

// Builds the frame of one entry, or gives the reason it is refused. Polygons and anchors are
// read only when `withExtras`.
SpriteFrame* sfcMakeFrame(const Value& value, const SfcSheetInfo& sheet, Texture2D* texture, bool withExtras,
                          std::vector<std::string>& aliases, std::string& why)
{
    if (value.getType() != Value::Type::MAP) {
        why = "is not a dictionary";
        return nullptr;
    }
    const ValueMap& entry = value.asValueMap();
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    Size sourceSize;
    switch (sheet.format) {
    case 0: {
        rect = Rect(sfcFloat(entry, "x"), sfcFloat(entry, "y"), sfcFloat(entry, "width"),
                    sfcFloat(entry, "height"));
        offset = Vec2(sfcFloat(entry, "offsetX"), sfcFloat(entry, "offsetY"));
        const Value* ow = sfcFind(entry, "originalWidth");
        const Value* oh = sfcFind(entry, "originalHeight");
        originalSize = Size(std::abs(static_cast<float>(ow ? ow->asInt() : 0)),
                            std::abs(static_cast<float>(oh ? oh->asInt() : 0)));
        break;
    }
    case 1:
    case 2: {
        if (!sfcRectValue(entry, "frame", rect)) {
            why = "has a malformed \"frame\" rectangle";
            return nullptr;
        }
        if (!sfcPairValue(entry, "offset", offset.x, offset.y)) {
            why = "has a malformed \"offset\" point";
            return nullptr;
        }
        if (!sfcPairValue(entry, "sourceSize", originalSize.width, originalSize.height)) {
            why = "has a malformed \"sourceSize\" size";
            return nullptr;
        }
        if (sheet.format == 2) {
            const Value* r = sfcFind(entry, "rotated");
            rotated = r && r->asBool();
        }
        break;
    }
    case 3: {
        Size spriteSize;
        Rect textureRect;
        if (!sfcPairValue(entry, "spriteSize", spriteSize.width, spriteSize.height)) {
            why = "has a malformed \"spriteSize\" size";
            return nullptr;
        }
        if (!sfcPairValue(entry, "spriteSourceSize", sourceSize.width, sourceSize.height)) {
            why = "has a malformed \"spriteSourceSize\" size";
            return nullptr;
        }
        if (!sfcPairValue(entry, "spriteOffset", offset.x, offset.y)) {
            why = "has a malformed \"spriteOffset\" point";
            return nullptr;
        }
        if (!sfcRectValue(entry, "textureRect", textureRect)) {
            why = "has a malformed \"textureRect\" rectangle";
            return nullptr;
        }
        const Value* r = sfcFind(entry, "textureRotated");
        rotated = r && r->asBool();
        rect = Rect(textureRect.origin, spriteSize);
        originalSize = sourceSize;
        if (const Value* list = sfcFind(entry, "aliases")) {
            if (list->getType() == Value::Type::VECTOR)
                for (const Value& alias : list->asValueVector())
                    aliases.push_back(alias.asString());
        }
        break;
    }
    default:
        why = "is of an unknown format";
        return nullptr;
    }

    // The region must lie inside the texture; a rotated one occupies height x width pixels.
    const float regionW = rotated ? rect.size.height : rect.size.width;
    const float regionH = rotated ? rect.size.width : rect.size.height;
    const auto texW = static_cast<float>(texture->getPixelsWide());
    const auto texH = static_cast<float>(texture->getPixelsHigh());
    if (!(rect.origin.x >= 0.0f && rect.origin.y >= 0.0f && regionW >= 0.0f && regionH >= 0.0f &&
          rect.origin.x + regionW <= texW && rect.origin.y + regionH <= texH)) {
        why = "lies outside its texture";
        return nullptr;
    }

    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, originalSize);
    if (!frame) {
        why = "could not be allocated";
        return nullptr;
    }
    if (sheet.format != 3 || !withExtras)
        return frame;

    if (const Value* vertices = sfcFind(entry, "vertices")) {
        const std::vector<int> v = sfcIntegers(vertices->asString());
        const Value* uvValue = sfcFind(entry, "verticesUV");
        const Value* trianglesValue = sfcFind(entry, "triangles");
        const std::vector<int> uv = sfcIntegers(uvValue ? uvValue->asString() : std::string());
        const std::vector<int> t = sfcIntegers(trianglesValue ? trianglesValue->asString() : std::string());
        const size_t count = v.size() / 2;
        if (v.size() % 2 != 0 || uv.size() != v.size() || count > 65536) {
            why = "has vertex lists that do not pair up";
            return nullptr;
        }
        if (t.size() % 3 != 0) {
            why = "has a triangle list that is not made of triples";
            return nullptr;
        }
        for (int index : t) {
            if (index < 0 || static_cast<size_t>(index) >= count) {
                why = "names a polygon vertex that does not exist";
                return nullptr;
            }
        }
        if (sheet.textureSize.width <= 0.0f || sheet.textureSize.height <= 0.0f) {
            why = "has a polygon but the sheet gives no texture size";
            return nullptr;
        }
        const float csf = sfcScaleFactor();
        auto* verts = new (std::nothrow) PosColorTexVertex[count];
        auto* indices = new (std::nothrow) unsigned short[std::max<size_t>(t.size(), 1)];
        if (!verts || !indices) {
            delete[] verts;
            delete[] indices;
            why = "could not be allocated";
            return nullptr;
        }
        for (size_t i = 0; i < count; ++i) {
            verts[i].vertices = Vec3(static_cast<float>(v[i * 2]) / csf,
                                     (sourceSize.height - static_cast<float>(v[i * 2 + 1])) / csf, 0.0f);
            verts[i].colors = Color4B::WHITE;
            verts[i].texCoords = {static_cast<float>(uv[i * 2]) / sheet.textureSize.width,
                                  static_cast<float>(uv[i * 2 + 1]) / sheet.textureSize.height};
        }
        for (size_t i = 0; i < t.size(); ++i)
            indices[i] = static_cast<unsigned short>(t[i]);
        PolygonInfo info;
        TriangleMesh mesh;
        mesh.verts = verts;
        mesh.indices = indices;
        mesh.vertCount = static_cast<int>(count);
        mesh.indexCount = static_cast<int>(t.size());
        info.adoptTriangles(mesh);
        info.rect = Rect(0.0f, 0.0f, sourceSize.width, sourceSize.height);
        frame->setPolygonInfo(info);
    }
    if (sfcFind(entry, "anchor")) {
        Vec2 anchor;
        if (!sfcPairValue(entry, "anchor", anchor.x, anchor.y)) {
            why = "has a malformed \"anchor\" point";
            return nullptr;
        }
        frame->setAnchorPoint(anchor);
    }
    return frame;
}

// Every entry of the sheet that `skip` does not rule out, or false with the first refusal logged.
template <typename Skip>
bool sfcMakeEntries(const ValueMap& dictionary, const SfcSheetInfo& sheet, Texture2D* texture,
                    bool withExtras, const std::string& source, Skip&& skip, std::vector<SfcEntry>& entries,
                    Vector<SpriteFrame*>& holder)
{
    const ValueMap& frames = sfcFind(dictionary, "frames")->asValueMap();
    if (sheet.format < 0 || sheet.format > 3) {
        engine::log("SpriteFrameCache: %s is refused: sheet format %d is not one of 0 to 3", source.c_str(),
                    sheet.format);
        return false;
    }
    for (const auto& [name, value] : frames) {
        if (skip(name))
            continue;
        SfcEntry entry;
        entry.name = name;
        std::string why;
        entry.frame = sfcMakeFrame(value, sheet, texture, withExtras, entry.aliases, why);
        if (!entry.frame) {
            engine::log("SpriteFrameCache: %s is refused: frame \"%s\" %s", source.c_str(), name.c_str(),
                        why.c_str());
            return false;
        }
        holder.pushBack(entry.frame);
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace

// ---- [FRAMES] -----------------------------------------------------------------------------------

bool SpriteFrameCache::addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture,
                                                     const std::string& source)
{
    const SfcSheetInfo sheet = sfcSheetInfo(dictionary);
    if (!sheet.framesIsMap) {
        engine::log("SpriteFrameCache: %s is refused: it has no \"frames\" dictionary", source.c_str());
        return false;
    }
    if (!texture) {
        engine::log("SpriteFrameCache: %s is refused: it has no texture", source.c_str());
        return false;
    }

    std::vector<SfcEntry> entries;
    Vector<SpriteFrame*> holder;
    auto cached = [this](const std::string& name) { return _spriteFrames.at(name) != nullptr; };
    if (!sfcMakeEntries(dictionary, sheet, texture, true, source, cached, entries, holder))
        return false;

    TextureCache* textureCache = sfcTextureCache();
    const std::string textureFile = textureCache ? textureCache->getTextureFilePath(texture) : std::string();
    NinePatchImageParser parser;
    Image* image = nullptr;
    for (SfcEntry& entry : entries) {
        for (const std::string& alias : entry.aliases)
            _spriteFramesAliases[alias] = Value(entry.name);
        if (NinePatchImageParser::isNinePatchImage(entry.name)) {
            if (!image && !textureFile.empty()) {
                image = new (std::nothrow) Image();
                if (image && !image->initWithImageFile(textureFile)) {
                    image->release();
                    image = nullptr;
                }
            }
            if (image) {
                parser.setSpriteFrameInfo(image, entry.frame->getRectInPixels(), entry.frame->isRotated());
                texture->addSpriteFrameCapInset(entry.frame, parser.parseCapInset());
            }
        }
        _spriteFrames.insert(entry.name, entry.frame);
    }
    if (image)
        image->release();
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(ValueMap& dictionary, const std::string& texturePath,
                                                     const std::string& source)
{
    const SfcSheetInfo sheet = sfcSheetInfo(dictionary);
    if (!sheet.framesIsMap) {
        engine::log("SpriteFrameCache: %s is refused: it has no \"frames\" dictionary", source.c_str());
        return false;
    }
    std::string pixelFormatName;
    if (const Value* metadata = sfcFind(dictionary, "metadata"))
        if (metadata->getType() == Value::Type::MAP)
            if (const Value* pf = sfcFind(metadata->asValueMap(), "pixelFormat"))
                pixelFormatName = pf->asString();

    // A texture that is not there is reported here, once, rather than by every layer below.
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils || !fileUtils->isFileExist(texturePath)) {
        engine::log("SpriteFrameCache: %s is refused: its texture %s does not exist", source.c_str(),
                    texturePath.c_str());
        return false;
    }
    TextureCache* textureCache = sfcTextureCache();
    Texture2D* texture = nullptr;
    if (textureCache) {
        const auto& formats = sfcPixelFormats();
        auto format = formats.find(pixelFormatName);
        if (format != formats.end()) {
            const Texture2D::PixelFormat remembered = Texture2D::getDefaultAlphaPixelFormat();
            Texture2D::setDefaultAlphaPixelFormat(format->second);
            texture = textureCache->addImage(texturePath);
            Texture2D::setDefaultAlphaPixelFormat(remembered);
        } else {
            texture = textureCache->addImage(texturePath);
        }
    }
    if (!texture) {
        engine::log("SpriteFrameCache: %s is refused: its texture %s cannot be loaded", source.c_str(),
                    texturePath.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(dictionary, texture, source);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName)
{
    _spriteFrames.insert(frameName, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name)
{
    if (SpriteFrame* frame = _spriteFrames.at(name))
        return frame;
    auto alias = _spriteFramesAliases.find(name);
    if (alias == _spriteFramesAliases.end())
        return nullptr;
    const std::string key = alias->second.asString();
    return key.empty() ? nullptr : _spriteFrames.at(key);
}

// ---- [LOADING] ----------------------------------------------------------------------------------

std::string SpriteFrameCache::texturePathForSheet(const std::string& plist, const std::string& fullPath,
                                                  ValueMap& dictionary, std::string* why)
{
    std::string textureName;
    if (const Value* metadata = sfcFind(dictionary, "metadata"))
        if (metadata->getType() == Value::Type::MAP)
            if (const Value* name = sfcFind(metadata->asValueMap(), "textureFileName"))
                textureName = name->asString();
    if (textureName.empty()) {
        const size_t dot = plist.rfind('.');
        const size_t slash = plist.rfind('/');
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        return (hasExtension ? plist.substr(0, dot) : plist) + ".png";
    }
    // A name read from the sheet is resolved from the sheet's folder.
    FileUtils* fileUtils = FileUtils::getInstance();
    const size_t slash = fullPath.rfind('/');
    const std::string root = slash == std::string::npos ? std::string("./") : fullPath.substr(0, slash + 1);
    const std::string resolved = fileUtils->resolveNameFromData(root, textureName, why);
    if (resolved.empty() && why && why->empty())
        *why = "the texture name is refused";
    return resolved;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullPath = fileUtils ? fileUtils->fullPathForFilename(plist) : std::string();
    if (fullPath.empty()) {
        engine::log("SpriteFrameCache: %s cannot be found", plist.c_str());
        return;
    }
    if (_loadedFileNames.count(plist))
        return;
    ValueMap dictionary = fileUtils->getValueMapFromFile(fullPath);
    std::string why;
    const std::string texturePath = texturePathForSheet(plist, fullPath, dictionary, &why);
    if (texturePath.empty()) {
        engine::log("SpriteFrameCache: %s is refused: %s", plist.c_str(), why.c_str());
        return;
    }
    if (addSpriteFramesWithDictionary(dictionary, texturePath, plist))
        _loadedFileNames.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    if (_loadedFileNames.count(plist))
        return;
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullPath = fileUtils ? fileUtils->fullPathForFilename(plist) : std::string();
    if (fullPath.empty()) {
        engine::log("SpriteFrameCache: %s cannot be found", plist.c_str());
        return;
    }
    ValueMap dictionary = fileUtils->getValueMapFromFile(fullPath);
    if (addSpriteFramesWithDictionary(dictionary, textureFileName, plist))
        _loadedFileNames.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    if (_loadedFileNames.count(plist))
        return;
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullPath = fileUtils ? fileUtils->fullPathForFilename(plist) : std::string();
    if (fullPath.empty()) {
        engine::log("SpriteFrameCache: %s cannot be found", plist.c_str());
        return;
    }
    ValueMap dictionary = fileUtils->getValueMapFromFile(fullPath);
    if (addSpriteFramesWithDictionary(dictionary, texture, plist))
        _loadedFileNames.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils || plistContent.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return;
    ValueMap dictionary =
        fileUtils->getValueMapFromData(plistContent.data(), static_cast<int>(plistContent.size()));
    addSpriteFramesWithDictionary(dictionary, texture, "the sheet given as text");
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    return _loadedFileNames.count(plist) != 0;
}

// ---- [REMOVAL] ----------------------------------------------------------------------------------

void SpriteFrameCache::removeSpriteFrames()
{
    _spriteFrames.clear();
    _spriteFramesAliases.clear();
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    std::vector<std::string> unused;
    for (const auto& [name, frame] : _spriteFrames)
        if (frame->getReferenceCount() == 1)
            unused.push_back(name);
    for (const std::string& name : unused) {
        SpriteFrame* frame = _spriteFrames.at(name);
        if (Texture2D* texture = frame->getTexture())
            texture->removeSpriteFrameCapInset(frame);
        _spriteFrames.erase(name);
    }
    // Any sheet may have lost frames: reading one again must be possible.
    if (!unused.empty())
        _loadedFileNames.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    if (name.empty())
        return;
    auto alias = _spriteFramesAliases.find(name);
    const std::string key = alias == _spriteFramesAliases.end() ? std::string() : alias->second.asString();
    if (!key.empty()) {
        _spriteFrames.erase(key);
        _spriteFramesAliases.erase(name);
    } else {
        _spriteFrames.erase(name);
    }
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullPath = fileUtils ? fileUtils->fullPathForFilename(plist) : std::string();
    if (fullPath.empty())
        return;
    ValueMap dictionary = fileUtils->getValueMapFromFile(fullPath);
    if (dictionary.empty())
        return;
    removeSpriteFramesFromDictionary(dictionary);
    _loadedFileNames.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromFileContent(const std::string& plistContent)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils || plistContent.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return;
    ValueMap dictionary =
        fileUtils->getValueMapFromData(plistContent.data(), static_cast<int>(plistContent.size()));
    if (!dictionary.empty())
        removeSpriteFramesFromDictionary(dictionary);
}

void SpriteFrameCache::removeSpriteFramesFromDictionary(ValueMap& dictionary)
{
    const Value* frames = sfcFind(dictionary, "frames");
    if (!frames || frames->getType() != Value::Type::MAP)
        return;
    for (const auto& entry : frames->asValueMap())
        _spriteFrames.erase(entry.first);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture)
{
    std::vector<std::string> keys;
    for (const auto& [name, frame] : _spriteFrames)
        if (frame->getTexture() == texture)
            keys.push_back(name);
    for (const std::string& name : keys)
        _spriteFrames.erase(name);
}

// ---- [RELOAD] -----------------------------------------------------------------------------------

bool SpriteFrameCache::reloadSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture,
                                                        const std::string& source)
{
    const SfcSheetInfo sheet = sfcSheetInfo(dictionary);
    if (!sheet.framesIsMap || !texture)
        return false;
    std::vector<SfcEntry> entries;
    Vector<SpriteFrame*> holder;
    if (!sfcMakeEntries(
            dictionary, sheet, texture, false, source, [](const std::string&) { return false; }, entries,
            holder))
        return false;
    for (SfcEntry& entry : entries) {
        _spriteFrames.erase(entry.name);
        if (sheet.format == 3)
            for (const std::string& alias : entry.aliases)
                _spriteFramesAliases[alias] = Value(entry.name);
        _spriteFrames.insert(entry.name, entry.frame);
    }
    return true;
}

bool SpriteFrameCache::reloadTexture(const std::string& plist)
{
    if (!_loadedFileNames.count(plist))
        return false;
    _loadedFileNames.erase(plist);

    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullPath = fileUtils ? fileUtils->fullPathForFilename(plist) : std::string();
    ValueMap dictionary = fullPath.empty() ? ValueMap() : fileUtils->getValueMapFromFile(fullPath);
    std::string why;
    const std::string texturePath = texturePathForSheet(plist, fullPath, dictionary, &why);
    TextureCache* textureCache = sfcTextureCache();
    if (texturePath.empty() || !textureCache) {
        engine::log("SpriteFrameCache: %s cannot be reloaded: %s", plist.c_str(),
                    why.empty() ? "there is no texture cache" : why.c_str());
        return true;
    }
    if (textureCache->reloadTexture(texturePath)) {
        Texture2D* texture = textureCache->getTextureForKey(texturePath);
        if (texture && reloadSpriteFramesWithDictionary(dictionary, texture, plist))
            _loadedFileNames.insert(plist);
    }
    return true;
}

} // namespace engine
