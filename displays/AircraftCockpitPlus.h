// An aircraft cockpit with gyro spheres and needle dials for altitude, speed and the flaps notch.
#pragma once
#include <vector>

#include "displays/AircraftCockpit.h"
#include "engine/ui/UILabel.h"

class AircraftCockpitPlus : public AircraftCockpit {
public:
    enum class InstrDialType : int { Altitude = 0, Speed = 1, Flaps = 20 };

    struct InstrDial {
        InstrDialType DialType = InstrDialType::Altitude;
        engine::Ref<engine::UILabel> NumericLabel;  // may be absent
        engine::Ref<engine::Transform> Needle;      // may be absent
        float ValuePerFullNeedleTurn = 1000;        // negative: the needle turns the other way
        Useful::UnitsStandard Unit = Useful::UnitsStandard::None;
        float toNeedleAngle = 0;

        template <class V>
        void Fields(V& v) {
            v("DialType", DialType);
            v("NumericLabel", NumericLabel);
            v("Needle", Needle);
            v("ValuePerFullNeedleTurn", ValuePerFullNeedleTurn);
            v("Unit", Unit);
        }

        // Degrees per unit from the signed full turn, which then becomes positive.
        void Init();
        // The shown value for this aircraft: negative values show 0.
        float Value(const AircraftPhysics& aircraft) const;
        // The needle's angle for a value: speed and altitude wrap at a full turn, the flaps do not.
        float NeedleAngle(float value) const;
    };

    std::vector<engine::Ref<engine::Transform>> GyroSpheres;
    std::vector<InstrDial> Dials;

    template <class V>
    void Fields(V& v) {
        AircraftCockpit::Fields(v);
        v("GyroSpheres", GyroSpheres);
        v("Dials", Dials);
    }

    void ExplicitInit() override;
    void RefreshCockpit() override;
};

ENGINE_ENUM(AircraftCockpitPlus::InstrDialType, {"Altitude", 0}, {"Speed", 1}, {"Flaps", 20});
