/*
 * Pins down the scalar math helpers: constants, interpolation, rounding, angle wrapping,
 * remainders, clamping and damped motion. Tables hold inputs with expected results, chosen around
 * ties, sign changes and equal ends. The remainder test goes further and compares bits with the
 * standard library. The damping tests run many small steps, feeding position and velocity from
 * each call into the next, and check the path as well as the end point.
 */
#include <cmath>
#include <limits>

#include "MathTestUtil.h"
#include "engine/math/SameBits.h"

namespace engine {
namespace {

TEST(Mathf, Constants) {
    // This is the smallest subnormal float, about 1.4e-45, not the gap between 1 and the next
    // float.
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_EQ(Mathf::MaxValue, 3.4028235e38f);
    EXPECT_EQ(Mathf::MaxValue, std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isinf(Mathf::Infinity) && Mathf::Infinity > 0);
    EXPECT_TRUE(std::isinf(Mathf::NegativeInfinity) && Mathf::NegativeInfinity < 0);
    EXPECT_FLOAT_EQ(180 * Mathf::Deg2Rad, Mathf::PI);
}

TEST(Mathf, LerpAndInverseLerp) {
    struct Case {
        float a, b, t, lerp;
    };
    // t is clamped to 0..1 here, so -1 and 2 give the two ends; LerpUnclamped below runs on to 20.
    const Case lerps[] = {{0, 10, 0.5f, 5}, {0, 10, -1, 0}, {0, 10, 2, 10}, {10, 0, 0.25f, 7.5f}};
    for (const auto& c : lerps) EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.lerp) << c.t;
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20);
    EXPECT_DOUBLE_EQ(Mathf::Lerp(0.0, 10.0, 2.0), 10.0);

    struct InvCase {
        float a, b, value, expected;
    };
    // The formula is (value - a) / (b - a), clamped: from 10 to 0, 2.5 gives -7.5 / -10 = 0.75.
    // Equal ends give 0 whatever the value, instead of a division by zero.
    const InvCase inverse[] = {
        {0, 10, 5, 0.5f}, {0, 10, -5, 0}, {0, 10, 15, 1}, {10, 0, 2.5f, 0.75f}, {5, 5, 5, 0}, {5, 5, 100, 0},
    };
    for (const auto& c : inverse) {
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.value), c.expected)
            << c.a << " " << c.b << " " << c.value;
        EXPECT_DOUBLE_EQ(Mathf::InverseLerp(double(c.a), double(c.b), double(c.value)), double(c.expected));
    }
}

TEST(Mathf, SignOfZeroIsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    // There is no dead zone around zero: a tiny negative number still gives -1.
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(Mathf, RoundingSendsHalvesToEven) {
    struct Case {
        float in;
        int expected;
    };
    // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2, where rounding halves away
    // from zero would give 3 for 2.5.
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},  {3.5f, 4},  {-0.5f, 0},
                          {-1.5f, -2}, {-2.5f, -2}, {2.49f, 2}, {2.51f, 3}, {-2.51f, -3}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.expected) << c.in;
        // Round may return -0 for -0.5, since -0 compares equal to 0.
        EXPECT_EQ(Mathf::Round(c.in), float(c.expected)) << c.in;
    }
    // Floor goes down and does not cut toward zero, so -0.5 gives -1.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(2.9f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.1f), 3);
}

TEST(Mathf, AnglesTakeTheShorterArc) {
    struct Case {
        float current, target, delta;
    };
    // The difference is shifted by whole turns: 1000 to -1000 is -2000, and six turns added make
    // 160. An exact half turn comes out as +180, even toward -180.
    const Case cases[] = {{10, 350, -20}, {350, 10, 20},  {0, 180, 180},  {0, 190, -170},
                          {720, 10, 10},  {0, -180, 180}, {-10, 10, 20},  {0, 540, 180},
                          {45, 45, 0},    {0, 179, 179},  {0, 181, -179}, {1000, -1000, 160}};
    for (const auto& c : cases) {
        float d = Mathf::DeltaAngle(c.current, c.target);
        EXPECT_NEAR(d, c.delta, 1e-3f) << c.current << " -> " << c.target;
        EXPECT_GE(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
    // The result is not wrapped: half of the +20 arc from 350 gives 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.5f), 0);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0, 90, 2), 90);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // A step longer than the remaining arc returns the target as given, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 2, 3), 2);
}

TEST(Mathf, RepeatAndPingPong) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat counts up from the multiple of length below t, so -0.5 with length 2 gives 1.5.
    // PingPong folds a span of twice the length: -7 with length 3 repeats to 5 in a span of 6, and
    // 3 - |5 - 3| gives 1.
    const Case cases[] = {{0, 2, 0, 0},          {1, 2, 1, 1}, {2, 2, 0, 2},  {3, 2, 1, 1},
                          {4, 2, 0, 0},          {5, 2, 1, 1}, {-1, 2, 1, 1}, {-0.5f, 2, 1.5f, 0.5f},
                          {7.5f, 3, 1.5f, 1.5f}, {-7, 3, 2, 1}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t;
    }
    EXPECT_FLOAT_EQ(Mathf::Repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-10, 360), 350);
}

