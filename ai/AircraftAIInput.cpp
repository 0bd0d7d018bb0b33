/*
 * Records which path the autopilot has been asked for and, on each physics step, steers the
 * aircraft toward the speed, altitude and heading targets. Every accepted path request passes
 * through BuildPath, which sets the kind and drops the data of kinds it does not belong to; the
 * setter then stores its own runway, checkpoint or taxi destination. FixedUpdate reads the targets
 * and not the path kind, so a new path alters the flight only where its setter alters the targets,
 * as SetMonotonePath does. The landing requests share crtTargetAirport with SetTaxiPath, which
 * needs it to be chosen beforehand.
 */
#include "ai/AircraftAIInput.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "missions/checkpoints/Checkpoint.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(AircraftAIInput);

// Without an aircraft it returns before BuildPath, so the former path and targets stay in force.
void AircraftAIInput::SetMonotonePath(bool destroyTransitData) {
    const AircraftPhysics* ap = GetComponent<AircraftPhysics>();
    if (!ap) {
        engine::Log::Debug("AircraftAIInput on {} has no aircraft for a path", name());
        return;
    }
    // The present speed is raised to full-lift speed when it is lower: flying at 40 with a
    // full-lift speed of 55 gives a target of 55.
    APSpeed = std::max(ap->ForwardSpeed(), ap->FullLiftSpeed);
    APAltitude = ap->Altitude;
    APHeading = ap->Heading();
    BuildPath(PathKind::Monotone, destroyTransitData);
}

// Data that the new kind still uses is kept, so the landing runway survives a change from
// CruiseToLanding to Landing, and a setter that reuses its own kind must overwrite the old values
// itself.
void AircraftAIInput::BuildPath(PathKind kind, bool destroyTransitData) {
    path = kind;
    ++pathBuilds;
    lastDestroyedTransitData = destroyTransitData;
    if (kind != PathKind::Checkpoint) pathCheckpoint = nullptr;
    if (kind != PathKind::CruiseToLanding && kind != PathKind::Landing) landingRunway = landingDir = -1;
    // A halt belongs to taxiing: a new taxi path keeps it, while a change to another kind ends it.
    if (kind != PathKind::Taxi) {
        gndRunway = gndDestLoc = -1;
        halted = false;
    }
}

void AircraftAIInput::SetParametricPath(bool destroyTransitData) {
    BuildPath(PathKind::Parametric, destroyTransitData);
}

void AircraftAIInput::SetLoiterPath(bool newLoiterPoint) {
    // The old path kind has to be tested before BuildPath overwrites it. A first loiter takes the
    // present position as its point even when newLoiterPoint is false.
    if (newLoiterPoint || path != PathKind::Loiter) loiterPoint = transform()->position();
    BuildPath(PathKind::Loiter, false);
}

Checkpoint* AircraftAIInput::PathCheckpoint() const {
    return pathCheckpoint.get();
}

void AircraftAIInput::SetCheckpointPath(Checkpoint* checkpoint) {
    BuildPath(PathKind::Checkpoint, false);
    // BuildPath keeps the old checkpoint for this kind, so this assignment is what replaces it, or
    // clears it when null is passed.
    pathCheckpoint = checkpoint;
}

// The runway and direction are those of the current landing path, not of the airport found here,
// and they are written before any early return. The airport found is remembered, so later unforced
// calls give the same one. A forced search that finds no world or no accessible airport falls back
// to the earlier choice.
Airport* AircraftAIInput::DecideTargetAirport(int& idxRunway, int& dir, bool forceNearest) {
    idxRunway = landingRunway;
    dir = landingDir;
    if (crtTargetAirport && !forceNearest) return crtTargetAirport.get();
    const WorldContainer* world = Useful::UseWorldContainer.get();
    if (!world) return crtTargetAirport.get();
    const engine::Vector3 here = transform()->position();
    Airport* best = nullptr;
    float bestDist = 0;
    for (const auto& ref : world->Airports) {
        Airport* a = ref.get();
        if (!a || !a->IsAccessible()) continue;
        // Squared distances rank the airports in the same order as real ones, without a square
        // root. On a tie the earlier airport in the list stays, as the comparison is strict.
        const float d = (a->transform()->position() - here).sqrMagnitude();
        if (!best || d < bestDist) {
            best = a;
            bestDist = d;
        }
    }
    if (best) crtTargetAirport = best;
    return crtTargetAirport.get();
}

// Takes the first runway of the nearest airport in its main direction; the two indices are filled
// but not used. The forced search may change the target airport even when the path is then
// refused, as it is during a cruise to landing or a landing.
bool AircraftAIInput::SetNearestLandingPath() {
    int runway = -1, dir = -1;
    Airport* airport = DecideTargetAirport(runway, dir, true);
    if (!airport || airport->Runways.empty() || !airport->Runways[0]) return false;
    return SetCruiseToLandingPath(airport->Runways[0].get(), true, false) > 0;
}

int AircraftAIInput::SetCruiseToLandingPath(Runway* runway, bool mainDir, bool allowSetWhileAlreadyLanding) {
    if (!runway || (IsCruisingOrLanding() && !allowSetWhileAlreadyLanding)) return -1;
    Airport* owner = runway->GetAirport();
    // The world's airports are searched only when the runway does not name its own. Runways are
    // matched by identity, and if still no owner turns up, the earlier target airport stays.
    if (const WorldContainer* world = Useful::UseWorldContainer.get(); !owner && world)
        for (const auto& ref : world->Airports)
            if (Airport* a = ref.get())
                if (std::find_if(a->Runways.begin(), a->Runways.end(),
                                 [runway](const auto& r) { return r.get() == runway; }) != a->Runways.end())
                    owner = a;
    if (owner) crtTargetAirport = owner;
    BuildPath(PathKind::CruiseToLanding, true);
    landingRunway = runway->IdxRunwayInAirport();
    // A runway that does not know its index gets its position in the target airport's list; the
    // index stays negative if it is not listed there.
    if (const Airport* airport = crtTargetAirport.get(); landingRunway < 0 && airport)
        for (size_t i = 0; i < airport->Runways.size(); ++i)
            if (airport->Runways[i].get() == runway) landingRunway = static_cast<int>(i);
    landingDir = mainDir ? 0 : 1;
    return 1;
}

