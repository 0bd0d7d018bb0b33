/*
 * Plays sounds by name or by clip and keeps the volumes of registered sources in step with a
 * master volume. Text requests are split, matched to an entry of one of the lists and turned into
 * a configured audio source. One-shots live on temporary objects outside the registrations; other
 * sources are registered with their own volume, and timed ones also get an entry that RefreshAudio
 * starts and stops. The registration list owns the records together with the timed entries, while
 * a map points to each source's first record. The two must change together, with a new table
 * version, or callers' holds would point to stale records.
 */
#include "foundation/CommonSFXManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/text/Strings.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(CommonSFXManager);

namespace {

// As a pan value it leaves the source's stereo pan as it was.
constexpr float kMarkerNoPan = -99;
// Passed in place of a Doppler level, it makes the source 2D.
constexpr float kMarker2D = 99;
constexpr float kStopBelowVolume = 0.05f;
// The longest wait between two passes over the timed sounds, so an entry whose source has died is
// noticed well before its own due time.
constexpr float kTimedCheckInterval = 2;
constexpr int kDelayedPriority = 10;

AudioClip* LookUpClip(std::string_view path) {
    if (CommonSFXManager::ClipLookup) return CommonSFXManager::ClipLookup(path);
    return Resources::Load<AudioClip>(path);
}

std::vector<std::string_view> SplitRequest(std::string_view sfxParams) {
    return SplitViews(sfxParams, Useful::SeparatorChars, SplitOptions::RemoveEmpty);
}

}  // namespace

void CommonSFXManager::Awake() {
    Useful::UseSFXManager = this;
    for (auto* list : {&SoundEffects, &LoopedSoundEffects})
        for (SFX& e : *list)
            if (!e.Clip && !e.ClipPath.empty()) {
                // ClipLookup has to be set before this point to have a say. An entry left without
                // a clip stays in the list but can never be found by name.
                e.Clip = LookUpClip(e.ClipPath);
                if (!e.Clip) Log::Debug("CommonSFXManager: no clip at '{}'", e.ClipPath);
            }
}

void CommonSFXManager::OnDestroy() {
    if (Useful::UseSFXManager.get() == this) Useful::UseSFXManager = nullptr;
}

AudioMixerGroup* CommonSFXManager::InsideMixerGroup() {
    // The group is searched for until one is found and then kept. Without a mixer or a match the
    // result is null, and the next call tries again.
    if (!insideMixerGroup && InsideAttenuationMixer) {
        auto groups = InsideAttenuationMixer->FindMatchingGroups("Master");
        if (!groups.empty()) insideMixerGroup = groups.front();
    }
    return insideMixerGroup.get();
}

float CommonSFXManager::SoundMasterVolume() {
    return Useful::SoundMasterVolume;
}

float CommonSFXManager::MusicMasterVolume() {
    return Useful::MusicMasterVolume;
}

const CommonSFXManager::SFX* CommonSFXManager::FindEntry(const std::vector<SFX>& list,
                                                         std::string_view name) const {
    // The first entry wins when two clips share a name. The result points into the list, so it
    // must not be kept across a change to that list.
    for (const SFX& e : list)
        if (e.Clip && e.Clip->name() == name) return &e;
    return nullptr;
}

void CommonSFXManager::PlaySoundEffect(std::string_view sfxParams, GameObject* parentObj,
                                       const Vector3& localPos) {
    auto fields = SplitRequest(sfxParams);
    if (fields.empty()) return;
    const SFX* e = FindEntry(SoundEffects, fields[0]);
    if (!e) return;
    float volume = fields.size() > 1 ? Useful::TryParseFloat(fields[1]) : e->Volume;
    // Empty fields are dropped in the split, so a value cannot be skipped by leaving it blank; a
    // negative number does that. The fields name, -1, 1.2 play at the entry's volume with pitch
    // 1.2 and no delay.
    if (volume < 0) volume = e->Volume;
    float pitch = fields.size() > 2 ? Useful::TryParseFloat(fields[2]) : e->Pitch;
    if (pitch < 0) pitch = e->Pitch;
    float delay = fields.size() > 3 ? Useful::TryParseFloat(fields[3]) : 0.0f;
    PlayOneSoundEffect(e->Clip, parentObj ? parentObj : gameObject(), localPos, volume, pitch, kMarkerNoPan,
                       0, e->MinDist, e->MaxDist, delay);
}

