// Image codecs over the system libraries: PNG (libpng), JPEG (libjpeg), TIFF (libtiff) and WebP
// (libwebp) decoding, and PNG and JPEG saving into the writable folder.
//
// libpng and libjpeg report errors by longjmp. Each decode keeps all of its state in one job
// record reached through a pointer, and the setjmp sits in a small function that changes no
// local variable, so nothing the error path needs can be clobbered by the jump.
//
// Sections: [PNG reading] [JPEG reading] [TIFF reading] [Encoders] [Decoders] [Saving to a file]
#include "platform/Image.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
// jpeglib.h must come first: jerror.h needs its types.
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include "foundation/base/ByteCursor.h"
#include "foundation/base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

bool imageCodecSizeOk(int64_t width, int64_t height, int64_t bytesPerPixel)
{
    return width > 0 && height > 0 && width <= Image::kMaxImageSide && height <= Image::kMaxImageSide &&
           width * height * bytesPerPixel <= Image::kMaxImageBytes;
}

// ---- [PNG reading] ------------------------------------------------------------------------------

struct ImagePngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ByteCursor input;
    unsigned char* pixels = nullptr;
    png_bytep* rows = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    size_t rowBytes = 0;
    int colorType = 0;
    const char* failure = nullptr;
    char message[160] = {};
};

void imagePngOnError(png_structp png, png_const_charp message)
{
    auto* job = static_cast<ImagePngJob*>(png_get_error_ptr(png));
    if (job && !job->failure)
        std::snprintf(job->message, sizeof(job->message), "PNG: %s", message ? message : "error");
    png_longjmp(png, 1);
}

void imagePngOnWarning(png_structp, png_const_charp)
{
    // Warnings (a damaged ancillary chunk, say) do not stop the decode and are not the user's
    // concern.
}

void imagePngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* job = static_cast<ImagePngJob*>(png_get_io_ptr(png));
    const uint8_t* bytes = job ? job->input.bytes(length) : nullptr;
    if (!bytes)
        png_error(png, "pngReaderCallback failed");
    std::memcpy(out, bytes, length);
}

// Whether every chunk up to IEND lies within the data. libpng reads each of them, and allocates
// some (text chunks among them) at their declared length before reading a byte of them, so a
// few bytes of file claiming a gigabyte would allocate it only to fail where the data ends.
bool imagePngChunksFit(const unsigned char* data, size_t length)
{
    ByteCursor chunks(data, length);
    chunks.seek(8);
    // Each chunk is its length, its type, its data and a 4-byte checksum.
    while (chunks.remaining() >= 12) {
        const uint32_t size = chunks.readU32BE();
        const bool end = chunks.readTag("IEND");
        if (size > chunks.remaining() - 4)
            return false;
        if (end)
            return true;
        chunks.skip(size_t(size) + 4);
    }
    return false;
}

