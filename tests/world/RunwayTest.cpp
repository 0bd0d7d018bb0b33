// Runways answered from their paths: positions to line up and to approach, the walks along the approach,
// the choice and validity of approaches, the centre-line deviation, the on-or-approaching states and the
// lights.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "foundation/Useful.h"
#include "tests/world/AirportFixture.h"

namespace {

using V3 = engine::Vector3;
using Type = Runway::ApproachType;

// Runways are laid through the fixture's LayRunway, and mainDir holds the path points of the one
// laid last. A test that lays a second runway must therefore finish reading mainDir for the first
// one before that.
class RunwayTest : public AirportFixture {};

// The code is cut from the end of the name, so a trailing letter stays with its two digits: "27L"
// keeps three characters. A name of just two characters leaves nothing to cut and comes back
// whole.
TEST_F(RunwayTest, HeadingCodesAreTheDesignationsLastTwoDigitsAndTheirLetter) {
    Runway* r = LayRunway();
    EXPECT_EQ(r->GetRunwayHeadingCode(0), "09");
    EXPECT_EQ(r->GetRunwayHeadingCode(1), "27L");
    r->BackName = "27";
    EXPECT_EQ(r->GetRunwayHeadingCode(1), "27") << "a name of two characters is its own code";
}

TEST_F(RunwayTest, ALengthNotAboveZeroIsTheThresholdToJoinPointAndJoinPointToFarEndSegments) {
    // The measured length is the sum of two path segments, split at the point where the approach
    // joins, so it has to come to the full 1000 m and not to the longer piece.
    EXPECT_NEAR(LayRunway(1000)->Length, 1000, 0.01f);
    EXPECT_FLOAT_EQ(LayRunway(1000, 22.5f, 3, true, 1200)->Length, 1200) << "an authored length stays";
}

// The total includes both ends of each run: 17 edge divisions give 18 pairs, or 36 lights, and 34
// centre divisions give 35 lights. With the 16 lights at the ends that makes 36 + 35 + 16 = 87.
TEST_F(RunwayTest, AThousandMetreRunwayDrawsExactlyTheEightySevenLightsItCounts) {
    Runway* r = LayRunway(1000, 22.5f);
    EXPECT_EQ(r->NumDivEdgeLights(), 17);
    EXPECT_EQ(r->NumDivCenterLights(), 34);
    EXPECT_EQ(r->NumTotalLights(), 87);
    r->TurnLightsOn(*container);
    ASSERT_EQ(signal->particleCount(), 87);
    std::vector<engine::Particle> lights(87);
    signal->GetParticles(lights);
    // The first edge pair at the threshold, 0.6 m under it; the last centre light at the far end.
    ExpectNear(lights[0].position, V3(0, 0.2f, -22.5f), 0.01f, "first edge light, right of the threshold");
    ExpectNear(lights[1].position, V3(0, 0.2f, 22.5f), 0.01f, "first edge light, left");
    // The particles are written in a fixed order. Edge pairs fill 0 to 35 and centre lights 36 to
    // 70, so index 2 * 18 + 34 = 70 is the last centre light and the end lights take 71 to 86.
    ExpectNear(lights[2 * 18 + 34].position, V3(1000, 0.2f, 0), 0.01f, "last centre light");
    ExpectNear(lights[86].position, V3(1003, 0.2f, 22.5f - 9), 0.01f, "last end light, beyond the far end");
    EXPECT_FLOAT_EQ(lights[0].startSize, Runway::SizeLightsEdge);
    EXPECT_EQ(lights[86].startColor, engine::Color32(Runway::ColorLightsEnds));
}

TEST_F(RunwayTest, TakeOffIsATenthAlongTheFirstSegmentOnTheTarmacFacingAlongIt) {
    Runway* r = LayRunway();
    V3 pos, eulers;
    // The path runs 0.8 m above the tarmac, so the position is lowered by that much to reach y =
    // 0. The return value 1 reports success.
    ASSERT_EQ(r->GetTakeoffPos(true, pos, eulers, 0), 1);
    ExpectNear(pos, V3(31, 0, 0), 0.01f, "0.1 of 310 m, 0.8 m under the path");
    EXPECT_NEAR(eulers.y, 90, 0.01f);
    // The last argument is an extra distance in metres added to the tenth of the segment: 31 + 50
    // = 81.
    r->GetTakeoffPos(true, pos, eulers, 50);
    ExpectNear(pos, V3(81, 0, 0), 0.01f, "50 m further along");
    ASSERT_EQ(r->GetTakeoffPos(false, pos, eulers, 0), 1);
    ExpectNear(pos, V3(1000 - 31, 0, 0), 0.01f, "the back direction from the far end");

    Runway* oneWay = LayRunway(1000, 22.5f, 3, false);
    // A missing direction returns -1 and zeroes both outputs. They still hold the values of the
    // calls above, so the checks for zero prove that they are overwritten and not just left alone.
    EXPECT_EQ(oneWay->GetTakeoffPos(false, pos, eulers, 0), -1);
    EXPECT_EQ(pos, V3::zero);
    EXPECT_EQ(eulers, V3::zero);
}

TEST_F(RunwayTest, TheWalksFindTheFarthestApproachSegmentTheGlideSlopeAndTheRunwaysEnd) {
    Runway* r = LayRunway(1000, 22.5f, 3);
    // Three approach points give three legs: from the first to the second, from the second to the
    // third, and from the third to the runway. The farthest segment is the first leg, the glide
    // slope the second.
    PathSegment* farthest = r->GetFarthestApproachSegment(true);
    ASSERT_NE(farthest, nullptr);
    EXPECT_EQ(farthest->PointStart.get(), mainDir.approach[0]) << "the chain's first segment";
    EXPECT_EQ(r->GetGlideSlopeSegment(true)->PointEnd.get(), mainDir.approach[2])
        << "the segment before the one that joins the runway";
    EXPECT_EQ(r->GetEndOfRunway(true)->PointEnd.get(), mainDir.end);

    // Walking back from the join point: past the joining leg into the glide slope.
    float leg = std::sqrt(kApproachLeg * kApproachLeg + (kSlope * kApproachLeg) * (kSlope * kApproachLeg));
    // The distance goes in as metres to walk back from the join point and comes out as metres from
    // the start of the segment found. The joining leg uses up one leg, so 2000 - leg remains in
    // the glide slope, and measured from its start that is leg - (2000 - leg) = 2 * leg - 2000.
    float dist = 2000;
    PathSegment* at = r->GetFarthestApproachSegment(true, dist);
    EXPECT_EQ(at->PointEnd.get(), mainDir.approach[2]);
    EXPECT_NEAR(dist, 2 * leg - 2000, 0.5f) << "how far into that segment from its start";
    // When the distance is longer than the whole approach, the walk stops at the start of the
    // farthest segment and returns 0, not a negative rest.
    dist = 10000;
    EXPECT_EQ(r->GetFarthestApproachSegment(true, dist), farthest);
    EXPECT_FLOAT_EQ(dist, 0) << "the approach is shorter";

    // Without approach points both walks fall back to the segment leaving the threshold, so
    // callers still get a segment. The glide slope has no such fallback and is null, which callers
    // have to check.
    Runway* bare = LayRunway(1000, 22.5f, 0);
    dist = 200;
    EXPECT_EQ(bare->GetFarthestApproachSegment(true, dist), mainDir.threshold->SegmentsOut.front().get());
    EXPECT_FLOAT_EQ(dist, 0);
    EXPECT_EQ(bare->GetFarthestApproachSegment(true), mainDir.threshold->SegmentsOut.front().get());
    EXPECT_EQ(bare->GetGlideSlopeSegment(true), nullptr);
}

TEST_F(RunwayTest, CloseAndFarApproachPositionsLieOnAndBeforeTheFarthestSegment) {
    Runway* r = LayRunway(1000, 22.5f, 3);
    V3 a = mainDir.approach[0]->Position(), b = mainDir.approach[1]->Position();
    V3 pos, eulers;
    ASSERT_EQ(r->GetCloseApproachPos(true, pos, eulers, true), 1);
    ExpectNear(pos, a + (b - a) * 0.8f + V3(0, 0.5f, 0), 0.05f, "0.8 along, 0.5 m up");
    EXPECT_FLOAT_EQ(eulers.x, 0) << "planar";
    EXPECT_NEAR(eulers.y, 90, 0.01f);
    // The direction has unit length in 3D and then loses its height without being stretched again.
    // The horizontal step is thus 500 / sqrt(1 + kSlope * kSlope), slightly under 500 m, and the
    // height stays that of the segment's start.
    ASSERT_EQ(r->GetFarthestApproachPos(true, pos, eulers, true, 500), 1);
    ExpectNear(pos, a - V3(500, 0, 0) * (1 / std::sqrt(1 + kSlope * kSlope)), 0.05f,
               "backed off along the flattened direction, not renormalised");
}

TEST_F(RunwayTest, TheApproachChoiceFavoursOneKindAndNeverTakesAFreeFlightStart) {
    Runway* r = LayRunway(1000, 22.5f, 3);
    r->Approaches = {ApproachOn(Type::EntryLim, 0, 0, 30), ApproachOn(Type::Entry, 1, 0.2f),
                     ApproachOn(Type::StartFF, 1, 0.6f), ApproachOn(Type::Entry, 2, 0.5f)};
    EXPECT_EQ(r->GetApproachIndex(true, true), 0) << "the first limited entry at once";
    EXPECT_EQ(r->GetApproachIndex(true, false), 1) << "the first free entry at once";
    EXPECT_EQ(r->GetApproachIndex(false, true), -1) << "none lies on the back direction";
    // Erasing the limited entry shifts the indices: the free entries are now 0 and 2, with the
    // free flight start between them. With no limited entry to stop at, the search runs to the end
    // and keeps the later one.
    r->Approaches.erase(r->Approaches.begin());
    EXPECT_EQ(r->GetApproachIndex(true, true), 2) << "otherwise the last free entry seen";
    r->Approaches = {ApproachOn(Type::StartFF, 1, 0.6f)};
    EXPECT_EQ(r->GetApproachIndex(true, true), -1);
    EXPECT_EQ(r->GetApproachIndex(true, false), -1);
    V3 pos, eulers;
    // With no usable approach the index is -1 and the position is zeroed, the same contract as for
    // a missing take-off direction.
    EXPECT_EQ(r->GetBestApproachPos(true, pos, eulers, true, 500), -1);
    EXPECT_EQ(pos, V3::zero);

    r->Approaches = {ApproachOn(Type::EntryLim, 0, 0, 30)};
    ASSERT_EQ(r->GetBestApproachPos(true, pos, eulers, true, 500), 0);
    const Runway::Approach& app = r->Approaches[0];
    ExpectNear(pos, app.Location() - app.Direction() * 500, 0.01f, "backed off in 3D");
    // This starts from the beginning of the approach's segment and steps back horizontally,
    // whereas the call above starts at the approach point itself and steps back along the slope.
    ASSERT_EQ(r->GetSameFarApproachPos(true, pos, eulers, true, 500), 0) << "the limited one as fallback";
    ExpectNear(pos, mainDir.approach[0]->Position() - Useful::GetPlanarVector(app.Direction()) * 500, 0.01f,
               "from the segment's start, flattened");
    EXPECT_EQ(app.RunwayDir(r), 0);
}

TEST_F(RunwayTest, ALimitedEntryRefusesHeadingsBeyondItsAngleAndAircraftPastItsPoint) {
    Runway* r = LayRunway(1000, 22.5f, 3);
    Runway::Approach app = ApproachOn(Type::EntryLim, 0, 0, 30);
    // The approach runs along +X, so smaller X is still before the point and larger X already past
    // it.
    V3 behind = app.Location() - V3(2000, 0, 0), ahead = app.Location() + V3(500, 0, 0);
    struct Case {
        const char* name;
        float parameter;
        V3 pos;
        float headingOff;
        bool valid;
    } cases[] = {
        {"20 degrees off within 30", 30, behind, 20, true},
        {"40 degrees off beyond 30", 30, behind, 40, false},
        {"past the approach point", 30, ahead, 0, false},
        {"a limit of 120 degrees admits 80 off", 120, behind, 80, true},
        {"beyond 90 degrees off is never valid", 120, behind, 100, false},
    };
    // Two limits apply together, the authored angle and a fixed 90 degrees: 100 degrees off is
    // refused although the limit of 120 would admit it, while 80 passes both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.Parameter = c.parameter;
        V3 dir = Useful::RotateVectorInPlane(V3::right, c.headingOff);
        // Asked again and again: the answer and the authored limit stay.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(app.IsValidApproachFor(c.pos, dir), c.valid) << "test " << i;
        EXPECT_FLOAT_EQ(app.Parameter, c.parameter);
    }
    // A free entry ignores position and heading, so even an aircraft past the point and flying the
    // opposite way is accepted.
    app.TypeApproach = Type::Entry;
    EXPECT_TRUE(app.IsValidApproachFor(ahead, V3::left));
    // A free flight start is refused even for an aircraft that is well placed and aligned.
    app.TypeApproach = Type::StartFF;
    EXPECT_FALSE(app.IsValidApproachFor(behind, V3::right));
    (void)r;
}

