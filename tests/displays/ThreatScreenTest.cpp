// The missile-threat screen: ring labels in the player's units, an arrow per listed missile placed by
// bearing on the shaped range scale and turned to its heading, and the locked-on block by the missile's
// state; a body without a detector shows an empty screen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "combat/MissileDetector.h"
#include "combat/MissilePhysics.h"
#include "combat/WarManager.h"
#include "displays/ScreenDTC.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "tests/displays/ScreenFixture.h"
#include "tests/support/PlayerMission.h"

using namespace engine;
using State = MissilePhysics::State;

namespace {

// Puts a ScreenDTC and a MissileDetector on the same aircraft and feeds them missiles through a
// WarManager. The war manager and the two automatic camera settings are global, so they are saved
// in SetUp and put back in TearDown.
class ThreatScreen : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Saved before the fixture adds its own WarManager, so that TearDown puts back whatever
        // was registered earlier.
        savedWar = Useful::UseWarManager;
        savedAutoCam = MissileDetector::AutoMissileCamera;
        savedTrack = MissileDetector::AutoCameraTrackState;
        war = world.Create("War")->AddComponent<WarManager>();
        // The body stays inactive: the test runs its detector's frame itself.
        detector = aircraft->gameObject()->AddComponent<MissileDetector>();
        // Called by hand for the same reason: the test drives this detector itself.
        detector->Start();
        player = std::make_unique<testsupport::PlayerMission>(world, aircraft);
        GameObject* o = world.Create("Other");
        // A second body for missiles to be aimed at, and the one without a detector in the last
        // test.
        o->SetActive(false);
        other = o->AddComponent<AircraftPhysics>();
        screen = Make<ScreenDTC>("DTC");
    }
    void TearDown() override {
        Useful::UseWarManager = savedWar;
        // The mission was built over the world and the aircraft, so it is let go before the base
        // class tears down.
        player.reset();
        MissileDetector::AutoMissileCamera = savedAutoCam;
        MissileDetector::AutoCameraTrackState = savedTrack;
        ScreenFixture::TearDown();
    }
    // A missile that stays where it is put (its object inactive), launched at a body and listed.
    MissilePhysics* Missile(const Vector3& at, const Vector3& forward, PhysSystem* target) {
        GameObject* go = world.Create("Missile");
        go->SetActive(false);
        go->transform()->SetPositionAndRotation(at, Quaternion::LookRotation(forward));
        auto* m = go->AddComponent<MissilePhysics>();
        // The Good tracking given here is what the locked-on block later reads as GOOD.
        m->Store(nullptr, EnemiesConfig::EnemyMissileTracking::Good);
        m->Launch(target);
        // The detector learns of missiles through this list, so a missile that is launched but not
        // added would not show on the screen.
        war->AddMissile(m);
        return m;
    }
    // One frame: the detector first, as the engine's per-frame pass would, then the screen's late one.
    void Frame() {
        detector->Update();
        // A frame is 0.02 s, so the runs of 30 frames in the tests below cover 0.6 s, enough for
        // the detector to scan again.
        world.Frame(0.02);
    }
    const std::string& Text(const Ref<UILabel>& l) const { return l->text; }

    WarManager* war = nullptr;
    MissileDetector* detector = nullptr;
    AircraftPhysics* other = nullptr;
    ScreenDTC* screen = nullptr;
    Ref<WarManager> savedWar;
    std::unique_ptr<testsupport::PlayerMission> player;
    bool savedAutoCam = false;
    MissileDetector::AutoCameraTrack savedTrack = MissileDetector::AutoCameraTrack::AUTO;
};

