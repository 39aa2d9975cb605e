// Large pictures: 300 loads of 2048 x 2048 RGBA PNG files (four of them, in turn), each dropped
// before the next is loaded, on the headless view. The allocator's settings are the process's
// for good once set, so every configuration runs in a process of its own: this program started
// again with --child and the configuration's name, which prints its figures on one line.
//
// - program: the settings engine-play starts with (setUpAllocator, which may start the child
//   once more for its tunable), loading through the texture cache.
// - none: no setting, through the texture cache (which gives large freed blocks back itself when
//   the allocator kept them).
// - none-uncached: no setting, each picture decoded and uploaded as the cache does but without it,
//   so nothing gives memory back: the allocator left to itself, the baseline of the load time.
// - fixed-mapping: the mapping threshold fixed at 4 MiB and nothing else, as the libraries used to
//   set it: the baseline of the peak resident size.
//
// Figures per configuration: the time of one load and drop, the peak resident size of the whole
// process (view and GL included, the same in all), and the page faults of one load. The children
// run in rounds, one of each configuration per round, so that a change in the machine's load
// falls on all of them alike; each figure is the least of its rounds (the run least disturbed).
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Allocator.h"
#include "BenchSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/Image.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

extern char** environ;

namespace {

constexpr int kPicturesSide = 2048;
constexpr int kPicturesFiles = 4;
constexpr int kPicturesLoads = 300;

std::string s_picturesDir;

std::string picturesFile(int i)
{
    return s_picturesDir + "/picture" + std::to_string(i % kPicturesFiles) + ".png";
}

// ---- [The files] --------------------------------------------------------------------------------

// Artwork-like RGBA: gradients, a disc and grain, different for every seed.
bool picturesWrite(const std::string& path, uint32_t seed)
{
    const int n = kPicturesSide;
    std::vector<uint8_t> rgba(size_t(n) * n * 4);
    uint32_t state = seed * 2654435761u;
    const int cx = int(seed * 397 % n);
    const int cy = int(seed * 631 % n);
    const int radius = 300 + int(seed * 113 % 500);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            state = state * 1664525u + 1013904223u;
            const uint8_t grain = uint8_t(state >> 29);
            uint8_t* p = &rgba[(size_t(y) * n + x) * 4];
            const int dx = x - cx;
            const int dy = y - cy;
            const bool inside = dx * dx + dy * dy < radius * radius;
            p[0] = uint8_t((x >> 3) + seed * 40) ^ grain;
            p[1] = uint8_t(inside ? 210 : (y >> 3)) + grain;
            p[2] = uint8_t(((x ^ y) >> 5) * 8);
            p[3] = inside ? 255 : uint8_t(96 + (x >> 4));
        }
    }
    engine::Image image;
    return image.initWithRawData(rgba.data(), ssize_t(rgba.size()), n, n, 8) && image.saveToPath(path, false);
}

bool picturesSetUpFiles()
{
    char pattern[] = "/tmp/engine-pictures-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    s_picturesDir = pattern;
    for (int i = 0; i < kPicturesFiles; ++i)
        if (!picturesWrite(picturesFile(i), uint32_t(i + 1)))
            return false;
    return true;
}

void picturesRemoveFiles()
{
    for (int i = 0; i < kPicturesFiles; ++i)
        std::remove(picturesFile(i).c_str());
    if (!s_picturesDir.empty())
        rmdir(s_picturesDir.c_str());
}

// ---- [The child] --------------------------------------------------------------------------------

long picturesStatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    const size_t length = std::strlen(key);
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, length, key) == 0)
            return std::atol(line.c_str() + length);
    return -1;
}

long picturesFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

bool picturesSetUpView()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Director* director = engine::Director::getInstance();
    engine::CCEAGLView* eagl = engine::CCEAGLView::viewWithFrame(
        engine::Rect(0, 0, 64, 64), engine::CCEAGLView::kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES, false,
        nullptr, false, 0);
    engine::GLViewImpl* view = eagl ? engine::GLViewImpl::createWithEAGLView(eagl) : nullptr;
    if (!director || !view)
        return false;
    director->setOpenGLView(view);
    return director->getTextureCache() != nullptr;
}

// One load and drop without the cache: what addImage and removeTexture do, nothing more.
bool picturesLoadUncached(const std::string& path)
{
    auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithImageFile(path))
        return false;
    auto texture = engine::RefPtr<engine::Texture2D>::adopt(new engine::Texture2D());
    const bool made = texture->initWithImage(image);
    image = nullptr;
    glFinish();
    return made;
}

bool picturesLoadCached(engine::TextureCache* cache, const std::string& path)
{
    engine::Texture2D* texture = cache->addImage(path);
    if (!texture)
        return false;
    glFinish();
    cache->removeTexture(texture);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return true;
}

