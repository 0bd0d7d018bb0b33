// The main scene's two airports as authored: where they stand, their runways and approaches over the
// ground, taxi routes from every apron to every runway's start, and their lights drawn at night.
#include <gtest/gtest.h>

#include <limits>
#include <list>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSystem.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "world/Airport.h"
#include "world/IslandGrid.h"
#include "world/Runway.h"
#include "world/TimeWeatherManager.h"
#include "world/WorldContainer.h"
#include "world/paths/Astar.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"
#include "world/paths/TransitionPoint.h"

using namespace engine;

namespace {

// Loads the Main scene into a fresh world for each test and checks its airports against the
// ground, the taxi graph and the renderer. SetUp runs a frame so that the scene's objects have
// started, then keeps raw pointers into that world for the test bodies. RunwayStart and Route
// together turn the taxiways into a search, which the route test repeats for apron after apron and
// in both runway directions. Route writes A* indices into the scene's own points and fills arrays
// held by Astar, so it sets both up again on every call before it searches.
class MainSceneAirportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The capture starts before the load, so errors logged while loading and errors from the
        // first frame both count.
        LogCapture log;
        ASSERT_TRUE(world.GetSystem<SceneSystem>().LoadScene("Main"));
        world.Frame(0.02);
        // The texts are joined because the count alone would not tell which objects complained.
        std::string errors;
        for (const LogEntry& e : log.entries())
            if (e.level == LogLevel::Error) errors += e.text + "\n";
        ASSERT_EQ(log.Count(LogLevel::Error), 0) << errors;
        container = Useful::UseWorldContainer.get();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use these pointers
        // without checking them again.
        ASSERT_NE(container, nullptr);
        ASSERT_EQ(container->Airports.size(), 2u);
        main = container->Airports[0].get();
        archipelago = container->Airports[1].get();
        ASSERT_NE(main, nullptr);
        ASSERT_NE(archipelago, nullptr);
    }

    static bool Down(const Vector3& at, int mask, RaycastHit& hit) {
        // Only x and z of the point matter. The ray starts at y = 5000 and is 10000 long, so it
        // finds surfaces between 5000 and -5000 and reports the first one in the mask.
        return Physics::Raycast(Vector3(at.x, 5000, at.z), Vector3::down, hit, 10000, mask);
    }
    static int Mask(const char* layer) { return 1 << Layers::NameToLayer(layer); }

    // The transition point where a taxiway joins that direction of the runway.
    static TransitionPoint* RunwayStart(const Airport& a, const Runway& r, bool mainDir) {
        // The match is by address: the segment the point lies on must belong to this direction's
        // own path. The first match wins, points on no segment are passed over, and null means
        // that no taxiway joins this direction.
        for (const auto& tp : a.TaxiwaysTransPoints())
            if (tp->SegmentOn() && tp->SegmentOn()->PathParent() == r.DirPath(mainDir)) return tp.get();
        return nullptr;
    }

    // A taxi search as the AI's planning sets it up: every taxiway point, the airport's transition points
    // standing for theirs, and a free source at the stand linked to the nearest point of each taxiway.
    static std::list<Astar::ItemAstar*> Route(const Airport& a, const Vector3& from, Astar::ItemAstar* dest) {
        std::vector<PathPoint*> points;
        for (const auto& path : a.AllTaxiwayPaths())
            for (const auto& p : path->Points())
                if (p) points.push_back(p.get());
        const int n = static_cast<int>(points.size());
        // A point's index is its place in the vector, so this list must not be reordered between
        // here and the search.
        for (int i = 0; i < n; ++i) points[static_cast<size_t>(i)]->SetAstarIndex(i);
        for (const auto& tp : a.TaxiwaysTransPoints()) tp->SetAstarIndex(-1);
        TransitionPoint src(from);
        // The source takes the index after the last point. With 40 points, they hold 0 to 39 and
        // the source holds 40, which is why the arrays below are sized n + 1.
        src.SetAstarIndex(n);
        for (const auto& path : a.AllTaxiwayPaths()) {
            PathPoint* nearest = nullptr;
            // Distances are compared squared, which saves the roots: 300 m becomes 90000. A
            // taxiway whose points all lie 300 m or farther from the stand gets no link.
            float best = 300 * 300;
            for (const auto& p : path->Points()) {
                // An empty slot is given the current best as its distance, so the strict
                // comparison below rejects it before p is dereferenced.
                float sq = p ? Useful::LengthPlanarSq(p->Position() - from) : best;
                // A point without outgoing segments is passed over even if it is the nearest,
                // since the source would gain no segment to continue along.
                if (sq < best && !p->SegmentsOut.empty()) {
                    best = sq;
                    nearest = p.get();
                }
            }
            if (nearest) src.AddChild(nearest);
        }
        // The steps build on each other: room for the nodes, then the nodes, then the search. The
        // indices must already be set, because the points are handed over without them.
        Astar::Step1InitArrays(n + 1);
        for (PathPoint* p : points) Astar::Step2FillNodes(p);
        for (const auto& tp : a.TaxiwaysTransPoints()) Astar::Step2FillNodes(tp.get());
        Astar::Step2FillNodes(&src);
        std::list<Astar::ItemAstar*> route = Astar::Step3Search(n + 1, &src, dest);
        // The check is needed because pop_front on an empty list is undefined. An empty list goes
        // back to the caller as it is and means that no route was found.
        if (!route.empty()) route.pop_front();  // the source goes with this frame
        return route;
    }

    World world;
    WorldContainer* container = nullptr;
    Airport* main = nullptr;
    Airport* archipelago = nullptr;
};

