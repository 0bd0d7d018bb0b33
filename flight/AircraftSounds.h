// The aircraft's engine loops (one or two), the gear sound, tyre skids and the rolling noise: once per frame
// the loops follow the running engines and the thrust, and a Doppler effect is switched by the distance
// to the main camera.
#pragma once
#include "engine/core/Fields.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/ExplicitInitBehaviour.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
class AircraftPhysics;

class AircraftSounds : public ExplicitInitBehaviour {
public:
    // What one engine loop plays at: its volume, lowest and highest pitch and idle volume fraction.
    struct SoundParams {
        engine::AudioSource* source = nullptr;
        float volume = 0, minPitch = 1, maxPitch = 1, idleFraction = 0;
    };
    // Doppler management: off, managed and off now, managed and on now; 3..10 count down to the first
    // decision.
    enum DopplerState : int { DopplerUnmanaged = 0, DopplerOff = 1, DopplerOn = 2, DopplerDecide = 3 };

    static constexpr float DopplerLevelEngines = 0.5f;
    static constexpr float DopplerMaxDist = 1500;  // m
    static constexpr int DopplerCountdownStart = 10;

protected:
    // What every frame reads comes first, on the object's second and third cache lines.
    engine::Ref<AircraftPhysics> aircraft;
    engine::Ref<engine::AudioSource> engineSoundSource;
    engine::Ref<engine::AudioSource> engineSoundSource2;
    engine::Ref<engine::AudioSource> groundRollSoundSource;
    int dopplerEnabled = DopplerUnmanaged;
    bool fadeGroundRollSound = false;

public:
    // ---- Authored (distances in m); the engine loops' figures are read every frame.
    engine::Ref<engine::AudioClip> EngineClip2;  // optional
    float EngineVolume = 0.5f;
    float EngineMinThrottlePitch = 0.5f, EngineMaxThrottlePitch = 1;
    float EngineIdleVolumeFraction = 0.2f;
    float EngineVolume2 = 0.5f;
    float EngineMinThrottlePitch2 = 0.5f, EngineMaxThrottlePitch2 = 1;
    float EngineIdleVolumeFraction2 = 0.5f;

protected:
    // The manager's registrations of the first two engine loops, then of the ground roll (read only while
    // it plays), so that their per-frame volume changes do not look the sources up.
    static constexpr int kHeldLoops = 2, kHoldGroundRoll = kHeldLoops, kHolds = kHeldLoops + 1;
    CommonSFXManager::SourceHold holds[kHolds];

public:
    float GroundRollVolume = 0.5f;
    engine::Ref<engine::AudioClip> EngineClip;
    float EngineVolumeMinDist = 30, EngineVolumeMaxDist = 1000;
    float EngineVolumeMinDist2 = 30, EngineVolumeMaxDist2 = 1000;
    engine::Ref<engine::AudioClip> GearClip;
    float GearVolume = 0.5f;
    engine::Ref<engine::AudioClip> TireSkidClip;
    float TireSkidVolume = 0.5f, TireSkidPitch = 1;
    engine::Ref<engine::AudioClip> GroundRollClip;
    float GeneralVolumeMinDist = 30, GeneralVolumeMaxDist = 100;

    template <class V>
    void Fields(V& v) {
        v("EngineClip", EngineClip);
        v("EngineVolume", EngineVolume);
        v("EngineVolumeMinDist", EngineVolumeMinDist);
        v("EngineVolumeMaxDist", EngineVolumeMaxDist);
        v("EngineMinThrottlePitch", EngineMinThrottlePitch);
        v("EngineMaxThrottlePitch", EngineMaxThrottlePitch);
        v("EngineIdleVolumeFraction", EngineIdleVolumeFraction);
        v("EngineClip2", EngineClip2);
        v("EngineVolume2", EngineVolume2);
        v("EngineVolumeMinDist2", EngineVolumeMinDist2);
        v("EngineVolumeMaxDist2", EngineVolumeMaxDist2);
        v("EngineMinThrottlePitch2", EngineMinThrottlePitch2);
        v("EngineMaxThrottlePitch2", EngineMaxThrottlePitch2);
        v("EngineIdleVolumeFraction2", EngineIdleVolumeFraction2);
        v("GearClip", GearClip);
        v("GearVolume", GearVolume);
        v("TireSkidClip", TireSkidClip);
        v("TireSkidVolume", TireSkidVolume);
        v("TireSkidPitch", TireSkidPitch);
        v("GroundRollClip", GroundRollClip);
        v("GroundRollVolume", GroundRollVolume);
        v("GeneralVolumeMinDist", GeneralVolumeMinDist);
        v("GeneralVolumeMaxDist", GeneralVolumeMaxDist);
    }
    static void Messages(engine::MessageTable<AircraftSounds>& m);

    // ---- Lifecycle.
    void ExplicitInit() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Engine loop idxSound with its settings; false past the last loop.
    virtual bool GetSoundParams(int idxSound, SoundParams& out) const;
    // Mission aircraft the player does not fly get their Doppler managed by the camera distance.
    void EnableDisableDoppler(bool enable);

    // ---- Messages of the flight model (editor-named in the aircraft template).
    void PlayGearSound();
    void PlayTireSkidSound(engine::GameObject* parentObj);
    void ToggleGroundRollSound(int numWheelsOnGround);

    // ---- State read by tests and the panel.
    int DopplerEnabled() const { return dopplerEnabled; }
    float DopplerEnableDistSq() const { return dopplerEnableDistSq; }
    float DopplerDisableDistSq() const { return dopplerDisableDistSq; }
    engine::AudioSource* EngineSource(int idx) const;
    engine::AudioSource* GearSource() const { return gearSoundSource.get(); }
    engine::AudioSource* GroundRollSource() const { return groundRollSoundSource.get(); }
    bool IsGroundRollFading() const { return fadeGroundRollSound; }

protected:
    // Once per frame, in this order.
    void UpdateDoppler();
    void UpdateEngineLoops(float dt);
    void UpdateGroundRoll();

    void SetEnginesDoppler(bool on);
    // Through the hold at `hold` when there is one (negative: none).
    float VolumeSelfOf(int hold, engine::AudioSource* src);
    void SetVolumeSelf(int hold, engine::AudioSource* src, float volumeSelf);
    virtual void ReleaseSources();
    float GroundRollTargetVolume() const;

    engine::Ref<engine::AudioSource> gearSoundSource;
    float dopplerEnableDistSq = 0;
    float dopplerDisableDistSq = 0;
};
