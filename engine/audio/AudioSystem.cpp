/*
 * Keeps the world's audio clock and the lists of enabled sources and listeners, and works out what
 * each source sounds like. BeginFrame moves the clock; later in the frame Audio finds the
 * listener's position and velocity, then for each source advances playback, measures velocity and
 * fills output_. The mixdown, if set, is handed the system last, when these results are current,
 * and HeardVoices turns them into a list of voices. Sources hold their own index in the list,
 * which Register and Unregister must keep right.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"

namespace engine {

// The limits are forced into order first, as clamp needs min <= max and the logarithmic branch
// divides by d. With min 1 and max 5, a distance of 3 gives 1 - 2/4 = 0.5 linear and 1/3
// logarithmic.
float DistanceAttenuation(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    float minD = std::max(minDistance, 1e-4f);
    float maxD = std::max(maxDistance, minD);
    float d = std::clamp(distance, minD, maxD);
    if (mode == AudioRolloffMode::Linear) return maxD > minD ? 1.0f - (d - minD) / (maxD - minD) : 1.0f;
    return minD / d;
}

// Positive speeds point from source to listener, so an approaching source shrinks the divisor and
// a retreating listener shrinks the numerator. At 343 m/s sound speed and factor 1, a source
// closing at 34.3 m/s on a still listener gives 343 / 308.7, about 1.11.
float DopplerPitch(const Vector3& listenerPosition, const Vector3& listenerVelocity,
                   const Vector3& sourcePosition, const Vector3& sourceVelocity, float speedOfSound,
                   float doppler) {
    Vector3 toListener = listenerPosition - sourcePosition;
    float distance = toListener.magnitude();
    if (doppler <= 0 || speedOfSound <= 0 || distance < 1e-6f) return 1.0f;
    Vector3 u = toListener / distance;
    // Speeds along the source-to-listener line, limited to the speed of sound (a faster source would
    // otherwise divide by zero or flip the sign).
    float limit = speedOfSound / doppler;
    float listenerSpeed = std::min(Vector3::Dot(listenerVelocity, u), limit);
    float sourceSpeed = std::min(Vector3::Dot(sourceVelocity, u), limit);
    float num = speedOfSound - doppler * listenerSpeed;
    // The floor of a tenth of the sound speed limits the pitch to 10 for a still listener.
    float den = std::max(speedOfSound - doppler * sourceSpeed, 0.1f * speedOfSound);
    return std::max(0.0f, num / den);
}

// The clock starts at real time and then grows by unscaled frame times, so the time scale does not
// touch it.
AudioSystem::AudioSystem(World& world) : world_(world), dsp_(world.clock().realtimeSinceStartup) {}

void AudioSystem::BeginFrame() {
    // The audio clock reads "now" for the whole frame, so a start asked for in Update begins at once.
    dsp_ += world_.clock().unscaledDeltaTime;
}

void AudioSystem::Register(AudioSource& source) {
    if (source.slot_ >= 0) return;
    // A component never changes objects: its transform is read once, not through the object each frame.
    source.transform_ = source.transform();
    source.slot_ = static_cast<int>(sources_.size());
    sources_.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    int slot = source.slot_;
    if (slot < 0 || slot >= static_cast<int>(sources_.size()) || sources_[slot] != &source) return;
    // The last source fills the gap, so removal costs the same at any list size but changes the
    // order. The slot is cleared last, because the source removed may itself be the last one.
    sources_[slot] = sources_.back();
    sources_[slot]->slot_ = slot;
    sources_.pop_back();
    source.slot_ = -1;
}

void AudioSystem::Register(AudioListener& listener) {
    // Registering again moves the listener to the end, which makes it the active one.
    Unregister(listener);
    listeners_.push_back(&listener);
}

void AudioSystem::Unregister(AudioListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

AudioListener* AudioSystem::listener() const {
    return listeners_.empty() ? nullptr : listeners_.back();
}

void AudioSystem::Shutdown() {
    // With its slot cleared, a source disabled after shutdown finds nothing to remove.
    for (AudioSource* s : sources_) s->slot_ = -1;
    sources_.clear();
    listeners_.clear();
}

// Asks the provider first, then falls back to movement since the last call; without a last
// position or with dt 0 the result is zero. If x goes from 1003 to 5 during a shift of -1000, the
// real movement is 2. The position is stored in every case, and callers read it back from
// lastPosition.
Vector3 AudioSystem::VelocityOf(const Transform& t, Vector3& lastPosition, bool& hasLast, double dt) const {
    Vector3 position = t.position();
    Vector3 velocity;
    if (velocityProvider_ && velocityProvider_(t, velocity)) {
        // The body's own velocity.
    } else if (hasLast && dt > 0) {
        // The frame's movement, less the floating-origin shift that moved everything alike.
        velocity = (position - lastPosition - pendingShift_) / static_cast<float>(dt);
    }
    lastPosition = position;
    hasLast = true;
    return velocity;
}

void AudioSystem::Audio(float /*realDt*/) {
    // Movement is in game time: divide by the game's frame time (0 when paused: no Doppler then).
    double dt = world_.clock().deltaTime;
    AudioListener* current = listener();
    Vector3 listenerPos, listenerRight = Vector3::right;
    if (current) {
        // A new listener must not be measured from the old one's position, which would look like a
        // huge speed.
        if (current != lastListener_) listenerHasLast_ = false;
        Transform* t = current->transform();
        listenerVelocity_ = VelocityOf(*t, listenerLast_, listenerHasLast_, dt);
        listenerPos = listenerLast_;
        listenerRight = t->right();
    } else {
        listenerVelocity_ = Vector3();
    }
    lastListener_ = current;

    for (size_t k = 0; k < sources_.size(); ++k) {
        if (k + kPrefetchAhead < sources_.size()) Prefetch(sources_[k + kPrefetchAhead], sizeof(AudioSource));
        AudioSource* s = sources_[k];
        // Advance comes first, so a clip that ends this frame is no longer audible in the output
        // worked out below.
        s->Advance(dsp_, (listenerPaused && !s->ignoreListenerPause) || s->paused_);
        s->output_.velocity = VelocityOf(*s->transform_, s->lastPosition_, s->hasLastPosition_, dt);
        UpdateOutput(*s, listenerPos, listenerRight, current != nullptr);
    }
    // Cleared only after the listener and all sources have subtracted it.
    pendingShift_ = Vector3();
    if (mixdown_) mixdown_->Submit(*this);
}

