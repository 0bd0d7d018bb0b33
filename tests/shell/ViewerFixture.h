// The shell's scene with a viewer mission of two showcased aircraft (the twin turboprop with three
// liveries and doors, the VTOL jet) and the viewer menu's labels and buttons built in code.
#pragma once
#include <string>
#include <vector>

#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "foundation/CommonMatManager.h"
#include "foundation/MatIllumOcc.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/UIButtonMessage.h"
#include "ground/Interior.h"
#include "shell/MenuAircraft.h"
#include "shell/UIManagerQV.h"
#include "tests/shell/ShellFixture.h"

namespace shelltest {

// Brings the shell to its main screen and then adds by hand what the aircraft viewer works on: a
// current mission with two parked aircraft, the twin's liveries and doors, and the menu's labels,
// buttons and records. A record's index in the menu's data equals the id its aircraft has in the
// mission, 0 for the twin and 1 for the jet. Construction ends with the gear at rest and the menu
// initialised but not shown. Tests then call Show and Press, which run a frame after acting, and
// read the result through Text and Lit.
class ViewerScene {
public:
    static constexpr const char* TwinLiveries[3] = {"AircraftLivery", "AircraftWhite", "AircraftDark"};

    // The order of these members matters: the scene is built from the folder, and the click sound
    // is given to the scene's UI manager, all before the constructor's body runs.
    StoreFolder store;
    ShellScene s{store};
    std::unique_ptr<AudioClip> click = GiveClickSound(*s.ui);
    MenuAircraft* viewer = nullptr;
    Mission* mission = nullptr;
    AircraftPhysics* twin = nullptr;
    AircraftPhysics* vtol = nullptr;
    Interior* doors = nullptr;
    AnimationClip vtolGearClip;  // the jet's template has no gear clip yet: one of 1 s moves its gear

    ViewerScene() {
        // Waits for the main screen, so that the start under way is over before another mission is
        // made current.
        s.FramesUntil([this] { return s.AtMainScreen(); });
        World& w = s.world;
        // A manager already present is kept; a second one is not added.
        if (!Useful::UseMatManager) w.Create("Materials")->AddComponent<CommonMatManager>();
        GameObject* holder = w.Create("VIEWER", s.manager->transform());
        mission = holder->AddComponent<Mission>();
        twin = Showcase("Templates/Aircraft/TwinTurboprop", 0, {0, 300, 0});
        vtol = Showcase("Templates/Aircraft/VTOLJet", 1, {60, 300, 0});
        vtolGearClip.SetLength(1);
        // Forward raises it, backwards lowers it, as the twin's clip does.
        vtolGearClip.AddEvent({0.1f, "Gear", AnimationEvent::Arg::Int, 1});
        // Forward play ends on 0 and backward play ends on 1, because the two events are then met
        // in the opposite order. Both lie inside the clip's length of 1 s.
        vtolGearClip.AddEvent({0.9f, "Gear", AnimationEvent::Arg::Int, 0});
        vtolGearClip.AddEvent({1, "GearRetractionComplete"});
        auto* anim = vtol->gameObject()->AddComponent<Animation>();
        // Without this the clip would start on its own and move the gear before a test asks for
        // it.
        anim->playAutomatically = false;
        anim->AddClip(&vtolGearClip, "Gear");
        vtol->GearAnimClipName = "Gear";
        MissionsManager::VehiclePrepPrms prep;
        // The same template name as in the twin's mission record. The jet gets no such entry,
        // which makes it the aircraft without liveries.
        prep.NamePrefabData = "Templates/Aircraft/TwinTurboprop";
        prep.Liveries.assign(std::begin(TwinLiveries), std::end(TwinLiveries));
        s.manager->VehiclesPrep.push_back(prep);
        s.manager->CrtMission = mission;
        // Two doors that take part (a pair counts once, by its second member) and a removable one.
        doors = twin->gameObject()->AddComponent<Interior>();
        doors->DoorsOperations.resize(3);
        doors->DoorsOperations[1].IdxTwinOperation = 0;
        doors->DoorsOperations[2].Removable = 1;
        // The doors are also linked from the twin's CamViews, so the template must carry that
        // component.
        twin->GetComponent<CamViews>()->Interior = doors;
        BuildMenu();
        // A camera is added only when the scene brought none, since tests read the main camera's
        // field of view.
        if (FollowCams* cams = Cams(); !cams->MainCamera())
            cams->SetMainCamera(cams->gameObject()->AddComponent<Camera>());
        // The mission started behind the fade: the parked aircraft have settled their gear.
        s.FramesUntil([this] { return !twin->GearAnimPlaying() && !vtol->GearAnimPlaying(); });
    }