// Runs the decode proper; false after any libpng error or a refused size.
bool imagePngDecode(ImagePngJob* job)
{
    if (setjmp(png_jmpbuf(job->png)))
        return false;

    png_set_read_fn(job->png, job, imagePngRead);
    png_set_user_limits(job->png, Image::kMaxImageSide, Image::kMaxImageSide);
    // libpng allocates a chunk's declared length before it reads the chunk (and decompresses
    // text and profiles up to the same cap): keep that to libpng's own default of 8 MB rather
    // than the 2 GiB a length field can claim, so a few bytes of file allocate nothing big.
    // Image data is not held to it: libpng lets a picture's own chunks be as large as it needs.
    png_set_chunk_malloc_max(job->png, 8000000);
    png_read_info(job->png, job->info);

    job->width = png_get_image_width(job->png, job->info);
    job->height = png_get_image_height(job->png, job->info);
    const int bitDepth = png_get_bit_depth(job->png, job->info);
    const int colorType = png_get_color_type(job->png, job->info);

    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(job->png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(job->png);
    if (png_get_valid(job->png, job->info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(job->png);
    if (bitDepth == 16)
        png_set_strip_16(job->png);
    if (bitDepth < 8)
        png_set_packing(job->png);
    png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);

    job->colorType = png_get_color_type(job->png, job->info);
    job->rowBytes = png_get_rowbytes(job->png, job->info);
    const int channels = png_get_channels(job->png, job->info);
    if (channels >= 1 && channels <= 4 && !imageCodecSizeOk(job->width, job->height, channels)) {
        std::snprintf(job->message, sizeof(job->message), "PNG: %u x %u is larger than the size limit",
                      unsigned(job->width), unsigned(job->height));
        return false;
    }
    if (png_get_bit_depth(job->png, job->info) != 8 || channels < 1 || channels > 4 ||
        job->rowBytes != size_t(job->width) * size_t(channels)) {
        job->failure = "PNG size or layout is out of range";
        return false;
    }

    job->pixels = static_cast<unsigned char*>(std::malloc(job->rowBytes * job->height));
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * job->height));
    if (!job->pixels || !job->rows) {
        job->failure = "out of memory";
        return false;
    }
    for (png_uint_32 y = 0; y < job->height; ++y)
        job->rows[y] = job->pixels + size_t(y) * job->rowBytes;
    png_read_image(job->png, job->rows);
    png_read_end(job->png, nullptr);
    return true;
}

// ---- [JPEG reading] -----------------------------------------------------------------------------

struct ImageJpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void imageJpegOnError(j_common_ptr cinfo)
{
    auto* error = reinterpret_cast<ImageJpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    longjmp(error->jump, 1);
}

void imageJpegOnMessage(j_common_ptr cinfo, int level)
{
    // Data that ends early decodes as grey padding with only a warning; that is a broken file.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        imageJpegOnError(cinfo);
}

void imageJpegOnOutput(j_common_ptr) {}

struct ImageJpegJob {
    jpeg_decompress_struct cinfo;
    ImageJpegError error;
    const unsigned char* bytes = nullptr;
    size_t length = 0;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int components = 0;
    bool grey = false;
    // Four-channel files (CMYK, or YCCK, which libjpeg turns into CMYK) become RGB after decoding.
    bool cmyk = false;
    const char* failure = nullptr;
};

// CMYK rows to RGB in place (each pixel shrinks from four bytes to three, so writing never
// overtakes reading). Every ink is taken as stored inverted, 255 meaning none: Adobe's convention,
// which Photoshop, ImageMagick and Pillow write, and which ImageMagick and Pillow also assume for
// files that lack Adobe's marker.
void imageJpegCmykToRgb(unsigned char* pixels, size_t count)
{
    const unsigned char* in = pixels;
    unsigned char* out = pixels;
    for (size_t i = 0; i < count; ++i, in += 4, out += 3) {
        const unsigned int k = in[3];
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<unsigned char>((in[c] * k + 127u) / 255u);
    }
}

