/*
 * Drives gyro spheres and dials from the aircraft's state on top of the base cockpit's refresh.
 * ExplicitInit turns each dial's full-turn value into a signed factor, and RefreshCockpit then
 * passes one value per dial to both its label and its needle. Dials must be initialised first,
 * since until then the factor is 0 and needles stay at 0.
 */
#include "displays/AircraftCockpitPlus.h"

#include "displays/HeadsUpDisplayBase.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"

ENGINE_COMPONENT(AircraftCockpitPlus);

// A full turn of -1000 gives -0.36 degrees per unit and is then stored as 1000, so the direction
// lives on only in the factor.
void AircraftCockpitPlus::InstrDial::Init() {
    // A full turn of 0 would divide by zero: such a needle stays still.
    toNeedleAngle = ValuePerFullNeedleTurn != 0 ? 360 / ValuePerFullNeedleTurn : 0;
    ValuePerFullNeedleTurn = std::fabs(ValuePerFullNeedleTurn);
}

float AircraftCockpitPlus::InstrDial::Value(const AircraftPhysics& aircraft) const {
    const int units =
        static_cast<int>(Unit == Useful::UnitsStandard::None ? Useful::UnitsMeasureStandard : Unit);
    float v = 0;
    switch (DialType) {
        case InstrDialType::Flaps:
            v = static_cast<float>(aircraft.FlapsIndex());
            break;
        case InstrDialType::Speed:
            v = aircraft.ForwardSpeed() * Useful::GetSpeedConversion(units);
            break;
        case InstrDialType::Altitude:
            v = aircraft.Altitude * Useful::GetAltitudeConversion(units);
            break;
    }
    return v < 0 ? 0 : v;
}

// With 1000 per turn, 2500 wraps to 500 and gives 180 degrees.
float AircraftCockpitPlus::InstrDial::NeedleAngle(float v) const {
    if (DialType != InstrDialType::Flaps && ValuePerFullNeedleTurn > 0)
        v = std::fmod(v, ValuePerFullNeedleTurn);
    return v * toNeedleAngle;
}

void AircraftCockpitPlus::ExplicitInit() {
    // Once only: a second pass would flip a reversed dial back.
    if (initialized) return;
    for (InstrDial& d : Dials) d.Init();
    AircraftCockpit::ExplicitInit();
}

void AircraftCockpitPlus::RefreshCockpit() {
    AircraftCockpit::RefreshCockpit();
    if (!isInside || !aircraft) return;
    const float pitch = aircraft->PitchAngle * engine::Mathf::Rad2Deg;
    const float roll = aircraft->RollAngle * engine::Mathf::Rad2Deg;
    for (const auto& sphere : GyroSpheres) {
        engine::Transform* t = sphere.get();
        if (!t) continue;
        t->SetLocalEulerAngles({pitch, 0, 0});
        // Roll goes on the parent and pitch on the sphere, so neither write overwrites the other.
        if (engine::Transform* parent = t->parent()) parent->SetLocalEulerAngles({0, 0, roll});
    }
    // The builder is shared, so it is cleared before each label.
    engine::StringBuilder& b = Useful::StrBuilder;
    for (const InstrDial& d : Dials) {
        const float v = d.Value(*aircraft);
        if (d.NumericLabel) {
            b.Clear().Append(v, "F0");
            d.NumericLabel->text.assign(b.View());
        }
        if (d.Needle) d.Needle->SetLocalEulerAngles({0, 0, d.NeedleAngle(v)});
    }
}
