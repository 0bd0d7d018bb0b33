/*
 * Checks how a path, its points and its segments stay consistent while they are collected, linked,
 * extended, subdivided and taken apart. Points and segments refer to each other through
 * SegmentsIn, SegmentsOut, PointStart and PointEnd, and the path keeps its own lists beside those
 * links, so many tests compare the two views. A network wired by hand enters the lists when its
 * path is activated, while one built through the path enters them at once. The manager's InGame
 * flag decides how a new link is measured and whether it comes alive, so the tests that need
 * editor behaviour set it before linking and set it back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/world/paths/PathsFixture.h"

using namespace engine;

namespace {

// The helpers fall into two groups: AuthoredPath and Link wire a network by hand, bypassing the
// path's own methods, and Segments and Points turn the path's lists into plain pointers that can
// be compared by identity and order.
class PathNetworkTest : public PathsFixture {
protected:
    // An authored network: points and segments that only know each other through their fields, under a
    // path that is still inactive, as a scene or a template holds them before they come alive.
    struct Authored {
        // The path stays inactive until the test activates it, since activation is what collects
        // the network.
        Path* path;
        std::vector<PathPoint*> points;
    };
    // Lays the points 100 m apart along +Z as children of the path. They are not added to the
    // path's list, and FirstPoint is left unset for the test to choose.
    Authored AuthoredPath(int numPoints) {
        Authored a{NewPath(4002, false), {}};
        for (int i = 0; i < numPoints; ++i) {
            GameObject* go = world.Create("P" + std::to_string(i), a.path->transform());
            go->transform()->SetLocalPosition(V3(0, 0, 100.0f * i));
            auto* p = go->AddComponent<PathPoint>();
            p->PointId = i;
            p->Path = a.path;
            a.points.push_back(p);
        }
        return a;
    }
    // Enters the segment at both of its ends, as the search for connected items walks links in
    // either direction. The path's own list is left alone. The arguments are indices into the
    // authored points.
    PathSegment* Link(Authored& a, int from, int to) {
        GameObject* go = world.Create("S" + std::to_string(from) + std::to_string(to), a.path->transform());
        auto* s = go->AddComponent<PathSegment>();
        s->PointStart = a.points[from];
        s->PointEnd = a.points[to];
        a.points[from]->SegmentsOut.emplace_back(s);
        a.points[to]->SegmentsIn.emplace_back(s);
        return s;
    }
    // The order of the list is kept, because the tests check the order of collection too.
    static std::vector<PathSegment*> Segments(const Path* path) {
        std::vector<PathSegment*> out;
        for (const auto& s : path->Segments()) out.push_back(s.get());
        return out;
    }
    static std::vector<PathPoint*> Points(Path* path) {
        std::vector<PathPoint*> out;
        for (auto& p : path->Points()) out.push_back(p.get());
        return out;
    }
};

// The search starts at point 0 and finds s20 coming in, then s01 going out. Those lead to points 2
// and 1; point 2 adds s12, and point 1 adds s31, which leads to point 3. The cycle would go round
// for ever if items already met were not skipped.
TEST_F(PathNetworkTest, AnAuthoredNetworkIsCollectedWholeBreadthFirstEachItemOnce) {
    // 0 -> 1 -> 2 -> 0 is a cycle back to the first point; 3 -> 1 is reached only against its direction.
    Authored a = AuthoredPath(4);
    PathSegment* s01 = Link(a, 0, 1);
    PathSegment* s12 = Link(a, 1, 2);
    PathSegment* s20 = Link(a, 2, 0);
    PathSegment* s31 = Link(a, 3, 1);
    a.path->FirstPoint = a.points[0];
    a.path->gameObject()->SetActive(true);

    // From the first point its incoming segments come before its outgoing ones, then each segment's
    // start point before its end point.
    EXPECT_EQ(Segments(a.path), (std::vector<PathSegment*>{s20, s01, s12, s31}));
    EXPECT_EQ(Points(a.path), (std::vector<PathPoint*>{a.points[0], a.points[2], a.points[1], a.points[3]}));
    EXPECT_EQ(a.path->Points().Capacity(), 4) << "trimmed to its count";
    // Each collected segment carries the marker of the path's current pass, which is how an item
    // already met is recognised.
    for (PathSegment* s : {s01, s12, s20, s31}) EXPECT_EQ(s->OperationMarker, a.path->CurrentOperationMarker);
    EXPECT_NEAR(s01->TotalLength(), 100, 1e-3) << "segments compute their geometry as they come alive";
}

// Collection needs a first point to start from and an empty segment list to fill. If either is
// missing, activation leaves the lists as they are.
TEST_F(PathNetworkTest, APathWithoutFirstPointOrWithSegmentsAlreadyListedIsNotCollected) {
    Authored unset = AuthoredPath(2);
    Link(unset, 0, 1);
    unset.path->gameObject()->SetActive(true);
    EXPECT_TRUE(unset.path->Segments().empty());
    EXPECT_EQ(unset.path->Points().Count(), 0);

    // Built by code while still inactive: the lists are already filled, and a link made aside stays out.
    Path* built = NewPath(4003, false);
    PathPoint* p0 = Point(built, V3(0, 0, 0), V3::forward);
    PathPoint* p1 = Point(built, V3(0, 0, 50), V3::forward, p0);
    PathPoint* aside = Point(built, V3(50, 0, 50), V3::forward, p1);
    PathSegment* listed = built->LastSegment();
    // This third segment hangs on the points but is not in the path's list. Had activation
    // collected the network again, the list would hold three segments instead of two.
    aside->LinkToPoint(p0, true, manager);
    built->gameObject()->SetActive(true);
    ASSERT_EQ(built->Segments().size(), 2u);
    EXPECT_EQ(built->LastSegment(), listed);
    EXPECT_EQ(built->Points().Count(), 3);
}

TEST_F(PathNetworkTest, ItemsAreNamedByTheirIdsAndCarryExWhileAnExtensionIsAppended) {
    Path* path = NewPath(4001);
    // The counters are set apart, 2 for points and 3 for segments, so that a mix-up of the two ids
    // in a name would show.
    path->NextPointId = 2;
    path->NextSegmentId = 3;
    PathPoint* p2 = Point(path, V3(0, 0, 0), V3::forward);
    PathPoint* p3 = Point(path, V3(0, 0, 100), V3::forward, p2);
    EXPECT_EQ(p2->gameObject()->name(), "Point_002");
    EXPECT_EQ(p3->gameObject()->name(), "Point_003");
    EXPECT_EQ(path->LastSegment()->gameObject()->name(), "Seg_003_(002-003)");
    EXPECT_EQ(path->NextSegmentId, 4);

    // The ExtendPath value is the distance in metres to append, so the new point lies at 100 + 50
    // = 150.
    path->LastSegment()->Params = {{Kind::Taxiway, "2"}, {Kind::ExtendPath, "50"}};
    PathSegment* extended = path->LastSegment();
    ASSERT_TRUE(path->TryExtendPath(extended));
    PathSegment* extension = path->LastSegment();
    ASSERT_NE(extension, extended);
    EXPECT_EQ(extension->PointEnd->gameObject()->name(), "PointEx_004");
    EXPECT_EQ(extension->gameObject()->name(), "SegEx_004_(003-004)");
    // The flag is static and selects the Ex names, so it must be down again after the call.
    // Otherwise points created later, on other paths as well, would be named as extensions.
    EXPECT_FALSE(Path::ExtendingPath);
    ExpectNear(extension->PointEnd->Position(), V3(0, 0, 150), 1e-3f,
               "50 m on along the end point's forward");
    EXPECT_EQ(extension->Params.size(), 2u) << "the extension copies the parameters";
    EXPECT_EQ(path->NumPoints, 3);

    // A normal point linked after the extension goes on with id 5 and the plain name, so
    // extensions and ordinary points share one counter.
    PathPoint* p5 = Point(path, V3(0, 0, 200), V3::forward, extension->PointEnd.get());
    EXPECT_EQ(p5->gameObject()->name(), "Point_005");
}

// A refusal must leave the path untouched, with its one segment and two points. Text that can't be
// read as a number counts the same as a distance that is not positive.
TEST_F(PathNetworkTest, TryExtendPathRefusesSegmentsWithoutAPositiveReadableDistance) {
    struct Case {
        const char* name;
        std::vector<PathSegment::Param> params;
    } cases[] = {
        {"no ExtendPath", {{Kind::Taxiway, ""}}},
        {"zero", {{Kind::ExtendPath, "0"}}},
        {"negative", {{Kind::ExtendPath, "-30"}}},
        {"unreadable", {{Kind::ExtendPath, "far"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathSegment* s = StraightHundred();
        Path* path = s->PathParent();
        s->Params = c.params;
        EXPECT_FALSE(path->TryExtendPath(s));
        EXPECT_EQ(path->Segments().size(), 1u);
        EXPECT_EQ(path->NumPoints, 2);
    }
}

// LinkToPoint joins the two points and nothing more; listing the segment and advancing the id
// counter is left to the path's own methods. Code that links directly must not expect to find the
// segment in Segments().
TEST_F(PathNetworkTest, LinkToPointAloneLeavesThePathsListAndNextSegmentId) {
    Path* path = NewPath();
    PathPoint* a = Point(path, V3(0, 0, 0), V3::forward);
    PathPoint* b = Loose(path, V3(0, 0, 100), V3::forward);
    int next = path->NextSegmentId;
    PathSegment* s = a->LinkToPoint(b, true, manager);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(path->Segments().empty());
    EXPECT_EQ(path->NextSegmentId, next);
    EXPECT_EQ(a->SegmentsOut.size(), 1u);
    EXPECT_EQ(b->SegmentsIn.size(), 1u);
    EXPECT_TRUE(s->gameObject()->activeSelf()) << "in game it comes alive at once";
    // The flag gives the direction seen from the point it is called on: true looks among outgoing
    // segments, false among incoming ones. The same segment is therefore found from b with false,
    // and a has none coming in from b.
    EXPECT_EQ(a->GetSharedSegment(b, true), s);
    EXPECT_EQ(b->GetSharedSegment(a, false), s);
    EXPECT_EQ(a->GetSharedSegment(b, false), nullptr);
}

// Only the first point may come without a link, as it becomes FirstPoint. A later one is still
// created, numbered and listed, but no segment leads to it, so a walk along the links from
// FirstPoint won't meet it.
TEST_F(PathNetworkTest, AnUnlinkedPointAfterTheFirstIsLoggedAndLeftAlone) {
    Path* path = NewPath(4001);
    path->NextPointId = 1;
    PathPoint* first = Point(path, V3(0, 0, 0), V3::forward);
    LogCapture log;
    PathPoint* stray = Point(path, V3(0, 0, 100), V3::forward);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Path 4001 created point 002 without providing a link"));
    EXPECT_EQ(path->FirstPoint.get(), first);
    EXPECT_TRUE(stray->SegmentsIn.empty());
    EXPECT_TRUE(path->Segments().empty());
    EXPECT_EQ(path->Points().Count(), 2);
}

// In game a length in metres is divided by the distance and held to 0.4: 10 / 100 = 0.1, but 60 /
// 100 becomes 0.4. In the editor, curved ends are 30 m, held to 0.31: 30 / 50 = 0.6 becomes 0.31.
// Straight ends are 5 % held between 10 m and 30 m: 5 m becomes 10 m over 100 m, and 50 m becomes
// 30 m over 1000 m, which gives 0.03.
TEST_F(PathNetworkTest, RelativeEndLengthsFollowTheEndsLengthArgument) {
    struct Case {
        const char* name;
        bool inGame;
        float distance, endsLength, rel;
    } cases[] = {
        {"game curved", true, 100, Curved, 0.25f},
        {"game straight", true, 100, Straight, 0.05f},
        {"game metres", true, 100, 10, 0.1f},
        {"game metres held to 0.4", true, 100, 60, 0.4f},
        {"editor curved, 30 m ends", false, 100, Curved, 0.3f},
        {"editor curved, short segment", false, 50, Curved, 0.31f},
        {"editor straight, 10 m floor", false, 100, Straight, 0.1f},
        {"editor straight, 5 %", false, 400, Straight, 0.05f},
        {"editor straight, 30 m cap", false, 1000, Straight, 0.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path and its points are made in game mode in each case, and the mode is switched
        // just before the link, so the link is the only step that differs.
        manager->InGame = true;
        Path* path = NewPath();
        PathPoint* a = Point(path, V3(0, 0, 0), V3::forward);
        PathPoint* b = Loose(path, V3(0, 0, c.distance), V3::forward);
        manager->InGame = c.inGame;
        PathSegment* s = a->LinkToPoint(b, c.endsLength, manager);
        EXPECT_NEAR(s->StartRelLength, c.rel, 1e-5);
        EXPECT_NEAR(s->EndRelLength, c.rel, 1e-5);
        if (!c.inGame) {
            EXPECT_FALSE(s->gameObject()->activeSelf())
                << "the editor computes the geometry without activation";
            // The absolute length is already available though the segment is inactive, so in the
            // editor linking itself has to compute the geometry.
            EXPECT_NEAR(s->StartLength(), c.rel * c.distance, 1e-3);
        }
    }
    manager->InGame = true;
}

// The last segment fills the gap, so 0, 1, 2, 3 becomes 0, 3, 2. Removal does not keep the order,
// and an index into SegmentsOut taken earlier may name another segment afterwards.
TEST_F(PathNetworkTest, RemovingASegmentMovesTheLastIntoItsPlace) {
    Path* path = NewPath();
    PathPoint* hub = Point(path, V3(0, 0, 0), V3::forward);
    std::vector<PathSegment*> out;
    for (int i = 0; i < 4; ++i)
        out.push_back(Point(path, V3(30.0f * i, 0, 100), V3::forward, hub)->SegmentsIn[0].get());
    hub->RemoveSegment(out[1], false);
    ASSERT_EQ(hub->SegmentsOut.size(), 3u);
    EXPECT_EQ(hub->SegmentsOut[0].get(), out[0]);
    EXPECT_EQ(hub->SegmentsOut[1].get(), out[3]);
    EXPECT_EQ(hub->SegmentsOut[2].get(), out[2]);
    hub->RemoveSegment(out[1], false);
    EXPECT_EQ(hub->SegmentsOut.size(), 3u) << "a segment not in the array changes nothing";
}

// Two points can be linked only if they belong to the same path and are not joined yet, so
// unlinking a and b makes them linkable again.
TEST_F(PathNetworkTest, UnlinkingDestroysTheSegmentsAtOnceAndDetachesBothEnds) {
    Path* path = NewPath();
    PathPoint* a = Point(path, V3(0, 0, 0), V3::forward);
    PathPoint* b = Point(path, V3(0, 0, 100), V3::forward, a);
    PathPoint* c = Point(path, V3(0, 0, 200), V3::forward, b);
    EXPECT_FALSE(a->CanLinkTo(b)) << "already joined";
    EXPECT_TRUE(a->CanLinkTo(c));
    EXPECT_FALSE(a->CanLinkTo(StraightHundred()->PointStart.get())) << "another path";

    // A Ref tests false once its object is destroyed, which a raw pointer could not tell.
    Ref<PathSegment> ab = a->SegmentsOut[0];
    // Called from the end point, so the segment is found among the incoming ones and must also
    // leave the start point's outgoing array.
    b->UnlinkPoint(a);
    EXPECT_FALSE(ab) << "destroyed at once";
    EXPECT_TRUE(a->SegmentsOut.empty());
    EXPECT_EQ(b->SegmentsIn.size(), 0u);
    EXPECT_TRUE(a->CanLinkTo(b));

    // The link is made again so that b has a segment on each side, and UnlinkAll has to clear both
    // as well as the far ends at a and c.
    a->LinkToPoint(b, true, manager);
    b->UnlinkAll();
    EXPECT_TRUE(b->SegmentsIn.empty());
    EXPECT_TRUE(b->SegmentsOut.empty());
    EXPECT_TRUE(a->SegmentsOut.empty());
    EXPECT_TRUE(c->SegmentsIn.empty());
}

// Ids from 4000 up to 7999 are mission or cargo paths and those from 8000 on are transit paths.
// The cases sit on both sides of each border, and an id of -1 belongs to neither.
TEST_F(PathNetworkTest, PathIdsFallInTheirRanges) {
    const std::tuple<int, bool, bool> cases[] = {
        {-1, false, false},  {3999, false, false}, {4000, true, false}, {6012, true, false},
        {7999, true, false}, {8000, false, true},  {8123, false, true}};
    for (auto [id, missionOrCargo, transit] : cases) {
        Path* path = NewPath(id);
        EXPECT_EQ(path->IsMissionOrCargoPath(), missionOrCargo) << id;
        EXPECT_EQ(path->IsTransitPath(), transit) << id;
    }
}

// A distance of 20 * sqrt(2) along a 45 degree climb is 20 m forward and 20 m up, from (0, 0, 100)
// to (0, 20, 120). The position thus still follows the climb, and only the direction of the new
// point is made level.
TEST_F(PathNetworkTest, SegmentsAppendedByDistanceRunStraightOnInThePlane) {
    Path* path = NewPath();
    PathPoint* a = Point(path, V3(0, 0, 0), V3::forward);
    // The end point climbs at 45 degrees; a planar append levels the new point's forward.
    Point(path, V3(0, 0, 100), V3(0, 1, 1), a);
    PathSegment* added = path->AddSegment(nullptr, 20.0f * std::sqrt(2.0f), true, false);
    ASSERT_NE(added, nullptr);
    ExpectNear(added->PointEnd->Position(), V3(0, 20, 120), 1e-3f, "along the end point's forward");
    ExpectNear(added->PointEnd->Forward(), V3::forward, 1e-4f, "levelled");
    EXPECT_NEAR(path->CalculateTotalLength(), path->FirstSegment()->TotalLength() + added->TotalLength(),
                1e-3);
    EXPECT_EQ(path->GetSegment(added->SegmentId), added);
    // An id that no segment has gives null, so callers must check the result.
    EXPECT_EQ(path->GetSegment(99), nullptr);
}

// In a segment with two Street entries only the first changes. Without permission to append, a
// segment lacking the kind stays as it is, and the second call with true adds the entry there.
TEST_F(PathNetworkTest, ModifyAllSegmentsParamSetsTheFirstOfItsKindOrAppendsWhenAllowed) {
    Path* path = NewPath();
    PathPoint* a = Point(path, V3(0, 0, 0), V3::forward);
    PathPoint* b = Point(path, V3(0, 0, 100), V3::forward, a);
    Point(path, V3(0, 0, 200), V3::forward, b);
    path->FirstSegment()->Params = {{Kind::Street, "30"}, {Kind::Street, "50"}};
    path->ModifyAllSegmentsParam({Kind::Street, "70"}, false);
    EXPECT_EQ(path->FirstSegment()->Params[0].Value, "70");
    EXPECT_EQ(path->FirstSegment()->Params[1].Value, "50");
    EXPECT_TRUE(path->LastSegment()->Params.empty());
    path->ModifyAllSegmentsParam({Kind::Street, "70"}, true);
    ASSERT_EQ(path->LastSegment()->Params.size(), 1u);
    EXPECT_EQ(path->LastSegment()->Params[0].Value, "70");
}

// Four parts of one segment need three new points, which makes five with the two ends. The
// original segment is kept as the first part and shortened, so pointers to it stay valid but its
// end point changes.
TEST_F(PathNetworkTest, SubdividingARightTurnLaysItsPointsOnTheArcFacingTheWayOfTravel) {
    // A quarter circle of 100 m radius turning right, centre (100, 0, 0).
    constexpr float R = 100;
    // Editor mode must be on before the link, as the subdivision works on the curve the link has
    // computed.
    manager->InGame = false;
    Path* path = NewPath();
    PathPoint* a = Point(path, V3(0, 0, 0), V3::forward);
    PathPoint* b = Loose(path, V3(R, 0, R), V3::right);
    PathSegment* s = a->LinkToPoint(b, true, manager);
    s->Params = {{Kind::Street, "40"}};
    s->EditorSubDivide(4, manager);
    manager->InGame = true;

    EXPECT_EQ(path->NumPoints, 5);
    std::vector<PathPoint*> chain{a};
    // The limit of ten ends the walk if the links should form a ring that never reaches b.
    while (chain.back() != b && chain.size() < 10) {
        ASSERT_EQ(chain.back()->SegmentsOut.size(), 1u);
        PathSegment* next = chain.back()->SegmentsOut[0].get();
        EXPECT_EQ(next->Params.size(), 1u) << "each part keeps the parameters";
        chain.push_back(next->PointEnd.get());
    }
    ASSERT_EQ(chain.size(), 5u);
    for (size_t i = 1; i + 1 < chain.size(); ++i) {
        SCOPED_TRACE(i);
        V3 p = chain[i]->Position();
        EXPECT_NEAR((p - V3(R, 0, 0)).magnitude(), R, 1e-2) << "on the arc";
        // The tangent of a right turn round (R, 0, 0) at p.
        V3 radial = (p - V3(R, 0, 0)).normalized();
        // The radial points from the centre to p and is turned a quarter: at the start (-1, 0, 0)
        // gives (0, 0, 1), the forward heading, and at the end (0, 0, 1) gives (1, 0, 0), to the
        // right. A point facing backwards would give a product near -1.
        V3 tangent(radial.z, 0, -radial.x);
        EXPECT_GT(V3::Dot(chain[i]->Forward(), tangent), 0.99f) << "facing the way of travel";
    }
    EXPECT_EQ(s->PointEnd.get(), chain[1]);
    // The end length is set afresh for the shorter part, to the in-game share for curved ends.
    EXPECT_NEAR(s->StartRelLength, 0.25f, 1e-6);
    // The last part takes the place of the original segment at b, so no stale incoming link is
    // left there.
    EXPECT_EQ(b->SegmentsIn.size(), 1u);
}

// The second Taxiway is ignored while both CrossRoadFlavour entries stay, giving four with Runway.
// Removing index 0 moves the last entry, Runway, into its place, so indices held across a removal
// may name another parameter. An index past the end does nothing.
TEST_F(PathNetworkTest, AuthoringAppendsAParameterKindOnceExceptFlavoursAndRemovesByTheLast) {
    PathSegment* s = StraightHundred();
    s->EditorAppendParam(Kind::Taxiway);
    s->EditorAppendParam(Kind::Taxiway);
    s->EditorAppendParam(Kind::CrossRoadFlavour);
    s->EditorAppendParam(Kind::CrossRoadFlavour);
    s->EditorAppendParam(Kind::Runway);
    ASSERT_EQ(s->Params.size(), 4u);
    s->EditorRemParam(0);
    ASSERT_EQ(s->Params.size(), 3u);
    EXPECT_EQ(s->Params[0].Kind, Kind::Runway);
    EXPECT_EQ(s->Params[0].Value, "");
    s->EditorRemParam(7);
    EXPECT_EQ(s->Params.size(), 3u);
}

// References in the file are object paths such as Route/A, and a parameter kind may be written as
// a name or as a number. The route is stored inactive so that these references are in place before
// activation collects the network from FirstPoint.
TEST_F(PathNetworkTest, ANetworkAuthoredInASceneFileLoadsCollectedWithItsParameters) {
    const char* scene = R"({
        "objects": [{
            "name": "Route", "active": false,
            "components": [{"type": "Path", "fields": {"PathId": 12, "FirstPoint": "Route/A"}}],
            "children": [
                {"name": "A", "transform": {"position": [0, 0, 0]},
                 "components": [{"type": "PathPoint", "fields": {"PointId": 0, "Path": "Route",
                     "SegmentsOut": ["Route/AB"]}}]},
                {"name": "B", "transform": {"position": [0, 0, 80]},
                 "components": [{"type": "PathPoint", "fields": {"PointId": 1, "Path": "Route",
                     "SegmentsIn": ["Route/AB"]}}]},
                {"name": "AB", "components": [{"type": "PathSegment", "fields": {
                    "SegmentId": 0, "PointStart": "Route/A", "PointEnd": "Route/B",
                    "Params": [{"Kind": "Street", "Value": "36"}, {"Kind": 210, "Value": "40"}]}}]}
            ]
        }]
    })";
    GameObject* route = LoadScene(world, "test scene", scene)[0];
    // Activation fills the lists and measures the segment, so the checks below can only hold after
    // this call.
    route->SetActive(true);
    auto* path = route->GetComponent<Path>();
    ASSERT_EQ(path->Segments().size(), 1u);
    PathSegment* ab = path->FirstSegment();
    EXPECT_EQ(path->Points().Count(), 2);
    EXPECT_NEAR(ab->TotalLength(), 80, 1e-3);
    // The limit is written in km/h and returned in m/s: 36 / 3.6 = 10.
    EXPECT_NEAR(ab->PrmsSpeedLimitMS(0.5f), 10, 1e-4) << "36 km/h";
    EXPECT_FALSE(ab->PrmsCanChoose(Path::AgentType::Aircraft));
}

}  // namespace
