// engine::Image: one decoded picture in memory (pixel bytes, size, upload format, mipmap levels,
// premultiplied-alpha flag), read from a file, from bytes or from raw RGBA pixels, and saved
// again as PNG or JPEG. The decoders pick the container by its magic bytes: PNG, JPEG, TIFF,
// WebP, PVR (versions 2 and 3), PKM (ETC1), DDS (S3TC), KTX (ATITC) and TGA, each possibly
// wrapped in CCZ or gzip. GPU-compressed data is kept compressed when the GPU samples it and
// decoded in software otherwise.
//
// Outside data is never trusted: every size in a header is checked against the bytes present and
// against kMaxImageSide / kMaxImageBytes before anything is allocated; a bad file gives false and
// one log line naming the file and the reason.
//
// An image belongs to one thread at a time (the texture loader decodes on its own thread); the
// class-wide settings below are meant to be set once at start-up, before any loading.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "foundation/base/Ref.h"
#include "platform/PixelFormat.h"

namespace engine {

// ---- [TGA reading] ------------------------------------------------------------------------------

enum class TgaStatus : int {
    Ok = 0,
    FileOpenError = 1,
    ReadError = 2,
    IndexedColour = 3,
    MemoryError = 4,
    UnsupportedType = 5,
};

// A decoded TGA file. imageData is malloc-ed, width * height * pixelDepth / 8 bytes, bottom row
// first: the rows of a file with the top-left origin (descriptor bit 5, which sets flipped) are
// reversed by tgaFlipImage, which clears flipped again.
struct TgaImageInfo {
    TgaStatus status = TgaStatus::Ok;
    unsigned char type = 0;
    unsigned char pixelDepth = 0;
    int16_t width = 0;
    int16_t height = 0;
    unsigned char* imageData = nullptr;
    int flipped = 0;
};

// Reads the 18-byte header into info (type, size, depth, flipped); false when it is cut short.
bool tgaLoadHeader(const unsigned char* buffer, ssize_t bufSize, TgaImageInfo* info);
// Copies uncompressed pixels (types 2 and 3) into info->imageData, which must hold
// width * height * depth / 8 bytes; 24- and 32-bit pixels come out as RGB(A).
bool tgaLoadImageData(const unsigned char* buffer, ssize_t bufSize, TgaImageInfo* info);
// Reverses the rows and clears flipped; leaves everything as it was when out of memory.
void tgaFlipImage(TgaImageInfo* info);
// A new record (free it with tgaDestroy) whose status says whether the pixels were read; null
// for null bytes or when the record itself cannot be allocated.
TgaImageInfo* tgaLoadBuffer(const unsigned char* buffer, ssize_t size);
// tgaLoadBuffer on the file's bytes, read through FileUtils; null when nothing was read.
TgaImageInfo* tgaLoad(const char* filename);
void tgaDestroy(TgaImageInfo* info);

// For PVRTC and ETC: the format itself when the GPU samples it, else the format the software
// decoder produces (RGBA8888 for PVRTC, RGB888 for ETC). Other formats come back unchanged.
PixelFormat chooseDevicePixelFormat(PixelFormat format);

// ---- [Image] ------------------------------------------------------------------------------------

class Image : public Ref {
public:
    // Largest width or height accepted from any file, and the largest decoded size in bytes (room
    // for an 8192 x 8192 RGBA8888 picture, or a 16384 x 16384 one of one byte per pixel).
    static constexpr int kMaxImageSide = 16384;
    static constexpr int64_t kMaxImageBytes = 256LL * 1024 * 1024;
    // Entries of the mipmap table; containers declaring more levels are refused.
    static constexpr int kMaxMipmaps = 16;

    enum class Format : int {
        JPG = 0,
        PNG = 1,
        TIFF = 2,
        WEBP = 3,
        PVR = 4,
        ETC = 5,
        S3TC = 6,
        ATITC = 7,
        TGA = 8,
        UNKNOWN = 10,
    };

    using MipmapInfo = engine::MipmapInfo;

    // What the GPU can sample, as the container readers see it. Normally read from
    // Configuration; setTextureSupportOverride replaces it (null goes back to Configuration), so
    // that the software decoders can be forced, for example by tests or on a faulty driver.
    struct TextureSupport {
        bool npot = false;
        bool pvrtc = false;
        bool etc = false;
        bool s3tc = false;
        bool atitc = false;
        bool bgra8888 = false;
    };
    static void setTextureSupportOverride(const TextureSupport* support);
    // The answers the readers use now: the override when set, else Configuration's.
    static TextureSupport currentTextureSupport();

