#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "world/paths/Astar.h"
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

// An airport's taxiways at large: 10 parallel taxiways of 500 points 20 m apart, 100 m between taxiways,
// driven both ways and joined both ways by a link every 25 points: 5,000 points.
std::vector<PathPoint*> TaxiNetwork(World& world, PathsManager* manager) {
    constexpr int kTaxiways = 10, kPoints = 500, kLinkEvery = 25;
    Path* path = MakePath(world, manager, 4001);
    std::vector<PathPoint*> points;
    LogLevel level = Log::level();
    Log::SetLevel(LogLevel::Error);
    for (int t = 0; t < kTaxiways; ++t)
        for (int i = 0; i < kPoints; ++i)
            points.push_back(path->AddPoint(Vector3(100.0f * t, 0, 20.0f * i), Vector3::forward, nullptr,
                                            PathSegment::StraightFlag));
    Log::SetLevel(level);
    auto at = [&](int t, int i) { return points[t * kPoints + i]; };
    for (int t = 0; t < kTaxiways; ++t)
        for (int i = 0; i < kPoints; ++i) {
            if (i + 1 < kPoints) {
                at(t, i)->LinkToPoint(at(t, i + 1), PathSegment::StraightFlag, manager);
                at(t, i + 1)->LinkToPoint(at(t, i), PathSegment::StraightFlag, manager);
            }
            if (t + 1 < kTaxiways && i % kLinkEvery == 0) {
                at(t, i)->LinkToPoint(at(t + 1, i), PathSegment::StraightFlag, manager);
                at(t + 1, i)->LinkToPoint(at(t, i), PathSegment::StraightFlag, manager);
            }
        }
    for (size_t i = 0; i < points.size(); ++i) points[i]->SetAstarIndex(static_cast<int>(i));
    return points;
}

// One taxi-route search as the AI pilot makes it: fill the nodes, then search.
void TaxiSearch(benchmark::State& state, int srcIndex, int destIndex) {
    World world;
    PathsManager* manager = MakeManager(world);
    std::vector<PathPoint*> points = TaxiNetwork(world, manager);
    int n = static_cast<int>(points.size());
    Astar::Step1InitArrays(n);
    size_t length = 0;
    for (auto _ : state) {
        for (PathPoint* p : points) Astar::Step2FillNodes(p);
        length = Astar::Step3Search(n, points[srcIndex], points[destIndex]).size();
    }
    state.counters["nodes"] = n;
    state.counters["route"] = static_cast<double>(length);
}

// From one corner to the opposite one: every way that goes on towards the far corner is as short as any
// other, so the search expands nearly the whole network (4,649 of the 5,000 points): the worst case.
void BM_TaxiSearchCornerToCorner(benchmark::State& state) {
    TaxiSearch(state, 0, 5000 - 1);
}
BENCHMARK(BM_TaxiSearchCornerToCorner)->Unit(benchmark::kMicrosecond);

// From the middle of the first taxiway to the middle of the fifth, 400 m across: a search as the AI
// pilot makes them, over a handful of the points (70 expanded), with the whole network filled.
void BM_TaxiSearchAcrossTheField(benchmark::State& state) {
    TaxiSearch(state, 250, 4 * 500 + 260);
}
BENCHMARK(BM_TaxiSearchAcrossTheField)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Made and let go each round: the destruction is not timed.
template <class Make>
void GeneratedPathRounds(benchmark::State& state, Make make) {
    World world;
    PathsManager* manager = MakeManager(world);
    size_t points = 0;
    for (auto _ : state) {
        Path* path = make(*manager);
        benchmark::DoNotOptimize(path);
        state.PauseTiming();
        points = static_cast<size_t>(path->Points().Count());
        manager->Paths.pop_back();
        world.DestroyImmediate(path->gameObject());
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(points);
}

// A go-to 8 km ahead and 3 km aside, arriving along its end direction, with the hand-over tail.
void BM_GenerateGoToPathInFlight(benchmark::State& state) {
    GeneratedPathRounds(state, [](PathsManager& m) {
        return m.GenerateGoToPath(8001, Vector3(0, 500, 0), Vector3::forward, Vector3(3000, 800, 8000),
                                  Vector3::right, 1000, 100, 1, true, true);
    });
}
BENCHMARK(BM_GenerateGoToPathInFlight);

// Into an orbit of 1 km about a point 2 km ahead, climbing 4.5 km: the loop is flown twice.
void BM_GenerateOrbitPathExInFlight(benchmark::State& state) {
    GeneratedPathRounds(state, [](PathsManager& m) {
        return m.GenerateOrbitPathEx(8002, Vector3::zero, Vector3::forward, Vector3(0, 4500, 2000), 1000,
                                     1000, 0, 250);
    });
}
BENCHMARK(BM_GenerateOrbitPathExInFlight);

}  // namespace
