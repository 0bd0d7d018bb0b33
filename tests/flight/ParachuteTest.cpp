// The parachute: its braking by the speed of fall, its states, the person's steering against cargo's
// plain descent, and a drop over the test ground.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "flight/Parachute.h"
#include "foundation/Useful.h"
#include "tests/support/FlightTestRig.h"

namespace {

using namespace engine;
using S = Parachute::State;

constexpr float kDt = 0.02f;

// Steps the parachute as its owner does, with the inputs it holds, and keeps what the last step said.
class ParachuteOwner : public Behaviour {
public:
    Ref<Parachute> chute;
    float pitch = 0, roll = 0, turn = 0;
    bool done = false;  // what the last step said
    bool everDone = false;
    void FixedUpdate() override {
        if (Parachute* p = chute.get()) done = p->UpdateState(kDt, pitch, roll, turn);
        everDone = everDone || done;
    }
};

// A falling body with a canopy above it; a person's body has its turning frozen.
class ChuteRig {
public:
    World own;
    World& world;
    GameObject* root = nullptr;
    GameObject* canopy = nullptr;
    Rigidbody* rb = nullptr;
    Parachute* chute = nullptr;
    ParachuteOwner* owner = nullptr;

    explicit ChuteRig(bool person, const Vector3& pos = {0, 500, 0}) : world(own) {
        own.MakeCurrent();
        Make(person, pos);
    }
    // In a world of the test's, such as the test ground.
    ChuteRig(World& w, bool person, const Vector3& pos) : world(w) { Make(person, pos); }

    void Make(bool person, const Vector3& pos) {
        root = world.Create("Jumper");
        root->SetActive(false);
        root->transform()->SetPosition(pos);
        rb = root->AddComponent<Rigidbody>();
        rb->mass = 90;
        rb->angularDrag = 0.05f;
        if (person) rb->constraints = FreezeRotation;
        root->AddComponent<BoxCollider>()->SetSize({0.5f, 1.8f, 0.5f});
        canopy = world.Create("Canopy", root->transform());
        canopy->transform()->SetLocalPosition({0, 4, 0});
        canopy->SetActive(false);
        chute = root->AddComponent<Parachute>();
        chute->ParaContainer = canopy;
        chute->HeightApplyForce = 1;
        owner = root->AddComponent<ParachuteOwner>();
        root->SetActive(true);
    }