AudioSource* CommonSFXManager::PlayLoopedSoundEffect(std::string_view sfxParams, GameObject* owner) {
    auto fields = SplitRequest(sfxParams);
    if (fields.empty()) return nullptr;
    const SFX* e = FindEntry(LoopedSoundEffects, fields[0]);
    if (!e) return nullptr;
    float timeUntilStart = fields.size() > 1 ? Useful::TryParseFloat(fields[1]) : 0.0f;
    float timeUntilStop = fields.size() > 2 ? Useful::TryParseFloat(fields[2]) : 0.0f;
    return AddTimedSoundEffect(owner, e->Clip, true, e->Volume, e->Pitch, timeUntilStart, timeUntilStop,
                               kMarkerNoPan, 0, e->MinDist, e->MaxDist);
}

void CommonSFXManager::SetUpSource(AudioSource& src, AudioClip* clip, bool loop, float volumeSelf,
                                   float pitch, float pan2D, float dopplerLevel, float minDist,
                                   float maxDist) {
    src.clip = clip;
    src.loop = loop;
    src.volume = SoundMasterVolume() * volumeSelf;
    src.pitch = pitch;
    // A 2D source returns before the mixer group is assigned, so the low-pass for being inside is
    // not routed to it. The distances and the Doppler level are left alone as well.
    if (dopplerLevel == kMarker2D) {
        src.spatialBlend = 0;
        if (pan2D != kMarkerNoPan) src.panStereo = pan2D;
        return;
    }
    src.spatialBlend = 1;
    src.dopplerLevel = dopplerLevel;
    src.minDistance = minDist;
    src.maxDistance = maxDist;
    src.outputAudioMixerGroup = InsideMixerGroup();
}

AudioSource* CommonSFXManager::NewSource(GameObject* owner) {
    if (!owner) {
        Log::Debug("CommonSFXManager: no owner for a sound source");
        return nullptr;
    }
    auto* src = owner->AddComponent<AudioSource>();
    // Nothing may start before the set-up is done; callers set the flag they want.
    src->playOnAwake = false;
    return src;
}

void CommonSFXManager::PlayOneSoundEffect(AudioClip* clip, GameObject* parentObj, const Vector3& localPos,
                                          float volumeSelf, float pitch, float pan2D, float dopplerLevel,
                                          float minDist, float maxDist, float delay) {
    if (!clip) return;
    // The source sits on an object of its own, so it can be placed at localPos and be removed with
    // that object, without touching the parent's components.
    GameObject* temp = world().Create("TempSFX", parentObj ? parentObj->transform() : nullptr);
    temp->transform()->SetLocalPosition(localPos);
    AudioSource* src = NewSource(temp);
    // The volume is fixed here. The source is not registered, so a later change of the master
    // volume does not reach a one-shot already playing.
    SetUpSource(*src, clip, false, volumeSelf, pitch, pan2D, dopplerLevel, minDist, maxDist);
    if (delay != 0) {
        src->priority = kDelayedPriority;
        src->PlayScheduled(world().GetSystem<AudioSystem>().dspTime() + delay);
    } else {
        src->Play();
    }
    // A 2 s clip with a delay of 1 s has its object destroyed after 3.1 s.
    world().Destroy(temp, clip->length() + delay + 0.1f);
}

