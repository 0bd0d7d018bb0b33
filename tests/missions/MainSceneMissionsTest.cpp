// The main scene's missions as authored: the menu mission parks its aircraft, restarts leave nothing
// behind, a mission that starts in flight hands the aircraft's throttle to the player, and the signal
// search leads the runner's pilot to its source; a loader hands its boxes to the parked aircraft.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cargo/CargoBay.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/MissionPilot.h"
#include "foundation/Useful.h"
#include "ground/Interior.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/Checkpoint.h"
#include "missions/modules/ModCargoDirector.h"
#include "missions/modules/ModSignalDetector.h"
#include "shell/UIManager.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempSettingsStore.h"

using namespace engine;

namespace {

// Each test gets its own world with the "Main" scene loaded, and moves time on by hand through
// Seconds or world.Frame; nothing runs between those calls.
class MainSceneMissionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager and the interface are reached through global references, which are read only
        // after the scene has loaded. A failed assertion here keeps the test body from running
        // with null pointers.
        ASSERT_TRUE(world.GetSystem<SceneSystem>().LoadScene("Main"));
        manager = Useful::UseMissionsMng.get();
        ASSERT_NE(manager, nullptr);
        ui = Useful::UseUIManager.get();
        ASSERT_NE(ui, nullptr);
    }
    // Time passes in fixed frames of 0.02 s, so 5 seconds are 250 frames. The count is cut to a
    // whole number, and a remainder shorter than one frame is dropped.
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(s / 0.02); i < n; ++i) world.Frame(0.02);
    }

    World world;
    // Declared after the world because it is built from it, and members are built in the order of
    // declaration. It is thus in place before SetUp loads the scene, and is destroyed before the
    // world.
    testsupport::TempSettingsStore store{world};
    MissionsManager* manager = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(MainSceneMissionsTest, TheMenuMissionParksBothAircraftWithTheirEnginesOffAndTheyStayParked) {
    LogCapture log;
    // Gives the physics 250 frames to settle, so that a slow sinking or rolling would show in the
    // checks below.
    Seconds(5);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    Mission* menu = manager->FindMission("MENU", true);
    ASSERT_EQ(manager->CrtMission.get(), menu);
    GameObject* mine = menu->GetMissionGameObject(0);
    GameObject* other = menu->GetMissionGameObject(1);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(other, nullptr);
    // Of the two aircraft, the one at index 0 is the player's.
    EXPECT_EQ(menu->CrtControllable(), mine->GetComponent<AircraftUserInput>());
    for (GameObject* go : {mine, other}) {
        SCOPED_TRACE(go->name());
        auto* aircraft = go->GetComponent<AircraftPhysics>();
        EXPECT_FLOAT_EQ(aircraft->EnginesInitialRPM, 0);
        // Standing on its wheels on the apron after five seconds: not sunk, not bounced, not rolling.
        EXPECT_NEAR(go->transform()->position().y - Useful::UseOriginY(), 18.76f, 0.3f);
        EXPECT_LT(aircraft->Velocity().magnitude(), 0.2f);
    }
}

TEST_F(MainSceneMissionsTest, RestartingTheMenuMissionLeavesTheSameNumberOfObjects) {
    // The baseline is taken after the same wait as follows each restart, so that objects still
    // appearing or going at the start do not upset the comparison.
    Seconds(3);
    size_t objects = world.objectCount();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ui->ExecuteStartMission("MENU", false);
        Seconds(3);
        EXPECT_EQ(world.objectCount(), objects);
        // An equal count alone would also hold if the second aircraft were gone and something else
        // left in its place.
        EXPECT_NE(manager->FindMission("MENU", true)->GetMissionGameObject(1), nullptr);
    }
}

TEST_F(MainSceneMissionsTest, AMissionStartedInFlightGivesThePlayerTheThrottleItFliesWith) {
    Seconds(3);
    Mission* flight = manager->FindMission("FREE-FLIGHT", true);
    // A reference, not a copy: the mission's own record is changed, and this has to happen before
    // the start, which places the aircraft from it.
    Mission::MsObj& rec = flight->MissionObjects[0];
    rec.LocationString = "0.00; 800.00; 0.00 | 0.00; 0.00; 0.00";
    rec.Params.push_back({Mission::MsTypeParam::SetInFlight, "300"});
    ui->ExecuteStartMission("FREE-FLIGHT", true);
    Seconds(1);
    auto* user = dynamic_cast<AircraftUserInput*>(flight->CrtControllable());
    ASSERT_NE(user, nullptr);
    auto* aircraft = user->GetComponent<AircraftPhysics>();
    // Rules out that both throttles are 0, in which case the equality below would prove nothing.
    EXPECT_GT(aircraft->Throttle, 0.1f);
    // If the two differed, the player's input would take over with another value than the one the
    // aircraft is flying with.
    EXPECT_FLOAT_EQ(user->ThrottleReceived(), aircraft->Throttle);
    // The factor 3.6 turns metres per second into km/h. Started with 300, the aircraft must still
    // be faster than 250 after one second.
    EXPECT_GT(aircraft->ForwardSpeed() * 3.6f, 250);
}

