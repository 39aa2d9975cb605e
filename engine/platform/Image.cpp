// engine::Image: the object, reading files, unwrapping CCZ and gzip data, choosing the decoder by
// the magic bytes, the premultiplication rule, the pixel-format queries and the GPU support the
// container readers consult. The decoders live in ImageCodecs.cpp (PNG, JPEG, TIFF, WebP and
// saving) and ImageContainers.cpp (PVR, PKM, DDS, KTX, TGA).
#include "platform/Image.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "foundation/base/ByteCursor.h"
#include "foundation/base/Configuration.h"
#include "foundation/base/Log.h"
#include "foundation/base/ZipUtils.h"
#include "platform/FileUtils.h"
#include "platform/TextureDecoders.h"

namespace engine {

namespace {

std::atomic<bool> g_imagePVRHaveAlphaPremultiplied{false};

std::mutex g_imageSupportMutex;
bool g_imageSupportOverridden = false;
Image::TextureSupport g_imageSupportOverride;

// Bits per pixel, alpha and compression of the formats the texture table leaves out (the GPU
// formats this platform never uploads), so that the queries still describe the data truthfully.
struct ImageFormatTraits {
    int bpp;
    bool alpha;
    bool compressed;
};

bool imageTraitsOutsideTable(PixelFormat format, ImageFormatTraits* traits)
{
    using PF = PixelFormat;
    switch (format) {
    case PF::ETC:
        *traits = {4, false, true};
        return true;
    case PF::S3TC_DXT1:
        *traits = {4, false, true};
        return true;
    case PF::S3TC_DXT3:
    case PF::S3TC_DXT5:
        *traits = {8, true, true};
        return true;
    case PF::ATC_RGB:
        *traits = {4, false, true};
        return true;
    case PF::ATC_EXPLICIT_ALPHA:
    case PF::ATC_INTERPOLATED_ALPHA:
        *traits = {8, true, true};
        return true;
    default:
        return false;
    }
}

bool imageTraitsFor(PixelFormat format, ImageFormatTraits* traits)
{
    const auto& table = getPixelFormatInfoMap();
    auto it = table.find(format);
    if (it != table.end()) {
        *traits = {it->second.bpp, it->second.alpha, it->second.compressed};
        return true;
    }
    return imageTraitsOutsideTable(format, traits);
}

// Formats a game may well ship that no reader here takes, by their magic bytes, so that such a file
// is refused for what it is rather than as a broken TGA (which tries whatever is left). Neither
// signature can open a TGA: its second byte would be a colour-map type other than 0 or 1.
const char* imageUnreadFormatName(const unsigned char* data, ssize_t dataLen)
{
    if (dataLen >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return "GIF";
    if (dataLen >= 18 && data[0] == 'B' && data[1] == 'M') {
        // The size of the header that follows the file header names the BMP variant.
        const uint32_t infoSize = ByteCursor(data, size_t(dataLen)).seek(14).readU32LE();
        if (infoSize == 12 || infoSize == 16 || infoSize == 40 || infoSize == 52 || infoSize == 56 ||
            infoSize == 64 || infoSize == 108 || infoSize == 124)
            return "BMP";
    }
    return nullptr;
}

} // namespace

// ---- [Class-wide settings] ----------------------------------------------------------------------

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    g_imagePVRHaveAlphaPremultiplied.store(haveAlphaPremultiplied);
}

// Read by the PVR version 2 reader in ImageContainers.cpp.
bool imagePVRv2HasPremultipliedAlpha()
{
    return g_imagePVRHaveAlphaPremultiplied.load();
}

void Image::setTextureSupportOverride(const TextureSupport* support)
{
    std::lock_guard<std::mutex> lock(g_imageSupportMutex);
    g_imageSupportOverridden = support != nullptr;
    if (support)
        g_imageSupportOverride = *support;
}

Image::TextureSupport Image::currentTextureSupport()
{
    {
        std::lock_guard<std::mutex> lock(g_imageSupportMutex);
        if (g_imageSupportOverridden)
            return g_imageSupportOverride;
    }
    TextureSupport support;
    if (Configuration* conf = Configuration::getInstance()) {
        support.npot = conf->supportsNPOT();
        support.pvrtc = conf->supportsPVRTC();
        support.etc = conf->supportsETC();
        support.s3tc = conf->supportsS3TC();
        support.atitc = conf->supportsATITC();
        support.bgra8888 = conf->supportsBGRA8888();
    }
    return support;
}

PixelFormat chooseDevicePixelFormat(PixelFormat format)
{
    using PF = PixelFormat;
    const Image::TextureSupport support = Image::currentTextureSupport();
    switch (format) {
    case PF::PVRTC4:
    case PF::PVRTC4A:
    case PF::PVRTC2:
    case PF::PVRTC2A:
        return support.pvrtc ? format : PF::RGBA8888;
    case PF::ETC:
        return support.etc ? format : PF::RGB888;
    default:
        return format;
    }
}

// ---- [Lifetime] ---------------------------------------------------------------------------------

Image::Image() = default;

Image::~Image()
{
    releaseData();
}

void Image::releaseData()
{
    if (_unpack) {
        for (int i = 0; i < _numberOfMipmaps && i < kMaxMipmaps; ++i)
            delete[] _mipmaps[i].address;
        // data is the first level's buffer, freed above.
    } else {
        std::free(_data);
    }
    _data = nullptr;
    _dataLen = 0;
    _unpack = false;
    for (auto& level : _mipmaps)
        level = MipmapInfo();
    _numberOfMipmaps = 0;
}

void Image::logFailure(const char* reason)
{
    if (_failureLogged)
        return;
    _failureLogged = true;
    log("Image: %s: %s", _filePath.empty() ? "(data in memory)" : _filePath.c_str(), reason);
}

// ---- [Reading] ----------------------------------------------------------------------------------

bool Image::initWithImageFile(const std::string& path)
{
    _failureLogged = false;
    FileUtils* files = FileUtils::getInstance();
    ENGINE_FAIL_IF(!files, false, "Image: %s: no file utilities", path.c_str());
    std::string fullPath = files->fullPathForFilename(path);
    _filePath = fullPath.empty() ? path : fullPath;
    Data data = fullPath.empty() ? Data() : files->getDataFromFile(fullPath);
    if (data.isNull()) {
        logFailure(fullPath.empty() ? "not found" : "cannot be read or is empty");
        return false;
    }
    return initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithFullPathImageFile(const std::string& fullPath)
{
    _failureLogged = false;
    _filePath = fullPath;
    FileUtils* files = FileUtils::getInstance();
    Data data = files ? files->getDataFromFile(fullPath) : Data();
    if (data.isNull()) {
        logFailure("cannot be read or is empty");
        return false;
    }
    return initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen)
{
    // Each initialiser starts from an empty image, so a second call cannot leak the first one's
    // pixels.
    releaseData();
    _failureLogged = false;
    if (!data || dataLen <= 0) {
        logFailure("no data");
        return false;
    }

    // Wrapped data is inflated once; the inflated buffer goes away after decoding.
    unsigned char* unpacked = nullptr;
    ssize_t unpackedLen = 0;
    if (ZipUtils::isCCZBuffer(data, dataLen)) {
        // The stated size is checked here first so that a header claiming a huge size is refused
        // before anything is allocated for it.
        const uint32_t stated = ByteCursor(data, size_t(dataLen)).seek(12).readU32BE();
        if (stated == 0 || stated > uint64_t(ZipUtils::kDefaultInflateLimit)) {
            logFailure("CCZ header states an unpacked size outside the limit");
            return false;
        }
        unpackedLen = ZipUtils::inflateCCZBuffer(data, dataLen, &unpacked);
        if (unpackedLen <= 0 || !unpacked) {
            std::free(unpacked);
            logFailure("CCZ data cannot be unpacked");
            return false;
        }
    } else if (ZipUtils::isGZipBuffer(data, dataLen)) {
        // The trailer's size (modulo 2^32) sizes the buffer; deflate cannot expand a byte more than
        // 1032 times, so a larger claim is a lie and the data is refused as it stands.
        ssize_t hint = ZipUtils::kDefaultInflateHint;
        if (dataLen >= 18) {
            const uint64_t stated = ByteCursor(data, size_t(dataLen)).seek(size_t(dataLen) - 4).readU32LE();
            if (stated > uint64_t(ZipUtils::kDefaultInflateLimit) ||
                stated > uint64_t(dataLen) * 1032 + 1024) {
                logFailure("gzip data states an unpacked size outside the limit");
                return false;
            }
            if (stated > 0)
                hint = static_cast<ssize_t>(stated);
        }
        unpackedLen = ZipUtils::inflateMemoryWithHint(data, dataLen, &unpacked, hint);
        if (unpackedLen <= 0 || !unpacked) {
            std::free(unpacked);
            logFailure("gzip data cannot be unpacked");
            return false;
        }
    }
    const unsigned char* bytes = unpacked ? unpacked : data;
    const ssize_t length = unpacked ? unpackedLen : dataLen;

    bool ok = false;
    _fileType = detectFormat(bytes, length);
    switch (_fileType) {
    case Format::PNG:
        ok = initWithPngData(bytes, length);
        break;
    case Format::JPG:
        ok = initWithJpgData(bytes, length);
        break;
    case Format::TIFF:
        ok = initWithTiffData(bytes, length);
        break;
    case Format::WEBP:
        ok = initWithWebpData(bytes, length);
        break;
    case Format::PVR:
        ok = initWithPVRData(bytes, length);
        break;
    case Format::ETC:
        ok = initWithETCData(bytes, length);
        break;
    case Format::S3TC:
        ok = initWithS3TCData(bytes, length);
        break;
    case Format::ATITC:
        ok = initWithATITCData(bytes, length);
        break;
    default: {
        if (const char* unread = imageUnreadFormatName(bytes, length)) {
            const std::string reason = std::string(unread) + " is an image format that is not read";
            logFailure(reason.c_str());
            break;
        }
        TgaImageInfo* tga = tgaLoadBuffer(bytes, length);
        if (tga && tga->status == TgaStatus::Ok) {
            ok = initWithTGAData(tga);
        } else if (!tga || tga->status == TgaStatus::UnsupportedType ||
                   tga->status == TgaStatus::IndexedColour) {
            // Most data that reaches this point is no TGA at all.
            logFailure(tga && tga->status == TgaStatus::IndexedColour ? "colour-mapped TGA is not supported"
                                                                      : "unknown image format");
        } else {
            logFailure(tga->status == TgaStatus::ReadError ? "TGA pixel data is cut short"
                                                           : "TGA header is cut short or out of range");
        }
        tgaDestroy(tga);
        break;
    }
    }
    std::free(unpacked);
    if (!ok) {
        logFailure("cannot be decoded");
        // A failed image holds nothing half-filled.
        releaseData();
    }
    return ok;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                            int bitsPerComponent, bool preMulti)
{
    (void)bitsPerComponent;
    _failureLogged = false;
    if (width <= 0 || height <= 0) {
        logFailure("raw data with an empty size");
        return false;
    }
    const int64_t bytes = int64_t(width) * int64_t(height) * 4;
    if (width > kMaxImageSide || height > kMaxImageSide || bytes > kMaxImageBytes) {
        logFailure("raw data size is out of range");
        return false;
    }
    // The pixels are copied from the caller's buffer, which must hold all of them.
    if (!data || dataLen < bytes) {
        logFailure("raw data is shorter than its size needs");
        return false;
    }
    auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(bytes)));
    if (!copy) {
        logFailure("out of memory");
        return false;
    }
    std::memcpy(copy, data, static_cast<size_t>(bytes));
    releaseData();
    _data = copy;
    _dataLen = static_cast<int>(bytes);
    _width = width;
    _height = height;
    _hasPremultipliedAlpha = preMulti;
    _renderFormat = PixelFormat::RGBA8888;
    return true;
}

