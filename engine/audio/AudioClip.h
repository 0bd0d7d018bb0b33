// A sound asset: its length is what playback needs; the samples are optional (the null output never reads
// them).
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AudioClip final : public Object {
public:
    AudioClip(std::string name, float length, int channels = 1, int frequency = 44100);
    // Interleaved samples; the length follows from them.
    static std::unique_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency);
    // A clip whose samples are made by render when first asked for: a clip generated from a description
    // costs nothing until something plays it. frames is what render will give per channel.
    static std::unique_ptr<AudioClip> Deferred(std::string name, size_t frames, int channels, int frequency,
                                               std::function<std::vector<float>()> render);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    float length() const { return length_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    int samples() const { return static_cast<int>(static_cast<double>(length_) * frequency_ + 0.5); }
    bool hasData() const;
    const std::vector<float>& data() const;
    // The samples as the mixer holds them: they outlive the clip while the audio thread still plays them.
    const std::shared_ptr<const std::vector<float>>& sharedData() const;

private:
    std::string name_;
    float length_;
    int channels_;
    int frequency_;
    void MakeSamples() const;

    mutable std::shared_ptr<const std::vector<float>> samples_;
    mutable std::function<std::vector<float>()> render_;
    mutable std::once_flag rendered_;
};

}  // namespace engine
