// A third engine loop whose volume follows another part of the aircraft: the tilt-wing's blade extension.
#pragma once
#include "flight/AircraftSounds.h"

class AircraftSoundsPlus : public AircraftSounds {
public:
    enum class EffectSource : int { ThurstAbove90 = 10, BladesExtended = 20 };

    engine::Ref<engine::AudioClip> EngineClip3;
    float EngineVolume3 = 1;
    float EngineMinThrottlePitch3 = 0.8f, EngineMaxThrottlePitch3 = 1;
    float EngineIdleVolumeFraction3 = 0.2f;
    EffectSource SourceOfEffect = EffectSource::BladesExtended;

    template <class V>
    void Fields(V& v) {
        AircraftSounds::Fields(v);
        v("EngineClip3", EngineClip3);
        v("EngineVolume3", EngineVolume3);
        v("EngineMinThrottlePitch3", EngineMinThrottlePitch3);
        v("EngineMaxThrottlePitch3", EngineMaxThrottlePitch3);
        v("EngineIdleVolumeFraction3", EngineIdleVolumeFraction3);
        v("SourceOfEffect", SourceOfEffect);
    }
    static void Messages(engine::MessageTable<AircraftSoundsPlus>& m);

    void ExplicitInit() override;
    bool GetSoundParams(int idxSound, SoundParams& out) const override;

    // Sent by a tilt-wing aircraft each step its blades grow or shrink.
    void OnBladesLengthChanged(float normalizedBladesLength);
    float CoefEngineVolume3() const { return coefEngineVolume3; }

protected:
    void ReleaseSources() override;

    engine::Ref<engine::AudioSource> engineSoundSource3;
    float coefEngineVolume3 = 0;
};

ENGINE_ENUM(AircraftSoundsPlus::EffectSource, {"ThurstAbove90", 10}, {"BladesExtended", 20});
