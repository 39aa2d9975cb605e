/*
 * Decodes a binary scene document into timelines: primitives read from a bit cursor, with the
 * header, string cache, sequences and keyframes built on them. After attachDocument the calls run
 * readHeader, readStringCache, readSequences, because callbacks need the header's script flag and
 * names are indexes into the cache. Errors stick: failDocument swaps in a stream that has already
 * failed, so loops end on _corrupt and callers can test once after a group of reads. Sheet and
 * image names pass through resolveDocumentFile before they are loaded.
 */
#include "editor-support/ccb/CCBReader.h"

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/RenderHost.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <cstring>

namespace builder {

namespace {

float s_resolutionScale = 1.0f;

// The smallest records behind a count, for refusing counts the remaining bytes cannot hold.
constexpr size_t kMinStringBytes = 2;   // the length
// Each item takes at least one byte, as a float may be a lone tag and a cached string is only an
// index: 1 + 1 + 1 + 1 + 2 = 6.
constexpr size_t kMinSequenceBytes = 6; // F, Str, U, S, two U counts
constexpr size_t kMinCallbackBytes = 3; // F, Str, U
constexpr size_t kMinSoundBytes = 5;    // F, Str, F, F, F

// Why a name read from a document may not name a file under any root, or "".
std::string nameRefusal(const std::string& name)
{
    // Code that takes the name as a C string would stop at the NUL and so see another name than
    // the one tested here.
    if (name.find('\0') != std::string::npos)
        return "holds a NUL byte";
    if (name[0] == '/')
        return "is an absolute path";
    // Counts how far below the root the walk stands. "a/../b.png" goes 1, 0, 1 and passes;
    // "a/../../b.png" goes 1, 0, -1 and is refused at the second "..", even though a later part
    // would climb back.
    int depth = 0;
    size_t start = 0;
    // The bound includes size() so that the last part is tested too; after a trailing slash that
    // part is empty and does not count.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        const std::string part = name.substr(start, slash - start);
        if (part == ".." && --depth < 0)
            return "leaves its root through \"..\"";
        if (!part.empty() && part != "." && part != "..")
            ++depth;
        start = slash + 1;
    }
    return std::string();
}

} // namespace

// ---- [Reader and stream] ---------------------------------------------------------------------------

CCBReader::CCBReader()
{
    _animationManager = CCBAnimationManager::create();
    // The reader holds its own reference, which the destructor releases.
    _animationManager->retain();
}

CCBReader::~CCBReader()
{
    if (_animationManager)
        _animationManager->release();
}

// Resets what belongs to one document. The script flag, animation manager, root path and set of
// loaded sheets carry over from the document before.
void CCBReader::attachDocument(std::shared_ptr<engine::Data> data, const std::string& name)
{
    _data = std::move(data);
    _documentName = name;
    _corrupt = false;
    _stringCache.clear();
    // The cursor is built from _data, since the parameter has been moved from; null data gives an
    // empty cursor.
    _stream = _data ? engine::BitCursor(_data->getBytes(), static_cast<size_t>(_data->getSize()))
                    : engine::BitCursor();
}

void CCBReader::failDocument(const char* reason)
{
    if (!_corrupt)
        engine::log("CCBReader: %s: %s", _documentName.c_str(), reason);
    _corrupt = true;
    // Every later read gives zero.
    _stream = engine::BitCursor();
    // Skipping past the end of an empty cursor puts it in the failed state, so later reads fail
    // too instead of looking like a fresh start.
    _stream.bytes().skip(1);
}

float CCBReader::getResolutionScale()
{
    return s_resolutionScale;
}

void CCBReader::setResolutionScale(float scale)
{
    s_resolutionScale = scale;
}

// ---- [Primitive decoding] --------------------------------------------------------------------------

bool CCBReader::getBit()
{
    const bool bit = _stream.readBit();
    if (_stream.failed())
        failDocument("the document ends early");
    return bit;
}

