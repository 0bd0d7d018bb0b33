// What other code reaches through a mission: its records, their objects, its controllables.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "foundation/PhysSystem.h"
#include "foundation/StaticPhysSystem.h"
#include "tests/missions/MissionsFixture.h"

using namespace engine;
using namespace missionstest;
using MsObj = Mission::MsObj;
using Type = Mission::MsTypeParam;

namespace {

// Each test gets a fresh world holding a manager and one mission, L-01, listed in Missions and
// initialised, but never started. Tests add records through Record, bodies through Body, or fill
// MissionObjects and Prefabs directly, and then query the mission. As gtest builds the fixture
// anew for each test, the records and the current controllable do not carry over.
class MissionLookupsTest : public ::testing::Test {
protected:
    MissionLookupsTest() {
        GameObject* go = world.Create("Missions");
        manager = go->AddComponent<MissionsManager>();
        mission = world.Create("L-01", go->transform())->AddComponent<Mission>();
        mission->MissionCode = "L-01";
        manager->Missions.emplace_back(mission);
        // Comes after the code is set and the manager's list is filled, so the initialisation can
        // already see both.
        mission->OneTimeInit(manager, nullptr);
    }
    // A record with an object of its own.
    GameObject* Record(int uniqueId, const char* description) {
        GameObject* go = world.Create(description);
        // The object is assigned through the reference that Add returns, so it lands in the stored
        // record and not in the temporary passed in.
        MsObj& rec = mission->MissionObjects.Add(MsObj(uniqueId, description));
        rec.GameObjReference = go;
        return go;
    }
    // The seat is tied to its body but unknown to the mission until a test passes it to
    // AddControllable.
    Seat* Body(const char* name) {
        GameObject* go = world.Create(name);
        auto* body = go->AddComponent<StaticPhysSystem>();
        auto* seat = go->AddComponent<Seat>();
        seat->SetPhysSystem(body);
        return seat;
    }

