// What damage does to the aircraft: the flight effects of a lost wing, tip, back or tail, the wreck that
// falls, and the malfunction table that engines, gear, flaps, spoilers and reversers consult; and the
// fuel its engines burn, which stops them when the tank runs dry.
#include <algorithm>
#include <cmath>

#include "displays/WarningsDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/WheelCollider.h"
#include "flight/AircraftPhysics.h"
#include "flight/FuelSystem.h"

using namespace engine;

namespace {

using DamageType = Damageable::DamageType;
using Location = AircraftPhysics::EnginePropFan::Location;

// Readers of the table test for a negative entry, so zero and above count as working.
constexpr float kFailed = -1;
// Eight wheel positions belong to the gear, whatever the aircraft carries.
constexpr int kGearPositions = 8;
constexpr float kLostWingRollEffect = 5;  // the remaining wing's lift rolls the aircraft hard over
constexpr float kLostWingPitchInput = -0.5f;
constexpr float kLostTipLift = 0.15f;
constexpr float kLostTipAutoRoll = -0.2f;  // wing levelling now rolls the wrong way
constexpr float kLostTipDragFactor = 2;
constexpr float kLostTailEffect = 2;
constexpr float kReverserBurnMinSpeed = 0.01f;  // m/s

int Value(DamageType t) {
    return static_cast<int>(t);
}

// Relies on the gear values standing together in the enum, from NoseGear to AllLandingGear. A
// value inserted between them would be treated as gear.
bool IsGearFamily(DamageType t) {
    return Value(t) >= Value(DamageType::NoseGear) && Value(t) <= Value(DamageType::AllLandingGear);
}

bool IsSingleEngine(DamageType t) {
    return Value(t) >= Value(DamageType::Engine1) && Value(t) <= Value(DamageType::Engine4);
}

}  // namespace

// Writes one table entry at the type's value plus index, and ignores a position outside the table.
// It changes no inputs or flight parameters; ApplyDamage does that.
void AircraftPhysics::SetMalfunction(DamageType type, int index, float value) {
    if (type == DamageType::Full) {
        // What already failed keeps its value.
        for (float& m : malfunctions)
            if (m >= 0) m = value;
        return;
    }
    int i = Value(type) + index;
    if (i >= 0 && i < MalfunctionsCount) malfunctions[i] = value;
    // Only a failure spreads to dependent parts. Resetting a wing to a working value leaves its
    // tip entry as it was.
    if (value >= 0) return;
    switch (type) {
        case DamageType::Back:
            SetMalfunction(DamageType::Tail, 0, value);
            break;
        case DamageType::LeftWing:
            SetMalfunction(DamageType::LeftWingTip, 0, value);
            break;
        case DamageType::RightWing:
            SetMalfunction(DamageType::RightWingTip, 0, value);
            break;
        default:
            break;
    }
}

void AircraftPhysics::OnApplyDamageEffect(Damageable::DamageData dmgData) {
    ApplyDamage(dmgData, dmgData.WarnType);
}

