// Loading the 10,000-record ball skin table: read, check, map into records and fix up.
// For scale: the .NET BinaryFormatter takes about 145 ms (median) to deserialize the same file.

#include "game/config/BallSkinConfig.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/TableMapper.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Times three passes over one fixture: bytes to typed table, bytes to object graph alone, and
// typed table back through a graph to the writer. All three take their input from this function,
// which reads the file on the first call and keeps the bytes for the rest of the process, so disk
// time stays out of the loops.
const std::vector<std::byte>& LargeBallSkin() {
    static const std::vector<std::byte> bytes = [] {
        const auto file = std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/fixtures/nrbf/large_BallSkin.bytes";
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::byte> b(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) b[i] = static_cast<std::byte>(s[i]);
        return b;
    }();
    return bytes;
}

void BM_LoadLargeBallSkinTable(benchmark::State& state) {
    const auto& bytes = LargeBallSkin();
    // A file that cannot be opened yields no characters, so an empty vector is how a missing
    // fixture shows up here.
    if (bytes.empty()) {
        state.SkipWithError("large_BallSkin.bytes not found");
        return;
    }
    for (auto _ : state) {
        auto table = ConfigLoadTool::LoadConfig<BallSkinConfig, BallSkin>(bytes, "large_BallSkin.bytes");
        // The load result is tested first because Value() is only reached when it succeeded.
        if (!table || table.Value()->Count() != 10000) state.SkipWithError("the table did not load");
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
// Reports only statistics over the five repetitions, among them a median to set beside the one
// quoted above.
BENCHMARK(BM_LoadLargeBallSkinTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadLargeBallSkinGraph(benchmark::State& state) {
    const auto& bytes = LargeBallSkin();
    // The result is a temporary, so destroying it is timed too.
    for (auto _ : state) benchmark::DoNotOptimize(nrbf::Reader::Read(bytes));
}
BENCHMARK(BM_ReadLargeBallSkinGraph)->Unit(benchmark::kMillisecond);

void BM_WriteLargeBallSkinTable(benchmark::State& state) {
    auto table = ConfigLoadTool::LoadConfig<BallSkinConfig, BallSkin>(LargeBallSkin(), "large_BallSkin.bytes");
    if (!table) {
        state.SkipWithError("the table did not load");
        return;
    }
    // The graph is rebuilt on each pass, so the figure covers mapping as well as writing.
    for (auto _ : state) benchmark::DoNotOptimize(nrbf::Writer::Write(TableMapper::ToGraph<BallSkinConfig, BallSkin>(*table.Value())));
}
BENCHMARK(BM_WriteLargeBallSkinTable)->Unit(benchmark::kMillisecond);

}  // namespace
