// The game panel linked to a mission's aircraft on the test ground: the fixture panel's flight controls,
// contextual buttons and camera block with the common module, the aircraft rolling at full throttle.
// One whole frame of the world (physics, the panel and its modules, the camera rig), and the panel's own
// step alone. Goal: the panel's step stays a few microseconds, a small share of the frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "engine/data/Resources.h"
#include "engine/ui/UIScreen.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/PhysSystem.h"
#include "foundation/RealDTUpdate.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"

namespace {

using namespace engine;

bool Load(World& world, const std::string& path) {
    std::string text;
    if (!ReadTextFile(path, text)) return false;
    ObjectFile file(world, path, text, ObjectFile::Mode::Scene, 1);
    file.Build();
    file.Resolve();
    file.Activate();
    return file.errorCount() == 0;
}

struct LinkedPanel {
    World world;
    PanelGame* panel = nullptr;
    bool ok = false;

    LinkedPanel() {
        UIScreen::SetSize(1280, 720);
        Useful::UseTouchControls = true;
        Useful::GenerateRollCurves();
        Useful::GeneratePitchCurves();
        world.Create("RealDT")->AddComponent<RealDTUpdate>();
        const std::string panelFile = (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" /
                                       "gameui" / "fixtures" / "FlightPanel.json")
                                          .string();
        if (!Load(world, Paths::ContentRoot() + "/Scenes/TestGround.json") || !Load(world, panelFile)) return;
        auto* tpl = dynamic_cast<GameObject*>(
            world.GetSystem<ResourceCache>().Load("Templates/Aircraft/TwinTurboprop"));
        if (!tpl) return;
        GameObject* holder = world.Create("Holder");
        holder->transform()->SetPosition({0, 2.15f, 20});
        GameObject* plane = world.Instantiate(*tpl, holder->transform());
        if (FollowCams* cams = Useful::UseFollowCams.get()) cams->AddReposObject(holder->transform());
        auto* input = plane->GetComponent<AircraftUserInput>();
        if (!input) input = plane->AddComponent<AircraftUserInput>();
        auto* mission = world.Create("L-01")->AddComponent<Mission>();
        mission->TypeOfMission = Mission::TypeGameplay::Route;
        mission->AddControllable(input, 0);
        GameObject* game = world.Find("UI/Game");
        panel = game ? game->GetComponent<PanelGame>() : nullptr;
        if (!panel) return;
        panel->OneTimeInit();
        panel->LinkToMission(mission);
        panel->EnableDisableGameplay(true, false, true);
        input->ReceiveThrottleInput({0, 1});
        for (int i = 0; i < 50; ++i) world.Frame(1.0 / 60);
        ok = panel->HasBeenLinkedToMission();
    }
    ~LinkedPanel() { Useful::UseTouchControls = false; }
};

void BM_PanelLinkedWorldFrame(benchmark::State& state) {
    LogLevel saved = Log::level();
    Log::SetLevel(LogLevel::Warning);
    LinkedPanel s;
    if (!s.ok) {
        state.SkipWithError("the panel did not link to the aircraft");
        Log::SetLevel(saved);
        return;
    }
    for (auto _ : state) s.world.Frame(1.0 / 60);
    Log::SetLevel(saved);
}
BENCHMARK(BM_PanelLinkedWorldFrame)->Unit(benchmark::kMicrosecond);

void BM_PanelStepAlone(benchmark::State& state) {
    LogLevel saved = Log::level();
    Log::SetLevel(LogLevel::Warning);
    LinkedPanel s;
    if (!s.ok) {
        state.SkipWithError("the panel did not link to the aircraft");
        Log::SetLevel(saved);
        return;
    }
    for (auto _ : state) s.panel->Update();
    Log::SetLevel(saved);
}
BENCHMARK(BM_PanelStepAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