    // Puts an instance of the template into the world and records it in the mission under the id.
    // The template must load, and the mission must already exist.
    AircraftPhysics* Showcase(const char* tpl, int id, Vector3 at) {
        auto* t = Resources::Load<GameObject>(tpl);
        GameObject* obj = s.world.Instantiate(*t, at, Quaternion::identity);
        // A kinematic body is not moved by gravity, so the aircraft stays parked at its height of
        // 300.
        if (auto* body = obj->GetComponent<Rigidbody>()) body->isKinematic = true;
        Mission::MsObj rec(id, tpl);
        rec.GameObjReference = obj;
        mission->MissionObjects.Add(rec);
        return obj->GetComponent<AircraftPhysics>();
    }

    // Builds a button whose message goes to the viewer menu, so BuildMenu must have set the viewer
    // before the first call.
    ButtonGeneric* Button(const std::string& name, Transform* parent) {
        World& w = s.world;
        GameObject* go = w.Create(name, parent);
        auto* b = go->AddComponent<ButtonGeneric>();
        b->BttnCollider = go->AddComponent<BoxCollider>();
        go->AddComponent<UIButton>();
        b->Label = w.Create(name + " label", go->transform())->AddComponent<UILabel>();
        b->Sprites.emplace_back(w.Create(name + " body", go->transform())->AddComponent<UISprite>());
        b->Sprites.emplace_back(w.Create(name + " lamp", go->transform())->AddComponent<UISprite>());
        // Sprite 0 is the body and sprite 1 the lamp. Front sprites begin at 1, so Lit reports the
        // lamp and not the body.
        b->IdxFirstFrontSprite = 1;
        b->BttnMessage = go->AddComponent<UIButtonMessage>();
        b->BttnMessage->target = viewer->gameObject();
        return b;
    }

    void BuildMenu() {
        viewer = s.ui->GetComponent<UIManagerQV>()->AircraftViewerMenu.get();
        Transform* root = viewer->transform();
        // The loop goes over pointers because the menu's own references have to be filled, not
        // copies of them.
        for (engine::Ref<UILabel>* l :
             {&viewer->Name, &viewer->Description, &viewer->Length, &viewer->Width, &viewer->Height,
              &viewer->MaxSpeed, &viewer->CriticalSpeed, &viewer->StallSpeed, &viewer->TakeoffSpeed,
              &viewer->LandingSpeed, &viewer->TakeoffDist, &viewer->LandingDist, &viewer->GLimits,
              &viewer->TWRatio, &viewer->LandingGearTitle})
            *l = s.world.Create("label", root)->AddComponent<UILabel>();
        // This order must match the menu's Idx constants, by which Press and Lit pick a button.
        for (const char* n : {"Gear", "Doors", "Interior", "Livery"})
            viewer->Buttons.emplace_back(Button(n, root));
        viewer->Data.resize(2);
        viewer->Data[0].Name = "TwinTurboprop";
        viewer->Data[0].Description = "TWIN TURBOPROP";
        viewer->Data[1].Name = "VTOLJet";
        viewer->Data[1].Description = "VTOL JET";
        for (int i = 0; i < 2; ++i) {
            viewer->Data[i].Button = Button("Pick" + std::to_string(i), root);
            // The four buttons above serve the selected aircraft; these two choose it, and the
            // menu tells them apart by the button object that sent the message.
            viewer->Data[i].Button->BttnMessage->functionName = "OnSelectAircraft";
        }
        // Comes last, when the labels, buttons and records it is to work with are in place.
        viewer->OneTimeInit(s.ui);
    }

    void Show(bool on) {
        viewer->SetActive(on);
        s.Frames(1);
    }
    void Press(int idxButton) {
        // Goes through the button's message, as a real press does, and not straight to the menu's
        // method. The frame after it lets the menu refresh its lamps.
        viewer->Buttons[static_cast<size_t>(idxButton)]->BttnMessage->Click();
        s.Frames(1);
    }
    std::string Text(const engine::Ref<UILabel>& l) const { return l->text; }
    bool Lit(int idxButton) const {
        return viewer->Buttons[static_cast<size_t>(idxButton)]->AreFrontSpritesEnabled();
    }
    FollowCams* Cams() const { return s.ui->Cams.get(); }
};

}  // namespace shelltest
