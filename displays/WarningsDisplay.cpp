/*
 * Shows warning messages in a fixed set of slots and sounds their voices and alarms. OneTimeInit
 * loads the table, builds the slots and makes the sound sources; it has to run before warnings
 * arrive. OnDisplayWarning looks up the row, fills or refreshes a slot and starts sounds, while
 * Update ages the slots, slides them into place and fades the alarms. The slot list keeps shown
 * warnings in front, newest first, with free slots behind, and both methods rely on that order.
 */
#include "displays/WarningsDisplay.h"

#include <algorithm>
#include <cmath>

#include "displays/FollowCams.h"
#include "displays/WarningTable.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/math/Mathf.h"
#include "engine/text/Format.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(WarningsDisplay);
ENGINE_COMPONENT(WarningTable);

namespace {
// A message rises into its place from this far below.
constexpr float kRiseFrom = 200;
constexpr float kVoiceDelay = 0.05f;
constexpr float kMinDist = 1;
constexpr float kMaxDist = 500;

// An index outside the list, or an empty list, gives the fallback, so short volume or pitch lists
// are allowed.
float At(const std::vector<float>& list, int idx, float fallback) {
    return idx >= 0 && idx < static_cast<int>(list.size()) ? list[idx] : fallback;
}
}  // namespace

// What one raise of a kind does, the row applied over the usual values.
struct WarningsDisplay::Params {
    const Row* row = nullptr;
    Voice voice = Voice::None;
    Voice voice2 = Voice::None;
    float voiceDelay = kVoiceDelay;
    float voice2Delay = 1.05f;
    bool frame = false;
    bool denied = false;
    int lines = 1;
    int alarm = -1;
    float displayTime = 0;
    float alarmTime = 0;
    // Used for alarm 0 alone; the others keep the pitch of their source.
    float alarmPitch0 = 1;
    // Seconds before the same warning may speak again while it stays shown.
    float repeatTime = 0;
    bool atOnce = false;
};

void WarningsDisplay::MsgInstance::Reset() {
    if (UILabel* label = MessageLabel.get()) label->SetText({});
    if (UISprite* frame = FrameSprite.get()) frame->SetEnabled(false);
    TimerCanRepeatSound = 0;
    // None is what marks a slot as free.
    Warning = WarnType::None;
    Timer = 0;
}

float WarningsDisplay::CrtYOffset() const {
    // 0 means no custom offset, so a nonzero one wins over the inside view's.
    if (CustomYOffset != 0) return CustomYOffset;
    FollowCams* cams = Useful::UseFollowCams.get();
    if (cams && cams->IsCrtPivotInside()) return InsideYPosOffset;
    return 0;
}

void WarningsDisplay::LoadTable() {
    // Emptied first, so a failed load leaves no old rows behind; both lists are indexed by warning
    // number.
    rows.assign(MaxWarnNumber, Row{});
    hasRow.assign(MaxWarnNumber, false);
    auto* root = Resources::Load<GameObject>(TablePath);
    WarningTable* table = root ? root->GetComponent<WarningTable>() : nullptr;
    if (!table) {
        Log::Debug("Warnings display: no warning table at '{}', every warning stays silent", TablePath);
        return;
    }
    for (const Row& row : table->Rows) {
        int n = static_cast<int>(row.Kind);
        // Numbers from FirstMinimumsNumber up belong to the spoken minimums, which have no
        // message. Of two rows with one number, the later stays.
        if (n <= 0 || n >= FirstMinimumsNumber || row.Message.empty()) {
            Log::Debug("Warnings display: table row for {} ignored", n);
            continue;
        }
        rows[n] = row;
        hasRow[n] = true;
    }
}

const WarningsDisplay::Row* WarningsDisplay::FindRow(WarnType warnType) const {
    int n = static_cast<int>(warnType);
    if (n < 0 || n >= static_cast<int>(hasRow.size()) || !hasRow[n]) return nullptr;
    return &rows[n];
}

