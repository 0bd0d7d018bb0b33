// The cost of the flight model's step: one Move on its own, and whole fixed steps with 1, 10 and 100
// aircraft flying over the test ground (the engine's physics step included in the second).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "tests/support/AircraftTestSupport.h"

using namespace flighttest;

namespace {

struct Fleet {
    World world;
    std::vector<Built> aircraft;
    explicit Fleet(int n) {
        LoadTestGround(world);
        for (int i = 0; i < n; ++i) {
            // A 10-wide formation 200 m apart at one altitude: no aircraft flies over another.
            Built b = LoadTemplate(world, {(i % 10) * 200.0f - 1000, 1500, (i / 10) * 200.0f});
            b.ap->SetInFlight(400, -1);
            Wake(b);
            TestPilot* pilot = b.root->AddComponent<TestPilot>();
            pilot->aircraft = b.ap;
            pilot->throttle = 0.8f;
            pilot->holdPitch = true;
            aircraft.push_back(b);
        }
        world.Frame(0.02);
    }
};

void BM_AircraftMove(benchmark::State& state) {
    Fleet fleet(1);
    AircraftPhysics* ap = fleet.aircraft[0].ap;
    for (auto _ : state) {
        ap->Move(0.02f, {.roll = 0.1f,
                         .pitch = -0.05f,
                         .throttle = 0.8f,
                         .rollAbsolute = false,
                         .pitchAbsolute = FlightControls::PitchMode::Rate});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AircraftMove);

void BM_FixedStepWithAircraft(benchmark::State& state) {
    Fleet fleet(static_cast<int>(state.range(0)));
    for (auto _ : state) fleet.world.Frame(0.02);
    state.counters["per_aircraft"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FixedStepWithAircraft)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
