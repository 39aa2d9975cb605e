// The sprite-frame cache: reading sheets (every frame an entry can give), aliases, removal and
// texture reloads.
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
#include <utility>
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

// Reads sprite sheets into named frames and hands them out by name or alias. The file loaders find
// the sheet and its texture, then addSpriteFramesWithDictionary turns the entries into frames
// through sfcMakeFrame, which also collects their aliases and the first oddity to log. Three
// stores work together: the frames, the aliases that point to frame names, and the names of the
// sheets already read. A sheet whose name is in the last one is skipped by the loaders, so
// removals that should allow a new reading must take the name out as well.
SpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    // Made on first use. If init fails, the smart pointer gives the object up, the slot stays null
    // and the next call tries again; on success detach leaves the reference to the slot.
    if (!s_sharedSpriteFrameCache) {
        auto made = RefPtr<SpriteFrameCache>::adopt(new (std::nothrow) SpriteFrameCache());
        if (made && made->init())
            s_sharedSpriteFrameCache = made.detach();
    }
    return s_sharedSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance()
{
    // The slot is cleared before the reference it held goes.
    RefPtr<SpriteFrameCache>::adopt(std::exchange(s_sharedSpriteFrameCache, nullptr));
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

// The pointer leads into the map itself, so it is good only while the map and that entry stay in
// place. Null means the key is absent, and unlike operator[] the lookup adds nothing.
const Value* sfcFind(const ValueMap& map, const char* key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

std::string sfcString(const ValueMap& map, const char* key)
{
    // A missing key and an empty string look the same to the caller.
    const Value* value = sfcFind(map, key);
    return value ? value->asString() : std::string();
}

// The pieces between single spaces, each read as a leading integer (an empty piece is 0).
std::vector<int> sfcIntegers(const std::string& text)
{
    // "3 +4  5" gives 3, 4, 0, 5, the 0 coming from the empty piece between the two spaces. The
    // result is never empty: even an empty text gives a single 0.
    std::vector<int> values;
    size_t start = 0;
    while (true) {
        const size_t space = text.find(' ', start);
        const size_t end = space == std::string::npos ? text.size() : space;
        std::string_view piece(text.data() + start, end - start);
        // from_chars accepts neither leading white space nor a plus sign, so both are taken off
        // first.
        while (!piece.empty() && (piece.front() == '\t' || piece.front() == '\n' || piece.front() == '\r'))
            piece.remove_prefix(1);
        if (!piece.empty() && piece.front() == '+')
            piece.remove_prefix(1);
        int value = 0;
        // Stops at the first character that is no digit, so "12px" gives 12. On text without a
        // number, or one too large for int, from_chars leaves the 0 untouched.
        std::from_chars(piece.data(), piece.data() + piece.size(), value);
        values.push_back(value);
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    return values;
}

// The pixel format names a sheet's metadata may carry. Some formats go by two names, such as "A8"
// and "ALPHA". A name not listed here makes the caller load the texture with the current default
// format.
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

// Null when there is no current host; callers have to allow for that.
TextureCache* sfcTextureCache()
{
    SceneHost* host = SceneHost::current();
    return host ? host->getTextureCache() : nullptr;
}

// The sheet file's full path, or "" (logged) when there is no such file: a sheet never read is
// not remembered as loaded.
std::string sfcSheetPath(const std::string& plist)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullPath = fileUtils ? fileUtils->fullPathForFilename(plist) : std::string();
    if (!fullPath.empty() && fileUtils->isFileExist(fullPath))
        return fullPath;
    engine::log("SpriteFrameCache: %s: cannot be found", plist.c_str());
    return std::string();
}

// What the entries need to know about their sheet. A sheet that states no format is read as format
// 0, and a texture size left at zero means unknown, which rules out polygons.
struct SfcSheetInfo {
    bool framesIsMap = false;
    int format = 0;
    Size textureSize;
};

SfcSheetInfo sfcSheetInfo(const ValueMap& dictionary)
{
    SfcSheetInfo info;
    const Value* frames = sfcFind(dictionary, "frames");
    // Callers rely on this flag: once it is true they look "frames" up again and use the result
    // without a null check.
    info.framesIsMap = frames && frames->getType() == Value::Type::MAP;
    const Value* metadata = sfcFind(dictionary, "metadata");
    if (metadata && metadata->getType() == Value::Type::MAP) {
        const ValueMap& meta = metadata->asValueMap();
        if (const Value* format = sfcFind(meta, "format"))
            info.format = format->asInt();
        const Size size = SizeFromString(sfcString(meta, "size"));
        // Infinite or NaN sizes are dropped here, so later divisions by the texture size need only
        // test for zero and below.
        if (std::isfinite(size.width) && std::isfinite(size.height))
            info.textureSize = size;
    }
    return info;
}

// The first thing an entry gives that the frame cannot take as it stands: the key (quoted, or
// several) and why. An entry logs one line for it, whatever else it has.
struct SfcOddity {
    // Empty as long as nothing has been noted; sfcLogOddity uses that to stay silent.
    std::string keys;
    std::string why;

    // Keeps the first note and ignores later ones, so the order in which sfcMakeFrame reads the
    // keys decides what is reported.
    void note(const char* key, const char* reason)
    {
        if (!keys.empty())
            return;
        keys = key;
        why = reason;
    }
};

bool sfcFinite(float a, float b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// A rectangle, point or size string as the brace readers take it: the zero value when it does not
// read, or when a number of it is not finite, which no frame can carry.
Rect sfcRect(const ValueMap& entry, const char* key, const char* quoted, SfcOddity& odd)
{
    bool formed = false;
    const Rect rect = RectFromString(sfcString(entry, key), &formed);
    if (formed && sfcFinite(rect.origin.x, rect.origin.y) && sfcFinite(rect.size.width, rect.size.height))
        return rect;
    odd.note(quoted, "does not read as {{x,y},{w,h}}");
    return Rect::ZERO;
}

// Follows the pattern of sfcRect: `key` finds the string, while `quoted` is the spelling used in
// the log line.
Vec2 sfcPoint(const ValueMap& entry, const char* key, const char* quoted, SfcOddity& odd)
{
    bool formed = false;
    const Vec2 point = PointFromString(sfcString(entry, key), &formed);
    if (formed && sfcFinite(point.x, point.y))
        return point;
    odd.note(quoted, "does not read as {x,y}");
    return Vec2::ZERO;
}

Size sfcSize(const ValueMap& entry, const char* key, const char* quoted, SfcOddity& odd)
{
    bool formed = false;
    const Size size = SizeFromString(sfcString(entry, key), &formed);
    if (formed && sfcFinite(size.width, size.height))
        return size;
    odd.note(quoted, "does not read as {w,h}");
    return Size::ZERO;
}

// A number of a format-0 entry; 0 when it is not finite.
float sfcNumber(const ValueMap& entry, const char* key, const char* quoted, SfcOddity& odd)
{
    const Value* value = sfcFind(entry, key);
    // A missing number is simply 0 and is not noted.
    const float number = value ? value->asFloat() : 0.0f;
    if (std::isfinite(number))
        return number;
    odd.note(quoted, "is not a finite number");
    return 0.0f;
}

// The polygon of a format-3 entry, or false (noted) when its lists do not fit together.
bool sfcPolygon(const ValueMap& entry, const SfcSheetInfo& sheet, const Size& sourceSize, PolygonInfo& info,
                SfcOddity& odd)
{
    // None of the three lists can be empty, as sfcIntegers gives at least one 0. A missing or
    // empty list is therefore a single number, which fails the checks for pairs, equal length or
    // triples below.
    const std::vector<int> v = sfcIntegers(sfcString(entry, "vertices"));
    const std::vector<int> uv = sfcIntegers(sfcString(entry, "verticesUV"));
    const std::vector<int> t = sfcIntegers(sfcString(entry, "triangles"));
    const size_t count = v.size() / 2;
    // The indices are stored as unsigned short, whose values 0 to 65535 can address 65536 vertices
    // and no more.
    if (v.size() % 2 != 0 || count > 65536) {
        odd.note("\"vertices\"", "is not a list of up to 65536 pairs; the frame has no polygon");
        return false;
    }
    // Vertex i takes both its position and its texture coordinates at places 2i and 2i + 1, so the
    // lists must be equally long.
    if (uv.size() != v.size()) {
        odd.note("\"verticesUV\"", "does not pair with \"vertices\"; the frame has no polygon");
        return false;
    }
    // Each index has to name an existing vertex. This bound also lets the later cast to unsigned
    // short keep its value.
    bool indicesFit = t.size() % 3 == 0;
    for (int index : t)
        indicesFit = indicesFit && index >= 0 && static_cast<size_t>(index) < count;
    if (!indicesFit) {
        odd.note("\"triangles\"", "are not triples of vertex indices; the frame has no polygon");
        return false;
    }
    // Texture coordinates are divided by this size, and a missing one is zero.
    if (sheet.textureSize.width <= 0.0f || sheet.textureSize.height <= 0.0f) {
        odd.note("\"verticesUV\"", "need the sheet's texture \"size\"; the frame has no polygon");
        return false;
    }
    const float csf = sfcScaleFactor();
    auto* verts = new (std::nothrow) PosColorTexVertex[count];
    auto* indices = new (std::nothrow) unsigned short[std::max<size_t>(t.size(), 1)];
    // Either allocation may have failed alone, so both are released; delete[] accepts null.
    if (!verts || !indices) {
        delete[] verts;
        delete[] indices;
        odd.note("\"vertices\"", "could not be allocated; the frame has no polygon");
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        // The sheet counts y downwards from the top of the untrimmed image, the mesh upwards from
        // the bottom. With a source height of 100 and a scale factor of 2, the pair 20, 30 becomes
        // x = 10 and y = (100 - 30) / 2 = 35.
        verts[i].vertices = Vec3(static_cast<float>(v[i * 2]) / csf,
                                 (sourceSize.height - static_cast<float>(v[i * 2 + 1])) / csf, 0.0f);
        verts[i].colors = Color4B::WHITE;
        // Pixels in the texture become fractions of its size: u = 256 in a texture 512 wide gives
        // 0.5.
        verts[i].texCoords = {static_cast<float>(uv[i * 2]) / sheet.textureSize.width,
                              static_cast<float>(uv[i * 2 + 1]) / sheet.textureSize.height};
    }
    for (size_t i = 0; i < t.size(); ++i)
        indices[i] = static_cast<unsigned short>(t[i]);
    TriangleMesh mesh;
    mesh.verts = verts;
    mesh.indices = indices;
    mesh.vertCount = static_cast<int>(count);
    mesh.indexCount = static_cast<int>(t.size());
    // Hands both arrays over to `info`; nothing in this function frees them after this point.
    info.adoptTriangles(mesh);
    info.rect = Rect(0.0f, 0.0f, sourceSize.width, sourceSize.height);
    return true;
}

// The frame of one entry; null for an entry that is not a dictionary (noted) or a frame that
// cannot be allocated. What does not read is read as zero, and a region outside the texture is
// kept (`inside` says which): a sprite samples outside it harmlessly. Polygons and anchors are
// read only when `withExtras`.
SpriteFrame* sfcMakeFrame(const Value& value, const SfcSheetInfo& sheet, Texture2D* texture, bool withExtras,
                          std::vector<std::string>& aliases, bool& inside, SfcOddity& odd)
{
    // Returned before `inside` is touched, so callers must initialise it themselves.
    if (value.getType() != Value::Type::MAP) {
        odd.note("its value", "is not a dictionary; there is no frame");
        return nullptr;
    }
    const ValueMap& entry = value.asValueMap();
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    // The keys that give the region, and how its lying outside the texture is said.
    const char* regionKeys = nullptr;
    const char* outside = "reach outside the texture";
    // The format decides which keys are read. Format 0 has separate numbers, 1 and 2 have brace
    // strings, with rotation only in 2, and 3 has its own key names along with aliases, polygon
    // and anchor.
    switch (sheet.format) {
    case 0: {
        rect =
            Rect(sfcNumber(entry, "x", "\"x\"", odd), sfcNumber(entry, "y", "\"y\"", odd),
                 sfcNumber(entry, "width", "\"width\"", odd), sfcNumber(entry, "height", "\"height\"", odd));
        offset = Vec2(sfcNumber(entry, "offsetX", "\"offsetX\"", odd),
                      sfcNumber(entry, "offsetY", "\"offsetY\"", odd));
        const Value* ow = sfcFind(entry, "originalWidth");
        const Value* oh = sfcFind(entry, "originalHeight");
        // The original size is read as whole numbers and its sign is dropped, so -64 counts as 64;
        // a missing value is 0.
        originalSize = Size(std::abs(static_cast<float>(ow ? ow->asInt() : 0)),
                            std::abs(static_cast<float>(oh ? oh->asInt() : 0)));
        regionKeys = "\"x\", \"y\", \"width\" and \"height\"";
        break;
    }
    case 1:
    case 2: {
        rect = sfcRect(entry, "frame", "\"frame\"", odd);
        offset = sfcPoint(entry, "offset", "\"offset\"", odd);
        originalSize = sfcSize(entry, "sourceSize", "\"sourceSize\"", odd);
        // In format 1 a "rotated" key is ignored and the frame stays upright.
        if (sheet.format == 2) {
            const Value* r = sfcFind(entry, "rotated");
            rotated = r && r->asBool();
        }
        regionKeys = "\"frame\"";
        outside = "reaches outside the texture";
        break;
    }
    default: { // 3: the caller reads no other format
        const Size spriteSize = sfcSize(entry, "spriteSize", "\"spriteSize\"", odd);
        originalSize = sfcSize(entry, "spriteSourceSize", "\"spriteSourceSize\"", odd);
        offset = sfcPoint(entry, "spriteOffset", "\"spriteOffset\"", odd);
        // Only the origin of "textureRect" is used; the size comes from "spriteSize", even where
        // the two disagree.
        rect = Rect(sfcRect(entry, "textureRect", "\"textureRect\"", odd).origin, spriteSize);
        const Value* r = sfcFind(entry, "textureRotated");
        rotated = r && r->asBool();
        // Aliases are only collected here, and the caller registers them once it has a frame. A
        // value that is not a list is passed over without a note.
        if (const Value* list = sfcFind(entry, "aliases")) {
            if (list->getType() == Value::Type::VECTOR)
                for (const Value& alias : list->asValueVector())
                    aliases.push_back(alias.asString());
        }
        regionKeys = "\"textureRect\" and \"spriteSize\"";
        break;
    }
    }

    // A rotated region occupies height x width pixels.
    const float regionW = rotated ? rect.size.height : rect.size.width;
    const float regionH = rotated ? rect.size.width : rect.size.height;
    // Both callers refuse a null texture beforehand, so it is used here without a test. Its size
    // is in pixels, like the region.
    const auto texW = static_cast<float>(texture->getPixelsWide());
    const auto texH = static_cast<float>(texture->getPixelsHigh());
    // A region of 30 x 50 at x = 100 in a texture 140 wide fits upright, as 130 <= 140, but not
    // rotated, as it then reaches 150. Touching the edge exactly still counts as inside.
    inside = rect.origin.x >= 0.0f && rect.origin.y >= 0.0f && regionW >= 0.0f && regionH >= 0.0f &&
             rect.origin.x + regionW <= texW && rect.origin.y + regionH <= texH;
    if (!inside)
        odd.note(regionKeys, outside);

    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, originalSize);
    // Polygon and anchor exist only in format 3, and a reload asks for neither.
    if (!frame || sheet.format != 3 || !withExtras)
        return frame;

    // When the polygon does not read, the frame is still returned, just without one.
    if (sfcFind(entry, "vertices")) {
        PolygonInfo info;
        if (sfcPolygon(entry, sheet, originalSize, info, odd))
            frame->setPolygonInfo(info);
    }
    // The key is tested first because setting any value, even the zero used for unreadable text,
    // makes hasAnchorPoint true. Without the key the anchor stays unset.
    if (sfcFind(entry, "anchor"))
        frame->setAnchorPoint(sfcPoint(entry, "anchor", "\"anchor\"", odd));
    return frame;
}

// Prints at most one line for an entry and nothing for one without a note. `source` names the
// sheet, or describes it when it came as text.
void sfcLogOddity(const std::string& source, const std::string& name, const SfcOddity& odd)
{
    if (!odd.keys.empty())
        engine::log("SpriteFrameCache: %s: frame \"%s\": %s %s", source.c_str(), name.c_str(),
                    odd.keys.c_str(), odd.why.c_str());
}

// False (logged) for a sheet whose frames no format reads.
bool sfcFormatIsKnown(const SfcSheetInfo& sheet, const std::string& source)
{
    // sfcMakeFrame reads whatever is not 0, 1 or 2 as format 3, so other numbers have to be
    // stopped here.
    if (sheet.format >= 0 && sheet.format <= 3)
        return true;
    engine::log("SpriteFrameCache: %s: sheet format %d is not one of 0 to 3; no frame is read",
                source.c_str(), sheet.format);
    return false;
}

} // namespace

// ---- [FRAMES] -----------------------------------------------------------------------------------

void SpriteFrameCache::addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture,
                                                     const std::string& source)
{
    // `source` serves the log lines only; it takes no part in finding the texture or naming the
    // frames.
    const SfcSheetInfo sheet = sfcSheetInfo(dictionary);
    ENGINE_FAIL_IF(!sheet.framesIsMap, , "SpriteFrameCache: %s: there is no \"frames\" dictionary",
                   source.c_str());
    ENGINE_FAIL_IF(!texture, , "SpriteFrameCache: %s: there is no texture; no frame is read", source.c_str());
    if (!sfcFormatIsKnown(sheet, source))
        return;

    TextureCache* textureCache = sfcTextureCache();
    // Needed only for nine-patch frames, whose pixels are read from the image file and not from
    // the texture.
    const std::string textureFile = textureCache ? textureCache->getTextureFilePath(texture) : std::string();
    NinePatchImageParser parser;
    // Loaded when the first nine-patch frame needs it and then shared by the rest of the sheet.
    // Sheets without such frames never decode the file a second time.
    RefPtr<Image> image;
    for (const auto& [name, value] : sfcFind(dictionary, "frames")->asValueMap()) {
        // A frame already cached stays, and so do its aliases.
        if (_spriteFrames.at(name))
            continue;
        std::vector<std::string> aliases;
        bool inside = false;
        SfcOddity odd;
        // The frame is made before anything is registered, so an entry that gives none leaves no
        // aliases behind either.
        SpriteFrame* frame = sfcMakeFrame(value, sheet, texture, true, aliases, inside, odd);
        sfcLogOddity(source, name, odd);
        if (!frame)
            continue;
        // An alias stores the frame's name and not the frame. If two entries claim the same alias,
        // the later one wins.
        for (const std::string& alias : aliases)
            _spriteFramesAliases[alias] = Value(name);
        // Cap insets are read from the region's pixels, which must be there.
        if (inside && NinePatchImageParser::isNinePatchImage(name)) {
            // The image is still null after a failed load, so the next nine-patch frame tries
            // again. Without an image the frame is cached all the same, only without cap insets.
            if (!image && !textureFile.empty()) {
                image = RefPtr<Image>::adopt(new (std::nothrow) Image());
                if (image && !image->initWithImageFile(textureFile))
                    image = nullptr;
            }
            if (image) {
                // The parser needs the pixel rectangle and the rotation to find the frame's own
                // border within the whole sheet image.
                parser.setSpriteFrameInfo(image, frame->getRectInPixels(), frame->isRotated());
                texture->addSpriteFrameCapInset(frame, parser.parseCapInset());
            }
        }
        _spriteFrames.insert(name, frame);
    }
}