std::string WarningsDisplay::MessageOf(WarnType warnType) const {
    const Row* row = FindRow(warnType);
    if (!row) return {};
    // Without a limit the text goes out as it is, not through Format.
    if (row->SpeedLimit <= 0) return row->Message;
    // The limit is printed in tens, the trailing zero is part of the text.
    float tens = row->SpeedLimit * Useful::GetSpeedConversion() * 0.1f;
    // With a factor of 3.6, a limit of 100 becomes 36 here, and a 0 in the message after the
    // number makes it read 360.
    return Format(row->Message, tens, Useful::GetSpeedUnitString(Useful::UnitsStandard::None));
}

void WarningsDisplay::OneTimeInit() {
    LoadTable();

    msgInstances.clear();
    if (FrameSprites.size() < MessageLabels.size())
        Log::Debug("Warnings display: {} labels but only {} frames", MessageLabels.size(),
                   FrameSprites.size());
    for (size_t i = 0; i < MessageLabels.size(); ++i) {
        MsgInstance slot;
        slot.MessageLabel = MessageLabels[i];
        // Labels and frames pair by index; a label beyond the last frame works without one.
        if (i < FrameSprites.size()) slot.FrameSprite = FrameSprites[i];
        slot.Reset();
        msgInstances.push_back(slot);
    }

    if (AlarmsPitches.empty()) Log::Debug("Warnings display: no alarm pitches, alarm 0 plays at 1");
    RemoveSoundSources();  // a second init must not leave the first set registered
    // One timer per clip, and below one source per clip even if it is null: PlayAlarm and Update
    // use the same index for both.
    alarmsSoundTimers.assign(AlarmsClips.size(), 0.0f);
    alarmsSoundSources.clear();
    for (size_t i = 0; i < AlarmsClips.size(); ++i) {
        int idx = static_cast<int>(i);
        alarmsSoundSources.emplace_back(
            AddSoundSource(AlarmsClips[i].get(), true, At(AlarmsVolumes, idx, 1), At(AlarmsPitches, idx, 1)));
    }
    // Voices 1 to SpokenVoiceCount start at volume 1 here; the call at the end of this method sets
    // their real level, so it has to come after the sources exist.
    for (int v = 1; v <= SpokenVoiceCount; ++v)
        voiceSources[v] = AddSoundSource(VoiceClip(Voice(v)), false, 1, 1);
    voiceSources[int(Voice::CheckpointCollected)] =
        AddSoundSource(CheckpointCollectedClip.get(), false, VolumeCheckpointCollected, 1);
    voiceSources[int(Voice::CheckpointMissed)] =
        AddSoundSource(CheckpointMissedClip.get(), false, VolumeCheckpointMissed, 1);

    SetMasterWarningsVolume(MasterWarningsVolume);
}

AudioClip* WarningsDisplay::VoiceClip(Voice voice) const {
    switch (voice) {
        case Voice::Warning:
            return WarningClip.get();
        case Voice::Stall:
            return StallClip.get();
        case Voice::Terrain:
            return TerrainClip.get();
        case Voice::PullUp:
            return PullUpClip.get();
        case Voice::Speed:
            return SpeedClip.get();
        case Voice::SinkRate:
            return SinkRateClip.get();
        case Voice::BankAngle:
            return BankAngleClip.get();
        case Voice::Damage:
            return DamageClip.get();
        case Voice::Malfunction:
            return MalfunctionClip.get();
        case Voice::IncomingMissile:
            return IncomingMissileClip.get();
        case Voice::CheckpointCollected:
            return CheckpointCollectedClip.get();
        case Voice::CheckpointMissed:
            return CheckpointMissedClip.get();
        case Voice::None:
            break;
    }
    return nullptr;
}

