// Image decoding and texture loading on 512 x 512 pictures: 100 RGBA PNG and 100 RGB JPEG files,
// written at start-up into a scratch folder (the PNG files by engine::Image, the JPEG files by
// libjpeg at a photo's usual quality).
//
// - Decoding: every file of one kind through engine::Image (file read through the file
//   utilities, decode, and for PNG with alpha the premultiplication) against libpng or libjpeg
//   called directly on the same files (read with stdio, decoded into one buffer), so the ratio
//   is the engine's overhead.
// - Loading: all 200 files through the director's texture cache, asynchronously (decoded on the
//   loader thread, uploaded on the main thread by the collector, which the loop drives through
//   the scheduler), against addImage one file after another; textures are uploaded to llvmpipe on
//   a headless view in both cases.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <unistd.h>

#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

#include "BenchSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/Image.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace {

constexpr int kImagesBenchSide = 512;
constexpr int kImagesBenchFilesPerKind = 100;

// The two flags are separate because the decoding cases need just the files, while the cache cases
// need the files and a GL view.
struct ImagesBenchFiles {
    std::string dir;
    std::vector<std::string> png;
    std::vector<std::string> jpeg;
    bool ready = false;
    bool glReady = false;
};

ImagesBenchFiles& imagesBenchFiles()
{
    static ImagesBenchFiles files;
    return files;
}

// ---- [The files] --------------------------------------------------------------------------------

struct ImagesBenchRandom {
    // The whole generator is this one number, so equal seeds give equal pictures and the files
    // stay comparable between runs.
    uint32_t state;
    // Moves the state on by a fixed odd step and mixes a copy of it, in unsigned arithmetic that
    // wraps by definition. One draw more or fewer shifts the values that follow.
    uint32_t next()
    {
        uint32_t t = (state += 0x6D2B79F5u);
        t = (t ^ (t >> 15)) * (t | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        return t ^ (t >> 14);
    }
};

// A picture that compresses like artwork rather than like noise: gradients and a few shapes,
// with some grain, different for every seed.
std::vector<uint8_t> imagesBenchPicture(uint32_t seed)
{
    ImagesBenchRandom random{seed};
    const int n = kImagesBenchSide;
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
    // The centre and radius are drawn before the grain, and that order is part of the picture. The
    // radius lies between 64 and 64 + 159 = 223, so the disc may run over an edge; the test per
    // pixel clips it by itself.
    const int cx = static_cast<int>(random.next() % n);
    const int cy = static_cast<int>(random.next() % n);
    const int radius = 64 + static_cast<int>(random.next() % 160);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * n + x) * 4];
            const int dx = x - cx;
            const int dy = y - cy;
            const bool inside = dx * dx + dy * dy < radius * radius;
            const uint8_t grain = static_cast<uint8_t>(random.next() & 7);
            // The grain touches just the low three bits, while the ramp repeats every 256 columns.
            // With seed 1 and x = 300 the base is 307 & 0xFF = 51.
            p[0] = static_cast<uint8_t>((x + static_cast<int>(seed) * 7) & 0xFF) ^ grain;
            p[1] = static_cast<uint8_t>(inside ? 220 : (y >> 1)) + grain;
            // Blue comes in flat 8 x 8 blocks: x = 9 and y = 0 give 9 >> 3 = 1, so 8. The cast
            // drops the bits above 255, so x ^ y = 256 gives 32 * 8 = 256, stored as 0.
            p[2] = static_cast<uint8_t>(((x ^ y) >> 3) * 8);
            // The disc is opaque and the ground translucent, from 96 at the left to 96 + 63 = 159
            // at the right, so premultiplication has real work to do on the ground.
            p[3] = inside ? 255 : static_cast<uint8_t>(96 + (x >> 3));
        }
    }
    return rgba;
}

bool imagesBenchWritePng(const std::string& path, const std::vector<uint8_t>& rgba)
{
    engine::Image image;
    return image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), kImagesBenchSide,
                                 kImagesBenchSide, 8) &&
           image.saveToPath(path, false);
}

// Encodes the picture row by row. The alpha byte is dropped without blending, so the JPEG starts
// from the same colours as the PNG of the same number.
bool imagesBenchWriteJpeg(const std::string& path, const std::vector<uint8_t>& rgba)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const int n = kImagesBenchSide;
    std::vector<uint8_t> row(static_cast<size_t>(n) * 3);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // libjpeg reports through err, so it is set before jpeg_create_compress, which may already
    // need it. The standard handler ends the program on a fatal error, so there is no jump to
    // catch here.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = n;
    cinfo.image_height = n;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, since the defaults depend on it. The quality
    // follows, because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const size_t y = cinfo.next_scanline;
        for (int x = 0; x < n; ++x)
            std::memcpy(&row[static_cast<size_t>(x) * 3], &rgba[(y * n + x) * 4], 3);
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // stdio may hold the last bytes until the close, so a full disk can show up as late as this.
    return std::fclose(file) == 0;
}

