/*
 * Builds clips either from finished samples or from a render function that runs on first need.
 * Everything that reads samples goes through MakeSamples, while length, channels and frequency are
 * fixed at construction and can be read without rendering.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// Bad values are raised to the nearest usable one, so later divisions by channels or frequency
// cannot hit zero.
AudioClip::AudioClip(std::string name, float length, int channels, int frequency)
    : name_(std::move(name)),
      length_(std::max(0.0f, length)),
      channels_(std::max(1, channels)),
      frequency_(std::max(1, frequency)) {
    if (length < 0 || channels < 1 || frequency < 1)
        Log::Debug("AudioClip '{}': length {}, {} channels at {} Hz corrected", name_, length, channels,
                   frequency);
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency) {
    channels = std::max(1, channels);
    frequency = std::max(1, frequency);
    // The integer division drops an incomplete last frame: 5 samples in 2 channels count as 2
    // frames. 88200 samples in 2 channels at 44100 Hz last 1 second.
    float length = static_cast<float>(static_cast<double>(samples.size() / channels) / frequency);
    auto clip = std::make_unique<AudioClip>(std::move(name), length, channels, frequency);
    clip->samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::Deferred(std::string name, size_t frames, int channels, int frequency,
                                               std::function<std::vector<float>()> render) {
    channels = std::max(1, channels);
    frequency = std::max(1, frequency);
    float length = static_cast<float>(static_cast<double>(frames) / frequency);
    auto clip = std::make_unique<AudioClip>(std::move(name), length, channels, frequency);
    clip->render_ = std::move(render);
    return clip;
}

void AudioClip::MakeSamples() const {
    // Once, even when the mixer's thread and the main thread ask together.
    std::call_once(rendered_, [this] {
        // Clips made from samples, or with none, have nothing to render and keep samples_ as it
        // is.
        if (!render_) return;
        samples_ = std::make_shared<const std::vector<float>>(render_());
        // Releases whatever the function captured.
        render_ = nullptr;
    });
}

bool AudioClip::hasData() const {
    MakeSamples();
    return samples_ && !samples_->empty();
}

const std::vector<float>& AudioClip::data() const {
    // Gives clips without samples something lasting to return a reference to.
    static const std::vector<float> none;
    MakeSamples();
    return samples_ ? *samples_ : none;
}

const std::shared_ptr<const std::vector<float>>& AudioClip::sharedData() const {
    MakeSamples();
    return samples_;
}

}  // namespace engine
