// Refuelling in flight from a tanker flying ahead: the request's refusals, the states from the tanker's
// assignment to the end, the probe played out and back, and the tanker lost on the way.
#include <gtest/gtest.h>

#include "cargo/AircraftTanker.h"
#include "cargo/FuelingManager.h"
#include "engine/render/Animation.h"
#include "flight/AircraftFuelSystem.h"
#include "tests/flight/AssistTestSupport.h"
#include "tests/flight/WarningsPanel.h"

using namespace flighttest;

namespace {

using W = WarningsDisplay::WarnType;
using RS = FuelSystem::RefuelState;
using Formation = AircraftPhysics::ModeFormation;

// Every test starts from a state in which a request would be accepted: own aircraft and tanker
// airborne at 1500 m, the tanker 300 m ahead, refuelling in flight allowed and the tanks at 30 %.
// A test then spoils one condition or follows the request through.
class MidAirRefuelTest : public ::testing::Test {
protected:
    void SetUp() override {
        probeClip.SetLength(2);
        // The callback runs while own is still being built, so the member ap is null inside it and
        // the physics must be taken from the parameter.
        own = mw.MakePlayerAircraft([&](AircraftPhysics& ap, Rigidbody&) {
            fuel = ap.gameObject()->AddComponent<AircraftFuelSystem>();
            fuel->PhysSystem = &ap;
            auto* anim = ap.gameObject()->AddComponent<Animation>();
            anim->playAutomatically = false;
            anim->AddClip(&probeClip, "Probe");
            fuel->Animation = anim;
            fuel->ProbeAnimClipName = "Probe";
            fuel->ProbeAnimLayer = 2;
        });
        ap = own.b.ap;
        tankerBuilt =
            MakeAircraft(world, [](AircraftPhysics& a, Rigidbody&) { a.InfoPrefabName = "Tanker"; });
        tanker = tankerBuilt.root->AddComponent<AircraftTanker>();
        // The tanker component goes on before the aircraft is woken, so that it takes part in the
        // wake-up.
        Wake(tankerBuilt);
        mw.AddTraffic(tankerBuilt.root, 7, tankerBuilt.ap);
        mw.AddTraffic(own.b.root, 1, ap);
        for (AircraftPhysics* a : {ap, tankerBuilt.ap}) {
            a->IsGrounded = false;
            a->SetGroundDist(1500);
        }
        own.b.root->transform()->SetPosition({0, 1500, 0});
        tankerBuilt.root->transform()->SetPosition({0, 1500, 300});
        fuel->SetCanRefuelInMidAir(true);
        fuel->SetCrtQuantityNormalized(0.3f);
    }
    // This static outlives the fixture; left set, it would carry over into the next test.
    void TearDown() override { Useful::UseFuelingManager = nullptr; }

    void Frames(float seconds) {
        // The half rounds to the nearest frame: 1.4 s gives 70 frames, where plain truncation
        // could lose one to float error.
        for (int i = 0, n = static_cast<int>(seconds / 0.02f + 0.5f); i < n; ++i) {
            // Nobody flies them: they stay airborne as they were put.
            ap->IsGrounded = false;
            ap->SetGroundDist(1500);
            world.Frame(0.02);
        }
    }

    // Members are initialised in this order, and world, warnings and manager all draw on mw, so it
    // has to stay first. The manager therefore exists before SetUp runs.
    MissionWorld mw;
    World& world = mw.world;
    WarningsPanel warnings{world};
    FuelingManager* manager = world.Create("Fueling")->AddComponent<FuelingManager>();
    AnimationClip probeClip{"Probe"};
    MissionWorld::Flown own;
    AircraftPhysics* ap = nullptr;
    AircraftFuelSystem* fuel = nullptr;
    Built tankerBuilt;
    AircraftTanker* tanker = nullptr;
};

TEST_F(MidAirRefuelTest, ARequestThatCannotBeServedInFlightRaisesItsWarning) {
    struct Case {
        const char* name;
        bool capable;
        float fraction;
        bool wreck;
        W warning;
    } cases[] = {
        {"not able to refuel in flight", false, 0.3f, false, W::CantRefuelInFlight},
        {"full", true, 0.995f, false, W::NoNeedToRefuel},
        {"a wreck", true, 0.3f, true, W::CantRefuelInThisState},
    };
    // The cases share one aircraft, so each sets all three inputs again. The display is relinked
    // before each request because Shown() must hold exactly one warning, not the previous case's
    // as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fuel->SetCanRefuelInMidAir(c.capable);
        fuel->SetCrtQuantityNormalized(c.fraction);
        ap->IsMostlyDestroyed = c.wreck;
        warnings.display->LinkToWarningsSource(nullptr, true);
        fuel->RequestRefuelFromNearest();
        EXPECT_EQ(warnings.Shown(), std::vector<W>{c.warning});
        EXPECT_EQ(fuel->RefuelStatus(), RS::None);
        EXPECT_FALSE(manager->IsAssigned(tanker));
    }
}

