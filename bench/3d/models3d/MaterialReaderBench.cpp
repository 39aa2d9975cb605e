// The material reader on files whose namespaces inherit from each other: a chain of ten
// namespaces nested in each other, each naming the one inside it as its parent, copies a tree
// that grows at every link. The same chain read under 48 plain namespaces copies just as much,
// so its time over the chain's at the top of the file is what depth costs the reader. Longer
// chains of a hundred-odd bytes would copy millions of entries: the rows of 16 and 20 links, and
// of 14 with a pair at each, are the time of their refusal once the file's copy budget is spent.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "foundation/base/Data.h"
#include "renderer/Properties.h"

// A named namespace: the program is built as one unity source with the other benchmarks.
namespace materialbench {

// `links` namespaces nested in each other under `levels` plain ones, each with `pair` inside it.
std::string chainUnder(int levels, int links, const char* pair = "")
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "w\n{\n";
    for (int i = 0; i < links; ++i)
        text += std::string("n ") + static_cast<char>('a' + i) + ":" + static_cast<char>('a' + i + 1) +
                "{\n" + pair;
    return text;
}

// Standard output, where engine::log writes, goes to /dev/null for the lifetime of this object: a
// refusal logs a line each time.
class QuietLog {
public:
    QuietLog()
    {
        std::fflush(stdout);
        _saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~QuietLog()
    {
        std::fflush(stdout);
        if (_saved >= 0) {
            dup2(_saved, STDOUT_FILENO);
            close(_saved);
        }
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    int _saved = -1;
};

void readChain(benchmark::State& state, const std::string& text, bool loads)
{
    engine::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    QuietLog quiet;
    for (auto _ : state) {
        std::unique_ptr<engine::Properties> read(
            engine::Properties::createNonRefCountedFromData(data, "chain"));
        if ((read != nullptr) != loads)
            state.SkipWithError(loads ? "the chain did not load" : "the chain loaded");
        benchmark::DoNotOptimize(read.get());
    }
}

void BM_ChainAtTop(benchmark::State& state)
{
    readChain(state, chainUnder(0, 10), true);
}

void BM_ChainUnder48(benchmark::State& state)
{
    readChain(state, chainUnder(48, 10), true);
}

void BM_ChainRefused(benchmark::State& state)
{
    const int links = static_cast<int>(state.range(0));
    readChain(state, chainUnder(0, links, state.range(1) ? "k=1\n" : ""), false);
}

} // namespace materialbench

BENCHMARK(materialbench::BM_ChainAtTop)->Name("material-chain/top")->Unit(benchmark::kMillisecond);
BENCHMARK(materialbench::BM_ChainUnder48)->Name("material-chain/under-48")->Unit(benchmark::kMillisecond);
BENCHMARK(materialbench::BM_ChainRefused)
    ->Name("material-chain/refused")
    ->Args({16, 0})
    ->Args({20, 0})
    ->Args({14, 1})
    ->Unit(benchmark::kMillisecond);
