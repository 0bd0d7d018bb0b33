// A ground vehicle's speed, engine RPM and fuel dials.
#pragma once
#include "displays/ScreenCockpit.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"

class FuelSystem;
class VehiclePhysics;

class ScreenDIALS : public ScreenCockpit {
public:
    // Each may be left unset: Refresh skips a missing label or needle and still updates the
    // others.
    engine::Ref<engine::UILabel> SpeedNumLabel, SpeedUnitLabel, RPMNumLabel, FuelNumLabel;
    engine::Ref<engine::Transform> SpeedNeedle, RPMNeedle, FuelNeedle;
    // Degrees about z at zero and at full scale. The angle falls as the value rises: half scale is
    // 357 - 0.5 * 174 = 270.
    float NeedleMinAngle = 357;
    float NeedleMaxAngle = 183;

    template <class V>
    void Fields(V& v) {
        v("SpeedNumLabel", SpeedNumLabel);
        v("SpeedUnitLabel", SpeedUnitLabel);
        v("RPMNumLabel", RPMNumLabel);
        v("FuelNumLabel", FuelNumLabel);
        v("SpeedNeedle", SpeedNeedle);
        v("RPMNeedle", RPMNeedle);
        v("FuelNeedle", FuelNeedle);
        v("NeedleMinAngle", NeedleMinAngle);
        v("NeedleMaxAngle", NeedleMaxAngle);
    }

    void ExplicitInit(PhysSystem* body) override;
    bool SuitsBody(PhysSystem* body) const override;
    void Update() override;
    // Uses vehicle without a test, so it needs an ExplicitInit with a VehiclePhysics first; Update
    // checks this itself.
    void Refresh();

    // The needle's angle for a share of the full scale, stopped at both ends.
    float NeedleAngle(float fraction) const;

private:
    engine::Ref<VehiclePhysics> vehicle;
    engine::Ref<FuelSystem> fuelSystem;
    // 1 / full scale, or 0 when the full scale is not positive, which holds the needle at
    // NeedleMinAngle.
    float rpmFullValInv = 0;
    float speedFullValInv = 0;
};
