// Renderers leaving the render system's list and coming back, as parts are hidden and shown across a
// fleet (gear retracted, stores dropped, lights switched): a tenth of N boxes leave and return every frame,
// then the camera culls and draws, on the null backend. Per renderer that left.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace {

using namespace engine;

void BM_RenderersLeaveAndReturn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    world.MakeCurrent();
    Camera* cam = world.Create("Cam")->AddComponent<Camera>();
    cam->farClipPlane = 5000;
    Material* mat = NewAsset<Material>("M");
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.Create("Box");
        go->transform()->SetPosition(
            Vector3((i % 100) * 4.0f - 200, (i / 100 % 50) * 4.0f - 100, 50 + i / 5000 * 4.0f));
        go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive("Box"));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(mat);
        boxes.push_back(r);
    }
    cam->Render();
    for (auto _ : state) {
        for (int i = 0; i < n; i += 10) boxes[static_cast<size_t>(i)]->SetEnabled(false);
        for (int i = 0; i < n; i += 10) boxes[static_cast<size_t>(i)]->SetEnabled(true);
        cam->Render();
    }
    const double left = static_cast<double>(state.iterations()) * ((n + 9) / 10);
    state.counters["per_leaver"] =
        benchmark::Counter(left, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderersLeaveAndReturn)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace
