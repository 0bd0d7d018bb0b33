// Whether an aircraft able to search for distress signals has its detector in this flight, and on or off.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class SignalDetector : public engine::Behaviour {
public:
    enum class State : int { NA = 0, OFF = 1, ON = 2 };

    State Status = State::NA;
};

ENGINE_ENUM(SignalDetector::State, {"NA", 0}, {"OFF", 1}, {"ON", 2});
