// A breakable body for the damage tests: a 1 t box with a hull and a wing collider, its damage model and
// a listener that keeps every event it is told. Records are added before the body wakes; contacts are
// staged by calling the damage model with the colliders and speeds a test chooses.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Messages.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "flight/Damageable.h"
#include "flight/DamagedPart.h"
#include "flight/DamagedPartsManager.h"
#include "foundation/Useful.h"

namespace damagetest {

using namespace engine;
using DT = Damageable::DamageType;
using P = Damageable::DamageMsgParam;
using Wreck = Damageable::WreckDetails;

struct DamageEvent {
    DT type;
    float hp;
    P part, env;
    const Wreck* wreck;
    int warn;
};

class DamageListener : public Behaviour {
public:
    std::vector<DamageEvent> events;
    static void Messages(MessageTable<DamageListener>& m) {
        m.On("OnApplyDamageEffect", &DamageListener::OnApplyDamageEffect);
    }
    void OnApplyDamageEffect(Damageable::DamageData d) {
        events.push_back({d.DamageType, d.HPRemaining, d.PartMsgParam, d.EnvMsgParam, d.Wreck, d.WarnType});
    }
};

inline GameObject* Ground(World& world, const char* layer, const Vector3& pos = {0, -5, 0}) {
    GameObject* g = world.Create(std::string("Ground ") + layer);
    g->SetLayer(Layers::NameToLayer(layer));
    g->transform()->SetPosition(pos);
    g->AddComponent<BoxCollider>()->SetSize({200, 10, 200});
    return g;
}

class DamageRig {
public:
    World world;
    GameObject* holder = nullptr;
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    BoxCollider* hull = nullptr;
    BoxCollider* wing = nullptr;
    WheelCollider* wheel = nullptr;
    Damageable* damage = nullptr;
    DamageListener* listener = nullptr;
    DamagedPartsManager* parts = nullptr;

    DamageRig() {
        world.MakeCurrent();
        holder = world.Create("Holder");
        holder->SetActive(false);
        root = world.Create("Body", holder->transform());
        root->SetLayer(Layers::NameToLayer("Aircraft"));
        body = root->AddComponent<Rigidbody>();
        body->mass = 1000;
        body->useGravity = false;
        GameObject* colliders = Part("Colliders");
        hull = Part("Hull", {}, colliders)->AddComponent<BoxCollider>();
        hull->SetSize({2, 2, 8});
        wing = Part("Wing", {-4, 0, 0}, colliders)->AddComponent<BoxCollider>();
        wing->SetSize({6, 0.3f, 2});
        wheel = Part("Wheel", {0, -1.5f, 2})->AddComponent<WheelCollider>();
        damage = root->AddComponent<Damageable>();
        damage->Model = Part("Model");
        damage->ParentColliders = colliders;
        damage->DamageEventReceivers = {{nullptr, "OnApplyDamageEffect"}};
        listener = root->AddComponent<DamageListener>();
    }
    ~DamageRig() {
        if (Useful::UseDamagedPartsMng.get() == parts) Useful::UseDamagedPartsMng = nullptr;
    }

    GameObject* Part(const char* name, const Vector3& local = {}, GameObject* parent = nullptr) {
        GameObject* g = world.Create(name, (parent ? parent : root)->transform());
        g->transform()->SetLocalPosition(local);
        return g;
    }
    Wreck& Add(const char* name, DT type, float damage, float minSpeed) {
        Wreck& w = Records().emplace_back();
        w.Name = name;
        w.DamageType = type;
        w.Damage = damage;
        w.ImpactMinSpeed = minSpeed;
        return w;
    }
    std::vector<Wreck>& Records() { return damage->WreckTypes; }
    Wreck& Record(const char* name) {
        for (Wreck& w : damage->WreckTypes)
            if (w.Name == name) return w;
        ADD_FAILURE() << "no record " << name;
        return damage->WreckTypes.front();
    }
    // A scene-wide keeper of torn parts, as the scenes have.
    void WithPartsManager(float randomAdded = 0) {
        parts = world.Create("DamagedParts")->AddComponent<DamagedPartsManager>();
        parts->PartsRandomAddedTimeAlive = randomAdded;
    }
    void Wake() { holder->SetActive(true); }
    // The velocity the damage model keeps as the body's motion before this step's contacts.
    void Moving(const Vector3& v) {
        body->SetVelocity(v);
        damage->FixedUpdate();
    }
    // A contact on a static obstacle of that layer.
    void Hit(Collider* own, const Vector3& ownVelocityRelative, const char* layer = "Terrains",
             int enter = 1) {
        GameObject* obstacle = Ground(world, layer, {0, -100, 0});
        damage->EvaluateCollision(own, obstacle->GetComponent<BoxCollider>(), enter, ownVelocityRelative,
                                  nullptr);
    }
    const DamageEvent* Last() const { return listener->events.empty() ? nullptr : &listener->events.back(); }
};

}  // namespace damagetest
