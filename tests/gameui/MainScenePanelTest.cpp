// The game panel's modes on the main scene. Remote control: a free flight with two twin turboprops in the
// air and a person on the ground; the player flies the second aircraft remotely from the first and
// returns, the first holding its heading under its AI meanwhile, then steps out and does the same on foot.
// Autopilot: the player's aircraft goes to its AI by the mode button and keeps the chosen targets through
// pauses and resumes. Detector: on autopilot over a beacon, it beeps closer and finds it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/AircraftAIInput.h"
#include "ai/TrafficManager.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/Useful.h"
#include "gameui/ModuleAircraftCommonUI.h"
#include "gameui/ModuleAutoPilotUI.h"
#include "gameui/ModuleCommonUI.h"
#include "gameui/PanelGame.h"
#include "gameui/submodules/SubModuleSignalDetector.h"
#include "ground/PersonPhysics.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/SignalDetector.h"
#include "shell/UIManager.h"
#include "tests/support/PlayerSeat.h"
#include "tests/support/TempSettingsStore.h"

using namespace engine;

namespace {

class MainScenePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.GetSystem<SceneSystem>().LoadScene("Main"));
        manager = Useful::UseMissionsMng.get();
        ui = Useful::UseUIManager.get();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(ui, nullptr);
        panel = ui->GamePanel.get();
        ASSERT_NE(panel, nullptr);
        // The scene's panel carries the machine, vehicle and person modules: the others this run needs,
        // before the UI manager initialises the panel on the first frame.
        common = world.Create("Common", panel->transform())->AddComponent<ModuleCommonUI>();
        for (int row = 0; row < ModuleCommonUI::RemoteRollerRows; ++row) {
            common->ToChooseForRemoteNameLabel.emplace_back(
                world.Create("Name", common->transform())->AddComponent<UILabel>());
            common->ToChooseForRemoteInfoLabel.emplace_back(
                world.Create("Info", common->transform())->AddComponent<UILabel>());
        }
        common->RemoteInUseContainer = world.Create("RemoteInUse", common->transform());
        panel->Modules.emplace_back(common);
        aircraftCommon =
            world.Create("AircraftCommon", panel->transform())->AddComponent<ModuleAircraftCommonUI>();
        panel->Modules.emplace_back(aircraftCommon);
        detector =
            world.Create("Detector", aircraftCommon->transform())->AddComponent<SubModuleSignalDetector>();
        detector->RangeLabel = world.Create("Range", detector->transform())->AddComponent<UILabel>();
        aircraftCommon->SubModules.emplace_back(detector);
        autoPilot = world.Create("AutoPilot", panel->transform())->AddComponent<ModuleAutoPilotUI>();
        autoPilot->SpeedValLabel = world.Create("Speed", autoPilot->transform())->AddComponent<UILabel>();
        autoPilot->AltValLabel = world.Create("Alt", autoPilot->transform())->AddComponent<UILabel>();
        panel->Modules.emplace_back(autoPilot);
        Seconds(3);
    }
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(s / 0.02); i < n; ++i) world.Frame(0.02);
    }
    // Two aircraft in flight, the first the player's, the second 6 km away and flying away from it.
    Mission* PrepareFreeFlight() {
        Mission* flight = manager->FindMission("FREE-FLIGHT", true);
        Mission::MsObj& first = flight->MissionObjects[0];
        first.LocationString = "0.00; 900.00; 0.00 | 0.00; 35.00; 0.00";
        first.Params.push_back({Mission::MsTypeParam::SetInFlight, "300"});
        Mission::MsObj second(1, "SecondTwin");
        second.PrefabIdx = first.PrefabIdx;
        second.LocationString = "6000.00; 1000.00; -3000.00 | 0.00; 90.00; 0.00";
        second.Params = {{Mission::MsTypeParam::UserControlled, "1"},
                         {Mission::MsTypeParam::SetInFlight, "300"}};
        flight->MissionObjects.push_back(second);
        return flight;
    }
    // Free flight started from the menu, one second in.
    Mission* StartFreeFlight() {
        Mission* flight = PrepareFreeFlight();
        ui->ExecuteStartMission("FREE-FLIGHT", true);
        Seconds(1);
        return flight;
    }
    // The roller moves by drags of the UI's height: one row a drag of 16 units, towards the list's end.
    void RollToNext() {
        const float dy = -16.0f / Useful::UseUIScreenHeight;
        common->OnChooseToControlByRemote(
            VoSimpleDrag::DragData(0, 0, 0, dy, VoSimpleDrag::DragFlag::Normal));
        common->OnChooseToControlByRemote(VoSimpleDrag::DragData(VoSimpleDrag::DragFlag::Ended));
    }

    World world;
    testsupport::TempSettingsStore store{world};
    MissionsManager* manager = nullptr;
    UIManager* ui = nullptr;
    PanelGame* panel = nullptr;
    ModuleCommonUI* common = nullptr;
    ModuleAircraftCommonUI* aircraftCommon = nullptr;
    ModuleAutoPilotUI* autoPilot = nullptr;
    SubModuleSignalDetector* detector = nullptr;
};

