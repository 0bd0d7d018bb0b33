// The missile detector's ranked list: the most pressing missiles aimed at its aircraft first, others'
// missiles only nearby, a full list dropping its worst entry, and the first entry locked on.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "combat/MissileDetector.h"
#include "combat/MissilePhysics.h"
#include "combat/WarManager.h"
#include "engine/core/World.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "tests/support/PlayerMission.h"

using namespace engine;

namespace {

// Each test puts missiles into the war manager, runs one detector update and reads the ranking
// back through Listed. The aircraft stays at the origin, so a missile's metresAhead is also its
// distance.
class Detector : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        // Taken before this world's own manager is created, so that TearDown can put back whatever
        // was set earlier.
        savedWar = Useful::UseWarManager;
        war = world.Create("War")->AddComponent<WarManager>();
        aircraft = Body("Aircraft");
        detector = aircraft->gameObject()->AddComponent<MissileDetector>();
        detector->Start();
        // Makes the aircraft the one the player flies, which the detector needs before it reports
        // a lock.
        player = std::make_unique<testsupport::PlayerMission>(world, aircraft);
    }
    void TearDown() override {
        Useful::UseWarManager = savedWar;
        // Released here, while the world it was built on still exists.
        player.reset();
    }
    // Bodies and missiles stay where they are put: their objects are inactive.
    AircraftPhysics* Body(const char* name) {
        GameObject* go = world.Create(name);
        go->SetActive(false);
        return go->AddComponent<AircraftPhysics>();
    }
    // Makes a launched missile with a chosen distance, arrival time and target, and registers it
    // with the war manager, where the detector finds it.
    MissilePhysics* Missile(float metresAhead, float eta, PhysSystem* target) {
        GameObject* go = world.Create("Missile");
        go->SetActive(false);
        go->transform()->SetPosition({0, 0, metresAhead});
        auto* m = go->AddComponent<MissilePhysics>();
        m->Store(nullptr, EnemiesConfig::EnemyMissileTracking::Fair);
        m->Launch(target);
        // Written after Launch, so that the test's own value stands when the detector ranks the
        // missile.
        m->InterceptionETA = eta;
        war->AddMissile(m);
        return m;
    }
    std::vector<MissilePhysics*> Listed() {
        std::vector<MissilePhysics*> out;
        // The cursor of the walk: GetNextMissileToDisplay moves it on by itself and returns null
        // after the last entry, which ends the loop.
        int idx = 0;
        while (MissilePhysics* m = detector->GetNextMissileToDisplay(idx)) out.push_back(m);
        return out;
    }

    World world;
    WarManager* war = nullptr;
    AircraftPhysics* aircraft = nullptr;
    MissileDetector* detector = nullptr;
    std::unique_ptr<testsupport::PlayerMission> player;
    Ref<WarManager> savedWar;
};

TEST_F(Detector, AFullListKeepsTheEightMostPressingAndLocksOnTheFirst) {
    // Indexed by arrival time in seconds, so slot 0 stays unused. Nine missiles compete for eight
    // places, and the one arriving in 9 s has to drop out.
    std::vector<MissilePhysics*> byEta(10, nullptr);
    // The soonest arrives last, so it must push its way in.
    for (int eta = 9; eta >= 1; --eta)
        byEta[static_cast<size_t>(eta)] = Missile(1000.0f * eta, eta, aircraft);
    detector->Update();
    EXPECT_EQ(detector->NumMissilesToDisplay, 8);
    const std::vector<MissilePhysics*> listed = Listed();
    ASSERT_EQ(listed.size(), 8u);
    // Entry i holds the missile due in i + 1 seconds: entry 0 is the one due in 1 s, entry 7 the
    // one due in 8 s.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(listed[static_cast<size_t>(i)], byEta[static_cast<size_t>(i + 1)]) << i;
    EXPECT_EQ(detector->MissileLockedOn(), byEta[1]);
}

TEST_F(Detector, AMissileThatLostTrackRanksBelowEveryTrackingOne) {
    // Sooner and nearer than the other missile (2 s against 30 s, 2 km against 30 km), so only the
    // lost track can put it second.
    MissilePhysics* lost = Missile(2000, 2, aircraft);
    lost->SetTracker(MissilePhysics::Tracker::LostTrack);
    MissilePhysics* late = Missile(30000, 30, aircraft);
    detector->Update();
    const std::vector<MissilePhysics*> listed = Listed();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], late);
    EXPECT_EQ(detector->MissileLockedOn(), late);
}

TEST_F(Detector, OthersMissilesAreListedOnlyWithin15Km) {
    AircraftPhysics* other = Body("Other");
    // The two missiles aimed at the other aircraft share an arrival time and differ only in
    // distance, 16 km and 14 km, on either side of the limit.
    MissilePhysics* farOther = Missile(16000, 10, other);
    MissilePhysics* nearOther = Missile(14000, 10, other);
    // At 40 km and 60 s it is farther and later than both others, yet it is listed and comes
    // first: the distance limit does not apply to missiles aimed at this aircraft.
    MissilePhysics* farOwn = Missile(40000, 60, aircraft);
    detector->Update();
    const std::vector<MissilePhysics*> listed = Listed();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], farOwn) << "aimed at this aircraft ranks first";
    EXPECT_EQ(listed[1], nearOther);
    (void)farOther;
}

TEST_F(Detector, OnlyFlyingOrFinishingMissilesAreListed) {
    // Both missiles would qualify by target, distance and arrival time; the state, overwritten
    // after launch, is all that keeps them out.
    MissilePhysics* stored = Missile(3000, 10, aircraft);
    stored->state = MissilePhysics::State::StoredInert;
    MissilePhysics* gone = Missile(3000, 10, aircraft);
    gone->state = MissilePhysics::State::Despawn;
    detector->Update();
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(detector->MissileLockedOn(), nullptr);
}

TEST_F(Detector, AnAircraftThePlayerDoesNotFlyLocksNothing) {
    // Undoes what the fixture's PlayerMission set up. The missile is still aimed at the aircraft,
    // so the missing lock comes from the player not flying it.
    Useful::UseCrtMission()->crtControllable = nullptr;
    Missile(3000, 10, aircraft);
    detector->Update();
    EXPECT_EQ(detector->MissileLockedOn(), nullptr);
}

}  // namespace
