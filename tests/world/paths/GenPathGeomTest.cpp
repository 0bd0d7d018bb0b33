// The geometry of generated paths: step lengths and slope limits, the levelling distance, heights along
// the points, the side a go-to turns to, a turn's open end and the orbit's phases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "world/paths/GenPathGeom.h"

namespace {

using V3 = engine::Vector3;
using G = GenPathGeom;

// The mode constants and the point list are static members of GenPathGeom, so they outlive a test.
// SetUp selects flight again because one test switches to the ground values, and TearDown empties
// the list the builders share.
class GenPathGeomTest : public ::testing::Test {
protected:
    void SetUp() override { G::SetConstantsForFlightOrGround(true); }
    void TearDown() override { G::Points.ClearCount(); }

    // Level points along +Z, 100 m apart, their distances computed.
    static void Straight(int count) {
        // Clearing first lets a test lay a fresh line after ComputeAltitudes has moved or dropped
        // points of the previous one.
        G::Points.ClearCount();
        for (int i = 0; i < count; ++i)
            G::Points.Add(GenPointGeom(V3(0, 0, 100.0f * i), V3::forward, 0, false));
        G::ComputeDistances(0);
    }
    static bool Finite(const V3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

// An arc is the full circumference divided by NumDivs: 2 * pi * 1000 / 24 = 261.8 m in flight and
// 2 * pi * 20 / 6 = 20.94 m on the ground.
TEST_F(GenPathGeomTest, StepLengthsAreArcsOfTheModesAngle) {
    // 15 degrees of a 1000 m circle in flight, 60 degrees of a 20 m one on the ground.
    EXPECT_NEAR(G::GetStandardLength(0, 1000), 261.8f, 0.01f);
    // The first argument picks a share of the full step: 68.07 / 261.8 = 0.26 here, and 183.26 /
    // 261.8 = 0.7 for the next one.
    EXPECT_NEAR(G::GetStandardLength(2, 1000), 68.07f, 0.01f);
    EXPECT_NEAR(G::GetStandardLength(1, 1000), 183.26f, 0.01f);
    G::SetConstantsForFlightOrGround(false);
    EXPECT_NEAR(G::GetStandardLength(0, 20), 20.94f, 0.01f);
    EXPECT_EQ(G::NumDivs, 6);
    EXPECT_FLOAT_EQ(G::MinDist, 2);
}

// The second argument counts only by its sign, and 0 takes the climbing limit. The change per step
// is 0.2 upwards and 0.25 downwards, times the coefficient: 2 * -0.25 = -0.5.
TEST_F(GenPathGeomTest, SlopeLimitsAndChangesDependOnTheirSign) {
    EXPECT_FLOAT_EQ(G::GetMaxSlope(1, 0), 0.45f);
    EXPECT_FLOAT_EQ(G::GetMaxSlope(1, -1), 0.55f);
    EXPECT_FLOAT_EQ(G::GetSlopeChange(2, -1), -0.5f);
    EXPECT_FLOAT_EQ(G::GetSlopeChange(1, 1), 0.2f);
}

// The number of slope changes is rounded up before it is doubled: 0.6 / 0.25 = 2.4 makes 3
// changes, so the distance is -2 * 3 * 261.8 = -1570.8 m. A descent is levelled with the upward
// change of 0.2, so -0.1 needs only one.
TEST_F(GenPathGeomTest, TheDistanceToFlatIsTwoStepsPerSlopeChangeSignedAgainstTheSlope) {
    float step = G::GetStandardLength(0, 1000);
    EXPECT_NEAR(G::ComputeDistToFlat(V3(0, 0, 1), 1000, 1), -2 * step, 0.01f) << "level counts as climbing";
    EXPECT_NEAR(G::ComputeDistToFlat(V3(0, -0.1f, 1), 1000, 1), 2 * step, 0.01f) << "one step of +0.2";
    EXPECT_NEAR(G::ComputeDistToFlat(V3(0, 0.6f, 1), 1000, 1), -2 * 3 * step, 0.01f)
        << "0.6 in steps of 0.25";
    engine::LogCapture log;
    // With a coefficient of 0 the slope never changes, so only the loop guard ends the count,
    // after 101 steps. The result is about -52884 m, hence the wider tolerance.
    EXPECT_NEAR(G::ComputeDistToFlat(V3(0, 0, 1), 1000, 0), -2 * 101 * step, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Infinite loop when computing distance to flat"));
}

TEST_F(GenPathGeomTest, StoppingAtTheAltitudeDropsThePointsBeyondAndLandsExactlyOnIt) {
    Straight(10);
    // Slopes 0.2 then 0.4 over 100 m legs: 20 m, then the 30 m are reached on the second leg.
    G::ComputeAltitudes(V3::forward, 30, 0, 1, 0, 0, false, true);
    // The second leg alone would rise 40 m to 60 m, so its end is held at 30 m and the seven
    // points after it go.
    ASSERT_EQ(G::Points.Count(), 3);
    EXPECT_FLOAT_EQ(G::Points[1].P.y, 20);
    EXPECT_FLOAT_EQ(G::Points[2].P.y, 30);

    // The line is laid again because the first call has cut it down to three points.
    Straight(10);
    G::ComputeAltitudes(V3::forward, 30, 0, 1, 0, 0, false, false);
    ASSERT_EQ(G::Points.Count(), 10) << "without the stop the rest stay at the altitude";
    EXPECT_FLOAT_EQ(G::Points[9].P.y, 30);
}

// A slope still level when points must be added: the added leg is the minimum spacing, not a division by 0.
TEST_F(GenPathGeomTest, AddingPointsWhileStillLevelStepsByTheMinimumSpacing) {
    // Two points end at z = 100, so the ones expected at 200 and 300 can only have been added by
    // the climb.
    Straight(2);
    G::ComputeAltitudes(V3::forward, 50, 0, 1, 4, 0, true, false);
    ASSERT_GE(G::Points.Count(), 4);
    EXPECT_NEAR(G::Points[2].P.z, 200, 0.01f) << "the minimum spacing past the last point";
    EXPECT_NEAR(G::Points[3].P.z, 300, 0.01f);
    // The added points build on each other, so one infinite or NaN coordinate would spread to the
    // rest. The assertion stops at the first bad index.
    for (int i = 0; i < G::Points.Count(); ++i) ASSERT_TRUE(Finite(G::Points[i].P)) << "point " << i;
    EXPECT_FLOAT_EQ(G::Points[G::Points.Count() - 1].P.y, 50) << "and the climb still gets there";
}

// The start heads along +Z from the origin, so the 1000 m turning circles are centred at x = 1000
// and x = -1000. The end (1500, 0, -300) is 583 m from the right centre, inside 1.1 * 1000, and a
// right turn could not reach it. The end (3000, 0, -300) is 2022 m away and can be reached.
TEST_F(GenPathGeomTest, AGoToWithoutEndDirectionTurnsTheOtherWayWhenTheEndIsInsideTheNearerCircle) {
    struct Case {
        const char* name;
        V3 end;
        float firstTurnSign;  // +1 right (x grows), -1 left
    } cases[] = {
        {"behind and far to the right: a right turn", V3(3000, 0, -300), 1},
        {"within 1.1 radius of the right circle: a left turn", V3(1500, 0, -300), -1},
        {"behind and far to the left: a left turn", V3(-3000, 0, -300), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G::CreateGoToPath(V3::zero, V3::forward, c.end, V3::zero, 1000, 100, 1, false);
        ASSERT_GE(G::Points.Count(), 3);
        // Index 2 is used because the straight preparation leg comes first and leaves x at 0,
        // which would say nothing about the side.
        EXPECT_GT(G::Points[2].P.x * c.firstTurnSign, 0) << "the first point of the turn";
        EXPECT_NEAR(G::Points[G::Points.Count() - 1].P.x, c.end.x, 0.01f) << "ends at the end";
    }
}

TEST_F(GenPathGeomTest, ATurnWithoutALengthToCoverEndsFiveKilometresPastItsLastPoint) {
    // The largest float stands for no length to cover. The last leg is then the fixed 5000 m,
    // running along the heading reached at point n - 2.
    G::CreateTurnPath(V3(0, 500, 0), V3::forward, 500, V3::right, 1000, 100,
                      std::numeric_limits<float>::max(), 1);
    int n = G::Points.Count();
    ASSERT_GE(n, 3);
    V3 leg = G::Points[n - 1].P - G::Points[n - 2].P;
    EXPECT_NEAR(leg.x, 5000, 0.5f);
    EXPECT_NEAR(leg.z, 0, 0.5f);
    EXPECT_NEAR(G::Points[n - 2].V.x, 1, 0.01f) << "after the turn onto +X";
}

// The orbit is flown as a left turn, so its centre has to end up on the left. A centre ahead and
// to the left needs room made first by turning right, while one to the right does not.
TEST_F(GenPathGeomTest, AnOrbitWithTheCentreAheadAndToTheRightSkipsTheRightTurnAway) {
    int loop = -1;
    G::CreateOrbitEx(V3::zero, V3::forward, V3(-2000, 0, 3000), 1000, 800, loop);
    ASSERT_GE(G::Points.Count(), 2);
    EXPECT_GT(G::Points[1].P.x, 0) << "ahead and to the left: first a right turn away";
    G::CreateOrbitEx(V3::zero, V3::forward, V3(2000, 0, 3000), 1000, 800, loop);
    EXPECT_LT(G::Points[1].P.x, 0) << "ahead and to the right: straight into the left turn";
    // The loop index must be real before it is used as the first index below. From it to the last
    // point there are NumDivs - 1 steps, since the step that closes the circle is not a point of
    // its own.
    ASSERT_GT(loop, 0);
    // The closing circle lies on the orbit, one step short of a full turn.
    EXPECT_EQ(G::Points.Count() - 1 - loop, G::NumDivs - 1);
    for (int i = loop; i < G::Points.Count(); ++i)
        EXPECT_NEAR((G::Points[i].P - V3(2000, 0, 3000)).magnitude(), 1000, 1) << "point " << i;
}

// The centre is 1e12 m behind the start and the orbit radius 1e-8 m, so the approach cannot finish
// within its step budget. The bound adds up the start point, the budget and one closing circle.
TEST_F(GenPathGeomTest, AnOrbitOutOfReachSpendsItsBudgetAndSaysSo) {
    engine::LogCapture log;
    int loop = -1;
    G::CreateOrbitEx(V3::zero, V3::forward, V3(0, 0, -1e12f), 1e-8f, 1, loop);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Infinite loop when generating orbit path!"));
    EXPECT_LE(G::Points.Count(), 1 + G::OrbitStepBudget + G::NumDivs) << "what was made so far";
}

// Each builder returns the shared list empty and logs one Debug line, which makes four for the
// four calls. Both zero and a negative radius are covered.
TEST_F(GenPathGeomTest, BuildersRefuseARadiusOrSlopeCoefficientNotAboveZero) {
    engine::LogCapture log;
    EXPECT_EQ(G::CreateGoToPath(V3::zero, V3::forward, V3(0, 0, 5000), V3::zero, 0, 100, 1, false).Count(),
              0);
    EXPECT_EQ(G::CreateTurnPath(V3::zero, V3::forward, 100, V3::right, 1000, 100, 5000, 0).Count(), 0);
    EXPECT_EQ(G::CreateSpiralPath(V3::zero, V3::forward, 100, 1, -5, 100, 1).Count(), 0);
    int loop;
    EXPECT_EQ(G::CreateOrbitEx(V3::zero, V3::forward, V3(0, 0, 3000), 0, 800, loop).Count(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Debug), 4);
}

}  // namespace
