#pragma once
#include "engine/core/Behaviour.h"

// The AI pilot of an aircraft, as far as the player's input hands the aircraft over to it.
class AircraftAIInput : public engine::Behaviour {
public:
    enum class Intention : int { Landing = 0, TakeOff = 1, Flying = 2, Undefined = 255 };

    // A scripted route the player may not leave until the aircraft has stopped.
    bool OnScriptedRoute = false;

    virtual bool Active() const { return active; }
    virtual void SetActive(bool value) { active = value; }
    bool CanOverrideNow() const { return !active || !OnScriptedRoute; }

    Intention CrtIntention() const { return crtIntention; }
    void SetIntention(Intention value) { crtIntention = value; }
    bool IsIntentionToTakeOff() const { return crtIntention == Intention::TakeOff; }
    bool IsIntentionToLand() const { return crtIntention == Intention::Landing; }
    // On a landing approach; the route follower tells, until then whoever flies the approach.
    virtual bool IsLanding() const { return onLandingApproach; }
    void SetOnLandingApproach(bool value) { onLandingApproach = value; }

private:
    bool active = false;
    Intention crtIntention = Intention::Undefined;
    bool onLandingApproach = false;
};
