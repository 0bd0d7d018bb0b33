// The automatic missile camera: with the player's switch on, the camera tracks a missile locked on the
// player's aircraft and returns to the player's choice once the lock ends; under special views it idles;
// every change is told once to the threat screen.
#include <gtest/gtest.h>

#include "combat/MissileDetector.h"
#include "combat/MissilePhysics.h"
#include "combat/WarManager.h"
#include "flight/AircraftPhysics.h"
#include "gameui/ModuleCommonUI.h"
#include "missions/MissionsManager.h"
#include "tests/gameui/PanelFixture.h"

namespace gameuitest {
namespace {

using Track = MissileDetector::AutoCameraTrack;

// Puts a player's plane, a missile detector and a war manager into a panel scene, then launches a
// missile at the plane and watches what the detector does with the camera. The results are read
// from the detector's static track state and from the scene camera's TrackOther target. Those
// statics and the global manager references outlive a single test, so SetUp saves them and
// TearDown puts them back. A test sets the switch first, launches with Incoming, then lets Second
// run the detector.
class MissileCamera : public ::testing::Test {
protected:
    void SetUp() override {
        savedSwitch = MissileDetector::AutoMissileCamera;
        savedState = MissileDetector::AutoCameraTrackState;
        // Taken before this fixture creates its own WarManager, so TearDown restores what was
        // there earlier.
        savedWar = Useful::UseWarManager;
        MissileDetector::AutoCameraTrackState = Track::AUTO;
        GameObject* go = s.world.Create("Plane");
        go->SetActive(false);
        aircraft = go->AddComponent<AircraftPhysics>();
        auto* views = go->AddComponent<CamViews>();
        views->PhysSystem = aircraft;
        auto* pivot = s.world.Create("Pivot", go->transform())->AddComponent<CamPivot>();
        pivot->Flavo = Flavour::Forward_Floating;
        pivot->Categ = CamPivot::Category::Floating;
        views->Pivots.emplace_back(pivot);
        auto* seat = go->AddComponent<TestSeat>();
        seat->SetPhysSystem(aircraft);
        s.mission->AddControllable(seat, 0);
        s.AddModule<ModuleCommonUI>("Common");
        s.Start();
        // The body the missions manager's current mission hands the player is the one the detector asks
        // about.
        savedMissions = Useful::UseMissionsMng;
        GameObject* mmObject = s.world.Create("Missions");
        mmObject->SetActive(false);
        auto* mm = mmObject->AddComponent<MissionsManager>();
        mm->CrtMission = s.mission;
        Useful::UseMissionsMng = mm;
        detector = go->AddComponent<MissileDetector>();
        // The plane's object is never activated by this fixture, so Start is called by hand here
        // and Update in Second.
        detector->Start();
        war = s.world.Create("War")->AddComponent<WarManager>();
    }
    void TearDown() override {
        MissileDetector::AutoMissileCamera = savedSwitch;
        MissileDetector::AutoCameraTrackState = savedState;
        Useful::UseWarManager = savedWar;
        Useful::UseMissionsMng = savedMissions;
    }
    // The missile starts 6000 units along z and is stored before it is launched at the plane. It
    // must also be added to the war manager, which the fixture keeps for this purpose.
    MissilePhysics* Incoming() {
        GameObject* go = s.world.Create("Missile");
        go->SetActive(false);
        go->transform()->SetPosition({0, 0, 6000});
        auto* m = go->AddComponent<MissilePhysics>();
        m->Store(nullptr, EnemiesConfig::EnemyMissileTracking::Fair);
        m->Launch(aircraft);
        war->AddMissile(m);
        return m;
    }
    // The detector's frames over a second, so that its scans run.
    void Second() {
        for (int i = 0; i < 50; ++i) {
            // The detector is updated before each scene frame, so the camera has a frame to
            // respond to its latest decision.
            detector->Update();
            s.Frames(1);
        }
    }

    PanelScene s;
    AircraftPhysics* aircraft = nullptr;
    MissileDetector* detector = nullptr;
    WarManager* war = nullptr;
    bool savedSwitch = false;
    Track savedState = Track::AUTO;
    Ref<WarManager> savedWar;
    Ref<MissionsManager> savedMissions;
};

TEST_F(MissileCamera, TracksTheLockedOnMissileAndGivesTheCameraBackAfterwards) {
    MissileDetector::AutoMissileCamera = true;
    MissilePhysics* m = Incoming();
    // Reading the flag also clears it. This call drops a change left from before, so the true
    // below can only come from the lock.
    MissileDetector::AutoCameraHasBeenRefreshed();
    Second();
    EXPECT_EQ(MissileDetector::AutoCameraTrackState, Track::ON);
    EXPECT_TRUE(MissileDetector::AutoCameraHasBeenRefreshed());
    EXPECT_FALSE(MissileDetector::AutoCameraHasBeenRefreshed()) << "told once";
    EXPECT_EQ(s.cams->TrackOther(), m->transform());
    // Destroying the missile ends the lock; m must not be used after this.
    s.world.Destroy(m->gameObject());
    Second();
    EXPECT_EQ(MissileDetector::AutoCameraTrackState, Track::AUTO);
    EXPECT_EQ(s.cams->TrackOther(), nullptr);
}

TEST_F(MissileCamera, WithTheSwitchOffTheCameraStaysThePlayers) {
    MissileDetector::AutoMissileCamera = false;
    Incoming();
    Second();
    // AUTO is the value SetUp assigned, so the detector left the state alone although a missile is
    // on its way.
    EXPECT_EQ(MissileDetector::AutoCameraTrackState, Track::AUTO);
    EXPECT_EQ(s.cams->TrackOther(), nullptr);
}

TEST_F(MissileCamera, OutsideAMissionItIdles) {
    MissileDetector::AutoMissileCamera = true;
    Incoming();
    s.panel->LinkToMission(nullptr);
    // Without this the test could pass merely because the plane is no longer the player's; here
    // only the panel has lost its mission.
    s.mission->SetCrtControllable(s.mission->Controllables()[0].get());  // still the player's body
    Second();
    EXPECT_EQ(MissileDetector::AutoCameraTrackState, Track::IDLE);
    EXPECT_EQ(s.cams->TrackOther(), nullptr);
}

}  // namespace
}  // namespace gameuitest
