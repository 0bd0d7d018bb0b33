// The fuel tank: drained by its body's rate, with fuel added or taken by others applied at the drain; its
// reserve, endurance and range; auxiliary tanks; a ground vehicle's burn; and the refuelling requests with
// their refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cargo/FuelStation.h"
#include "cargo/FuelingManager.h"
#include "engine/core/World.h"
#include "flight/AircraftFuelSystem.h"
#include "flight/AircraftPhysics.h"
#include "flight/FuelSystem.h"
#include "foundation/PhysSystem.h"
#include "ground/VehiclePhysics.h"
#include "tests/flight/AssistTestSupport.h"
#include "tests/flight/WarningsPanel.h"

using namespace engine;
using flighttest::WarningsPanel;

namespace {

using W = WarningsDisplay::WarnType;
using RS = FuelSystem::RefuelState;

// A body burning a set rate, at a set speed and height.
class BurningBody : public PhysSystem {
public:
    // GetConsumptionRate returns this unchanged, so with ConsRateFull at 1 a rate of 1 reads as a
    // normalized burn of 1.
    float rate = 0;
    float groundDist = 0;
    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Vehicle; }
    Vector3 Dimensions() const override { return {1, 1, 1}; }
    float GroundDist() const override { return groundDist; }
    // Ignores the tank it is asked about, so any burn a test sees comes from rate and from fuel
    // added or taken, not from throttle.
    float GetConsumptionRate(FuelSystem*) override { return rate; }
};

// A supplier that will not take the receiver on.
class RefusingSupplier : public FuelSupplier {
public:
    bool PrepTransferFuelTo(::FuelSystem*) override { return false; }
};

}  // namespace

ENGINE_COMPONENT(BurningBody);
ENGINE_COMPONENT(RefusingSupplier);