// Gamma codes start at 1, so the unsigned form stores the value plus one: v = 6 gives 5. The
// signed form alternates around zero: v = 1, 2, 3, 4, 5 gives 0, -1, 1, -2, 2. Results keep their
// low 32 bits, so a large unsigned value comes back as a negative int and callers cast it to
// unsigned again.
int CCBReader::readInt(bool isSigned)
{
    const uint64_t v = _stream.readGamma(32);
    if (_stream.failed()) {
        failDocument("a coded integer is cut off or has over 32 leading zero bits");
        return 0;
    }
    if (!isSigned)
        return static_cast<int>(static_cast<uint32_t>(v - 1));
    const int64_t half = static_cast<int64_t>(v / 2);
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>((v & 1) ? half : -half)));
}

unsigned char CCBReader::readByte()
{
    const unsigned char byte = _stream.bytes().readU8();
    if (_stream.failed())
        failDocument("the document ends early");
    return byte;
}

bool CCBReader::readBool()
{
    return readByte() != 0;
}

// A tag byte picks the form: four common constants need no more bytes, tag 4 is followed by a
// signed coded integer, and any other tag by four raw bytes. So 3.0 can be tag 4 and v = 7. Raw
// bits are not checked here and can be a NaN or an infinity.
float CCBReader::readFloat()
{
    switch (readByte()) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return -1.0f;
    case 3:
        return 0.5f;
    case 4:
        return static_cast<float>(readInt(true));
    default: {
        const uint32_t bits = _stream.bytes().readU32LE();
        if (_stream.failed())
            failDocument("the document ends early");
        float value;
        // Copying the bits reads them as a float without breaking the aliasing rules, as a pointer
        // cast would.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    }
}

// The length is a 16-bit big-endian number, so one string holds at most 65535 bytes and an empty
// one still takes two.
std::string CCBReader::readUTF8()
{
    const size_t length = _stream.bytes().readU16BE();
    std::string text = _stream.bytes().readString(length);
    if (_stream.failed())
        failDocument("the document ends early");
    return text;
}

std::string CCBReader::readCachedString()
{
    const unsigned index = static_cast<unsigned>(readInt(false));
    // A failed readInt gives 0, which would otherwise pick the first cached string; the cache is
    // not emptied when a document fails.
    if (_corrupt)
        return std::string();
    if (index >= _stringCache.size()) {
        failDocument("a string index is outside the string cache");
        return std::string();
    }
    return _stringCache[index];
}

// Dividing the remaining bytes avoids the overflow that count * minBytesEach could have. With 300
// bytes left and 6 per entry, 50 entries pass and 51 fail. A minimum of 0 turns the test off.
unsigned CCBReader::readCount(size_t minBytesEach)
{
    const unsigned count = static_cast<unsigned>(readInt(false));
    if (_corrupt)
        return 0;
    if (minBytesEach > 0 && count > _stream.bytes().remaining() / minBytesEach) {
        failDocument("a count is larger than the rest of the document can hold");
        return 0;
    }
    return count;
}

// ---- [Header, string cache and sequences] ----------------------------------------------------------

bool CCBReader::readHeader()
{
    // Missing data, a wrong tag or another version gives false without setting _corrupt, so
    // callers must use the result and not isCorrupt() alone.
    if (!_data || _data->isNull())
        return false;
    // A document without the magic is not one: it fails without a line.
    if (!_stream.bytes().readTag("ibcc"))
        return false;
    const int version = readInt(false);
    if (_corrupt)
        return false;
    if (version != kVersion) {
        engine::log("WARNING! Incompatible ccbi file version (file: %d reader: %d)", version, kVersion);
        return false;
    }
    // Must be known before the sequences are read, since it decides whether callback names are
    // collected.
    _scriptControlled = readBool();
    if (_animationManager)
        _animationManager->setScriptControlled(_scriptControlled);
    return !_corrupt;
}

// Entries keep document order because later reads name them by index. The text of a failing read
// is pushed before the loop sees _corrupt, so the cache is complete only when this returns true.
bool CCBReader::readStringCache()
{
    const unsigned count = readCount(kMinStringBytes);
    // readCount has already held the count to what the remaining bytes allow, so a false count
    // cannot ask for a huge block here.
    _stringCache.reserve(count);
    for (unsigned i = 0; i < count && !_corrupt; ++i)
        _stringCache.push_back(readUTF8());
    return !_corrupt;
}

// Appends to the sequences the manager already has. The auto-play id comes after the last sequence
// and is read as signed, so it can be negative.
bool CCBReader::readSequences()
{
    engine::Vector<CCBSequence*>& sequences = _animationManager->getSequences();
    const unsigned count = readCount(kMinSequenceBytes);
    for (unsigned i = 0; i < count && !_corrupt; ++i) {
        CCBSequence* sequence = CCBSequence::create();
        sequence->setDuration(readFloat());
        sequence->setName(readCachedString().c_str());
        sequence->setSequenceId(readInt(false));
        sequence->setChainedSequenceId(readInt(true));
        // The callback channel comes before the sound channel in the stream. Since errors stick,
        // this test also catches a failure in the four reads above, and a broken sequence is never
        // added to the manager.
        if (!readCallbackKeyframesForSeq(sequence) || !readSoundKeyframesForSeq(sequence))
            return false;
        sequences.pushBack(sequence);
    }
    _animationManager->setAutoPlaySequenceId(readInt(true));
    return !_corrupt;
}

// Gives the sequence a channel whose keyframes hold a list of name and target type. With no
// keyframes the channel is left unset, so the result tells only whether the document is still
// readable.
bool CCBReader::readCallbackKeyframesForSeq(CCBSequence* sequence)
{
    const unsigned count = readCount(kMinCallbackBytes);
    if (count == 0)
        return !_corrupt;
    CCBSequenceProperty* channel = CCBSequenceProperty::create();
    for (unsigned i = 0; i < count && !_corrupt; ++i) {
        const float time = readFloat();
        const std::string name = readCachedString();
        const int targetType = readInt(false);
        CCBKeyframe* keyframe = CCBKeyframe::create();
        keyframe->setTime(time);
        keyframe->setValue(
            engine::Value(engine::ValueVector{engine::Value(name), engine::Value(targetType)}));
        // Target type 1 and name "onHit" are listed as "1:onHit".
        if (_scriptControlled)
            _animationManager->getKeyframeCallbacks().push_back(
                engine::Value(std::to_string(targetType) + ":" + name));
        channel->getKeyframes().pushBack(keyframe);
    }
    sequence->setCallbackChannel(channel);
    return !_corrupt;
}

// Works like the callback reader, but each value is a list of file, pitch, pan and gain, in stream
// order. The file name is stored as read, without being resolved.
bool CCBReader::readSoundKeyframesForSeq(CCBSequence* sequence)
{
    const unsigned count = readCount(kMinSoundBytes);
    if (count == 0)
        return !_corrupt;
    CCBSequenceProperty* channel = CCBSequenceProperty::create();
    for (unsigned i = 0; i < count && !_corrupt; ++i) {
        const float time = readFloat();
        const std::string file = readCachedString();
        const float pitch = readFloat();
        const float pan = readFloat();
        const float gain = readFloat();
        CCBKeyframe* keyframe = CCBKeyframe::create();
        keyframe->setTime(time);
        keyframe->setValue(engine::Value(engine::ValueVector{engine::Value(file), engine::Value(pitch),
                                                             engine::Value(pan), engine::Value(gain)}));
        channel->getKeyframes().pushBack(keyframe);
    }
    sequence->setSoundChannel(channel);
    return !_corrupt;
}

// ---- [Keyframes] -----------------------------------------------------------------------------------

CCBKeyframe* CCBReader::readKeyframe(int type)
{
    // A keyframe comes back even when the document fails midway, so callers test isCorrupt()
    // before using it.
    CCBKeyframe* keyframe = CCBKeyframe::create();
    keyframe->setTime(readFloat());
    const int easingType = readInt(false);
    // Only easing types 2 to 7 have a parameter in the stream. Reading one for type 1, or leaving
    // it out for type 3, would shift every read that follows.
    const float easingOpt = easingType >= 2 && easingType <= 7 ? readFloat() : 0.0f;
    keyframe->setEasingType(easingType);
    keyframe->setEasingOpt(easingOpt);

    engine::Value value;
    switch (type) {
    case 0:  // Position
    case 4:  // ScaleLock
    case 27: // FloatXY
    {
        const float x = readFloat();
        const float y = readFloat();
        value = engine::Value(engine::ValueVector{engine::Value(x), engine::Value(y)});
        break;
    }
    case 5: // Degrees
        value = engine::Value(readFloat());
        break;
    case 9: // Check
        value = engine::Value(readBool());
        break;
    case 10: { // SpriteFrame
        // Both names are read before either is used, so the stream moves on equally whether or not
        // the frame can be loaded.
        const std::string sheet = readCachedString();
        const std::string frame = readCachedString();
        if (!_corrupt)
            keyframe->setObject(loadSpriteFrame(sheet, frame));
        break;
    }
    case 12: // Byte
        value = engine::Value(readByte());
        break;
    case 13: { // Color3
        const unsigned char r = readByte();
        const unsigned char g = readByte();
        const unsigned char b = readByte();
        value = engine::Value(
            engine::ValueMap{{"r", engine::Value(r)}, {"g", engine::Value(g)}, {"b", engine::Value(b)}});
        break;
    }
    // An unknown type reads no value bytes and leaves the keyframe with only its time and easing.
    default:
        break;
    }
    // Sprite frames are set as an object above, so for them, as for unknown types, the value stays
    // NONE and is not set.
    if (value.getType() != engine::Value::Type::NONE)
        keyframe->setValue(value);
    return keyframe;
}

// With a sheet, the frame is a name looked up in the shared frame cache; without one, it is an
// image file used whole. Null means an empty or unresolved name, no render host or texture cache,
// or an image or frame that was not found.
engine::SpriteFrame* CCBReader::loadSpriteFrame(const std::string& sheet, const std::string& frame)
{
    if (!sheet.empty()) {
        const std::string path = resolveDocumentFile(sheet);
        if (path.empty())
            return nullptr;
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        // insert() reports true only for a path new to this reader, so a sheet is loaded once
        // however many keyframes name it. The path is recorded before the load, so a load that
        // fails is not tried again.
        if (_loadedSpriteSheets.insert(path).second)
            cache->addSpriteFramesWithFile(path);
        return cache->getSpriteFrameByName(frame);
    }
    if (frame.empty())
        return nullptr;
    const std::string path = resolveDocumentFile(frame);
    engine::RenderHost* host = engine::RenderHost::installed();
    engine::TextureCache* textures = host ? host->getTextureCache() : nullptr;
    engine::Texture2D* texture = path.empty() || !textures ? nullptr : textures->addImage(path);
    if (!texture)
        return nullptr;
    const engine::Size size = texture->getContentSize();
    // The frame covers the whole texture: a 64 by 32 image gives the rectangle 0, 0, 64, 32.
    return engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, size.width, size.height));
}