TEST_F(RunwayTest, TheDeviationIsTheDistanceFromTheCentreLineWithinTheEndsAndThirtyMetres) {
    Runway* r = LayRunway(1000);
    struct Case {
        const char* name;
        V3 pos;
        float deviation;
    } cases[] = {
        {"31 m before the threshold", V3(-31, 0, 5), -1},
        {"29 m before the threshold", V3(-29, 0, 5), 5},
        {"29 m past the far end", V3(1029, 40, -7), 7},
        {"31 m past the far end", V3(1031, 0, 0), -1},
    };
    // The deviation is a horizontal distance without sign: z = -7 gives 7, and a height of 40 m
    // does not count. Since a real deviation cannot be negative, -1 is free to mean outside the
    // runway's range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(r->DeviationFromCenterline(c.pos), c.deviation, 0.001f);
    }
}

TEST_F(RunwayTest, OnOverOrApproachingFromTheRunwaysGeometryAndTheGlideSlope) {
    Runway* r = LayRunway(1000, 22.5f, 3);
    PathSegment* slope = r->GetGlideSlopeSegment(true);
    PathSegment* backSlope = r->GetGlideSlopeSegment(false);
    // The midpoints put the aircraft exactly on the slopes, so in the cases that use them just the
    // heading and the distance limit decide.
    V3 onSlope = slope->GetPosition(0.5f), onBackSlope = backSlope->GetPosition(0.5f);
    struct Case {
        const char* name;
        Runway::AircraftState aircraft;
        float distLim;
        int state;
    } cases[] = {
        {"grounded 20 m beside a 45 m runway", Grounded(V3(500, 0.8f, 20)), 0, Runway::StateOnRunway},
        {"grounded 30 m beside it", Grounded(V3(500, 0.8f, 30)), 5000, Runway::StateNone},
        {"100 m up within 22.5 + 5 + 97.5", Flying(V3(500, 100.8f, 124.9f), V3::right), 0,
         Runway::StateOverRunway},
        {"100 m up just beyond the corridor", Flying(V3(500, 100.8f, 125.5f), V3::right), 0,
         Runway::StateNone},
        {"along the slope towards the runway", Flying(onSlope, slope->Forward()), 5000,
         Runway::StateApproachingMain},
        {"along the slope flying away", Flying(onSlope, -slope->Forward()), 5000, Runway::StateNone},
        {"along the back slope", Flying(onBackSlope, backSlope->Forward()), 5000,
         Runway::StateApproachingBack},
        {"farther than the limit from the slope's end", Flying(onSlope, slope->Forward()), 100,
         Runway::StateNone},
    };
    // On the ground half the width counts: 45 / 2 = 22.5 m, so 20 m is on the runway and 30 m is
    // not. In the air the corridor is wider, 22.5 + 5 + 97.5 = 125 m, tested just inside at 124.9
    // and just outside at 125.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r->IsAircraftOnOrApproaching(c.aircraft, c.distLim, 200), c.state);
    }
}

// The nearer direction's glide slope may not exist: no back direction, or an approach of one segment.
TEST_F(RunwayTest, ADirectionWithoutAGlideSlopeIsNotApproached) {
    Runway* oneWay = LayRunway(1000, 22.5f, 3, false);
    // The aircraft is beyond the far end and flies towards the runway, as on a back approach, but
    // that direction has no path.
    EXPECT_EQ(oneWay->IsAircraftOnOrApproaching(Flying(V3(3000, 150, 0), V3::left), 5000, 200),
              Runway::StateNone);
    // A single approach point gives just the joining leg. No segment lies before it, so there is
    // no glide slope even for an aircraft right at the approach's start.
    Runway* short_ = LayRunway(1000, 22.5f, 1);
    V3 onJoining = mainDir.approach[0]->Position();
    EXPECT_EQ(short_->IsAircraftOnOrApproaching(Flying(onJoining, V3::right), 5000, 200), Runway::StateNone);
}

}  // namespace
