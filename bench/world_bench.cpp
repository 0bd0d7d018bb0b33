// Loading the main scene with its islands: height files, terrain meshes and colliders, presets and the
// first frame (goal: well under a second). One island's frame step with 240 detail objects: between full
// passes (nothing due, or one 3 x 3 block refreshed by distance) and on a full pass over its 36 cells.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "world/IslandGrid.h"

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

// An island of 6 x 6 cells of 5 km with villages by distance and forests by level, spread over the grid.
struct BenchIsland {
    World world;
    IslandGrid* island = nullptr;

    BenchIsland() {
        world.Create("MainCamera")->AddComponent<Camera>()->farClipPlane = 20000;
        GameObject* go = world.Create("Island");
        go->SetActive(false);
        island = go->AddComponent<IslandGrid>();
        island->ApproxTotalRadius = 15000;
        for (int i = 0; i < 240; ++i) {
            const bool village = i % 2 == 0;
            IslandGrid::GridObject obj;
            obj.Params = (village ? "Village" : "Forest") + std::to_string(i) + (village ? " 1500 4000" : "");
            GameObject* root = world.Create(obj.Params, go->transform());
            root->transform()->SetLocalPosition(
                Vector3(-14000 + (i * 7919) % 28000, 0, -14000 + (i * 104729) % 28000));
            for (int v = 0; v < 3; ++v) {
                GameObject* version = world.Create("LOD" + std::to_string(v), root->transform());
                version->AddComponent<MeshRenderer>();
                obj.LODVersions.emplace_back(version);
            }
            island->GridObjects.push_back(obj);
        }
        go->SetActive(true);
        island->StepForCamera(Vector3(2500, 1000, 2500), 0.02f);
    }
};

void BM_IslandStepNothingDue(benchmark::State& state) {
    BenchIsland b;
    for (auto _ : state) b.island->StepForCamera(Vector3(2500, 1000, 2500), 0.02f);
}
BENCHMARK(BM_IslandStepNothingDue);

// Steps with the camera between two places in turn.
void StepBetween(benchmark::State& state, const Vector3& a, const Vector3& b, float dt) {
    BenchIsland island;
    bool atB = false;
    for (auto _ : state) {
        atB = !atB;
        island.island->StepForCamera(atB ? b : a, dt);
    }
}

// 600 m low after the 0.3 s: one 3 x 3 block each step.
void BM_IslandStepDistanceBlock(benchmark::State& state) {
    StepBetween(state, Vector3(2200, 1000, 2500), Vector3(2800, 1000, 2500), 0.3f);
}
BENCHMARK(BM_IslandStepDistanceBlock);

// The next cell each step.
void BM_IslandStepFullPass(benchmark::State& state) {
    StepBetween(state, Vector3(2500, 1000, 2500), Vector3(7500, 1000, 2500), 0.02f);
}
BENCHMARK(BM_IslandStepFullPass);

}  // namespace