    Image();
    ~Image() override;

    // Resolves the name through FileUtils, reads the file and decodes it.
    bool initWithImageFile(const std::string& path);
    // The same for a full path, read as it is (the texture loader thread's form).
    bool initWithFullPathImageFile(const std::string& fullPath);
    // Decodes from memory; the caller keeps the bytes.
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Copies width * height * 4 bytes of RGBA8888 pixels; false when dataLen holds fewer, when a
    // side is 0 or negative or the size passes the caps. bitsPerComponent is not consulted.
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    // Writes PNG when the lower-cased name contains ".png", else JPEG at full quality. Only
    // inside FileUtils::getWritablePath (a name outside it is refused with one log line); the
    // file is written under a temporary name in the same folder and renamed over the target,
    // so a failed save never leaves a half-written file in place of a good one.
    bool saveToFile(const std::string& filename, bool isToRGB = true);
    // The same for a path the program itself chose (a command-line option, a tool's output),
    // written where it names: names that come from the game's data go through saveToFile.
    bool saveToPath(const std::string& path, bool isToRGB = true);

    // Whether PVR version 2 files carry premultiplied colour (they cannot say so themselves).
    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

    // The container that the bytes are, by their magic bytes.
    static Format detectFormat(const unsigned char* data, ssize_t dataLen);

    // ---- [Container readers (chosen by initWithImageData)] --------------------------------------
    // Version 2, and when that fails version 3.
    bool initWithPVRData(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLen);
    bool initWithETCData(const unsigned char* data, ssize_t dataLen);
    bool initWithS3TCData(const unsigned char* data, ssize_t dataLen);
    bool initWithATITCData(const unsigned char* data, ssize_t dataLen);
    // Takes over the record's pixel buffer on success (the record itself stays the caller's).
    bool initWithTGAData(TgaImageInfo* tgaData);

    // ---- [Accessors] ----------------------------------------------------------------------------
    unsigned char* getData() const { return _data; }
    ssize_t getDataLen() const { return _dataLen; }
    Format getFileType() const { return _fileType; }
    PixelFormat getRenderFormat() const { return _renderFormat; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    // The kMaxMipmaps-entry level table; getNumberOfMipmaps() entries are in use.
    MipmapInfo* getMipmaps() { return _mipmaps; }
    const MipmapInfo* getMipmaps() const { return _mipmaps; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    const std::string& getFilePath() const { return _filePath; }

    // From the pixel-format table for the render format: 0 / false for NONE and AUTO.
    int getBitPerPixel() const;
    bool hasAlpha() const;
    bool isCompressed() const;

protected:
    bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
    bool initWithPngData(const unsigned char* data, ssize_t dataLen);
    bool initWithTiffData(const unsigned char* data, ssize_t dataLen);
    bool initWithWebpData(const unsigned char* data, ssize_t dataLen);

    // Checks the pixels and writes `target` in the format that `name` asks for.
    bool saveAs(const std::string& target, const std::string& name, bool isToRGB);
    bool saveImageToPNG(const std::string& filePath, bool isToRGB);
    bool saveImageToJPG(const std::string& filePath);

    // Colour bytes of RGBA8888 pixels become c * (a + 1) >> 8.
    void premultipliedAlpha();

private:
    // Frees the pixel data and any level buffers, leaving the image empty.
    void releaseData();
    // Shared by the PVR readers: fills the level table from the level data at _data.
    bool fillPVRLevels(bool pvrtc2Bit, bool pvrtc4Bit, bool etc1, ssize_t levelDataLen, int levelCount,
                       int bpp, const TextureSupport& support);
    // Logs "<what>: <file>: <reason>" once for the current decode.
    void logFailure(const char* reason);

    unsigned char* _data = nullptr;
    int _dataLen = 0;
    int _width = 0;
    int _height = 0;
    bool _unpack = false;
    Format _fileType = Format::UNKNOWN;
    PixelFormat _renderFormat = PixelFormat::NONE;
    MipmapInfo _mipmaps[kMaxMipmaps];
    int _numberOfMipmaps = 0;
    bool _hasPremultipliedAlpha = true;
    std::string _filePath;
    // Set once a failure of the current decode has been logged, so the caller adds no second line.
    bool _failureLogged = false;
};

} // namespace engine
