#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"
#include "world/paths/PathsManager.h"

using namespace engine;

namespace {

// A paths manager with its three templates, set up before it wakes as a scene would have it.
PathsManager* MakeManager(World& world) {
    GameObject* go = world.Create("PathsManager");
    go->SetActive(false);
    auto* manager = go->AddComponent<PathsManager>();
    manager->PathPrefab = world.Create("PathPrefab", go->transform())->AddComponent<Path>()->gameObject();
    manager->PathPointPrefab =
        world.Create("PathPointPrefab", go->transform())->AddComponent<PathPoint>()->gameObject();
    manager->PathSegmentPrefab =
        world.Create("PathSegmentPrefab", go->transform())->AddComponent<PathSegment>()->gameObject();
    go->SetActive(true);
    return manager;
}

Path* MakePath(World& world, PathsManager* manager, int id) {
    GameObject* go = world.Instantiate(*manager->PathPrefab);
    auto* path = go->GetComponent<Path>();
    path->PathId = id;
    path->Manager = manager;
    go->SetActive(true);
    return path;
}

// 50 gently winding streets of 100 curved segments, 20 m each, 60 m apart: 5,000 segments over 2 x 3 km.
Path* StreetGrid(World& world, PathsManager* manager) {
    Path* path = MakePath(world, manager, 4000);
    for (int street = 0; street < 50; ++street) {
        PathPoint* previous = nullptr;
        for (int i = 0; i <= 100; ++i) {
            float z = 20.0f * i;
            float x = 60.0f * street + 8 * std::sin(z * 0.01f + street);
            Vector3 fwd(0.08f * std::cos(z * 0.01f + street), 0, 1);
            previous = path->AddPoint(Vector3(x, 0, z), fwd, previous, PathSegment::CurvedFlag);
        }
    }
    return path;
}

void BM_ClosestProjectionOn5000Segments(benchmark::State& state) {
    World world;
    // Streets after the first start unlinked on purpose: keep the log quiet about it.
    LogLevel level = Log::level();
    Log::SetLevel(LogLevel::Error);
    PathsManager* manager = MakeManager(world);
    Path* path = StreetGrid(world, manager);
    Log::SetLevel(level);
    std::vector<Vector3> queries;
    for (int i = 0; i < 64; ++i) queries.emplace_back(47.0f * i, 3, 31.0f * i);
    size_t q = 0;
    for (auto _ : state) {
        auto p = path->FindClosestSegmentProjection(queries[q++ % queries.size()], Path::AgentType::Vehicle,
                                                    false);
        benchmark::DoNotOptimize(p);
    }
    state.counters["segments"] = static_cast<double>(path->Segments().size());
}
BENCHMARK(BM_ClosestProjectionOn5000Segments)->Unit(benchmark::kMicrosecond);

}  // namespace
