// The fuel tank of a body: the quantity as a share of the capacity, drained once per frame at the rate
// the body reports, with fuel added or taken by others (refuelling, the JATO pods) applied at the drain;
// its reserve, endurance and range, and the ground refuelling from the nearest able supplier.
#pragma once
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "foundation/ExplicitInitBehaviour.h"

class PhysSystem;
class FuelSupplier;

class FuelSystem : public ExplicitInitBehaviour {
public:
    // Above 5 a refuelling is under way: 10..12 on the ground, 20..23 in the air.
    enum class RefuelState : int {
        None = 0,
        GndDestroyed = 1,
        AirDestroyed = 2,
        Destroyed = 5,
        GndPreparing = 10,
        GndTransferring = 11,
        GndDisconnected = 12,
        AirPreparing = 20,
        AirTransferring = 21,
        AirDisconnected = 22,
        AirFinishing = 23,
        Unknown = 127
    };

    static constexpr float ReserveThrottle = 0.81f;  // five minutes at this throttle are the reserve
    static constexpr float ReserveSeconds = 300;
    static constexpr float EstimateThrottle = 0.8f;  // endurance and range are told at this throttle
    static constexpr float MinRefuelledFraction = 0.000001f;
    static constexpr float FullEnoughFraction = 0.99f;

    // What each frame's drain reads comes first, on one cache line with the drain's own state.
    engine::Ref<::PhysSystem> PhysSystem;  // the body that burns the fuel; none: the tank never drains
    float ConsRateIdle = 0.1f;             // units per second at zero throttle
    float ConsRateFull = 1;                // units per second at full throttle
    float ConsRateMaxAltCoef = 0.65f;      // consumption factor at the body's ceiling

protected:
    double crtQtyNormalized = 1;
    float crtConsRateNormalized = 0;
    float invCapacity = 0;
    float invConsRateFull = 0;
    float latestModifiedFuelQty = 0;
    RefuelState refuelStatus = RefuelState::None;

public:
    float Capacity = 1000;                     // fuel units
    float RefuelRateOnGnd = 100;               // units per second from a ground supplier
    engine::Ref<engine::GameObject> Intake;    // where a supplier connects; none: cannot receive fuel
    engine::Ref<engine::GameObject> FuelDoor;  // opened while refuelling on the ground; none: no door
    float AngleOpenedFuelDoor = 0;             // degrees about the door's z axis

    template <class V>
    void Fields(V& v) {
        v("PhysSystem", PhysSystem);
        v("Capacity", Capacity);
        v("ConsRateIdle", ConsRateIdle);
        v("ConsRateFull", ConsRateFull);
        v("ConsRateMaxAltCoef", ConsRateMaxAltCoef);
        v("RefuelRateOnGnd", RefuelRateOnGnd);
        v("Intake", Intake);
        v("FuelDoor", FuelDoor);
        v("AngleOpenedFuelDoor", AngleOpenedFuelDoor);
    }

    void ExplicitInit() override;
    void Update() override;

    // ---- Quantity.
    float CrtQuantityNormalized() const { return static_cast<float>(crtQtyNormalized); }
    void SetCrtQuantityNormalized(float value);
    float CrtQuantity() const { return static_cast<float>(crtQtyNormalized) * Capacity; }
    float CrtQuantityMinusFiveMinReserve() const {
        return static_cast<float>((crtQtyNormalized - reserveFuelFiveMinutesNormalized) * Capacity);
    }
    bool HasTenMinReserveFuel() const { return crtQtyNormalized > 2 * reserveFuelFiveMinutesNormalized; }
    double ReserveFuelFiveMinutesNormalized() const { return reserveFuelFiveMinutesNormalized; }
    float CrtConsRateNormalized() const { return crtConsRateNormalized; }
    // A second rate for the displays, such as the take-off rockets' burn.
    float AuxConsRateNormalized() const { return auxConsRateNormalized; }
    void SetAuxConsRateNormalized(float value) { auxConsRateNormalized = value; }

    // Adds (positive) or takes (negative) fuel units at the next drain.
    void ModifyFuelQuantity(float fuelFlow) { latestModifiedFuelQty += fuelFlow; }
    float LerpConsumptionRate(float lerp) const;
    // Seconds the fuel lasts at 80 % throttle at the ceiling; the largest float when nothing is burnt.
    float GetEstimatedMovingTime() const;
    // Kilometres covered in that time at the body's 80 % speed.
    float GetEstimatedMovingRangeKM(float movingTime) const { return speedAt80PercentKMPS * movingTime; }

    // One drain of dt seconds.
    void Drain(float dt);

    // ---- Refuelling.
    RefuelState RefuelStatus() const { return refuelStatus; }
    bool IsOccupied() const {
        return static_cast<int>(refuelStatus) > static_cast<int>(RefuelState::Destroyed);
    }
    bool IsStoppingRefuel() const;
    bool IsAbleToReceiveFuel() const;
    bool IsSlowEnoughForFuelOperation() const;
    FuelSupplier* Supplier() const;
    // Asks the nearest able supplier to transfer fuel; a refusal raises its warning.
    virtual void RequestRefuelFromNearest();
    virtual void StopRefuel(bool immediate);
    // Called by a ground supplier that accepts (itself) or finishes (none).
    void PrepRefuelFrom(FuelSupplier* fuelSupplier);
    void ChangeRefuelStatus(RefuelState rs) { refuelStatus = rs; }
    bool ExposeIntakeAnim() const { return static_cast<bool>(FuelDoor); }
    void AnimateExposeIntake(float f, bool midAir);

protected:
    static void Warn(int warnType);
    // The searches' position: the intake, else the tank's own.
    engine::Vector3 IntakePosition() const;
    void RecomputeInverses();

    double reserveFuelFiveMinutesNormalized = 0;
    float auxConsRateNormalized = 0;
    engine::Vector3 initialAnglesFuelDoor;
    float speedAt80PercentKMPS = 0;
    float consRateAt80Percent = 0;
    engine::Ref<FuelSupplier> fuelSupplier;
};

ENGINE_ENUM(FuelSystem::RefuelState, {"None", 0}, {"GndDestroyed", 1}, {"AirDestroyed", 2}, {"Destroyed", 5},
            {"GndPreparing", 10}, {"GndTransferring", 11}, {"GndDisconnected", 12}, {"AirPreparing", 20},
            {"AirTransferring", 21}, {"AirDisconnected", 22}, {"AirFinishing", 23}, {"Unknown", 127});
