#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"

using namespace engine;

namespace {

// Dynamic boxes spread out in the air (no contacts), so every body stays awake and is stepped.
void BM_FixedStepAwakeBodies(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.Create("Body");
        go->transform()->SetPosition(
            Vector3(3.0f * (i % 32), 100.0f + 3.0f * (i / 1024), 3.0f * ((i / 32) % 32)));
        go->AddComponent<BoxCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->SetAngularVelocity(Vector3(0, 1, 0));
    }
    physics.FixedStep(0.02f);
    for (auto _ : state) physics.FixedStep(0.02f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedStepAwakeBodies)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A pile of boxes resting on a ground box: contacts, then sleep.
void BM_FixedStepRestingPile(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    GameObject* ground = world.Create("Ground");
    ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vector3(200, 1, 200));
    int n = static_cast<int>(state.range(0));
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.Create("Body");
        go->transform()->SetPosition(
            Vector3(1.5f * (i % 32) - 24, 0.5f + 1.05f * (i / 1024), 1.5f * ((i / 32) % 32) - 24));
        go->AddComponent<BoxCollider>();
        boxes.push_back(go->AddComponent<Rigidbody>());
    }
    // Second argument: steps before measuring (5: all awake on the ground, 150: asleep).
    for (int i = 0; i < state.range(1); ++i) physics.FixedStep(0.02f);
    int awake = 0;
    for (Rigidbody* rb : boxes) awake += !rb->IsSleeping();
    state.counters["awake"] = awake;  // when measuring starts
    for (auto _ : state) physics.FixedStep(0.02f);
}
BENCHMARK(BM_FixedStepRestingPile)
    ->Args({100, 5})
    ->Args({1000, 5})
    ->Args({1000, 150})
    ->Unit(benchmark::kMicrosecond);

// 1,000 static boxes in rows of 32, `spacing` apart.
void AddBoxField(World& world, float spacing, const Vector3& size) {
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = world.Create("Box");
        go->transform()->SetPosition(Vector3(spacing * (i % 32), 0, spacing * (i / 32)));
        go->AddComponent<BoxCollider>()->SetSize(size);
    }
}

