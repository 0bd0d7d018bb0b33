#pragma once
#include <vector>

#include "ai/ChasePoint.h"
#include "engine/core/Behaviour.h"

// The AI pilot of an aircraft, as far as the player's input hands the aircraft over to it.
class AircraftAIInput : public engine::Behaviour {
public:
    enum class Intention : int { Landing = 0, TakeOff = 1, Flying = 2, Undefined = 255 };

    // The player may take over only once the aircraft has fully stopped.
    bool OverrideOnlyWhenStopped = false;
    // A scripted route the player may not leave before the route's own full stop.
    bool OnScriptedRoute = false;
    bool ScriptedRouteFullStop = false;  // the route has come to its full stop

    static constexpr float FullStopSpeed = 0.1f;  // m/s

    // What a mission sets before the aircraft starts.
    int MissionObjectUniqueId = -1;
    float Aggressivity = 0;
    float FlightCentrifugalGLimit = 0;  // g
    std::vector<ChasePoint::RoutePoint> Route;
    bool ShouldFollowScriptedRoute = false;
    bool ShouldFollowScriptedRouteUntilStop = false;
    // The route follower has come to a full stop (speed below 0.1, throttle below 0.001).
    bool ReachedFullStop = false;
    bool AutoPilotMode = false;
    float APSpeed = 0;           // m/s
    float APAltitude = 0;        // m
    float APHeading = 0;         // degrees
    float APOffsetAltitude = 0;  // m, between the path pivot and the aircraft's origin
    bool CanAutoReturn = false;

    // 0 none, 1 take off, 2 land: what the AI does first once it flies.
    void SetActionFromStart(int takeOff1Land2, float parameter) {
        actionFromStart = takeOff1Land2;
        actionParameter = parameter;
    }
    int ActionFromStart() const { return actionFromStart; }
    void ArmAutoReturn() { CanAutoReturn = true; }
    void DisarmAutoReturn(bool atStart) {
        CanAutoReturn = false;
        autoReturnDisarmedAtStart = atStart;
    }

    // The targets become what the aircraft does now, at least at full-lift speed; the path itself is
    // flown by the route follower.
    void SetMonotonePath(bool destroyTransitData);

    virtual bool Active() const { return active; }
    virtual void SetActive(bool value) { active = value; }
    // Whether the player may take the aircraft now. Once the aircraft stands after a stop-only hand-over,
    // that condition and the scripted route are done with.
    bool CanOverrideNow();
    virtual bool AutoPilotModeInUse() const { return AutoPilotMode; }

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
    int actionFromStart = 0;
    float actionParameter = 0;
    bool autoReturnDisarmedAtStart = false;
};
