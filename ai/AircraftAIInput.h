#pragma once
#include <vector>

#include "ai/ChasePoint.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "world/Airport.h"

class Checkpoint;
class PhysSystem;
class Runway;

// The AI pilot of an aircraft, as far as the player's input hands the aircraft over to it.
class AircraftAIInput : public engine::Behaviour {
public:
    enum class Intention : int { Landing = 0, TakeOff = 1, Flying = 2, Undefined = 255 };
    // The path the autopilot follows, as the panel asks for them; the AI pilot's own paths fly them.
    enum class PathKind : int {
        None = 0,
        Monotone = 1,    // what the aircraft does now
        Parametric = 2,  // the speed, altitude and heading targets
        Loiter = 3,
        Checkpoint = 4,  // the mission's checkpoints
        CruiseToLanding = 5,
        Landing = 6,
        Taxi = 7,
    };
    enum class APTaxiResult : int {
        Success = 1,
        NoPathFound = 2,
        NoParkingSpot = 3,
        Obstructed = 4,
        TooFarOff = 5,
        NotInPerimeter = 6,
    };
    enum class StopAndReverseMode : int { WhenMovePause = 1 };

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
    // The panel's module that hears "OnAPChangedNotification" when the AI changes its own path.
    engine::Ref<engine::GameObject> ExtModuleUI;
    engine::Ref<Airport> crtTargetAirport;
    bool APSpeedActiveInUI = true;  // the speed target is what the AI holds now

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

    // Until the AI pilot flies its own paths, the autopilot holds the targets: a banked turn to the
    // heading, the nose for the altitude, the throttle for the speed; on the ground it holds the brakes.
    static constexpr float HoldMaxBankDeg = 25;
    static constexpr float HoldBankPerDeg = 1;         // degrees of bank per degree of heading error
    static constexpr float HoldMaxPitchDeg = 6;        // nose up or down for the altitude
    static constexpr float HoldPitchPerMetre = 0.05f;  // degrees per metre off the altitude
    void FixedUpdate() override;

    // The targets become what the aircraft does now, at least at full-lift speed; the path itself is
    // flown by the route follower.
    void SetMonotonePath(bool destroyTransitData);

    // ---- The autopilot's paths.
    PathKind CrtPath() const { return path; }
    bool HasPath() const { return path != PathKind::None; }
    bool IsCruisePath() const { return path == PathKind::CruiseToLanding; }
    bool IsCruisingOrLanding() const { return IsCruisePath() || path == PathKind::Landing; }
    bool IsCheckpointPath() const { return path == PathKind::Checkpoint; }
    bool IsLoiterPath() const { return path == PathKind::Loiter; }
    // How many times the path was rebuilt, and its altitude or speed refreshed: the panel's gestures
    // reach the AI as these calls.
    int PathBuilds() const { return pathBuilds; }
    int AltitudeRefreshes() const { return altitudeRefreshes; }
    int SpeedRefreshes() const { return speedRefreshes; }
    bool LastBuildDestroyedTransitData() const { return lastDestroyedTransitData; }
    void RefreshPathSpeed() { ++speedRefreshes; }
    void RefreshPathAltitude() { ++altitudeRefreshes; }
    void SetParametricPath(bool destroyTransitData);
    void SetLoiterPath(bool newLoiterPoint);
    void SetCheckpointPath(Checkpoint* checkpoint);
    Checkpoint* PathCheckpoint() const;
    // The airport the AI would land at or taxi on: the one chosen, else the nearest accessible one;
    // the runway and direction of its landing path when it has one (-1 otherwise).
    Airport* DecideTargetAirport(int& idxRunway, int& dir, bool forceNearest);
    bool SetNearestLandingPath();
    // 1: a cruise leg toward the approach; 2: a direct landing; -1: refused (already landing, or no
    // runway).
    int SetCruiseToLandingPath(Runway* runway, bool mainDir, bool allowSetWhileAlreadyLanding);
    // To a runway (destType RunwayMainDir or RunwayBackDir, idxDest the runway) or a parking spot
    // (destType the category, idxDest the entry in it) of the target airport, on the ground.
    APTaxiResult SetTaxiPath(Airport::SpecialLocType destType, int idxDest);
    // -1 for both when there is no such path.
    void GetIdxRunwayAndDirFromDestTransitData(int& idxRunway, int& dir) const;
    void GetIdxRunwayAndDestLocFromGndTransitData(int& idxRunway, int& idxDestLoc) const;
    // Pauses or resumes the movement (rem0Set1Toggle2: 0 remove, 1 set, 2 toggle); 1 when now halted.
    int SetRemToggleStopAndReverse(StopAndReverseMode flag, int rem0Set1Toggle2, PhysSystem* obstPhys,
                                   float obstState);
    bool IsHalted() const { return halted; }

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
    virtual bool IsLanding() const { return onLandingApproach || path == PathKind::Landing; }
    void SetOnLandingApproach(bool value) { onLandingApproach = value; }

private:
    void BuildPath(PathKind kind, bool destroyTransitData);

    PathKind path = PathKind::None;
    int pathBuilds = 0, altitudeRefreshes = 0, speedRefreshes = 0;
    bool lastDestroyedTransitData = false;
    engine::Ref<Checkpoint> pathCheckpoint;
    engine::Vector3 loiterPoint;
    int landingRunway = -1, landingDir = -1;
    int gndRunway = -1, gndDestLoc = -1;
    bool halted = false;
    bool active = false;
    Intention crtIntention = Intention::Undefined;
    bool onLandingApproach = false;
    int actionFromStart = 0;
    float actionParameter = 0;
    bool autoReturnDisarmedAtStart = false;
};
