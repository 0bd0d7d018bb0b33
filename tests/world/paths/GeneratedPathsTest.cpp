// Paths the paths manager makes for the AI pilot: registered and active, their transition tails, the
// spiral a turn without a heading becomes, and orbits that close on themselves at one height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "foundation/Useful.h"
#include "tests/world/paths/PathsFixture.h"
#include "world/paths/GenPathGeom.h"

namespace {

// The id 8001 lies in the transit range, which starts at 8000. Both helpers index from the end of
// the point list, so the path must hold more points than the offset asked for.
class GeneratedPathsTest : public PathsFixture {
protected:
    static constexpr int kId = 8001;

    static PathPoint* LastPoint(Path* p) { return p->Points()[p->Points().Count() - 1].get(); }
    // An offset of 0 is the last point, 1 the one before it.
    static PathPoint* PointAt(Path* p, int fromEnd) {
        return p->Points()[p->Points().Count() - 1 - fromEnd].get();
    }
};

// The tail straddles the requested end instead of starting there. With a quarter tail of 785.4 / 4
// = 196.35 m its points lie at z = 7803.65, 8000 and 8196.35, all on the line of the end
// direction.
TEST_F(GeneratedPathsTest, AGoToInFlightThatMayHandOverEndsWithAStraightTailAroundTheEnd) {
    V3 end(3000, 500, 8000);
    Path* path = manager->GenerateGoToPath(kId, V3(0, 500, 0), V3::forward, end, V3::forward, 1000, 100, 1,
                                           true, true);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(manager->GetPathById(kId), path) << "registered";
    EXPECT_TRUE(path->gameObject()->activeSelf());
    float tail = 3 * GenPathGeom::GetStandardLength(0, 1000);
    EXPECT_NEAR(tail, 785.4f, 0.05f);
    ExpectNear(PointAt(path, 2)->Position(), end - V3(0, 0, 0.25f * tail), 0.05f, "a quarter tail before");
    ExpectNear(PointAt(path, 1)->Position(), end, 0.05f, "at the end");
    ExpectNear(PointAt(path, 0)->Position(), end + V3(0, 0, 0.25f * tail), 0.05f, "a quarter tail past");
    const auto& segs = path->Segments();
    ASSERT_GE(segs.size(), 3u);
    // The two segments of the tail carry the NoCollisionCheck parameter and the one leading into
    // it does not, so the exemption covers the hand-over stretch alone.
    EXPECT_TRUE(segs[segs.size() - 1]->PrmsIsOfKind(Kind::NoCollisionCheck));
    EXPECT_TRUE(segs[segs.size() - 2]->PrmsIsOfKind(Kind::NoCollisionCheck));
    EXPECT_FALSE(segs[segs.size() - 3]->PrmsIsOfKind(Kind::NoCollisionCheck));
    // The geometry is built in a static list that the next builder call uses too, so the manager
    // must have copied the points into the path and emptied it by now.
    EXPECT_EQ(GenPathGeom::Points.Count(), 0) << "the builder's list is released";
    ExpectNear(path->Points()[0]->Position(), V3(0, 500, 0), 0.001f, "starts where asked");
}

TEST_F(GeneratedPathsTest, OnTheGroundTheTailIsOnePointTwoMetresPastTheEnd) {
    V3 end(0, 0, 400);
    Path* path =
        manager->GenerateGoToPath(kId, V3::zero, V3::forward, end, V3::forward, 20, 5, 1, false, true);
    ASSERT_NE(path, nullptr);
    ExpectNear(LastPoint(path)->Position(), end + V3(0, 0, 2), 0.01f, "2 m past");
    EXPECT_TRUE(path->LastSegment()->PrmsIsOfKind(Kind::NoCollisionCheck));
    // The segment that arrives at the end keeps its collision check; only the 2 m beyond it is
    // exempt.
    EXPECT_FALSE(path->Segments()[path->Segments().size() - 2]->PrmsIsOfKind(Kind::NoCollisionCheck));
    // The first path is still registered under kId, so the comparison path takes the next id.
    Path* without =
        manager->GenerateGoToPath(kId + 1, V3::zero, V3::forward, end, V3::forward, 20, 5, 1, false, false);
    ExpectNear(LastPoint(without)->Position(), end, 0.01f, "no tail without a hand-over");
}

TEST_F(GeneratedPathsTest, AGeometryOfTwoPointsGivesAPathOfItsFirstAndLastPoint) {
    // Climbing at 0.1 over the 100 m preparation leg reaches 1 m up at once: the spiral stops there.
    V3 start(0, 200, 0);
    // Without the stop the leg would end 0.1 * 100 = 10 m up, at 210. The point is set to the
    // requested 201 instead, and since it is already the last one, the path is a single segment.
    Path* path = manager->GenerateSpiralPath(kId, start, V3(0, 0.1f, 1), 201, 0.3f, 1000, 100, 1);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->Points().Count(), 2);
    ASSERT_EQ(path->Segments().size(), 1u);
    ExpectNear(LastPoint(path)->Position(), V3(0, 201, 100), 0.01f, "the preparation point, at the altitude");
}

