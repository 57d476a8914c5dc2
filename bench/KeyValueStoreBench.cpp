#include "engine/store/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A temp folder removed when it goes; declared before the store so it outlives it.
struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    fmt::format("slingfall-store-bench-{}-{}", ::getpid(), std::random_device{}());
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A store file in its own temp folder.
class TempStore {
public:
    TempStore() : _store(_log) {
        _log.SetFilter(engine::LogLevel::None);
        _store.Open(_dir.path / "store.db");
    }
    engine::KeyValueStore& Store() { return _store; }
    const engine::Log& Log() const { return _log; }

private:
    TempDir _dir;
    engine::Log _log;
    engine::KeyValueStore _store;
};

// One committed write: an upsert in its own WAL transaction (synchronous=NORMAL).
void BM_StoreSetInt(benchmark::State& state) {
    TempStore temp;
    auto& store = temp.Store();
    if (store.IsInMemory()) {
        state.SkipWithError("no file store");
        return;
    }
    for (int i = 0; i < 100; ++i) store.SetInt(fmt::format("Level_{}", i), i);  // a played-in store
    int32_t value = 0;
    for (auto _ : state) store.SetInt("Level_Mode3", ++value);
    if (temp.Log().Count(engine::LogLevel::Error) != 0) state.SkipWithError("a write failed");
}
BENCHMARK(BM_StoreSetInt);

// A read served from the cache.
void BM_StoreGetInt(benchmark::State& state) {
    TempStore temp;
    auto& store = temp.Store();
    for (int i = 0; i < 100; ++i) store.SetInt(fmt::format("Level_{}", i), i);
    store.SetInt("Level_Mode3", 3);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Level_Mode3", -1));
}
BENCHMARK(BM_StoreGetInt);

}  // namespace