bool setUpImagesBenchFiles()
{
    ImagesBenchFiles& files = imagesBenchFiles();
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/engine-images-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    files.dir = pattern;
    for (int i = 0; i < kImagesBenchFilesPerKind; ++i) {
        const std::vector<uint8_t> picture = imagesBenchPicture(static_cast<uint32_t>(i + 1));
        // Both names are listed before the files are written, so that removeImagesBenchFiles also
        // finds a file whose writing broke off.
        files.png.push_back(files.dir + "/picture" + std::to_string(i) + ".png");
        files.jpeg.push_back(files.dir + "/photo" + std::to_string(i) + ".jpg");
        if (!imagesBenchWritePng(files.png.back(), picture) ||
            !imagesBenchWriteJpeg(files.jpeg.back(), picture))
            return false;
    }
    // Set last, so a set-up that stopped half-way leaves it false and the benchmarks do not time a
    // partial set.
    files.ready = true;
    return true;
}

// Deletes the files before the folder, as rmdir refuses a folder that still has entries. An empty
// dir means that mkdtemp made no folder.
void removeImagesBenchFiles()
{
    ImagesBenchFiles& files = imagesBenchFiles();
    for (const std::string& path : files.png)
        std::remove(path.c_str());
    for (const std::string& path : files.jpeg)
        std::remove(path.c_str());
    if (!files.dir.empty())
        rmdir(files.dir.c_str());
}

bool setUpImagesBenchView()
{
    // The 0 keeps a value the user has already set. This comes before the view is created, as the
    // video driver is chosen from the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Director* director = engine::Director::getInstance();
    if (!director)
        return false;
    // The frame can be small because nothing is drawn: the view is there for its GL context, which
    // the texture uploads need.
    engine::CCEAGLView* eagl = engine::CCEAGLView::viewWithFrame(
        engine::Rect(0, 0, 64, 64), engine::CCEAGLView::kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES, false,
        nullptr, false, 0);
    engine::GLViewImpl* view = eagl ? engine::GLViewImpl::createWithEAGLView(eagl) : nullptr;
    if (!view)
        return false;
    director->setOpenGLView(view);
    return director->getTextureCache() != nullptr;
}

// ---- [Direct decoders (the baselines)] ----------------------------------------------------------

bool imagesBenchReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // ftell gives -1 on failure; that and an empty file both leave the buffer empty and the result
    // false.
    bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
    const bool ok = size > 0 && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    return ok;
}

// A read position over bytes that the caller owns and that have to outlive the decoding.
struct ImagesBenchPngSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// Has to deliver exactly length bytes or not return. With size 100 and offset 96, a request for 8
// reaches 104 and ends in png_error, which jumps to the setjmp in imagesBenchDecodePng.
void imagesBenchPngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<ImagesBenchPngSource*>(png_get_io_ptr(png));
    if (source->offset + length > source->size)
        png_error(png, "read past the end");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// The decoded picture of a direct decoder: one malloc-ed buffer of the final size, as the engine
// allocates it, not zero-filled first. Lives in the caller, so that a decoder error jumping back
// past the decoder's own locals still finds it.
struct ImagesBenchPixels {
    unsigned char* data = nullptr;
    size_t size = 0;
    ImagesBenchPixels() = default;
    ImagesBenchPixels(const ImagesBenchPixels&) = delete;
    ImagesBenchPixels& operator=(const ImagesBenchPixels&) = delete;
    ~ImagesBenchPixels() { std::free(data); }
    // Drops the former buffer before taking the new one, so the two are not held together, and
    // sets size to 0 when malloc fails, so that size and data agree.
    bool allocate(size_t bytes)
    {
        std::free(data);
        data = static_cast<unsigned char*>(std::malloc(bytes));
        size = data ? bytes : 0;
        return data != nullptr;
    }
};