std::vector<MixVoice> AudioSystem::HeardVoices() const {
    std::vector<MixVoice> out;
    for (const AudioSource* s : sources_) {
        const AudioSourceOutput& o = s->output_;
        bool frozen = s->paused_ || (listenerPaused && !s->ignoreListenerPause);
        float lowPass = 0;
        if (const AudioMixerGroup* g = s->outputAudioMixerGroup.get())
            if (const AudioMixer* m = g->audioMixer()) m->GetFloat("LowPassFreq", lowPass);
        auto voice = [&](const AudioClip& clip, uint64_t key, uint64_t serial, double position, float gain,
                         bool loop) {
            MixVoice v;
            v.key = key;
            v.serial = serial;
            v.samples = clip.sharedData();
            v.channels = clip.channels();
            v.frequency = clip.frequency();
            v.position = position;
            v.gain = gain;
            v.pan = o.pan;
            v.pitch = o.pitch;
            v.loop = loop;
            v.paused = frozen;
            v.lowPassHz = lowPass;
            out.push_back(std::move(v));
        };
        // The source's own clip under its id, each one-shot under the id and its serial.
        const uint64_t base = s->GetInstanceID() << 24;
        // A pending source is left out until Advance starts it; a muted one stays in with gain 0.
        if (s->state_ == AudioSource::State::Playing && s->clip && s->clip->hasData())
            voice(*s->clip, base, s->playSerial_, s->position_, o.gain, s->loop);
        for (const AudioSource::Voice& shot : s->voices_)
            if (shot.clip && shot.clip->hasData())
                voice(*shot.clip, base | shot.serial, 0, shot.position,
                      o.gain * std::max(0.0f, shot.volumeScale), false);
    }
    return out;
}

// Needs lastPosition_ and output_.velocity from this frame's VelocityOf call. Each 3D result is
// mixed with its 2D value by spatialBlend: a distance gain of 0.2 at blend 0.5 gives an
// attenuation of 0.6.
void AudioSystem::UpdateOutput(AudioSource& s, const Vector3& listenerPos, const Vector3& listenerRight,
                               bool heard) {
    AudioSourceOutput& o = s.output_;
    Vector3 position = s.lastPosition_;
    Vector3 offset = position - listenerPos;
    float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    o.distance = offset.magnitude();
    float distanceGain = DistanceAttenuation(s.rolloffMode, o.distance, s.minDistance, s.maxDistance);
    o.attenuation = 1.0f + (distanceGain - 1.0f) * blend;
    o.gain = heard && !s.mute ? std::max(0.0f, s.volume) * o.attenuation * masterVolume : 0.0f;
    // 1 when the source is straight to the right, -1 to the left, 0 ahead or behind. A source at
    // the listener's position has no direction and stays centred.
    float pan3D = o.distance > 1e-6f ? Vector3::Dot(offset / o.distance, listenerRight) : 0.0f;
    o.pan = std::clamp(s.panStereo + (pan3D - s.panStereo) * blend, -1.0f, 1.0f);
    o.doppler = DopplerPitch(listenerPos, listenerVelocity_, position, o.velocity, speedOfSound,
                             dopplerFactor * std::max(0.0f, s.dopplerLevel));
    o.pitch = s.pitch * (1.0f + (o.doppler - 1.0f) * blend);
    bool frozen = s.paused_ || (listenerPaused && !s.ignoreListenerPause);
    o.audible =
        heard && !frozen && o.gain > 0 && (s.state_ == AudioSource::State::Playing || !s.voices_.empty());
}

}  // namespace engine
