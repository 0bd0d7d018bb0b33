/*
 * Checks the shape a segment takes between two points: a start part along the first point's
 * forward, an end part along the second's, and a middle part joining them. The tests lay out runs
 * of known lengths and angles and compare lengths, turn radii, directions and moves with values
 * worked out by hand. They use straight runs and a bend whose parts are set in metres. The last
 * test puts both points on one spot and asks mainly that the answers stay finite.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "tests/world/paths/PathsFixture.h"

using namespace engine;

namespace {

class SegmentGeometryTest : public PathsFixture {
protected:
    // From the origin facing +Z: a start part, a middle part turned by `deviationDeg` to the right of +Z and
    // an end part straight on, of the given lengths in metres.
    PathSegment* Bent(float startLen, float deviationDeg, float midLen, float endLen) {
        float rad = deviationDeg * Mathf::Deg2Rad;
        V3 midDir(std::sin(rad), 0, std::cos(rad));
        V3 a(0, 0, startLen);
        V3 b = a + midDir * midLen;
        // The end point faces along the middle part, so the end makes no turn and the turn at the
        // start can be tested alone.
        PathSegment* s = Segment(V3::zero, V3::forward, b + midDir * endLen, midDir);
        // Segment has already shaped the run with default end parts; this sets the wanted lengths.
        // The radii are derived from those lengths, so they are computed after them.
        s->ComputeGeometry(startLen, endLen);
        s->ComputeTurnRadii();
        return s;
    }
};

TEST_F(SegmentGeometryTest, AStraightRunIsAsLongAsItsPointsAreApartAndHasNoTurn) {
    PathSegment* s = StraightHundred();
    EXPECT_NEAR(s->TotalLength(), 100, 1e-4);
    EXPECT_NEAR(s->StartLength(), 25, 1e-4);
    EXPECT_NEAR(s->MidLength(), 50, 1e-4);
    EXPECT_NEAR(s->MidRelLength(), 0.5f, 1e-6);
    ExpectNear(s->Position(), V3(0, 0, 50), 1e-4f, "the middle part's centre");
    ExpectNear(s->GetMidPoint(-1), V3(0, 0, 25), 1e-4f, "start of the middle part");
    // A radius of 1e6 stands for no turn and goes with a sign of 0.
    EXPECT_FLOAT_EQ(s->TurnRadStart(), 1e6f);
    EXPECT_FLOAT_EQ(s->TurnRadEnd(), 1e6f);
    EXPECT_EQ(s->TurnSignStart(), 0);
    EXPECT_EQ(s->TurnSignEnd(), 0);
    // On a straight run both measures agree: r of the way along is r of the length.
    for (float r : {0.1f, 0.25f, 0.4f, 0.5f, 0.75f, 0.9f}) {
        SCOPED_TRACE(r);
        ExpectNear(s->GetPosition(r), V3(0, 0, 100 * r), 1e-3f, "position");
        ExpectNear(s->GetPositionByDist(100 * r), V3(0, 0, 100 * r), 1e-3f, "by distance");
    }
    // Starts at 5 so that the 0 expected below must have been written by the call.
    float sign = 5;
    EXPECT_FLOAT_EQ(s->GetTurnRadius(0.5f, sign), 1e6f);
    EXPECT_EQ(sign, 0);
}

TEST_F(SegmentGeometryTest, EndLengthsInMetresAreHeldToFortyFivePercent) {
    PathSegment* s = Segment(V3::zero, V3::forward, V3(0, 0, 150), V3::forward);
    // 100 m is over the limit and is held to 0.45 x 150 = 67.5. A negative length leaves that end
    // at its relative length, here 0.25 x 150 = 37.5.
    s->ComputeGeometry(100, -1);
    EXPECT_NEAR(s->StartLength(), 67.5f, 1e-3);
    EXPECT_NEAR(s->StartRelLength, 0.45f, 1e-6);
    EXPECT_NEAR(s->EndLength(), 37.5f, 1e-3) << "the end keeps its relative length";
    EXPECT_NEAR(s->TotalLength(), 150, 1e-3);
    // Recomputing from the sides measures the same lengths back.
    s->ComputeGeometrySidesLengths();
    EXPECT_NEAR(s->StartLength(), 67.5f, 1e-3);
    EXPECT_NEAR(s->EndLength(), 37.5f, 1e-3);
}

TEST_F(SegmentGeometryTest, ARightAngleAtTheStartTurnsOnTheCircleTangentToBothLegs) {
    // The circle touching both legs of a 90-degree corner at distance L from it has radius L tan 45 = L.
    PathSegment* s = Bent(20, 90, 60, 20);
    EXPECT_NEAR(s->TotalLength(), 100, 1e-3);
    // The length used is the start part, but no more than a quarter of the whole: min(20, 0.25 x
    // 100) = 20, and tan 45 = 1 makes the radius the same.
    EXPECT_NEAR(s->TurnRadStart(), std::min(s->StartLength(), 0.25f * s->TotalLength()), 1e-3);
    EXPECT_NEAR(s->TurnRadStart(), 20, 1e-3);
    EXPECT_EQ(s->TurnSignStart(), 1) << "from +Z to +X is a right turn";
    EXPECT_FLOAT_EQ(s->TurnRadEnd(), 1e6f);
    float sign = 0;
    // The start part ends at 0.2, so 0.1 lies in it and gets the radius and sign of the start
    // turn.
    EXPECT_NEAR(s->GetTurnRadius(0.1f, sign), 20, 1e-3);
    EXPECT_EQ(sign, 1);

    PathSegment* left = Bent(20, -90, 60, 20);
    EXPECT_EQ(left->TurnSignStart(), -1);
}

TEST_F(SegmentGeometryTest, NearlyStraightTurnsBlendTheirLengthTowardsTheStraight) {
    // Start part 10 m of an 80 m segment: the shorter estimate is 10 m, the longer 0.2 x 80 = 16 m.
    struct Case {
        const char* name;
        // The angles in the names are those between the legs, 180 minus the deviation. The blend
        // runs from 170 to 179 degrees: 174.5 is halfway, so the length is 10 + 0.5 x (16 - 10) =
        // 13.
        float deviationDeg, length;
    } cases[] = {
        {"170 degrees: the shorter length", 10, 10},
        {"174.5 degrees: halfway", 5.5f, 13},
        {"just under 179 degrees: the longer length", 1.0005f, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathSegment* s = Bent(10, c.deviationDeg, 60, 10);
        ASSERT_NEAR(s->TotalLength(), 80, 1e-3);
        // A circle touching both legs at length L from the corner has radius L tan(alpha / 2),
        // alpha being the angle between them. For 170 degrees that is 10 x tan 85, about 114 m.
        float alpha = (180 - c.deviationDeg) * Mathf::Deg2Rad;
        // The tolerance is a share of the radius because the tangent climbs steeply near 90
        // degrees: the last case already gives about 1830 m.
        EXPECT_NEAR(s->TurnRadStart(), std::tan(alpha / 2) * c.length, s->TurnRadStart() * 2e-3);
    }
    // 179.5 degrees between the legs is past the end of the blend, so this counts as straight.
    PathSegment* straight = Bent(10, 0.5f, 60, 10);
    EXPECT_FLOAT_EQ(straight->TurnRadStart(), 1e6f);
    EXPECT_EQ(straight->TurnSignStart(), 0);
}

TEST_F(SegmentGeometryTest, MovingAlongStopsAtTheEndsWithTheDistanceLeft) {
    struct Case {
        const char* name;
        float r, move;
        bool snap;
        // What is left keeps the sign of the move: 80 m from the middle uses 50 and leaves 30,
        // while -70 leaves -20. Snapping turns a stop 0.1 m short of the end into the end itself.
        // A start of 1.5 is first held to 1, so moving back 10 m gives 0.9.
        float rAfter, left;
        V3 at;
    } cases[] = {
        {"past the end", 0.5f, 80, false, 1, 30, {0, 0, 100}},
        {"past the start", 0.5f, -70, false, 0, -20, {0, 0, 0}},
        {"snapped to the end", 0.5f, 49.9f, true, 1, 0, {0, 0, 100}},
        {"not snapped", 0.5f, 49.9f, false, 0.999f, 0, {0, 0, 99.9f}},
        {"within", 0.2f, 10, false, 0.3f, 0, {0, 0, 30}},
        {"from beyond the end, clamped", 1.5f, -10, false, 0.9f, 0, {0, 0, 90}},
    };
    PathSegment* s = StraightHundred();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, because MovePosition overwrites both with the new location and the distance
        // left.
        float r = c.r, move = c.move;
        V3 at = s->MovePosition(r, move, c.snap);
        EXPECT_NEAR(r, c.rAfter, 1e-5);
        EXPECT_NEAR(move, c.left, 1e-3);
        ExpectNear(at, c.at, 1e-3f, "position");
    }
}

TEST_F(SegmentGeometryTest, DirectionsFollowThePartsAndBlendIntoTheMiddle) {
    PathSegment* s = Bent(20, 90, 60, 20);
    ExpectNear(s->GetApproxNormalDirection(0.1f), V3::forward, 1e-4f, "start part");
    ExpectNear(s->GetApproxNormalDirection(0.5f), V3::right, 1e-4f, "middle part");
    ExpectNear(s->GetApproxNormalDirection(0.95f), V3::right, 1e-4f, "end part");
    ExpectNear(s->GetNormalDirection(0), V3::forward, 1e-4f, "blend begins on the start forward");
    // The blend covers twice the start part but goes no further than the middle: min(0.5, 2 x 0.2)
    // = 0.4. Its halfway point, 0.2, is the corner itself, where 45 of the 90 degrees are turned.
    float m1 = std::min(0.5f, 2 * s->StartRelLength);
    V3 half = s->GetNormalDirection(m1 / 2);
    EXPECT_NEAR(V3::Angle(half, V3::forward), 45, 0.1) << "halfway through the blend";
    ExpectNear(s->GetNormalDirection(0.5f), V3::right, 1e-4f, "the middle");
    EXPECT_NEAR(s->GetApproxEulers(0.5f).y, 90, 1e-2);
}

TEST_F(SegmentGeometryTest, PointsThatCoincideGiveFiniteAnswersEverywhere) {
    PathSegment* s = Segment(V3(5, 0, 5), V3::forward, V3(5, 0, 5), V3::right);
    auto finite = [](float v) { return std::isfinite(v); };
    EXPECT_TRUE(finite(s->TotalLength()));
    // A length of 0 would leave nothing to divide by when a distance is turned into a relative
    // location.
    EXPECT_GT(s->TotalLength(), 0);
    EXPECT_TRUE(finite(s->TurnRadStart()));
    EXPECT_TRUE(finite(s->ConvertDistToRelLocation(3)));
    for (float r : {0.0f, 0.1f, 0.5f, 0.9f}) {
        V3 p = s->GetPosition(r);
        EXPECT_TRUE(finite(p.x) && finite(p.y) && finite(p.z)) << r;
    }
    for (V3 q : {V3(5, 0, 5), V3(0, 0, 0), V3(20, 3, -7)}) {
        SegProj p = s->FindPointProjection(q);
        EXPECT_TRUE(finite(p.RelativeLoc) && finite(p.HDist) && finite(p.locationCont.x)) << q.x;
        // With true a line that misses still gets an answer, so a result can be demanded for each
        // point.
        auto ray = s->FindPlanarApproxIntersection(q, V3::right, true);
        ASSERT_TRUE(ray);
        EXPECT_TRUE(finite(ray->RelativeLoc) && finite(ray->HDist));
    }
    float r = 0.5f, move = 10;
    s->MovePosition(r, move, false);
    EXPECT_TRUE(finite(r) && finite(move));

    // The same with no end parts at all: nothing left to divide by.
    s->StartRelLength = s->EndRelLength = 0;
    // Negative lengths keep the relative ones, so the zeros just set stay in force.
    s->ComputeGeometry(-1, -1);
    EXPECT_TRUE(finite(s->ConvertDistToRelLocation(1)));
    EXPECT_TRUE(finite(s->FindPointProjection(V3(0, 0, 0)).RelativeLoc));
}

}  // namespace
