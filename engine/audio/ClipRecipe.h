// A sound made from a short description instead of a recording (content/Audio/*.json, "kind": "AudioClip"):
// layers of tones with harmonics, noise bands, note sequences (beeps, and tone patterns standing in for
// spoken call-outs) and clicks, each with its own start, end and envelope, summed into one mono clip.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class DataValue;

class ClipRecipe {
public:
    enum class LayerKind { Tone, Noise, Notes, Click };

    struct Note {
        float hz = 0;  // 0 is a rest
        float seconds = 0.1f;
    };

    struct Layer {
        LayerKind kind = LayerKind::Tone;
        float gain = 0.5f;
        float start = 0, end = -1;                // seconds in the clip; end -1 runs to the clip's end
        float attack = 0.005f, release = 0.005f;  // seconds of linear fade in and out
        float hz = 440, toHz = -1;                // tone: from hz to toHz (-1: steady) over the layer
        std::vector<float> harmonics{1};          // tone and notes: amplitude of the 1st, 2nd... harmonic
        float vibratoHz = 0, vibratoDepth = 0;    // tone: frequency wobble, depth as a fraction of hz
        float lowHz = 100, highHz = 2000;         // noise: the band kept
        std::vector<Note> notes;                  // notes, one after the other from start
        float noteGap = 0;                        // notes: silence after each note
        float decay = 0.01f;                      // click: seconds to fall to about a third
        float every = 0;                          // click: repeat period; 0 for one click
    };

    float length = 1;  // seconds
    int frequency = 22050;
    bool loop = false;  // the end runs seamlessly into the start
    uint32_t seed = 1;  // noise
    std::vector<Layer> layers;

    // Reads a description; problems go to `errors` (one line each), the rest is kept with defaults.
    static ClipRecipe Read(const DataValue& value, std::vector<std::string>& errors);

    // Mono samples at `frequency`, Frames() of them.
    std::vector<float> Render() const;
    // length × frequency, rounded.
    size_t Frames() const {
        return static_cast<size_t>(std::lround(static_cast<double>(length) * frequency));
    }

    // Longest accepted clip: generated clips are short effects and loops.
    static constexpr float kMaxLength = 30;
    // The loudest sample a clip keeps; louder mixes are scaled down to it.
    static constexpr float kMaxPeak = 0.98f;
    // Length of the cross-fade that closes a loop.
    static constexpr float kLoopSeamSeconds = 0.05f;

private:
    void RenderLayer(const Layer& layer, std::vector<float>& out) const;
};

}  // namespace engine
