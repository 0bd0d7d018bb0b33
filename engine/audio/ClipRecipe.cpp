/*
 * Turns a clip description into a recipe, and a recipe into mono samples. Read fills the recipe's
 * fields and layers, collecting error messages and keeping defaults instead of failing. Render
 * then lets each layer add its sound into one shared buffer, blends the ends of a loop together
 * and lowers the whole if it is too loud. The noise is seeded from the recipe, so the same recipe
 * gives the same samples.
 */
#include "engine/audio/ClipRecipe.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/data/DataValue.h"

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMinFrequency = 8000, kMaxFrequency = 48000;

// Reads named members of one description object, reporting wrong kinds and names it does not know.
class Members {
public:
    // Keeps references to the object and the error list, so both must outlive this reader.
    Members(const DataValue& object, std::string where, std::vector<std::string>& errors)
        : object_(object), where_(std::move(where)), errors_(errors) {}
    // Reports each key that was not asked for, so the check runs when the reader goes out of
    // scope, after all fields were taken.
    ~Members() {
        for (const std::string& key : object_.keys())
            if (!used_.count(key)) errors_.push_back(where_ + ": unknown field '" + key + "'");
    }

    // Both limits are allowed values. A null, wrong or out-of-range value leaves `out` as it was,
    // so the caller's default stands.
    void Number(const char* key, float& out, float low, float high) {
        DataValue v = Take(key);
        if (v.isNull()) return;
        if (!v.isNumber()) return Wrong(key, "a number", v);
        double d = v.asDouble();
        if (d < low || d > high) {
            errors_.push_back(where_ + ": '" + key + "' is out of range");
            return;
        }
        out = static_cast<float>(d);
    }
    void Flag(const char* key, bool& out) {
        DataValue v = Take(key);
        if (v.isNull()) return;
        if (!v.isBool()) return Wrong(key, "true or false", v);
        out = v.asBool();
    }
    void Numbers(const char* key, std::vector<float>& out) {
        DataValue v = Take(key);
        if (v.isNull()) return;
        if (!v.isArray()) return Wrong(key, "a list of numbers", v);
        // A given list replaces the default one instead of adding to it.
        out.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v.at(i).isNumber()) return Wrong(key, "a list of numbers", v);
            out.push_back(static_cast<float>(v.at(i).asDouble()));
        }
    }
    DataValue Take(const char* key) {
        // Marked as used before its value is checked, so a field of the wrong kind is not also
        // reported as unknown.
        used_.insert(key);
        return object_.get(key);
    }
    const std::string& where() const { return where_; }

private:
    void Wrong(const char* key, const char* expected, const DataValue& v) {
        errors_.push_back(where_ + ": '" + key + "' should be " + expected + ", not " + v.kindName());
    }
    const DataValue& object_;
    std::string where_;
    std::vector<std::string>& errors_;
    std::set<std::string> used_;
};

bool KindFromName(const std::string& name, ClipRecipe::LayerKind& kind) {
    static const std::pair<const char*, ClipRecipe::LayerKind> kNames[] = {
        {"tone", ClipRecipe::LayerKind::Tone},
        {"noise", ClipRecipe::LayerKind::Noise},
        {"notes", ClipRecipe::LayerKind::Notes},
        {"click", ClipRecipe::LayerKind::Click},
    };
    for (const auto& [n, k] : kNames)
        if (name == n) return kind = k, true;
    return false;
}