TEST_F(MainSceneAirportsTest, EachIslandHasItsAirportServingTheOtherAsBackup) {
    // Lengths hold one value per runway, while codes hold one per direction in runway order. For
    // the main airport the first runway gives 09R and 27L, and the second, which has no back
    // direction, gives only 27R.
    struct Case {
        const char* name;
        Airport* airport;
        WorldContainer::IslandsEnum island;
        int flag;
        Airport* backup;
        std::vector<std::string> codes;
        std::vector<float> lengths;
    } cases[] = {
        {"main",
         main,
         WorldContainer::IslandsEnum::MainIsland,
         3,
         archipelago,
         {"09R", "27L", "27R"},
         {2200, 1000}},
        {"archipelago", archipelago, WorldContainer::IslandsEnum::Archipelago, 1, main, {"09", "27"}, {1600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.airport->Island(), container->Islands[static_cast<int>(c.island)].get());
        ASSERT_NE(c.airport->GridObj(), nullptr) << "its grid object, with a distance";
        EXPECT_TRUE(c.airport->GridObj()->HasDistances());
        EXPECT_EQ(c.airport->FlagTrafficRoutes, c.flag);
        EXPECT_EQ(c.airport->BackupAirport.get(), c.backup);
        EXPECT_TRUE(c.airport->IsAccessible()) << "until a mission start locks the archipelago";
        // The sizes must agree before the loop, which indexes the expected lengths by runway
        // number.
        ASSERT_EQ(c.airport->Runways.size(), c.lengths.size());
        std::vector<std::string> codes;
        for (size_t i = 0; i < c.airport->Runways.size(); ++i) {
            Runway* r = c.airport->Runways[i].get();
            EXPECT_NEAR(r->Length, c.lengths[i], 1) << "computed from the main direction";
            EXPECT_EQ(r->IdxRunwayInAirport(), static_cast<int>(i));
            codes.push_back(r->GetRunwayHeadingCode(0));
            if (r->BackDir) codes.push_back(r->GetRunwayHeadingCode(1));
        }
        EXPECT_EQ(codes, c.codes);
        // Every stand lies on the airport's ground.
        Vector3 pos, eulers;
        // The loop has no limit of its own and runs until the airport answers with its
        // past-the-end value. That value is tested before the assert, so it is not judged as a
        // stand; any other negative answer ends the test.
        for (int i = 0;; ++i) {
            int stand = c.airport->GetSpecialLocation(pos, eulers, i);
            if (stand == Airport::CounterPastLastGroup) break;
            ASSERT_GE(stand, 0);
            EXPECT_TRUE(c.airport->IsInsidePerimeter(pos)) << "stand " << stand;
            // A position 2 m above a stand must read as StateOnRunway, so that state covers the
            // airport's stands and not just its runways.
            EXPECT_EQ(
                c.airport
                    ->IsAircraftOnOrApproaching(Runway::AircraftState{pos + Vector3(0, 2, 0), true, {}}, 0)
                    .Data1,
                Runway::StateOnRunway);
        }
        // The strict comparison also fails for bounds of no width, such as a minimum and maximum
        // left at the same value.
        EXPECT_LT(c.airport->XMinCont(), c.airport->XMaxCont());
        EXPECT_LT(c.airport->ZMinCont(), c.airport->ZMaxCont());
    }
    // Group and spot are counted from 0 in the call, but the spot is shown from 1: spot 0 of group
    // 1 reads as 1.
    EXPECT_EQ(main->GetParkingSpotName(1, 0), "TERMINAL A:1");
    EXPECT_EQ(main->LocAssignments[0].FindLocIndexInArray(3), 3)
        << "stand 3 is an apron's and the terminal's";
    // The same stand has a different place in each group's list: fourth in group 0, first in group
    // 1.
    EXPECT_EQ(main->LocAssignments[1].FindLocIndexInArray(3), 0);
}

TEST_F(MainSceneAirportsTest, TakeOffPositionsLieOnTheirRunwaysAndApproachesClearTheGround) {
    // Ground includes the runway layer, so clearance is measured from the tarmac where it lies
    // above the terrain.
    const int tarmac = Mask("Runway"), ground = Mask("Terrains") | Mask("Runway");
    for (Airport* a : {main, archipelago}) {
        for (const auto& ref : a->Runways) {
            Runway* r = ref.get();
            for (bool mainDir : {true, false}) {
                // A runway used one way has no path for its other direction.
                if (!r->DirPath(mainDir)) continue;
                SCOPED_TRACE(r->GetRunwayHeadingCode(mainDir ? 0 : 1));
                Vector3 pos, eulers;
                ASSERT_EQ(r->GetTakeoffPos(mainDir, pos, eulers, 0), 1);
                EXPECT_LT(r->DeviationFromCenterline(pos), 0.5f);
                // The lower bound is needed too, since a negative answer would pass the check
                // above.
                EXPECT_GE(r->DeviationFromCenterline(pos), 0);
                RaycastHit hit;
                // Only the runway layer is in the mask, so a position beside the tarmac gives no
                // hit at all.
                ASSERT_TRUE(Down(pos, tarmac, hit));
                EXPECT_NEAR(hit.point.y, pos.y, 0.05f) << "on the tarmac";
                EXPECT_GE(r->GetBestApproachPos(mainDir, pos, eulers, true, 500), 0);
                EXPECT_EQ(r->GetCloseApproachPos(mainDir, pos, eulers, true), 1);
                EXPECT_EQ(r->GetFarthestApproachPos(mainDir, pos, eulers, true, 500), 1);
                ASSERT_NE(r->GetGlideSlopeSegment(mainDir), nullptr);
                // Every approach point flies clear of what lies below it.
                for (const auto& p : r->DirPath(mainDir)->Points()) {
                    // A point is judged by the segment that leads into it, so the point at the end
                    // of a runway segment still counts as runway. A point with nothing leading in
                    // counts only if it starts the path.
                    bool onRunway = p->SegmentsIn.empty()
                                        ? p.get() == r->DirPath(mainDir)->FirstPoint.get()
                                        : p->SegmentsIn[0]->PrmsIsOfKind(PathSegment::ParamKind::Runway);
                    // The first point can have a segment leading in, as on a closed path, and
                    // would then be judged by that segment's kind. It is left out here in either
                    // case.
                    if (onRunway || p.get() == r->DirPath(mainDir)->FirstPoint.get()) continue;
                    RaycastHit below;
                    // Where the ray meets neither layer there is nothing to measure, and the point
                    // is passed over. Water is not in the mask.
                    if (Down(p->Position(), ground, below)) {
                        EXPECT_GT(p->Position().y - below.point.y, 25) << p->name();
                    }
                }
            }
        }
    }
}

TEST_F(MainSceneAirportsTest, AStarFindsARouteFromEachApronToEachRunwaysStart) {
    for (Airport* a : {main, archipelago}) {
        SCOPED_TRACE(a->NameAsIslandGrid);
        // A path listed twice would put its points into Route's list twice, and the second
        // numbering would overwrite the first.
        EXPECT_EQ(a->AllTaxiwayPaths().size(), a == main ? 6u : 4u) << "each taxiway once";
        for (const auto& tp : a->TaxiwaysTransPoints()) {
            int i = 0;
            Astar::ItemAstar* child = tp->GetAstarChild(i);
            PathPoint* pp = child ? child->AsPathPoint() : nullptr;
            // Only the first child is looked at, and one that is missing or is not a path point is
            // passed over.
            if (!pp) continue;
            bool onTaxiway = false;
            for (const auto& t : a->AllTaxiwayPaths()) onTaxiway |= pp->Path.get() == t.get();
            EXPECT_TRUE(onTaxiway) << "a transition point's child stays on the airport's taxiways";
        }
        for (size_t g = 0; g < a->LocAssignments.size(); ++g) {
            int type = static_cast<int>(a->LocAssignments[g].LocType);
            // Aprons are picked by the numeric range from Apron_A to Apron_F, so this depends on
            // the order of the enum. An apron kind placed outside the range would be left out
            // silently.
            if (type < static_cast<int>(Airport::SpecialLocType::Apron_A) ||
                type > static_cast<int>(Airport::SpecialLocType::Apron_F))
                continue;
            Vector3 stand, eulers;
            // The first stand speaks for its whole apron.
            ASSERT_TRUE(a->GetParkingSpotLocation(static_cast<int>(g), 0, stand, eulers));
            for (const auto& ref : a->Runways) {
                for (bool mainDir : {true, false}) {
                    if (!ref->DirPath(mainDir)) continue;
                    SCOPED_TRACE(ref->GetRunwayHeadingCode(mainDir ? 0 : 1));
                    TransitionPoint* start = RunwayStart(*a, *ref, mainDir);
                    ASSERT_NE(start, nullptr) << "a taxiway joins the runway";
                    Vector3 takeoff, e;
                    ref->GetTakeoffPos(mainDir, takeoff, e, 0);
                    // The distance is planar, so a difference in height does not count.
                    EXPECT_LT(Useful::LengthPlanar(start->Position() - takeoff), 1)
                        << "where the take-off starts";
                    std::list<Astar::ItemAstar*> route = Route(*a, stand, start);
                    ASSERT_FALSE(route.empty());
                    // Ending on the very point asked for shows that the route is complete and does
                    // not stop on the way.
                    EXPECT_EQ(route.back(), start);
                }
            }
        }
    }
}

TEST_F(MainSceneAirportsTest, AtNightTheNullBackendDrawsTheMainAirportsLights) {
    // The menu mission applies its own presets when it is prepared: the night is set after that.
    MissionsManager* missions = Useful::UseMissionsMng.get();
    ASSERT_NE(missions, nullptr);
    // Waits at most 100 frames, 2 s of game time, for the mission and its first object. If they do
    // not appear, the test goes on regardless.
    for (int i = 0; i < 100 && !(missions->CrtMission && missions->CrtMission->GetMissionGameObject(0)); ++i)
        world.Frame(0.02);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // South of the main airport, looking north at it from 300 m up.
    cam->transform()->SetPosition(container->ConvertToWorldSpace(Vector3(-4100, 300, -8000)));
    cam->transform()->SetRotation(Quaternion::Euler(5, 0, 0));
    TimeWeatherManager* env = Useful::UseTimeWeatherMng.get();
    env->ApplyTimeOfDayPreset(3);
    env->ApplyWeatherPreset(0, true);
    env->ApplyAmbientConditions(0);
    // The presets have to come first, because the items light their lamps for the conditions in
    // force at this call.
    container->InitItemsOnMissionStart(0);
    // Counted before the next frames run, so that the airport's own lights can be told apart as
    // the increase.
    const int itemLights = container->SignalLights->particleCount();
    // 75 frames give the container 1.5 s of game time to light the airport near the camera.
    for (int i = 0; i < 75; ++i) world.Frame(0.02);
    ASSERT_EQ(container->LitAirport(), main);
    EXPECT_EQ(container->SignalLights->particleCount(), itemLights + main->GetTotalNumLights());
    auto* renderer = container->SignalLights->GetComponent<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    bool drawn = false;
    // The null backend keeps its draws in a list, so the test can look for this renderer by
    // address.
    for (const DrawItem& d : world.GetSystem<RenderSystem>().nullBackend()->draws)
        drawn |= d.renderer.get() == renderer;
    EXPECT_TRUE(drawn);
    EXPECT_EQ(renderer->DrawnParticles(), itemLights + main->GetTotalNumLights());
}

}  // namespace
