// Sound forwarding to the shared sound-effects manager and the UI manager.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/Useful.h"
#include "shell/UIManager.h"

using namespace engine;

namespace {

// Shared lookup for the forwarders below. It returns null when no manager is registered, so each
// caller checks the result, and the sound request is dropped with a debug log.
CommonSFXManager* Sfx() {
    CommonSFXManager* m = Useful::UseSFXManager.get();
    if (!m) Log::Debug("No sound-effects manager registered");
    return m;
}

// Delivers by message name to the UI manager's object, so the strings passed here must match the
// handler names exactly.
void SendToUIManager(std::string_view message) {
    if (UIManager* ui = Useful::UseUIManager.get())
        ui->gameObject()->SendMessage(message);
    else
        Log::Debug("No UI manager for {}", message);
}

}  // namespace

// The volume is stored before the manager is looked up, so the setting is kept even when none is
// registered. The false flag selects ordinary sounds; ChangeMusicMasterVolume passes true.
void Useful::ChangeSoundMasterVolume(float volume) {
    SoundMasterVolume = volume;
    if (auto* m = Sfx()) m->ChangeAllSoundSourcesMasterVolume(volume, false);
}

void Useful::ChangeMusicMasterVolume(float volume) {
    MusicMasterVolume = volume;
    if (auto* m = Sfx()) m->ChangeAllSoundSourcesMasterVolume(volume, true);
}

void Useful::PlayOneSoundEffect(AudioClip* clip, GameObject* parentObj, const Vector3& localPos,
                                float volumeSelf, float pitch, float pan2D, float dopplerLevel, float minDist,
                                float maxDist, float delay) {
    if (auto* m = Sfx())
        m->PlayOneSoundEffect(clip, parentObj, localPos, volumeSelf, pitch, pan2D, dopplerLevel, minDist,
                              maxDist, delay);
}

// Returns null when no manager is registered, so callers must check before using the source. The
// same holds for the other functions here that return an AudioSource.
AudioSource* Useful::AddSoundEffect(GameObject* owner, AudioClip* clip, bool loop, float startVolumeSelf,
                                    float startPitch, bool playOnAwake, float pan2D, float dopplerLevel,
                                    float minDist, float maxDist) {
    auto* m = Sfx();
    return m ? m->AddSoundEffect(owner, clip, loop, startVolumeSelf, startPitch, playOnAwake, pan2D,
                                 dopplerLevel, minDist, maxDist)
             : nullptr;
}

AudioSource* Useful::AddMusicSource(GameObject* owner, AudioClip* clip, float startVolumeSelf) {
    auto* m = Sfx();
    return m ? m->AddMusicSource(owner, clip, startVolumeSelf) : nullptr;
}

void Useful::RemoveSoundSource(AudioSource* audioSrc, AudioClip* clip) {
    if (auto* m = Sfx()) m->RemoveSoundSource(audioSrc, clip);
}

AudioSource* Useful::FindSoundSourceByClip(AudioClip* clip) {
    auto* m = Sfx();
    return m ? m->FindSoundSourceByClip(clip) : nullptr;
}

AudioSource* Useful::SetSoundSourceForOneShotClips(GameObject* owner, bool is3D, float pitch, float minDist,
                                                   float maxDist) {
    auto* m = Sfx();
    return m ? m->SetSoundSourceForOneShotClips(owner, is3D, pitch, minDist, maxDist) : nullptr;
}

// Without a manager the answer is 0, which reads the same as a silent source.
float Useful::GetSoundSourceVolumeSelf(AudioSource* audioSrc) {
    auto* m = Sfx();
    return m ? m->GetSoundSourceVolumeSelf(audioSrc) : 0.0f;
}

void Useful::ChangeSoundSourceVolumeSelf(AudioSource* audioSrc, float volumeSelf) {
    if (auto* m = Sfx()) m->ChangeSoundSourceVolumeSelf(audioSrc, volumeSelf);
}

// Selects by clip instead of by source, for callers that did not keep the pointer from
// AddSoundEffect.
void Useful::ChangeSoundSourceVolumeSelf(AudioClip* clip, float volumeSelf) {
    if (auto* m = Sfx()) m->ChangeSoundSourceVolumeSelf(clip, volumeSelf);
}

void Useful::FadeOutSoundSourceVolumeSelf(AudioSource* audioSrc, float lerp) {
    if (auto* m = Sfx()) m->FadeOutSoundSourceVolumeSelf(audioSrc, lerp);
}

void Useful::PlayClickButtonSound() {
    SendToUIManager("PlayClickButtonSound");
}

void Useful::PlayRollerSound() {
    SendToUIManager("PlayRollerSound");
}

// Drops requests that come within 0.1 seconds of the last accepted one: calls at 1.00, 1.05 and
// 1.12 play the first and third.
void Useful::PlayRollerSoundLimited() {
    float now = Time::time();
    if (now - TimeRollerLastSoundPlayed <= 0.1f) return;
    // Stamped only when a request is accepted; stamping dropped ones too would silence a steady
    // stream of calls for as long as it lasted. Direct calls to PlayRollerSound do not touch this
    // time.
    TimeRollerLastSoundPlayed = now;
    PlayRollerSound();
}