TEST_F(ThreatScreen, RingLabelsHalveInwardInThePlayersFarUnit) {
    struct Case {
        const char* name;
        Useful::UnitsStandard units;
        const char* labels[4];
    } cases[] = {
        {"metric", Useful::UnitsStandard::Metric, {"1.0 km", "2.0 km", "4.0 km", "8+ km"}},
        {"aviation", Useful::UnitsStandard::Aviation, {"0.5 nmi", "1.1 nmi", "2.2 nmi", "4+ nmi"}},
        {"imperial", Useful::UnitsStandard::Imperial, {"0.6 mi", "1.2 mi", "2.5 mi", "5+ mi"}},
    };
    ASSERT_EQ(screen->RangeLabels.size(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Useful::UnitsMeasureStandard = c.units;
        // The labels are written when the screen is shown, so it is hidden and shown again after
        // each change of unit.
        screen->gameObject()->SetActive(false);
        screen->gameObject()->SetActive(true);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(screen->RangeLabels[static_cast<size_t>(i)]), c.labels[i]);
    }
}

// The radius is 75 * (cos(a) - 0.5) / 0.5, where a falls from 60 degrees at the centre to 0 at 8
// km. At 4 km a is 30, giving 75 * 0.732 = 54.9; at 3 km a is 37.5, giving 44.0. The curve leaves
// near missiles more room than a linear scale, which would put 4 km at 37.5.
TEST_F(ThreatScreen, ArrowsSitByBearingOnTheShapedScaleTurnedToTheMissilesHeading) {
    struct Case {
        const char* name;
        float aircraftHeading;
        Vector3 at, forward;
        Vector3 pos;  // on the screen, the nose up
        float roll;   // degrees about the screen normal, counter-clockwise
    } cases[] = {
        // Beyond the outer ring it stays on it.
        {"12 km east, heading north", 0, {12000, 0, 0}, {0, 0, 1}, {75, 0, 0}, 0},
        {"12 km north, heading east", 90, {0, 0, 12000}, {0, 0, 1}, {-75, 0, 0}, 90},
        {"ahead, flying at us", 0, {0, 300, 3000}, {0, 0, -1}, {0, 44.0f, 0}, 180},
        // Half the range: 30 degrees on the cosine curve from 60 at the centre to 0 at the ring.
        {"4 km behind, crossing west", 0, {0, 0, -4000}, {-1, 0, 0}, {0, -54.9f, 0}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aircraft->transform()->SetRotation(Quaternion::Euler(0, c.aircraftHeading, 0));
        // Place takes positions and headings as arguments, so the scale is tested without a
        // missile or a detector. With the aircraft at the origin, the 300 m of height in the third
        // case must not count: the slant range would give 44.2, outside the tolerance.
        const ScreenDTC::Placement p = screen->Place(aircraft->transform()->position(),
                                                     aircraft->transform()->forward(), c.at, c.forward);
        EXPECT_NEAR(p.Pos.x, c.pos.x, 0.1f);
        EXPECT_NEAR(p.Pos.y, c.pos.y, 0.1f);
        // Compared as an angle, so that -180 and 180 count as the same roll.
        EXPECT_NEAR(Mathf::DeltaAngle(p.Roll, c.roll), 0, 0.01f);
    }
}

TEST_F(ThreatScreen, ArrowsComeAndGoWithTheDetectorsList) {
    MissilePhysics* a = Missile({0, 0, 3000}, {0, 0, -1}, aircraft);
    MissilePhysics* b = Missile({12000, 0, 0}, {-1, 0, 0}, aircraft);
    Frame();
    ASSERT_EQ(screen->Items().size(), 2u);
    // The arrows are matched by their missile, as the test takes no order of the list for granted.
    for (const auto& item : screen->Items()) {
        ASSERT_TRUE(item->Sprite);
        const Vector3 p = item->Sprite->transform()->localPosition();
        if (item->Phys.get() == b) {
            EXPECT_NEAR(p.x, 75, 0.1f);
        }
        if (item->Phys.get() == a) {
            EXPECT_NEAR(p.x, 0, 0.1f);
        }
    }
    GameObject* arrowOfB = nullptr;
    for (const auto& item : screen->Items())
        if (item->Phys.get() == b) arrowOfB = item->Sprite.get();
    // The reference is taken while the arrow exists; it turns empty once the object is destroyed,
    // which is what the check below reads.
    const Ref<GameObject> arrow(arrowOfB);
    world.Destroy(b->gameObject());
    Frame();  // the detector's list keeps it until its next scan
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_EQ(screen->Items().size(), 1u);
    EXPECT_EQ(screen->Items()[0]->Phys.get(), a);
    EXPECT_FALSE(arrow) << "the gone missile's arrow is destroyed";

    screen->gameObject()->SetActive(false);
    EXPECT_TRUE(screen->Items().empty()) << "arrows exist only while the screen shows";
    screen->gameObject()->SetActive(true);
    // The detector still lists the remaining missile, so one frame after showing the screen is
    // enough to bring its arrow back.
    Frame();
    EXPECT_EQ(screen->Items().size(), 1u);
}

// The threat title, the tracking frame and a time need a missile that is tracking this aircraft; a
// launch, another target or a broken track gives the launch title and a dash. The notch lines go
// with a radar missile aimed at us, already while it climbs. A time of 1000 s also reads as a
// dash.
TEST_F(ThreatScreen, TheLockedOnBlockReadsTheMissilesState) {
    struct Case {
        const char* name;
        State state;
        bool targeted, notched, lostTrack, radar;
        float eta;
        const char *title, *status, *time;
        bool frame, notchLines;
    } cases[] = {
        {"climbing", State::Ascending, true, false, false, true, 20, "MISSILE LAUNCH DETECTED", "LAUNCHING",
         "-", false, true},
        {"tracking us, radar", State::Tracking, true, false, false, true, 12.34f, "MISSILE THREAT DETECTED",
         "TRACKING", "12.3 sec", true, true},
        {"tracking us, heat", State::Tracking, true, false, false, false, 8, "MISSILE THREAT DETECTED",
         "TRACKING", "8.0 sec", true, false},
        {"notched", State::Tracking, true, true, false, true, 8, "MISSILE THREAT DETECTED", "NOTCHED",
         "8.0 sec", true, true},
        {"far from intercepting", State::Tracking, true, false, false, false, 1000, "MISSILE THREAT DETECTED",
         "TRACKING", "-", true, false},
        {"tracking another, radar", State::Tracking, false, false, false, true, 12, "MISSILE LAUNCH DETECTED",
         "TRK OTHER", "-", false, false},
        {"spoofed", State::Spoofed, true, false, false, false, 12, "MISSILE LAUNCH DETECTED", "SPOOFED", "-",
         false, false},
        {"lost track", State::Spoofed, true, false, true, false, 12, "MISSILE LAUNCH DETECTED", "LOST TRK",
         "-", false, false},
        {"defeated", State::Defeated, true, false, false, false, 12, "MISSILE LAUNCH DETECTED", "DEFEATED",
         "-", false, false},
        {"exploded", State::Exploded, true, false, false, false, 12, "MISSILE LAUNCH DETECTED", "DEFEATED",
         "-", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissilePhysics* m = Missile({0, 0, 5000}, {0, 0, -1}, c.targeted ? aircraft : other);
        // Set directly after the launch; the missile's object is inactive, so the state stays as
        // the case wants it.
        m->state = c.state;
        // Spoofed and lost track share one state and differ in the tracker alone, so the status
        // text has to look at both.
        m->SetTracker(c.notched     ? MissilePhysics::Tracker::Notch
                      : c.lostTrack ? MissilePhysics::Tracker::LostTrack
                                    : MissilePhysics::Tracker::None);
        m->heat1Radar2 = c.radar ? 2 : 1;
        m->InterceptionETA = c.eta;
        // 300 m/s times 3.6 is the 1080 km/h expected below.
        m->SetVelo(300);
        for (int i = 0; i < 30; ++i) Frame();  // the detector's next full scan finds it
        ASSERT_EQ(detector->MissileLockedOn(), m);
        EXPECT_EQ(Text(screen->TitleLabel), c.title);
        EXPECT_EQ(Text(screen->StatusLabel), c.status);
        EXPECT_EQ(Text(screen->EstimatedTimeLabel), c.time);
        EXPECT_EQ(screen->FrameTracking->activeSelf(), c.frame);
        EXPECT_EQ(screen->NotchLines->activeSelf(), c.notchLines);
        EXPECT_EQ(Text(screen->SpeedLabel), "1080 km/h");
        EXPECT_EQ(Text(screen->DistanceLabel), "5.0 km");
        EXPECT_EQ(Text(screen->TrackingQualLabel), "GOOD");
        EXPECT_EQ(Text(screen->TypeMissileLabel), c.radar ? "RADAR GUIDED" : "HEAT SEEKING");
        EXPECT_TRUE(screen->LockedOnTriangleIcon->gameObject()->activeSelf());
        // Each missile is removed and scanned away before the next case, so that the next lock can
        // only be on the new one.
        world.Destroy(m->gameObject());
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_EQ(detector->MissileLockedOn(), nullptr);
    }
}

TEST_F(ThreatScreen, TheLockEndingClearsTheBlockOnceAndLaterFramesLeaveItAlone) {
    MissilePhysics* m = Missile({0, 0, 5000}, {0, 0, -1}, aircraft);
    m->InterceptionETA = 10;
    // One frame is enough here, as the detector's first update already finds the missile; after
    // that a change waits for the next scan.
    Frame();
    ASSERT_EQ(Text(screen->StatusLabel), "TRACKING");
    world.Destroy(m->gameObject());
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Text(screen->TitleLabel), "NO MISSILE THREAT DETECTED");
    for (const auto* l : {&screen->StatusLabel, &screen->SpeedLabel, &screen->DistanceLabel,
                          &screen->EstimatedTimeLabel, &screen->TrackingQualLabel, &screen->TypeMissileLabel})
        EXPECT_EQ(Text(*l), "-");
    EXPECT_FALSE(screen->LockedOnTriangleIcon->gameObject()->activeSelf());
    EXPECT_FALSE(screen->FrameTracking->activeSelf());
    EXPECT_FALSE(screen->NotchLines->activeSelf());
    // A marker text: a screen that cleared its block on every frame without a lock would overwrite
    // it.
    screen->TitleLabel->text = "left alone";
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Text(screen->TitleLabel), "left alone");
}

