// Shared set-up of the fuzz programs (see FuzzSupport.h).
#include "FuzzSupport.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/TextureCache.h"
#include "scene/AnimationCache.h"
#include "scene/FontAtlasCache.h"
#include "scene/FontFNT.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

// Mesa's software rasteriser keeps about 1 MiB inside its DRI driver that it never frees; the
// leak is the driver's, not the engine's. SpiderMonkey's buffers are reachable only from its
// garbage-collected heap, which is mapped memory the leak checker does not scan, so between two
// collections every one of them looks lost.
extern "C" const char* __lsan_default_suppressions()
{
    // The leak checker finds this function by its name, hence the C linkage. Each line is a
    // pattern matched against the names in the stack of an allocation.
    return "leak:_dri.so\nleak:libmozjs-102.so\n";
}

namespace fuzz {

namespace {

// Empty until initFiles has run. After that it ends in a slash, so file names are simply appended.
std::string fuzzScratch;
// Set once initGL has finished. endInput reads it to decide whether there are graphics caches to
// empty.
bool fuzzGLOpen = false;

void fuzzRemoveScratch()
{
    if (!fuzzScratch.empty()) {
        // Taking an error code keeps remove_all from reporting a failure as an exception while the
        // process is exiting.
        std::error_code ignored;
        std::filesystem::remove_all(fuzzScratch, ignored);
    }
}

// EGL unloads the DRI driver when the display goes at exit, before the leak check runs, and the
// report would then name no module for the suppression to match: keep the driver loaded.
int fuzzPinDriver(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    const size_t length = name ? std::strlen(name) : 0;
    // The suffix has seven characters, so the length check keeps the pointer inside the name:
    // "swrast_dri.so" has 13 and is compared from index 6. RTLD_NOLOAD never loads a new library,
    // and RTLD_NODELETE pins one that is already there, so the returned handle is not needed.
    if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0)
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // Zero tells dl_iterate_phdr to go on to the next loaded object.
    return 0;
}

} // namespace

void initFiles()
{
    // Later calls return here, so the folder, the exit handler and the search path are set up
    // once.
    if (!fuzzScratch.empty())
        return;
    // Memory-backed when there is one, so the per-input file writes cost little.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/engine-fuzz-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer with a
    // terminating zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    fuzzScratch = std::string(buffer.data()) + "/";
    std::atexit(fuzzRemoveScratch);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(fuzzScratch);
    std::vector<std::string> paths = files->getSearchPaths();
    // The scratch folder goes to the front of the list and the existing paths stay behind it.
    paths.insert(paths.begin(), fuzzScratch);
    files->setSearchPaths(paths);
}

const std::string& scratchDir()
{
    return fuzzScratch;
}

std::string writeScratchFile(const std::string& name, const void* data, size_t size)
{
    const std::string path = fuzzScratch + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    // An empty input skips fwrite, so data may be null then and the result is an empty file. An
    // existing file of that name is replaced.
    if (!file || (size && std::fwrite(data, 1, size, file) != size)) {
        std::perror("fuzz: writing the input");
        std::abort();
    }
    std::fclose(file);
    return path;
}

void writeScratchPng(const std::string& name, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    // Each fourth byte is alpha and stays opaque. The others follow a repeating pattern: byte 8 is
    // 8 * 37 = 296, which wraps to 40.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 4 == 3) ? 255 : static_cast<unsigned char>(i * 37);
    engine::Image* image = new engine::Image();
    // The image is saved only if the pixels were accepted, and either failure ends the program.
    if (!image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8) ||
        !image->saveToFile(fuzzScratch + name, false)) {
        std::fprintf(stderr, "fuzz: could not write %s\n", name.c_str());
        std::abort();
    }
    image->release();
}

