// The memory each scene kind of the soak tier costs over a long run: every case of
// tests/scripting/soak runs in the script tests' runner with the argument "memory", which has its
// churn measure the resident memory the process gains over its cycles after the first third, per
// 1,000 frames. The baseline is the same process's resident size when that measurement starts, so
// the ratio is the share of it the process grows by every 1,000 frames. Kilobytes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SoakFigure {
    std::string what;
    double gainedBytes = 0;
    double residentBytes = 0;
};

// The figures one case prints ("soak memory: <what> <bytes gained per 1,000 frames> <resident>").
std::vector<SoakFigure> runSoakCase(const std::string& file)
{
    const std::string command =
        std::string("'") + SOAK_RUNNER + "' '" + file + "' " + SOAK_ARGUMENTS + " 2>&1";
    std::vector<SoakFigure> figures;
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        return figures;
    char line[4096];
    const std::string marker = "soak memory: ";
    while (std::fgets(line, sizeof line, output)) {
        const std::string text(line);
        const size_t at = text.find(marker);
        if (at == std::string::npos)
            continue;
        std::istringstream fields(text.substr(at + marker.size()));
        SoakFigure figure;
        if (fields >> figure.what >> figure.gainedBytes >> figure.residentBytes)
            figures.push_back(figure);
    }
    if (pclose(output) != 0)
        std::fprintf(stderr, "soak bench: %s failed; its figures are left out\n", file.c_str());
    return figures;
}

} // namespace

int main()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(SOAK_CASES))
        if (entry.path().extension() == ".js")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::vector<SoakFigure> all;
    for (const std::string& file : files) {
        for (const SoakFigure& figure : runSoakCase(file)) {
            std::printf("%-24s %10.1f kB per 1,000 frames (resident %.1f MB)\n", figure.what.c_str(),
                        figure.gainedBytes / 1024.0, figure.residentBytes / (1024.0 * 1024.0));
            all.push_back(figure);
        }
    }
    for (const SoakFigure& figure : all)
        std::printf("BENCH soak/%s %.1f kB ratio=%.4f baseline=resident/%s\n", figure.what.c_str(),
                    figure.gainedBytes / 1024.0,
                    figure.residentBytes > 0 ? figure.gainedBytes / figure.residentBytes : 0.0,
                    figure.what.c_str());
    return all.empty() ? 1 : 0;
}