// Every source is a 2D one of the shared manager, so the player's sound volume reaches it too.
AudioSource* WarningsDisplay::AddSoundSource(AudioClip* clip, bool loop, float volumeSelf, float pitch) {
    AudioSource* src = Useful::AddSoundEffect(gameObject(), clip, loop, volumeSelf, pitch, false,
                                              Useful::Not2DSound, Useful::Not3DSound, kMinDist, kMaxDist);
    // Remembered so that RemoveSoundSources can take back exactly what was registered here.
    if (src) ownSources.emplace_back(src);
    return src;
}

void WarningsDisplay::RemoveSoundSources() {
    // By source only: a null source with a clip would remove someone else's registration.
    for (auto& src : ownSources)
        if (src) Useful::RemoveSoundSource(src.get(), nullptr);
    ownSources.clear();
    // Sizes kept: the alarm timers index these.
    for (auto& src : alarmsSoundSources) src = nullptr;
    for (auto& src : voiceSources) src = nullptr;
}

void WarningsDisplay::PlayOneShot(AudioClip* clip, float volumeSelf, float pitch) {
    if (!clip) return;
    Useful::PlayOneSoundEffect(clip, gameObject(), Vector3::zero, volumeSelf, pitch, Useful::Not2DSound,
                               Useful::Not3DSound, kMinDist, kMaxDist, 0);
}

float WarningsDisplay::AlarmVolumeSelf(int idx) const {
    return At(AlarmsVolumes, idx, 1) * MasterWarningsVolume;
}

float WarningsDisplay::VoiceVolumeSelf(Voice voice) const {
    switch (voice) {
        // The checkpoint sounds leave out MasterWarningsVolume, so muting the warnings doesn't
        // mute them.
        case Voice::CheckpointCollected:
            return VolumeCheckpointCollected;
        case Voice::CheckpointMissed:
            return VolumeCheckpointMissed;
        default:
            return VoicesVolume * MasterWarningsVolume;
    }
}

WarningsDisplay::Params WarningsDisplay::ParamsOf(WarnType warnType) const {
    Params p;
    // The usual values come first, so a warning without a row still gets a full set; added times
    // are then put on top of them.
    p.displayTime = TimeLingerMessage;
    p.alarmTime = TimeLingerAlarm;
    p.alarmPitch0 = At(AlarmsPitches, 0, 1);
    p.repeatTime = TimeCanRepeatSound;
    const Row* row = FindRow(warnType);
    p.row = row;
    if (!row) return p;
    p.voice = row->FirstVoice;
    p.voice2 = row->SecondVoice;
    p.voice2Delay = row->SecondVoiceDelay;
    p.frame = row->Frame;
    p.denied = row->Denied;
    p.lines = row->Lines;
    p.alarm = row->Alarm;
    p.alarmTime += row->AlarmAddedTime;
    if (row->StallPitch) p.alarmPitch0 = AlarmStallPitch;
    p.displayTime += row->AddedLinger;
    p.atOnce = row->AtOnce;
    // Sounds at once even over itself: a delay of 0 makes PlayVoices restart a first voice that is
    // still playing.
    if (p.atOnce) {
        p.voiceDelay = 0;
        p.repeatTime = TimeCanRepeatCheckpointSound;
    }
    return p;
}

