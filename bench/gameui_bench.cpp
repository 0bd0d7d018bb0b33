// The game panel linked to a mission's aircraft on the test ground: the fixture panel's flight controls,
// contextual buttons and camera block with the common module, the aircraft rolling at full throttle.
// One whole frame of the world (physics, the panel and its modules, the camera rig), and the panel's own
// step alone. Goal: the panel's step stays a few microseconds, a small share of the frame.
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/core/Log.h"
#include "tests/gameui/FlightPanelFixture.h"

namespace {

using namespace engine;
using gameuitest::FlightPanelScene;

// The scene rolling down the runway, then the measured step again and again.
void RunLinked(benchmark::State& state, const std::function<void(FlightPanelScene&)>& step) {
    LogLevel saved = Log::level();
    Log::SetLevel(LogLevel::Warning);
    {
        FlightPanelScene s;
        if (!s.loaded || !s.panel->HasBeenLinkedToMission()) {
            state.SkipWithError("the panel did not link to the aircraft");
        } else {
            s.user->ReceiveThrottleInput({0, 1});
            for (int i = 0; i < 50; ++i) s.world.Frame(1.0 / 60);
            for (auto _ : state) step(s);
        }
    }
    Log::SetLevel(saved);
}

void BM_PanelLinkedWorldFrame(benchmark::State& state) {
    RunLinked(state, [](FlightPanelScene& s) { s.world.Frame(1.0 / 60); });
}
BENCHMARK(BM_PanelLinkedWorldFrame)->Unit(benchmark::kMicrosecond);

void BM_PanelStepAlone(benchmark::State& state) {
    RunLinked(state, [](FlightPanelScene& s) { s.panel->Update(); });
}
BENCHMARK(BM_PanelStepAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
