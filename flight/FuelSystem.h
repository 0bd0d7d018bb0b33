// The fuel tank of a body: the quantity as a share of the capacity, drained once per frame at the rate
// the body reports, with fuel added or taken by others (refuelling, the JATO pods) applied at the drain.
#pragma once
#include "engine/core/Fields.h"
#include "foundation/ExplicitInitBehaviour.h"

class PhysSystem;

class FuelSystem : public ExplicitInitBehaviour {
public:
    engine::Ref<::PhysSystem> PhysSystem;  // the body that burns the fuel; none: the tank never drains
    float Capacity = 1000;                 // fuel units
    float ConsRateIdle = 0.1f;             // units per second at zero throttle
    float ConsRateFull = 1;                // units per second at full throttle
    float ConsRateMaxAltCoef = 0.65f;      // consumption factor at the body's ceiling

    template <class V>
    void Fields(V& v) {
        v("PhysSystem", PhysSystem);
        v("Capacity", Capacity);
        v("ConsRateIdle", ConsRateIdle);
        v("ConsRateFull", ConsRateFull);
        v("ConsRateMaxAltCoef", ConsRateMaxAltCoef);
    }

    void ExplicitInit() override;
    void Update() override;

    float CrtQuantityNormalized() const { return static_cast<float>(crtQtyNormalized); }
    void SetCrtQuantityNormalized(float value);
    float CrtQuantity() const { return static_cast<float>(crtQtyNormalized) * Capacity; }
    float CrtConsRateNormalized() const { return crtConsRateNormalized; }
    // A second rate for the displays, such as the take-off rockets' burn.
    float AuxConsRateNormalized() const { return auxConsRateNormalized; }
    void SetAuxConsRateNormalized(float value) { auxConsRateNormalized = value; }

    // Adds (positive) or takes (negative) fuel units at the next drain.
    void ModifyFuelQuantity(float fuelFlow) { latestModifiedFuelQty += fuelFlow; }
    float LerpConsumptionRate(float lerp) const;

    // One drain of dt seconds.
    void Drain(float dt);

private:
    double crtQtyNormalized = 1;
    float crtConsRateNormalized = 0;
    float auxConsRateNormalized = 0;
    float invCapacity = 0;
    float invConsRateFull = 0;
    float latestModifiedFuelQty = 0;
};
