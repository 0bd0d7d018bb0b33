// The step's sleep bookkeeping against Bullet's own: every mix of activation state, speed, clock and
// kind of body, run from the same state by both passes, leaves the same state, clock and velocities;
// and so for a few passes in a row, with deactivation switched off both ways as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct BodyState {
    int activation;
    btVector3 linear, angular;
    btScalar clock;
};

BodyState Read(const btRigidBody& b) {
    return {b.getActivationState(), b.getLinearVelocity(), b.getAngularVelocity(), b.getDeactivationTime()};
}

void Write(btRigidBody& b, const BodyState& s) {
    b.forceActivationState(s.activation);
    b.setLinearVelocity(s.linear);
    b.setAngularVelocity(s.angular);
    b.setDeactivationTime(s.clock);
}

// State, clock and velocities, bit for bit.
std::vector<uint32_t> Bits(const std::vector<std::unique_ptr<btRigidBody>>& bodies) {
    std::vector<uint32_t> out;
    for (const auto& b : bodies) {
        const BodyState s = Read(*b);
        out.push_back(static_cast<uint32_t>(s.activation));
        const btScalar floats[] = {s.clock,       s.linear.x(),  s.linear.y(), s.linear.z(),
                                   s.angular.x(), s.angular.y(), s.angular.z()};
        for (btScalar f : floats) {
            uint32_t u;
            std::memcpy(&u, &f, sizeof(u));
            out.push_back(u);
        }
    }
    return out;
}

class ActivationPassTest : public PhysicsTest {
protected:
    PhysicsDynamicsWorld& Dynamics() { return *PhysicsWorld::Of(world).impl().dynamics; }

    void SetUp() override {
        Dynamics();
        savedDelay_ = gDeactivationTime;  // as the world set it
        const int states[] = {ACTIVE_TAG,           ISLAND_SLEEPING,    WANTS_DEACTIVATION,
                              DISABLE_DEACTIVATION, DISABLE_SIMULATION, 0};
        // Below and above the sleeping thresholds (0.1 linear, 0.1 angular), one of each alone fast.
        const btVector3 slow(0.01f, -0.02f, 0.0f), fast(3.0f, 0.0f, -1.0f);
        struct Speeds {
            btVector3 linear, angular;
        };
        const Speeds speeds[] = {{slow, slow}, {fast, slow}, {slow, fast}, {fast, fast}};
        // Just started, under the sleep delay, past it.
        const btScalar clocks[] = {0.0f, 0.5f, 1.5f};
        shape_ = std::make_unique<btSphereShape>(0.5f);
        for (bool kinematic : {false, true})
            for (int state : states)
                for (const Speeds& v : speeds)
                    for (btScalar clock : clocks) {
                        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape_.get());
                        auto body = std::make_unique<btRigidBody>(info);
                        body->setSleepingThresholds(0.1f, 0.1f);
                        if (kinematic)
                            body->setCollisionFlags(body->getCollisionFlags() |
                                                    btCollisionObject::CF_KINEMATIC_OBJECT);
                        Dynamics().addRigidBody(body.get());
                        Write(*body, {state, v.linear, v.angular, clock});
                        bodies_.push_back(std::move(body));
                    }
    }
    void TearDown() override {
        for (auto& b : bodies_) Dynamics().removeRigidBody(b.get());
        gDisableDeactivation = false;
        gDeactivationTime = savedDelay_;
    }

    // Both passes, `passes` times in a row, from the bodies' present state.
    void ExpectBulletsPass(int passes, const char* when) {
        std::vector<BodyState> start;
        for (const auto& b : bodies_) start.push_back(Read(*b));
        const btScalar dt = 0.02f;
        for (int i = 0; i < passes; ++i) Dynamics().updateActivationState(dt);
        const std::vector<uint32_t> ours = Bits(bodies_);
        for (size_t i = 0; i < bodies_.size(); ++i) Write(*bodies_[i], start[i]);
        for (int i = 0; i < passes; ++i) Dynamics().BulletActivationPass(dt);
        EXPECT_EQ(ours, Bits(bodies_)) << when;
    }

    std::unique_ptr<btSphereShape> shape_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    btScalar savedDelay_ = 0;
};

TEST_F(ActivationPassTest, SameStatesClocksAndVelocitiesAsBullets) {
    ExpectBulletsPass(1, "one pass");
    // One that lands on the delay itself: only a clock past it wants sleep.
    const btScalar onDelay = gDeactivationTime - 0.02f;
    ASSERT_EQ(onDelay + 0.02f, gDeactivationTime);
    for (auto& b : bodies_) b->setDeactivationTime(onDelay);
    ExpectBulletsPass(1, "on the delay");
    ExpectBulletsPass(3, "three passes");
    // A clock just under the delay crosses it within the passes.
    for (auto& b : bodies_) b->setDeactivationTime(gDeactivationTime - 0.03f);
    ExpectBulletsPass(3, "crossing the delay");
}

TEST_F(ActivationPassTest, SameAsBulletsWithDeactivationSwitchedOff) {
    gDisableDeactivation = true;
    ExpectBulletsPass(2, "deactivation disabled");
    gDisableDeactivation = false;
    gDeactivationTime = 0.0f;
    ExpectBulletsPass(2, "no sleep delay");
}

}  // namespace
}  // namespace physics_test