TEST(Mathf, Approximately) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The tolerance grows with the values: 0.5 passes at a million, while 0.00001 fails at 1. Near
    // zero the fixed floor takes over; 1e-44 is stored as 7 Epsilons, just inside it.
    const Case cases[] = {
        {1, 1, true},
        {1, 1 + 1e-7f, true},
        {1, 1.00001f, false},
        {0, 0, true},
        {0, 1e-45f, true},  // within 8 * Epsilon
        {0, 1e-44f, true},
        {0, 1e-40f, false},
        {0, 1e-7f, false},  // no absolute tolerance beyond 8 * Epsilon
        {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false},
        {-3, 3, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " " << c.b;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << c.b << " " << c.a;
    }
}

TEST(Mathf, FloatRemainders) {
    struct Case {
        float a, b, fmod;
    };
    // The result takes the sign of the dividend; the divisor's sign has no effect.
    const Case cases[] = {
        {5.5f, 2, 1.5f}, {-5.5f, 2, -1.5f}, {5.5f, -2, 1.5f}, {-5.5f, -2, -1.5f}, {4, 2, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::Fmod(c.a, c.b), c.fmod) << c.a << " % " << c.b;
    // The short ways for a dividend below twice the divisor keep the library's very bits, at the edges,
    // for signed zeros, infinities and NaN too.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The floats next to 2 pi on either side, used with their doubles to probe both ends of the
    // short way.
    const float twoPi = Mathf::TwoPI, below = std::nextafter(twoPi, 0.0f),
                above = std::nextafter(twoPi, 10.0f);
    const float dividends[] = {0.0f,  -0.0f,     1e-40f,    1.0f,      below,  twoPi,  above,
                               6.3f,  2 * below, 2 * twoPi, 2 * above, 100.0f, -1.0f,  -twoPi,
                               -6.3f, 1e30f,     inf,       -inf,      nan,    1e-45f, 12.5663f};
    const float divisors[] = {twoPi, 1.0f, 2.0f, 0.5f, 1e-40f, 1e30f, inf, 0.0f, -0.0f, -twoPi, nan};
    for (float b : divisors)
        for (float a : dividends) {
            const float want = std::fmod(a, b), got = Mathf::Fmod(a, b);
            // NaN is tested by kind, because its bits may differ between two correct results.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got)) << a << " % " << b;
            else
                EXPECT_TRUE(SameBits(got, want)) << a << " % " << b << ": " << got << " vs " << want;
        }
    // A phase stepping on by less than a turn, as an oscillator keeps it.
    float phase = 0, library = 0;
    // Each sum feeds on its own earlier results, so a one-bit difference would carry on. The step
    // is about a fifth of a turn, which keeps the dividend below twice the divisor.
    for (int i = 0; i < 1000; ++i) {
        phase = Mathf::Fmod(phase + 1.2566371f, twoPi);
        library = std::fmod(library + 1.2566371f, twoPi);
        ASSERT_TRUE(SameBits(phase, library)) << i;
    }
    // The quotient is rounded to nearest, not cut: 5 / 3 goes to 2, and 5 - 6 = -1.
    EXPECT_DOUBLE_EQ(Mathf::IEEERemainder(5, 3), -1);
    EXPECT_DOUBLE_EQ(Mathf::IEEERemainder(4.5, 3), -1.5);  // 1.5 rounds to the even 2
    EXPECT_DOUBLE_EQ(Mathf::IEEERemainder(7.5, 3), 1.5);   // 2.5 rounds to the even 2
    EXPECT_DOUBLE_EQ(Mathf::IEEERemainder(-4, 3), -1);
}

TEST(Mathf, ClampMinMax) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_DOUBLE_EQ(Mathf::Clamp01(1.5), 1.0);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.1f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Max({1.0f, 7.0f, -3.0f}), 7.0f);
    EXPECT_FLOAT_EQ(Mathf::Min({1.0f, 7.0f, -3.0f}), -3.0f);
    EXPECT_EQ(Mathf::Max({4, 9, 2}), 9);
    // An empty list has no first element to start from and gives 0.
    EXPECT_EQ(Mathf::Min(std::initializer_list<int>{}), 0);
}

