// A wind turbine: at every mission start it faces the wind, sets its rotor turning with the wind's
// strength (the physics keeps it turning) and, in low light, lights its two red obstruction lights.
#pragma once
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "foundation/ExplicitInitBehaviour.h"

namespace engine {
class Rigidbody;
}

class WindTurbine : public ExplicitInitBehaviour {
public:
    // Authored.
    engine::Ref<engine::Rigidbody> Rotor;  // turns about its own Z axis
    float MinRPM = 2;                      // in calm air
    float MaxRPM = 40;                     // in the strongest wind
    engine::Vector3 PosLightRotor{0, 135.4f, 15.7f};
    engine::Vector3 PosLightNacelle{0, 140.4f, -18};

    template <class V>
    void Fields(V& v) {
        v("InitializationOrder", InitializationOrder);
        v("Rotor", Rotor);
        v("MinRPM", MinRPM);
        v("MaxRPM", MaxRPM);
        v("PosLightRotor", PosLightRotor);
        v("PosLightNacelle", PosLightNacelle);
    }

    static constexpr float SizeLights = 4;
    static const engine::Color ColorLights;

    // Runs again at every mission start, so it never returns early once initialised.
    void ExplicitInit() override;
};
