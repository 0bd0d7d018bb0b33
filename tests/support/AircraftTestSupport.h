// Builds aircraft for the flight tests on the engine's physics: a bare one with default values, or the
// content template with its own rigid body, colliders and wheel colliders.
#pragma once
#include <cmath>
#include <functional>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "tests/support/FlightTestRig.h"

namespace flighttest {

struct Built {
    GameObject* holder = nullptr;
    GameObject* root = nullptr;
    AircraftPhysics* ap = nullptr;
    Rigidbody* body = nullptr;
};

// A main-gear-sized wheel for a 20 t aircraft on three wheels.
inline WheelCollider* AddWheel(GameObject* parent, const char* name, const Vector3& local) {
    GameObject* w = parent->world().Create(name, parent->transform());
    w->transform()->SetLocalPosition(local);
    auto* wheel = w->AddComponent<WheelCollider>();
    wheel->radius = 0.6f;
    wheel->mass = 80;
    wheel->suspensionDistance = 0.5f;
    wheel->suspensionSpring = {600000, 60000, 0.5f};
    return wheel;
}

// A default aircraft: edit its values (km/h and degrees, before initialisation) in `setup`; `wheels` adds
// wheel nodes under the root before it wakes.
inline Built MakeAircraft(World& world, const std::function<void(AircraftPhysics&, Rigidbody&)>& setup = {},
                          const std::function<void(GameObject&, AircraftPhysics&)>& wheels = {}) {
    world.MakeCurrent();
    Built b;
    b.holder = world.Create("Holder");
    b.holder->SetActive(false);
    b.root = world.Create("Aircraft", b.holder->transform());
    b.root->SetLayer(Layers::NameToLayer("Aircraft"));
    auto* hull = b.root->AddComponent<BoxCollider>();
    hull->SetSize(Vector3(2.8f, 2.8f, 22));
    b.body = b.root->AddComponent<Rigidbody>();
    b.body->mass = 20000;
    b.body->drag = 0.01f;
    b.ap = b.root->AddComponent<AircraftPhysics>();
    if (setup) setup(*b.ap, *b.body);
    if (wheels) wheels(*b.root, *b.ap);
    return b;
}

inline void Wake(Built& b) {
    b.holder->SetActive(true);
}

inline Built LoadTemplate(World& world, const Vector3& position,
                          const char* name = "Templates/Aircraft/TwinTurboprop") {
    world.MakeCurrent();
    Built b;
    auto* tpl = dynamic_cast<GameObject*>(world.GetSystem<ResourceCache>().Load(name));
    if (!tpl) return b;
    b.holder = world.Create("Holder");
    b.holder->SetActive(false);
    b.holder->transform()->SetPosition(position);
    b.root = world.Instantiate(*tpl, b.holder->transform());
    b.root->transform()->SetLocalPosition(Vector3::zero);
    b.body = b.root->GetComponent<Rigidbody>();
    b.ap = b.root->GetComponent<AircraftPhysics>();
    return b;
}

inline bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace flighttest
