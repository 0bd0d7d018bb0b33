/*
 * Keeps a tank as a share from 0 to 1 and derives its reserve, endurance and display rates.
 * ExplicitInit has to run first: until it sets the inverses they are 0 and a drain moves no fuel.
 * Other code queues fuel through ModifyFuelQuantity, and Update applies that queue and the body's
 * burn in one clamped step. A refuelling request picks the nearest able supplier and leaves the
 * transfer to it; PrepRefuelFrom then sets or clears the link that the other refuelling methods
 * read.
 */
#include "flight/FuelSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cargo/FuelStation.h"
#include "cargo/FuelSupplier.h"
#include "cargo/FuelingManager.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "ground/VehiclePhysics.h"
#include "missions/Mission.h"

using namespace engine;

ENGINE_COMPONENT(FuelSystem);

namespace {

using WarnType = WarningsDisplay::WarnType;

// Below this a frame is too short to turn the fuel it moved into a rate.
constexpr float kMinFrameTime = 0.000001f;
// The first factor takes km/h to m/s, the second m/s to km/s: 900 km/h becomes 0.25 km/s.
constexpr float kKmhToKmps = 0.2777778f * 0.001f;
constexpr float kSlowEnoughSpeed = 0.15f;   // m/s
constexpr float kSlowEnoughGroundDist = 2;  // m

// A zero divisor means "nothing to divide": its inverse is 0, never an infinity.
float Inverse(float v) {
    return v > 0 ? 1 / v : 0.0f;
}

// A null body, or one of another kind, gives 0, and with it an estimated range of 0.
float Speed80PercentKmh(const PhysSystem* body) {
    if (auto* ap = dynamic_cast<const AircraftPhysics*>(body)) return ap->InfoSpeed80PercentKMH;
    if (auto* v = dynamic_cast<const VehiclePhysics*>(body)) return v->InfoSpeed80PercentKMH;
    return 0;
}

}  // namespace

void FuelSystem::ExplicitInit() {
    if (initialized) return;
    initialized = true;
    crtQtyNormalized = 1;
    // The negated comparison is also true for NaN, which Inverse turns into 0 as well.
    if (!(Capacity > 0))
        Log::Debug("{}: fuel capacity {} holds nothing: the tank stays as it is", name(), Capacity);
    if (!(ConsRateFull > 0))
        Log::Debug("{}: a full-throttle burn of {} shows no consumption rate", name(), ConsRateFull);
    RecomputeInverses();
    if (GameObject* door = FuelDoor.get()) initialAnglesFuelDoor = door->transform()->localEulerAngles();
    speedAt80PercentKMPS = Speed80PercentKmh(PhysSystem.get()) * kKmhToKmps;
    // With the default rates, 0.8 squared is 0.64, which gives 0.676 units/s; times 0.65 that is
    // 0.4394, so a full tank of 1000 lasts about 2276 s.
    consRateAt80Percent = LerpConsumptionRate(EstimateThrottle) * ConsRateMaxAltCoef;
}

void FuelSystem::RecomputeInverses() {
    invCapacity = Inverse(Capacity);
    invConsRateFull = Inverse(ConsRateFull);
    // Needs invCapacity from above. With the defaults, 0.81 squared gives about 0.69 units/s, so
    // 300 s burn about 207 units, or 0.207 of the tank.
    reserveFuelFiveMinutesNormalized =
        static_cast<double>(LerpConsumptionRate(ReserveThrottle)) * ReserveSeconds * invCapacity;
}

void FuelSystem::SetCrtQuantityNormalized(float value) {
    // NaN or an infinity leaves the quantity as it was.
    crtQtyNormalized = std::isfinite(value) ? Mathf::Clamp01(value) : crtQtyNormalized;
}

float FuelSystem::LerpConsumptionRate(float lerp) const {
    // The square keeps the burn low at part throttle: with the defaults, half throttle burns 0.325
    // units/s, not 0.55.
    return Mathf::Lerp(ConsRateIdle, ConsRateFull, lerp * lerp);
}

float FuelSystem::GetEstimatedMovingTime() const {
    if (!(consRateAt80Percent > 0)) return std::numeric_limits<float>::max();
    return static_cast<float>(crtQtyNormalized * Capacity / consRateAt80Percent);
}

void FuelSystem::Update() {
    Drain(Time::deltaTime());
}

void FuelSystem::Drain(float dt) {
    ::PhysSystem* body = PhysSystem.get();
    // Without a body the queued fuel is not applied; it stays in latestModifiedFuelQty until a
    // drain finds one.
    if (!body) return;
    float rate = body->GetConsumptionRate(this);
    // Summed in doubles, since one frame's share is tiny. With 1000 units of capacity, a burn of 1
    // and 5 units queued, a 0.02 s frame adds (5 - 0.02) / 1000 = 0.00498.
    crtQtyNormalized = std::clamp(
        crtQtyNormalized +
            (static_cast<double>(latestModifiedFuelQty) - static_cast<double>(dt) * rate) * invCapacity,
        0.0, 1.0);
    // The displayed rate includes the queue: 5 units received in 0.02 s turn a burn of 1 into 1 -
    // 250 = -249. The queue is cleared even after a very short frame, because its fuel is already
    // in the tank.
    if (latestModifiedFuelQty != 0) {
        if (dt > kMinFrameTime) rate -= latestModifiedFuelQty / dt;
        latestModifiedFuelQty = 0;
    }
    crtConsRateNormalized = rate * invConsRateFull;
}

