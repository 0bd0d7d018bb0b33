// An airport on an island: its set-up (taxiway links, extent, perimeter), its stands by group and in
// turn, the use marks, free parking, stand names, the perimeter and the on-or-approaching state.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "flight/AircraftPhysics.h"
#include "tests/world/AirportFixture.h"
#include "world/IslandGrid.h"
#include "world/paths/TransitionPoint.h"

namespace {

using V3 = engine::Vector3;
using Loc = Airport::SpecialLocType;

// An inactive island with one airport, completed by each test before Begin activates it. Paths,
// areas, taxiways and grid parameters that the set-up reads must be in place by then. The runway
// comes from the base fixture and lies along the world's X axis from the origin, far from the
// airport at (1500, 0, 2000), so runway checks and perimeter checks use quite different positions.
class AirportTest : public AirportFixture {
protected:
    // First argument of the use marks: for a stand, parent and child are a group and its entry;
    // for the other two, a runway and its direction, 0 main and 1 back.
    static constexpr int kStand = 0, kRunwayEnd = 1, kApproach = 2;
    // Last argument of the same call. Only the first leaves the marks as they were; the other two
    // change them.
    static constexpr int kVerify = 0, kMark = 1, kUnmark = 2;

    // An island at (1000, 0, 2000) whose grid object "AirportA" reaches 3000 m; the airport 500 m east of
    // it, with the runway of the fixture along +X, four stands and a perimeter 1200 m by 400 m.
    void SetUp() override {
        engine::GameObject* cam = world.Create("MainCamera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        islandObj = world.Create("Island");
        // Kept inactive while the parts are added, so the set-up cannot run on a half-built
        // airport.
        islandObj->SetActive(false);
        islandObj->transform()->SetPosition(V3(1000, 0, 2000));
        island = islandObj->AddComponent<IslandGrid>();
        engine::GameObject* go = world.Create("AirportA", islandObj->transform());
        go->transform()->SetLocalPosition(V3(500, 0, 0));
        airport = go->AddComponent<Airport>();
        airport->NameAsIslandGrid = "AirportA";
        IslandGrid::GridObject obj;
        // The object's name followed by its distance; without the number the airport gets no
        // usable perimeter.
        obj.Params = "AirportA 3000";
        obj.LODVersions.emplace_back(go);
        island->GridObjects.push_back(obj);

        runway = LayRunway(1000, 22.5f, 3);
        airport->Runways.emplace_back(runway);
        // Each vector holds x, heading in degrees and z, so its y is an angle and not a height.
        airport->LocAircraftStandsXZRotY = {V3(10, 0, 20), V3(30, 90, 20), V3(50, 180, 20), V3(70, 270, 20)};
        airport->LocVehiclesStandsXZRotY = V3(90, 45, 25);
        // Stand 1 belongs to the first two groups and stand 3 to the last two. Several tests rely
        // on this overlap to tell a stand's own index from its place in a group.
        airport->LocAssignments = {Group(Loc::Apron_A, {0, 1}), Group(Loc::Terminal_A, {2, 3, 1}),
                                   Group(Loc::Apron_B, {3})};
        perimeterCenter = world.Create("Perimeter", go->transform())->transform();
        // The vector gives half sizes measured from the centre, so the perimeter spans x 900 to
        // 2100 and z 1800 to 2200 in the world.
        airport->Perimeter.push_back(Useful::Area{perimeterCenter, V3(600, 10, 200)});
    }

    static Airport::SpecialLocAssign Group(Loc type, std::vector<int> stands) {
        Airport::SpecialLocAssign g;
        g.LocType = type;
        g.LocIndices = std::move(stands);
        return g;
    }

    // Runs the airport's set-up.
    void Begin() {
        // Activation and a single frame let the set-up run; changes made after this reach the
        // airport only through its own calls.
        islandObj->SetActive(true);
        world.Frame(0.02);
    }

    // Where stand i stands: offsets from the island, on the tarmac (the runway's node less 0.8 m).
    static V3 StandPos(const V3& s) { return V3(1000 + s.x, 0, 2000 + s.z); }

    engine::GameObject* islandObj = nullptr;
    IslandGrid* island = nullptr;
    Airport* airport = nullptr;
    Runway* runway = nullptr;
    engine::Transform* perimeterCenter = nullptr;
};

// Taxiway A serves two roles and must still be listed once, in the order the roles are read. B and
// C give the cases where a change of path names the path itself, a registered path and an unknown
// one. Only the usable changes become transition points, so two are expected from four entries.
TEST_F(AirportTest, TheSetUpListsEachTaxiwayOnceAndLinksThemWhereTheyChangePath) {
    // A: from the apron north to the runway, changing onto its first segment at 0.1.
    Path* a = NewPath(201);
    PathPoint* a0 = Point(a, V3(100, 0.8f, -150), V3::forward, nullptr, Straight);
    PathPoint* a1 = Point(a, V3(100, 0.8f, -60), V3::forward, a0, Straight);
    PathPoint* a2 = Point(a, V3(60, 0.8f, -10), V3::left, a1);
    a->LastSegment()->Params = {{Kind::ChangePath, "101"}, {Kind::ChangePathLoc, "0 0.1"}};
    // B: westwards, joining A wherever it is closest (no heading matches).
    Path* b = NewPath(202);
    PathPoint* b0 = Point(b, V3(300, 0.8f, -100), V3::left, nullptr, Straight);
    PathPoint* b1 = Point(b, V3(150, 0.8f, -100), V3::left, b0, Straight);
    // The first entry names B itself and yields no transition point; the second leads to A, with
    // no location given, so the closest place on A is used.
    b->LastSegment()->Params = {{Kind::ChangePath, "202"}, {Kind::ChangePath, "201"}};
    // C: to a path nobody registered.
    Path* c = NewPath(203);
    Point(c, V3(0, 0.8f, -300), V3::forward, Point(c, V3(0, 0.8f, -400), V3::forward), Straight);
    c->LastSegment()->Params = {{Kind::ChangePath, "999"}};
    // The changes refer to paths by number, so each target must be registered before the set-up
    // looks it up.
    for (Path* p : {mainDir.path, a, b, c}) manager->RegisterUnregisterPrefabPath(p, true);
    runway->TaxiwayToMain = a;
    runway->TaxiwayToBack = b;
    runway->TaxiwayFromMain = a;
    runway->TaxiwayFromBack = c;
    Begin();

    ASSERT_EQ(airport->AllTaxiwayPaths().size(), 3u);
    EXPECT_EQ(airport->AllTaxiwayPaths()[0].get(), a);
    EXPECT_EQ(airport->AllTaxiwayPaths()[1].get(), b);
    EXPECT_EQ(airport->AllTaxiwayPaths()[2].get(), c);
    EXPECT_EQ(airport->TotalNumTaxiwayPoints(), 3 + 2 + 2);

    const auto& tps = airport->TaxiwaysTransPoints();
    ASSERT_EQ(tps.size(), 2u) << "the unknown target is skipped";
    TransitionPoint& toRunway = *tps[0];
    EXPECT_EQ(toRunway.PointRef(), a2);
    EXPECT_EQ(toRunway.SegmentOn(), mainDir.threshold->SegmentsOut.front().get());
    EXPECT_FLOAT_EQ(toRunway.RelLocOnSeg(), 0.1f);
    int i = 0;
    EXPECT_EQ(toRunway.GetAstarChild(i), nullptr) << "the runway's own point is no taxiway's";
    TransitionPoint& toA = *tps[1];
    EXPECT_EQ(toA.PointRef(), b1);
    EXPECT_EQ(toA.SegmentOn(), a0->SegmentsOut.front().get());
    ExpectNear(toA.Position(), V3(100, 0.8f, -100), 0.5f, "B's end projected on A");
    // 150 m along B from x 300 to 150, then 50 m across to A at x 100.
    EXPECT_NEAR(toA.DistToParent(), 200, 0.5f) << "from B's start";
    i = 0;
    EXPECT_EQ(toA.GetAstarChild(i), a1) << "A's next point stays its child";
    (void)a1;
}

// Moving the container shows that the bounds are relative to it: the airport's centre at x 1500,
// less 600 and less 100, gives 800, and in z 2000 less 200 and less 50 gives 1750. The area
// without a transform is reported and leaves the bounds as they are.
TEST_F(AirportTest, TheSetUpMeasuresThePerimeterInContainerSpaceAndReportsAreasWithoutATransform) {
    container->transform()->SetPosition(V3(100, 0, 50));
    airport->Perimeter.push_back(Useful::Area{});
    airport->Obstacles.push_back(Useful::Area{});
    // Capturing must begin before the set-up, which is when the reports are written.
    engine::LogCapture log;
    Begin();
    EXPECT_FLOAT_EQ(airport->XMinCont(), 1500 - 600 - 100);
    EXPECT_FLOAT_EQ(airport->XMaxCont(), 1500 + 600 - 100);
    EXPECT_FLOAT_EQ(airport->ZMinCont(), 2000 - 200 - 50);
    EXPECT_FLOAT_EQ(airport->ZMaxCont(), 2000 + 200 - 50);
    EXPECT_TRUE(log.Contains("Perimeter without Transform at AirportA"));
    EXPECT_TRUE(log.Contains("Obstacle without Transform at AirportA"));
    // The main threshold lies farthest from the airport, beyond half the runway's length.
    EXPECT_NEAR(airport->MaxExtent(), (V3(0, 0.8f, 0) - V3(1500, 0, 2000)).magnitude(), 0.01f);
}

// An index of -1 takes the next stand from a counter inside the airport, while a given index
// bypasses it. After the fourth stand the counter stays exhausted and the call answers -1 with a
// zero position, until the reset starts it at stand 0 again.
TEST_F(AirportTest, StandsInTurnRunOutUntilTheCounterIsReset) {
    Begin();
    V3 pos, eulers;
    for (int expected : {0, 1, 2, 3}) {
        EXPECT_EQ(airport->GetSpecialLocation(Loc::Stands, pos, eulers, -1), expected);
        ExpectNear(pos, StandPos(airport->LocAircraftStandsXZRotY[static_cast<size_t>(expected)]), 0.001f,
                   "stand");
        EXPECT_FLOAT_EQ(eulers.y, airport->LocAircraftStandsXZRotY[static_cast<size_t>(expected)].y);
    }
    EXPECT_EQ(airport->GetSpecialLocation(Loc::Stands, pos, eulers, -1), -1);
    EXPECT_EQ(airport->GetSpecialLocation(Loc::Stands, pos, eulers, -1), -1) << "no wrap";
    EXPECT_EQ(pos, V3::zero);
    EXPECT_EQ(airport->GetSpecialLocation(Loc::Stands, pos, eulers, 2), 2) << "by index still";
    airport->ResetSpecialLocationsIndices();
    EXPECT_EQ(airport->GetSpecialLocation(Loc::Stands, pos, eulers, -1), 0);
}

// For a group the index picks an entry, but the result is the stand's own number: entry 2 of
// Terminal_A, which lists 2, 3 and 1, answers 1. For a runway the index picks the runway, and
// success answers 1.
TEST_F(AirportTest, SpecialLocationsByKind) {
    Begin();
    V3 takeoff, takeoffEulers;
    // The expected position is asked of the runway itself, so this case checks that the airport
    // passes its answer on.
    runway->GetTakeoffPos(true, takeoff, takeoffEulers, 0);
    struct Case {
        const char* name;
        Loc type;
        int idxLoc;
        int result;
        V3 pos;
    } cases[] = {
        {"take-off on runway 0", Loc::RunwayMainDir, 0, 1, takeoff},
        {"no runway 1", Loc::RunwayBackDir, 1, -1, V3::zero},
        {"a negative runway", Loc::FarApproachMainDir, -1, -1, V3::zero},
        {"a group with -1 gives its first stand", Loc::Terminal_A, -1, 2, StandPos(V3(50, 0, 20))},
        {"a group's third entry", Loc::Terminal_A, 2, 1, StandPos(V3(30, 0, 20))},
        {"beyond the group", Loc::Terminal_A, 3, -1, V3::zero},
        {"a kind without a group", Loc::Hangar_A, 0, -1, V3::zero},
        {"the fire station is never found", Loc::FireStation, 0, -1, V3::zero},
        {"nor the park lot", Loc::ParkLot, -1, -1, V3::zero},
        {"the vehicle stand whatever the index", Loc::ParkApron, 7, 0, StandPos(V3(90, 0, 25))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Non-zero on entry, so a failed lookup has to clear both to pass.
        V3 pos(1, 2, 3), eulers(4, 5, 6);
        EXPECT_EQ(airport->GetSpecialLocation(c.type, pos, eulers, c.idxLoc), c.result);
        ExpectNear(pos, c.pos, 0.001f, "position");
        if (c.result < 0) {
            EXPECT_EQ(eulers, V3::zero);
        }
    }
    V3 pos, eulers;
    // This form counts through the entries of all groups in list order: 0 and 1 are Apron_A, 2 to
    // 4 Terminal_A and 5 Apron_B. Counters 3 and 5 both give stand 3, and 6 is past the last
    // entry.
    EXPECT_EQ(airport->GetSpecialLocation(pos, eulers, 0), 0) << "Apron_A's first";
    EXPECT_EQ(airport->GetSpecialLocation(pos, eulers, 3), 3) << "Terminal_A's second";
    EXPECT_EQ(airport->GetSpecialLocation(pos, eulers, 5), 3) << "Apron_B's first";
    EXPECT_EQ(airport->GetSpecialLocation(pos, eulers, 6), Airport::CounterPastLastGroup);
    EXPECT_EQ(pos, V3::zero);
}

// The cases run in order on one set of marks, so each depends on those before it. A stand's mark
// belongs to the stand and not to the group entry: entry 1 of group 0 and entry 2 of group 1 are
// both stand 1, so either marks or clears the other.
TEST_F(AirportTest, UseMarksCoverStandsRunwayEndsAndApproachesEachInItsSlot) {
    Begin();
    struct Case {
        const char* name;
        int kind, parent, child, op;
        bool result;
    } cases[] = {
        {"a free stand", kStand, 0, 1, kVerify, true},
        {"marking it", kStand, 0, 1, kMark, true},
        {"marking it again", kStand, 0, 1, kMark, false},
        {"the same stand through the other group", kStand, 1, 2, kVerify, false},
        {"clearing it through that group", kStand, 1, 2, kUnmark, true},
        {"free again", kStand, 0, 1, kVerify, true},
        {"the back end of runway 0", kRunwayEnd, 0, 1, kMark, true},
        {"its approach is a slot of its own", kApproach, 0, 1, kVerify, true},
        {"the end marked stays marked", kRunwayEnd, 0, 1, kVerify, false},
        {"a direction above 1", kRunwayEnd, 0, 2, kVerify, false},
        {"a runway beyond the last", kApproach, 1, 0, kVerify, false},
        {"a negative group", kStand, -1, 0, kVerify, false},
        {"an entry beyond the group", kStand, 2, 1, kVerify, false},
    };
    // An index outside its range answers false just as a taken slot does, so false alone does not
    // mean occupied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(airport->CheckAvailableSpecialLocation(c.kind, c.parent, c.child, c.op), c.result);
    }
    int parent, child;
    // Finding a free slot also marks it. The first call takes the main end, so the second finds
    // both ends taken and sets parent and child to -1.
    ASSERT_TRUE(airport->GetAvailableSpecialLocation(kRunwayEnd, parent, child));
    EXPECT_EQ(parent, 0);
    EXPECT_EQ(child, 0) << "the main direction, the back one being marked";
    EXPECT_FALSE(airport->GetAvailableSpecialLocation(kRunwayEnd, parent, child));
    EXPECT_EQ(parent, -1);
    EXPECT_EQ(child, -1);
    airport->ResetUsedSpecialLocationsStatus();
    EXPECT_TRUE(airport->CheckAvailableSpecialLocation(kRunwayEnd, 0, 1, kVerify));
}

// With the last argument true, the position passed in is where the search starts, and it is
// overwritten with the stand found. Each success marks its stand, so every later call in this test
// sees fewer free ones.
TEST_F(AirportTest, FreeParkingTakesTheFirstFreeStandOrTheNearestAndMarksIt) {
    Begin();
    int g, e;
    V3 pos, eulers;
    airport->CheckAvailableSpecialLocation(kStand, 0, 0, kMark);
    airport->CheckAvailableSpecialLocation(kStand, 0, 1, kMark);
    ASSERT_TRUE(airport->GetFreeParkingSpotLocation(g, e, pos, eulers, false));
    EXPECT_EQ(g, 1) << "Apron_A is full: the next group's first free stand";
    EXPECT_EQ(e, 0);
    ExpectNear(pos, StandPos(V3(50, 0, 20)), 0.001f, "stand 2");

    airport->ResetUsedSpecialLocationsStatus();
    // Both stands are 10 m away in x and 20 m in z, so only the listing order decides.
    pos = StandPos(V3(60, 0, 40));  // as near to stand 2 as to stand 3: the first of equals
    ASSERT_TRUE(airport->GetFreeParkingSpotLocation(g, e, pos, eulers, true));
    EXPECT_EQ(g, 1);
    EXPECT_EQ(e, 0);
    // Stand 2 is now taken, leaving stand 3 the nearest at 10 m; it is reported through
    // Terminal_A, the first group that lists it, and not through Apron_B.
    pos = StandPos(V3(60, 0, 20));
    ASSERT_TRUE(airport->GetFreeParkingSpotLocation(g, e, pos, eulers, true));
    EXPECT_EQ(g, 1) << "stand 3, first listed in Terminal_A";
    EXPECT_EQ(e, 1);
    // Stands 0 and 1 are the last free ones; after these two calls nothing is left for the failing
    // search below.
    for (int left = 0; left < 2; ++left) airport->GetFreeParkingSpotLocation(g, e, pos, eulers, false);
    V3 unchanged(5, 5, 5);
    pos = unchanged;
    EXPECT_FALSE(airport->GetFreeParkingSpotLocation(g, e, pos, eulers, true));
    EXPECT_EQ(g, -1);
    EXPECT_EQ(pos, unchanged);

    // A lookup by group and entry ignores the marks: stand 3 is taken by now and is still found.
    // Unlike the free search, which leaves the position alone when it fails, this call sets it to
    // zero.
    ASSERT_TRUE(airport->GetParkingSpotLocation(2, 0, pos, eulers));
    ExpectNear(pos, StandPos(V3(70, 0, 20)), 0.001f, "Apron_B's stand");
    EXPECT_FALSE(airport->GetParkingSpotLocation(2, 1, pos, eulers));
    EXPECT_EQ(pos, V3::zero);
}

// The name comes from the kind, with its underscore shown as a space, and the entry counted from
// one. Given a group number, an index outside the list gives an empty name; given a kind, no such
// group needs to exist, as with Hangar_C.
TEST_F(AirportTest, StandNamesAreTheGroupsKindUpperCasedWithTheEntryFromOne) {
    Begin();
    EXPECT_EQ(airport->GetParkingSpotName(2, 0), "APRON B:1");
    EXPECT_EQ(airport->GetParkingSpotName(1, 2), "TERMINAL A:3");
    EXPECT_EQ(airport->GetParkingSpotName(Loc::Hangar_C, 1), "HANGAR C:2");
    EXPECT_EQ(airport->GetParkingSpotName(3, 0), "");
    EXPECT_EQ(airport->GetParkingSpotName(0, -1), "");
    // Searches for a stand number and answers its place in the group: stand 1 is third in 2, 3, 1,
    // hence 2, and a stand not listed gives -1.
    EXPECT_EQ(airport->LocAssignments[1].FindLocIndexInArray(1), 2);
    EXPECT_EQ(airport->LocAssignments[1].FindLocIndexInArray(0), -1);
}

// With a distance of 0 the airport judges by its own ground alone and names no runway, hence -1 as
// the second value. The third case lies 250 m from the centre in z, past the half size of 200 m.
TEST_F(AirportTest, OnTheAirportsGroundIsUnderTenMetresAboveTheTarmacInsideThePerimeter) {
    Begin();
    struct Case {
        const char* name;
        V3 pos;
        int state;
    } cases[] = {
        {"9.9 m above the tarmac", V3(1500, 9.9f, 2000), Runway::StateOnRunway},
        {"10.1 m above it", V3(1500, 10.1f, 2000), Runway::StateNone},
        {"beyond the perimeter", V3(1500, 1, 2250), Runway::StateNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Useful::DualDataInt r = airport->IsAircraftOnOrApproaching(Grounded(c.pos), 0);
        EXPECT_EQ(r.Data1, c.state);
        EXPECT_EQ(r.Data2, -1);
    }
    // With a distance the runways answer, with their index.
    Useful::DualDataInt r = airport->IsAircraftOnOrApproaching(Grounded(V3(500, 0.8f, 10)), 1000);
    EXPECT_EQ(r.Data1, Runway::StateOnRunway);
    EXPECT_EQ(r.Data2, 0);
}

// The parameters lose their number before Begin, while the perimeter area itself is still there.
// Even the airport's own centre then counts as outside, and an aircraft 1 m above it is not on the
// ground of the airport.
TEST_F(AirportTest, NoPointIsInsideThePerimeterOfAGridObjectWithoutDistances) {
    island->GridObjects[0].Params = "AirportA";
    Begin();
    EXPECT_FALSE(airport->IsInsidePerimeter(V3(1500, 0, 2000)));
    EXPECT_EQ(airport->IsAircraftOnOrApproaching(Grounded(V3(1500, 1, 2000)), 0).Data1, Runway::StateNone);
}

// Covers the calls that take a real aircraft instead of a prepared state. The object stays
// inactive and its grounded flag is set by hand, so no physics step is needed; 3 m off the centre
// line is well within the half width of 22.5 m.
TEST_F(AirportTest, AnAircraftStandingOnTheRunwayIsOnIt) {
    Begin();
    engine::GameObject* go = world.Create("Aircraft");
    go->SetActive(false);
    auto* aircraft = go->AddComponent<AircraftPhysics>();
    go->transform()->SetPosition(V3(400, 1.5f, -3));
    aircraft->IsGrounded = true;
    EXPECT_EQ(runway->IsAircraftOnOrApproaching(*aircraft, 0, 15), Runway::StateOnRunway);
    Useful::DualDataInt r = airport->IsAircraftOnOrApproaching(*aircraft, 500);
    EXPECT_EQ(r.Data1, Runway::StateOnRunway);
    EXPECT_EQ(r.Data2, 0);
}

// A runway is recognised by either of its paths, given as a pointer or by number, and the
// direction comes back as 0 for main, 1 for back and -1 for neither. For the nearest runway, false
// demands that the point lies between the runway's ends, so x 2000 finds nothing beside a runway
// 1000 m long, and true drops that demand.
TEST_F(AirportTest, RunwaysAreKnownByTheirPathsAndTheNearestIsTheOneBesideThePoint) {
    Begin();
    int dir = 5;
    EXPECT_EQ(airport->IsOwnRunway(backDirection.path, dir), 0);
    EXPECT_EQ(dir, 1);
    EXPECT_EQ(airport->IsOwnRunway(101, dir), 0);
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(airport->IsOwnRunway(999, dir), -1);
    EXPECT_EQ(dir, -1);
    EXPECT_EQ(airport->GetNearestRunway(V3(500, 0, 40), false), runway);
    EXPECT_EQ(airport->GetNearestRunway(V3(2000, 0, 40), false), nullptr) << "beyond its ends";
    EXPECT_EQ(airport->GetNearestRunway(V3(2000, 0, 40), true), runway) << "the only one, unchecked";

    // Laying a second runway overwrites the fixture's record of the first one's directions and
    // reuses the path numbers 101 and 102, so the checks by path have to come before it.
    Runway* second = LayRunway(800);
    airport->Runways.emplace_back(second);
    EXPECT_EQ(airport->GetNearestRunway(V3(900, 0, 40), false), runway) << "only the first reaches 900 m";
    airport->Runways.clear();
    EXPECT_EQ(airport->GetNearestRunway(V3(500, 0, 0), true), nullptr);
}

// Reset looks at the route flags first: at 0 the entry survives, at 3 the schedule is emptied. The
// flags themselves outlast the reset, and 3 answers yes for both local and longer routes.
TEST_F(AirportTest, ResetEmptiesTheScheduleOnlyOfAnAirportWithTraffic) {
    Begin();
    airport->AddScheduledTraffic(nullptr, 100, 200, 0);
    airport->FlagTrafficRoutes = 0;
    airport->Reset();
    EXPECT_EQ(airport->TrafficSchedule().size(), 1u);
    airport->FlagTrafficRoutes = 3;
    airport->Reset();
    EXPECT_TRUE(airport->TrafficSchedule().empty());
    EXPECT_TRUE(airport->HasLocalTrafficRoutes());
    EXPECT_TRUE(airport->HasLongerTrafficRoutes());
}

}  // namespace