void WarningsDisplay::OnDisplayWarning(WarnType warnType) {
    if (warnType == WarnType::None) Log::Debug("Warn NONE!");
    const int number = static_cast<int>(warnType);
    std::string message = MessageOf(warnType);
    if (message.empty()) {
        // A number without a message may be a spoken minimum: FirstMinimumsNumber plays
        // Minimums[0], the next one Minimums[1]. It takes no slot and has no repeat limit.
        int callout = number - FirstMinimumsNumber;
        if (callout >= 0 && callout < static_cast<int>(Minimums.size()))
            PlayOneShot(Minimums[callout].get(), VoicesVolume * MasterWarningsVolume, 1);
        return;
    }
    const Params p = ParamsOf(warnType);

    int pos = 0;
    // Shown slots lie ahead of free ones, so a repeat is met before a free slot is taken. If all
    // slots hold other warnings, the loop ends without a message or voice.
    for (auto it = msgInstances.begin(); it != msgInstances.end(); ++it, ++pos) {
        MsgInstance& slot = *it;
        if (slot.Warning == WarnType::None) {
            float y;
            if (it == msgInstances.begin()) {
                y = DefaultYPosition + CrtYOffset();
            } else {
                const MsgInstance& newest = msgInstances.front();
                UILabel* newestLabel = newest.MessageLabel.get();
                // Measured from where the newest label is now, even mid-slide. If it is at 100
                // with two lines of 30 and a spacing of 10, the new one belongs at 30 and starts
                // 200 lower, at -170.
                float newestY = newestLabel ? newestLabel->transform()->localPosition().y : DefaultYPosition;
                y = newestY - HeightOneLine * static_cast<float>(newest.NumLines) - Spacing;
            }
            y -= kRiseFrom;
            slot.Warning = warnType;
            slot.NumLines = p.lines;
            slot.Timer = p.displayTime;
            slot.TimerCanRepeatSound = p.repeatTime;
            if (UILabel* label = slot.MessageLabel.get()) {
                label->SetText(message);
                label->SetAlpha(1);
                Vector3 pos3 = label->transform()->localPosition();
                label->transform()->SetLocalPosition({pos3.x, y, pos3.z});
            }
            if (UISprite* frame = slot.FrameSprite.get(); frame && p.frame) {
                frame->SetEnabled(true);
                frame->SetAlpha(1);
                Transform* t = frame->transform();
                Vector3 pos3 = t->localPosition();
                t->SetLocalPosition({pos3.x, y, pos3.z});
                Vector3 scale = t->localScale();
                t->SetLocalScale(
                    {scale.x, HeightOneLine * static_cast<float>(p.lines) + FrameAddedHeight, scale.z});
            }
            // splice relinks the node without copying, so slot and the iterators stay valid; the
            // newest warning must be at the front for the placing above.
            msgInstances.splice(msgInstances.begin(), msgInstances, it);
            PlayVoices(msgInstances.front(), p);
            break;
        }
        if (slot.Warning == warnType) {
            // pos counts from the newest, so a repeat renews just the two latest messages, and not
            // once they fade; AtOnce warnings are exempt. In the other branch no voice plays.
            if (p.atOnce || (pos <= 1 && slot.Timer > TimeFadeOutMessage)) {
                slot.Timer = p.displayTime;
                if (slot.TimerCanRepeatSound <= 0) PlayVoices(slot, p);
            } else {
                // An older copy, or one already fading: let it go rather than show the kind twice.
                slot.Timer = std::min(slot.Timer, TimeFadeOutMessage);
            }
            break;
        }
    }

    // Reached even when no slot was free, so the denied sound and the alarm don't depend on the
    // message.
    if (p.denied) PlayOneShot(DeniedClip.get(), DeniedVolume, DeniedPitch);
    if (p.alarm >= 0) PlayAlarm(p.alarm, p.alarmTime, p.alarmPitch0);
    if (warnType == WarnType::GearSpeedExceeded) landingGearTimer = TimeLingerMessage;
}

// A spoken voice starts at its warnings volume, whatever the sound-effects volume did to its source since;
// the checkpoint sounds stay with the sound effects.
void WarningsDisplay::StartVoice(Voice voice, AudioSource& src, float delay) {
    const int v = static_cast<int>(voice);
    if (v >= 1 && v <= SpokenVoiceCount) src.volume = VoiceVolumeSelf(voice);
    if (delay == 0)
        src.Play();
    else
        src.PlayDelayed(delay);
}

