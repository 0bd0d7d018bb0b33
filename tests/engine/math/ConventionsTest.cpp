// Axes, rotation directions, Euler order and headings: everything the game and the physics share.
#include <cmath>

#include "MathTestUtil.h"

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameAngle;
using mathtest::SameRotation;

// One turn to check: rotation * input must land on expected, and name labels the failure message.
struct TurnCase {
    const char* name;
    Quaternion rotation;
    Vector3 input;
    Vector3 expected;
};

TEST(Conventions, PositiveRotationsTurnTheRightWay) {
    // About 0.7071, both the sine and the cosine of 45 degrees, so (s, 0, s) is the unit vector
    // halfway between +Z and +X.
    const float s = std::sqrt(0.5f);
    // The single-axis rows fix the sign of a turn, the last two the order of turns. In "order on
    // up", pitch 90 takes +Y to +Z and yaw 90 takes that to +X; with yaw first, +Y would stay put
    // and then end on +Z, so a swapped order fails.
    const TurnCase cases[] = {
        {"+Y turns +Z toward +X", Quaternion::AngleAxis(90, Vector3::up), Vector3::forward, Vector3::right},
        {"+X turns +Z toward -Y", Quaternion::AngleAxis(90, Vector3::right), Vector3::forward, Vector3::down},
        {"+Z turns +X toward +Y", Quaternion::AngleAxis(90, Vector3::forward), Vector3::right, Vector3::up},
        {"Euler yaw 45", Quaternion::Euler(0, 45, 0), Vector3::forward, Vector3(s, 0, s)},
        {"Euler pitch 30 is nose down", Quaternion::Euler(30, 0, 0), Vector3::forward,
         Vector3(0, -0.5f, std::sqrt(0.75f))},
        {"Euler roll 90", Quaternion::Euler(0, 0, 90), Vector3::right, Vector3::up},
        {"Euler yaw -90 faces left", Quaternion::Euler(0, -90, 0), Vector3::forward, Vector3::left},
        // Z first, then X, then Y: roll 90 takes +X to +Y, pitch 90 leaves +Y turned onto +Z, yaw 90 onto +X.
        {"order Z, X, Y", Quaternion::Euler(90, 90, 90), Vector3::right, Vector3::right},
        {"order on up", Quaternion::Euler(90, 90, 0), Vector3::up, Vector3::right},
    };
    for (const auto& c : cases) EXPECT_TRUE(Near(c.rotation * c.input, c.expected)) << c.name;
}

// The right-hand factor of a quaternion product acts first, so this product applies roll, then
// pitch, then yaw.
TEST(Conventions, EulerIsYawTimesPitchTimesRoll) {
    // The last triple has pitch 135, past the vertical, so the test compares rotations and not
    // angles.
    const Vector3 angles[] = {{10, 20, 30}, {-45, 170, 5}, {80, -30, 120}, {135, 270, -60}};
    for (const auto& a : angles) {
        Quaternion expected = Quaternion::AngleAxis(a.y, Vector3::up) *
                              Quaternion::AngleAxis(a.x, Vector3::right) *
                              Quaternion::AngleAxis(a.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a), expected)) << a;
    }
}

TEST(Conventions, HeadingsAreClockwiseFromForwardSeenFromAbove) {
    struct Case {
        float heading;
        Vector3 direction;
    };
    const Case cases[] = {{0, Vector3::forward},
                          {90, Vector3::right},
                          {180, Vector3::back},
                          {270, Vector3::left},
                          {45, Vector3(1, 0, 1).normalized()}};
    // Three routes must agree: yaw to direction, direction to yaw through LookRotation, and
    // direction to yaw through atan2. Passing x before z puts 0 on +Z and makes the angle grow
    // toward +X. Facing left, atan2(-1, 0) gives -90, which SameAngle accepts as 270.
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(0, c.heading, 0) * Vector3::forward, c.direction)) << c.heading;
        EXPECT_TRUE(SameAngle(Quaternion::LookRotation(c.direction).eulerAngles().y, c.heading)) << c.heading;
        EXPECT_TRUE(SameAngle(std::atan2(c.direction.x, c.direction.z) * Mathf::Rad2Deg, c.heading))
            << c.heading;
    }
}

TEST(Conventions, SignedAngleAgreesWithRotationSense) {
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::down, Vector3::right), 90);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::right, Vector3::up, Vector3::forward), 90);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90);
    // Turning by the signed angle about the axis lands on the target direction.
    const Vector3 from(0.3f, 0.2f, 1), to(-0.7f, 0.4f, 0.2f);
    const Vector3 axis = Vector3::up;
    // A turn about the axis leaves the part of a vector along it unchanged, so both are flattened
    // first, to (0.3, 0, 1) and (-0.7, 0, 0.2). Their headings are about 16.7 and -74.1 degrees,
    // which makes the signed angle about -90.8.
    Vector3 a = Vector3::ProjectOnPlane(from, axis), b = Vector3::ProjectOnPlane(to, axis);
    float angle = Vector3::SignedAngle(a, b, axis);
    // The flattened vectors differ in length, about 1.04 and 0.73, so only their directions can
    // match.
    EXPECT_TRUE(Near((Quaternion::AngleAxis(angle, axis) * a).normalized(), b.normalized()));
}