    World world;
    MissionsManager* manager = nullptr;
    Mission* mission = nullptr;
};

TEST_F(MissionLookupsTest, RecordsAreFoundByIdDescriptionAndObject) {
    GameObject* truck = Record(3, "Truck");
    GameObject* tanker = Record(8, "Tanker");
    // With ids 3 and 9 both named "Truck", the lookup by description answers 3, the earlier one in
    // the list.
    mission->MissionObjects.Add(MsObj(9, "Truck"));  // a second record of the same name comes later
    EXPECT_EQ(mission->GetMissionObject(8)->Description, "Tanker");
    EXPECT_EQ(mission->GetMissionObject("Truck")->UniqueId, 3);
    EXPECT_EQ(mission->GetMissionObject(tanker)->UniqueId, 8);
    EXPECT_EQ(mission->GetMissionGameObject(3), truck);
    EXPECT_EQ(mission->GetMissionGameObject(9), nullptr);   // a record without object
    EXPECT_EQ(mission->GetMissionGameObject(-1), nullptr);  // negative ids name nothing
    EXPECT_EQ(mission->GetMissionObject(42), nullptr);
    EXPECT_EQ(mission->GetMissionObject(world.Create("Stray")), nullptr);

    // Only the tanker gets a Seat. The truck has an object without one and record 9 has no object,
    // so the plural lookup has to step over both to count 1.
    tanker->AddComponent<Seat>();
    EXPECT_NE(mission->GetComponentOfMissionObject<Seat>(8), nullptr);
    EXPECT_EQ(mission->GetComponentOfMissionObject<Seat>(3), nullptr);
    EXPECT_EQ(mission->GetComponentsOfMissionObjects<Seat>().size(), 1u);
}

TEST_F(MissionLookupsTest, StepsThroughTheRecordsWrapAtBothEnds) {
    // Ids 0, 10 and 20 stand at indexes 0, 1 and 2, so an id mistaken for an index would show.
    for (int id : {0, 1, 2}) mission->MissionObjects.Add(MsObj(id * 10, "R"));
    int index = 2;
    // The index is passed by reference and moved before the record is read: from 2 it wraps to 0,
    // then goes to 1, which holds id 10.
    EXPECT_EQ(mission->GetNextMissionObject(index)->UniqueId, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(mission->GetNextMissionObject(index)->UniqueId, 10);
    index = 0;
    EXPECT_EQ(mission->GetPrevMissionObject(index)->UniqueId, 20);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(mission->GetPrevMissionObject(index)->UniqueId, 10);
    EXPECT_EQ(index, 1);
}

TEST_F(MissionLookupsTest, SteppingThroughAMissionWithoutRecordsAnswersNone) {
    int index = 0;
    EXPECT_EQ(mission->GetNextMissionObject(index), nullptr);
    EXPECT_EQ(mission->GetPrevMissionObject(index), nullptr);
    // With no records there is nothing to wrap to, so the caller's index keeps its value.
    EXPECT_EQ(index, 0);
}

TEST_F(MissionLookupsTest, UserControlledZeroMakesTheBodyCurrentAndFirstOthersFollow) {
    Seat* second = Body("Second");
    Seat* first = Body("First");
    // Number 3 registers the body without making it current. Number 0 then selects the other body
    // and puts it ahead, although it was added later.
    mission->AddControllable(second, 3);
    EXPECT_EQ(mission->CrtControllable(), nullptr);
    mission->AddControllable(first, 0);
    EXPECT_EQ(mission->CrtControllable(), first);
    ASSERT_EQ(mission->Controllables().Count(), 2);
    EXPECT_EQ(mission->Controllables()[0].get(), first);
    EXPECT_EQ(mission->Controllables()[1].get(), second);
    EXPECT_EQ(mission->IdxCrtControllable(), 0);
    EXPECT_EQ(mission->GetControllableOfPhysSystem(second->GetPhysSystem()), second);
    EXPECT_EQ(mission->GetControllableOfPhysType(PhysTypeSystem::Aircraft), nullptr);
}

TEST_F(MissionLookupsTest, SelectingACurrentBodyBringsItToTheFrontOfTheBodies) {
    Seat* a = Body("A");
    Seat* b = Body("B");
    Seat* c = Body("C");
    mission->AddControllable(a, 0);
    mission->AddControllable(b, 1);
    mission->AddControllable(c, 1);
    mission->PrepareBeforeMission();  // fills the bodies in controllable order
    ASSERT_EQ(mission->PhysControllables().size(), 3u);

    mission->SelectCrtControllable(c);
    EXPECT_EQ(mission->CrtControllable(), c);
    // The index counts in Controllables, which keeps its order a, b, c; only the list of bodies is
    // rearranged.
    EXPECT_EQ(mission->IdxCrtControllable(), 2);
    // Swapped with the one at the front, the others stay.
    EXPECT_EQ(mission->PhysControllables()[0].get(), c->GetPhysSystem());
    // A swap turns a, b, c into c, b, a. Moving c to the front and shifting the rest would give c,
    // a, b.
    EXPECT_EQ(mission->PhysControllables()[1].get(), b->GetPhysSystem());
    EXPECT_EQ(mission->PhysControllables()[2].get(), a->GetPhysSystem());

    // The plain set leaves the bodies in place.
    mission->SetCrtControllable(b);
    EXPECT_EQ(mission->PhysControllables()[0].get(), c->GetPhysSystem());
}

TEST_F(MissionLookupsTest, TheUserAircraftIsTheFirstUserControlledRecordMadeFromAnAircraft) {
    // A record's third argument is an index into this table: 0 is the vehicle, 1 the aircraft.
    manager->Prefabs = {
        {"Truck", "Templates/Truck", MissionsManager::PrefabType::Vehicle, 0},
        {"TwinTurboprop", "Templates/TwinTurboprop", MissionsManager::PrefabType::Aircraft, 1}};
    EXPECT_TRUE(mission->UserAircraftPrefab().IsEmpty());
    // Two records miss one condition each: the truck is user controlled but a vehicle, the parked
    // plane an aircraft without UserControlled. The third meets both, with the parameter in second
    // place and a value other than 0.
    MsObj truck(0, "Truck", 0, false);
    truck.Params = {{Type::UserControlled, "0"}};
    MsObj parkedPlane(1, "TwinTurboprop", 1, false);
    MsObj plane(2, "TwinTurboprop", 1, false);
    plane.Params = {{Type::Livery, "1"}, {Type::UserControlled, "1"}};
    mission->MissionObjects.Add(truck);
    mission->MissionObjects.Add(parkedPlane);
    mission->MissionObjects.Add(plane);
    EXPECT_EQ(mission->UserAircraftPrefab().Name, "TwinTurboprop");
}

TEST_F(MissionLookupsTest, ATableEntryNamingNoResourceIsLoggedWithMissionAndRecord) {
    manager->Prefabs = {{"Ghost", "Templates/NoSuchThing", MissionsManager::PrefabType::Aircraft, 1}};
    LogCapture log;
    MsObj rec(5, "Ghost plane", 0, false);
    EXPECT_EQ(mission->LoadRecordTemplate(rec), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Mission 'L-01', record 5 'Ghost plane': template 'Ghost' names no resource "
                             "'Templates/NoSuchThing'; not created"));
    // The table has one entry, so index 0 is its only valid one and 4 is reported, not read.
    MsObj outside(6, "Nothing", 4, false);
    EXPECT_EQ(mission->LoadRecordTemplate(outside), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "record 6 'Nothing': template index 4 is not in the table"));
}

}  // namespace