void AircraftPhysics::ApplyDamage(const Damageable::DamageData& d, int warnType) {
    // One warning per record, and none once the aircraft is a wreck already.
    const bool wasMostlyDestroyed = IsMostlyDestroyed;
    // Tests the state captured on entry, because the cases below may set IsMostlyDestroyed before
    // calling this. Otherwise the blow that wrecks the aircraft would silence its own warning.
    auto warn = [&] {
        if (warnType != 0 && !wasMostlyDestroyed) SendWarningEventMessage(warnType);
    };
    auto bodyDestroyed = [&] {
        if (DisableProxyWhenDamaged) IsBodyDestroyed = true;
        IsMostlyDestroyed = true;
    };

    // Damage to the whole aircraft is handled here and returns; what passes on is damage to a
    // single part or system.
    switch (d.DamageType) {
        case DamageType::PartialButDead:
            SetIsFullyDestroyed(true);
            warn();
            SetMalfunction(d.DamageType, 0, kFailed);
            ApplyWreckMalfunctions(d.Wreck, true);
            return;
        case DamageType::Partial:
            bodyDestroyed();
            SetMalfunction(d.DamageType, 0, kFailed);
            ApplyWreckMalfunctions(d.Wreck, true);
            return;
        case DamageType::Full:
            SetIsFullyDestroyed(true);
            wingsHealth = 0;
            PropsInterlinked = false;
            gearDamaged = flapsDamaged = true;
            DisableProxyColliders();
            warn();
            // Fills the table before the engines are shut down, so ShutDownEngines finds each
            // engine entry failed already and only winds the engines down.
            SetMalfunction(DamageType::Full, 0, kFailed);
            ShutDownEngines(DamageType::AllEngines, Location::All);
            ApplyWreckMalfunctions(d.Wreck, false);
            return;
        default:
            break;
    }

    // Such a record only marks the table and its collateral entries, with no warning and no effect
    // on flight.
    if (d.IsNoneOrMinimal()) {
        SetMalfunction(d.DamageType, 0, kFailed);
        ApplyWreckMalfunctions(d.Wreck, false);
        return;
    }
    if (d.HPRemaining <= 0) IsMostlyDestroyed = true;

    const DamageType t = d.DamageType;
    switch (t) {
        case DamageType::LeftWing:
        case DamageType::RightWing: {
            const bool left = t == DamageType::LeftWing;
            // The first lost wing rolls the aircraft towards the missing side. Setting wingsHealth
            // to 0 makes a later wing loss take the other branch, so the roll effect is not
            // multiplied again and the roll input is centred.
            if (wingsHealth > 0) {
                // These inputs stay while the aircraft is mostly destroyed: it takes no new ones.
                RollInput = left ? -1.0f : 1.0f;
                PitchInput = kLostWingPitchInput;
                RollInputEffect *= kLostWingRollEffect;
                wingsHealth = 0;
            } else {
                RollInput = 0;
            }
            flapsDamaged = true;
            PropsInterlinked = false;
            ShutDownEngines(t, left ? Location::LeftWing : Location::RightWing);
            break;
        }
        case DamageType::LeftWingTip:
        case DamageType::RightWingTip:
            ResetRigidbodyParams();
            // Neutral-stick levelling multiplies the negated bank by this, so a bank of 0.3 now
            // gives +0.06 and grows instead of fading.
            AutoRollLevel = kLostTipAutoRoll;
            RollInputEffect = std::max(0.0f, RollInputEffect - rollEffectDamageValue);
            wingsHealth = std::max(0.0f, wingsHealth - kLostTipLift);
            // Repeats multiply: losing both tips makes the drag factor four times as large.
            dynamicDragFactor *= kLostTipDragFactor;
            break;
        case DamageType::Back:
            bodyDestroyed();
            PitchInput = 1;  // nose down
            PitchInputEffect *= kLostTailEffect;
            // bankedTurnAmount is the sine of the roll angle, so its sign carries the side of the
            // last banked turn into the yaw.
            YawInput = Mathf::Sign(bankedTurnAmount);
            YawInputEffect *= kLostTailEffect;
            ShutDownEngines(t, Location::Tail);
            break;
        case DamageType::Tail:
            YawInput = Mathf::Sign(bankedTurnAmount);
            PitchInput = kLostWingPitchInput;
            YawInputEffect *= kLostTailEffect;
            ShutDownEngines(t, Location::Tail);
            break;
        case DamageType::AllEngines:
            ShutDownEngines(t, Location::All);
            break;
        default:
            if (IsGearFamily(t)) {
                gearDamaged = true;
                // Each wheel position is marked as well, so a query for a single wheel also
                // reports the failure.
                if (t == DamageType::AllLandingGear)
                    for (int i = 0; i < kGearPositions; ++i) SetMalfunction(DamageType::NoseGear, i, kFailed);
            } else if (IsSingleEngine(t)) {
                // With no location given, the engine is selected by its number alone.
                ShutDownEngines(t, Location::None);
            }
            break;
    }
    warn();
    // For a wing or the back this also marks the tip or tail entry, without applying that part's
    // own flight effects.
    SetMalfunction(t, 0, kFailed);
    ApplyWreckMalfunctions(d.Wreck, false);
}