TEST_F(MainSceneMissionsTest, TheSignalSearchLeadsTheRunnersPilotToTheSourceAndEndsInSuccess) {
    Seconds(2);
    Mission* search = manager->FindMission("S-01", true);
    ASSERT_NE(search, nullptr);
    LogCapture log;
    ui->ExecuteStartMission("S-01", true);
    Seconds(1);
    auto* user = dynamic_cast<AircraftUserInput*>(search->CrtControllable());
    ASSERT_NE(user, nullptr);
    auto* aircraft = user->GetComponent<AircraftPhysics>();
    // The indices follow the order of the mission's objects: 1 is the source and 2 carries the
    // detector.
    GameObject* modObject = search->GetMissionGameObject(2);
    ModSignalDetector* detector = modObject ? modObject->GetComponent<ModSignalDetector>() : nullptr;
    ASSERT_NE(detector, nullptr);
    ASSERT_NE(detector->RangeLabel(), nullptr);
    GameObject* source = search->GetMissionGameObject(1);
    ASSERT_NE(source, nullptr);

    MissionPilot pilot(world.GetSystem<InputSystem>(), *aircraft);
    std::vector<std::string> said;
    // At most 15,000 frames, or 300 seconds of flight, so a pilot who never arrives fails the test
    // instead of hanging it. A value other than 0 in MissionOver ends the loop early.
    for (int i = 0; i < 300 * 50 && manager->MissionOver == 0; ++i) {
        // Asked for again in each frame, as the current checkpoint may change on the way. Without
        // one the pilot gets null, not the zero position.
        const Checkpoint* target = search->FirstCrtCheckpoint();
        const Vector3 at = target ? target->Position() : Vector3::zero;
        pilot.Think(target ? &at : nullptr);
        world.Frame(0.02);
        const std::string& text = detector->RangeLabel()->text;
        // Only changes of the text are kept, so thousands of frames shrink to the sequence the
        // player reads.
        if (!text.empty() && (said.empty() || said.back() != text)) said.push_back(text);
        // The camera is checked in the very frames that show the text, while the mission is still
        // being followed.
        if (text == "FOUND!") {
            ASSERT_NE(Useful::UseFollowCams.get(), nullptr);
            EXPECT_EQ(Useful::UseFollowCams->TrackOther(), source->transform()) << "the camera on the source";
        }
    }
    // Heading straight for it: never farther.
    EXPECT_EQ(said, (std::vector<std::string>{"GETTING CLOSER", "FOUND!"}));
    EXPECT_EQ(manager->MissionOver, 1);
    EXPECT_EQ(manager->MissionOverMsg, "S.O.S. signal source found!");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(MainSceneMissionsTest, TheApronCargoLoaderDrivesUpAndHandsTwoBoxesToTheAircraftEndingInSuccess) {
    Seconds(2);
    Mission* cargo = manager->FindMission("K-01", true);
    ASSERT_NE(cargo, nullptr);
    // Capturing starts before the mission does, because the phases are read back from the log at
    // the end and the first comes early.
    LogCapture log;
    ui->ExecuteStartMission("K-01", true);
    Seconds(1);
    GameObject* plane = cargo->GetMissionGameObject(0);
    // Index 4 is also the number in the log prefix "ModCargoDir 4" used below.
    GameObject* modObject = cargo->GetMissionGameObject(4);
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(modObject, nullptr);
    auto* director = modObject->GetComponent<ModCargoDirector>();
    auto* bay = plane->GetComponent<CargoBay>();
    auto* interior = plane->GetComponent<Interior>();
    ASSERT_NE(director, nullptr);
    ASSERT_NE(bay, nullptr);
    ASSERT_NE(interior, nullptr);
    bool opened = false;
    for (int i = 0; i < 300 * 50 && manager->MissionOver == 0; ++i) {
        // The player opens the flat door once asked and the loader waits for it.
        if (!opened && director->CrtPhase() == ModCargoDirector::Phase::WaitOpen) {
            EXPECT_EQ(director->LastTitle(), "OPEN CARGO DOOR");
            // The result is kept, so a refused attempt is repeated in the next frame while the
            // loader still waits, and a successful one is not followed by a second toggle.
            opened = interior->DoorOperationToggle(bay->IdxFlatDoorOperation, false);
        }
        world.Frame(0.02);
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(manager->MissionOver, 1);
    EXPECT_EQ(bay->Items.size(), 2u) << "both boxes in the hold";
    EXPECT_EQ(director->CrtPhase(), ModCargoDirector::Phase::Ended);
    // The phases are taken from the log because a look once a frame could miss one that begins and
    // ends within a frame. The name stands between the brackets: for "(Ended)" they are 6
    // characters apart, which leaves 5 for the name.
    std::vector<std::string> phases;
    for (const std::string& line : testsupport::LinesWith(log, "ModCargoDir 4: phase"))
        phases.push_back(line.substr(line.find('(') + 1, line.find(')') - line.find('(') - 1));
    // WaitArrive comes twice, once before the door is opened and once after it.
    EXPECT_EQ(phases, (std::vector<std::string>{"SendLoader", "WaitArrive", "WaitOpen", "WaitArrive",
                                                "TransferItem0", "TransferItem", "LeaveLoader", "Ended"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
