/*
 * Adds a third engine loop to the base class's two. ExplicitInit creates its source,
 * GetSoundParams hands it out as index 2 with its volume scaled by a coefficient, and
 * ReleaseSources removes it after the base class's own. The coefficient is set by the
 * OnBladesLengthChanged message and starts at 0, so the loop reports volume 0 until the first such
 * message.
 */
#include "flight/AircraftSoundsPlus.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(AircraftSoundsPlus);

void AircraftSoundsPlus::Messages(MessageTable<AircraftSoundsPlus>& m) {
    AircraftSounds::Messages(m);
    m.On("OnBladesLengthChanged", &AircraftSoundsPlus::OnBladesLengthChanged);
}

void AircraftSoundsPlus::ExplicitInit() {
    // A repeated call must not add a second source.
    if (initialized) return;
    AircraftSounds::ExplicitInit();
    engineSoundSource3 =
        Useful::AddSoundEffect(gameObject(), EngineClip3.get(), true, 0, 1, false, Useful::Not2DSound, 0,
                               EngineVolumeMinDist, EngineVolumeMaxDist);
}

bool AircraftSoundsPlus::GetSoundParams(int idxSound, SoundParams& out) const {
    if (idxSound < 2) return AircraftSounds::GetSoundParams(idxSound, out);
    if (idxSound > 2) return false;
    // With EngineVolume3 at 0.8 and the blades at 0.5, the volume handed out is 0.4.
    out = {engineSoundSource3.get(), EngineVolume3 * coefEngineVolume3, EngineMinThrottlePitch3,
           EngineMaxThrottlePitch3, EngineIdleVolumeFraction3};
    return true;
}

void AircraftSoundsPlus::OnBladesLengthChanged(float normalizedBladesLength) {
    if (SourceOfEffect == EffectSource::BladesExtended) coefEngineVolume3 = normalizedBladesLength;
}

void AircraftSoundsPlus::ReleaseSources() {
    AircraftSounds::ReleaseSources();
    if (engineSoundSource3) {
        Useful::RemoveSoundSource(engineSoundSource3.get(), nullptr);
        engineSoundSource3 = nullptr;
    }
}