// 8-bit RGBA (or what the file has, expanded to 8 bits) into one buffer.
bool imagesBenchDecodePng(const std::vector<uint8_t>& bytes, ImagesBenchPixels* pixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    ImagesBenchPngSource source{bytes.data(), bytes.size(), 0};
    std::vector<png_bytep> rows;
    // The null tests come first because png_jmpbuf reads from png. Later libpng errors, those from
    // imagesBenchPngRead included, come back here with a non-zero value. The pixel buffer is left
    // to the caller, whose object frees it.
    if (!png || !info || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, imagesBenchPngRead);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    // Applies the two conversions to info. The row size is read after this, since it may have
    // changed: a row of 512 palette bytes becomes 1536 bytes of RGB.
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Going through png_error lets the clean-up under setjmp serve this case too.
    if (!pixels->allocate(rowBytes * height))
        png_error(png, "out of memory");
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels->data + rowBytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// manager has to stay the first member: libjpeg knows just its address, and imagesBenchJpegFail
// casts that address back to the whole struct to reach jump.
struct ImagesBenchJpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// Replaces libjpeg's standard error_exit, which would end the program. libjpeg expects this
// function not to return, and the jump meets that.
void imagesBenchJpegFail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ImagesBenchJpegError*>(cinfo->err)->jump, 1);
}

// RGB (or grey) into one buffer, one scanline at a time.
bool imagesBenchDecodeJpeg(const std::vector<uint8_t>& bytes, ImagesBenchPixels* pixels)
{
    jpeg_decompress_struct cinfo;
    ImagesBenchJpegError error;
    cinfo.err = jpeg_std_error(&error.manager);
    // Set after jpeg_std_error, which fills in the whole table and would put the standard handler
    // back.
    error.manager.error_exit = imagesBenchJpegFail;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // The stored colour space is known once the header is read, and the output has to be chosen
    // before jpeg_start_decompress. Grey stays at one byte per pixel.
    cinfo.out_color_space = cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The output sizes are settled by jpeg_start_decompress, so the stride is taken after it: 512
    // * 3 = 1536 bytes for an RGB file.
    const size_t stride = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    if (!pixels->allocate(stride * cinfo.output_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels->data + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// ---- [Decoding] ---------------------------------------------------------------------------------

void imagesBenchDecodeWithImage(benchmark::State& state, const std::vector<std::string>& paths)
{
    if (!imagesBenchFiles().ready) {
        state.SkipWithError("the picture files could not be written");
        return;
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            engine::Image* image = new engine::Image();
            if (!image->initWithImageFile(path)) {
                image->release();
                state.SkipWithError("engine::Image could not decode a file");
                return;
            }
            // Counts decoded bytes, not file bytes, like the direct side, and adds up over the
            // passes because SetBytesProcessed wants the total of the run.
            bytes += image->getDataLen();
            image->release();
        }
    }
    state.SetBytesProcessed(bytes);
}

// The png flag has to match the kind of files in paths, as it alone picks the decoder.
void imagesBenchDecodeDirect(benchmark::State& state, const std::vector<std::string>& paths, bool png)
{
    if (!imagesBenchFiles().ready) {
        state.SkipWithError("the picture files could not be written");
        return;
    }
    int64_t bytes = 0;
    std::vector<uint8_t> file;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            // A fresh buffer per picture, as an image gets.
            ImagesBenchPixels pixels;
            const bool ok = imagesBenchReadFile(path, file) && (png ? imagesBenchDecodePng(file, &pixels)
                                                                    : imagesBenchDecodeJpeg(file, &pixels));
            if (!ok) {
                state.SkipWithError("the direct decoder failed");
                return;
            }
            bytes += static_cast<int64_t>(pixels.size);
            benchmark::DoNotOptimize(pixels.data);
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_PngImage(benchmark::State& state)
{
    imagesBenchDecodeWithImage(state, imagesBenchFiles().png);
}
void BM_PngDirect(benchmark::State& state)
{
    imagesBenchDecodeDirect(state, imagesBenchFiles().png, true);
}
void BM_JpegImage(benchmark::State& state)
{
    imagesBenchDecodeWithImage(state, imagesBenchFiles().jpeg);
}
void BM_JpegDirect(benchmark::State& state)
{
    imagesBenchDecodeDirect(state, imagesBenchFiles().jpeg, false);
}

// ---- [Loading through the cache] ----------------------------------------------------------------

std::vector<std::string> imagesBenchAllFiles()
{
    // A copy with the PNG paths first and the JPEG paths after them. Both cache cases use it, so
    // they load the same files in the same order.
    std::vector<std::string> all = imagesBenchFiles().png;
    all.insert(all.end(), imagesBenchFiles().jpeg.begin(), imagesBenchFiles().jpeg.end());
    return all;
}

// Empties the cache and frees the autoreleased textures, outside the timed part.
void imagesBenchEmptyCache(benchmark::State& state, engine::TextureCache* cache)
{
    state.PauseTiming();
    // Without this the next pass would find its textures in the cache and time look-ups. The cache
    // lets go first, then the pool drops its references, and glFinish completes the deletions
    // before the clock runs again.
    cache->removeAllTextures();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    glFinish();
    state.ResumeTiming();
}

void BM_CacheOneByOne(benchmark::State& state)
{
    const ImagesBenchFiles& files = imagesBenchFiles();
    if (!files.ready || !files.glReady) {
        state.SkipWithError("no picture files or no headless GL view");
        return;
    }
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    const std::vector<std::string> all = imagesBenchAllFiles();
    for (auto _ : state) {
        for (const std::string& path : all) {
            if (!cache->addImage(path)) {
                state.SkipWithError("addImage failed");
                return;
            }
        }
        // Timed on purpose, so that uploads still pending are counted, as in the asynchronous
        // case.
        glFinish();
        imagesBenchEmptyCache(state, cache);
    }
}

void BM_CacheAsync(benchmark::State& state)
{
    const ImagesBenchFiles& files = imagesBenchFiles();
    if (!files.ready || !files.glReady) {
        state.SkipWithError("no picture files or no headless GL view");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::TextureCache* cache = director->getTextureCache();
    engine::Scheduler* scheduler = director->getScheduler();
    const std::vector<std::string> all = imagesBenchAllFiles();
    for (auto _ : state) {
        // Plain counters are enough, because the callbacks run on this thread, from within
        // scheduler->update.
        size_t delivered = 0;
        size_t failed = 0;
        for (const std::string& path : all)
            cache->addImageAsync(path, [&delivered, &failed](engine::Texture2D* texture) {
                // A failed load counts as delivered too, so the waiting loop ends once all answers
                // are in and the failure is reported after it.
                ++delivered;
                failed += texture ? 0 : 1;
            });
        // The frames of a loading screen, without the drawing: each runs the collector. A lost
        // callback ends the case instead of hanging the run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (delivered < all.size() && std::chrono::steady_clock::now() < deadline) {
            scheduler->update(1.0f / 60.0f);
            // Leave the core to the loader between passes, as a frame waiting for the display would.
            std::this_thread::yield();
        }
        glFinish();
        if (delivered < all.size()) {
            state.SkipWithError("an asynchronous load never arrived");
            return;
        }
        if (failed) {
            state.SkipWithError("an asynchronous load failed");
            return;
        }
        imagesBenchEmptyCache(state, cache);
    }
}

} // namespace

// Whole passes over the files: three of each give a steady figure well within the minute.
BENCHMARK(BM_PngDirect)->Name("png-libpng")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Name, iteration count and real time together form the name that main passes to bench::compare,
// so a change here needs the same change in the suffix there.
BENCHMARK(BM_PngImage)->Name("png-image")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegDirect)->Name("jpeg-libjpeg")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegImage)->Name("jpeg-image")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheOneByOne)
    ->Name("cache-one-by-one")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Real time matters most here: decoding happens on the loader thread, and the main thread's CPU
