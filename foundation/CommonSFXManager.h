// The one sound-effects manager of the main scene: named one-shot and looped effects asked for by short
// request texts, registered sources under the sound and music master volumes, timed starts and stops,
// and the muffling of 3D sound while the listener is inside.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class CommonSFXManager : public engine::Behaviour {
public:
    // One entry of either effect list; the clip's name is the effect's name.
    struct SFX {
        engine::Ref<engine::AudioClip> Clip;
        std::string ClipPath;  // resolved through ClipLookup when Clip is not set
        float Volume = 1;
        float Pitch = 1;
        float MinDist = 20;
        float MaxDist = 200;

        template <class V>
        void Fields(V& v) {
            v("Clip", Clip);
            v("ClipPath", ClipPath);
            v("Volume", Volume);
            v("Pitch", Pitch);
            v("MinDist", MinDist);
            v("MaxDist", MaxDist);
        }
    };

    struct SoundData {
        engine::Ref<engine::AudioSource> Source;
        float VolumeSelf = 1;  // before the master volume
        bool IsMusic = false;
    };

    struct TimedSoundData {
        std::shared_ptr<SoundData> SndData;
        float TimeStart = 0;           // game time of the start; 0 once started
        float TimeStopAndRemove = -1;  // game time of the stop; -1 once due, NoStop to play on
    };

    // A caller's hold on one source's registration: a source whose volume changes every frame is looked up
    // again only after the manager's table of first registrations changed.
    struct SourceHold {
        SoundData* data = nullptr;  // the first registration of the source it was last asked for
        uint64_t version = 0;       // of the table it was found in; 0 never matches
    };

    static constexpr float RegularFreq = 22000;
    // A delayed start without a stop time: the entry only starts the source, which plays until removed.
    static constexpr float NoStop = 3.4028235e38f;

    std::vector<SFX> SoundEffects;
    std::vector<SFX> LoopedSoundEffects;
    engine::Ref<engine::AudioMixer> InsideAttenuationMixer;
    float InsideLowPassFreq = 1000;
    int DebugNumSoundDataInst = 0;
    int DebugNumTimedSoundDataInst = 0;

    template <class V>
    void Fields(V& v) {
        v("SoundEffects", SoundEffects);
        v("LoopedSoundEffects", LoopedSoundEffects);
        v("InsideAttenuationMixer", InsideAttenuationMixer);
        v("InsideLowPassFreq", InsideLowPassFreq);
    }

    // Clips named by path; the resources by default.
    static inline std::function<engine::AudioClip*(std::string_view path)> ClipLookup;

    void Awake() override;
    void OnDestroy() override;

    engine::AudioMixerGroup* InsideMixerGroup();
    static float SoundMasterVolume();
    static float MusicMasterVolume();

    // "name [volume [pitch [delay]]]"; a negative volume or pitch stands for the entry's.
    void PlaySoundEffect(std::string_view sfxParams, engine::GameObject* parentObj,
                         const engine::Vector3& localPos);
    // "name [timeUntilStart [timeUntilStopAndRemove]]"; null when no looped entry has that name.
    engine::AudioSource* PlayLoopedSoundEffect(std::string_view sfxParams, engine::GameObject* owner);

    void PlayOneSoundEffect(engine::AudioClip* clip, engine::GameObject* parentObj,
                            const engine::Vector3& localPos, float volumeSelf, float pitch, float pan2D,
                            float dopplerLevel, float minDist, float maxDist, float delay);
    engine::AudioSource* AddSoundEffect(engine::GameObject* owner, engine::AudioClip* clip, bool loop,
                                        float startVolumeSelf, float startPitch, bool playOnAwake,
                                        float pan2D, float dopplerLevel, float minDist, float maxDist);
    engine::AudioSource* AddTimedSoundEffect(engine::GameObject* owner, engine::AudioClip* clip, bool loop,
                                             float startVolumeSelf, float startPitch, float timeUntilStart,
                                             float timeUntilStopAndRemove, float pan2D, float dopplerLevel,
                                             float minDist, float maxDist);
    engine::AudioSource* AddMusicSource(engine::GameObject* owner, engine::AudioClip* clip,
                                        float startVolumeSelf);
    engine::AudioSource* SetSoundSourceForOneShotClips(engine::GameObject* owner, bool is3D, float pitch,
                                                       float minDist, float maxDist);

    void RegisterSoundSource(engine::AudioSource* audioSrc);
    void UnregisterSoundSource(engine::AudioSource* audioSrc);
    // By source, or without one by the first live registration playing the clip; destroys the source.
    void RemoveSoundSource(engine::AudioSource* audioSrc, engine::AudioClip* clip);
    engine::AudioSource* FindSoundSourceByClip(engine::AudioClip* clip);
    float GetSoundSourceVolumeSelf(engine::AudioSource* audioSrc) const;
    void ChangeSoundSourceVolumeSelf(engine::AudioSource* audioSrc, float volumeSelf);
    void ChangeSoundSourceVolumeSelf(engine::AudioClip* clip, float volumeSelf);
    // One step per frame; the source stops once its volume falls below 0.05.
    void FadeOutSoundSourceVolumeSelf(engine::AudioSource* audioSrc, float lerp);
    // The same three through the caller's hold on the source's registration.
    float GetSoundSourceVolumeSelf(SourceHold& hold, engine::AudioSource* audioSrc);
    void ChangeSoundSourceVolumeSelf(SourceHold& hold, engine::AudioSource* audioSrc, float volumeSelf);
    void FadeOutSoundSourceVolumeSelf(SourceHold& hold, engine::AudioSource* audioSrc, float lerp);
    // The caller stores the master volume first.
    void ChangeAllSoundSourcesMasterVolume(float masterVolume, bool isMusic);

    // The largest request of a frame wins; a pending immediate request stays immediate.
    void TrySetInsideAttenuation(float lerpInside, float changePerSecond);
    void TrySetInsideAttenuation(bool isInside);
    float InsideFactor() const { return crtLerpInsideFreq; }

    // Once per rendered frame, before the camera renders.
    void RefreshAudio();
    // Removes every timed sound (the mission's); other registrations stay.
    void Clear();

    const std::vector<std::shared_ptr<SoundData>>& Registrations() const { return soundData; }
    const std::vector<TimedSoundData>& TimedEntries() const { return timedSoundData; }
    float TimeNextTimedSound() const { return timeNextTimedSound; }