AudioSource* CommonSFXManager::AddSoundEffect(GameObject* owner, AudioClip* clip, bool loop,
                                              float startVolumeSelf, float startPitch, bool playOnAwake,
                                              float pan2D, float dopplerLevel, float minDist, float maxDist) {
    AudioSource* src = NewSource(owner);
    if (!src) return nullptr;
    SetUpSource(*src, clip, loop, startVolumeSelf, startPitch, pan2D, dopplerLevel, minDist, maxDist);
    src->playOnAwake = playOnAwake;
    // Registers the source but does not call Play: apart from the playOnAwake flag, starting it is
    // up to the caller.
    AddSoundSource(src, startVolumeSelf, false);
    return src;
}

AudioSource* CommonSFXManager::AddTimedSoundEffect(GameObject* owner, AudioClip* clip, bool loop,
                                                   float startVolumeSelf, float startPitch,
                                                   float timeUntilStart, float timeUntilStopAndRemove,
                                                   float pan2D, float dopplerLevel, float minDist,
                                                   float maxDist) {
    AudioSource* src = NewSource(owner);
    if (!src) return nullptr;
    SetUpSource(*src, clip, loop, startVolumeSelf, startPitch, pan2D, dopplerLevel, minDist, maxDist);
    // A delayed source must not start by itself; RefreshTimedSounds calls Play when its time
    // comes.
    src->playOnAwake = timeUntilStart <= 0;
    auto data = AddSoundSource(src, startVolumeSelf, false);

    bool delayed = timeUntilStart > 0;
    // A delayed start needs an entry even without a stop time, or it would never start.
    if (timeUntilStopAndRemove > 0 || delayed) {
        float now = Time::time();
        TimedSoundData t;
        t.SndData = data;
        t.TimeStart = delayed ? now + timeUntilStart : 0.0f;
        // The stop time counts from the start, not from the request. At time 100, a start in 3 s
        // and a stop after 10 s give 103 and 113; without a delay the stop would be 110.
        t.TimeStopAndRemove = timeUntilStopAndRemove > 0
                                  ? (delayed ? now + timeUntilStart : now) + timeUntilStopAndRemove
                                  : NoStop;
        float due = t.TimeStart > 0 ? t.TimeStart : t.TimeStopAndRemove;
        timedSoundData.push_back(std::move(t));
        DebugNumTimedSoundDataInst = static_cast<int>(timedSoundData.size());
        // Brings the next pass forward when this entry is due sooner; otherwise RefreshTimedSounds
        // would return early and start or stop it late.
        if (due < timeNextTimedSound) timeNextTimedSound = due;
    }
    if (!delayed) src->Play();
    return src;
}

AudioSource* CommonSFXManager::AddMusicSource(GameObject* owner, AudioClip* clip, float startVolumeSelf) {
    AudioSource* src = NewSource(owner);
    if (!src) return nullptr;
    src->clip = clip;
    src->loop = true;
    src->spatialBlend = 0;
    src->volume = MusicMasterVolume() * startVolumeSelf;
    // Registered as music, so it follows the music master volume. The source is not started here.
    AddSoundSource(src, startVolumeSelf, true);
    return src;
}

AudioSource* CommonSFXManager::SetSoundSourceForOneShotClips(GameObject* owner, bool is3D, float pitch,
                                                             float minDist, float maxDist) {
    // This source is neither registered nor given a volume, so master volume changes pass it by
    // and the caller sets the loudness.
    AudioSource* src = NewSource(owner);
    if (!src) return nullptr;
    src->loop = false;
    src->pitch = pitch;
    if (is3D) {
        src->spatialBlend = 1;
        src->dopplerLevel = 0;
        src->minDistance = minDist;
        src->maxDistance = maxDist;
        src->outputAudioMixerGroup = InsideMixerGroup();
    } else {
        src->spatialBlend = 0;
    }
    return src;
}

