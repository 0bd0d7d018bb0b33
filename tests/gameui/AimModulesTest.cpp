// The aim modules: the search camera's aiming mode, its autopilot face across landing and lift-off, the
// damage that returns the player to the controls, and the weapons module's choice of block.
#include <gtest/gtest.h>

#include <string>

#include "ai/AircraftAIInput.h"
#include "combat/AimController.h"
#include "combat/BrakkorFireCtrl.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "gameui/ModuleAimCtrlsUI.h"
#include "gameui/ModuleAimUI.h"
#include "gameui/ModuleAircraftCtrlsUIQZ.h"
#include "gameui/UIButtonMessage.h"
#include "tests/gameui/FlightPanelFixture.h"

namespace gameuitest {
namespace {

using AimType = AimController::AimType;

// The flight panel's aircraft with its AI pilot and a search camera, in flight at 1000 m, the search
// camera module on the panel with its labels.
class AimScene : public FlightPanelScene {
public:
    // The world, panel and plane come from the base scene. This one adds the AI, the camera and
    // the module, then puts the aircraft in flight and links, so a test starts with the module
    // already joined to a flying aircraft.
    AimScene() : FlightPanelScene("Templates/Aircraft/TwinTurbopropJATO", false) {
        // With no template loaded the pointers below stay null, so the tests assert loaded before
        // they use them.
        if (!loaded) return;
        // The unit setting is static, and the texts compared later depend on it: in metric, 350 /
        // 3.6 m/s reads "350" and 1500 m reads "1500".
        Useful::UnitsMeasureStandard = Useful::UnitsStandard::Metric;
        ai = plane->GetComponent<AircraftAIInput>();
        aim = plane->AddComponent<AimController>();
        // The damage test relies on this list: a Nose hit breaks the camera, a LeftWing hit does
        // not.
        aim->BrokenBy = {Damageable::DamageType::Nose};  // the camera sits in the nose
        module = world.Create("Aim", panel->transform())->AddComponent<ModuleAimUI>();
        auto label = [&](const char* name) {
            return world.Create(name, module->transform())->AddComponent<UILabel>();
        };
        module->AimModeLabel = label("AimMode");
        module->SpeedValLabel = label("Speed");
        module->AltValLabel = label("Alt");
        airborneFace = world.Create("Airborne", module->transform());
        module->ContModulesAirborne = airborneFace;
        // The module has its labels and its place in the panel's list before Link() runs, so the
        // link finds it complete.
        panel->Modules.emplace_back(module);
        module->OneTimeInit(panel);
        aircraft->SetInFlight({0, 1000, 0}, {0, 90, 0}, 300);
        Link();
        Frames(3);
    }

    // Relinks to the first aircraft with AimController as the wanted mechanism, which brings the
    // panel into AircraftSearchCam.
    void ToSearchCam() { panel->LinkToControllable(0, &PanelGame::Mechanism<AimController>); }
    // Only the damage type varies between calls; the message parameters are None and both pointers
    // are null.
    static Damageable::DamageData Damage(Damageable::DamageType type) {
        return {type,    0.5f,   Damageable::DamageMsgParam::None, Damageable::DamageMsgParam::None,
                nullptr, nullptr};
    }

