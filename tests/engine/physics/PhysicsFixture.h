// A tiny world with helpers to place bodies and colliders, shared by the physics tests.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// A collider of type C shaped by `shape`, and a body when asked, made while inactive so that its fields (and
// a turn, when given) are set before it joins the simulation.
template <class C, class Shape>
GameObject* MakeCollider(World& world, const char* name, const Vector3& pos, Shape&& shape, bool body,
                         int layer = 0, bool trigger = false, const Quaternion* turn = nullptr) {
    GameObject* go = world.Create(name);
    go->SetActive(false);
    go->transform()->SetPosition(pos);
    if (turn) go->transform()->SetRotation(*turn);
    go->SetLayer(layer);
    auto* c = go->AddComponent<C>();
    shape(*c);
    c->SetIsTrigger(trigger);
    if (body) go->AddComponent<Rigidbody>();
    go->SetActive(true);
    return go;
}

inline GameObject* MakeBox(World& world, const Vector3& pos, const Vector3& size, bool body, int layer = 0,
                           bool trigger = false, const Quaternion* turn = nullptr) {
    return MakeCollider<BoxCollider>(
        world, "Box", pos, [&](BoxCollider& c) { c.SetSize(size); }, body, layer, trigger, turn);
}

class PhysicsTest : public ::testing::Test {
protected:
    World world;

    // Components are added while inactive so their fields are set before they join the simulation.
    GameObject* Box(const Vector3& pos, const Vector3& size, bool body, int layer = 0, bool trigger = false) {
        return MakeBox(world, pos, size, body, layer, trigger);
    }
    GameObject* Sphere(const Vector3& pos, float radius, bool body, bool trigger = false) {
        return MakeCollider<SphereCollider>(
            world, "Sphere", pos, [&](SphereCollider& c) { c.SetRadius(radius); }, body, 0, trigger);
    }
    GameObject* Ground() { return Box(Vector3(0, -0.5f, 0), Vector3(40, 1, 40), false); }
    // A body floating free: no gravity, no drag.
    Rigidbody* FreeBody(float mass = 1.0f) {
        // Apart from each other, so that free bodies never touch.
        GameObject* go = Box(Vector3(0, 10, 10.0f * freeBodies_++), Vector3::one, true);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->angularDrag = 0.0f;
        rb->mass = mass;
        return rb;
    }
    int freeBodies_ = 0;
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(world.clock().fixedDeltaTime);
    }
};

}  // namespace physics_test
