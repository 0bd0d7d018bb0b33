// Loading the main scene with its islands: height files, terrain meshes and colliders, presets and the
// first frame (goal: well under a second).
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"

namespace {

using namespace engine;

void BM_LoadMainScene(benchmark::State& state) {
    for (auto _ : state) {
        World world;
        bool ok = world.GetSystem<SceneSystem>().LoadScene("Main");
        world.Frame(0.02);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        world.Shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadMainScene)->Unit(benchmark::kMillisecond);

}  // namespace
