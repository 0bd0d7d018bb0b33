// The main scene from its file to the menu mission's fade-in: loading, the managers' start-up and the five
// stages of the first mission start. Goal: well under a second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/store/Settings.h"
#include "shell/UIManager.h"

namespace {

using namespace engine;

void BM_MainSceneLoadAndMenuStart(benchmark::State& state) {
    LogLevel saved = Log::level();
    Log::SetLevel(LogLevel::Warning);
    // The start-up reads and writes settings: a store of the benchmark's own, not the player's.
    std::string folder = (std::filesystem::temp_directory_path() / "islandflight-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string storeFile = folder + "/settings.db";
    long long frames = 0;
    for (auto _ : state) {
        World world;
        world.GetSystem<SettingsSystem>().Open(storeFile);
        if (!world.GetSystem<SceneSystem>().LoadScene("Main")) {
            state.SkipWithError("the main scene does not load");
            break;
        }
        UIManager* ui = world.FindObjectOfType<UIManager>();
        if (!ui) {
            state.SkipWithError("the main scene has no UI manager");
            break;
        }
        int n = 0;
        while (ui->FadeOutTime() <= 0 && n < 120) {
            world.Frame(1.0 / 60);
            ++n;
        }
        frames += n;
        world.Shutdown();
    }
    Log::SetLevel(saved);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MainSceneLoadAndMenuStart)->Unit(benchmark::kMillisecond);

}  // namespace
