// The fixed step of the first aircraft as the game runs it: a fleet flying over the test ground (put back
// over it before it runs off the edge, so every step's ground ray meets ground), and one aircraft on its
// gear, parked with its brakes on or taxiing down the runway.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "tests/flight/AircraftTestSupport.h"

using namespace flighttest;

namespace {

constexpr double kStep = 0.02;

// Flies the fleet for a while between restarts: at 400 km/h an aircraft goes 2.2 km in 20 s.
constexpr int kStepsBetweenRestarts = 1000;

struct OverGround {
    World world;
    std::vector<Built> aircraft;
    std::vector<Vector3> starts;
    explicit OverGround(int n) {
        LoadTestGround(world);
        // Over the land and the sea (x -4000 to 6000, z -3000 to 5000), 200 m apart at one altitude; the
        // rows fly +z.
        const int across = std::min(n, 40);
        for (int i = 0; i < n; ++i) {
            Vector3 start((i % across) * 200.0f - 3900, 1500, (i / across) * 200.0f - 2900);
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
        world.Frame(kStep);
    }
    void Restart() {
        for (size_t i = 0; i < aircraft.size(); ++i) aircraft[i].body->SetPosition(starts[i]);
    }
};

void BM_FixedStepOverGround(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    OverGround fleet(n);
    int steps = 0;
    for (auto _ : state) {
        fleet.world.Frame(kStep);
        if (++steps % kStepsBetweenRestarts == 0) {
            state.PauseTiming();
            fleet.Restart();
            fleet.world.Frame(kStep);
            state.ResumeTiming();
        }
    }
    state.counters["per_aircraft"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FixedStepOverGround)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Holds a taxi speed down the runway with the throttle and the brakes.
class TaxiPilot : public Behaviour {
public:
    Ref<AircraftPhysics> aircraft;
    float speed = 8;  // m/s
    void FixedUpdate() override {
        if (!aircraft) return;
        float error = speed - aircraft->ForwardSpeed();
        aircraft->Move(0.02f, 0, 0, 0, std::clamp(error * 0.3f, 0.0f, 1.0f), std::clamp(-error, 0.0f, 1.0f),
                       false, 0, 2);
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
    int steps = 0;
    for (auto _ : state) {
        g.world.Frame(kStep);
        // A taxi of 8 m/s runs 2 km of runway in 250 s: back to its start well before.
        if (rolling && ++steps % 5000 == 0) {
            state.PauseTiming();
            g.aircraft.body->SetPosition(Vector3(0, g.aircraft.body->position().y, 30));
            g.world.Frame(kStep);
            state.ResumeTiming();
        }
    }
    state.SetLabel(rolling ? "rolling at 8 m/s" : "parked, brakes on");
}
BENCHMARK(BM_FixedStepOnGear)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
