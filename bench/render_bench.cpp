// The demo flight's scene drawn at 1280 x 720 in a window without a display (SDL's offscreen driver on
// Mesa's software renderer): the whole frame with the GPU's work (the swap waits for it), the game's
// share of it outside drawing, the drawing's own CPU time, and the draw calls and triangles a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/DesktopWindow.h"
#include "engine/render/RenderSystem.h"
#include "flight/AircraftPhysics.h"
#include "flight/DemoFlight.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

void BM_DemoFlightFrameSoftwareGL(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    World world;
    world.MakeCurrent();
    WindowOptions options;
    options.sound = false;
    DesktopWindow::Failure failure;
    std::string why;
    auto window = DesktopWindow::Open(options, failure, why);
    if (!window) {
        state.SkipWithError(("no GL window: " + why).c_str());
        return;
    }
    window->Attach(world);
    AircraftPhysics* aircraft = SetUpDemoFlight(world);
    if (!aircraft) {
        state.SkipWithError("no demo flight");
        return;
    }
    RenderSystem& rs = world.GetSystem<RenderSystem>();
    constexpr double kDt = 1.0 / 60;
    // Uploads and shader compiles happen in the first frames.
    for (int i = 0; i < 10; ++i) world.Frame(kDt), window->Present();
    double game = 0, drawing = 0;
    long long frames = 0, drawCalls = 0, triangles = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        world.Frame(kDt);
        double frame = std::chrono::duration<double>(Clock::now() - t0).count();
        window->Present();
        game += frame - rs.lastRenderSeconds();
        drawing += rs.lastRenderSeconds();
        drawCalls += rs.backend().stats().drawCalls;
        triangles += rs.backend().stats().triangles;
        ++frames;
    }
    const double n = static_cast<double>(std::max(1LL, frames));
    state.counters["game_ms"] = game / n * 1000;
    state.counters["draw_cpu_ms"] = drawing / n * 1000;
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
    state.counters["triangles"] = static_cast<double>(triangles) / n;
    world.Shutdown();
    window.reset();
}
BENCHMARK(BM_DemoFlightFrameSoftwareGL)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

}  // namespace
