// The camera system's periodic costs: one floating-origin shift of 1,000 roots (100 of them rigid bodies,
// teleported at the next physics step), and 200 markers placed after one camera move.
#include <benchmark/benchmark.h>

#include "displays/FollowCams.h"
#include "displays/MarkersDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "foundation/Useful.h"
#include "missions/checkpoints/CheckpointNormal.h"
#include "tests/displays/ArrowMarkers.h"

using namespace engine;

namespace {

FollowCams* MakeRig(World& world) {
    GameObject* cam = world.Create("MainCamera");
    cam->AddComponent<Camera>();
    return cam->AddComponent<FollowCams>();
}

void BM_ShiftThousandRoots(benchmark::State& state) {
    World world;
    FollowCams* rig = MakeRig(world);
    for (int i = 0; i < 1000; ++i) {
        GameObject* root = world.Create("Root");
        root->transform()->SetPosition({(i % 40) * 30.0f, 10, (i / 40) * 30.0f});
        if (i % 10 == 0) {
            root->AddComponent<BoxCollider>();
            root->AddComponent<Rigidbody>()->useGravity = false;
        }
        rig->AddReposObject(root->transform());
    }
    world.Frame(0.02);
    Log::SetLevel(LogLevel::Warning);  // every shift logs a line
    float side = 1;
    for (auto _ : state) {
        side = -side;  // back and forth: the roots stay near the origin
        rig->transform()->SetPosition({1200 * side, 0, 0});
        benchmark::DoNotOptimize(rig->ComputeReposition());
        world.Frame(0.02);  // the physics step moves the bodies with their roots
    }
    Log::SetLevel(LogLevel::Info);
}
BENCHMARK(BM_ShiftThousandRoots)->Unit(benchmark::kMicrosecond);

void BM_PlaceTwoHundredMarkers(benchmark::State& state) {
    World world;
    Useful::UseScreenAspect = 16.0f / 9;
    Useful::UseUIScreenHeight = 720;
    FollowCams* rig = MakeRig(world);
    MarkersDisplay* display = MakeArrowMarkers(world);
    for (int i = 0; i < 200; ++i) {
        GameObject* cp = world.Create("CP");
        // Half in view, half behind or off to the sides.
        cp->transform()->SetPosition({(i % 20 - 10) * 40.0f, 0, (i / 20 - 5) * 200.0f});
        display->AddMarker(cp->AddComponent<CheckpointNormal>(), 0, MarkersDisplay::Relation::Own);
    }
    display->UpdateOnCamMoved(*rig);
    for (auto _ : state) display->UpdateOnCamMoved(*rig);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PlaceTwoHundredMarkers)->Unit(benchmark::kMicrosecond);

}  // namespace
