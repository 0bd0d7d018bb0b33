// A game panel on a bare world: a camera rig, a mission of the chosen type, bodies the player may control
// (each with its camera pivots), and modules on the real module base that write every call the panel
// makes into one log, in order. Objects are filled while inactive and woken together, as a scene is.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "displays/CamPivot.h"
#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "foundation/RealDTUpdate.h"
#include "foundation/Useful.h"
#include "gameui/ModuleGameUI.h"
#include "gameui/PanelGame.h"
#include "gameui/UIButtonMessage.h"
#include "missions/Mission.h"

namespace gameuitest {

using namespace engine;
using Flavour = CamPivot::Flavour;
using Mechanism = PanelGame::UIMechanism;

// A body of a chosen type, nothing more.
class BareBody : public PhysSystem {
public:
    PhysTypeSystem Type = PhysTypeSystem::Aircraft;
    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return Type; }
    Vector3 Dimensions() const override { return {10, 3, 12}; }
};

// A controllable that, like an aircraft whose AI may not hand over yet, can refuse Active while in
// ExternalInput.
class TestSeat : public Controllable {
public:
    bool RefusesActiveUnderAI = false;
    ControlStatus status = ControlStatus::NoUserInput;
    void ExplicitInit() override { initialized = true; }
    ControlStatus State() const override { return status; }
    void SetState(ControlStatus value) override {
        if (RefusesActiveUnderAI && status == ControlStatus::ExternalInput && value == ControlStatus::Active)
            return;
        status = value;
    }
    std::vector<EventReceivers>* WarningEventReceivers() override { return nullptr; }
};

// Stands for a controller that takes the controls in the player's place (an AI pilot).
class TestAutoPilot : public Behaviour {};

// Writes "<tag> <call>" for every call of the panel; accepts any mechanism and claims what it is told.
class RecordingModule : public ModuleGameUI {
public:
    std::vector<std::string>* log = nullptr;
    std::string tag = "M";
    Mechanism Claim = Mechanism::None;
    bool ClaimSpecialViews = false;
    Ref<Component> linked;

    void OneTimeInit(PanelGame* panel) override {
        ModuleGameUI::OneTimeInit(panel);
        Write("OneTimeInit");
    }
    void EnableDisableInput(bool enable, bool inMainMenu) override {
        Write(std::string("EnableDisableInput ") + (enable ? "on" : "off") + (inMainMenu ? " menu" : ""));
    }
    void AfterLinkToMission() override { Write("AfterLinkToMission"); }
    void LinkTo(Component* mechanism, bool missionOver) override {
        linked = mechanism;
        Write(std::string("LinkTo ") + (mechanism ? mechanism->name() : "none") +
              (missionOver ? " over" : ""));
        if (mechanism && Claim != Mechanism::None) SetCurrentUIMechanism(Claim, ClaimSpecialViews);
    }
    void UpdateUI() override { Write("UpdateUI"); }
    void ResetOnLinkOrCamChanged() override { Write("ResetOnLinkOrCamChanged"); }

private:
    void Write(const std::string& call) {
        if (log) log->push_back(tag + " " + call);
    }
};

class PanelScene {
public:
    // makePanel: another kind of game panel on the panel's object.
    explicit PanelScene(Mission::TypeGameplay type = Mission::TypeGameplay::Route,
                        PanelGame* (*makePanel)(GameObject&) = nullptr) {
        UIButtonMessage::ClearPressAndReleaseRecords();
        world.Create("RealDT")->AddComponent<RealDTUpdate>();
        camObject = world.Create("MainCamera");
        camObject->SetActive(false);
        camObject->AddComponent<Camera>();
        cams = camObject->AddComponent<FollowCams>();
        cams->CamFlavours = {Flavour::Forward_Floating, Flavour::Forward_Attached, Flavour::Cockpit_Captain,
                             Flavour::Invalid};
        GameObject* missionObject = world.Create("L-01");
        missionObject->SetActive(false);
        mission = missionObject->AddComponent<Mission>();
        mission->MissionCode = "L-01";
        mission->TypeOfMission = type;
        panelObject = world.Create("Panel");
        panelObject->SetActive(false);
        panel = makePanel ? makePanel(*panelObject) : panelObject->AddComponent<PanelGame>();
    }

    // A body with a pivot for each flavour (the first is floating), the player's seat on it, added to
    // the mission's controllables in order.
    TestSeat* AddBody(const std::string& name, PhysTypeSystem type = PhysTypeSystem::Aircraft,
                      std::initializer_list<Flavour> flavours = {Flavour::Forward_Floating,
                                                                 Flavour::Forward_Attached}) {
        GameObject* go = world.Create(name);
        go->SetActive(false);
        auto* body = go->AddComponent<BareBody>();
        body->Type = type;
        auto* views = go->AddComponent<CamViews>();
        views->PhysSystem = body;
        for (Flavour f : flavours) {
            auto* pivot = world.Create(name + " pivot", go->transform())->AddComponent<CamPivot>();
            pivot->Flavo = f;
            pivot->Params = {60, 10, 3};  // field of view, and distance and height or their like
            pivot->Categ = f == Flavour::Cockpit_Captain    ? CamPivot::Category::Interior
                           : f == Flavour::Forward_Floating ? CamPivot::Category::Floating
                           : f == Flavour::Special          ? CamPivot::Category::Special
                                                            : CamPivot::Category::Attached;
            views->Pivots.emplace_back(pivot);
        }
        auto* seat = go->AddComponent<TestSeat>();
        seat->SetPhysSystem(body);
        go->SetActive(true);
        mission->AddControllable(seat, mission->Controllables().Count() == 0 ? 0 : 1);
        return seat;
    }

    template <class T = RecordingModule>
    T* AddModule(const std::string& tag, Mechanism claim = Mechanism::None) {
        auto* module = world.Create(tag, panelObject->transform())->AddComponent<T>();
        if constexpr (std::is_base_of_v<RecordingModule, T>) {
            module->log = &log;
            module->tag = tag;
            module->Claim = claim;
        }
        panel->Modules.emplace_back(module);
        return module;
    }

    // Wakes everything, initialises the panel once and attaches it to the mission.
    void Start(bool link = true) {
        camObject->SetActive(true);
        mission->gameObject()->SetActive(true);
        panelObject->SetActive(true);
        panel->OneTimeInit();
        if (link) panel->LinkToMission(mission);
    }

    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }

    std::vector<std::string> TakeLog() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    World world;
    GameObject* camObject = nullptr;
    FollowCams* cams = nullptr;
    Mission* mission = nullptr;
    GameObject* panelObject = nullptr;
    PanelGame* panel = nullptr;
    std::vector<std::string> log;
};

}  // namespace gameuitest
