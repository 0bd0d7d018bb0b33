/*
 * Drives an aircraft's engine loops, ground roll, gear and tire sounds from its flight model.
 * ExplicitInit creates the sources, Start sets the engine loops playing, and Update then reshapes
 * pitch, volume and Doppler from the state of the flight model and the camera distance. Gear, skid
 * and ground roll are triggered by messages; the ground roll message mostly just sets a fade flag
 * that Update acts on. Looping volumes go through one pair of helpers, so the manager's hold slots
 * and the plain route stay interchangeable.
 */
#include "flight/AircraftSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(AircraftSounds);

namespace {

// Below this the ground roll is no rolling noise.
constexpr float kGroundRollMinSpeed = 4;  // m/s
constexpr float kGroundRollFade = 0.1f;
// A loop fading out after shut-down stops once this quiet.
constexpr float kStopVolume = 0.01f;
// Spooling engines: loop 1 is silent at rest and full once the fastest engine turns at this share of
// idle.
constexpr float kSpoolFullVolumeRpmFraction = 0.05f;
// ... and its pitch peaks at an eighth of idle and is back down by a quarter.
constexpr float kSpoolPitchRpmFactor = 4;
// While braking the main loop quietens: by 30 % at full brakes.
constexpr float kBrakingVolume = 0.7f;
constexpr float kBrakesVolumeReduce = 0.3f;
constexpr float kBrakesVolumeMinInput = 0.1f;

}  // namespace

void AircraftSounds::Messages(MessageTable<AircraftSounds>& m) {
    m.On("PlayGearSound", &AircraftSounds::PlayGearSound);
    m.On("PlayTireSkidSound", &AircraftSounds::PlayTireSkidSound);
    m.On("ToggleGroundRollSound", &AircraftSounds::ToggleGroundRollSound);
}

// Safe to call repeatedly: only the first call creates sources. Loops are created at volume 0, so
// nothing is heard until an update or a ground roll message raises them.
void AircraftSounds::ExplicitInit() {
    if (initialized) return;
    initialized = true;
    aircraft = GetComponent<AircraftPhysics>();
    if (!aircraft) Log::Debug("AircraftSounds on {} finds no flight model: it stays silent", name());
    GameObject* owner = gameObject();
    const float noPan = Useful::Not2DSound;
    engineSoundSource = Useful::AddSoundEffect(owner, EngineClip.get(), true, 0, 1, false, noPan, 0,
                                               EngineVolumeMinDist, EngineVolumeMaxDist);
    if (EngineClip2)
        engineSoundSource2 = Useful::AddSoundEffect(owner, EngineClip2.get(), true, 0, 1, false, noPan, 0,
                                                    EngineVolumeMinDist2, EngineVolumeMaxDist2);
    gearSoundSource = Useful::AddSoundEffect(owner, GearClip.get(), false, GearVolume, 1, false, noPan, 0,
                                             GeneralVolumeMinDist, GeneralVolumeMaxDist);
    groundRollSoundSource = Useful::AddSoundEffect(owner, GroundRollClip.get(), true, 0, 1, false, noPan, 0,
                                                   GeneralVolumeMinDist, GeneralVolumeMaxDist);
    // Two thresholds keep Doppler from flickering at the border. They are squared to spare a root:
    // with d = 1000 it turns on within about 707 and off beyond about 775.
    float d = std::min(DopplerMaxDist, std::max(EngineVolumeMaxDist, EngineVolumeMaxDist2));
    dopplerEnableDistSq = 0.5f * d * d;
    dopplerDisableDistSq = 0.6f * d * d;
}

// Sources that ExplicitInit has not made yet are null and skipped, so it has to run first for the
// loops to start here.
void AircraftSounds::Start() {
    SoundParams p;
    for (int i = 0; GetSoundParams(i, p); ++i)
        if (p.source) p.source->Play();
}

void AircraftSounds::OnDestroy() {
    ReleaseSources();
}

// Clearing each reference makes a second call harmless. The initialized flag stays set, so
// ExplicitInit won't build the sources again afterwards.
void AircraftSounds::ReleaseSources() {
    for (Ref<AudioSource>* s :
         {&engineSoundSource, &engineSoundSource2, &gearSoundSource, &groundRollSoundSource})
        if (*s) {
            Useful::RemoveSoundSource(s->get(), nullptr);
            *s = nullptr;
        }
}

AudioSource* AircraftSounds::EngineSource(int idx) const {
    SoundParams p;
    return GetSoundParams(idx, p) ? p.source : nullptr;
}