TEST_F(MainScenePanelTest, ThePlayerFliesTheSecondAircraftRemotelyAndReturnsFromTheAirAndOnFoot) {
    LogCapture log;
    Mission* flight = StartFreeFlight();
    ASSERT_EQ(flight->Controllables().Count(), 2);
    auto* firstInput = dynamic_cast<AircraftUserInput*>(flight->CrtControllable());
    ASSERT_NE(firstInput, nullptr);
    auto* first = firstInput->GetComponent<AircraftPhysics>();
    auto* firstAI = firstInput->GetComponent<AircraftAIInput>();
    ASSERT_NE(firstAI, nullptr);
    auto* secondInput = dynamic_cast<AircraftUserInput*>(flight->Controllables()[1].get());
    ASSERT_NE(secondInput, nullptr);
    auto* second = secondInput->GetComponent<AircraftPhysics>();
    ASSERT_EQ(common->ChooseForRemote().size(), 2u);
    EXPECT_EQ(aircraftCommon->AircraftPhys(), first);

    // From the first aircraft: the second is picked on the roller and taken over.
    RollToNext();
    ASSERT_EQ(common->ChosenForRemote(), 1);
    ASSERT_FALSE(second->IsMostlyDestroyed);
    common->OnTakeControlByRemote();
    Seconds(1);
    EXPECT_TRUE(common->IsRemoteInUse());
    EXPECT_EQ(common->GetDirectCtrlPhys(), first);
    EXPECT_EQ(flight->CrtControllable(), secondInput);
    EXPECT_EQ(secondInput->State(), ControlStatus::Active);
    EXPECT_EQ(aircraftCommon->AircraftPhys(), second);
    EXPECT_EQ(firstInput->State(), ControlStatus::ExternalInput);
    EXPECT_TRUE(firstAI->AutoPilotMode);
    EXPECT_FALSE(firstAI->CanAutoReturn) << "disarmed while the player flies elsewhere";
    const float heading = firstAI->APHeading;
    EXPECT_NEAR(heading, 35, 2);
    EXPECT_GE(firstAI->APSpeed, first->FullLiftSpeed);

    Seconds(20);
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(first->Heading(), heading)), 3) << "the first holds its heading";
    EXPECT_NEAR(first->Altitude, firstAI->APAltitude, 60);
    EXPECT_FALSE(first->IsGrounded);
    EXPECT_FALSE(first->IsMostlyDestroyed);

    common->OnExitRemote(nullptr);
    Seconds(1);
    EXPECT_FALSE(common->IsRemoteInUse());
    EXPECT_EQ(flight->CrtControllable(), firstInput);
    EXPECT_TRUE(firstAI->CanAutoReturn) << "armed again on the return";
    // Back in the first, still on its autopilot: the player takes the controls by the pilot mode.
    EXPECT_EQ(panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftAutoPilot);
    EXPECT_EQ(autoPilot->AI(), firstAI);
    aircraftCommon->OnSwitchToPilotMode();
    EXPECT_EQ(firstInput->State(), ControlStatus::Active);
    EXPECT_FALSE(firstAI->Active());

    // On foot: a person standing on the ground joins the mission and the player steps out to it.
    GameObject* walker = world.Create("Walker");
    walker->transform()->SetPosition(first->transform()->position() - Vector3(0, 880, 0));
    walker->AddComponent<PersonPhysics>();
    auto* seat = walker->AddComponent<testsupport::PlayerSeat>();
    seat->ExplicitInit();
    flight->AddControllable(seat, 1);
    const int personIdx = flight->Controllables().Count() - 1;
    ASSERT_TRUE(panel->LinkToControllable(personIdx, nullptr));
    EXPECT_EQ(flight->CrtControllable(), seat);
    EXPECT_EQ(aircraftCommon->AircraftPhys(), nullptr);

    ASSERT_EQ(common->CrtPhysSystem(), walker->GetComponent<PersonPhysics>());
    ASSERT_EQ(common->ChosenForRemote(), 1);
    ASSERT_FALSE(second->IsMostlyDestroyed);
    common->OnTakeControlByRemote();  // the second is still the selected row
    Seconds(1);
    EXPECT_TRUE(common->IsRemoteInUse());
    EXPECT_EQ(common->GetDirectCtrlPhys(), walker->GetComponent<PersonPhysics>());
    EXPECT_EQ(flight->CrtControllable(), secondInput);
    common->OnExitRemote(nullptr);
    Seconds(1);
    EXPECT_FALSE(common->IsRemoteInUse());
    EXPECT_EQ(flight->CrtControllable(), seat);
    EXPECT_EQ(common->CrtPhysSystem(), walker->GetComponent<PersonPhysics>());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(MainScenePanelTest, TheAutopilotKeepsTheChosenTargetsThroughPausesAndResumes) {
    LogCapture log;
    Mission* flight = StartFreeFlight();
    auto* input = dynamic_cast<AircraftUserInput*>(flight->CrtControllable());
    ASSERT_NE(input, nullptr);
    auto* ai = input->GetComponent<AircraftAIInput>();
    ASSERT_NE(ai, nullptr);

    aircraftCommon->OnSwitchToAutoPilotMode();
    EXPECT_EQ(panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftAutoPilot);
    ASSERT_EQ(autoPilot->AI(), ai);
    EXPECT_TRUE(ai->AutoPilotMode);
    EXPECT_EQ(input->State(), ControlStatus::ExternalInput);
    Seconds(1);

    // Three speed steps and two altitude steps up, in one drag each.
    autoPilot->OnAPSpeed(VoSimpleDrag::DragData(0, 0, 0, 0.03f, VoSimpleDrag::DragFlag::Normal));
    autoPilot->OnAPAltitude(VoSimpleDrag::DragData(0, 0, 0, 0.02f, VoSimpleDrag::DragFlag::Normal));
    const std::string speed = autoPilot->SpeedValLabel->text, alt = autoPilot->AltValLabel->text;
    const float apSpeed = ai->APSpeed, apAlt = ai->APAltitude;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ui->OnPause();
        Seconds(0.2);
        ui->OnResume();
        Seconds(0.5);
        EXPECT_EQ(autoPilot->SpeedValLabel->text, speed);
        EXPECT_EQ(autoPilot->AltValLabel->text, alt);
        EXPECT_FLOAT_EQ(ai->APSpeed, apSpeed);
        EXPECT_FLOAT_EQ(ai->APAltitude, apAlt);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(MainScenePanelTest, OnAutopilotOverABeaconTheDetectorBeepsCloserAndFindsIt) {
    LogCapture log;
    Mission* flight = StartFreeFlight();
    auto* input = dynamic_cast<AircraftUserInput*>(flight->CrtControllable());
    ASSERT_NE(input, nullptr);
    auto* aircraft = input->GetComponent<AircraftPhysics>();
    input->gameObject()->AddComponent<SignalDetector>()->Status = SignalDetector::State::ON;

    // A beacon on the ground 3 km ahead, shifted with the world as the bodies are.
    TrafficManager* traffic = Useful::UseTrafficManager.get();
    if (!traffic) traffic = world.Create("Traffic")->AddComponent<TrafficManager>();
    GameObject* beacon = world.Create("Beacon");
    const Vector3 ahead = aircraft->transform()->forward();
    const Vector3 flat = Vector3(ahead.x, 0, ahead.z).normalized();
    beacon->transform()->SetPosition(aircraft->transform()->position() + flat * 3000 - Vector3(0, 800, 0));
    if (FollowCams* cams = Useful::UseFollowCams.get()) cams->AddReposObject(beacon->transform());
    TrafficManager::SignalEmitter emitter;
    emitter.Source = beacon->transform();
    emitter.Num = 7;
    emitter.Name = "SURVIVOR";
    emitter.Permanent = false;
    traffic->SignalEmitters.push_back(emitter);
    const int index = static_cast<int>(traffic->SignalEmitters.size()) - 1;

    // Any beacon of the scene already found, so that the detector picks this one; the body linked again,
    // now with its detector; then the autopilot holds the heading.
    for (int i = 0; i < index; ++i) traffic->SignalEmitters[i].Found = true;
    panel->LinkToMission(nullptr);
    panel->LinkToMission(flight);
    ASSERT_TRUE(detector->IsLinked());
    ASSERT_EQ(detector->ChosenSignal(), index);
    aircraftCommon->OnSwitchToAutoPilotMode();
    ASSERT_EQ(panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftAutoPilot);

    bool closer = false;
    for (int i = 0; i < 60 * 50 && !traffic->SignalEmitters[index].Found; ++i) {
        world.Frame(0.02);
        closer = closer || detector->RangeLabel->text == "GETTING CLOSER";
    }
    EXPECT_TRUE(closer);
    EXPECT_GT(detector->Beeps(), 3);
    EXPECT_TRUE(traffic->SignalEmitters[index].Found);
    Seconds(0.1);
    EXPECT_EQ(detector->RangeLabel->text.rfind("SIGNAL FOUND", 0), 0u) << detector->RangeLabel->text;
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