void SpriteFrameCache::addSpriteFramesWithDictionary(ValueMap& dictionary, const std::string& texturePath,
                                                     const std::string& source)
{
    const SfcSheetInfo sheet = sfcSheetInfo(dictionary);
    ENGINE_FAIL_IF(!sheet.framesIsMap, , "SpriteFrameCache: %s: there is no \"frames\" dictionary",
                   source.c_str());
    std::string pixelFormatName;
    // "metadata" may be missing or no dictionary; the format name then stays empty and the default
    // format applies.
    if (const Value* metadata = sfcFind(dictionary, "metadata"))
        if (metadata->getType() == Value::Type::MAP)
            pixelFormatName = sfcString(metadata->asValueMap(), "pixelFormat");

    // A texture that is not there is reported here, once, rather than by every layer below.
    FileUtils* fileUtils = FileUtils::getInstance();
    ENGINE_FAIL_IF(!fileUtils || !fileUtils->isFileExist(texturePath), ,
                   "SpriteFrameCache: %s: its texture %s does not exist; no frame is read", source.c_str(),
                   texturePath.c_str());
    TextureCache* textureCache = sfcTextureCache();
    Texture2D* texture = nullptr;
    if (textureCache) {
        const auto& formats = sfcPixelFormats();
        auto format = formats.find(pixelFormatName);
        if (format != formats.end()) {
            // The default format is a setting shared by all textures, so it is changed only around
            // this one load and put back at once. Otherwise later textures would take on this
            // sheet's format.
            const Texture2D::PixelFormat remembered = Texture2D::getDefaultAlphaPixelFormat();
            Texture2D::setDefaultAlphaPixelFormat(format->second);
            texture = textureCache->addImage(texturePath);
            Texture2D::setDefaultAlphaPixelFormat(remembered);
        } else {
            texture = textureCache->addImage(texturePath);
        }
    }
    ENGINE_FAIL_IF(!texture, , "SpriteFrameCache: %s: its texture %s cannot be loaded; no frame is read",
                   source.c_str(), texturePath.c_str());
    // Hands over to the overload taking a texture, which checks the dictionary again for callers
    // that come to it directly.
    addSpriteFramesWithDictionary(dictionary, texture, source);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName)
{
    _spriteFrames.insert(frameName, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name)
{
    // A real frame name wins over an alias of the same spelling.
    if (SpriteFrame* frame = _spriteFrames.at(name))
        return frame;
    auto alias = _spriteFramesAliases.find(name);
    if (alias == _spriteFramesAliases.end())
        return nullptr;
    // Aliases are followed for one step only: the stored name is looked up among the frames, not
    // among the aliases. If that frame has been removed, the alias is still found but the result
    // is null.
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
        // Without a name in the sheet, the extension of `plist` is replaced by ".png".
        // "ui/menu.plist" gives "ui/menu.png". In "v1.2/menu" the dot belongs to a folder, so
        // nothing is cut and the result is "v1.2/menu.png".
        const size_t dot = plist.rfind('.');
        const size_t slash = plist.rfind('/');
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        return (hasExtension ? plist.substr(0, dot) : plist) + ".png";
    }
    // A name read from the sheet is resolved from the sheet's folder.
    FileUtils* fileUtils = FileUtils::getInstance();
    const size_t slash = fullPath.rfind('/');
    // Keeps the final slash: "res/ui/menu.plist" gives "res/ui/". A path without a slash means the
    // current folder.
    const std::string root = slash == std::string::npos ? std::string("./") : fullPath.substr(0, slash + 1);
    const std::string resolved = fileUtils->resolveNameFromData(root, textureName, why);
    // Callers put `why` into their log line, so a refusal that came without a reason gets a
    // general one.
    if (resolved.empty() && why && why->empty())
        *why = "the texture name is refused";
    return resolved;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    const std::string fullPath = sfcSheetPath(plist);
    if (fullPath.empty())
        return;
    // Sheets are remembered by the string the caller gave, not by the full path. The same file
    // under another spelling is read again, though frames already cached under their names stay.
    if (_loadedFileNames.count(plist))
        return;
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    std::string why;
    const std::string texturePath = texturePathForSheet(plist, fullPath, dictionary, &why);
    // An empty path means the sheet's texture name was refused, and `why` then says for what
    // reason.
    if (texturePath.empty())
        engine::log("SpriteFrameCache: %s: %s; no frame is read", plist.c_str(), why.c_str());
    else
        addSpriteFramesWithDictionary(dictionary, texturePath, plist);
    // Read once, whatever it gave: also when its texture failed.
    _loadedFileNames.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    if (_loadedFileNames.count(plist))
        return;
    const std::string fullPath = sfcSheetPath(plist);
    if (fullPath.empty())
        return;
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    // This texture name is passed on as the caller gave it; it is not resolved from the sheet's
    // folder, and the name inside the sheet is ignored.
    addSpriteFramesWithDictionary(dictionary, textureFileName, plist);
    _loadedFileNames.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    if (_loadedFileNames.count(plist))
        return;
    const std::string fullPath = sfcSheetPath(plist);
    if (fullPath.empty())
        return;
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    addSpriteFramesWithDictionary(dictionary, texture, plist);
    // Remembered whatever the call above achieved, as in the other two forms, so a second call
    // does not read the file again.
    _loadedFileNames.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    // The reader takes the length as an int, so a longer text is turned away before the cast could
    // change its value.
    if (!fileUtils || plistContent.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return;
    ValueMap dictionary =
        fileUtils->getValueMapFromData(plistContent.data(), static_cast<int>(plistContent.size()));
    // Text has no file name to remember, so giving the same text twice parses it twice; the second
    // time the frames still cached are skipped.
    addSpriteFramesWithDictionary(dictionary, texture, "the sheet given as text");
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    // Tells that the sheet has been read, not that its frames are present: the name is also
    // recorded when the texture failed to load.
    return _loadedFileNames.count(plist) != 0;
}

// ---- [REMOVAL] ----------------------------------------------------------------------------------

void SpriteFrameCache::removeSpriteFrames()
{
    // The three stores are emptied together. Were the sheet names kept, the loaders would skip
    // those sheets and their frames could not come back.
    _spriteFrames.clear();
    _spriteFramesAliases.clear();
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    // Names are gathered first and erased afterwards, since erasing inside the loop would disturb
    // the iteration over the same map.
    std::vector<std::string> unused;
    // A count of 1 means that the cache's own reference is the only one left.
    for (const auto& [name, frame] : _spriteFrames)
        if (frame->getReferenceCount() == 1)
            unused.push_back(name);
    for (const std::string& name : unused) {
        SpriteFrame* frame = _spriteFrames.at(name);
        // The cap inset is registered under the frame itself, so it has to be removed before erase
        // can release the frame.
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
    // An alias removes the frame it stands for and then itself. Other aliases of that frame stay
    // in the map and give null when looked up.
    auto alias = _spriteFramesAliases.find(name);
    const std::string key = alias == _spriteFramesAliases.end() ? std::string() : alias->second.asString();
    if (!key.empty()) {
        _spriteFrames.erase(key);
        _spriteFramesAliases.erase(name);
    } else {
        _spriteFrames.erase(name);
    }
    // The cache does not record which sheet a frame came from, so all sheets are forgotten.
    // Reading one again only adds what is missing.
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullPath = fileUtils ? fileUtils->fullPathForFilename(plist) : std::string();
    if (fullPath.empty())
        return;
    // The sheet is read again to learn the names of its frames. If it cannot be found or comes
    // back empty, the cache stays as it is and the sheet still counts as loaded.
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

// Goes by name alone: a frame cached under one of these names is removed even if another sheet
// supplied it. The aliases are not touched; one that points to a removed frame gives null.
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
    // Two passes again, so that the map is not changed while it is being walked.
    std::vector<std::string> keys;
    // getTexture also resolves frames that hold only a file name, so this comparison can make the
    // texture cache load a texture.
    for (const auto& [name, frame] : _spriteFrames)
        if (frame->getTexture() == texture)
            keys.push_back(name);
    for (const std::string& name : keys)
        _spriteFrames.erase(name);
}

// ---- [RELOAD] -----------------------------------------------------------------------------------

void SpriteFrameCache::reloadSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture,
                                                        const std::string& source)
{
    // Unlike the adding functions, this one replaces frames that are already cached.
    const SfcSheetInfo sheet = sfcSheetInfo(dictionary);
    if (!sheet.framesIsMap || !texture || !sfcFormatIsKnown(sheet, source))
        return;
    for (const auto& [name, value] : sfcFind(dictionary, "frames")->asValueMap()) {
        std::vector<std::string> aliases;
        bool inside = false;
        SfcOddity odd;
        // A new frame object is made each time. Whoever still holds the old one keeps it unchanged
        // and has to ask for the name again to get the new one.
        SpriteFrame* frame = sfcMakeFrame(value, sheet, texture, false, aliases, inside, odd);
        sfcLogOddity(source, name, odd);
        // Erased before the null check, so an entry that no longer gives a frame disappears from
        // the cache and does not keep its old region.
        _spriteFrames.erase(name);
        if (!frame)
            continue;
        for (const std::string& alias : aliases)
            _spriteFramesAliases[alias] = Value(name);
        _spriteFrames.insert(name, frame);
    }
}

bool SpriteFrameCache::reloadTexture(const std::string& plist)
{
    // False means only that the sheet was not loaded. Every later exit returns true, also when the
    // reload did not succeed.
    if (!_loadedFileNames.count(plist))
        return false;
    // Taken out first and put back only after the frames have been replaced. If a step between
    // fails, addSpriteFramesWithFile can read the sheet again.
    _loadedFileNames.erase(plist);

    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullPath = fileUtils ? fileUtils->fullPathForFilename(plist) : std::string();
    ValueMap dictionary = fullPath.empty() ? ValueMap() : fileUtils->getValueMapFromFile(fullPath);
    std::string why;
    const std::string texturePath = texturePathForSheet(plist, fullPath, dictionary, &why);
    TextureCache* textureCache = sfcTextureCache();
    // Two failures share this line: a refused texture name brings its own reason in `why`, and an
    // empty `why` leaves the missing texture cache as the cause.
    ENGINE_FAIL_IF(texturePath.empty() || !textureCache, true, "SpriteFrameCache: %s: cannot be reloaded: %s",
                   plist.c_str(), why.empty() ? "there is no texture cache" : why.c_str());
    if (textureCache->reloadTexture(texturePath)) {
        // Looked up again after the reload, because the frames need the texture object that the
        // cache now holds under this path.
        if (Texture2D* texture = textureCache->getTextureForKey(texturePath)) {
            reloadSpriteFramesWithDictionary(dictionary, texture, plist);
            _loadedFileNames.insert(plist);
        }
    }
    return true;
}

} // namespace engine
