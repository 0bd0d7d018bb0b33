// An aircraft object with its flight model stand-in, an optional AI pilot and the player's input.
#pragma once
#include <gtest/gtest.h>

#include "FakeAircraft.h"
#include "ai/AircraftAIInput.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "flight/AircraftUserInput.h"
#include "flight/PilotInputSettings.h"
#include "foundation/Useful.h"

namespace flighttest {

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

class AircraftInputFixture : public ::testing::Test {
protected:
    AircraftInputFixture() : input(world) {
        PilotInputSettings::ResetToDefaults();
        Useful::UseTouchControls = false;
    }
    ~AircraftInputFixture() override {
        PilotInputSettings::ResetToDefaults();
        Useful::UseTouchControls = false;
    }

    void Build(bool withAI, ControlStatus editorState = ControlStatus::Paused) {
        plane = world.Create("Plane");
        plane->SetActive(false);
        aircraft = plane->AddComponent<FakeAircraft>();
        if (withAI) ai = plane->AddComponent<AircraftAIInput>();
        user = plane->AddComponent<AircraftUserInput>();
        if (editorState != ControlStatus::Paused) SetStoredState(*user, editorState);
        plane->SetActive(true);
    }

    // One frame of one fixed step; the last step the flight model received.
    const MoveArgs& Step() {
        aircraft->moves.clear();
        world.Frame(world.clock().fixedDeltaTime);
        EXPECT_EQ(aircraft->moves.size(), 1u);
        static MoveArgs none;
        return aircraft->moves.empty() ? none : aircraft->moves.back();
    }

    engine::World world;
    engine::ScriptedInput input;
    engine::GameObject* plane = nullptr;
    FakeAircraft* aircraft = nullptr;
    AircraftAIInput* ai = nullptr;
    AircraftUserInput* user = nullptr;
};

}  // namespace flighttest
