// The step of the thrust-vectoring flight models beside the first aircraft's: one aircraft over the test
// ground for a whole fixed step (its Move and the engine's physics step), in cruise and, for the two that
// can, in a hover with the thrust straight up.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "flight/VTOLPhysics.h"
#include "tests/support/AircraftTestSupport.h"

using namespace flighttest;

namespace {

struct OneAircraft {
    World world;
    Built b;
    OneAircraft(const char* tpl, bool hover) {
        LoadTestGround(world);
        b = LoadTemplate(world, {0, 1500, 0}, tpl);
        if (!hover) b.ap->SetInFlight(300, -1);
        Wake(b);
        if (auto* vtol = dynamic_cast<VTOLPhysics*>(b.ap); vtol && hover) vtol->SetInitialVTOLElements(1);
        TestPilot* pilot = b.root->AddComponent<TestPilot>();
        pilot->aircraft = b.ap;
        pilot->throttle = hover ? 0.85f : 0.8f;
        pilot->holdPitch = true;
        world.Frame(0.02);
    }
};

void FixedStep(benchmark::State& state, const char* tpl, bool hover) {
    OneAircraft one(tpl, hover);
    for (auto _ : state) one.world.Frame(0.02);
}

void BM_StepTwinTurbopropCruise(benchmark::State& s) {
    FixedStep(s, "Templates/Aircraft/TwinTurboprop", false);
}
void BM_StepVTOLJetCruise(benchmark::State& s) {
    FixedStep(s, "Templates/Aircraft/VTOLJet", false);
}
void BM_StepVTOLJetHover(benchmark::State& s) {
    FixedStep(s, "Templates/Aircraft/VTOLJet", true);
}
void BM_StepTiltWingCruise(benchmark::State& s) {
    FixedStep(s, "Templates/Aircraft/TiltWing", false);
}
void BM_StepTiltWingHover(benchmark::State& s) {
    FixedStep(s, "Templates/Aircraft/TiltWing", true);
}
BENCHMARK(BM_StepTwinTurbopropCruise);
BENCHMARK(BM_StepVTOLJetCruise);
BENCHMARK(BM_StepVTOLJetHover);
BENCHMARK(BM_StepTiltWingCruise);
BENCHMARK(BM_StepTiltWingHover);

}  // namespace
