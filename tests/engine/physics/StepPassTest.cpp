// The world's own step of the Bullet world against Bullet's: two worlds built alike, one stepped through
// Bullet's stepSimulation, frame after frame through falls, contacts, sleep, a carried rider, triggers,
// pushes and a joint, keep every body's poses, velocities, forces, state and sleep clock to the bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Copying the raw bits makes the comparison stricter than ==: 0.0 and -0.0 count as different,
// while two NaNs with the same bits count as equal. It relies on btScalar being a 32-bit float,
// since only sizeof(u) bytes of each value are taken.
void AddBits(std::vector<uint32_t>& out, const btScalar* f, int n) {
    for (int i = 0; i < n; ++i) {
        uint32_t u;
        std::memcpy(&u, &f[i], sizeof(u));
        out.push_back(u);
    }
}

// Gives 12 words, nine for the basis rows and three for the origin. The fourth float of each
// Bullet vector is padding, so it is left out.
void AddBits(std::vector<uint32_t>& out, const btTransform& t) {
    for (int r = 0; r < 3; ++r) AddBits(out, t.getBasis()[r].m_floats, 3);
    AddBits(out, t.getOrigin().m_floats, 3);
}

// Everything a step writes of each body, in slot order.
std::vector<uint32_t> BodyBits(World& w) {
    std::vector<uint32_t> out;
    for (const BodyRec& b : PhysicsWorld::Of(w).impl().bodies) {
        // Slots without a Rigidbody add nothing, so both worlds must fill their slots in the same
        // order for the words to line up.
        if (!b.rb) continue;
        const btRigidBody& body = *b.body;
        AddBits(out, body.getWorldTransform());
        AddBits(out, body.getInterpolationWorldTransform());
        AddBits(out, body.getLinearVelocity().m_floats, 3);
        AddBits(out, body.getAngularVelocity().m_floats, 3);
        AddBits(out, body.getInterpolationLinearVelocity().m_floats, 3);
        AddBits(out, body.getInterpolationAngularVelocity().m_floats, 3);
        AddBits(out, body.getTotalForce().m_floats, 3);
        AddBits(out, body.getTotalTorque().m_floats, 3);
        // These getters return by value, so locals are needed to give AddBits an address.
        const btScalar clock = body.getDeactivationTime(), hit = body.getHitFraction();
        AddBits(out, &clock, 1);
        AddBits(out, &hit, 1);
        out.push_back(static_cast<uint32_t>(body.getActivationState()));
        // The broadphase box is compared too, so a step that moves a body but leaves its bounds
        // stale still fails. The body must be in the broadphase here, as the proxy is not checked
        // for null.
        const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
        AddBits(out, proxy->m_aabbMin.m_floats, 3);
        AddBits(out, proxy->m_aabbMax.m_floats, 3);
    }
    return out;
}

struct Scene {
    const char* name;
    // Builds the scene in the world and returns what it does before each frame.
    std::function<std::function<void(int)>(World&)> build;
};

// A box turned by where it stands, so that no two lie alike.
GameObject* Place(World& w, const Vector3& p, const Vector3& size, bool body, bool trigger = false) {
    // The floor at (0, -0.5, 0) gets angles (0, -6.5, 0), a turn about y alone, so it stays level.
    const Quaternion turn = Quaternion::Euler(p.x * 7, p.y * 13, p.z * 3);
    return MakeBox(w, p, size, body, 0, trigger, &turn);
}

Rigidbody* BodyOf(GameObject* go) {
    return go->GetComponent<Rigidbody>();
}