// 10,000 rays into a field of 1,000 static boxes, half of them hitting.
void BM_RaycastsAmongColliders(benchmark::State& state) {
    World world;
    AddBoxField(world, 10, Vector3(4, 4, 4));
    RaycastHit hit;
    Physics::Raycast(Vector3::zero, Vector3::down, hit);
    const float length = static_cast<float>(state.range(0));
    for (auto _ : state) {
        int hits = 0;
        for (int r = 0; r < 10000; ++r) {
            Vector3 origin(5.0f * (r % 64), 10.0f, 5.0f * ((r / 64) % 64));
            hits += Physics::Raycast(origin, Vector3(0.1f, -1, 0.05f), hit, length);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RaycastsAmongColliders)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

// 10,000 rays straight down over a dozen static boxes after they have settled in the broadphase (the test
// ground's kind of scene), with a body awake among them: ground rays that leave bodies out (argument 0),
// or wheel rays that take every layer and skip their own body (1).
void BM_RaycastsOverSettledStatics(benchmark::State& state) {
    World world;
    for (int i = 0; i < 12; ++i) {
        GameObject* go = world.Create("Box");
        go->transform()->SetPosition(Vector3(40.0f * (i % 4), 0, 40.0f * (i / 4)));
        go->AddComponent<BoxCollider>()->SetSize(Vector3(60, 1, 60));
    }
    GameObject* car = world.Create("Body");
    car->SetLayer(8);
    car->transform()->SetPosition(Vector3(0, 5, 0));
    car->AddComponent<BoxCollider>();
    auto* rb = car->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetAngularVelocity(Vector3(0, 1, 0));
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    for (int i = 0; i < 4; ++i) physics.FixedStep(0.02f);
    const bool wheel = state.range(0) != 0;
    const int mask = wheel ? Physics::kAllLayers : ~(1 << 8);
    RaycastHit hit;
    for (auto _ : state) {
        int hits = 0;
        for (int r = 0; r < 10000; ++r) {
            Vector3 origin(1.3f * (r % 100), wheel ? 1.5f : 300.0f, 1.1f * (r / 100));
            hits += physics.Raycast(origin, Vector3::down, wheel ? 1.5f : 400.0f, mask,
                                    QueryTriggerInteraction::Ignore, &hit, wheel ? rb : nullptr);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RaycastsOverSettledStatics)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Bodies each carrying a trigger (a standalone part, placed again every step they move) over a field of
// static boxes, stepped and each casting its ground ray, which leaves the bodies' layer out: a step's cost
// per body, rays included.
void BM_StepAndGroundRaysOfBodiesWithTriggers(benchmark::State& state) {
    World world;
    AddBoxField(world, 8, Vector3(6, 1, 6));
    const int n = static_cast<int>(state.range(0));
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.Create("Body");
        go->SetLayer(8);
        go->transform()->SetPosition(
            Vector3(8.0f * (i % 32), 50.0f + 3.0f * (i / 1024), 8.0f * ((i / 32) % 32)));
        go->AddComponent<BoxCollider>();
        GameObject* sensor = world.Create("Sensor", go->transform());
        sensor->SetActive(false);
        sensor->SetLayer(8);
        sensor->AddComponent<BoxCollider>()->SetIsTrigger(true);
        sensor->SetActive(true);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->SetAngularVelocity(Vector3(0, 1, 0));
        bodies.push_back(rb);
    }
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    for (int i = 0; i < 4; ++i) physics.FixedStep(0.02f);
    RaycastHit hit;
    for (auto _ : state) {
        int hits = 0;
        for (Rigidbody* rb : bodies)
            hits += physics.Raycast(rb->position(), Vector3::down, 400.0f, ~(1 << 8),
                                    QueryTriggerInteraction::Ignore, &hit, nullptr);
        physics.FixedStep(0.02f);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepAndGroundRaysOfBodiesWithTriggers)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// An island-sized height field (1024 x 1024 samples at 20 m, hills to 1,500 m): building its shape, and
// 10,000 rays at it, straight down from 2 km or 3 m wheel rays just above the ground.
std::shared_ptr<HeightField> IslandField() {
    const int n = 1024;
    std::vector<float> h(static_cast<size_t>(n) * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            float x = (c - n / 2) / (n / 2.0f), z = (r - n / 2) / (n / 2.0f);
            float hill = std::max(0.0f, 1.0f - (x * x + z * z));
            h[static_cast<size_t>(r) * n + c] =
                1500.0f * hill * (0.7f + 0.3f * std::sin(c * 0.05f) * std::cos(r * 0.07f));
        }
    return std::make_shared<HeightField>(n, n, 20.0f, 20.0f, std::move(h));
}

// Bodies leaving the world, as traffic is taken away: N bodies of three colliders each (one on the body's
// node, one part below it, one trigger standing alone), their rigid bodies removed together. Per body.
void BM_BodiesLeave(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<World> world;
    std::vector<Rigidbody*> bodies;
    for (auto _ : state) {
        state.PauseTiming();
        world.reset();
        world = std::make_unique<World>();
        bodies.clear();
        for (int i = 0; i < n; ++i) {
            GameObject* go = world->Create("Body");
            go->transform()->SetPosition(Vector3((i % 100) * 10.0f, 10, (i / 100) * 10.0f));
            go->AddComponent<BoxCollider>();
            GameObject* part = world->Create("Part", go->transform());
            part->transform()->SetLocalPosition(Vector3(2, 0, 0));
            part->AddComponent<BoxCollider>();
            GameObject* sensor = world->Create("Sensor", go->transform());
            sensor->AddComponent<BoxCollider>()->SetIsTrigger(true);
            auto* rb = go->AddComponent<Rigidbody>();
            rb->useGravity = false;
            bodies.push_back(rb);
        }
        world->Frame(0.02);
        state.ResumeTiming();
        for (Rigidbody* rb : bodies) world->DestroyImmediate(rb);
        world->Frame(0.02);
    }
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BodiesLeave)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_TerrainShapeBuild(benchmark::State& state) {
    auto field = IslandField();
    for (auto _ : state) {
        World world;
        GameObject* go = world.Create("Island");
        go->AddComponent<TerrainCollider>()->heightField = field;
        world.GetSystem<PhysicsWorld>().FixedStep(0.02f);
    }
}
BENCHMARK(BM_TerrainShapeBuild)->Unit(benchmark::kMillisecond);

void BM_TerrainRays(benchmark::State& state) {
    World world;
    GameObject* go = world.Create("Island");
    auto* terrain = go->AddComponent<TerrainCollider>();
    terrain->heightField = IslandField();
    RaycastHit hit;
    Physics::Raycast(Vector3(0, 3000, 0), Vector3::down, hit, 5000);
    const bool wheel = state.range(0) != 0;
    for (auto _ : state) {
        int hits = 0;
        for (int r = 0; r < 10000; ++r) {
            Vector3 p(37.0f * (r % 100) - 1800, 0, 41.0f * (r / 100) - 2000);
            p.y = wheel ? terrain->SampleHeight(p) + 1.0f : 2000.0f;
            hits += Physics::Raycast(p, Vector3::down, hit, wheel ? 3.0f : 4000.0f);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TerrainRays)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
