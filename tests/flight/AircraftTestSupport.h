// Builds aircraft for the flight tests: a bare one with default values, or the content template, each on
// the test rigid body and wheels.
#pragma once
#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "tests/flight/FlightTestRig.h"

namespace flighttest {

struct Built {
    GameObject* holder = nullptr;
    GameObject* root = nullptr;
    AircraftPhysics* ap = nullptr;
    FlightBody* body = nullptr;
};

inline TestWheel* AddWheel(GameObject* parent, const char* name, const Vector3& local) {
    GameObject* w = parent->world().Create(name, parent->transform());
    w->transform()->SetLocalPosition(local);
    return w->AddComponent<TestWheel>();
}

// A default aircraft: edit its values (km/h and degrees, before initialisation) in `setup`; `wheels` adds
// wheel nodes under the root before it wakes.
inline Built MakeAircraft(World& world, const std::function<void(AircraftPhysics&, FlightBody&)>& setup = {},
                          const std::function<void(GameObject&, AircraftPhysics&)>& wheels = {}) {
    Built b;
    b.holder = world.Create("Holder");
    b.holder->SetActive(false);
    b.root = world.Create("Aircraft", b.holder->transform());
    b.body = b.root->AddComponent<FlightBody>();
    b.body->Mass = 20000;
    b.body->Drag = 0.01f;
    b.ap = b.root->AddComponent<AircraftPhysics>();
    if (setup) setup(*b.ap, *b.body);
    if (wheels) wheels(*b.root, *b.ap);
    return b;
}

inline void Wake(Built& b) {
    b.holder->SetActive(true);
}

inline Built LoadTemplate(World& world, const Vector3& position) {
    Built b;
    auto* tpl =
        dynamic_cast<GameObject*>(world.GetSystem<ResourceCache>().Load("Templates/Aircraft/TwinTurboprop"));
    if (!tpl) return b;
    b.holder = world.Create("Holder");
    b.holder->SetActive(false);
    b.holder->transform()->SetPosition(position);
    b.root = world.Instantiate(*tpl, b.holder->transform());
    b.root->transform()->SetLocalPosition(Vector3::zero);
    b.body = b.root->AddComponent<FlightBody>();
    b.body->Mass = 20000;
    b.body->Drag = 0.005f;
    b.body->AngularDrag = 0.05f;
    for (const char* path : {"Gear/NoseLeg/WheelNose", "Gear/LeftLeg/WheelLeft", "Gear/RightLeg/WheelRight"})
        if (Transform* t = b.root->transform()->Find(path)) {
            TestWheel* w = t->gameObject()->AddComponent<TestWheel>();
            w->Radius = 0.6f;
        }
    b.ap = b.root->GetComponent<AircraftPhysics>();
    return b;
}

inline bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace flighttest