// Returns a layer even when the description is unusable, but with gain 0, which RenderLayer skips.
// The recipe so keeps one layer per entry in the list.
ClipRecipe::Layer ReadLayer(const DataValue& value, const std::string& where,
                            std::vector<std::string>& errors) {
    ClipRecipe::Layer layer;
    if (!value.isObject()) {
        errors.push_back(where + ": a layer should be an object");
        layer.gain = 0;
        return layer;
    }
    Members m(value, where, errors);
    // The kind is read first because it decides which other fields are taken.
    std::string kind = m.Take("kind").asString();
    if (!KindFromName(kind, layer.kind)) {
        errors.push_back(where + ": unknown layer kind '" + kind + "' (tone, noise, notes, click)");
        layer.gain = 0;
        return layer;
    }
    m.Number("gain", layer.gain, 0, 4);
    m.Number("start", layer.start, 0, ClipRecipe::kMaxLength);
    // A negative end means the layer runs to the end of the clip.
    m.Number("end", layer.end, -1, ClipRecipe::kMaxLength);
    m.Number("attack", layer.attack, 0, ClipRecipe::kMaxLength);
    m.Number("release", layer.release, 0, ClipRecipe::kMaxLength);
    // A field of another kind is not taken here and is therefore reported as unknown, such as "hz"
    // in a noise layer.
    switch (layer.kind) {
        case ClipRecipe::LayerKind::Tone:
            m.Number("hz", layer.hz, 1, 20000);
            // Zero or less means no glide: the tone stays at hz.
            m.Number("toHz", layer.toHz, -1, 20000);
            m.Numbers("harmonics", layer.harmonics);
            m.Number("vibratoHz", layer.vibratoHz, 0, 100);
            m.Number("vibratoDepth", layer.vibratoDepth, 0, 1);
            break;
        case ClipRecipe::LayerKind::Noise:
            m.Number("lowHz", layer.lowHz, 0, 20000);
            m.Number("highHz", layer.highHz, 1, 20000);
            break;
        case ClipRecipe::LayerKind::Notes: {
            m.Numbers("harmonics", layer.harmonics);
            m.Number("gap", layer.noteGap, 0, ClipRecipe::kMaxLength);
            DataValue notes = m.Take("notes");
            // [hz, seconds] pairs; hz 0 is a rest.
            for (size_t i = 0; i < notes.size(); ++i) {
                DataValue n = notes.at(i);
                if (!n.isArray() || n.size() != 2 || !n.at(0).isNumber() || !n.at(1).isNumber()) {
                    errors.push_back(where + ": note " + std::to_string(i) + " should be [hz, seconds]");
                    continue;
                }
                // Negative pitches become rests, and negative lengths become 0, so note times
                // never run backwards.
                layer.notes.push_back({static_cast<float>(std::max(0.0, n.at(0).asDouble())),
                                       static_cast<float>(std::max(0.0, n.at(1).asDouble()))});
            }
            break;
        }
        case ClipRecipe::LayerKind::Click:
            // The lower limit keeps the decay above 0, as rendering divides by it.
            m.Number("decay", layer.decay, 0.0001f, 5);
            m.Number("every", layer.every, 0, ClipRecipe::kMaxLength);
            break;
    }
    return layer;
}

// Deterministic white noise in [-1, 1]: the same clip every run.
class NoiseSource {
public:
    // A zero state would stay zero through every shift and xor, so a zero seed is replaced.
    explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state to the range: the largest value, 4294967295, divides to 2 and
        // gives 1.
        return static_cast<float>(state_ / 2147483647.5 - 1.0);
    }

private:
    uint32_t state_;
};

