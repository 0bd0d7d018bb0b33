/*
 * Sets a wind turbine up for a mission in one pass, turning it to face the wind before it places
 * the signal lights, because their positions go through the turbine's own transform.
 */
#include "world/WindTurbine.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/Useful.h"
#include "world/TimeWeatherManager.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(WindTurbine);

const engine::Color WindTurbine::ColorLights{1, 0, 0, 1};

void WindTurbine::ExplicitInit() {
    initialized = true;
    TimeWeatherManager* weather = Useful::UseTimeWeatherMng.get();
    float strength = 0;
    if (weather) {
        engine::Vector3 wind = weather->WindDirection();
        wind.y = 0;
        // A calm wind has no direction worth turning to.
        if (wind.sqrMagnitude() > 1e-8f) transform()->SetRotation(engine::Quaternion::LookRotation(-wind));
        strength = weather->WindStrengthNormalized();
    }
    // With the default limits a strength of 0.5 gives 2 + 38 * 0.5 = 21 rpm. Without a weather
    // manager the strength stays 0 and the rotor gets MinRPM.
    float rpm = MinRPM + (MaxRPM - MinRPM) * strength;
    if (engine::Rigidbody* rotor = Rotor.get()) {
        // The velocity change below adds to the present spin, so without this reset every further
        // mission start would speed the rotor up.
        rotor->SetAngularVelocity(engine::Vector3::zero);
        rotor->AddTorque(rotor->transform()->forward() * (rpm * 2 * engine::Mathf::PI / 60),
                         engine::ForceMode::VelocityChange);
    }
    WorldContainer* container = Useful::UseWorldContainer.get();
    if (!weather || !weather->LowLighting() || !container) return;
    for (const engine::Vector3& local : {PosLightRotor, PosLightNacelle})
        container->AddSignalLight(container->ConvertToWorldCont(transform()->TransformPoint(local)),
                                  SizeLights, ColorLights);
}
