// Mixes the sounds the audio system hears into an interleaved stereo float buffer, as a sound device's
// callback asks for it. The game thread submits the audible voices once per frame; the audio thread
// renders from them, keeping each voice's place in its clip between submissions.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioSystem;

// One sound as heard this frame: the clip's samples and what the audio system worked out for them.
struct MixVoice {
    uint64_t key = 0;     // the same sound from frame to frame (source and one-shot)
    uint64_t serial = 0;  // changes when the sound restarts or seeks: the mix then starts at `position`
    std::shared_ptr<const std::vector<float>> samples;  // interleaved
    int channels = 1;
    int frequency = 44100;
    double position = 0;  // seconds into the clip
    float gain = 1;       // volume, distance and master volume together
    float pan = 0;        // -1 left .. 1 right
    float pitch = 1;      // playback rate, Doppler included
    bool loop = false;
    bool paused = false;  // holds its place and writes silence
    float lowPassHz = 0;  // the mixer group's low-pass cut-off; 0 for none
};

class AudioMixdown {
public:
    static constexpr int kChannels = 2;
    // Cut-offs at or above this are no filter at all.
    static constexpr float kNoLowPassHz = 20000;

    explicit AudioMixdown(int sampleRate = 48000);

    int sampleRate() const { return sampleRate_; }
    // The device may settle on another rate than asked for.
    void SetSampleRate(int sampleRate);

    // Game thread: the voices to hear from now on; those missing from the list fall silent.
    void Submit(std::vector<MixVoice> voices);
    // The audio system's audible sources and one-shots, submitted.
    void Submit(const AudioSystem& audio);

    // Audio thread: overwrites `frames` stereo frames (L, R, L, R...).
    void Render(float* out, int frames);
    int voiceCount() const;

    // Left and right gains of a pan: both 1 in the middle, the far side fading out toward the ends.
    static void PanGains(float pan, float& left, float& right);

private:
    struct Playing {
        uint64_t serial = 0;
        double frame = 0;  // in the clip's own frames
        float lowPass[kChannels] = {0, 0};
        float gain = 0, left = 0, right = 0;  // last buffer's end, for ramps without clicks
        bool fresh = true;
        bool ended = false;
    };
    void RenderVoice(const MixVoice& v, Playing& p, float* out, int frames) const;

    int sampleRate_;
    mutable std::mutex mutex_;
    std::vector<MixVoice> voices_;
    std::unordered_map<uint64_t, Playing> playing_;
};

}  // namespace engine
