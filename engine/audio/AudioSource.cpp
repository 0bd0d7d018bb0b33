/*
 * Runs the playback state of one source: its main clip, which is stopped, pending or playing, and
 * a list of one-shot voices beside it. The Play calls only record a start time on the audio clock;
 * Advance, called by the audio system once a frame, turns pending into playing, moves positions
 * and ends what has run out. Changes to playSerial_ tell the mix to restart the clip at position_.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_COMPONENT(AudioSource);

namespace {
// Float lengths against double clocks: a clip that reached its end within this has ended.
constexpr double kEndSlack = 1e-7;
}  // namespace

double AudioSource::Now() const {
    return world().GetSystem<AudioSystem>().dspTime();
}

void AudioSource::Play() {
    PlayScheduled(Now());
}

// A negative delay counts as none.
void AudioSource::PlayDelayed(float seconds) {
    PlayScheduled(Now() + std::max(0.0f, seconds));
}

void AudioSource::PlayScheduled(double dspTime) {
    if (!isActiveAndEnabled()) {
        Log::Debug("AudioSource on '{}': cannot play while disabled or inactive", name());
        return;
    }
    if (!clip) {
        Log::Debug("AudioSource on '{}': no clip to play", name());
        return;
    }
    // A stopped source keeps its position, so SetTime before Play chooses where the clip begins.
    if (state_ != State::Stopped) position_ = 0;
    state_ = State::Pending;
    paused_ = false;
    ++playSerial_;
    startAt_ = dspTime;
    lastDsp_ = Now();
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Debug("AudioSource on '{}': cannot play a one-shot while disabled or inactive", name());
        return;
    }
    if (!oneShotClip) {
        Log::Debug("AudioSource on '{}': PlayOneShot without a clip", name());
        return;
    }
    voices_.push_back({Ref<AudioClip>(oneShotClip), volumeScale, 0.0, Now(), ++voiceSerial_});
}

void AudioSource::Stop() {
    // Stopping an idle source leaves the serial alone, as there is no clip to restart.
    if (state_ != State::Stopped) ++playSerial_;
    state_ = State::Stopped;
    paused_ = false;
    position_ = 0;
    voices_.clear();
}

void AudioSource::Pause() {
    // An idle source ignores the call; otherwise a later one-shot would begin frozen, since
    // PlayOneShot does not clear the flag.
    if (state_ != State::Stopped || !voices_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::SetTime(float seconds) {
    float length = clip ? clip->length() : 0.0f;
    position_ = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(length));
    ++playSerial_;
}

void AudioSource::Advance(double dsp, bool frozen) {
    double from = lastDsp_;
    // The clock moves on even when frozen, so paused time is not added after resuming.
    lastDsp_ = dsp;
    double rate = std::fabs(static_cast<double>(pitch));
    for (Voice& v : voices_) {
        double vFrom = v.lastDsp;
        v.lastDsp = dsp;
        if (!frozen && v.clip) v.position += std::max(0.0, dsp - vFrom) * rate;
    }
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(),
                       [](const Voice& v) { return !v.clip || v.position >= v.clip->length() - kEndSlack; }),
        voices_.end());

    if (frozen || state_ == State::Stopped) return;
    if (!clip) {
        Stop();
        return;
    }
    double elapsed = 0;
    if (state_ == State::Pending) {
        if (startAt_ > dsp) return;
        state_ = State::Playing;
        // Counts only time since the start: last frame 10.00, start 10.01, now 10.02 gives 0.01 s.
        elapsed = dsp - std::max(from, startAt_);
    } else {
        elapsed = dsp - from;
    }
    position_ += std::max(0.0, elapsed) * rate;
    double length = clip->length();
    if (loop) {
        if (length > 0 && position_ >= length) position_ = std::fmod(position_, length);
    } else if (position_ >= length - kEndSlack) {
        // Ends the clip alone; Stop() would also cut off the one-shots.
        state_ = State::Stopped;
        position_ = 0;
    }
}

void AudioSource::OnEnable() {
    World& w = world();
    w.GetSystem<AudioSystem>().Register(*this);
    // Forgets the old position, so movement while disabled gives no Doppler jump.
    hasLastPosition_ = false;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* sys = world().FindSystem<AudioSystem>()) sys->Unregister(*this);
}

}  // namespace engine