TEST_F(MidAirRefuelTest, TheTankerIsFollowedUntilTheEndAndTheProbeGoesOutAndBack) {
    // The request takes effect within the call: supplier, both statuses, the manager's assignment
    // and the formation are checked before a frame has run.
    fuel->RequestRefuelFromNearest();
    EXPECT_TRUE(warnings.Shown().empty());
    EXPECT_EQ(fuel->RefuelStatus(), RS::AirPreparing);
    EXPECT_EQ(fuel->Supplier(), tanker);
    EXPECT_EQ(tanker->refuelStatus, RS::AirPreparing);
    EXPECT_TRUE(manager->IsAssigned(tanker));
    EXPECT_EQ(ap->FormationMode(), Formation::Follow);
    AnimationState* probe = fuel->ProbeAnimState();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->layer, 2);
    EXPECT_FLOAT_EQ(probe->speed, 1) << "played out";

    // The tanker has lost its receiver: it is asked to take it on again.
    tanker->refuelStatus = RS::AirDisconnected;
    // One frame is enough for the fuel system to take over the tanker's status and to be its
    // receiver again.
    Frames(0.02f);
    EXPECT_EQ(fuel->RefuelStatus(), RS::AirDisconnected);
    EXPECT_EQ(tanker->Receiver(), fuel);

    // Stopping frees the tanker at once, but the own status stays in AirFinishing while the probe
    // plays back and the formation runs out.
    fuel->StopRefuel(false);
    EXPECT_EQ(fuel->RefuelStatus(), RS::AirFinishing);
    EXPECT_EQ(fuel->Supplier(), nullptr);
    EXPECT_FALSE(manager->IsAssigned(tanker));
    EXPECT_EQ(ap->FormationMode(), Formation::FollowThenCancel);
    EXPECT_FLOAT_EQ(probe->speed, -1) << "played back";
    // Brackets the length of the finishing phase: still running after 70 frames, over after 10
    // more, so it ends between 1.4 and 1.6 s.
    Frames(1.4f);
    EXPECT_EQ(fuel->RefuelStatus(), RS::AirFinishing);
    Frames(0.2f);
    EXPECT_EQ(fuel->RefuelStatus(), RS::None);
}

TEST_F(MidAirRefuelTest, ATankerDestroyedOnTheWayEndsTheRefuellingAtOnce) {
    fuel->RequestRefuelFromNearest();
    ASSERT_EQ(fuel->RefuelStatus(), RS::AirPreparing);
    // Unlike StopRefuel(false), a destroyed tanker leaves no finishing phase: the next frame goes
    // straight to None.
    tanker->refuelStatus = RS::AirDestroyed;
    Frames(0.02f);
    EXPECT_EQ(fuel->RefuelStatus(), RS::None);
    EXPECT_EQ(fuel->Supplier(), nullptr);
    EXPECT_FALSE(manager->IsAssigned(tanker));
}

TEST_F(MidAirRefuelTest, AWingMalfunctionThatRefusesTheFormationRefusesTheRefuellingAndStopsAtOnce) {
    ap->SetMalfunction(Damageable::DamageType::LeftWing, 0, -1);
    // The refusal comes from the formation, so this checks that nothing stays half done: no
    // supplier, no assignment in the manager, no formation mode.
    fuel->RequestRefuelFromNearest();
    EXPECT_EQ(warnings.Shown(), std::vector<W>{W::CantRefuelInThisState});
    EXPECT_EQ(fuel->RefuelStatus(), RS::None);
    EXPECT_EQ(fuel->Supplier(), nullptr);
    EXPECT_FALSE(manager->IsAssigned(tanker));
    EXPECT_EQ(ap->FormationMode(), Formation::None);
}

}  // namespace
