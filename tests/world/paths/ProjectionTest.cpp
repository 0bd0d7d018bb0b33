/*
 * Checks how points, lines and moves along the network are turned into a segment and a relative
 * location on it, from 0 at its start to 1 at its end. Two layouts feed the tests: parallel lanes
 * for searches over a whole path, and a fork for searches and walks that pass from one segment to
 * its neighbours. The horizontal distance in a result depends on the call: a point search answers
 * metres, a line crossing searched over a whole path answers metres squared. A projection stores
 * its place relative to the world container, so it still holds after the origin moves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/world/paths/PathsFixture.h"
#include "world/WorldContainer.h"

using namespace engine;

namespace {

using Agent = Path::AgentType;

class ProjectionTest : public PathsFixture {
protected:
    // Two straight 100 m segments side by side along +Z, 40 m apart, on one path.
    Path* TwoLanes() {
        Path* path = NewPath();
        PathPoint* a = Point(path, V3(0, 0, 0), V3::forward);
        Point(path, V3(0, 0, 100), V3::forward, a);
        // Added unlinked so that no segment joins the two lanes. Segments are listed in the order
        // they were made: 0 is the lane at x = 0 and 1 the lane at x = 40.
        PathPoint* c = Loose(path, V3(40, 0, 0), V3::forward);
        Point(path, V3(40, 0, 100), V3::forward, c);
        return path;
    }
    // A fork: in -> hub, then hub -> left and hub -> right, in that order of the hub's outgoing array.
    struct Fork {
        Path* path;
        PathSegment *in, *left, *right;
    };
    Fork MakeFork() {
        Path* path = NewPath();
        PathPoint* start = Point(path, V3(0, 0, 0), V3::forward);
        PathPoint* hub = Point(path, V3(0, 0, 100), V3::forward, start, Straight);
        Point(path, V3(-50, 0, 200), V3::forward, hub, Straight);
        Point(path, V3(50, 0, 200), V3::forward, hub, Straight);
        // The order of the Point calls above decides these indices, so swapping the last two would
        // swap left and right.
        const auto& s = path->Segments();
        return {path, s[0].get(), s[1].get(), s[2].get()};
    }
};

TEST_F(ProjectionTest, PointsProjectOnTheNearestPartOfASegment) {
    PathSegment* s = StraightHundred();
    struct Case {
        const char* name;
        V3 point;
        // The relative location is a share of the 100 m run, so z = 40 gives 0.4. Off either end
        // it is held at 0 or 1 and the distance runs to that end point: from (2, 0, -30) it is
        // sqrt(4 + 900) = 30.0666. Height goes into vDist alone.
        float r, hDist, vDist;
        bool inside;
    } cases[] = {
        {"the middle's centre on itself", {0, 0, 50}, 0.5f, 0, 0, true},
        {"beside the middle, above it", {6, 2, 40}, 0.4f, 6, 2, true},
        {"beside the start part", {-3, 0, 10}, 0.1f, 3, 0, true},
        {"behind the start point", {2, 0, -30}, 0, 30.0666f, 0, false},
        {"beyond the end point", {0, 0, 130}, 1, 30, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SegProj p = s->FindPointProjection(c.point);
        EXPECT_NEAR(p.RelativeLoc, c.r, 1e-5);
        EXPECT_NEAR(p.HDist, c.hDist, 1e-3) << "a point projection answers plain distances";
        EXPECT_NEAR(p.VDist, c.vDist, 1e-4);
        EXPECT_EQ(p.IsInside, c.inside);
        EXPECT_EQ(p.Segment.get(), s);
    }
    // The middle's centre is the start part plus half the middle part: 0.25 + 0.5 / 2 = 0.5.
    EXPECT_NEAR(s->FindPointProjection(V3(0, 0, 50)).RelativeLoc, s->StartRelLength + s->MidRelLength() / 2,
                1e-6);
}

TEST_F(ProjectionTest, TheClosestSegmentWinsAndTheFirstOnATie) {
    Path* path = TwoLanes();
    const auto& lanes = path->Segments();
    auto p = path->FindClosestSegmentProjection(V3(30, 0, 50), Agent::Any, false);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Segment.get(), lanes[1].get());
    EXPECT_NEAR(p->HDist, 10, 1e-3) << "the root is taken at the end";
    // The mode is static and shared by all projections. A search that left it on squares would
    // change what later point projections answer.
    EXPECT_EQ(SegProj::ComputeLateralDistNo0Yes1Sq2, SegProj::PlainLateralDist);

    // 20 m from both lanes: an equal distance does not replace the one found first.
    auto tie = path->FindClosestSegmentProjection(V3(20, 0, 50), Agent::Any, false);
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->Segment.get(), lanes[0].get());

    // Segments the agent may not use are passed over; none left answers nothing.
    lanes[1]->Params = {{Kind::RestrictToAgent, "40"}};
    // This parameter bars a lane only when the last argument is true. With false, lane 0 is still
    // found; with true nothing is left, since lane 1 already shuts out aircraft.
    lanes[0]->Params = {{Kind::DontChooseAtStart, "20"}};
    p = path->FindClosestSegmentProjection(V3(30, 0, 50), Agent::Aircraft, false);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Segment.get(), lanes[0].get());
    EXPECT_FALSE(path->FindClosestSegmentProjection(V3(30, 0, 50), Agent::Aircraft, true));
}

TEST_F(ProjectionTest, TheHeadingFilterReversesASegmentDrivenBackwards) {
    Path* path = TwoLanes();
    const auto& lanes = path->Segments();
    V3 heading = V3::back;
    auto p = path->FindClosestSegmentProjection(V3(30, 0, 50), heading, 1e4f, 0.5f, Agent::Any, false);
    EXPECT_FALSE(p) << "both lanes run the other way";
    // BackOut lets a segment be driven against its direction, so lane 0 now matches the heading.
    // Lane 1 is nearer but still runs the wrong way.
    lanes[0]->Params = {{Kind::BackOut, ""}};
    p = path->FindClosestSegmentProjection(V3(30, 0, 50), heading, 1e4f, 0.5f, Agent::Any, false);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Segment.get(), lanes[0].get());
    // 30 m is 900 squared: within the 1e4 of this search, but over the 800 of the next one, which
    // therefore finds nothing.
    EXPECT_NEAR(p->HDist, 30, 1e-3);
    // Too far sideways for the lateral limit (squared).
    EXPECT_FALSE(path->FindClosestSegmentProjection(V3(30, 0, 50), heading, 800, 0.5f, Agent::Any, false));
}

TEST_F(ProjectionTest, WalkingAlongTakesTheFirstOutgoingSegmentTheAgentMayUse) {
    Fork f = MakeFork();
    // Half of the incoming segment leads to the hub, and 10 m remain for the next one. The call
    // writes back into move whatever it could not walk, here 0.
    float move = f.in->TotalLength() * 0.5f + 10;
    SegProj at = f.path->GetPositionAlongPath(f.in, 0.5f, move, Agent::Any);
    EXPECT_EQ(at.Segment.get(), f.left);
    EXPECT_NEAR(move, 0, 1e-4);
    EXPECT_NEAR(at.RelativeLoc, f.left->ConvertDistToRelLocation(10), 1e-5);
    EXPECT_TRUE(at.IsInside);
    EXPECT_EQ(at.HDist, 0);

    f.left->Params = {{Kind::RestrictToAgent, "40"}};
    // The walk before used the move up, so it is set afresh.
    move = f.in->TotalLength() * 0.5f + 10;
    at = f.path->GetPositionAlongPath(f.in, 0.5f, move, Agent::Aircraft);
    EXPECT_EQ(at.Segment.get(), f.right);

    // Far beyond the end of the network: it stops at the last end with the distance left.
    move = 1000;
    // Nothing leaves the far end of this segment, so its whole length is walked from 0 and the
    // rest of the 1000 m is handed back.
    at = f.path->GetPositionAlongPath(f.right, 0, move, Agent::Any);
    EXPECT_EQ(at.Segment.get(), f.right);
    EXPECT_FLOAT_EQ(at.RelativeLoc, 1);
    EXPECT_NEAR(move, 1000 - f.right->TotalLength(), 1e-2);
    ExpectNear(at.Location(), V3(50, 0, 200), 1e-3f, "the end point");

    // Backwards through the hub's incoming segment.
    move = -(f.left->TotalLength() * 0.5f + 20);
    // A negative move walks towards the start: half of left is used up, then 20 m of the 100 m
    // incoming segment, counted from its end, which leaves 0.8.
    at = f.path->GetPositionAlongPath(f.left, 0.5f, move, Agent::Any);
    EXPECT_EQ(at.Segment.get(), f.in);
    EXPECT_NEAR(at.RelativeLoc, 0.8f, 1e-4);
}

TEST_F(ProjectionTest, ARayCrossingAnswersSquaredDistances) {
    Path* path = TwoLanes();
    const auto& lanes = path->Segments();
    // The line runs along x through x = 30 and meets lane 1 at 10 m and lane 0 at 30 m, so the
    // squares 100 and 900 are compared.
    auto p = path->FindClosestSegmentPlanarInters(V3(30, 0, 50), V3::right, Agent::Any, false);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Segment.get(), lanes[1].get());
    EXPECT_TRUE(p->IsInside);
    EXPECT_NEAR(p->HDist, 100, 1e-2) << "10 m, squared";
    ExpectNear(p->Location(), V3(40, 0, 50), 1e-2f, "where the line crosses the lane");

    // A line along the lanes crosses neither: the nearest deviation comes back, outside.
    auto along = lanes[0]->FindPlanarApproxIntersection(V3(10, 0, -20), V3::forward, false);
    // With false, a line that misses the segment gives nothing; with true, as below, it gives the
    // nearest deviation, marked as outside.
    EXPECT_FALSE(along);
    along = lanes[0]->FindPlanarApproxIntersection(V3(10, 0, -20), V3::forward, true);
    ASSERT_TRUE(along);
    EXPECT_FALSE(along->IsInside);
    EXPECT_FLOAT_EQ(along->RelativeLoc, 1) << "equally far from the start and the end: the end";
    // The tie is in the sideways deviation, 10 m at both points. This distance runs from the
    // line's origin (10, 0, -20) to the end point (0, 0, 100), about 120.4 m.
    EXPECT_NEAR(along->HDist, std::sqrt(10.0f * 10 + 120 * 120), 1e-2) << "outside a search: plain distance";
}

TEST_F(ProjectionTest, ALocalSearchStopsAtTheFirstCloseInsideProjection) {
    Fork f = MakeFork();
    auto p = Path::FindClosestSegmentProjection(V3(45, 0, 180), f.in, 10, SegProj::SearchDir::ForwardOnly);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Segment.get(), f.right);
    EXPECT_TRUE(p->IsInside);
    EXPECT_LT(p->HDist, 10);
    // With no direction bit set the search cannot leave its first segment. The point is about 92 m
    // from it (45 across and 80 along from the hub), yet a result comes back: the 10 m ends a
    // search early and does not reject a distant answer.
    auto none =
        Path::FindClosestSegmentProjection(V3(45, 0, 180), f.in, 10, static_cast<SegProj::SearchDir>(0));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Segment.get(), f.in) << "no neighbours visited";
    // The directions are bits, joined through int. Left and right both leave the hub, so the
    // search has to step sideways there.
    auto siblings = Path::FindClosestSegmentProjection(
        V3(45, 0, 180), f.left, 10,
        static_cast<SegProj::SearchDir>(static_cast<int>(SegProj::SearchDir::Siblings) |
                                        static_cast<int>(SegProj::SearchDir::BackOnly)));
    ASSERT_TRUE(siblings);
    EXPECT_EQ(siblings->Segment.get(), f.right) << "a sibling of the same start point";
}

TEST_F(ProjectionTest, ProjectionsStayOnTheGroundWhenTheOriginShifts) {
    GameObject* worldObject = world.Create("WorldContainer");
    worldObject->AddComponent<WorldContainer>();
    Path* path = TwoLanes();
    path->transform()->SetParent(worldObject->transform());
    // Projected once, before the shift; the checks below read this same result without searching
    // again.
    auto p = path->FindClosestSegmentProjection(V3(30, 0, 50), Agent::Any, false);
    ASSERT_TRUE(p);
    // The floating origin moves every root back by the camera's offset; the ground moves with it.
    V3 shift(-1000, -5, 2000);
    worldObject->transform()->SetPosition(shift);
    ExpectNear(p->locationCont, V3(40, 0, 50), 1e-3f, "container space is fixed to the ground");
    ExpectNear(p->Location(), V3(40, 0, 50) + shift, 1e-2f, "world space follows the shift");
    // The last segment is the lane at x = 40, and 0.5 of it is z = 50, where the projection
    // landed.
    ExpectNear(path->LastSegment()->GetPosition(0.5f), p->Location(), 1e-2f, "the same spot on the lane");
}

TEST_F(ProjectionTest, ProjectionsCompareByDistanceAndDescribeThemselves) {
    PathSegment* s = StraightHundred();
    SegProj near = s->FindPointProjection(V3(3, 0, 50));
    SegProj far = s->FindPointProjection(V3(8, 0, 50));
    EXPECT_TRUE(near < far);
    EXPECT_TRUE(far >= near);
    EXPECT_EQ(SegProj::Compare(far, near), 1);
    EXPECT_EQ(SegProj::Compare(near, far), -1);
    EXPECT_EQ(SegProj::Compare(near, near), 0);
    SegProj record(s, V3(1, 2, 3), false, 0.25f, 7, -4);
    EXPECT_FLOAT_EQ(record.Data1(), 0.25f);
    EXPECT_FLOAT_EQ(record.ApproxDeviation(), 7);
    // Data2 gives write access to the horizontal distance. Set to a square, 49, it comes back from
    // FinalizeHDist as the root, 7.
    record.Data2() = 49;
    EXPECT_FLOAT_EQ(record.FinalizeHDist(), 7);
    // 4001 is the default id in NewPath, so changing that default breaks this text.
    EXPECT_EQ(near.GetDebugDescription(),
              "PathId: 4001 | SegId: 0 | RelLoc: 0.5 | HDist: 3 | Inside | (0.00, 0.00, 50.00)");
}

}  // namespace