std::shared_ptr<CommonSFXManager::SoundData> CommonSFXManager::AddSoundSource(AudioSource* audioSrc,
                                                                              float volumeSelf,
                                                                              bool isMusic) {
    auto data = std::make_shared<SoundData>();
    data->Source = audioSrc;
    data->VolumeSelf = volumeSelf;
    data->IsMusic = isMusic;
    soundData.push_back(data);
    // A second registration of a source stays behind its first; an entry left by a dead source at the
    // same address gives way.
    SoundData*& first = bySource[audioSrc];
    // The map entry moves only when it is new or its record no longer names this source. The
    // reference is bound before the test, so a missing key has just been inserted as null.
    if (!first || first->Source.get() != audioSrc) first = data.get();
    TableChanged();
    DebugNumSoundDataInst = static_cast<int>(soundData.size());
    return data;
}

void CommonSFXManager::RegisterSoundSource(AudioSource* audioSrc) {
    if (!audioSrc) return;
    // The volume found on the source is taken as its own volume, before any master. With 0.8 on
    // the source and a master of 0.5 it plays at 0.4 and 0.8 is stored. Each call scales whatever
    // it finds, so a source should be registered once.
    float own = audioSrc->volume;
    audioSrc->volume = own * SoundMasterVolume();
    AddSoundSource(audioSrc, own, false);
}

void CommonSFXManager::UnregisterSoundSource(AudioSource* audioSrc) {
    int i = IndexOf(audioSrc);
    if (i < 0) return;
    // Only the record goes: the source lives on with its current volume, and later master volume
    // changes no longer reach it through this record.
    EraseAt(i);
}

CommonSFXManager::SoundData* CommonSFXManager::Find(const AudioSource* audioSrc) const {
    if (!audioSrc) return nullptr;
    auto it = bySource.find(audioSrc);
    // A dead source's registration reads null: a new source at its address is not registered by it.
    if (it == bySource.end() || it->second->Source.get() != audioSrc) return nullptr;
    return it->second;
}

uint64_t CommonSFXManager::NextTableVersion() {
    static uint64_t last = 0;
    // Counting starts at 1, which keeps 0 free for a hold that was never filled.
    return ++last;
}

void CommonSFXManager::TableChanged() {
    tableVersion = NextTableVersion();
}

// Within one table a live source's first registration stays the same one, and a registration's source
// never changes: a held registration still naming the source is the one the look-up would find.
CommonSFXManager::SoundData* CommonSFXManager::Held(SourceHold& hold, const AudioSource* audioSrc) const {
    SoundData* d = hold.data;
    // The version must be compared before the record is read: once the table has changed, the held
    // pointer may refer to a freed record. A held null is not relied on either and leads to a
    // fresh look-up.
    if (hold.version == tableVersion && d && d->Source.get() == audioSrc) return d;
    hold.data = Find(audioSrc);
    hold.version = tableVersion;
    return hold.data;
}

int CommonSFXManager::IndexOf(const AudioSource* audioSrc) const {
    // Going through the map gives the first registration of a source that has several.
    const SoundData* d = Find(audioSrc);
    return d ? IndexOf(d) : -1;
}

int CommonSFXManager::IndexOf(const SoundData* data) const {
    for (size_t i = 0; i < soundData.size(); ++i)
        if (soundData[i].get() == data) return static_cast<int>(i);
    return -1;
}