    void Steps(int n) {
        const long long target = world.clock().fixedStepCount + n;
        while (world.clock().fixedStepCount < target) world.Frame(kDt);
    }
    // Opened and falling straight down at `speed`, gravity off.
    void OpenAt(float speed) {
        rb->useGravity = false;
        rb->SetVelocity({0, -speed, 0});
        chute->Deploy();
        owner->chute = chute;
        Steps(3);
        rb->SetVelocity({0, -speed, 0});
    }
};

TEST(ParachuteTest, BrakingGrowsWithTheSpeedOfFall) {
    struct Case {
        const char* name;
        float speed;  // m/s
        float drag;
        float braking;  // m/s² when fully open
    } cases[] = {
        {"below its terminal speed", 8, 0, 0},
        {"at 20 m/s", 20, 0.13f, 22.8f},
        {"past the full braking speed", 40, 0.4f, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChuteRig rig(true);
        rig.OpenAt(c.speed);
        ASSERT_EQ(rig.chute->CrtState(), S::Gliding);
        rig.rb->SetVelocity({0, -c.speed, 0});
        rig.owner->chute = nullptr;
        ASSERT_TRUE(rig.chute->Glide(kDt, 1, 0, 0, 0));
        EXPECT_NEAR(rig.rb->drag, c.drag, 0.005f);
        // The push alone, without the drag: f = (20 - 9.72) / (27.78 - 9.72) = 0.569 of 40 m/s².
        rig.rb->drag = 0;
        rig.Steps(1);
        EXPECT_NEAR((rig.rb->velocity().y + c.speed) / kDt, c.braking, 0.2f);
    }
}

TEST(ParachuteTest, DeployStartsOnlyFromIdleAndWaitsForAnUprightCanopyAndAFall) {
    ChuteRig rig(false);
    rig.owner->chute = rig.chute;
    rig.rb->useGravity = false;
    rig.Steps(1);
    EXPECT_EQ(rig.chute->CrtState(), S::Idle);
    rig.chute->Deploy();
    EXPECT_EQ(rig.chute->CrtState(), S::Active);
    rig.Steps(1);
    EXPECT_EQ(rig.chute->CrtState(), S::PrepDeploy);
    rig.chute->Deploy();
    EXPECT_EQ(rig.chute->CrtState(), S::PrepDeploy) << "ignored outside Idle";
    EXPECT_FALSE(rig.canopy->activeSelf());

    // Falling fast enough but tumbled on its side: it waits.
    rig.root->transform()->SetRotation(Quaternion::Euler(0, 0, 80));
    rig.rb->SetVelocity({0, -10, 0});
    rig.Steps(5);
    EXPECT_EQ(rig.chute->CrtState(), S::PrepDeploy);
    // Righted but hardly falling: it waits too.
    rig.root->transform()->SetRotation(Quaternion::identity);
    rig.rb->SetAngularVelocity(Vector3::zero);
    rig.rb->SetVelocity({0, -1, 0});
    rig.Steps(5);
    EXPECT_EQ(rig.chute->CrtState(), S::PrepDeploy);
    rig.rb->SetVelocity({0, -10, 0});
    rig.Steps(2);
    EXPECT_EQ(rig.chute->CrtState(), S::Gliding) << "no deploy clip: open at once";
    EXPECT_TRUE(rig.canopy->activeSelf());
    EXPECT_FALSE(rig.chute->IsPerson());
}

TEST(ParachuteTest, ALandingBeforeItOpensFinishesItWithoutDeflating) {
    ChuteRig rig(false, {0, 3, 0});
    GameObject* ground = rig.world.Create("Ground");
    ground->SetLayer(Useful::TerrainsLayer());
    ground->transform()->SetPosition({0, -5, 0});
    ground->AddComponent<BoxCollider>()->SetSize({50, 10, 50});
    rig.owner->chute = rig.chute;
    rig.root->transform()->SetRotation(Quaternion::Euler(0, 0, 80));  // never upright enough
    rig.chute->Deploy();
    bool finished = false;
    for (int i = 0; i < 200 && !finished; ++i) {
        rig.Steps(1);
        finished = rig.owner->done;
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(rig.chute->CrtState(), S::Idle);
    EXPECT_FALSE(rig.canopy->activeSelf());
}

TEST(ParachuteTest, NotFallingForASecondEndsTheGlideWithoutForcesMeanwhile) {
    ChuteRig rig(true);
    rig.OpenAt(15);
    rig.owner->chute = nullptr;
    rig.rb->SetVelocity(Vector3::zero);
    int glides = 0;
    while (glides < 100 && rig.chute->Glide(kDt, 1, 1, 1, 1)) {
        ++glides;
        rig.Steps(1);
        EXPECT_NEAR(rig.rb->velocity().magnitude(), 0, 1e-5f) << "hanging still: no push";
    }
    // A second of 0.02 s steps, give or take the last one's rounding.
    EXPECT_GE(glides, 49);
    EXPECT_LE(glides, 50);
}

TEST(ParachuteTest, APersonTurnsAndStopsAtOnceCargoNeither) {
    for (bool person : {true, false}) {
        SCOPED_TRACE(person ? "person" : "cargo");
        ChuteRig rig(person);
        rig.OpenAt(15);
        EXPECT_EQ(rig.chute->IsPerson(), person);
        EXPECT_EQ(rig.rb->constraints, 0) << "free to swing under the canopy";
        rig.owner->turn = 1;
        rig.owner->pitch = 1;
        rig.rb->SetVelocity({0, -15, 0});
        rig.Steps(10);
        const float yawRate = rig.rb->angularVelocity().y;
        const Vector3 v = rig.rb->velocity();
        if (person) {
            EXPECT_NEAR(yawRate, Parachute::TurnSpeedRad, 0.05f);
            EXPECT_GT(Vector3(v.x, 0, v.z).magnitude(), 1) << "the pitch drives it ahead";
        } else {
            EXPECT_NEAR(yawRate, 0, 1e-3f);
            EXPECT_NEAR(Vector3(v.x, 0, v.z).magnitude(), 0, 1e-3f);
        }
        rig.owner->turn = 0.005f;
        rig.Steps(1);
        EXPECT_LT(std::fabs(rig.rb->angularVelocity().y), 0.1f) << "the spin stops at once";
        rig.chute->DeflateCleanup(true);
        EXPECT_EQ(rig.rb->constraints, person ? static_cast<int>(FreezeRotation) : 0);
        EXPECT_EQ(rig.chute->CrtState(), S::Idle);
        EXPECT_FALSE(rig.canopy->activeSelf());
    }
}

TEST(ParachuteTest, DroppedFromAThousandMetresItComesDownSlowlyAndDeflatesOnTheGround) {
    World world;
    ASSERT_TRUE(flighttest::LoadTestGround(world));
    ChuteRig rig(world, false, {-300, 1000, 300});
    rig.owner->chute = rig.chute;
    rig.Steps(100);  // two seconds of free fall first
    rig.chute->Deploy();
    float speedAt300 = 0;
    int steps = 0;
    while (rig.chute->CrtState() != S::Idle || steps < 200) {
        rig.Steps(1);
        if (++steps > 20000) break;
        const float y = rig.root->transform()->position().y;
        if (speedAt300 == 0 && y < 300) speedAt300 = -rig.rb->velocity().y;
    }
    // Free fall from there would reach about 140 m/s; the canopy holds it near 13 m/s, where the braking
    // (40 m/s² times (v - 9.72) / 18.06) meets gravity.
    EXPECT_NEAR(speedAt300, 13.3f, 1);
    EXPECT_LT(rig.root->transform()->position().y, 2);
    EXPECT_EQ(rig.chute->CrtState(), S::Idle);
    EXPECT_TRUE(rig.owner->everDone);
    EXPECT_NEAR(rig.rb->drag, 0, 1e-6f) << "its drag given back";
}

}  // namespace
