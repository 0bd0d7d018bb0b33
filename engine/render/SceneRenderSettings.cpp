/*
 * Copies a scene component's fog and ambient values, and its sun if set, into the current world's
 * render settings when it awakes.
 */
#include "engine/render/SceneRenderSettings.h"

namespace engine {

ENGINE_COMPONENT(SceneRenderSettings);

void SceneRenderSettings::Apply(RenderSettings& s) const {
    s.fog = fog, s.fogColor = fogColor, s.fogMode = fogMode, s.fogDensity = fogDensity;
    s.fogStartDistance = fogStartDistance, s.fogEndDistance = fogEndDistance;
    s.ambientMode = ambientMode, s.ambientSkyColor = ambientSkyColor;
    s.ambientEquatorColor = ambientEquatorColor, s.ambientGroundColor = ambientGroundColor;
    s.ambientIntensity = ambientIntensity;
    // With no sun named here, the one already in s stays.
    if (sun) s.sun = sun;
}

void SceneRenderSettings::Awake() {
    Apply(RenderSettings::Current());
}

}  // namespace engine