bool imageJpegDecode(ImageJpegJob* job)
{
    if (setjmp(job->error.jump))
        return false;

    jpeg_create_decompress(&job->cinfo);
    // The coefficient buffers of a progressive file stay within the image cap; beyond that the
    // library fails instead of allocating.
    job->cinfo.mem->max_memory_to_use = static_cast<long>(Image::kMaxImageBytes * 3);
    jpeg_mem_src(&job->cinfo, job->bytes, static_cast<unsigned long>(job->length));
    if (jpeg_read_header(&job->cinfo, TRUE) != JPEG_HEADER_OK) {
        job->failure = "JPEG header cannot be read";
        return false;
    }
    job->grey = job->cinfo.jpeg_color_space == JCS_GRAYSCALE;
    job->cmyk = job->cinfo.jpeg_color_space == JCS_CMYK || job->cinfo.jpeg_color_space == JCS_YCCK;
    job->cinfo.out_color_space = job->grey ? JCS_GRAYSCALE : job->cmyk ? JCS_CMYK : JCS_RGB;
    if (!imageCodecSizeOk(job->cinfo.image_width, job->cinfo.image_height,
                          job->grey   ? 1
                          : job->cmyk ? 4
                                      : 3)) {
        job->failure = "JPEG size is out of range";
        return false;
    }

    jpeg_start_decompress(&job->cinfo);
    job->width = static_cast<int>(job->cinfo.output_width);
    job->height = static_cast<int>(job->cinfo.output_height);
    job->components = job->cinfo.output_components;
    if (!imageCodecSizeOk(job->width, job->height, job->components)) {
        job->failure = "JPEG size is out of range";
        return false;
    }
    const size_t rowBytes = size_t(job->width) * size_t(job->components);
    job->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * size_t(job->height)));
    if (!job->pixels) {
        job->failure = "out of memory";
        return false;
    }
    while (job->cinfo.output_scanline < job->cinfo.output_height) {
        JSAMPROW row = job->pixels + size_t(job->cinfo.output_scanline) * rowBytes;
        if (jpeg_read_scanlines(&job->cinfo, &row, 1) != 1) {
            job->failure = "JPEG data ends early";
            return false;
        }
    }
    jpeg_finish_decompress(&job->cinfo);
    if (job->cmyk) {
        imageJpegCmykToRgb(job->pixels, size_t(job->width) * size_t(job->height));
        job->components = 3;
    }
    return true;
}

// ---- [TIFF reading] -----------------------------------------------------------------------------

// libtiff reads and seeks where it likes; a read that would pass the end reads nothing, and the
// cursor never fails, so a later seek back still works.
struct ImageTiffSource {
    ByteCursor input;
    int errors = 0;
    char message[160] = {};
};

tmsize_t imageTiffRead(thandle_t handle, void* buffer, tmsize_t count)
{
    auto* source = static_cast<ImageTiffSource*>(handle);
    if (count < 0 || toff_t(count) > source->input.remaining())
        return 0;
    std::memcpy(buffer, source->input.bytes(static_cast<size_t>(count)), static_cast<size_t>(count));
    return count;
}

tmsize_t imageTiffWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t imageTiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<ImageTiffSource*>(handle);
    // libtiff passes signed offsets through the unsigned type.
    const int64_t delta = static_cast<int64_t>(offset);
    int64_t target;
    switch (whence) {
    case SEEK_CUR:
        target = static_cast<int64_t>(source->input.position()) + delta;
        break;
    case SEEK_END:
        target = static_cast<int64_t>(source->input.size()) + delta;
        break;
    default:
        target = delta;
        break;
    }
    if (target < 0 || target > static_cast<int64_t>(source->input.size()))
        return static_cast<toff_t>(-1);
    source->input.seek(static_cast<size_t>(target));
    return static_cast<toff_t>(target);
}

int imageTiffClose(thandle_t)
{
    return 0;
}

toff_t imageTiffSize(thandle_t handle)
{
    return static_cast<toff_t>(static_cast<ImageTiffSource*>(handle)->input.size());
}

int imageTiffMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void imageTiffUnmap(thandle_t, void*, toff_t) {}

int imageTiffOnError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* source = static_cast<ImageTiffSource*>(user);
    if (source && source->errors++ == 0) {
        char text[128];
        std::vsnprintf(text, sizeof(text), format, args);
        std::snprintf(source->message, sizeof(source->message), "TIFF: %s%s%s", module ? module : "",
                      module ? ": " : "", text);
    }
    return 1;
}

int imageTiffOnWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// ---- [Encoders] ---------------------------------------------------------------------------------

struct ImagePngWriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool alpha = false;
    unsigned char* out = nullptr;
    size_t outLength = 0;
    size_t outCapacity = 0;
    bool outOfMemory = false;
};

void imagePngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* job = static_cast<ImagePngWriteJob*>(png_get_io_ptr(png));
    if (job->outCapacity - job->outLength < length) {
        size_t capacity = std::max<size_t>(job->outCapacity * 2, job->outLength + length + 4096);
        auto* grown = static_cast<unsigned char*>(std::realloc(job->out, capacity));
        if (!grown) {
            job->outOfMemory = true;
            png_error(png, "out of memory");
        }
        job->out = grown;
        job->outCapacity = capacity;
    }
    std::memcpy(job->out + job->outLength, data, length);
    job->outLength += length;
}

void imagePngFlush(png_structp) {}

void imagePngWriteError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

bool imagePngEncode(ImagePngWriteJob* job)
{
    if (setjmp(png_jmpbuf(job->png)))
        return false;
    png_set_write_fn(job->png, job, imagePngWrite, imagePngFlush);
    png_set_IHDR(job->png, job->info, job->width, job->height, 8,
                 job->alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job->png, job->info);
    const size_t rowBytes = size_t(job->width) * (job->alpha ? 4 : 3);
    for (int y = 0; y < job->height; ++y)
        png_write_row(job->png, const_cast<png_bytep>(job->pixels + size_t(y) * rowBytes));
    png_write_end(job->png, job->info);
    return true;
}

struct ImageJpegWriteJob {
    jpeg_compress_struct cinfo;
    ImageJpegError error;
    const unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    unsigned char* out = nullptr;
    unsigned long outLength = 0;
};

bool imageJpegEncode(ImageJpegWriteJob* job)
{
    if (setjmp(job->error.jump))
        return false;
    jpeg_create_compress(&job->cinfo);
    jpeg_mem_dest(&job->cinfo, &job->out, &job->outLength);
    job->cinfo.image_width = static_cast<JDIMENSION>(job->width);
    job->cinfo.image_height = static_cast<JDIMENSION>(job->height);
    job->cinfo.input_components = 3;
    job->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job->cinfo);
    jpeg_set_quality(&job->cinfo, 100, TRUE);
    // Full quality keeps the colour at full resolution too (no chroma subsampling).
    for (int i = 0; i < job->cinfo.num_components; ++i) {
        job->cinfo.comp_info[i].h_samp_factor = 1;
        job->cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&job->cinfo, TRUE);
    const size_t rowBytes = size_t(job->width) * 3;
    while (job->cinfo.next_scanline < job->cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(job->pixels + size_t(job->cinfo.next_scanline) * rowBytes);
        jpeg_write_scanlines(&job->cinfo, &row, 1);
    }
    jpeg_finish_compress(&job->cinfo);
    return true;
}

} // namespace