void copyFixture(const std::string& relative, const std::string& name)
{
    std::error_code ec;
    std::filesystem::copy_file(std::string(ENGINE_FUZZ_FIXTURES_DIR) + "/" + relative, fuzzScratch + name,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "fuzz: could not copy %s: %s\n", relative.c_str(), ec.message().c_str());
        std::abort();
    }
}

std::vector<uint8_t> readFixture(const std::string& relative)
{
    const std::string path = std::string(ENGINE_FUZZ_FIXTURES_DIR) + "/" + relative;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "fuzz: could not read %s\n", path.c_str());
        std::abort();
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

void initGL()
{
    initFiles();
    if (fuzzGLOpen)
        return;
    // This has to come before the view is opened. The final 1 overrides a driver already chosen in
    // the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Director* director = engine::Director::getInstance();
    engine::CCEAGLView* eagl = engine::CCEAGLView::viewWithFrame(
        engine::Rect(0, 0, 480, 320), engine::CCEAGLView::kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES,
        false, nullptr, false, 0);
    if (!eagl) {
        std::fprintf(stderr, "fuzz: the headless view could not be opened\n");
        std::abort();
    }
    // The driver must already be loaded to be pinned, so this waits until the view exists.
    dl_iterate_phdr(fuzzPinDriver, nullptr);
    engine::GLViewImpl* view = engine::GLViewImpl::createWithEAGLView(eagl);
    director->setOpenGLView(view);
    engine::CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    director->runWithScene(engine::Scene::create());
    engine::CCDirectorCaller::stepFrames(1, 1.0f / 60.0f);
    // Objects left in the pool by the set-up are released now, so they do not linger into the
    // first input.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    fuzzGLOpen = true;
}

void endInput()
{
    // The pool goes first, so that objects waiting in it drop their references before the caches
    // are emptied. It is cleared again after the caches for whatever their emptying put there.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    if (fuzzGLOpen) {
        engine::AnimationCache::destroyInstance();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::FontFNT::purgeCachedData();
        engine::FontAtlasCache::purgeCachedData();
        engine::Director::getInstance()->getTextureCache()->removeAllTextures();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

// Advances the state and returns a number from 0 to bound - 1. The bound must not be zero, and
// neither may the state, which would then stay zero. From state 1 the shifts give 8193, 8193 and
// 270369, so a bound of 10 returns 9.
unsigned Mutation::below(unsigned bound)
{
    // xorshift: a small, seeded sequence is all the choice of a mutation needs.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state % bound;
}

void Mutation::mutatePiece(std::vector<uint8_t>& piece, size_t room)
{
    const size_t size = piece.size();
    // The extra byte keeps the buffer from being empty when the piece and the room are both zero.
    // The piece may thus grow by room + 1 bytes, and the second resize trims it to the length the
    // mutator returns.
    piece.resize(size + room + 1);
    piece.resize(LLVMFuzzerMutate(piece.data(), size, piece.size()));
}

size_t Mutation::emit(const std::vector<uint8_t>& bytes, uint8_t* data, size_t maxSize)
{
    // A result that does not fit is dropped whole, not cut short, and data is left untouched.
    if (bytes.empty() || bytes.size() > maxSize)
        return 0;
    std::memcpy(data, bytes.data(), bytes.size());
    return bytes.size();
}

// Appends the lowest byte first: 0x0102 in two bytes becomes 02 01. The count may not exceed 8,
// the width of the value.
void putLittle(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t getLittle(const uint8_t* at, int bytes)
{
    uint64_t value = 0;
    // Starts at the last byte, the most significant one: 02 01 gives 1, then 0x0102. The caller
    // must make sure that many bytes can be read.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// The highest of the requested bytes goes first, so 0x0102 in two bytes becomes 01 02, and in four
// 00 00 01 02.
void putBig(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t getBig(const uint8_t* at, int bytes)
{
    uint64_t value = 0;
    // Reads forwards, each step moving the earlier bytes up by eight bits: 01 02 gives 1, then
    // 0x0102.
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | at[i];
    return value;
}

} // namespace fuzz