const Scene kScenes[] = {
    {"a pile that falls, settles and sleeps",
     [](World& w) {
         Place(w, Vector3(0, -0.5f, 0), Vector3(40, 1, 40), false);
         for (int i = 0; i < 8; ++i)
             Place(w, Vector3(0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)), Vector3::one, true);
         return std::function<void(int)>([](int) {});
     }},
    {"bodies in free flight, spinning, with and without drag",
     [](World& w) {
         for (int i = 0; i < 4; ++i) {
             Rigidbody* rb = BodyOf(Place(w, Vector3(10.0f * i, 50, 0), Vector3(1, 2, 3), true));
             // Bodies 0 and 2 fall while 1 and 3 float; body 0 has neither kind of drag, so the
             // undamped case is covered as well.
             rb->useGravity = i % 2 == 0;
             rb->drag = 0.1f * i;
             rb->angularDrag = i == 0 ? 0.0f : 0.05f;
             rb->SetVelocity(Vector3(3, 1, -2 * i));
             rb->SetAngularVelocity(Vector3(0.5f * i, 2, -1));
         }
         return std::function<void(int)>([](int) {});
     }},
    {"pushes and twists every frame, some at rest below the sleep speed",
     [](World& w) {
         Place(w, Vector3(0, -0.5f, 0), Vector3(40, 1, 40), false);
         std::vector<Rigidbody*> bodies;
         for (int i = 0; i < 3; ++i)
             bodies.push_back(BodyOf(Place(w, Vector3(4.0f * i, 0.5f, 0), Vector3::one, true)));
         Rigidbody* floating = BodyOf(Place(w, Vector3(0, 20, 20), Vector3::one, true));
         floating->useGravity = false;
         bodies.push_back(floating);
         return std::function<void(int)>([bodies](int frame) {
             for (size_t i = 0; i < bodies.size(); ++i) {
                 // Twenty strong frames alternate with twenty weak ones, scaled by the body's
                 // index: for the third body s is 3 at frame 45 (45 % 40 = 5) and 0.0003 at frame
                 // 25.
                 const float s = (frame % 40 < 20 ? 1.0f : 1e-4f) * static_cast<float>(i + 1);
                 bodies[i]->AddForce(Vector3(s, 0, -0.5f * s));
                 bodies[i]->AddTorque(Vector3(0, 0.3f * s, 0));
             }
         });
     }},
    {"a kinematic carrier with a rider, and a trigger they pass through",
     [](World& w) {
         Place(w, Vector3(0, -0.5f, 0), Vector3(40, 1, 40), false);
         GameObject* platform = Place(w, Vector3(-8, 0.25f, 0), Vector3(4, 0.5f, 4), true);
         Rigidbody* carrier = BodyOf(platform);
         carrier->isKinematic = true;
         Place(w, Vector3(-8, 1.0f, 0), Vector3::one, true);
         Place(w, Vector3(0, 1, 0), Vector3(2, 2, 2), false, true);
         return std::function<void(int)>([carrier](int frame) {
             // The target goes from x = -8 at frame 0 to -3.05 at frame 99; after that no move is
             // requested, so the run also covers the carrier stopping under its rider.
             if (frame < 100) carrier->MovePosition(Vector3(-8 + 0.05f * frame, 0.25f, 0));
         });
     }},
    {"two bodies held by a joint",
     [](World& w) {
         GameObject* a = Place(w, Vector3(0, 10, 0), Vector3::one, true);
         GameObject* b = Place(w, Vector3(0, 11.5f, 0), Vector3::one, true);
         // The kinematic body is a fixed anchor. The unit boxes' centres are 1.5 apart, leaving a
         // gap of 0.5, so the joint and not a contact holds the other one.
         BodyOf(a)->isKinematic = true;
         b->AddComponent<FixedJoint>()->connectedBody = BodyOf(a);
         BodyOf(b)->AddForce(Vector3(5, 0, 0), ForceMode::Impulse);
         return std::function<void(int)>([](int) {});
     }},
};

TEST(StepPassTest, BulletsOwnStepLeavesEveryBodyAsOursDoes) {
    for (const Scene& scene : kScenes) {
        World ours;
        World bullets;
        auto oursEach = scene.build(ours);
        auto bulletsEach = scene.build(bullets);
        // Set before the first frame, so this world never takes a step of the other kind; the
        // first world keeps its default.
        PhysicsWorld::Of(bullets).impl().dynamics->UseBulletsStep(true);
        for (int frame = 0; frame < 160; ++frame) {
            oursEach(frame);
            bulletsEach(frame);
            ours.Frame(ours.clock().fixedDeltaTime);
            bullets.Frame(bullets.clock().fixedDeltaTime);
            // Comparing after each frame names the first one that differs, and ASSERT ends the
            // test there, since later frames would only inherit the difference.
            ASSERT_EQ(BodyBits(ours), BodyBits(bullets)) << scene.name << ", frame " << frame;
        }
    }
}

}  // namespace
}  // namespace physics_test