void WarningsDisplay::PlayVoices(MsgInstance& slot, const Params& p) {
    // Without a first voice the second isn't played either.
    if (p.voice == Voice::None) return;
    AudioSource* first = VoiceSource(p.voice);
    if (first && first->clip && (p.voiceDelay == 0 || !first->isPlaying()))
        StartVoice(p.voice, *first, p.voiceDelay);
    AudioSource* second = VoiceSource(p.voice2);
    if (second && second->clip && !second->isPlaying()) StartVoice(p.voice2, *second, p.voice2Delay);
    // Restarts the wait even if both voices were still sounding and nothing new began.
    slot.TimerCanRepeatSound = p.repeatTime;
}

void WarningsDisplay::PlayAlarm(int playAlarmIdx, float timeLingerAlarm, float pitchAlarmIdx0) {
    if (playAlarmIdx < 0 || playAlarmIdx >= static_cast<int>(alarmsSoundTimers.size())) {
        Log::Debug("Warnings display: no alarm {}", playAlarmIdx);
        return;
    }
    float& timer = alarmsSoundTimers[playAlarmIdx];
    // A new raise can lengthen the alarm but not shorten it: 3 seconds left and 2 asked keeps 3.
    // The timer is set even on an inactive object, though the sound isn't started then.
    timer = std::max(timeLingerAlarm, timer);
    if (!gameObject()->activeInHierarchy()) return;
    AudioSource* src = alarmsSoundSources[playAlarmIdx].get();
    if (!src) return;
    // A stall takes over a sounding alarm at once; the normal pitch waits until the alarm has stopped.
    if (playAlarmIdx == 0 && pitchAlarmIdx0 != src->pitch &&
        (!src->isPlaying() || pitchAlarmIdx0 == AlarmStallPitch))
        src->pitch = pitchAlarmIdx0;
    // A sounding alarm isn't restarted; the renewed timer makes Update bring its volume back up.
    if (!src->isPlaying()) {
        src->volume = AlarmVolumeSelf(playAlarmIdx);
        src->Play();
    }
}

// Voices and alarms sound at their warnings volume, not under the sound-effects master: muting the sound
// effects leaves the warnings. The warnings master also goes into each source's own volume, so that the
// sound master's walk over the registered sources never brings muted warnings back.
void WarningsDisplay::SetMasterWarningsVolume(float newVolume) {
    MasterWarningsVolume = newVolume;
    for (size_t i = 0; i < alarmsSoundSources.size(); ++i)
        if (AudioSource* src = alarmsSoundSources[i].get()) {
            Useful::ChangeSoundSourceVolumeSelf(src, AlarmVolumeSelf(static_cast<int>(i)));
            src->volume = AlarmVolumeSelf(static_cast<int>(i));
        }
    for (int v = 1; v <= SpokenVoiceCount; ++v)
        if (AudioSource* src = voiceSources[v].get()) {
            Useful::ChangeSoundSourceVolumeSelf(src, VoiceVolumeSelf(Voice(v)));
            src->volume = VoiceVolumeSelf(Voice(v));
        }
}

void WarningsDisplay::ResetSlotsAndAlarms() {
    for (MsgInstance& slot : msgInstances) slot.Reset();
    for (size_t i = 0; i < alarmsSoundTimers.size(); ++i) {
        // -1 is the resting value: Update skips such a timer.
        alarmsSoundTimers[i] = -1;
        AudioSource* src = alarmsSoundSources[i].get();
        if (src && src->isPlaying()) src->Stop();
    }
    landingGearTimer = -1;
}

float WarningsDisplay::AlarmTimer(int idx) const {
    return At(alarmsSoundTimers, idx, -1);
}

AudioSource* WarningsDisplay::AlarmSource(int idx) const {
    return idx >= 0 && idx < static_cast<int>(alarmsSoundSources.size()) ? alarmsSoundSources[idx].get()
                                                                         : nullptr;
}

AudioSource* WarningsDisplay::VoiceSource(Voice voice) const {
    int v = static_cast<int>(voice);
    return v > 0 && v < VoiceCount ? voiceSources[v].get() : nullptr;
}