// Erasing is rare next to the per-frame look-ups, so it may scan.
void CommonSFXManager::EraseAt(int index) {
    // Held until the map is mended: the list may hold the registration's last reference.
    const std::shared_ptr<SoundData> keep = soundData[index];
    const SoundData* gone = keep.get();
    soundData.erase(soundData.begin() + index);
    DebugNumSoundDataInst = static_cast<int>(soundData.size());
    // Invalidates every hold filled from this table before the record can be freed at the end of
    // the method.
    TableChanged();
    if (const AudioSource* src = gone->Source.get()) {
        auto it = bySource.find(src);
        // The erased record was a later registration of the source, so the map already points to
        // the right one.
        if (it == bySource.end() || it->second != gone) return;
        // The source's next registration, if it has one, becomes its first.
        auto next =
            std::find_if(soundData.begin(), soundData.end(),
                         [src](const std::shared_ptr<SoundData>& d) { return d->Source.get() == src; });
        if (next == soundData.end())
            bySource.erase(it);
        else
            it->second = next->get();
        return;
    }
    // A dead source no longer yields the address that is the key, so the map is searched by record
    // instead. Leaving the entry would keep a pointer to a freed record.
    std::erase_if(bySource, [gone](const auto& entry) { return entry.second == gone; });
}

void CommonSFXManager::RemoveSoundSourceAt(int index) {
    // Callers pass the result of IndexOf straight in, so -1 for an unregistered source ends here
    // without effect.
    if (index < 0 || index >= static_cast<int>(soundData.size())) return;
    AudioSource* src = soundData[index]->Source.get();
    // Erased before the source goes, so that its entry is found by its address.
    EraseAt(index);
    if (src) {
        src->Stop();
        world().Destroy(src);
    }
}

// A source destroyed by its owner without removing it leaves a registration that reads null.
void CommonSFXManager::DropDeadRegistrations() {
    // The map goes first: its test reads the records, which the list may be the last to keep
    // alive. Clearing the list first could leave the map reading freed memory.
    size_t dropped =
        std::erase_if(bySource, [](const auto& entry) { return entry.second->Source.get() != entry.first; });
    dropped += std::erase_if(soundData, [](const std::shared_ptr<SoundData>& d) { return !d->Source; });
    DebugNumSoundDataInst = static_cast<int>(soundData.size());
    if (dropped > 0) TableChanged();
}

void CommonSFXManager::RemoveSoundSource(AudioSource* audioSrc, AudioClip* clip) {
    if (audioSrc) {
        // A given source decides alone: if it is not registered nothing happens, and the clip is
        // not tried instead.
        RemoveSoundSourceAt(IndexOf(audioSrc));
        return;
    }
    if (!clip) return;
    for (size_t i = 0; i < soundData.size(); ++i) {
        AudioSource* src = soundData[i]->Source.get();
        if (src && src->clip.get() == clip) {
            RemoveSoundSourceAt(static_cast<int>(i));
            return;
        }
    }
}

AudioSource* CommonSFXManager::FindSoundSourceByClip(AudioClip* clip) {
    // Dead records have to go first, since the loop reads each source without a null test.
    DropDeadRegistrations();
    for (auto& d : soundData)
        if (d->Source->clip.get() == clip) return d->Source.get();
    return nullptr;
}

float CommonSFXManager::GetSoundSourceVolumeSelf(AudioSource* audioSrc) const {
    const SoundData* d = Find(audioSrc);
    return d ? d->VolumeSelf : 0.0f;
}

float CommonSFXManager::GetSoundSourceVolumeSelf(SourceHold& hold, AudioSource* audioSrc) {
    const SoundData* d = audioSrc ? Held(hold, audioSrc) : nullptr;
    return d ? d->VolumeSelf : 0.0f;
}

void CommonSFXManager::ChangeSoundSourceVolumeSelf(AudioSource* audioSrc, float volumeSelf) {
    if (!audioSrc) return;
    SetVolumeSelf(Find(audioSrc), audioSrc, volumeSelf);
}

void CommonSFXManager::ChangeSoundSourceVolumeSelf(SourceHold& hold, AudioSource* audioSrc,
                                                   float volumeSelf) {
    if (!audioSrc) return;
    SetVolumeSelf(Held(hold, audioSrc), audioSrc, volumeSelf);
}

