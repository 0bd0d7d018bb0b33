// The first aircraft made a seaplane on the test ground's sea: its water rudder turns it by the pedals
// while it floats, and its hull floater goes down (lifting the hull) as it speeds up.
#include <gtest/gtest.h>

#include "flight/SeaplaneFloatable.h"
#include "tests/flight/AssistTestSupport.h"

using namespace flighttest;

namespace {

constexpr Vector3 kOverTheSea{3000, 0.6f, 1000};
constexpr float kHullLiftedY = -0.5f;

struct Seaplane {
    Built b;
    SeaplaneFloatable* floatable = nullptr;
    TestPilot* pilot = nullptr;
};

// The floaters of the first aircraft, its front fuselage box as the hull, and a water rudder under the tail.
Seaplane MakeSeaplane(World& world) {
    Seaplane s;
    s.b = LoadTemplate(world, kOverTheSea);
    if (!s.b.ap) return s;
    auto* plain = s.b.root->GetComponent<AircraftFloatable>();
    plain->SetEnabled(false);
    s.floatable = s.b.root->AddComponent<SeaplaneFloatable>();
    s.floatable->Floaters = plain->Floaters;
    GameObject* rudder = world.Create("WaterRudder", s.b.root->transform());
    rudder->transform()->SetLocalPosition({0, -0.9f, -6});
    s.floatable->Rudder.Trans = rudder->transform();
    s.floatable->Rudder.Fraction = 40;
    s.floatable->IdxFloaterLiftHull = 0;
    s.floatable->FloaterLiftedHullY = kHullLiftedY;
    s.b.ap->SetInMotion(0, 0);
    Wake(s.b);
    s.pilot = s.b.root->AddComponent<TestPilot>();
    s.pilot->aircraft = s.b.ap;
    return s;
}

// The test ground with the seaplane on its sea.
struct SeaplaneOnTheSea {
    MissionWorld mw;
    Seaplane s;
    SeaplaneOnTheSea() {
        if (LoadTestGround(mw.world)) s = MakeSeaplane(mw.world);
    }
    bool Ready() const { return s.floatable != nullptr; }
};

void RunFor(World& world, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / 0.02f); i < n; ++i) world.Frame(0.02);
}

TEST(SeaplaneFloatableTest, TheWaterRudderTurnsItThePedalsWay) {
    struct Case {
        const char* name;
        float yaw;
        int turn;  // sign of the heading change
    } cases[] = {{"right pedal", 1, 1}, {"left pedal", -1, -1}, {"none", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeaplaneOnTheSea sea;
        ASSERT_TRUE(sea.Ready());
        World& world = sea.mw.world;
        Seaplane& s = sea.s;
        RunFor(world, 5);
        ASSERT_TRUE(s.floatable->InWater());
        const float heading0 = s.b.ap->Heading();
        s.pilot->yaw = c.yaw;
        RunFor(world, 5);
        const float turned = Mathf::DeltaAngle(heading0, s.b.ap->Heading());
        if (c.turn == 0) {
            EXPECT_NEAR(turned, 0, 1);
            EXPECT_NEAR(s.floatable->CrtRudderAngle(), 0, 1e-3f);
        } else {
            EXPECT_GT(turned * c.turn, 10) << "turned " << turned;
            // Still in the water and slow: the rudder is over in full, against the pedal.
            EXPECT_NEAR(s.floatable->CrtRudderAngle(), -40 * c.yaw, 1);
            EXPECT_NEAR(Mathf::DeltaAngle(0, s.floatable->Rudder.Trans->localEulerAngles().y), -40 * c.yaw,
                        1);
        }
        EXPECT_TRUE(s.floatable->InWater());
        EXPECT_GT(s.b.root->transform()->up().y, 0.95f) << "upright through the turn";
    }
}

TEST(SeaplaneFloatableTest, TheHullFloaterGoesDownWithSpeed) {
    struct Case {
        const char* name;
        float speedKmh;
        float lifted;  // share of the way to the lifted height
    } cases[] = {
        {"at rest", 0, 0},
        {"below the start", 35, 0},
        {"half way", 80, 0.5f},
        {"fully lifted", 130, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeaplaneOnTheSea sea;
        ASSERT_TRUE(sea.Ready());
        World& world = sea.mw.world;
        Seaplane& s = sea.s;
        Transform* hull = s.floatable->HullFloater()->Trans.get();
        const float authored = hull->localPosition().y;
        RunFor(world, 2);
        Vector3 fwd = s.b.root->transform()->forward();
        fwd.y = 0;
        for (int i = 0; i < 5; ++i) {
            s.b.body->SetVelocity(fwd.normalized() * (c.speedKmh * Useful::KMHtoMS));
            world.Frame(0.02);
        }
        ASSERT_TRUE(s.floatable->InWater());
        ASSERT_NEAR(s.b.ap->ForwardSpeed(), c.speedKmh * Useful::KMHtoMS, 1);
        const float expected = authored + (kHullLiftedY - authored) * c.lifted;
        EXPECT_NEAR(hull->localPosition().y, expected, 0.06f);
    }
}

}  // namespace
