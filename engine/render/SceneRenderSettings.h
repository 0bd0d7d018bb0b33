// A scene's authored fog, ambient light and sun, copied into the world's render settings when it wakes
// (a time-of-day manager may change them later).
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/render/Renderer.h"

namespace engine {

// Holds one scene's fog, ambient colours and sun as plain public values, whose defaults stand
// wherever nothing was authored. Fields shows each of them to a visitor under a string name, and
// Apply is const, so handing the values to a RenderSettings leaves the component itself unchanged.
class SceneRenderSettings : public Behaviour {
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0, fogEndDistance = 300;
    AmbientMode ambientMode = AmbientMode::Trilight;
    Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1};
    Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1};
    Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1};
    float ambientIntensity = 1;
    Ref<Light> sun;

    template <class V>
    void Fields(V& v) {
        // The strings are what a visitor knows the values by, separate from the member names: a
        // new member has to be added here too before a visitor can see it.
        v("fog", fog), v("fogColor", fogColor), v("fogMode", fogMode), v("fogDensity", fogDensity),
            v("fogStartDistance", fogStartDistance), v("fogEndDistance", fogEndDistance),
            v("ambientMode", ambientMode), v("ambientSkyColor", ambientSkyColor),
            v("ambientEquatorColor", ambientEquatorColor), v("ambientGroundColor", ambientGroundColor),
            v("ambientIntensity", ambientIntensity), v("sun", sun);
    }

    void Apply(RenderSettings& settings) const;
    void Awake() override;
};

}  // namespace engine

// The numbers are not list positions: FogMode starts at 1.
ENGINE_ENUM(engine::FogMode, {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3});
// 2 is skipped, so Flat is 3 though it stands third.
ENGINE_ENUM(engine::AmbientMode, {"Skybox", 0}, {"Trilight", 1}, {"Flat", 3});