// A refused request leaves the former path as it was, since BuildPath runs only after the
// destination is checked. For a runway, gndDestLoc holds the destination type and gndRunway the
// index; for a parking spot, gndRunway is -1 and gndDestLoc holds the location index. With
// LocIndices 4, 7, 9, an idxDest of 1 stores 7.
AircraftAIInput::APTaxiResult AircraftAIInput::SetTaxiPath(Airport::SpecialLocType destType, int idxDest) {
    Airport* airport = crtTargetAirport.get();
    if (!airport) return APTaxiResult::NoPathFound;
    using LT = Airport::SpecialLocType;
    if (destType == LT::RunwayMainDir || destType == LT::RunwayBackDir) {
        if (idxDest < 0 || idxDest >= static_cast<int>(airport->Runways.size()))
            return APTaxiResult::NoPathFound;
        BuildPath(PathKind::Taxi, true);
        gndRunway = idxDest;
        gndDestLoc = static_cast<int>(destType);
        return APTaxiResult::Success;
    }
    for (const Airport::SpecialLocAssign& categ : airport->LocAssignments) {
        if (categ.LocType != destType) continue;
        // The first category of the wanted type decides: an index outside it ends the search
        // without trying a later category of the same type.
        if (idxDest < 0 || idxDest >= static_cast<int>(categ.LocIndices.size())) break;
        BuildPath(PathKind::Taxi, true);
        gndRunway = -1;
        gndDestLoc = categ.LocIndices[static_cast<size_t>(idxDest)];
        return APTaxiResult::Success;
    }
    return APTaxiResult::NoParkingSpot;
}

void AircraftAIInput::GetIdxRunwayAndDirFromDestTransitData(int& idxRunway, int& dir) const {
    idxRunway = landingRunway;
    dir = landingDir;
}

void AircraftAIInput::GetIdxRunwayAndDestLocFromGndTransitData(int& idxRunway, int& idxDestLoc) const {
    idxRunway = gndRunway;
    idxDestLoc = gndDestLoc;
}

int AircraftAIInput::SetRemToggleStopAndReverse(StopAndReverseMode /*flag*/, int rem0Set1Toggle2,
                                                PhysSystem* /*obstPhys*/, float /*obstState*/) {
    // Values other than 1 and 2 clear the halt, so 0 is not checked for by itself.
    halted = rem0Set1Toggle2 == 2 ? !halted : rem0Set1Toggle2 == 1;
    return halted ? 1 : 0;
}

void AircraftAIInput::FixedUpdate() {
    if (!active || !AutoPilotMode) return;
    AircraftPhysics* ap = GetComponent<AircraftPhysics>();
    if (!ap) return;
    using engine::Mathf;
    FlightControls c;
    c.rollAbsolute = true;
    c.pitchAbsolute = FlightControls::PitchMode::Angle;
    c.throttleState = FlightControls::ThrottleState::AbsoluteMoved;
    // On the ground only the brakes are set; roll, pitch and throttle keep the defaults of
    // FlightControls.
    if (ap->IsGrounded) {
        c.brakes = 1;
    } else {
        const float headingErr = Mathf::DeltaAngle(ap->Heading(), APHeading);
        // The bank shrinks with the heading error, so the turn eases out: 10 degrees off gives 10
        // degrees of bank, while 40 degrees off is cut to 25.
        const float bank = std::clamp(headingErr * HoldBankPerDeg, -HoldMaxBankDeg, HoldMaxBankDeg);
        // Positive pitch is nose down, as the pitch angle; the in-flight offset keeps the path level.
        const float nose =
            std::clamp((ap->Altitude - APAltitude) * HoldPitchPerMetre, -HoldMaxPitchDeg, HoldMaxPitchDeg);
        c.roll = bank * Mathf::Deg2Rad;
        // At 1000 m with a target of 1100 m, nose is -100 * 0.05 = -5 degrees, which is nose up.
        // From 120 m off the altitude the limit of 6 degrees applies.
        c.pitch = (ap->PitchAngleInFlightOffset() + nose) * Mathf::Deg2Rad;
        c.throttle = std::clamp(ap->ComputeThrottleForSpeed(APSpeed), 0.0f, 1.0f);
    }
    ap->Move(engine::Time::fixedDeltaTime(), c);
}

// Granting the hand-over changes state, so this is more than a query. An inactive pilot returns
// true before that and leaves the flags set for when it becomes active again.
bool AircraftAIInput::CanOverrideNow() {
    if (!active) return true;
    // This condition goes ahead of the scripted route: once the aircraft stands, the route is
    // dropped even if it has not reported its own full stop. With no aircraft component there is
    // no speed to wait for, and the hand-over is granted.
    if (OverrideOnlyWhenStopped) {
        const AircraftPhysics* aircraft = gameObject()->GetComponent<AircraftPhysics>();
        if (aircraft && aircraft->FwdAndBackSpeedAbs > FullStopSpeed) return false;
        OverrideOnlyWhenStopped = false;
        OnScriptedRoute = false;
        return true;
    }
    return !OnScriptedRoute || ScriptedRouteFullStop;
}
