/*
 * Shows a ground vehicle's speed, engine RPM and fuel as numbers and needles, rewritten on every
 * Update once the screen is ready. ExplicitInit fetches the vehicle and its fuel system and stores
 * the inverse of the speed and RPM full scales; Refresh multiplies the live values by these, and
 * NeedleAngle turns the share into an angle.
 */
#include "displays/ScreenDIALS.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "flight/FuelSystem.h"
#include "foundation/Useful.h"
#include "ground/VehiclePhysics.h"

ENGINE_COMPONENT(ScreenDIALS);

namespace {

// A full scale of 0 would divide by zero: such a needle stays at its rest.
float Inverse(float full) {
    return full > 0 ? 1 / full : 0;
}

}  // namespace

bool ScreenDIALS::SuitsBody(PhysSystem* body) const {
    return dynamic_cast<VehiclePhysics*>(body) != nullptr;
}

void ScreenDIALS::ExplicitInit(PhysSystem* body) {
    ScreenCockpit::ExplicitInit(body);
    vehicle = dynamic_cast<VehiclePhysics*>(body);
    if (!vehicle) return;
    fuelSystem = vehicle->GetComponent<FuelSystem>();
    rpmFullValInv = Inverse(vehicle->EngineRPMMax);
    // Both full scales are read only here, so a later change of the vehicle's limits needs another
    // ExplicitInit to show.
    speedFullValInv = Inverse(vehicle->MaxSpeedMS());
}

float ScreenDIALS::NeedleAngle(float fraction) const {
    return engine::Mathf::Lerp(NeedleMinAngle, NeedleMaxAngle, fraction);
}

void ScreenDIALS::Update() {
    if (initialized != StateReady || !vehicle) return;
    Refresh();
}

void ScreenDIALS::Refresh() {
    engine::StringBuilder& b = Builder();
    const float v = vehicle->CrtAbsSpeedFromWheels;
    b.Clear().Append(v * Useful::GetSpeedConversion(), "F0");
    SetLabelFromBuilder(SpeedNumLabel.get());
    if (SpeedUnitLabel) SpeedUnitLabel->text.assign(Useful::GetSpeedUnitString(Useful::UnitsMeasureStandard));
    // The needle uses v before conversion, as its scale comes from MaxSpeedMS: with the default
    // angles, 5 out of 20 is a share of 0.25 and gives 357 - 0.25 * 174 = 313.5.
    if (SpeedNeedle) SpeedNeedle->SetLocalEulerAngles({0, 0, NeedleAngle(v * speedFullValInv)});

    const float rpm = vehicle->CrtEngineRPM();
    b.Clear().Append(rpm, "F0");
    SetLabelFromBuilder(RPMNumLabel.get());
    if (RPMNeedle) RPMNeedle->SetLocalEulerAngles({0, 0, NeedleAngle(rpm * rpmFullValInv)});

    // A vehicle without a fuel system reads 0, with the needle at NeedleMinAngle.
    const float fuel = fuelSystem ? fuelSystem->CrtQuantityNormalized() : 0;
    b.Clear().Append(fuel * 100, "F0");
    SetLabelFromBuilder(FuelNumLabel.get());
    if (FuelNeedle) FuelNeedle->SetLocalEulerAngles({0, 0, NeedleAngle(fuel)});
}