void CommonSFXManager::SetVolumeSelf(SoundData* found, AudioSource* audioSrc, float volumeSelf) {
    if (!found) {
        // An unregistered source is treated as a sound, not music, and its own volume is not
        // remembered for later master changes.
        audioSrc->volume = SoundMasterVolume() * volumeSelf;
        return;
    }
    SoundData& d = *found;
    audioSrc->volume = (d.IsMusic ? MusicMasterVolume() : SoundMasterVolume()) * volumeSelf;
    d.VolumeSelf = volumeSelf;
}

void CommonSFXManager::ChangeSoundSourceVolumeSelf(AudioClip* clip, float volumeSelf) {
    if (AudioSource* src = FindSoundSourceByClip(clip)) ChangeSoundSourceVolumeSelf(src, volumeSelf);
}

void CommonSFXManager::FadeOutSoundSourceVolumeSelf(AudioSource* audioSrc, float lerp) {
    if (!audioSrc) return;
    FadeOut(Find(audioSrc), audioSrc, lerp);
}

void CommonSFXManager::FadeOutSoundSourceVolumeSelf(SourceHold& hold, AudioSource* audioSrc, float lerp) {
    if (!audioSrc) return;
    FadeOut(Held(hold, audioSrc), audioSrc, lerp);
}

void CommonSFXManager::FadeOut(SoundData* found, AudioSource* audioSrc, float lerp) {
    float t = std::clamp(lerp, 0.0f, 1.0f);
    if (found) {
        SoundData& d = *found;
        // The stored own volume shrinks, not just the audible one, so a master volume change
        // during the fade does not undo it. A step of 0.25 takes 0.8 to 0.6.
        d.VolumeSelf *= 1 - t;
        audioSrc->volume = d.VolumeSelf * (d.IsMusic ? MusicMasterVolume() : SoundMasterVolume());
    } else {
        audioSrc->volume *= 1 - t;
    }
    // The test uses the volume after the master: an own volume of 0.8 under a master of 0.05 gives
    // 0.04 and stops at once. A stopped source stays registered.
    if (audioSrc->volume < kStopBelowVolume) audioSrc->Stop();
}

void CommonSFXManager::ChangeAllSoundSourcesMasterVolume(float masterVolume, bool isMusic) {
    DropDeadRegistrations();
    for (auto& d : soundData)
        if (d->IsMusic == isMusic) d->Source->volume = d->VolumeSelf * masterVolume;
}

void CommonSFXManager::TrySetInsideAttenuation(float lerpInside, float changePerSecond) {
    // With nothing pending the target is -1, so even a request for 0 is accepted. A pending target
    // stays until RefreshInsideAttenuation reaches it.
    if (lerpInside <= nextLerpInsideFreq) return;
    nextLerpInsideFreq = lerpInside;
    // A pending rate of 0 means a jump, and a larger target must not turn it into a gradual
    // change.
    if (nextChangePerSecond != 0) nextChangePerSecond = changePerSecond;
}

void CommonSFXManager::TrySetInsideAttenuation(bool isInside) {
    // Unlike the overload with a rate, this replaces any pending target, even a larger one, and
    // takes effect in one step at the next refresh.
    nextLerpInsideFreq = isInside ? 1.0f : 0.0f;
    nextChangePerSecond = 0;
}

void CommonSFXManager::RefreshAudio() {
    RefreshInsideAttenuation(Useful::RealDT());
    // Uses the same clock that AddTimedSoundEffect stamped the entries with; another one would
    // shift every start and stop.
    RefreshTimedSounds(Time::time());
}

