/*
 * Turns the submitted voices into a clamped stereo buffer. Submit replaces the voice list and
 * carries each key's playback state over from the previous one; Render adds the voices together
 * and advances that state. One mutex guards both, so a submission cannot land in the middle of a
 * buffer.
 */
#include "engine/audio/AudioMixdown.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace engine {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

AudioMixdown::AudioMixdown(int sampleRate) : sampleRate_(std::max(1, sampleRate)) {}

void AudioMixdown::SetSampleRate(int sampleRate) {
    std::lock_guard lock(mutex_);
    sampleRate_ = std::max(1, sampleRate);
}

void AudioMixdown::PanGains(float pan, float& left, float& right) {
    float p = std::clamp(pan, -1.0f, 1.0f);
    // The near side stays at 1: a pan of 0.5 gives left 0.5 and right 1.
    left = std::min(1.0f, 1.0f - p);
    right = std::min(1.0f, 1.0f + p);
}

void AudioMixdown::Submit(std::vector<MixVoice> voices) {
    std::lock_guard lock(mutex_);
    std::unordered_map<uint64_t, Playing> next;
    next.reserve(voices.size());
    for (const MixVoice& v : voices) {
        auto it = playing_.find(v.key);
        Playing p = it != playing_.end() ? it->second : Playing{};
        // With an unchanged serial the submitted position is ignored and the mix goes on from its
        // own frame, so small differences between the two clocks cause no jumps.
        if (it == playing_.end() || p.serial != v.serial) {
            // New, restarted or moved: start where the source says it is.
            bool known = it != playing_.end();
            p = Playing{};
            p.serial = v.serial;
            // Seconds become clip frames: 0.5 s at 44100 Hz is frame 22050.
            p.frame = std::max(0.0, v.position) * v.frequency;
            // A new sound starts at its full gain, while a restarted one keeps the zero gains set
            // above and fades in over its first buffer.
            p.fresh = !known;
        }
        next[v.key] = p;
    }
    // Keys missing from this submission lose their place; if one returns later it counts as new.
    playing_ = std::move(next);
    voices_ = std::move(voices);
}

void AudioMixdown::Submit(const AudioSystem& audio) {
    Submit(audio.HeardVoices());
}

int AudioMixdown::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void AudioMixdown::Render(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    std::lock_guard lock(mutex_);
    for (const MixVoice& v : voices_) {
        auto it = playing_.find(v.key);
        // Skipped voices do not advance, so a paused one resumes where it stopped.
        if (it == playing_.end() || v.paused || !v.samples || v.samples->empty()) continue;
        RenderVoice(v, it->second, out, frames);
    }
    // Many loud voices at once clip rather than wrap.
    for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixdown::RenderVoice(const MixVoice& v, Playing& p, float* out, int frames) const {
    if (p.ended) return;
    const std::vector<float>& data = *v.samples;
    const int channels = std::max(1, v.channels);
    const int64_t clipFrames = static_cast<int64_t>(data.size()) / channels;
    if (clipFrames <= 0) return;
    // Clip frames per output frame: 44100 Hz at pitch 1 into 48000 Hz gives 0.91875. The sign of
    // the pitch is dropped.
    const double step = std::fabs(static_cast<double>(v.pitch)) * v.frequency / sampleRate_;
    // A one-pole low-pass: y += a (x - y), a from the cut-off.
    const bool filtered = v.lowPassHz > 0 && v.lowPassHz < kNoLowPassHz;
    const float a = filtered ? static_cast<float>(1.0 - std::exp(-kTwoPi * v.lowPassHz / sampleRate_)) : 1.0f;

    float left, right;
    PanGains(v.pan, left, right);
    const float gain = std::max(0.0f, v.gain);
    // Gain and pan move linearly over the buffer from where the last one ended, so changes do not click.
    if (p.fresh) {
        p.gain = gain, p.left = left, p.right = right;
        p.fresh = false;
    }
    const float g0 = p.gain * p.left, g1 = p.gain * p.right;
    const float dL = (gain * left - g0) / frames, dR = (gain * right - g1) / frames;

    auto sampleAt = [&](int64_t frame, int channel) {
        // Mono clips feed both sides from channel 0; channels past the second are not heard.
        return data[static_cast<size_t>(frame * channels + std::min(channel, channels - 1))];
    };
    for (int i = 0; i < frames; ++i) {
        if (p.frame >= static_cast<double>(clipFrames)) {
            if (!v.loop) {
                p.ended = true;
                break;
            }
            // Keeps the fraction past the end: in a 100-frame clip, 100.25 becomes 0.25, so the
            // loop stays in time.
            p.frame = std::fmod(p.frame, static_cast<double>(clipFrames));
        }
        const int64_t f0 = static_cast<int64_t>(p.frame);
        const float frac = static_cast<float>(p.frame - static_cast<double>(f0));
        // The frame after the last is the first again when looping, silence otherwise.
        const int64_t f1 = f0 + 1 < clipFrames ? f0 + 1 : (v.loop ? 0 : -1);
        float s[kChannels];
        for (int c = 0; c < kChannels; ++c) {
            float x0 = sampleAt(f0, c);
            float x1 = f1 >= 0 ? sampleAt(f1, c) : 0.0f;
            float x = x0 + (x1 - x0) * frac;
            if (filtered) {
                p.lowPass[c] += a * (x - p.lowPass[c]);
                x = p.lowPass[c];
            }
            s[c] = x;
        }
        out[2 * i] += s[0] * (g0 + dL * (i + 1));
        // With i + 1 the last frame lands exactly on the target gain, where the next buffer's ramp
        // begins.
        out[2 * i + 1] += s[1] * (g1 + dR * (i + 1));
        p.frame += step;
    }
    p.gain = gain, p.left = left, p.right = right;
}

}  // namespace engine