// ---- [Format detection] -------------------------------------------------------------------------

Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLen)
{
    static const unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data || dataLen <= 0)
        return Format::UNKNOWN;
    if (dataLen > 8 && std::memcmp(data, kPngSignature, 8) == 0)
        return Format::PNG;
    if (dataLen > 4 && data[0] == 0xFF && data[1] == 0xD8)
        return Format::JPG;
    if (dataLen > 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 0x2A && data[3] == 0x00) ||
                        (data[0] == 'M' && data[1] == 'M' && data[2] == 0x00 && data[3] == 0x2A)))
        return Format::TIFF;
    if (dataLen > 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0)
        return Format::WEBP;
    if (dataLen >= 52 && (std::memcmp(data + 44, "PVR!", 4) == 0 || std::memcmp(data, "PVR\x03", 4) == 0))
        return Format::PVR;
    // Shorter data cannot hold these headers and is left to the TGA reader, which refuses it.
    if (dataLen >= 16 && isValidPKMHeader(data, static_cast<size_t>(dataLen)))
        return Format::ETC;
    if (dataLen >= 3 && std::memcmp(data, "DDS", 3) == 0)
        return Format::S3TC;
    if (dataLen >= 4 && std::memcmp(data + 1, "KTX", 3) == 0)
        return Format::ATITC;
    return Format::UNKNOWN;
}

// ---- [Pixels] -----------------------------------------------------------------------------------

void Image::premultipliedAlpha()
{
    if (_renderFormat != PixelFormat::RGBA8888 || !_data)
        return;
    const size_t pixels = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    unsigned char* p = _data;
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        const unsigned int a = p[3] + 1u;
        p[0] = static_cast<unsigned char>((p[0] * a) >> 8);
        p[1] = static_cast<unsigned char>((p[1] * a) >> 8);
        p[2] = static_cast<unsigned char>((p[2] * a) >> 8);
    }
    _hasPremultipliedAlpha = true;
}

int Image::getBitPerPixel() const
{
    ImageFormatTraits traits{};
    return imageTraitsFor(_renderFormat, &traits) ? traits.bpp : 0;
}

bool Image::hasAlpha() const
{
    ImageFormatTraits traits{};
    return imageTraitsFor(_renderFormat, &traits) && traits.alpha;
}

bool Image::isCompressed() const
{
    ImageFormatTraits traits{};
    return imageTraitsFor(_renderFormat, &traits) && traits.compressed;
}

} // namespace engine
