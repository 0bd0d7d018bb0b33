// One frame of the primary flight display: two tapes, the ladder and the height above ground rebuilt
// in the shared text builder, on a body whose values change every frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "displays/ScreenPFD.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "flight/AircraftPhysics.h"

using namespace engine;

namespace {

void BM_PFDFrame(benchmark::State& state) {
    World world;
    GameObject* body = world.Create("Aircraft");
    body->SetActive(false);
    auto* aircraft = body->AddComponent<AircraftPhysics>();
    auto* pfd = dynamic_cast<ScreenPFD*>(
        ScreenCockpit::CreateScreen("Templates/Screens/PFD", world.Create("Slot")->transform(), aircraft));
    if (!pfd) {
        state.SkipWithError("no PFD template");
        return;
    }
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        aircraft->FwdAndBackSpeed = 80 + 20 * std::sin(t);
        aircraft->Altitude = 1200 + 300 * std::sin(0.3f * t);
        aircraft->PitchAngle = 0.2f * std::sin(0.7f * t);
        aircraft->RollAngle = 0.5f * std::sin(0.4f * t);
        aircraft->SetGroundDist(aircraft->Altitude - 200);
        pfd->Refresh();
        benchmark::DoNotOptimize(pfd->GyroTape->text.data());
    }
}
BENCHMARK(BM_PFDFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