// ---- [File names] ----------------------------------------------------------------------------------

std::string CCBReader::resolveDocumentFile(const std::string& name) const
{
    if (name.empty())
        return std::string();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The root path itself comes from the program; names from the document stay under it.
    std::vector<std::string> roots;
    // An absolute root path is the only root. Otherwise the root path is appended to each search
    // path as it stands, with no separator added, and an empty one leaves the search paths
    // themselves as roots.
    if (!_ccbRootPath.empty() && _ccbRootPath[0] == '/')
        roots.push_back(_ccbRootPath);
    else
        for (const std::string& searchPath : files->getSearchPaths())
            roots.push_back(searchPath + _ccbRootPath);
    // The name is judged by its text first; a refusal here ends the loop below before any
    // directory is looked at.
    std::string why = nameRefusal(name);
    for (size_t i = 0; why.empty() && i < roots.size(); ++i) {
        if (!files->isDirectoryExist(roots[i]))
            continue;
        std::string reason;
        const std::string path = files->resolvePathUnderRoot(roots[i], name, &reason);
        // A reason stops the search at once, so a name refused under one root is not tried under
        // the next. Without a reason, or when the file is absent, the next root gets its turn, and
        // earlier roots win.
        if (path.empty())
            why = reason;
        else if (files->isFileExist(path))
            return path;
    }
    if (!why.empty())
        engine::log("CCBReader: %s: file name %s is refused: %s", _documentName.c_str(), name.c_str(),
                    why.c_str());
    return std::string();
}

} // namespace builder