// Callers loop from 0 until this returns false, so valid indices must stay contiguous. True only
// means the slot exists; its source may still be null.
bool AircraftSounds::GetSoundParams(int idxSound, SoundParams& out) const {
    if (idxSound == 0) {
        out = {engineSoundSource.get(), EngineVolume, EngineMinThrottlePitch, EngineMaxThrottlePitch,
               EngineIdleVolumeFraction};
        return true;
    }
    if (idxSound == 1 && EngineClip2) {
        out = {engineSoundSource2.get(), EngineVolume2, EngineMinThrottlePitch2, EngineMaxThrottlePitch2,
               EngineIdleVolumeFraction2};
        return true;
    }
    return false;
}

// Enabling changes no level yet: it starts a countdown that UpdateDoppler finishes. Disabling
// takes effect at once, and UpdateDoppler then leaves the level alone.
void AircraftSounds::EnableDisableDoppler(bool enable) {
    if (enable) {
        dopplerEnabled = DopplerCountdownStart;
    } else {
        dopplerEnabled = DopplerUnmanaged;
        SetEnginesDoppler(false);
    }
}

void AircraftSounds::SetEnginesDoppler(bool on) {
    for (AudioSource* s : {engineSoundSource.get(), engineSoundSource2.get()})
        if (s) s->dopplerLevel = on ? DopplerLevelEngines : 0.0f;
}

// A negative hold means the loop has no slot in holds; it then takes the plain route, as it does
// when there is no manager.
float AircraftSounds::VolumeSelfOf(int hold, AudioSource* src) {
    CommonSFXManager* m = hold >= 0 ? Useful::UseSFXManager.get() : nullptr;
    return m ? m->GetSoundSourceVolumeSelf(holds[hold], src) : Useful::GetSoundSourceVolumeSelf(src);
}

void AircraftSounds::SetVolumeSelf(int hold, AudioSource* src, float volumeSelf) {
    if (CommonSFXManager* m = hold >= 0 ? Useful::UseSFXManager.get() : nullptr)
        m->ChangeSoundSourceVolumeSelf(holds[hold], src, volumeSelf);
    else
        Useful::ChangeSoundSourceVolumeSelf(src, volumeSelf);  // says when there is no manager
}

void AircraftSounds::Update() {
    if (!aircraft) return;
    UpdateDoppler();
    UpdateEngineLoops(Time::deltaTime());
    UpdateGroundRoll();
}

void AircraftSounds::UpdateDoppler() {
    if (dopplerEnabled <= DopplerUnmanaged) return;
    // Without a main camera the countdown stands still and the current state is kept.
    Camera* camera = Camera::main();
    if (!camera) return;
    float q = (camera->transform()->position() - transform()->position()).sqrMagnitude();
    if (dopplerEnabled >= DopplerDecide) {
        // The first decision waits for the camera to settle on its view.
        if (--dopplerEnabled > DopplerDecide) return;
        bool on = q < dopplerEnableDistSq;
        dopplerEnabled = on ? DopplerOn : DopplerOff;
        SetEnginesDoppler(on);
    } else if (dopplerEnabled == DopplerOn && q > dopplerDisableDistSq) {
        dopplerEnabled = DopplerOff;
        SetEnginesDoppler(false);
    } else if (dopplerEnabled == DopplerOff && q < dopplerEnableDistSq) {
        dopplerEnabled = DopplerOn;
        SetEnginesDoppler(true);
    }
}

