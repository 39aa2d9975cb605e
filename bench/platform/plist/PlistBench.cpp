// Reading a large sprite-sheet property list into Values, against the time tinyxml2 alone takes
// to parse the same bytes (no Values built) in the same run. The sheet is generated at start:
// thousands of frames, each a dictionary of the five entries sprite-sheet packers write.
#include "support/BenchSupport.h"

#include "platform/FileUtils.h"
#include "platform/PropertyList.h"

#include <tinyxml2.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Sets the sheet's size, the frame count the readers are checked against and the number in the
// benchmark names.
constexpr int kSheetFrames = 5000;

std::string makeSheet(int frames)
{
    using engine::Value;
    using engine::ValueMap;
    ValueMap frameMap;
    for (int i = 0; i < frames; ++i) {
        // Lays the frames out in 64 columns of 34 x 40 cells: frame 65 lands at x = 34, y = 40.
        // The 32 x 38 frames leave two pixels between neighbours.
        int x = (i % 64) * 34, y = (i / 64) * 40;
        ValueMap frame;
        frame["frame"] = Value("{{" + std::to_string(x) + "," + std::to_string(y) + "},{32,38}}");
        // The values vary with the index, so the strings are not all alike: frame 7 gets {1,-2}
        // and frame 5 gets {2,-0}.
        frame["offset"] = Value("{" + std::to_string(i % 3) + ",-" + std::to_string(i % 5) + "}");
        frame["rotated"] = Value(i % 7 == 0);
        frame["sourceColorRect"] = Value("{{1,0},{32,38}}");
        frame["sourceSize"] = Value("{34,40}");
        // The index makes each key unique, so the map holds exactly as many entries as there are
        // frames. The dictionary is moved in to spare a copy.
        frameMap["sprite_" + std::to_string(i) + ".png"] = Value(std::move(frame));
    }
    ValueMap metadata;
    metadata["format"] = Value(2);
    metadata["realTextureFileName"] = Value("sheet.png");
    // Written out for 5000 frames: 64 * 34 = 2176 wide and 79 rows * 40 = 3160 high. It does not
    // follow the frames argument.
    metadata["size"] = Value("{2176,3160}");
    metadata["smartupdate"] = Value("$TexturePacker:SmartUpdate:0123456789abcdef$");
    metadata["textureFileName"] = Value("sheet.png");
    ValueMap root;
    root["frames"] = Value(std::move(frameMap));
    root["metadata"] = Value(std::move(metadata));
    std::string xml, error;
    engine::plist::writeXml(root, xml, error);
    return xml;
}

// Keeps the same bytes in memory and on disk, so the data and file cases read one and the same
// document.
struct Sheet {
    std::string xml;
    std::string path;
    Sheet() : xml(makeSheet(kSheetFrames))
    {
        // The process id keeps two runs at the same time from sharing a file.
        path = "/tmp/engine-bench-plist-" + std::to_string(::getpid()) + ".plist";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(xml.data(), 1, xml.size(), f);
            std::fclose(f);
        }
    }
    ~Sheet() { std::remove(path.c_str()); }
};

// Built on the first call. The benchmarks call this ahead of their timed loops, so making the
// sheet is not measured. The file is removed when the static is destroyed at exit.
const Sheet& sheet()
{
    static Sheet s;
    return s;
}

void benchTinyxml2Parse(benchmark::State& state)
{
    const std::string& xml = sheet().xml;
    for (auto _ : state) {
        // Made and destroyed inside the loop, so freeing the nodes is timed, just as freeing the
        // map is in benchPlistReadData.
        tinyxml2::XMLDocument document;
        document.Parse(xml.data(), xml.size());
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void benchPlistReadData(benchmark::State& state)
{
    const std::string& xml = sheet().xml;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (auto _ : state) {
        engine::ValueMap map = files->getValueMapFromData(xml.data(), static_cast<int>(xml.size()));
        if (map.at("frames").asValueMap().size() != static_cast<size_t>(kSheetFrames))
            state.SkipWithError("wrong frame count");
        benchmark::DoNotOptimize(map);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

// Counterpart of benchTinyxml2Parse that also opens and reads the file, which makes it the
// baseline for benchPlistReadFile.
void benchTinyxml2LoadFile(benchmark::State& state)
{
    const std::string& path = sheet().path;
    for (auto _ : state) {
        tinyxml2::XMLDocument document;
        document.LoadFile(path.c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
}

void benchPlistReadFile(benchmark::State& state)
{
    const std::string& path = sheet().path;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (auto _ : state) {
        engine::ValueMap map = files->getValueMapFromFile(path);
        if (map.at("frames").asValueMap().size() != static_cast<size_t>(kSheetFrames))
            state.SkipWithError("wrong frame count");
        benchmark::DoNotOptimize(map);
    }
}

// Has to stay above kRegistered: globals in one source file are initialised from top to bottom,
// and the lambda reads this string.
const std::string kFrames = std::to_string(kSheetFrames);

// Runs during static initialisation, so the cases are registered before main starts. The names are
// put together at run time, read-data/5000 for example, and the compare calls have to repeat them
// exactly.
[[maybe_unused]] const bool kRegistered = [] {
    benchmark::RegisterBenchmark(("tinyxml2-parse/" + kFrames).c_str(), benchTinyxml2Parse)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("read-data/" + kFrames).c_str(), benchPlistReadData)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("tinyxml2-load-file/" + kFrames).c_str(), benchTinyxml2LoadFile)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("read-file/" + kFrames).c_str(), benchPlistReadFile)
        ->Unit(benchmark::kMillisecond);
    bench::compare("plist", "read-data/" + kFrames, "tinyxml2-parse/" + kFrames, "ms");
    bench::compare("plist", "read-file/" + kFrames, "tinyxml2-load-file/" + kFrames, "ms");
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    return bench::runAndReport(argc, argv);
}