TEST(Conventions, LookRotation) {
    struct Case {
        const char* name;
        Vector3 forward, up;
        Vector3 expectedForward, expectedUp;
    };
    // Forward is met exactly, while up is a hint that loses its part along forward. For
    // "climbing", (0, 1, 0) minus (0, 0.5, 0.5) leaves (0, 0.5, -0.5), which normalises to the
    // expected up.
    const Case cases[] = {
        {"identity", Vector3::forward, Vector3::up, Vector3::forward, Vector3::up},
        {"right", Vector3::right, Vector3::up, Vector3::right, Vector3::up},
        {"unnormalised", Vector3(0, 0, -7), Vector3::up, Vector3::back, Vector3::up},
        {"up made orthogonal", Vector3::forward, Vector3(0, 1, 1), Vector3::forward, Vector3::up},
        {"rolled", Vector3::forward, Vector3::right, Vector3::forward, Vector3::right},
        {"climbing", Vector3(0, 1, 1), Vector3::up, Vector3(0, 1, 1).normalized(),
         Vector3(0, 1, -1).normalized()},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * Vector3::forward, c.expectedForward)) << c.name;
        EXPECT_TRUE(Near(q * Vector3::up, c.expectedUp)) << c.name;
    }
}

TEST(Conventions, LookRotationDegenerateInputs) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));
    // A forward this short counts as zero and gives identity, although its direction is straight
    // up.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3(0, 1e-7f, 0)), Quaternion::identity));
    // With forward along the up hint there is no sideways axis to build from, so the result must
    // be the direct turn from +Z onto f.
    const Vector3 parallel[] = {Vector3::up, Vector3::down, Vector3(0, 3, 0)};
    for (const auto& f : parallel) {
        Quaternion q = Quaternion::LookRotation(f, Vector3::up);
        EXPECT_TRUE(SameRotation(q, Quaternion::FromToRotation(Vector3::forward, f))) << f;
        EXPECT_TRUE(Near(q * Vector3::forward, f.normalized())) << f;
    }
}

TEST(Conventions, EulerAnglesReadBack) {
    struct Case {
        const char* name;
        Vector3 in, expected;
    };
    // Pitch reads back within 90 degrees of level, so a steeper one is rewritten as 180 - x with
    // yaw and roll each moved by 180: (120, 30, 10) becomes (60, 210, 190). At the vertical, yaw
    // and roll turn about the same line and roll reads 0: straight down keeps 30 - 20 = 10,
    // straight up 30 + 20 = 50.
    const Case cases[] = {
        {"zero", {0, 0, 0}, {0, 0, 0}},
        {"plain", {30, 45, 60}, {30, 45, 60}},
        {"negatives wrap into [0, 360)", {-30, -45, -60}, {330, 315, 300}},
        {"large yaw", {0, 725, 0}, {0, 5, 0}},
        {"past the vertical", {100, 0, 0}, {80, 180, 180}},
        {"past the vertical with yaw", {120, 30, 10}, {60, 210, 190}},
        {"upside down", {180, 0, 0}, {0, 180, 180}},
        {"straight down folds roll into yaw", {90, 30, 20}, {90, 10, 0}},
        {"straight up folds roll into yaw", {-90, 30, 20}, {270, 50, 0}},
        {"nearly straight down", {89.5f, 30, 20}, {89.5f, 30, 20}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        EXPECT_TRUE(SameAngle(e.x, c.expected.x, 2e-3f)) << c.name << " x " << e;
        EXPECT_TRUE(SameAngle(e.y, c.expected.y, 2e-3f)) << c.name << " y " << e;
        EXPECT_TRUE(SameAngle(e.z, c.expected.z, 2e-3f)) << c.name << " z " << e;
    }
}

TEST(Conventions, EulerAnglesRoundTripOverTheSphere) {
    // Pitches crowd around level and the two verticals, where reading back changes form. With 10
    // yaws and 9 rolls this makes 13 * 10 * 9 = 1170 rotations.
    const float pitches[] = {-90, -89.99f, -60, -1e-4f, 0, 1e-4f, 45, 89.99f, 90, 91, 179, 180, 270};
    for (float x : pitches)
        for (float y = -180; y <= 360; y += 55)
            for (float z = -180; z <= 360; z += 65) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.eulerAngles();
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.0f);
                    // The bound is strict because a tiny negative angle plus 360 can round to 360
                    // itself in a float.
                    EXPECT_LT(e[i], 360.0f);
                }
                EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f))
                    << x << " " << y << " " << z << " -> " << e;
            }
}

TEST(Conventions, ClockwiseTrianglesFaceTheViewer) {
    // Viewer on -Z looking along +Z; a, b, c run clockwise on screen.
    Plane p(Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0));
    // With a at the origin, (b - a) x (c - a) is (0, 1, 0) x (1, 0, 0) = (0, 0, -1), toward the
    // viewer. Swapping two corners would flip it.
    EXPECT_TRUE(Near(p.normal, Vector3::back));
    EXPECT_TRUE(p.GetSide(Vector3(0, 0, -10)));
}

}  // namespace
}  // namespace engine
