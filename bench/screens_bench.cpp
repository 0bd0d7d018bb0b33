// One frame of the primary flight display: two tapes, the ladder and the height above ground rebuilt
// in the shared text builder, on a body whose values change every frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "ai/MovableBaseTrafficItem.h"
#include "displays/MapItemTrafficItem.h"
#include "displays/ScreenPFD.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "missions/checkpoints/CheckpointTrigger.h"

using namespace engine;

namespace {

void BM_PFDFrame(benchmark::State& state) {
    World world;
    GameObject* body = world.Create("Aircraft");
    body->SetActive(false);
    auto* aircraft = body->AddComponent<AircraftPhysics>();
    // dynamic_cast gives null both for a null screen and for a screen of another type, so the one
    // test below covers either case.
    auto* pfd = dynamic_cast<ScreenPFD*>(
        ScreenCockpit::CreateScreen("Templates/Screens/PFD", world.Create("Slot")->transform(), aircraft));
    if (!pfd) {
        state.SkipWithError("no PFD template");
        return;
    }
    float t = 0;
    for (auto _ : state) {
        // The four sines run at different rates, so the shown values drift against each other from
        // frame to frame. At t = 0.02 the speed is about 80.4 and the altitude about 1201.8; over
        // time they span 60 to 100 and 900 to 1500.
        t += 0.02f;
        aircraft->FwdAndBackSpeed = 80 + 20 * std::sin(t);
        aircraft->Altitude = 1200 + 300 * std::sin(0.3f * t);
        aircraft->PitchAngle = 0.2f * std::sin(0.7f * t);
        aircraft->RollAngle = 0.5f * std::sin(0.4f * t);
        // Kept 200 below the altitude, so it runs from 700 to 1300 and stays positive.
        aircraft->SetGroundDist(aircraft->Altitude - 200);
        // No world frame runs in this loop: the refresh is called by hand, so the time covers the
        // writes above and this call alone.
        pfd->Refresh();
        benchmark::DoNotOptimize(pfd->GyroTape->text.data());
    }
}
BENCHMARK(BM_PFDFrame)->Unit(benchmark::kMicrosecond);

// The moving map's markers for one frame: 200 traffic bodies fading and 50 checkpoints, all placed
// heading-up around an aircraft that turns.
void BM_NavMarkersFrame(benchmark::State& state) {
    World world;
    const GameObject* aircraftTpl = Resources::Load<GameObject>("Templates/Screens/NavMarkers/Aircraft");
    const GameObject* checkpointTpl = Resources::Load<GameObject>("Templates/Screens/NavMarkers/Checkpoint");
    if (!aircraftTpl || !checkpointTpl) {
        state.SkipWithError("no marker templates");
        return;
    }
    Transform* screen = world.Create("Screen")->transform();
    MapItem::Items items;
    for (int i = 0; i < 200; ++i) {
        GameObject* go = world.Create("Traffic");
        go->SetActive(false);
        // A circle of radius 5000 around the origin, 0.1 rad apart: body 0 stands at (0, 300,
        // 5000), and 200 bodies go round a little over three times.
        go->transform()->SetPosition({std::sin(0.1f * i) * 5000.0f, 300, std::cos(0.1f * i) * 5000.0f});
        auto* t = go->AddComponent<MovableBaseTrafficItem>();
        t->PhysTypeSys = PhysTypeSystem::Aircraft;
        // Alternate bodies get 0 and 1e9, so both extremes of this time are among the markers, 100
        // bodies each.
        t->TimeVisibleOnMap = (i % 2) ? 1e9f : 0;
        MapItemTrafficItem::AddTrafficMapItem(t, items, {aircraftTpl}, screen,
                                              MapItem::ProcessMapItemMode::None);
    }
    for (int i = 0; i < 50; ++i) {
        GameObject* go = world.Create("Checkpoint");
        go->SetActive(false);
        go->transform()->SetPosition({i * 100.0f, 200, 2000});
        // Create may give nothing, and an empty entry would be dereferenced in the timed loop, so
        // only real markers go in.
        if (auto item = MapItem::Create(go->AddComponent<CheckpointTrigger>(), checkpointTpl, screen, 0.5f))
            items.push_back(std::move(item));
    }
    float heading = 0;
    for (auto _ : state) {
        // Wraps the heading below 360: 359.5 + 0.5 gives 0, so a full turn takes 720 iterations.
        heading = std::fmod(heading + 0.5f, 360.0f);
        const Quaternion r = Quaternion::Euler(0, heading, 0);
        const Vector3 fwd = r * Vector3::forward, right = r * Vector3::right;
        // The test reads i before lowering it, so the body sees size - 1 down to 0 and the
        // unsigned index is never used after it wraps. An empty list runs no pass.
        for (size_t i = items.size(); i-- > 0;)
            benchmark::DoNotOptimize(
                items[i]->UpdatePosRelative(Vector3::zero, fwd, right, heading, 0.08f, -60));
    }
    // Taken from the list and not from the loop counts above, as a marker that was not created is
    // missing from it.
    state.counters["markers"] = static_cast<double>(items.size());
}
BENCHMARK(BM_NavMarkersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