    AircraftAIInput* ai = nullptr;
    AimController* aim = nullptr;
    ModuleAimUI* module = nullptr;
    GameObject* airborneFace = nullptr;
};

TEST(AimModulesTest, TheAimModeButtonTakesTurnsAndTwiceReturnsToThePoint) {
    AimScene s;
    ASSERT_TRUE(s.loaded);
    s.ToSearchCam();
    ASSERT_EQ(s.panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftSearchCam);
    // The AI must already be linked here, because the aircraft needs a pilot once the player's
    // hands are on the camera.
    ASSERT_EQ(s.module->AI(), s.ai) << "the AI flies while the player aims";
    EXPECT_TRUE(s.ai->AutoPilotMode);
    EXPECT_EQ(s.module->AimModeLabel->text, ModuleAimUI::AimPointText);
    EXPECT_EQ(s.aim->CrtModeGroup(), CamPivot::Grouping::AirSearchCam);
    // The label and the controller's AimMode are checked together after each press, so a text that
    // changes without the aim, or the reverse, fails. The cycle has two steps: point, direction,
    // point.
    s.module->OnChangeAimMode(s.module->gameObject());
    EXPECT_EQ(s.module->AimModeLabel->text, ModuleAimUI::AimDirText);
    EXPECT_EQ(s.aim->AimMode, AimType::MaintainDirection);
    s.module->OnChangeAimMode(s.module->gameObject());
    EXPECT_EQ(s.module->AimModeLabel->text, ModuleAimUI::AimPointText);
    EXPECT_EQ(s.aim->AimMode, AimType::MaintainPoint);
}

TEST(AimModulesTest, DamageToTheCameraReturnsThePlayerToTheControlsAndOtherDamageDoesNothing) {
    AimScene s;
    ASSERT_TRUE(s.loaded);
    s.ToSearchCam();
    // The harmless hit has to come first: the Nose hit breaks the camera and leaves the search
    // camera, after which a wing hit could no longer show that a working camera stays in use.
    s.module->OnViewDamageEffect(AimScene::Damage(Damageable::DamageType::LeftWing));
    EXPECT_EQ(s.panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftSearchCam) << "a working camera";
    EXPECT_FALSE(s.aim->IsBroken);
    s.module->OnViewDamageEffect(AimScene::Damage(Damageable::DamageType::Nose));
    // Three things must change together: the camera is broken, the panel is back in pilot mode,
    // and the user's own input is Active again instead of the AI's.
    EXPECT_TRUE(s.aim->IsBroken);
    EXPECT_EQ(s.panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftPilot);
    EXPECT_EQ(s.user->State(), ControlStatus::Active);
}

TEST(AimModulesTest, LandingSwitchesTheFourLampsOffAndLiftOffReReadsSpeedAndAltitude) {
    AimScene s;
    ASSERT_TRUE(s.loaded);
    s.ToSearchCam();
    // The face and the altitude lamp must be on beforehand, or finding them off after the landing
    // would prove nothing.
    ASSERT_TRUE(s.airborneFace->activeSelf());
    ASSERT_TRUE(s.module->AltitudeLampOn());
    s.aircraft->IsGrounded = true;  // as the wheels report between steps
    // UpdateUI is called directly instead of running a frame, so no physics step can set
    // IsGrounded again between the flag and the checks.
    s.module->UpdateUI();
    EXPECT_FALSE(s.airborneFace->activeSelf());
    EXPECT_FALSE(s.module->SpeedLampOn());
    EXPECT_FALSE(s.module->AltitudeLampOn());
    EXPECT_FALSE(s.module->HeadingLampOn());

    // New targets are set while the aircraft still counts as grounded, so the labels can only show
    // them if lift-off reads them again. The speed is stored in m/s, about 97.2 for 350 km/h. The
    // stored altitude includes APOffsetAltitude, which the label takes off again: 1500 plus the
    // offset is shown as 1500.
    s.ai->APSpeed = 350 / 3.6f;
    s.ai->APAltitude = 1500 + s.ai->APOffsetAltitude;
    s.aircraft->IsGrounded = false;
    s.module->UpdateUI();
    EXPECT_TRUE(s.airborneFace->activeSelf());
    EXPECT_EQ(s.module->SpeedValLabel->text, "350");
    EXPECT_EQ(s.module->AltValLabel->text, "1500");
}

TEST(AimModulesTest, EachMissionStartsTheWeaponsModuleOnItsWeapons) {
    AimScene s;
    ASSERT_TRUE(s.loaded);
    // This module joins after the scene has linked, so it gets its first link from LinkToMission
    // below.
    auto* weapons = s.world.Create("Weapons", s.panel->transform())->AddComponent<ModuleAimCtrlsUI>();
    weapons->AimCtrlsContainer = s.world.Create("WeaponsBlock", weapons->transform());
    weapons->APCtrlsContainer = s.world.Create("APBlock", weapons->transform());
    auto* ammo = s.world.Create("Ammo", weapons->transform())->AddComponent<UILabel>();
    weapons->AmmoLabels.emplace_back(ammo);
    s.panel->Modules.emplace_back(weapons);
    weapons->OneTimeInit(s.panel);
    auto* guns = s.plane->AddComponent<BrakkorFireCtrl>();
    // One weapon with 120 rounds, the number the ammo label must show.
    guns->WeaponsData.push_back({{120}});

    s.panel->LinkToMission(s.mission);
    EXPECT_TRUE(weapons->WeaponsShown());
    // The switch swaps the blocks: weapons hidden, autopilot controls shown.
    weapons->OnSwitchAimCtrls();
    EXPECT_FALSE(weapons->WeaponsShown());
    EXPECT_TRUE(weapons->APCtrlsContainer->activeSelf());
    // Changing the mechanism relinks the panel within the same mission, so the player's choice of
    // block must survive it, while the gun controller's camera group moves to AirBrakkor.
    s.panel->LinkToControllable(0, &PanelGame::Mechanism<BrakkorFireCtrl>);
    EXPECT_FALSE(weapons->WeaponsShown()) << "kept across relinks";
    EXPECT_EQ(guns->CrtModeGroup(), CamPivot::Grouping::AirBrakkor);
    s.Frames(1);
    EXPECT_EQ(ammo->text, "120");

    // Unlinking first makes the next link a new mission start, even though the mission object is
    // the same one; that start resets the choice to the weapons.
    s.panel->LinkToMission(nullptr);
    s.panel->LinkToMission(s.mission);
    EXPECT_TRUE(weapons->WeaponsShown()) << "a new mission: the weapons again";
}

TEST(AimModulesTest, TheGunAircraftsControlsSwitchModesAndTheForwardGun) {
    // This test uses the plain flight scene, since it needs no search camera. The guns and both
    // modules are added before Link().
    FlightPanelScene s("Templates/Aircraft/TwinTurbopropJATO", false);
    ASSERT_TRUE(s.loaded);
    auto* guns = s.plane->AddComponent<BrakkorFireCtrl>();
    guns->WeaponsData = {{{40}}, {{300}}};
    // The second weapon is current, so a label reading "300" shows that the current gun is used;
    // taking the first one would give "40".
    guns->CrtWeapon = 1;
    auto* qz = s.world.Create("QZ", s.panel->transform())->AddComponent<ModuleAircraftCtrlsUIQZ>();
    auto sprite = [&](const char* name) {
        return s.world.Create(name, qz->transform())->AddComponent<UISprite>();
    };
    qz->FlightModeLight = sprite("Flight");
    qz->BrakkorModeLight = sprite("Brakkor");
    qz->FwdGunLight = sprite("FwdGun");
    qz->MainCtrlsLight = sprite("Main");
    GameObject* gunBlock = s.world.Create("FwdGunBlock", qz->transform());
    qz->FwdGunFireButton = s.world.Create("Fire", gunBlock->transform())->AddComponent<UIButtonMessage>();
    qz->FwdGunAmmoLabel = s.world.Create("Ammo", qz->transform())->AddComponent<UILabel>();
    s.panel->Modules.emplace_back(qz);
    qz->OneTimeInit(s.panel);
    // The weapons module takes part without any blocks or labels of its own.
    auto* weapons = s.world.Create("Weapons", s.panel->transform())->AddComponent<ModuleAimCtrlsUI>();
    s.panel->Modules.emplace_back(weapons);
    weapons->OneTimeInit(s.panel);
    s.Link();
    EXPECT_TRUE(qz->FlightModeLight->enabled());
    EXPECT_FALSE(qz->BrakkorModeLight->enabled());
    EXPECT_FALSE(qz->IsFwdGunEnabled());
    EXPECT_EQ(qz->ForwardGunCtrl(), guns);
    EXPECT_EQ(qz->FwdGunFireButton->target.get(), s.plane) << "fires from the aircraft's object";

    // The two lamps are opposites: turning the forward gun on lights its lamp and puts out the
    // main controls' lamp, and the gun camera moves to the AirWeapon group.
    qz->OnSwitchFwdGun();
    EXPECT_TRUE(qz->IsFwdGunEnabled());
    EXPECT_TRUE(qz->FwdGunLight->enabled());
    EXPECT_FALSE(qz->MainCtrlsLight->enabled());
    EXPECT_EQ(guns->CrtModeGroup(), CamPivot::Grouping::AirWeapon);
    s.Frames(1);
    EXPECT_EQ(qz->FwdGunAmmoLabel->text, "300") << "the current gun's rounds";

    qz->OnSwitchModes();
    EXPECT_EQ(s.panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftAimWeapons);
    EXPECT_FALSE(qz->FlightModeLight->enabled());
    EXPECT_TRUE(qz->BrakkorModeLight->enabled());
    // Going to the aiming mode and back must not switch the forward gun off; the camera group
    // returning to AirWeapon shows that the choice was kept.
    qz->OnSwitchModes();
    EXPECT_EQ(s.panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftPilot);
    EXPECT_TRUE(qz->FlightModeLight->enabled());
    EXPECT_EQ(guns->CrtModeGroup(), CamPivot::Grouping::AirWeapon) << "the forward gun aims again";
    // The second press undoes the first, which completes the round trip.
    qz->OnSwitchFwdGun();
    EXPECT_FALSE(qz->IsFwdGunEnabled());
    EXPECT_TRUE(qz->MainCtrlsLight->enabled());
}

}  // namespace
}  // namespace gameuitest