TEST_F(ThreatScreen, TheCameraLabelNamesTheAutomaticCameraStateWhileItIsOn) {
    // Both values are static and outlive a test, so they are set here rather than assumed.
    MissileDetector::AutoMissileCamera = false;
    MissileDetector::AutoCameraTrackState = MissileDetector::AutoCameraTrack::AUTO;
    // Showing the screen again makes it read the static values just set.
    screen->gameObject()->SetActive(false);
    screen->gameObject()->SetActive(true);
    EXPECT_EQ(Text(screen->CamTrackingLabel), "");
    screen->OnMissileCamera();
    EXPECT_TRUE(MissileDetector::AutoMissileCamera);
    EXPECT_EQ(Text(screen->CamTrackingLabel), "AUTO");
    // The detector of a body outside a linked panel's mission lets the camera idle, and says so once.
    MissileDetector::AutoCameraHasBeenRefreshed();
    Frame();
    EXPECT_EQ(MissileDetector::AutoCameraTrackState, MissileDetector::AutoCameraTrack::IDLE);
    EXPECT_EQ(Text(screen->CamTrackingLabel), "IDLE");
    // The second press switches the camera off, and the label empties although the track state was
    // last IDLE.
    screen->OnMissileCamera();
    EXPECT_EQ(Text(screen->CamTrackingLabel), "");
}

TEST_F(ThreatScreen, ABodyWithoutADetectorShowsAnEmptyScreen) {
    auto* bare = Make<ScreenDTC>("DTC", other);
    ASSERT_NE(bare, nullptr);
    // Hiding and showing repeatedly runs both paths several times with no detector to attach to or
    // let go of.
    for (bool shown : {false, true, false, true}) bare->gameObject()->SetActive(shown);
    Frame();
    EXPECT_TRUE(bare->Items().empty());
    EXPECT_EQ(Text(bare->TitleLabel), "NO MISSILE THREAT DETECTED");
}

}  // namespace