// ---- [Decoders] ---------------------------------------------------------------------------------

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen)
{
    if (!data || dataLen < 8 || png_sig_cmp(data, 0, 8) != 0) {
        logFailure("not PNG data");
        return false;
    }
    if (!imagePngChunksFit(data, static_cast<size_t>(dataLen))) {
        logFailure("PNG: a chunk runs past the end of the data");
        return false;
    }
    // libpng would refuse a side above the cap too, but as "Invalid IHDR data", which reads as a
    // damaged file; the size itself is the reason.
    ByteCursor header(data, static_cast<size_t>(dataLen));
    if (header.seek(12).readTag("IHDR")) {
        const uint32_t width = header.readU32BE(), height = header.readU32BE();
        if (width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide)) {
            char reason[96];
            std::snprintf(reason, sizeof(reason), "PNG: %u x %u is larger than the size limit", width,
                          height);
            logFailure(reason);
            return false;
        }
    }
    ImagePngJob job;
    job.input = ByteCursor(data, static_cast<size_t>(dataLen));
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, imagePngOnError, imagePngOnWarning);
    job.info = job.png ? png_create_info_struct(job.png) : nullptr;
    if (!job.png || !job.info) {
        png_destroy_read_struct(job.png ? &job.png : nullptr, nullptr, nullptr);
        logFailure("out of memory");
        return false;
    }
    const bool ok = imagePngDecode(&job);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    std::free(job.rows);
    if (!ok) {
        std::free(job.pixels);
        logFailure(job.failure ? job.failure : job.message[0] ? job.message : "PNG data is damaged");
        return false;
    }

    switch (job.colorType) {
    case PNG_COLOR_TYPE_GRAY:
        _renderFormat = PixelFormat::I8;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        _renderFormat = PixelFormat::AI88;
        break;
    case PNG_COLOR_TYPE_RGB:
        _renderFormat = PixelFormat::RGB888;
        break;
    default:
        _renderFormat = PixelFormat::RGBA8888;
        break;
    }
    _data = job.pixels;
    _dataLen = static_cast<int>(job.rowBytes * job.height);
    _width = static_cast<int>(job.width);
    _height = static_cast<int>(job.height);
    if (_renderFormat == PixelFormat::RGBA8888)
        premultipliedAlpha();
    else
        _hasPremultipliedAlpha = false;
    return true;
}

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen)
{
    if (!data || dataLen <= 0) {
        logFailure("no JPEG data");
        return false;
    }
    ImageJpegJob job;
    std::memset(&job.cinfo, 0, sizeof(job.cinfo));
    job.cinfo.err = jpeg_std_error(&job.error.manager);
    job.error.manager.error_exit = imageJpegOnError;
    job.error.manager.emit_message = imageJpegOnMessage;
    job.error.manager.output_message = imageJpegOnOutput;
    job.error.message[0] = '\0';
    job.bytes = data;
    job.length = static_cast<size_t>(dataLen);
    const bool ok = imageJpegDecode(&job);
    jpeg_destroy_decompress(&job.cinfo);
    if (!ok) {
        std::free(job.pixels);
        char reason[JMSG_LENGTH_MAX + 8];
        std::snprintf(reason, sizeof(reason), "JPEG: %s",
                      job.failure            ? job.failure
                      : job.error.message[0] ? job.error.message
                                             : "damaged data");
        logFailure(reason);
        return false;
    }
    _renderFormat = job.components == 1 ? PixelFormat::I8 : PixelFormat::RGB888;
    _data = job.pixels;
    _dataLen = job.width * job.height * job.components;
    _width = job.width;
    _height = job.height;
    _hasPremultipliedAlpha = false;
    return true;
}

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLen)
{
    if (!data || dataLen <= 0) {
        logFailure("no TIFF data");
        return false;
    }
    ImageTiffSource source;
    source.input = ByteCursor(data, static_cast<size_t>(dataLen));
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        logFailure("out of memory");
        return false;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxImageBytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options, imageTiffOnError, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(options, imageTiffOnWarning, &source);
    TIFF* tif = TIFFClientOpenExt("file.tif", "r", &source, imageTiffRead, imageTiffWrite, imageTiffSeek,
                                  imageTiffClose, imageTiffSize, imageTiffMap, imageTiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tif) {
        logFailure(source.message[0] ? source.message : "TIFF data cannot be opened");
        return false;
    }

    uint32_t width = 0, height = 0;
    uint16_t bitsPerSample = 0, samplesPerPixel = 0, planarConfig = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planarConfig);
    if (!imageCodecSizeOk(width, height, 4)) {
        TIFFClose(tif);
        logFailure("TIFF size is out of range");
        return false;
    }
    const size_t pixels = size_t(width) * size_t(height);
    auto* raster = static_cast<uint32_t*>(std::malloc(pixels * sizeof(uint32_t)));
    if (!raster) {
        TIFFClose(tif);
        logFailure("out of memory");
        return false;
    }
    // Stop at the first damaged strip: a picture with missing parts is not a decoded picture.
    const int read = TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 1);
    TIFFClose(tif);
    if (!read || source.errors > 0) {
        std::free(raster);
        logFailure(source.message[0] ? source.message : "TIFF pixels cannot be read");
        return false;
    }
    // The raster's 32-bit words hold R, G, B, A from the lowest byte up; the bytes are written out
    // in that order whatever the host's byte order.
    auto* bytes = reinterpret_cast<unsigned char*>(raster);
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t v = raster[i];
        bytes[i * 4 + 0] = static_cast<unsigned char>(TIFFGetR(v));
        bytes[i * 4 + 1] = static_cast<unsigned char>(TIFFGetG(v));
        bytes[i * 4 + 2] = static_cast<unsigned char>(TIFFGetB(v));
        bytes[i * 4 + 3] = static_cast<unsigned char>(TIFFGetA(v));
    }
    _renderFormat = PixelFormat::RGBA8888;
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    _data = bytes;
    _dataLen = static_cast<int>(pixels * 4);
    // libtiff's RGBA raster carries associated (premultiplied) alpha.
    _hasPremultipliedAlpha = true;
    return true;
}

bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLen)
{
    WebPDecoderConfig config;
    if (!data || dataLen <= 0 || !WebPInitDecoderConfig(&config)) {
        logFailure("WebP decoder cannot start");
        return false;
    }
    if (WebPGetFeatures(data, static_cast<size_t>(dataLen), &config.input) != VP8_STATUS_OK) {
        logFailure("WebP header cannot be read");
        return false;
    }
    // WebPDecode would refuse it as damaged data.
    if (config.input.has_animation) {
        logFailure("animated WebP is not supported");
        return false;
    }
    const int width = config.input.width, height = config.input.height;
    const bool alpha = config.input.has_alpha != 0;
    const int bytesPerPixel = alpha ? 4 : 3;
    if (!imageCodecSizeOk(width, height, bytesPerPixel)) {
        logFailure("WebP size is out of range");
        return false;
    }
    const size_t stride = size_t(width) * size_t(bytesPerPixel);
    const size_t size = stride * size_t(height);
    auto* pixels = static_cast<unsigned char*>(std::malloc(size));
    if (!pixels) {
        logFailure("out of memory");
        return false;
    }
    config.output.colorspace = alpha ? MODE_rgbA : MODE_RGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = size;
    const VP8StatusCode status = WebPDecode(data, static_cast<size_t>(dataLen), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        std::free(pixels);
        logFailure(status == VP8_STATUS_NOT_ENOUGH_DATA ? "WebP data ends early" : "WebP data is damaged");
        return false;
    }
    _renderFormat = alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    _data = pixels;
    _dataLen = static_cast<int>(size);
    _width = width;
    _height = height;
    _hasPremultipliedAlpha = alpha;
    return true;
}

// ---- [Saving to a file] -------------------------------------------------------------------------

bool Image::saveToFile(const std::string& filename, bool isToRGB)
{
    // The name is a path the game chose; it must stay in the folder where the game may write.
    FileUtils* files = FileUtils::getInstance();
    std::string writable = files ? files->getWritablePath() : std::string();
    if (!writable.empty() && writable.back() != '/')
        writable += '/';
    std::string why;
    std::string target;
    if (writable.empty()) {
        why = "there is no writable folder";
    } else if (!filename.empty() && filename[0] == '/') {
        if (filename.compare(0, writable.size(), writable) == 0)
            target = files->resolvePathUnderRoot(writable, filename.substr(writable.size()), &why);
        else
            why = "is outside the writable folder";
    } else {
        target = files->resolvePathUnderRoot(writable, filename, &why);
    }
    ENGINE_FAIL_IF(target.empty(), false, "Image: cannot save %s: %s", filename.c_str(), why.c_str());
    return saveAs(target, filename, isToRGB);
}

bool Image::saveToPath(const std::string& path, bool isToRGB)
{
    return saveAs(path, path, isToRGB);
}