// ---- Refuelling.

FuelSupplier* FuelSystem::Supplier() const {
    return fuelSupplier.get();
}

bool FuelSystem::IsStoppingRefuel() const {
    FuelSupplier* s = fuelSupplier.get();
    // Reads the supplier's status, not this tank's own refuelStatus.
    return s && s->refuelStatus == RefuelState::GndDisconnected;
}

bool FuelSystem::IsAbleToReceiveFuel() const {
    if (!Intake) return false;
    // The field PhysSystem hides the class of the same name here, hence the leading colons.
    const ::PhysSystem* body = PhysSystem.get();
    if (!body) return true;
    if (body->IsMostlyDestroyed) return false;
    return !(body->PhysType() == PhysTypeSystem::Vehicle && body->CheckOnProxy());
}

bool FuelSystem::IsSlowEnoughForFuelOperation() const {
    const ::PhysSystem* body = PhysSystem.get();
    if (!body) return true;
    return body->FwdAndBackSpeedAbs <= kSlowEnoughSpeed && body->GroundDist() < kSlowEnoughGroundDist;
}

Vector3 FuelSystem::IntakePosition() const {
    return Intake ? Intake->transform()->position() : transform()->position();
}

void FuelSystem::Warn(int warnType) {
    Useful::UseWarningMessage(warnType);
}

void FuelSystem::RequestRefuelFromNearest() {
    if (fuelSupplier) return;
    if (crtQtyNormalized > FullEnoughFraction) return Warn(static_cast<int>(WarnType::NoNeedToRefuel));
    if (!IsAbleToReceiveFuel()) return Warn(static_cast<int>(WarnType::CantRefuelInThisState));
    if (!IsSlowEnoughForFuelOperation()) {
        auto* ap = dynamic_cast<const AircraftPhysics*>(PhysSystem.get());
        return Warn(static_cast<int>(ap && !ap->IsGrounded ? WarnType::CantRefuelInFlight
                                                           : WarnType::CantRefuelInMotion));
    }

    // The mission's own suppliers first, then the stations; in each list the last entry is met first,
    // and only a strictly nearer one replaces it.
    const Vector3 from = IntakePosition();
    FuelSupplier* nearest = nullptr;
    float nearestSq = std::numeric_limits<float>::max();
    auto consider = [&](FuelSupplier* s) {
        // Passes over a supplier that draws on this very tank and one whose own status shows a
        // refuelling under way.
        if (!s || s->FuelSystem.get() == this || static_cast<int>(s->refuelStatus) > 5 ||
            !s->HasEnoughFuel() || !s->IsAbleToTransferFuel() || !s->IsSlowEnoughForFuelOperation())
            return;
        float d = (s->Position() - from).sqrMagnitude();
        if (d < nearestSq) {
            nearestSq = d;
            nearest = s;
        }
    };
    if (Mission* mission = Useful::UseCrtMission()) {
        std::vector<FuelSupplier*> own = mission->GetComponentsOfMissionObjects<FuelSupplier>();
        for (auto it = own.rbegin(); it != own.rend(); ++it) consider(*it);
    }
    if (FuelingManager* mng = Useful::UseFuelingManager.get())
        for (auto it = mng->FuelStations.rbegin(); it != mng->FuelStations.rend(); ++it) consider(it->get());

    // Only the nearest candidate is tried, with no fall-back to the next one. The distance handed
    // over is squared.
    if (!nearest || !nearest->IsCloseEnough(nearestSq))
        return Warn(static_cast<int>(WarnType::NoFuelSupplierNear));
    if (!nearest->PrepTransferFuelTo(this)) Warn(static_cast<int>(WarnType::CantRefuelTooClose));
}

void FuelSystem::StopRefuel(bool immediate) {
    // The link is not cleared here; that happens when PrepRefuelFrom is called with null.
    if (FuelSupplier* s = fuelSupplier.get()) s->StopFuelTransfer(immediate);
}

void FuelSystem::PrepRefuelFrom(FuelSupplier* supplier) {
    fuelSupplier = supplier;
    refuelStatus = supplier ? RefuelState::GndPreparing : RefuelState::None;
}

void FuelSystem::AnimateExposeIntake(float f, bool) {
    GameObject* door = FuelDoor.get();
    if (!door) return;
    const Vector3& closed = initialAnglesFuelDoor;
    // Only z moves, from the closed angle at f = 0 to the opened one at f = 1; x and y keep the
    // values that ExplicitInit recorded.
    door->transform()->SetLocalEulerAngles(
        {closed.x, closed.y, Mathf::LerpAngle(closed.z, AngleOpenedFuelDoor, f)});
}
