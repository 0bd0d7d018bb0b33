#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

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
    float length = static_cast<float>(static_cast<double>(samples.size() / channels) / frequency);
    auto clip = std::make_unique<AudioClip>(std::move(name), length, channels, frequency);
    clip->samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
    return clip;
}

const std::vector<float>& AudioClip::data() const {
    static const std::vector<float> none;
    return samples_ ? *samples_ : none;
}

}  // namespace engine