private:
    const SFX* FindEntry(const std::vector<SFX>& list, std::string_view name) const;
    void SetUpSource(engine::AudioSource& src, engine::AudioClip* clip, bool loop, float volumeSelf,
                     float pitch, float pan2D, float dopplerLevel, float minDist, float maxDist);
    engine::AudioSource* NewSource(engine::GameObject* owner);
    std::shared_ptr<SoundData> AddSoundSource(engine::AudioSource* audioSrc, float volumeSelf, bool isMusic);
    SoundData* Find(const engine::AudioSource* audioSrc) const;
    // What Find answers, from the hold while the table is the one it was filled from.
    SoundData* Held(SourceHold& hold, const engine::AudioSource* audioSrc) const;
    void SetVolumeSelf(SoundData* found, engine::AudioSource* audioSrc, float volumeSelf);
    void FadeOut(SoundData* found, engine::AudioSource* audioSrc, float lerp);
    static uint64_t NextTableVersion();
    void TableChanged();
    int IndexOf(const engine::AudioSource* audioSrc) const;
    int IndexOf(const SoundData* data) const;
    void EraseAt(int index);
    void RemoveSoundSourceAt(int index);
    void DropDeadRegistrations();
    void RefreshInsideAttenuation(float realDt);
    void RefreshTimedSounds(float now);

    std::vector<std::shared_ptr<SoundData>> soundData;
    // Each live source's first registration, so that the per-frame volume changes of a large fleet do not
    // scan every registration; a dead source's entry stays until its registration goes.
    std::unordered_map<const engine::AudioSource*, SoundData*> bySource;
    // Moves whenever bySource or the registrations change; drawn from one count for every manager, so that
    // a hold filled by another manager never matches.
    uint64_t tableVersion = NextTableVersion();
    std::vector<TimedSoundData> timedSoundData;
    float timeNextTimedSound = 0;
    engine::Ref<engine::AudioMixerGroup> insideMixerGroup;
    float crtLerpInsideFreq = 0;
    float nextLerpInsideFreq = -1;
    float nextChangePerSecond = -1;
};