// argv: program --child <configuration> <folder>
int picturesChild(char** argv)
{
    const std::string configuration = argv[2];
    s_picturesDir = argv[3];
    if (configuration == "program")
        engine::setUpAllocator(argv);
    else if (configuration == "fixed-mapping")
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
    else if (configuration != "none" && configuration != "none-uncached")
        return 2;
    if (!picturesSetUpView())
        return 3;
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    const bool cached = configuration != "none-uncached";
    const long faultsBefore = picturesFaults();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPicturesLoads; ++i) {
        const bool loaded =
            cached ? picturesLoadCached(cache, picturesFile(i)) : picturesLoadUncached(picturesFile(i));
        if (!loaded)
            return 4;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("pictures-child %.4f %ld %.1f\n", ms / kPicturesLoads, picturesStatusKb("VmHWM:"),
                double(picturesFaults() - faultsBefore) / kPicturesLoads);
    std::fflush(stdout);
    // The driver's threads and the view go with the process.
    _exit(0);
}

// ---- [The configurations] -----------------------------------------------------------------------

struct PicturesFigures {
    double msPerLoad = 0;
    double peakMiB = 0;
    double faultsPerLoad = 0;
};

// Runs one child to its end and reads its line; false when it failed.
bool picturesRun(const char* configuration, PicturesFigures& figures)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    std::string self = "/proc/self/exe";
    std::vector<std::string> arguments = {"bench_pictures", "--child", configuration, s_picturesDir};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    long peakKb = 0;
    const size_t at = text.find("pictures-child ");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "pictures-child %lf %ld %lf",
                                               &figures.msPerLoad, &peakKb, &figures.faultsPerLoad) != 3)
        return false;
    figures.peakMiB = double(peakKb) / 1024.0;
    return true;
}

constexpr int kPicturesRounds = 3;
const char* const kPicturesConfigurations[] = {"none-uncached", "fixed-mapping", "none", "program"};

// The least of each figure over the rounds, by configuration; a configuration whose child failed
// once has none.
std::map<std::string, PicturesFigures> s_picturesFigures;

void picturesRunRounds()
{
    std::map<std::string, bool> failed;
    for (int round = 0; round < kPicturesRounds; ++round) {
        for (const char* configuration : kPicturesConfigurations) {
            PicturesFigures figures;
            if (!picturesRun(configuration, figures)) {
                failed[configuration] = true;
                continue;
            }
            auto it = s_picturesFigures.find(configuration);
            if (it == s_picturesFigures.end()) {
                s_picturesFigures[configuration] = figures;
                continue;
            }
            it->second.msPerLoad = std::min(it->second.msPerLoad, figures.msPerLoad);
            it->second.peakMiB = std::min(it->second.peakMiB, figures.peakMiB);
            it->second.faultsPerLoad = std::min(it->second.faultsPerLoad, figures.faultsPerLoad);
        }
    }
    for (const auto& entry : failed)
        s_picturesFigures.erase(entry.first);
}

void picturesCase(benchmark::State& state, const char* configuration)
{
    auto it = s_picturesFigures.find(configuration);
    for (auto _ : state) {
        if (it == s_picturesFigures.end()) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(it->second.msPerLoad / 1e3);
        state.counters["peak_mib"] = it->second.peakMiB;
        state.counters["faults"] = it->second.faultsPerLoad;
    }
}

void BM_PicturesProgram(benchmark::State& state)
{
    picturesCase(state, "program");
}
void BM_PicturesNone(benchmark::State& state)
{
    picturesCase(state, "none");
}
void BM_PicturesNoneUncached(benchmark::State& state)
{
    picturesCase(state, "none-uncached");
}
void BM_PicturesFixedMapping(benchmark::State& state)
{
    picturesCase(state, "fixed-mapping");
}

} // namespace

// The cases report the figures of the rounds (picturesRunRounds, before them): the time of one load.
BENCHMARK(BM_PicturesNoneUncached)
    ->Name("none-uncached")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicturesFixedMapping)
    ->Name("fixed-mapping")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicturesNone)->Name("none")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicturesProgram)->Name("program")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return picturesChild(argv);
    if (!picturesSetUpFiles()) {
        std::fprintf(stderr, "pictures bench: the picture files could not be written\n");
        picturesRemoveFiles();
        return 1;
    }
    const std::string suffix = "/iterations:1/manual_time";
    // The load time against the allocator left to itself; the peak against the fixed mapping.
    bench::compare("pictures", "program" + suffix, "none-uncached" + suffix, "ms");
    bench::compare("pictures", "fixed-mapping" + suffix, "none-uncached" + suffix, "ms");
    bench::compare("pictures", "none" + suffix, "none-uncached" + suffix, "ms");
    bench::compare("pictures", "program" + suffix, "fixed-mapping" + suffix, "peak_mib");
    bench::compare("pictures", "none-uncached" + suffix, "fixed-mapping" + suffix, "peak_mib");
    bench::compare("pictures", "none" + suffix, "fixed-mapping" + suffix, "peak_mib");
    bench::compare("pictures", "program" + suffix, "none-uncached" + suffix, "faults");
    picturesRunRounds();
    const int result = bench::runAndReport(argc, argv);
    picturesRemoveFiles();
    return result;
}