// The sign of w picks the mode: positive for running engines, zero for spooling, negative for
// fading out after shut-down.
void AircraftSounds::UpdateEngineLoops(float dt) {
    const AircraftPhysics& ap = *aircraft;
    const float w = ap.EnginesActiveRatioWithShutdown;
    const float c = Mathf::Clamp01(w);
    const float volumeFactor = Mathf::Lerp(0.5f, 1.0f, c);
    const float r = w == 0 ? ap.GetEnginesIdleRPMFraction() : 0.0f;
    // Thrust is measured against what the active engines can give: with a ratio of 0.5 and a
    // maximum of 10, a thrust of 5 already gives t = 1. The zero check covers w <= 0, where c is
    // 0.
    const float thrustTop = c * ap.MaxThrustAcc;
    const float t = thrustTop != 0 ? Mathf::InverseLerp(0, thrustTop, ap.ThrustAcc) : 0.0f;
    const bool quietenWhileBraking = ap.ReverserState() != 1 && ap.ThrustAngMostlyForward();

    SoundParams p;
    for (int i = 0; GetSoundParams(i, p); ++i) {
        AudioSource* src = p.source;
        if (!src) continue;
        const int hold = i < kHeldLoops ? i : -1;
        float vol = p.volume * volumeFactor;
        // Only the main loop is quietened. Held speed brakes give a fixed 0.7; otherwise the input
        // scales it, so 0.5 gives 0.85, and inputs up to 0.1 are ignored.
        if (i == 0 && quietenWhileBraking) {
            if (ap.SpeedHoldBrakes())
                vol *= kBrakingVolume;
            else if (ap.BrakesInput > kBrakesVolumeMinInput)
                vol *= 1 - kBrakesVolumeReduce * ap.BrakesInput;
        }
        if (w > 0) {
            // Squaring t keeps pitch low until thrust is high: at t = 0.5 pitch is a quarter of
            // the way up while volume is halfway from idle to full.
            src->pitch = Mathf::Lerp(p.minPitch, p.maxPitch, t * t);
            SetVolumeSelf(hold, src, vol * Mathf::Lerp(p.idleFraction, 1.0f, t));
        } else if (w == 0) {
            // Spooling up or down: the starter's whine on loop 1, the others hold their last setting.
            if (i == 1) {
                // The clamp ends the sine after half a wave. Without it the whine would rise again
                // beyond half of idle speed.
                src->pitch = Mathf::Lerp(p.minPitch, p.maxPitch,
                                         std::sin(Mathf::Clamp01(kSpoolPitchRpmFactor * r) * Mathf::PI));
                // At r = 0.02 this gives 0.4 of vol, which itself is half the configured volume
                // here because volumeFactor is 0.5 at w = 0.
                SetVolumeSelf(hold, src, vol * Mathf::InverseLerp(0, kSpoolFullVolumeRpmFraction, r));
            }
            // Restarts loops that the shut-down fade stopped; the running branch never calls Play.
            // Loop 0 resumes at its leftover near-silent volume until the engines run.
            if (!src->isPlaying()) src->Play();
        } else if (src->isPlaying()) {
            src->pitch = Mathf::Lerp(p.minPitch, p.maxPitch, t * t);
            // The fade continues from the volume last set, losing a dt share per frame: 0.5
            // becomes 0.49 at dt = 0.02, and reaches the stop level after roughly four seconds.
            float current = VolumeSelfOf(hold, src);
            if (current < kStopVolume)
                src->Stop();
            else
                SetVolumeSelf(hold, src, Mathf::Lerp(current, 0.0f, dt));
        }
    }
}

// Dereferences aircraft unchecked, so callers must have tested it. Half the take-off speed gives
// half of GroundRollVolume.
float AircraftSounds::GroundRollTargetVolume() const {
    return GroundRollVolume * Mathf::InverseLerp(0, aircraft->TakeOffSpeed, aircraft->ForwardSpeed());
}

void AircraftSounds::UpdateGroundRoll() {
    AudioSource* src = groundRollSoundSource.get();
    if (!src || !src->isPlaying()) return;
    if (!fadeGroundRollSound)
        SetVolumeSelf(kHoldGroundRoll, src, GroundRollTargetVolume());
    else if (CommonSFXManager* m = Useful::UseSFXManager.get())
        m->FadeOutSoundSourceVolumeSelf(holds[kHoldGroundRoll], src, kGroundRollFade);
    else
        Useful::FadeOutSoundSourceVolumeSelf(src, kGroundRollFade);
}

// A request that comes while the gear sound is still playing is dropped, not queued.
void AircraftSounds::PlayGearSound() {
    if (AudioSource* src = gearSoundSource.get(); src && !src->isPlaying()) src->Play();
}

void AircraftSounds::PlayTireSkidSound(GameObject* parentObj) {
    if (!TireSkidClip) return;
    Useful::PlayOneSoundEffect(TireSkidClip.get(), parentObj, Vector3::zero, TireSkidVolume, TireSkidPitch,
                               Useful::Not2DSound, 0, GeneralVolumeMinDist, GeneralVolumeMaxDist, 0);
}

void AircraftSounds::ToggleGroundRollSound(int numWheelsOnGround) {
    // Sent every step: off the ground with the roll already fading there is nothing to change, so nothing
    // more is read.
    if (numWheelsOnGround <= 0 && fadeGroundRollSound) return;
    AudioSource* src = groundRollSoundSource.get();
    if (!src || !aircraft) return;
    // One wheel down at speed matches neither branch, so the roll keeps its state while the
    // aircraft bounces or tips onto a single wheel.
    if (numWheelsOnGround <= 0 || aircraft->ForwardSpeed() < kGroundRollMinSpeed) {
        fadeGroundRollSound = true;
    } else if (numWheelsOnGround >= 2) {
        if (!src->isPlaying()) src->Play();
        // Coming out of a fade, the volume is set right away so that the touchdown is not heard at
        // the faded level until the next update.
        if (fadeGroundRollSound) {
            fadeGroundRollSound = false;
            SetVolumeSelf(kHoldGroundRoll, src, GroundRollTargetVolume());
        }
    }
}
