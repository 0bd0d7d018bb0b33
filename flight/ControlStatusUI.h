// Who drives a controllable body, and which interface the game panel shows for it.
#pragma once
#include "engine/core/Fields.h"

enum class ControlStatus : int {
    Paused = 0,           // nothing drives the body
    NoUserInput = 1,      // hands-off values drive it; the player is ignored
    NoPhysicsUpdate = 2,  // the input class skips its physics step
    ExternalInput = 3,    // an AI pilot or driver drives it
    Active = 4,           // the player drives it
};

enum class ControlStatusUI : int {
    Full = 0,
    ExclusiveAI = 10,
    CargoCinematic = 20,
    CargoPlayerCinematic = 21,
    Managed = 100,
};

ENGINE_ENUM(ControlStatus, {"Paused", 0}, {"NoUserInput", 1}, {"NoPhysicsUpdate", 2}, {"ExternalInput", 3},
            {"Active", 4});
ENGINE_ENUM(ControlStatusUI, {"Full", 0}, {"ExclusiveAI", 10}, {"CargoCinematic", 20},
            {"CargoPlayerCinematic", 21}, {"Managed", 100});
