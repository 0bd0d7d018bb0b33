// The test ground with an aircraft on the runway, a mission that hands it to the player, and the fixture
// panel's flight controls linked to it, with touch input on a 1280 x 720 screen (one UI unit a pixel, the
// centre at (640, 360)).
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "displays/FollowCams.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "engine/data/Resources.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/UIScreen.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/PhysSystem.h"
#include "foundation/RealDTUpdate.h"
#include "foundation/Useful.h"
#include "gameui/ModuleAircraftCtrlsUI.h"
#include "gameui/PanelGame.h"
#include "gameui/UIButtonMessage.h"
#include "missions/Mission.h"

namespace gameuitest {

using namespace engine;

inline bool LoadInto(World& world, const std::string& path, const std::string& label) {
    std::string text;
    if (!ReadTextFile(path, text)) return false;
    ObjectFile file(world, label, text, ObjectFile::Mode::Scene, 1);
    file.Build();
    file.Resolve();
    file.Activate();
    return file.errorCount() == 0;
}

class FlightPanelScene {
public:
    static constexpr double FrameDt = 0.02;

    explicit FlightPanelScene(const char* aircraftTemplate = "Templates/Aircraft/TwinTurboprop",
                              bool link = true)
        : input(world) {
        UIButtonMessage::ClearPressAndReleaseRecords();
        UIScreen::SetSize(1280, 720);
        ResetControls();
        Useful::UseTouchControls = true;
        world.Create("RealDT")->AddComponent<RealDTUpdate>();
        loaded =
            LoadInto(world, Paths::ContentRoot() + "/Scenes/TestGround.json", "Scenes/TestGround.json") &&
            LoadInto(
                world,
                (std::filesystem::path(__FILE__).parent_path() / "fixtures" / "FlightPanel.json").string(),
                "FlightPanel.json");
        // The tests assert `loaded` first: a missing file fails them instead of crashing the suite.
        if (!loaded) return;
        auto* tpl = dynamic_cast<GameObject*>(world.GetSystem<ResourceCache>().Load(aircraftTemplate));
        if (!tpl) {
            loaded = false;
            return;
        }
        GameObject* holder = world.Create("Holder");
        holder->SetActive(false);
        holder->transform()->SetPosition({0, 2.15f, 20});
        plane = world.Instantiate(*tpl, holder->transform());
        plane->transform()->SetLocalPosition(Vector3::zero);
        aircraft = plane->GetComponent<AircraftPhysics>();
        user = plane->GetComponent<AircraftUserInput>();
        if (!user) user = plane->AddComponent<AircraftUserInput>();
        // The keys that click the panel's buttons.
        for (const char* axis : {"Gear", "AutoBrakes", "Reversers"}) {
            Controllable::AuxCommand command;
            command.AxisName = axis;
            user->AuxiliaryCommands.push_back(command);
        }
        holder->SetActive(true);
        // Shifted with the world by the floating origin, as a mission's bodies are.
        if (FollowCams* cams = Useful::UseFollowCams.get()) cams->AddReposObject(holder->transform());

        GameObject* missionObject = world.Create("T-01");
        mission = missionObject->AddComponent<Mission>();
        mission->MissionCode = "T-01";
        mission->TypeOfMission = Mission::TypeGameplay::Route;
        mission->AddControllable(user, 0);

        GameObject* game = world.Find("UI/Game");
        panel = game ? game->GetComponent<PanelGame>() : nullptr;
        if (!panel) {
            loaded = false;
            return;
        }
        ctrls = panel->GetModule<ModuleAircraftCtrlsUI>();
        panel->OneTimeInit();
        if (link) Link();
    }
    ~FlightPanelScene() {
        ResetControls();
        Useful::UseTouchControls = false;
    }

    // The settings menu's defaults: joysticks for roll and pitch, their response curves built.
    static void ResetControls() {
        using M = Useful::MobileControlMethod;
        Useful::RollInputType = Useful::RollOutputType = Useful::PitchInputType = M::Joystick;
        Useful::PitchOutputType = M::Joystick;
        Useful::PitchInvert = false;
        Useful::GenerateRollCurves();
        Useful::GeneratePitchCurves();
    }

    // What a mission start does once the panel is attached.
    void Link() {
        panel->LinkToMission(mission);
        panel->EnableDisableGameplay(true, false, true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(FrameDt);
    }
    static Vector2 Px(Vector2 ui) { return {ui.x + 640, ui.y + 360}; }
    void Touch(int finger, Vector2 ui) { input.TouchAt(finger, Px(ui)); }
    void Tap(Vector2 ui) {
        Touch(9, ui);
        world.Frame(FrameDt);
        input.Lift(9);
        world.Frame(FrameDt);
    }
    GameObject* Object(const std::string& pathUnderFlight) const {
        return world.Find("UI/Game/Flight")->transform()->Find(pathUnderFlight)->gameObject();
    }
    // Where an object of the panel sits, in UI units.
    static Vector2 UIPos(const GameObject* go) {
        Vector3 p = go->transform()->position() / (2.0f / 720);
        return {p.x, p.y};
    }

    World world;
    ScriptedInput input;
    bool loaded = false;
    GameObject* plane = nullptr;
    AircraftPhysics* aircraft = nullptr;
    AircraftUserInput* user = nullptr;
    Mission* mission = nullptr;
    PanelGame* panel = nullptr;
    ModuleAircraftCtrlsUI* ctrls = nullptr;
};

}  // namespace gameuitest
