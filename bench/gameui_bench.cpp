// The game panel linked to a mission's aircraft: one whole frame of the world (physics, the panel and its
// modules, the camera rig), and the panel's own step alone. Goal: the panel's step stays a few
// microseconds, a small share of the frame.
#include <benchmark/benchmark.h>

#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/PhysSystem.h"
#include "foundation/RealDTUpdate.h"
#include "gameui/MessageDisplay.h"
#include "gameui/ModuleAircraftCtrlsUI.h"
#include "gameui/ModuleCommonUI.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"

namespace {

using namespace engine;

struct LinkedPanel {
    World world;
    PanelGame* panel = nullptr;
    bool ok = false;

    LinkedPanel() {
        world.Create("RealDT")->AddComponent<RealDTUpdate>();
        GameObject* camObject = world.Create("MainCamera");
        camObject->AddComponent<Camera>();
        camObject->AddComponent<FollowCams>()->CamFlavours = {CamPivot::Flavour::Forward_Floating,
                                                              CamPivot::Flavour::Invalid};
        auto* tpl = dynamic_cast<GameObject*>(
            world.GetSystem<ResourceCache>().Load("Templates/Aircraft/TwinTurboprop"));
        if (!tpl) return;
        GameObject* plane = world.Instantiate(*tpl);
        auto* input = plane->GetComponent<AircraftUserInput>();
        if (!input) input = plane->AddComponent<AircraftUserInput>();
        auto* mission = world.Create("L-01")->AddComponent<Mission>();
        mission->TypeOfMission = Mission::TypeGameplay::Route;
        mission->AddControllable(input, 0);

        GameObject* panelObject = world.Create("Panel");
        panelObject->SetActive(false);
        panel = panelObject->AddComponent<PanelGame>();
        panel->FPSLabel = world.Create("FPS", panelObject->transform())->AddComponent<UILabel>();
        auto* messages = world.Create("Messages", panelObject->transform())->AddComponent<MessageDisplay>();
        panel->MsgDisplay = messages;
        panel->Modules.emplace_back(
            world.Create("Common", panelObject->transform())->AddComponent<ModuleCommonUI>());
        panel->Modules.emplace_back(
            world.Create("Ctrls", panelObject->transform())->AddComponent<ModuleAircraftCtrlsUI>());
        panelObject->SetActive(true);
        panel->OneTimeInit();
        panel->LinkToMission(mission);
        panel->EnableDisableGameplay(true, false, true);
        messages->ShowMessage("CHECKPOINT", "3 left", 1000);
        for (int i = 0; i < 10; ++i) world.Frame(1.0 / 60);
        ok = panel->HasBeenLinkedToMission();
    }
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