namespace {

// A tank on a body, in a world of its own: idle 0.1, full 1 unit/s, 1000 units, unless the test changes
// them before the tank starts.
template <class Body = BurningBody, class Fuel = FuelSystem>
struct Tank {
    World world;
    GameObject* go = nullptr;
    Body* body = nullptr;
    Fuel* fuel = nullptr;
    // The body and the tank are assembled under an inactive holder. Setup overwrites the defaults
    // while nothing has started yet, and activating the holder last starts both with the final
    // values. A change made after construction, such as rate, comes after that start.
    explicit Tank(const std::function<void(Fuel&, Body&)>& setup = {}) {
        world.MakeCurrent();
        GameObject* holder = world.Create("Holder");
        holder->SetActive(false);
        go = world.Create("Body", holder->transform());
        body = go->AddComponent<Body>();
        fuel = go->AddComponent<Fuel>();
        fuel->PhysSystem = body;
        fuel->Capacity = 1000;
        fuel->ConsRateIdle = 0.1f;
        fuel->ConsRateFull = 1;
        fuel->Intake = world.Create("Intake", go->transform());
        if (setup) setup(*fuel, *body);
        holder->SetActive(true);
    }
};

TEST(FuelSystemTest, AddedFuelCountsAgainstTheBurnAndTheShareStaysWithinTheTank) {
    Tank<> t;
    FuelSystem* fuel = t.fuel;
    t.body->rate = 1;
    fuel->SetCrtQuantityNormalized(0.5f);
    // This only queues the 50 units; the quantity changes at the next Drain. The change is divided
    // by the step to give a rate: 50 / 0.02 = 2500 units/s, taken from the burn of 1, which makes
    // -2499.
    fuel->ModifyFuelQuantity(50);
    fuel->Drain(0.02f);
    EXPECT_NEAR(fuel->CrtConsRateNormalized(), 1 - 2500, 1e-2f) << "a transfer shows as a negative burn";
    EXPECT_NEAR(fuel->CrtQuantity(), 500 + 50 - 0.02f, 1e-3f);
    fuel->Drain(0.02f);
    EXPECT_NEAR(fuel->CrtConsRateNormalized(), 1, 1e-6f) << "applied once";
    // Five times the capacity in either direction, so the share has to stop at exactly 1 and then
    // at exactly 0.
    fuel->ModifyFuelQuantity(5000);
    fuel->Drain(0.02f);
    EXPECT_EQ(fuel->CrtQuantityNormalized(), 1);
    fuel->ModifyFuelQuantity(-5000);
    fuel->Drain(0.02f);
    EXPECT_EQ(fuel->CrtQuantityNormalized(), 0);
    // The throttle is squared before it is spread between idle and full: 0.9 gives 0.81, so the
    // rate is 0.1 + 0.9 * 0.81 = 0.829 units/s.
    EXPECT_NEAR(fuel->LerpConsumptionRate(0.9f), 0.1f + 0.9f * 0.81f, 1e-6f);
}

TEST(FuelSystemTest, TheReserveIsFiveMinutesAt81PercentAndTenMinutesNeedTwiceIt) {
    Tank<> t;
    // 81 % throttle squared is 0.6561, which makes 0.69049 units/s. Over 300 s that is 207.1
    // units, or 0.2071 of a 1000-unit tank.
    const double reserve = (0.1 + 0.9 * 0.6561) * 300 / 1000;
    EXPECT_NEAR(t.fuel->ReserveFuelFiveMinutesNormalized(), reserve, 1e-6);
    EXPECT_NEAR(reserve, 0.2071, 1e-4);
    // Ten minutes need 2 * 0.2071 = 0.4143 of the tank, so 0.42 lies just above the limit and
    // 0.414 just below it.
    struct Case {
        float fraction;
        bool tenMinutes;
    } cases[] = {{1, true}, {0.42f, true}, {0.414f, false}, {0.2f, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        t.fuel->SetCrtQuantityNormalized(c.fraction);
        EXPECT_EQ(t.fuel->HasTenMinReserveFuel(), c.tenMinutes);
        // The difference is signed and not cut off at zero: at a share of 0.2 it is about -7.1
        // units, and for an empty tank about -207.1.
        EXPECT_NEAR(t.fuel->CrtQuantityMinusFiveMinReserve(), (c.fraction - reserve) * 1000, 1e-3);
    }
}

TEST(FuelSystemTest, AFullTankLastsByTheBurnAt80PercentAtTheCeilingAndGoesAsFarAsThatSpeedTakesIt) {
    Tank<VehiclePhysics> t([](FuelSystem& f, VehiclePhysics& car) {
        car.InfoSpeed80PercentKMH = 72;  // 0.02 km/s
        f.ConsRateMaxAltCoef = 0.65f;
    });
    FuelSystem* fuel = t.fuel;
    const float seconds = fuel->GetEstimatedMovingTime();
    // The squared 80 % throttle is 0.64, so the burn is 0.676 units/s, and the altitude
    // coefficient of 0.65 lowers it to 0.4394. 1000 units then last about 2275.8 s, which at 0.02
    // km/s is roughly 45.5 km.
    EXPECT_NEAR(seconds, 1000 / ((0.1f + 0.9f * 0.64f) * 0.65f), 0.05f);
    EXPECT_NEAR(seconds, 2275.8f, 0.1f);
    EXPECT_NEAR(fuel->GetEstimatedMovingRangeKM(seconds), 0.02f * seconds, 1e-2f);
    fuel->SetCrtQuantityNormalized(0.25f);
    // Endurance follows the fuel left, not the capacity: a quarter of the tank lasts a quarter of
    // the time.
    EXPECT_NEAR(fuel->GetEstimatedMovingTime(), seconds / 4, 0.05f);
}

TEST(FuelSystemTest, AZeroCapacityOrBurnDividesNothingAndLeavesNoNotANumber) {
    // Each row zeroes a divisor: the capacity behind the share and the reserve, or the burn behind
    // the endurance and the normalized rate. An endlessEndurance row must give the largest float
    // rather than infinity.
    struct Case {
        const char* name;
        float capacity, idle, full;
        bool endlessEndurance;
    } cases[] = {
        {"no capacity", 0, 0.1f, 1, false},
        {"no full-throttle burn", 1000, 0, 0, true},
        {"nothing at all", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tank<> t([&](FuelSystem& f, BurningBody&) {
            f.Capacity = c.capacity;
            f.ConsRateIdle = c.idle;
            f.ConsRateFull = c.full;
        });
        t.body->rate = 1;
        // With no capacity, a share worked out from these 50 units would be 50 / 0, so the drain
        // has to cope with it and still leave finite numbers.
        t.fuel->ModifyFuelQuantity(50);
        t.fuel->Drain(0.02f);
        EXPECT_TRUE(std::isfinite(t.fuel->CrtQuantityNormalized()));
        EXPECT_TRUE(std::isfinite(t.fuel->CrtConsRateNormalized()));
        EXPECT_TRUE(std::isfinite(t.fuel->ReserveFuelFiveMinutesNormalized()));
        const float endurance = t.fuel->GetEstimatedMovingTime();
        // Checked for all rows, since zero fuel over zero burn is the case that would give a NaN.
        EXPECT_FALSE(std::isnan(endurance));
        if (c.endlessEndurance) {
            EXPECT_EQ(endurance, std::numeric_limits<float>::max());
        }
    }
}

TEST(FuelSystemTest, AuxiliaryTanksFittedTwiceAddTheirCapacityAndDragOnce) {
    Tank<BurningBody, AircraftFuelSystem> t([](AircraftFuelSystem& f, BurningBody&) {
        f.AuxFuelCapacity = 500;
        f.AuxFuelTanksAddedDrag = 0.3f;
        f.AuxFuelTanksContainer = f.world().Create("AuxTanks", f.transform());
        f.AuxFuelTanksContainer->SetActive(false);
    });
    AircraftFuelSystem* fuel = t.fuel;
    BurningBody* body = t.body;
    fuel->SetCrtQuantityNormalized(0.5f);
    EXPECT_FALSE(fuel->HasAuxFuelTanks());
    // The second call must change nothing. Were it to add again, the capacity would be 2000 and
    // the drag 0.6.
    for (int i = 0; i < 2; ++i) fuel->SetHasAuxFuelTanks(true);
    EXPECT_TRUE(fuel->HasAuxFuelTanks());
    EXPECT_FLOAT_EQ(fuel->Capacity, 1500);
    EXPECT_FLOAT_EQ(body->AdditionalDragFactor, 0.3f);
    // The tank keeps its share of 0.5 while the capacity goes from 1000 to 1500, so the quantity
    // rises from 500 to 750 units.
    EXPECT_FLOAT_EQ(fuel->CrtQuantity(), 750) << "the share stays, the quantity grows";
    // The reserve is the same 207.1 units as before, but measured against the larger tank: 207.1 /
    // 1500 is about 0.138.
    EXPECT_NEAR(fuel->ReserveFuelFiveMinutesNormalized(), fuel->LerpConsumptionRate(0.81f) * 300 / 1500,
                1e-6);
}

TEST(FuelSystemTest, AVehiclesEngineBurnsByItsThrottleStopsWhenDryAndRunsAgainWhenRefuelled) {
    Tank<VehiclePhysics> t;
    VehiclePhysics* car = t.body;
    FuelSystem* fuel = t.fuel;
    using E = VehiclePhysics::EngineState;
    car->ThrottleInput = -0.5f;  // reversing burns too
    // The size of the input counts and not its sign: 0.5 squared is 0.25, so the burn is 0.1 + 0.9
    // * 0.25 = 0.325.
    EXPECT_FLOAT_EQ(car->GetConsumptionRate(fuel), fuel->LerpConsumptionRate(0.5f));
    fuel->SetCrtQuantityNormalized(0);
    // GetConsumptionRate also moves the engine state, so the order of these calls matters. The
    // call that finds the tank empty still returns the burn and sets NOFUEL; the one after it
    // returns 0.
    EXPECT_FLOAT_EQ(car->GetConsumptionRate(fuel), fuel->LerpConsumptionRate(0.5f)) << "the last step burns";
    EXPECT_EQ(car->crtEngineState, E::NOFUEL);
    EXPECT_FLOAT_EQ(car->GetConsumptionRate(fuel), 0);
    struct Case {
        const char* name;
        PhysSystem::MobilityState mobility;
        E after;
    } cases[] = {{"free to drive", PhysSystem::MobilityState::Mobile, E::ON},
                 {"held", PhysSystem::MobilityState::Immobilized, E::OFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car->crtEngineState = E::NOFUEL;
        car->Mobility = c.mobility;
        fuel->SetCrtQuantityNormalized(0.1f);
        // The call that finds fuel again only switches the state and burns nothing. Whether the
        // engine comes back ON or stays OFF depends on the vehicle being free to move.
        EXPECT_FLOAT_EQ(car->GetConsumptionRate(fuel), 0);
        EXPECT_EQ(car->crtEngineState, c.after);
    }
}

// ---- Requests.

class RefuelRequestTest : public ::testing::Test {
protected:
    flighttest::MissionWorld mw;
    // Members are initialised in the order they are declared: mw has to come before this
    // reference, and the reference before the panel and the stations, which use it.
    World& world = mw.world;
    WarningsPanel warnings{world};
    FuelingManager* stations = world.Create("Fueling")->AddComponent<FuelingManager>();

    // The manager lives in this fixture's world, so a pointer left in the static would outlast it
    // and reach the next test.
    void TearDown() override { Useful::UseFuelingManager = nullptr; }

    // Appends to the manager's list, so the order of the calls is the order in the list. That
    // decides between stations at equal distance, because the list is searched from its end.
    FuelSupplier* Station(const Vector3& pos, float range = 30) {
        auto* s = world.Create("Station")->AddComponent<FuelStation>();
        s->transform()->SetPosition(pos);
        s->MaxRange = range;
        stations->FuelStations.emplace_back(s);
        return s;
    }
    // Makes the supplier known through the mission's object list instead of the fueling manager,
    // which is the other place a request looks.
    FuelSupplier* MissionSupplier(const Vector3& pos, int id) {
        GameObject* go = world.Create("Truck " + std::to_string(id));
        go->transform()->SetPosition(pos);
        auto* s = go->AddComponent<FuelSupplier>();
        Mission::MsObj rec;
        rec.UniqueId = id;
        rec.GameObjReference = go;
        mw.mission->MissionObjects.push_back(rec);
        return s;
    }
    // A tank in the same world as the panel.
    FuelSystem* MakeTank(float fraction) {
        // Built inactive like Tank above, but capacity and rates keep the defaults of FuelSystem.
        // The share is set after the start.
        GameObject* holder = world.Create("Holder");
        holder->SetActive(false);
        GameObject* go = world.Create("Receiver", holder->transform());
        body = go->AddComponent<BurningBody>();
        FuelSystem* fuel = go->AddComponent<FuelSystem>();
        fuel->PhysSystem = body;
        fuel->Intake = world.Create("Intake", go->transform());
        holder->SetActive(true);
        fuel->SetCrtQuantityNormalized(fraction);
        return fuel;
    }
    // Belongs to the tank that MakeTank built last, so with two tanks in a test it is the second
    // one's body.
    BurningBody* body = nullptr;
};

TEST_F(RefuelRequestTest, ARequestThatCannotBeServedRaisesItsOneWarningAndChangesNothing) {
    // Each row spoils one condition of an otherwise servable request, so the single warning
    // expected can be put down to that condition.
    struct Case {
        const char* name;
        float fraction;
        float speed, groundDist;
        bool noIntake, destroyed, station;
        W warning;
    } cases[] = {
        {"full", 0.995f, 0, 0, false, false, true, W::NoNeedToRefuel},
        {"no intake", 0.5f, 0, 0, true, false, true, W::CantRefuelInThisState},
        {"a wreck", 0.5f, 0, 0, false, true, true, W::CantRefuelInThisState},
        {"taxiing at 1 m/s", 0.5f, 1, 0, false, false, true, W::CantRefuelInMotion},
        {"no supplier at all", 0.5f, 0, 0, false, false, false, W::NoFuelSupplierNear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuelSystem* fuel = MakeTank(c.fraction);
        if (c.noIntake) fuel->Intake = nullptr;
        body->IsMostlyDestroyed = c.destroyed;
        body->FwdAndBackSpeedAbs = c.speed;
        body->groundDist = c.groundDist;
        // The world is shared by all rows, and a station from an earlier row would otherwise still
        // be on offer in the row without a supplier.
        stations->FuelStations.clear();
        if (c.station) Station(fuel->transform()->position() + Vector3(5, 0, 0));
        // Relinking the display before the request keeps warnings from earlier rows out of the
        // exact comparison below.
        warnings.display->LinkToWarningsSource(nullptr, true);
        fuel->RequestRefuelFromNearest();
        // Compares the whole list, so a second warning beside the expected one fails as well.
        EXPECT_EQ(warnings.Shown(), std::vector<W>{c.warning});
        EXPECT_EQ(fuel->RefuelStatus(), RS::None);
        EXPECT_EQ(fuel->Supplier(), nullptr);
    }
}

TEST_F(RefuelRequestTest, TheNearestAbleSupplierIsAskedAndAtOneDistanceTheFirstMetStays) {
    FuelSystem* fuel = MakeTank(0.5f);
    const Vector3 at = fuel->transform()->position();
    // Three stations at 20, 10 and 10 m: the far one must lose by distance, and the two near ones
    // tie.
    FuelSupplier* farStation = Station(at + Vector3(20, 0, 0));
    FuelSupplier* firstStation = Station(at + Vector3(0, 0, 10));
    FuelSupplier* lastStation = Station(at + Vector3(10, 0, 0));
    (void)farStation;
    (void)firstStation;
    fuel->RequestRefuelFromNearest();
    EXPECT_EQ(fuel->Supplier(), lastStation) << "the last station is met first";
    EXPECT_EQ(fuel->RefuelStatus(), RS::GndPreparing);
    EXPECT_TRUE(fuel->IsOccupied());
    EXPECT_TRUE(warnings.Shown().empty());

    // A mission's own supplier at the same distance is met before every station.
    fuel->StopRefuel(true);
    // The stop has to let go of the supplier, or the next request would not choose afresh.
    ASSERT_EQ(fuel->Supplier(), nullptr);
    FuelSupplier* truck = MissionSupplier(at + Vector3(-10, 0, 0), 4);
    fuel->RequestRefuelFromNearest();
    EXPECT_EQ(fuel->Supplier(), truck);

    // Busy or its own: passed over.
    fuel->StopRefuel(true);
    // The truck won the tie a moment ago, so marking it as transferring is the only reason for the
    // choice to fall back to the last station.
    truck->refuelStatus = RS::GndTransferring;
    fuel->RequestRefuelFromNearest();
    EXPECT_EQ(fuel->Supplier(), lastStation);
}

TEST_F(RefuelRequestTest, ASupplierOutOfReachOrRefusingTellsWhy) {
    struct Case {
        const char* name;
        float range;
        bool refuses;
        W warning;
    } cases[] = {{"out of the station's reach", 5, false, W::NoFuelSupplierNear},
                 {"the transfer refused", 30, true, W::CantRefuelTooClose}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuelSystem* fuel = MakeTank(0.5f);
        stations->FuelStations.clear();
        // Suppliers come from two lists and both have to be empty, so that only this row's
        // supplier can be found.
        mw.mission->MissionObjects.Clear();
        if (c.refuses) {
            GameObject* go = world.Create("Stubborn");
            go->transform()->SetPosition(fuel->transform()->position() + Vector3(10, 0, 0));
            // It stands near enough to be chosen and then declines in PrepTransferFuelTo. The
            // request reports that as too close and keeps no supplier.
            go->AddComponent<RefusingSupplier>();
            Mission::MsObj rec;
            rec.UniqueId = 9;
            rec.GameObjReference = go;
            mw.mission->MissionObjects.push_back(rec);
        } else {
            Station(fuel->transform()->position() + Vector3(10, 0, 0), c.range);
        }
        warnings.display->LinkToWarningsSource(nullptr, true);
        fuel->RequestRefuelFromNearest();
        EXPECT_EQ(warnings.Shown(), std::vector<W>{c.warning});
        EXPECT_EQ(fuel->Supplier(), nullptr);
    }
}

TEST_F(RefuelRequestTest, ATransferMovesWhatTheSlowerSideAllowsUntilOneIsFullOrShort) {
    FuelSystem* receiver = MakeTank(0.99f);
    FuelSystem* supply = MakeTank(0.5f);
    auto* truck = world.Create("Truck")->AddComponent<FuelSupplier>();
    truck->FuelSystem = supply;
    truck->TransferRate = 300;
    // 1000-unit tanks: room for 10 units, 150 asked at the receiver's 100 units/s over 1.5 s.
    EXPECT_EQ(truck->UpdateFuelFlowTransfer(0.05f, receiver, receiver->RefuelRateOnGnd), 1);
    body->rate = 0;
    // The transfer only queues its change on both tanks, so each needs a drain before its quantity
    // moves. The slower side sets 100 units/s, which over 0.05 s is 5 units: 990 becomes 995 and
    // 500 becomes 495.
    receiver->Drain(0.05f);
    supply->Drain(0.05f);
    EXPECT_NEAR(receiver->CrtQuantity(), 995, 1e-2f);
    EXPECT_NEAR(supply->CrtQuantity(), 495, 1e-2f);
    // 150 units are asked for but only 5 still fit; -1 reports that the receiver is full.
    EXPECT_EQ(truck->UpdateFuelFlowTransfer(1.5f, receiver, receiver->RefuelRateOnGnd), -1);
    receiver->Drain(0.02f);
    EXPECT_FLOAT_EQ(receiver->CrtQuantityNormalized(), 1);
    // Leaves 1 unit in the supply against the 100 asked for in one second, which is the shortage
    // that -2 reports.
    supply->SetCrtQuantityNormalized(0.001f);
    receiver->SetCrtQuantityNormalized(0);
    EXPECT_EQ(truck->UpdateFuelFlowTransfer(1, receiver, receiver->RefuelRateOnGnd), -2);
}

}  // namespace
