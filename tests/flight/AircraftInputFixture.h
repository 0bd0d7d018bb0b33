// A real flight model on a tiny world (its body collects forces but never moves, so the attitude the
// input reads stays put), an optional AI pilot and the player's input; a UI manager counts the clicks.
#pragma once
#include <gtest/gtest.h>

#include "ai/AircraftAIInput.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "flight/AircraftUserInput.h"
#include "foundation/Useful.h"
#include "shell/UIManager.h"
#include "tests/support/AircraftTestSupport.h"
#include "tests/support/TempSettingsStore.h"
#include "tests/support/UsefulSettingsGuard.h"

namespace flighttest {

// The player's control choices back to their defaults, with fresh curves.
inline void ResetControlSettings(
    Useful::MobileControlMethod pitchOutput = Useful::MobileControlMethod::Joystick) {
    using M = Useful::MobileControlMethod;
    Useful::RollInputType = Useful::RollOutputType = Useful::PitchInputType = M::Joystick;
    Useful::PitchOutputType = pitchOutput;
    Useful::RollSensitivity = Useful::RollSmoothness = Useful::PitchSensitivity = Useful::PitchSmoothness = 0;
    Useful::PitchInvert = false;
    Useful::IsTiltCalibrated = false;
    Useful::tiltCalibrationMatrix = engine::Matrix4x4::identity;
    Useful::ResetAverageElevationInput();
    Useful::GenerateRollCurves();
    Useful::GeneratePitchCurves();
}

// Writes the stored status as a data file does, past the hand-over rules.
struct StoredStateWriter {
    ControlStatus value;
    template <class F>
    void operator()(std::string_view name, F& field) {
        if constexpr (std::is_same_v<F, ControlStatus>)
            if (name == "state") field = value;
    }
};
inline void SetStoredState(AircraftUserInput& user, ControlStatus value) {
    StoredStateWriter v{value};
    user.Fields(v);
}

class ClickAndWarningCounter : public engine::Behaviour {
public:
    int clicks = 0;
    std::vector<int> warnings;
    static void Messages(engine::MessageTable<ClickAndWarningCounter>& m) {
        m.On("PlayClickButtonSound", &ClickAndWarningCounter::Click);
        m.On("OnWarning", &ClickAndWarningCounter::Warning);
    }
    void Click() { ++clicks; }
    void Warning(int kind) { warnings.push_back(kind); }
};

class AircraftInputFixture : public ::testing::Test {
protected:
    AircraftInputFixture() : input(world) {
        engine::GameObject* ui = world.Create("UI");
        ui->AddComponent<UIManager>();
        counter = ui->AddComponent<ClickAndWarningCounter>();
        ResetControlSettings();
        Useful::UseTouchControls = false;
    }

    void Build(bool withAI, ControlStatus editorState = ControlStatus::Paused) {
        Built b = MakeAircraft(world);
        b.holder->transform()->SetPosition({0, 500, 0});
        plane = b.root;
        aircraft = b.ap;
        aircraft->Engines.resize(2);
        aircraft->WarningEventReceivers.push_back({counter->gameObject(), "OnWarning"});
        ai = withAI ? plane->AddComponent<AircraftAIInput>() : nullptr;
        user = plane->AddComponent<AircraftUserInput>();
        if (editorState != ControlStatus::Paused) SetStoredState(*user, editorState);
        Wake(b);
        aircraft->FullLiftSpeed = 50;
        offset = aircraft->PitchAngleInFlightOffset() * kDeg;
    }

    // One frame of one fixed step: the values the flight model was given.
    AircraftUserInput::Controls Step() {
        aircraft->BrakesInput = -1;  // any step writes it
        world.Frame(world.clock().fixedDeltaTime);
        EXPECT_GE(aircraft->BrakesInput, 0) << "no flight-model step";
        return user->LastControls();
    }

    static constexpr float kDeg = 0.017453292f;
    // First, so that it puts the settings back after the world is gone.
    testsupport::UsefulSettingsGuard settings;
    engine::World world;
    testsupport::TempSettingsStore store{world};  // the UI manager reads its settings as it starts
    engine::ScriptedInput input;
    ClickAndWarningCounter* counter = nullptr;
    engine::GameObject* plane = nullptr;
    AircraftPhysics* aircraft = nullptr;
    AircraftAIInput* ai = nullptr;
    AircraftUserInput* user = nullptr;
    float offset = 0;  // level-flight pitch in flight, radians
};

}  // namespace flighttest
