#pragma once
#include "engine/core/Behaviour.h"

// The AI pilot of an aircraft, as far as the player's input hands the aircraft over to it.
class AircraftAIInput : public engine::Behaviour {
public:
    // A scripted route the player may not leave until the aircraft has stopped.
    bool OnScriptedRoute = false;

    virtual bool Active() const { return active; }
    virtual void SetActive(bool value) { active = value; }
    bool CanOverrideNow() const { return !active || !OnScriptedRoute; }

private:
    bool active = false;
};
