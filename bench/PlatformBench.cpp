// The per-event cost of analytics through the host bridge, and of filling a trace line from
// its registered field providers (done once per frame when --trace is on).

#include "engine/Engine.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/TraceFields.h"

#include <benchmark/benchmark.h>

namespace {

// A host that answers nothing and keeps nothing, so only the game's side is measured.
class NullHost : public engine::IHost {
public:
    engine::HostValue Call(std::string_view, const std::vector<engine::HostValue>& args) override {
        benchmark::DoNotOptimize(args.data());
        return {};
    }
};

void BM_AnalyticsLevelStart(benchmark::State& state) {
    engine::Engine e;
    e.GetLog().SetSink({});
    e.SetHost(std::make_unique<NullHost>());
    e.GetScene().CreateObject("Main");
    int f = 0;
    for (auto _ : state) {
        GameAnalyticMgr::LevelStart({f % 40, 1 + f % 5});
        ++f;
    }
}
BENCHMARK(BM_AnalyticsLevelStart);

void BM_TraceFieldsFillTen(benchmark::State& state) {
    engine::Engine e;
    e.GetLog().SetSink({});
    auto& fields = TraceFields::Instance();
    for (int i = 0; i < 10; ++i)
        fields.Register("field" + std::to_string(i), [i] { return nlohmann::json{{"pos", {i, 0.5, 2.0}}, {"ok", true}}; });
    for (auto _ : state) {
        nlohmann::ordered_json line = {{"frame", 1}};
        fields.Fill(line);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_TraceFieldsFillTen);

}  // namespace