void CommonSFXManager::RefreshInsideAttenuation(float realDt) {
    if (nextLerpInsideFreq < 0 || nextLerpInsideFreq == crtLerpInsideFreq) {
        nextLerpInsideFreq = nextChangePerSecond = -1;
        return;
    }
    if (nextChangePerSecond > 0) {
        float step = nextChangePerSecond * realDt;
        // From 0 towards 1 at 2 per second, a frame of 0.1 s moves the factor to 0.2. Once the
        // rest is no larger than a step the target is taken exactly, which avoids overshooting and
        // ends the request.
        if (std::fabs(nextLerpInsideFreq - crtLerpInsideFreq) > step) {
            // Keeps moving in the next frames without new requests.
            crtLerpInsideFreq += nextLerpInsideFreq > crtLerpInsideFreq ? step : -step;
        } else {
            crtLerpInsideFreq = nextLerpInsideFreq;
            nextLerpInsideFreq = nextChangePerSecond = -1;
        }
    } else {
        crtLerpInsideFreq = nextLerpInsideFreq;
        nextLerpInsideFreq = nextChangePerSecond = -1;
    }
    // Tested only after the factor has moved, so InsideFactor stays right without a mixer.
    if (!InsideAttenuationMixer) {
        Log::Once("CommonSFXManager.NoMixer", LogLevel::Debug,
                  "CommonSFXManager: no inside attenuation mixer");
        return;
    }
    float t = std::clamp(crtLerpInsideFreq, 0.0f, 1.0f);
    // The cutoff falls linearly as the factor rises: with an inside frequency of 1000, a factor of
    // 0.5 gives 22000 - 21000 * 0.5 = 11500.
    InsideAttenuationMixer->SetFloat("LowPassFreq", RegularFreq + (InsideLowPassFreq - RegularFreq) * t);
}

void CommonSFXManager::RefreshTimedSounds(float now) {
    if (timedSoundData.empty() || now < timeNextTimedSound) return;
    // Set before the loop as the upper limit; waiting entries can only bring it nearer.
    timeNextTimedSound = now + kTimedCheckInterval;
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t k = timedSoundData.size(); k-- > 0;) {
        TimedSoundData& t = timedSoundData[k];
        AudioSource* src = t.SndData ? t.SndData->Source.get() : nullptr;
        enum { Wait, Remove, Done } outcome = Wait;
        float due = 0;
        if (!src) {
            outcome = Remove;
        } else if (t.TimeStart > 0) {
            if (now >= t.TimeStart) {
                src->Play();
                if (t.TimeStopAndRemove == NoStop) {
                    // With no stop time the timed entry has done its work: it is erased, while the
                    // source plays on and stays registered.
                    outcome = Done;
                } else {
                    // Keeps the full playing time. A sound set for 10 to 15 but started at 10.5
                    // now stops at 15.5.
                    t.TimeStopAndRemove += now - t.TimeStart;  // the lateness of the start
                    due = t.TimeStopAndRemove;
                }
                // Marks the entry as started, so that later passes look at its stop time.
                t.TimeStart = 0;
            } else {
                due = t.TimeStart;
            }
        } else if (now >= t.TimeStopAndRemove) {
            t.TimeStopAndRemove = -1;
            outcome = Remove;
        } else {
            due = t.TimeStopAndRemove;
        }

        if (outcome == Wait) {
            timeNextTimedSound = std::min(timeNextTimedSound, due);
            continue;
        }
        // Found by identity: a registration already removed destroys nothing, and a dead one is dropped.
        if (outcome == Remove && t.SndData) RemoveSoundSourceAt(IndexOf(t.SndData.get()));
        timedSoundData.erase(timedSoundData.begin() + static_cast<long>(k));
        DebugNumTimedSoundDataInst = static_cast<int>(timedSoundData.size());
    }
}

void CommonSFXManager::Clear() {
    // Only entries still in the timed list are removed. A delayed sound without a stop time left
    // the list when it started, so it plays on.
    for (size_t k = timedSoundData.size(); k-- > 0;)
        if (timedSoundData[k].SndData) RemoveSoundSourceAt(IndexOf(timedSoundData[k].SndData.get()));
    timedSoundData.clear();
    // Lets the first refresh after a new entry make a full pass, whatever time was left over from
    // the old entries.
    timeNextTimedSound = 0;
    DebugNumTimedSoundDataInst = 0;
}
