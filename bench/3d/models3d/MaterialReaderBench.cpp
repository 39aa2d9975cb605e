// The material reader on files whose namespaces inherit from each other: a chain of twelve
// namespaces nested in each other, each naming the one inside it as its parent, copies a tree
// that grows at every link. The same chain read under 48 plain namespaces copies just as much,
// so its time over the chain's at the top of the file is what depth costs the reader.
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "foundation/base/Data.h"
#include "renderer/Properties.h"

// A named namespace: the program is built as one unity source with the other benchmarks.
namespace materialbench {

std::string chainUnder(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "w\n{\n";
    for (char link = 'a'; link < 'm'; ++link)
        text += std::string("n ") + link + ":" + static_cast<char>(link + 1) + "{\n";
    return text;
}

void readChain(benchmark::State& state, int levels)
{
    const std::string text = chainUnder(levels);
    engine::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    for (auto _ : state) {
        std::unique_ptr<engine::Properties> read(
            engine::Properties::createNonRefCountedFromData(data, "chain"));
        if (!read)
            state.SkipWithError("the chain did not load");
        benchmark::DoNotOptimize(read.get());
    }
}

void BM_ChainAtTop(benchmark::State& state)
{
    readChain(state, 0);
}

void BM_ChainUnder48(benchmark::State& state)
{
    readChain(state, 48);
}

} // namespace materialbench

BENCHMARK(materialbench::BM_ChainAtTop)->Name("material-chain/top")->Unit(benchmark::kMillisecond);
BENCHMARK(materialbench::BM_ChainUnder48)->Name("material-chain/under-48")->Unit(benchmark::kMillisecond);
