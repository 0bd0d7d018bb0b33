// Screens on a body that never moves by itself: the test writes the flight values the screens read.
// The body's object stays inactive, so nothing of the flight model runs.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "displays/ScreenCockpit.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        savedUnits = Useful::UnitsMeasureStandard;
        Useful::UnitsMeasureStandard = Useful::UnitsStandard::Metric;
        panel = world.Create("Panel")->AddComponent<PanelGame>();
        Useful::UseGamePanel = panel;
        engine::GameObject* body = world.Create("Aircraft");
        body->SetActive(false);
        aircraft = body->AddComponent<AircraftPhysics>();
        pivot = world.Create("Slot")->transform();
    }
    void TearDown() override { Useful::UnitsMeasureStandard = savedUnits; }

    template <class T>
    T* Make(const std::string& name, PhysSystem* body = nullptr) {
        ScreenCockpit* s =
            ScreenCockpit::CreateScreen("Templates/Screens/" + name, pivot, body ? body : aircraft);
        T* typed = dynamic_cast<T*>(s);
        EXPECT_NE(typed, nullptr) << name;
        return typed;
    }
    // Pitch nose up and bank right wing down, in degrees.
    void Attitude(float pitch, float bank) {
        aircraft->PitchAngle = -pitch * engine::Mathf::Deg2Rad;
        aircraft->RollAngle = bank * engine::Mathf::Deg2Rad;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.02);
    }

    engine::World world;
    PanelGame* panel = nullptr;
    AircraftPhysics* aircraft = nullptr;
    engine::Transform* pivot = nullptr;
    Useful::UnitsStandard savedUnits = Useful::UnitsStandard::Metric;
};
