// The fixed step of the first aircraft as the game runs it: a fleet flying over the test ground's boxes or
// over an island's height field (put back before it runs off the edge, so every step's ground ray meets
// ground), and one aircraft on its gear, parked with its brakes on or taxiing down the runway.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Renderer.h"
#include "tests/support/AircraftTestSupport.h"

using namespace flighttest;

namespace {

constexpr double kStep = 0.02;

// The timed frame, out of line so that a profiler can tell it from the setup's frames.
[[gnu::noinline]] void TimedFrame(World& world) {
    world.Frame(kStep);
}

// Times the fixed step alone within each frame, from the frame's first stage to the end of its fixed steps:
// the frame's updates, animation, particles, drawing and sound are left out. Made after the world's own
// services, so it starts after their input sampling. It reads the monotonic clock, about 30 ns a read: the
// thread's processor-time clock is a system call on a virtual machine (about 1 µs a read here), which the
// figure would count as step and which would push the step's data out of the caches.
class StepClock final : public WorldSystem {
public:
    explicit StepClock(World& world) : world_(world) {}
    void BeginFrame() override {
        start_ = Now();
        startSteps_ = world_.clock().fixedStepCount;
    }
    void AfterFixedSteps() override {
        total += Now() - start_;
        steps += world_.clock().fixedStepCount - startSteps_;
    }
    double total = 0;     // seconds
    long long steps = 0;  // fixed steps timed

private:
    static double Now() {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    World& world_;
    double start_ = 0;
    long long startSteps_ = 0;
};

// A frame after a restart, left out of the step's figures.
void UntimedFrame(World& world, StepClock& clock) {
    const StepClock kept = clock;
    world.Frame(kStep);
    clock.total = kept.total;
    clock.steps = kept.steps;
}

// The frame's cost per aircraft, and its fixed step's alone.
void CountPerAircraft(benchmark::State& state, const StepClock& clock, int aircraft) {
    const double frames = static_cast<double>(state.iterations()) * aircraft;
    state.counters["per_aircraft"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["step_us_per_aircraft"] = clock.total * 1e6 / frames;
    // One fixed step a frame, or the figure above is not a step's.
    state.counters["steps_per_frame"] =
        static_cast<double>(clock.steps) / static_cast<double>(state.iterations());
}

// Flies the fleet for a while between restarts: at 400 km/h an aircraft goes 2.2 km in 20 s.
constexpr int kStepsBetweenRestarts = 1000;

// Frames flown before the timing starts.
constexpr int kWarmUpFrames = 250;

// The main island's heights (20 km square, up to 1,500 m high) beside the test ground, centred on x 20 km:
// its sea floor and hills are the ground there.
void AddIsland(World& world) {
    GameObject* island = world.Create("Island");
    island->SetLayer(LayerMask::NameToLayer("Terrains"));
    island->transform()->SetPosition(Vector3(20000, 0, 0));
    island->AddComponent<TerrainCollider>()->terrainData =
        Resources::Load<TerrainData>("Terrains/MainIsland");
}

struct OverGround {
    World world;
    std::vector<Built> aircraft;
    std::vector<Vector3> starts;
    OverGround(int n, bool island) {
        LoadTestGround(world);
        if (island) AddIsland(world);
        // The camera looks down at the ground at its feet, so that no aircraft comes into view at any fleet
        // size: each costs its cull out of view. Looking along the runway, it saw the last rows of the
        // 1,000 and none of the smaller fleets, whose figures then left out the drawing the 1,000's counted.
        if (GameObject* camera = world.Find("MainCamera"))
            camera->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
        // Over the test ground's land and sea (x -4000 to 6000, z -3000 to 5000), or over the island's
        // west half (x 10 to 18 km, z -9 to 7 km) above its highest hill, 200 m apart at one altitude;
        // the rows fly +z.
        const int across = std::min(n, 40);
        const Vector3 corner = island ? Vector3(10100, 2000, -8900) : Vector3(-3900, 1500, -2900);
        for (int i = 0; i < n; ++i) {
            Vector3 start = corner + Vector3((i % across) * 200.0f, 0, (i / across) * 200.0f);
            Built b = LoadTemplate(world, start);
            b.ap->SetInFlight(400, -1);
            Wake(b);
            TestPilot* pilot = b.root->AddComponent<TestPilot>();
            pilot->aircraft = b.ap;
            pilot->throttle = 0.8f;
            pilot->holdPitch = true;
            aircraft.push_back(b);
            starts.push_back(start);
        }
        // Past the gear's retraction and the blades' easing to their cruise pitch (about 4 s): the timed
        // steps are the cruise.
        for (int i = 0; i < kWarmUpFrames; ++i) world.Frame(kStep);
    }
    void Restart() {
        for (size_t i = 0; i < aircraft.size(); ++i) aircraft[i].body->SetPosition(starts[i]);
    }
};

void FlyFleet(benchmark::State& state, bool island) {
    const int n = static_cast<int>(state.range(0));
    OverGround fleet(n, island);
    // Some ground under every aircraft (the ray starts below the fleet's own colliders).
    for (const Built& b : fleet.aircraft)
        if (!Physics::Raycast(b.body->position() - Vector3(0, 50, 0), Vector3::down, 5000))
            state.SkipWithError("an aircraft is not over ground");
    StepClock& clock = fleet.world.GetSystem<StepClock>();
    int steps = 0;
    for (auto _ : state) {
        TimedFrame(fleet.world);
        if (++steps % kStepsBetweenRestarts == 0) {
            state.PauseTiming();
            fleet.Restart();
            UntimedFrame(fleet.world, clock);
            state.ResumeTiming();
        }
    }
    CountPerAircraft(state, clock, n);
    // The aircraft's parts drawn in the last frame: none, or the frame's figure counts drawing too.
    int shown = 0;
    for (const Built& b : fleet.aircraft)
        for (Renderer* r : b.root->GetComponentsInChildren<Renderer>()) shown += r->isVisible();
    state.counters["shown_per_aircraft"] = static_cast<double>(shown) / n;
}
void BM_FixedStepOverGround(benchmark::State& state) {
    FlyFleet(state, false);
}
BENCHMARK(BM_FixedStepOverGround)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FixedStepOverTerrain(benchmark::State& state) {
    FlyFleet(state, true);
}
BENCHMARK(BM_FixedStepOverTerrain)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Holds a taxi speed down the runway with the throttle and the brakes.
class TaxiPilot : public Behaviour {
public:
    Ref<AircraftPhysics> aircraft;
    float speed = 8;  // m/s
    void FixedUpdate() override {
        if (!aircraft) return;
        float error = speed - aircraft->ForwardSpeed();
        aircraft->Move(0.02f, {.throttle = std::clamp(error * 0.3f, 0.0f, 1.0f),
                               .brakes = std::clamp(-error, 0.0f, 1.0f),
                               .rollAbsolute = false,
                               .pitchAbsolute = FlightControls::PitchMode::Rate});
    }
};
ENGINE_COMPONENT(TaxiPilot);

struct OnGear {
    World world;
    Built aircraft;
    explicit OnGear(bool rolling) {
        LoadTestGround(world);
        aircraft = LoadTemplate(world, {0, 2.15f, 30});
        Wake(aircraft);
        if (rolling) {
            aircraft.root->AddComponent<TaxiPilot>()->aircraft = aircraft.ap;
        } else {
            TestPilot* pilot = aircraft.root->AddComponent<TestPilot>();
            pilot->aircraft = aircraft.ap;
            pilot->brakes = 1;
        }
        for (int i = 0; i < 250; ++i) world.Frame(kStep);  // settled on its springs, or up to speed
    }
};

void BM_FixedStepOnGear(benchmark::State& state) {
    const bool rolling = state.range(0) != 0;
    OnGear g(rolling);
    StepClock& clock = g.world.GetSystem<StepClock>();
    int steps = 0;
    for (auto _ : state) {
        TimedFrame(g.world);
        // A taxi of 8 m/s runs 2 km of runway in 250 s: back to its start well before.
        if (rolling && ++steps % 5000 == 0) {
            state.PauseTiming();
            g.aircraft.body->SetPosition(Vector3(0, g.aircraft.body->position().y, 30));
            UntimedFrame(g.world, clock);
            state.ResumeTiming();
        }
    }
    CountPerAircraft(state, clock, 1);
    state.SetLabel(rolling ? "rolling at 8 m/s" : "parked, brakes on");
}
BENCHMARK(BM_FixedStepOnGear)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
