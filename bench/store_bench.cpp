// Settings store costs per frame: the frame end commits whatever changed in it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/store/SettingsStore.h"

namespace {

// Also the modulus in BM_StoreOneChangePerFrame, which keeps its writes on keys that the
// constructor has already stored.
constexpr int kKeys = 3000;

// A store of kKeys settings in a folder of its own, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        // mkdtemp writes the unique name over the six X in this string's own buffer, so it must be
        // a writable string, and it holds the folder's real name after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "settings-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
        store.Open((folder / "settings.db").string());
        for (int i = 0; i < kKeys; ++i) store.SetFloat("setting" + std::to_string(i), float(i));
        // Committed here so that the fill is not left for the first timed commit.
        store.Commit();
    }
    ~BenchStore() {
        // Closed before its folder is deleted. The error_code overload below reports a failure
        // without throwing, which a destructor must not do.
        store.Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path folder;
    engine::SettingsStore store;
};

void BM_StoreOneChangePerFrame(benchmark::State& state) {
    BenchStore bench;
    if (!bench.store.IsPersistent()) state.SkipWithError("store not opened");
    int frame = 0;
    for (auto _ : state) {
        bench.store.SetFloat("setting" + std::to_string(frame % kKeys), float(frame));
        benchmark::DoNotOptimize(bench.store.Commit());
        ++frame;
    }
}
BENCHMARK(BM_StoreOneChangePerFrame)->Unit(benchmark::kMicrosecond);

void BM_StoreFrameWithoutChange(benchmark::State& state) {
    BenchStore bench;
    // After SkipWithError the range loop runs no iterations, so no return is needed here.
    if (!bench.store.IsPersistent()) state.SkipWithError("store not opened");
    for (auto _ : state) benchmark::DoNotOptimize(bench.store.Commit());
}
BENCHMARK(BM_StoreFrameWithoutChange);

// Start-up: integrity check and loading every key.
void BM_StoreOpen(benchmark::State& state) {
    BenchStore bench;
    std::string file = bench.store.FilePath();
    bench.store.Close();
    for (auto _ : state) {
        // Built and destroyed inside the loop, so the time covers the store's destruction as well
        // as the opening.
        engine::SettingsStore store;
        benchmark::DoNotOptimize(store.Open(file));
    }
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMillisecond);

}  // namespace