// time would leave it out.
BENCHMARK(BM_CacheAsync)->Name("cache-async")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // A failed set-up does not end the program: the benchmarks look at ready and glReady and
    // report an error themselves. Without a view the decoding figures can still be had.
    if (!setUpImagesBenchFiles())
        std::fprintf(stderr, "images bench: the picture files could not be written\n");
    imagesBenchFiles().glReady = setUpImagesBenchView();
    if (!imagesBenchFiles().glReady)
        std::fprintf(stderr, "images bench: the headless GL ES 2.0 view could not be set up\n");

    // Google Benchmark appends the options to the name, so png-image becomes
    // png-image/iterations:3/real_time. The engine's case is passed first and its baseline second.
    const std::string suffix = "/iterations:3/real_time";
    bench::compare("images", "png-image" + suffix, "png-libpng" + suffix, "ms");
    bench::compare("images", "jpeg-image" + suffix, "jpeg-libjpeg" + suffix, "ms");
    bench::compare("images", "cache-async" + suffix, "cache-one-by-one" + suffix, "ms");
    const int result = bench::runAndReport(argc, argv);

    if (engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache()) {
        // The loader is waited for before the textures and files go, so that no load is still at
        // work on them.
        cache->waitForQuit();
        cache->removeAllTextures();
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    removeImagesBenchFiles();
    return result;
}