// Approach hands its results back through the two fields because gtest's ASSERT macros need a
// function returning void. A failed ASSERT leaves early, before the fields are updated.
class SmoothDampFixture : public ::testing::Test {
protected:
    // Runs a second-by-second approach and checks it never passes the target.
    void Approach(float from, float to, float smoothTime, float maxSpeed, float dt, float seconds) {
        // v is SmoothDamp's memory between steps: it is passed by reference and must survive from
        // one call to the next.
        float x = from, v = 0;
        float lastDistance = std::fabs(to - from);
        for (float t = 0; t < seconds; t += dt) {
            float prev = x;
            x = Mathf::SmoothDamp(x, to, v, smoothTime, maxSpeed, dt);
            float distance = std::fabs(to - x);
            ASSERT_LE(distance, lastDistance + 1e-6f) << "moved away at t=" << t;
            // The product turns negative once x lies beyond the target, whichever way the motion
            // runs.
            ASSERT_GE((to - from) * (to - x), -1e-6f) << "overshot at t=" << t;
            // With an infinite maxSpeed this bound is infinite too and rules nothing out.
            ASSERT_LE(std::fabs(x - prev), maxSpeed * dt * 1.0001f + 1e-6f) << "too fast at t=" << t;
            lastDistance = distance;
        }
        final = x;
        velocity = v;
    }
    float final = 0, velocity = 0;
};

TEST_F(SmoothDampFixture, ConvergesWithoutOvershoot) {
    struct Case {
        float from, to, smoothTime, maxSpeed, dt;
    };
    // The limited case covers 100 units at no more than 20 a second, so it needs at least 5 of the
    // 10 seconds run.
    const Case cases[] = {{0, 10, 0.3f, Mathf::Infinity, 0.02f},
                          {10, -5, 0.5f, Mathf::Infinity, 0.016f},
                          {0, 100, 0.1f, Mathf::Infinity, 0.1f},  // dt near smoothTime
                          {0, 100, 0.2f, 20, 0.02f},              // speed-limited
                          {3, 3, 0.3f, Mathf::Infinity, 0.02f}};
    for (const auto& c : cases) {
        // Names the case in failures raised inside Approach, whose own messages give only the
        // time.
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " dt " << c.dt);
        Approach(c.from, c.to, c.smoothTime, c.maxSpeed, c.dt, 10.0f);
        EXPECT_NEAR(final, c.to, 1e-3f);
        EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    }
}

TEST(Mathf, SmoothDampPausedFrameKeepsState) {
    float v = 2.0f;
    // With a time step of 0, position and velocity must come back unchanged; a speed worked out as
    // distance over time would be 0 / 0.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(1, 5, v, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(v, 2.0f);
}

TEST(Mathf, SmoothDampAngleTakesTheShortWay) {
    float angle = 350, v = 0;
    for (int i = 0; i < 500; ++i) angle = Mathf::SmoothDampAngle(angle, 10, v, 0.2f, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(angle, 370, 1e-2f);  // went up through 360, not back down through 180
}

TEST(Vector3SmoothDamp, ReachesTargetAndStopsThere) {
    Vector3 p(0, 0, 0), v;
    const Vector3 target(10, -4, 3);
    for (int i = 0; i < 1000; ++i) {
        p = Vector3::SmoothDamp(p, target, v, 0.3f, Mathf::Infinity, 0.02f);
        // The motion starts at the origin, so target is also the direction of travel, and the dot
        // product is positive once p has gone past.
        ASSERT_LE(Vector3::Dot(p - target, target), 1e-4f) << "overshot at step " << i;
    }
    EXPECT_TRUE(mathtest::Near(p, target, 1e-3f));
    Vector2 q(0, 0), w;
    // At speed 1 the distance of about 2.24 fits easily into the 20 seconds simulated.
    for (int i = 0; i < 1000; ++i) q = Vector2::SmoothDamp(q, Vector2(1, 2), w, 0.3f, 1.0f, 0.02f);
    EXPECT_NEAR(Vector2::Distance(q, Vector2(1, 2)), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
