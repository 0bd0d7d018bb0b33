// The cost of the flight model's step: one Move as the game calls it, and whole fixed steps with 1, 10 and
// 100 aircraft flying over the test ground (the engine's physics step included in the second).
#include <benchmark/benchmark.h>

#include <chrono>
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

// The test pilot, timing its one flight-model step inside each real fixed step.
class TimedPilot : public TestPilot {
public:
    double lastSeconds = 0;
    void FixedUpdate() override {
        const auto start = std::chrono::steady_clock::now();
        TestPilot::FixedUpdate();
        lastSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};
ENGINE_COMPONENT(TimedPilot);

// One Move as the game calls it: once per fixed step of a world that steps its physics in between, so the
// aircraft is in the state the game keeps it in (cruising, trimmed by the pilot), not one where forces
// pile up on a body that never moves.
void BM_AircraftMove(benchmark::State& state) {
    Fleet fleet(0);
    Built b = LoadTemplate(fleet.world, {0, 1500, 0});
    b.ap->SetInFlight(400, -1);
    Wake(b);
    TimedPilot* pilot = b.root->AddComponent<TimedPilot>();
    pilot->aircraft = b.ap;
    pilot->throttle = 0.8f;
    pilot->holdPitch = true;
    fleet.world.Frame(0.02);
    for (auto _ : state) {
        fleet.world.Frame(0.02);
        state.SetIterationTime(pilot->lastSeconds);
    }
}
BENCHMARK(BM_AircraftMove)->UseManualTime();

void BM_FixedStepWithAircraft(benchmark::State& state) {
    Fleet fleet(static_cast<int>(state.range(0)));
    for (auto _ : state) fleet.world.Frame(0.02);
    state.counters["per_aircraft"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FixedStepWithAircraft)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