// A zero heading vector leaves no direction to turn onto, so only the sign of the length is used,
// positive for right and negative for left. With a heading given, a negative length instead asks
// for a turn that ends in a transition tail.
TEST_F(GeneratedPathsTest, ATurnWithoutAHeadingIsASpiralOnItsLengthsSideAndANegativeLengthAddsATail) {
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0 ? "right" : "left");
        Path* spiral =
            manager->GenerateTurnPath(kId, V3::zero, V3::forward, 600, V3::zero, 1000, 100, 1, side, true);
        ASSERT_NE(spiral, nullptr);
        // Four points must exist before index 3 is read; the earlier ones may still lie on the
        // straight start, where x is 0.
        ASSERT_GE(spiral->Points().Count(), 4);
        EXPECT_GT(spiral->Points()[3]->Position().x * side, 0) << "turning to that side";
        EXPECT_NEAR(LastPoint(spiral)->Position().y, 600, 1) << "up to the altitude";
        // Removing the path frees kId, which the next pass and the turn after the loop register
        // again.
        manager->DestroyAndRemovePath(spiral, kId);
    }
    Path* turn = manager->GenerateTurnPath(kId, V3::zero, V3::forward, 0, V3::right, 1000, 100, 1, -1, true);
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(turn->LastSegment()->PrmsIsOfKind(Kind::NoCollisionCheck));
    V3 a = PointAt(turn, 2)->Position(), b = PointAt(turn, 0)->Position();
    // The last three points are a quarter tail apart each, so together they span half of 785.4 m,
    // about 392.7 m, in the direction of the requested heading.
    EXPECT_NEAR(b.x - a.x, 0.5f * 3 * GenPathGeom::GetStandardLength(0, 1000), 0.1f) << "the tail along +X";
    EXPECT_NEAR(b.z - a.z, 0, 0.1f);
}

TEST_F(GeneratedPathsTest, AnOrbitReachingItsHeightPastTheLoopRepeatsItAndClosesLevel) {
    // 4500 m to climb at most 0.3 take some 15 km: past the loop point, which comes after a quarter turn
    // and the spiral in, 12.9 km along.
    V3 center(0, 4500, 2000);
    Path* path = manager->GenerateOrbitPathEx(kId, V3::zero, V3::forward, center, 1000, 1000, 0, 312.5f);
    ASSERT_NE(path, nullptr);
    // Building the bare geometry with the same arguments gives the point count without any
    // repeated part. It fills the shared list again, so the list is cleared once the count is
    // taken.
    int loopIndex = -1;
    int geometry = GenPathGeom::CreateOrbitEx(V3::zero, V3::forward, center, 1000, 1000, loopIndex).Count();
    GenPathGeom::Points.ClearCount();
    // About 15 km of climb less 12.9 km leaves some 2.1 km to fly past the loop point. A lap is 2
    // * pi * 1000 = 6283 m, so roughly a third of it is repeated at rising height before the path
    // can close level.
    EXPECT_GT(path->Points().Count(), geometry) << "part of the loop flown again";
    PathPoint* last = LastPoint(path);
    ASSERT_EQ(last->SegmentsOut.size(), 1u) << "the closing segment";
    PathSegment* closing = last->SegmentsOut[0].get();
    PathPoint* loopPoint = closing->PointEnd.get();
    EXPECT_FLOAT_EQ(last->Position().y, loopPoint->Position().y) << "joins points of one height";
    EXPECT_FLOAT_EQ(loopPoint->Position().y, 4500);
    const auto& segs = path->Segments();
    EXPECT_EQ(std::find_if(segs.begin(), segs.end(), [&](const auto& s) { return s.get() == closing; }),
              segs.end())
        << "reached only through the last point";
    // The closing segment is linked directly between the two points, so it neither enters the
    // path's list nor uses up one of its ids.
    EXPECT_EQ(path->NextSegmentId, static_cast<int>(segs.size()));
    ASSERT_EQ(closing->Params.size(), 1u);
    EXPECT_EQ(closing->Params[0].Kind, Kind::Flight);
    // The speed is stored as text and must have a point as decimal separator whatever the locale,
    // because it is parsed back as a number.
    EXPECT_EQ(closing->Params[0].Value, "312.5") << "in en-US";
    // Before the loop each segment's speed goes with its tightest turn: twice the radius, twice the speed;
    // from the first loop on, the loop's speed.
    bool before = true;
    // Counts the segments checked against the radius rule, so that the test can't pass without
    // having compared one.
    int spiralSegments = 0;
    for (const auto& s : segs) {
        ASSERT_EQ(s->Params.size(), 1u);
        if (s->Params[0].Value == "312.5") before = false;
        if (!before) {
            EXPECT_EQ(s->Params[0].Value, "312.5");
            continue;
        }
        // The smaller of the two end radii is the tighter turn and sets the speed: a radius of
        // 2000 m gives 2 * 312.5 = 625. The tolerance leaves room for the rounding of the text.
        float r = std::min(s->TurnRadStart(), s->TurnRadEnd());
        EXPECT_NEAR(Useful::TryParseFloat(s->Params[0].Value) / 312.5f, r / 1000, r * 1e-6f + 1e-4f);
        ++spiralSegments;
    }
    EXPECT_GT(spiralSegments, 0);
}