// Selects engines by location or by number, with Engine1 plus the position in Engines as the
// number. Negative RPM is the winding-down state, as in ToggleEngineState, and negating the
// absolute value keeps an engine already in that state there.
void AircraftPhysics::ShutDownEngines(DamageType type, EnginePropFan::Location loc) {
    const bool all = loc == Location::All;
    for (int i = static_cast<int>(Engines.size()) - 1; i >= 0; --i) {
        EnginePropFan& e = Engines[i];
        const bool selected = all || (loc != Location::None && e.Loc == loc) ||
                              (IsSingleEngine(type) && Value(type) == Value(DamageType::Engine1) + i);
        if (!selected) continue;
        e.RPM = -e.AbsoluteRPM();  // winding down
        // An engine that failed before keeps its own entry.
        if (GetMalfunction(DamageType::Engine1, i) >= 0) SetMalfunction(DamageType::Engine1, i, kFailed);
    }
    // Looks at all engines, not just those selected, so AllEngines is marked when the last working
    // one fails, even if they fail one at a time.
    bool anyWorking = false;
    for (int i = 0; i < static_cast<int>(Engines.size()); ++i)
        anyWorking = anyWorking || GetMalfunction(DamageType::Engine1, i) >= 0;
    if (!anyWorking) SetMalfunction(DamageType::AllEngines, 0, kFailed);
}

void AircraftPhysics::ApplyWreckMalfunctions(const Damageable::WreckDetails* wreck, bool wreckColliders) {
    if (!wreck) return;
    // Collateral failures only mark the table; they start no flight effects of their own.
    for (DamageType t : wreck->CollateralMalfunctions) SetMalfunction(t, 0, kFailed);
    if (!wreckColliders) return;
    for (const auto& c : wreck->CollidersDisable) {
        // The position in wheelColliders is the offset from NoseGear: the third collider marks
        // NoseGear + 2. Null entries and colliders that are not wheels are skipped.
        auto it = std::find(wheelColliders.begin(), wheelColliders.end(), c.get());
        if (!c || it == wheelColliders.end()) continue;
        gearDamaged = true;
        SetMalfunction(DamageType::NoseGear, static_cast<int>(it - wheelColliders.begin()), kFailed);
    }
}

// ---- Fuel.

float AircraftPhysics::GetConsumptionRate(FuelSystem* fuel) {
    if (!fuel) return 0;
    const float fraction = fuel->CrtQuantityNormalized();
    // Must come before the return for stopped engines: ToggleEngineState refuses to start while
    // OutOfFuel is set, so a refuelled aircraft could otherwise never restart. The minimum
    // fraction keeps a trace of fuel from clearing the flag.
    if (GetMalfunction(DamageType::OutOfFuel, 0) < 0 && fraction > FuelSystem::MinRefuelledFraction)
        SetMalfunction(DamageType::OutOfFuel, 0, 0);
    if (EnginesActiveRatio == 0) return 0;
    if (fraction > 0) {
        // With the brakes applied, reverse thrust counts only while the aircraft still moves; at
        // rest the burn follows Throttle.
        const bool reversing = Reversers() && (BrakesInput <= 0 || Velo() > kReverserBurnMinSpeed);
        const float altitude = MaxAltitude > 0 ? Altitude / MaxAltitude : 0.0f;
        // With half the engines active, half of MaxAltitude and an altitude coefficient of 0.6,
        // the flow is scaled by 0.5 * 0.8 = 0.4.
        return EnginesActiveRatio * Mathf::Lerp(1, fuel->ConsRateMaxAltCoef, altitude) *
               fuel->LerpConsumptionRate(reversing ? ReverserPercentage : Throttle);
    }
    // Dry: every engine winds down once; from then on nothing runs and nothing burns.
    SetMalfunction(DamageType::OutOfFuel, 0, kFailed);
    SendWarningEventMessage(static_cast<int>(WarningsDisplay::WarnType::OutOfFuel));
    for (EnginePropFan& e : Engines) e.RPM = -e.AbsoluteRPM();
    return 0;
}
