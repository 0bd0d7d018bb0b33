// The main scene from its file to the menu mission's fade-in: loading, the managers' start-up and the five
// stages of the first mission start. Goal: well under a second.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "shell/UIManager.h"

namespace {

using namespace engine;

void BM_MainSceneLoadAndMenuStart(benchmark::State& state) {
    LogLevel saved = Log::level();
    Log::SetLevel(LogLevel::Warning);
    long long frames = 0;
    for (auto _ : state) {
        World world;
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
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MainSceneLoadAndMenuStart)->Unit(benchmark::kMillisecond);

}  // namespace
