// A cockpit on a body that never moves by itself: the test writes what the aircraft or vehicle reports
// and runs the cockpit's refresh one frame of 0.02 s at a time. The body's object stays inactive, so
// nothing of the simulation runs and the world calls nothing on the cockpit.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

template <class Body, class CockpitType>
class ControlsFixture : public ::testing::Test {
protected:
    static constexpr float Dt = 0.02f;

    void SetUp() override {
        world.MakeCurrent();
        NewBody();
        // Sets the frame time the refresh reads.
        world.Frame(Dt);
    }
    // A body and its cockpit as authored, not yet initialised.
    virtual void NewBody() {
        object = world.Create("Body");
        object->SetActive(false);
        body = object->template AddComponent<Body>();
        cockpit = object->template AddComponent<CockpitType>();
        cockpit->CockpitTransform = Part("Cockpit");
    }

    // A fresh control under the cockpit, at rest.
    engine::Transform* Part(const std::string& name) {
        engine::Transform* t = world.Create(name)->transform();
        t->SetParent(object->transform(), false);
        return t;
    }
    void Start(bool inside = true) {
        cockpit->ExplicitInit();
        cockpit->PrepareForInsideView(inside);
    }
    void Refresh(int frames = 1) {
        for (int i = 0; i < frames; ++i) cockpit->RefreshCockpit();
    }
    static float X(const engine::Transform* t) { return Signed(t->localEulerAngles().x); }
    static float Y(const engine::Transform* t) { return Signed(t->localEulerAngles().y); }
    static float Z(const engine::Transform* t) { return Signed(t->localEulerAngles().z); }
    static float Signed(float degrees) { return engine::Mathf::DeltaAngle(0, degrees); }

    engine::World world;
    engine::GameObject* object = nullptr;
    Body* body = nullptr;
    CockpitType* cockpit = nullptr;
};