void WarningsDisplay::Update() {
    const float dt = Time::deltaTime();

    // Oldest first, from the top down.
    std::vector<std::list<MsgInstance>::iterator> order;
    // The iterators are gathered first because an expired slot may be spliced to the end during
    // the walk, which would upset a direct reverse walk.
    for (auto it = msgInstances.begin(); it != msgInstances.end(); ++it) order.push_back(it);
    float y = DefaultYPosition;
    const float yOffset = CrtYOffset();
    for (auto o = order.rbegin(); o != order.rend(); ++o) {
        auto it = *o;
        MsgInstance& slot = *it;
        if (slot.Warning == WarnType::None) continue;
        slot.Timer -= dt;
        slot.TimerCanRepeatSound -= dt;
        if (slot.Timer <= 0) {
            slot.Reset();
            auto next = std::next(it);
            // A freed slot goes to the end only if a shown one follows it, which keeps shown slots
            // in front of free ones.
            if (next != msgInstances.end() && next->Warning != WarnType::None)
                msgInstances.splice(msgInstances.end(), msgInstances, it);
            continue;
        }
        UILabel* label = slot.MessageLabel.get();
        if (label) {
            // Opaque until TimeFadeOutMessage is left, then fading evenly: with 0.5 as that time,
            // 0.25 left gives half.
            label->SetAlpha(Mathf::InverseLerp(0, TimeFadeOutMessage, slot.Timer));
            Transform* t = label->transform();
            Vector3 pos = t->localPosition();
            // Covers a fixed share of the gap at each update: with 0.1, a gap of 200 shrinks to
            // 180, then 162.
            pos.y += (yOffset + y - pos.y) * LerpToPosition;
            t->SetLocalPosition(pos);
            UISprite* frame = slot.FrameSprite.get();
            if (frame && frame->alpha() > 0) {
                frame->SetAlpha(label->alpha());
                Vector3 fpos = frame->transform()->localPosition();
                frame->transform()->SetLocalPosition({fpos.x, pos.y, fpos.z});
            }
        }
        // Free slots skip this, so the next newer message moves up when an older one ends.
        y -= HeightOneLine * static_cast<float>(slot.NumLines) + Spacing;
    }

    if (landingGearTimer >= 0) {
        // The phase runs through 0 to 1 twice a second, so the lights are off for 0.25 s and on
        // for 0.25 s. Once the timer drops below 0 they are left on.
        warningAnim = std::fmod(warningAnim + 2 * dt, 1.0f);
        landingGearTimer -= dt;
        if (UISprite* lights = LandingGearLights.get())
            lights->SetAlpha(landingGearTimer < 0 ? 1.0f : (warningAnim < 0.5f ? 0.0f : 1.0f));
    }

    // Alarms run on real time, so they fade out while the game is paused.
    const float realDt = Useful::RealDT();
    for (int i = static_cast<int>(alarmsSoundTimers.size()) - 1; i >= 0; --i) {
        float& timer = alarmsSoundTimers[i];
        if (timer <= -1) continue;
        timer -= realDt;
        AudioSource* src = alarmsSoundSources[i].get();
        if (!src) continue;
        // Full volume while the timer is above 0, then one second of fading that starts gently: at
        // -0.5, c is 0.5 and the volume 0.75 of the alarm's own.
        float c = Mathf::Clamp01(timer + 1);
        src->volume = (1 - (1 - c) * (1 - c)) * AlarmVolumeSelf(i);
        if (timer <= -1) src->Stop();
    }
}

void WarningsDisplay::OnDestroy() {
    // The registrations sit in the shared manager, so they are taken back with this component.
    RemoveSoundSources();
}

void WarningsDisplay::LinkToWarningsSource(std::span<Useful::EventReceivers> warningEventReceivers,
                                           bool reset) {
    // An empty span leaves the links as they are; the reset works with or without one.
    if (!warningEventReceivers.empty())
        Useful::FindAndSetReceiver(warningEventReceivers, ReservedCallback, gameObject(), "OnDisplayWarning");
    if (reset) ResetSlotsAndAlarms();
}