// With the centre 500 m to the left and a radius of 500, the start is already on the circle and
// heading along it. There is no approach whose end could mark a loop point, so the path is
// returned open, without a closing segment.
TEST_F(GeneratedPathsTest, AnOrbitStartedOnItsCircleHasNoLoopPointAndSaysSo) {
    engine::LogCapture log;
    Path* path = manager->GenerateOrbitPathEx(kId, V3::zero, V3::forward, V3(-500, 0, 0), 500, 500, 0, 250);
    ASSERT_NE(path, nullptr) << "the path made so far stays";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No loopback point when generating orbit path!"));
    EXPECT_TRUE(LastPoint(path)->SegmentsOut.empty());
}

// The start is at height 0 and the centre at 300, so both ends of the closing segment being at 300
// shows that the climb is over before the circle closes.
TEST_F(GeneratedPathsTest, TheFlatOrbitClosesOnItsCircleAtTheCentresHeight) {
    V3 center(0, 300, 3000);
    Path* path = manager->GenerateOrbitPath(kId, V3::zero, V3::forward, center, 800, 600, 250);
    ASSERT_NE(path, nullptr);
    PathPoint* last = LastPoint(path);
    ASSERT_EQ(last->SegmentsOut.size(), 1u);
    PathPoint* loopPoint = last->SegmentsOut[0]->PointEnd.get();
    EXPECT_FLOAT_EQ(loopPoint->Position().y, 300);
    EXPECT_FLOAT_EQ(last->Position().y, 300);
    // The planar length leaves height out, so this checks the 800 m radius alone.
    EXPECT_NEAR(Useful::LengthPlanar(loopPoint->Position() - center), 800, 1) << "on the circle";
    EXPECT_EQ(last->SegmentsOut[0]->Params[0].Value, "250.0") << "one decimal";
}

// The refusal has to come before the path is registered, hence the comparison of the manager's
// path count. In the turn the coefficient is the 0 and 5000 is the length; the geometry builder
// takes these two in the opposite order.
TEST_F(GeneratedPathsTest, ARadiusOrSlopeCoefficientNotAboveZeroMakesNoPath) {
    engine::LogCapture log;
    size_t before = manager->Paths.size();
    EXPECT_EQ(manager->GenerateGoToPath(kId, V3::zero, V3::forward, V3(0, 0, 5000), V3::zero, 0, 100, 1, true,
                                        false),
              nullptr);
    EXPECT_EQ(manager->GenerateTurnPath(kId, V3::zero, V3::forward, 100, V3::right, 1000, 100, 0, 5000, true),
              nullptr);
    EXPECT_EQ(manager->GenerateSpiralPath(kId, V3::zero, V3::forward, 100, 1, 1000, 100, -1), nullptr);
    EXPECT_EQ(manager->GenerateOrbitPathEx(kId, V3::zero, V3::forward, V3(0, 0, 3000), 0, 800, 0, 250),
              nullptr);
    EXPECT_EQ(manager->Paths.size(), before);
    EXPECT_TRUE(log.Contains("must be above 0"));
}

}  // namespace