bool Image::saveAs(const std::string& target, const std::string& name, bool isToRGB)
{
    ENGINE_FAIL_IF(!_data || _width <= 0 || _height <= 0 ||
                       (_renderFormat != PixelFormat::RGBA8888 && _renderFormat != PixelFormat::RGB888),
                   false, "Image: cannot save %s: only RGBA8888 and RGB888 pixels can be saved",
                   target.c_str());

    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool ok =
        lower.find(".png") != std::string::npos ? saveImageToPNG(target, isToRGB) : saveImageToJPG(target);
    return ok;
}

bool Image::saveImageToPNG(const std::string& filePath, bool isToRGB)
{
    const bool sourceAlpha = _renderFormat == PixelFormat::RGBA8888;
    const bool keepAlpha = sourceAlpha && !isToRGB;
    const size_t pixels = size_t(_width) * size_t(_height);
    unsigned char* converted = nullptr;
    if (sourceAlpha) {
        // PNG stores straight alpha: premultiplied colour is divided back out; without alpha the
        // first three bytes of each pixel are kept.
        converted = static_cast<unsigned char*>(std::malloc(pixels * (keepAlpha ? 4 : 3)));
        ENGINE_FAIL_IF(!converted, false, "Image: cannot save %s: out of memory", filePath.c_str());
        unsigned char* out = converted;
        const unsigned char* in = _data;
        for (size_t i = 0; i < pixels; ++i, in += 4) {
            const unsigned int a = in[3];
            for (int c = 0; c < 3; ++c) {
                unsigned int v = in[c];
                if (keepAlpha && _hasPremultipliedAlpha)
                    v = a == 0 ? 0 : std::min(255u, (v * 255u + a / 2) / a);
                *out++ = static_cast<unsigned char>(v);
            }
            if (keepAlpha)
                *out++ = static_cast<unsigned char>(a);
        }
    }

    ImagePngWriteJob job;
    job.pixels = converted ? converted : _data;
    job.width = _width;
    job.height = _height;
    job.alpha = keepAlpha;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, imagePngWriteError, imagePngOnWarning);
    job.info = job.png ? png_create_info_struct(job.png) : nullptr;
    bool ok = job.png && job.info && imagePngEncode(&job);
    png_destroy_write_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr);
    std::free(converted);
    std::string why = job.outOfMemory ? "out of memory" : "PNG encoding failed";
    if (ok)
        ok = writeFileAtomically(filePath, job.out, job.outLength, &why);
    std::free(job.out);
    if (!ok)
        log("Image: cannot save %s: %s", filePath.c_str(), why.c_str());
    return ok;
}

bool Image::saveImageToJPG(const std::string& filePath)
{
    const size_t pixels = size_t(_width) * size_t(_height);
    unsigned char* converted = nullptr;
    if (_renderFormat == PixelFormat::RGBA8888) {
        converted = static_cast<unsigned char*>(std::malloc(pixels * 3));
        ENGINE_FAIL_IF(!converted, false, "Image: cannot save %s: out of memory", filePath.c_str());
        for (size_t i = 0; i < pixels; ++i)
            std::memcpy(converted + i * 3, _data + i * 4, 3);
    }

    ImageJpegWriteJob job;
    std::memset(&job.cinfo, 0, sizeof(job.cinfo));
    job.cinfo.err = jpeg_std_error(&job.error.manager);
    job.error.manager.error_exit = imageJpegOnError;
    job.error.manager.output_message = imageJpegOnOutput;
    job.error.message[0] = '\0';
    job.pixels = converted ? converted : _data;
    job.width = _width;
    job.height = _height;
    bool ok = imageJpegEncode(&job);
    jpeg_destroy_compress(&job.cinfo);
    std::free(converted);
    std::string why = std::string("JPEG encoding failed: ") + job.error.message;
    if (ok)
        ok = writeFileAtomically(filePath, job.out, job.outLength, &why);
    std::free(job.out);
    if (!ok)
        log("Image: cannot save %s: %s", filePath.c_str(), why.c_str());
    return ok;
}

} // namespace engine