// A second-order Butterworth low- or high-pass (12 dB an octave), for noise bands.
class Biquad {
public:
    Biquad(bool highPass, double cutoffHz, double rate) {
        // The cutoff is held between 1 Hz and just under half the sample rate, where the filter
        // formulas still work.
        double w = kTwoPi * std::clamp(cutoffHz, 1.0, rate * 0.49) / rate;
        double alpha = std::sin(w) / (2 * 0.7071067811865476), c = std::cos(w);
        double a0 = 1 + alpha;
        double b1 = highPass ? -(1 + c) : 1 - c;
        b0_ = b2_ = (highPass ? (1 + c) : (1 - c)) / 2 / a0;
        b1_ = b1 / a0;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    // Each output depends on the two inputs and outputs before it, so samples must be passed in
    // order and each sound needs its own filter.
    float operator()(float x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return static_cast<float>(y);
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Sum of harmonics at one phase (in cycles of the fundamental), each at its amplitude.
float Harmonics(const std::vector<float>& amps, double phase) {
    float s = 0;
    for (size_t h = 0; h < amps.size(); ++h)
        s += amps[h] * static_cast<float>(std::sin(kTwoPi * phase * static_cast<double>(h + 1)));
    return s;
}

// Keeps the loudest harmonic sum near 1, so `gain` is the layer's peak.
float HarmonicsScale(const std::vector<float>& amps) {
    float total = 0;
    for (float a : amps) total += std::fabs(a);
    return total > 0 ? 1.0f / total : 0.0f;
}

}  // namespace

ClipRecipe ClipRecipe::Read(const DataValue& value, std::vector<std::string>& errors) {
    ClipRecipe r;
    if (!value.isObject()) {
        errors.push_back("a clip description should be an object");
        return r;
    }
    Members m(value, "clip", errors);
    // Taken without being used, so that "kind" is not reported as an unknown field.
    m.Take("kind");
    m.Number("length", r.length, 0.001f, kMaxLength);
    // Number reads floats, so the whole-number rate passes through one; a fraction in the
    // description is cut off.
    float rate = static_cast<float>(r.frequency);
    m.Number("frequency", rate, kMinFrequency, kMaxFrequency);
    r.frequency = static_cast<int>(rate);
    m.Flag("loop", r.loop);
    float seed = static_cast<float>(r.seed);
    m.Number("seed", seed, 0, 1e9f);
    r.seed = static_cast<uint32_t>(seed);
    DataValue layers = m.Take("layers");
    // A missing or empty list is an error, but the recipe is still returned and renders as
    // silence.
    if (!layers.isArray() || layers.size() == 0) errors.push_back("clip: no \"layers\" list");
    for (size_t i = 0; i < layers.size(); ++i)
        r.layers.push_back(ReadLayer(layers.at(i), "layer " + std::to_string(i), errors));
    return r;
}

std::vector<float> ClipRecipe::Render() const {
    const size_t frames = Frames();
    // A loop renders a little past its end and folds that tail over its start.
    const size_t seam = loop ? std::min(frames / 4, static_cast<size_t>(kLoopSeamSeconds * frequency)) : 0;
    // The tail lies past the last frame, so layers simply play on into it.
    std::vector<float> out(frames + seam, 0.0f);
    for (const Layer& layer : layers) RenderLayer(layer, out);
    for (size_t i = 0; i < seam; ++i) {
        // Fades from the tail to the clip's own start. At i = 0 the sample is wholly out[frames],
        // the one that follows the last frame, so the jump back to the start is smooth. With a
        // seam of 4, i = 1 takes 0.25 of its own and 0.75 of the tail.
        float w = static_cast<float>(i) / static_cast<float>(seam);
        out[i] = out[i] * w + out[frames + i] * (1 - w);
    }
    // The tail is dropped only after the fold has read it.
    out.resize(frames);
    // Layers that add up past full scale are brought down as a whole, never clipped.
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // One factor for all samples keeps the balance between layers: a peak at twice the limit
    // halves everything. Quieter clips are not raised.
    if (peak > kMaxPeak)
        for (float& v : out) v *= kMaxPeak / peak;
    return out;
}

void ClipRecipe::RenderLayer(const Layer& layer, std::vector<float>& out) const {
    const double rate = frequency;
    // Measured on the buffer, so for a loop it includes the tail.
    const double clipEnd = static_cast<double>(out.size()) / rate;
    const double t0 = layer.start;
    const double t1 = layer.end < 0 ? clipEnd : std::min<double>(layer.end, clipEnd);
    // Also makes sure that span is above 0 before the glide divides by it.
    if (t1 <= t0 || layer.gain <= 0) return;
    const size_t i0 = static_cast<size_t>(t0 * rate), i1 = static_cast<size_t>(t1 * rate);
    const double span = t1 - t0;

    // Linear fades at both ends of the layer (and of each note).
    auto envelope = [](double t, double duration, double attack, double release) {
        // With a duration of 1, attack 0.1 and release 0.2, the level is 0.5 both at t = 0.05 and
        // at t = 0.9. Where the fades overlap, the lower one counts.
        double e = 1;
        if (attack > 0 && t < attack) e = t / attack;
        if (release > 0 && duration - t < release) e = std::min(e, std::max(0.0, (duration - t) / release));
        return static_cast<float>(e);
    };

    // The start frame is mixed into the seed, so layers that begin at different frames do not
    // repeat the same noise.
    NoiseSource noise(seed + static_cast<uint32_t>(i0) * 2654435761u);
    double phase = 0;
    const float scale = HarmonicsScale(layer.harmonics);
    // Made once per layer, since the filters must carry their state from one sample to the next.
    Biquad aboveLow(true, layer.lowHz, rate), belowHigh(false, layer.highHz, rate);
    // White noise in [-1, 1] has a variance of 1/3, of which the band keeps its share of the spectrum;
    // scaled so the band is about as loud (RMS) as a tone of the same gain.
    const double nyquist = rate / 2;
    const double band = std::max(1.0, std::min<double>(layer.highHz, nyquist) - layer.lowHz) / nyquist;
    // A quarter of the spectrum gives sqrt(0.5 / (0.25 / 3)), about 2.45, against 1.22 for all of
    // it: narrow bands need more gain.
    const float noiseScale = static_cast<float>(std::sqrt(0.5) / std::sqrt(band / 3));

    for (size_t i = i0; i < i1 && i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate - t0;
        float s = 0;
        switch (layer.kind) {
            case LayerKind::Tone: {
                // Moves evenly over the layer: 200 to 400 Hz in 2 s is at 250 Hz after 0.5 s.
                double hz = layer.toHz > 0 ? layer.hz + (layer.toHz - layer.hz) * (t / span) : layer.hz;
                if (layer.vibratoHz > 0)
                    hz *= 1.0 + layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoHz * t);
                // The phase is summed step by step, so the wave stays unbroken while glide or
                // vibrato changes the frequency.
                phase += hz / rate;
                s = Harmonics(layer.harmonics, phase) * scale *
                    envelope(t, span, layer.attack, layer.release);
                break;
            }
            case LayerKind::Noise: {
                // A low limit of 0 skips the high-pass filter, so the lowest sounds stay in.
                float banded = belowHigh(layer.lowHz > 0 ? aboveLow(noise.Next()) : noise.Next());
                s = banded * noiseScale * envelope(t, span, layer.attack, layer.release);
                break;
            }
            case LayerKind::Notes: {
                // Walks the notes from the first for every sample to find the one sounding at t.
                // With notes [440, 0.5] and [0, 0.25] and a gap of 0.1, t = 0.55 falls in the gap
                // and t = 0.7 in the rest. After the last note the layer is silent.
                double at = 0;
                for (const Note& n : layer.notes) {
                    if (t < at + n.seconds) {
                        if (n.hz > 0) {
                            // Time within the note, so each note starts at phase 0 with its own
                            // fades.
                            double nt = t - at;
                            s = Harmonics(layer.harmonics, n.hz * nt) * scale *
                                envelope(nt, n.seconds, layer.attack, layer.release);
                        }
                        break;
                    }
                    at += n.seconds + layer.noteGap;
                    if (t < at) break;  // in the gap after this note
                }
                break;
            }
            case LayerKind::Click: {
                // Restarts the decay at each repeat: with every = 0.5, t = 1.2 is 0.2 s into the
                // third click. Without a repeat there is one click at the layer's start.
                double since = layer.every > 0 ? std::fmod(t, static_cast<double>(layer.every)) : t;
                // The level falls to about 0.37 after `decay` seconds; attack and release have no
                // part in it.
                s = noise.Next() * static_cast<float>(std::exp(-since / layer.decay));
                break;
            }
        }
        // Added, not assigned, so layers mix; the sum may pass full scale until Render lowers it.
        out[i] += s * layer.gain;
    }
}

}  // namespace engine
