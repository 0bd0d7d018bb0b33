// Clips made from descriptions: the sound each layer kind makes, the loud reading of bad descriptions,
// and the game's own clips under content/Audio.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipRecipe.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/data/DataValue.h"
#include "engine/data/JsonText.h"
#include "engine/data/Resources.h"

using namespace engine;

namespace {

double Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return to > from ? std::sqrt(sum / (to - from)) : 0;
}

int ZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

ClipRecipe Parse(const char* text, std::vector<std::string>& errors) {
    nlohmann::json doc;
    std::string error;
    EXPECT_TRUE(data::ParseJson(text, doc, error)) << error;
    return ClipRecipe::Read(DataValue::Wrap(&doc), errors);
}

ClipRecipe::Layer Layer(ClipRecipe::LayerKind kind) {
    ClipRecipe::Layer l;
    l.kind = kind;
    l.attack = l.release = 0;
    return l;
}

}  // namespace

TEST(ClipRecipeTest, ToneHasItsPitchAndLoudness) {
    ClipRecipe r;
    r.length = 1;
    r.frequency = 22050;
    r.layers = {Layer(ClipRecipe::LayerKind::Tone)};
    r.layers[0].hz = 300;
    r.layers[0].gain = 0.4f;
    std::vector<float> s = r.Render();
    ASSERT_EQ(s.size(), 22050u);
    EXPECT_NEAR(Rms(s), 0.4 / std::sqrt(2.0), 0.002);  // a sine's RMS is its peak over root two
    EXPECT_NEAR(ZeroCrossings(s), 600, 2);

    // Harmonics share the layer's peak: gain stays the loudest the sum can reach.
    r.layers[0].harmonics = {1, 1, 1};
    for (float v : r.Render()) ASSERT_LE(std::fabs(v), 0.4f + 1e-4f);
}

TEST(ClipRecipeTest, NoiseBandSetsItsBrightness) {
    auto crossings = [](float low, float high) {
        ClipRecipe r;
        r.layers = {Layer(ClipRecipe::LayerKind::Noise)};
        r.layers[0].lowHz = low, r.layers[0].highHz = high;
        std::vector<float> s = r.Render();
        // About as loud as a tone of the same gain (0.5 / root two).
        EXPECT_NEAR(Rms(s), 0.354, 0.08) << low << ".." << high;
        return ZeroCrossings(s);
    };
    int rumble = crossings(30, 300), hiss = crossings(2000, 8000);
    EXPECT_GT(hiss, 4 * rumble);
}

TEST(ClipRecipeTest, NotesFollowEachOtherWithTheirGaps) {
    ClipRecipe r;
    r.length = 0.5f;
    r.frequency = 20000;
    ClipRecipe::Layer l = Layer(ClipRecipe::LayerKind::Notes);
    l.notes = {{500, 0.1f}, {0, 0.1f}, {1000, 0.1f}};
    l.noteGap = 0.05f;
    r.layers = {l};
    std::vector<float> s = r.Render();
    auto window = [&](double from, double to) {
        return std::vector<float>(s.begin() + static_cast<long>(from * 20000),
                                  s.begin() + static_cast<long>(to * 20000));
    };
    EXPECT_NEAR(ZeroCrossings(window(0, 0.1)), 100, 3);    // 500 Hz for 0.1 s
    EXPECT_LT(Rms(window(0.1, 0.3)), 1e-6);                // the gap, the rest and its gap
    EXPECT_NEAR(ZeroCrossings(window(0.3, 0.4)), 200, 3);  // 1000 Hz
    EXPECT_LT(Rms(window(0.4, 0.5)), 1e-6);
}

TEST(ClipRecipeTest, ClicksDecayAndRepeat) {
    ClipRecipe r;
    r.length = 1;
    ClipRecipe::Layer l = Layer(ClipRecipe::LayerKind::Click);
    l.decay = 0.01f;
    l.every = 0.25f;
    r.layers = {l};
    std::vector<float> s = r.Render();
    const size_t quarter = s.size() / 4, ms = s.size() / 1000;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(Rms(s, k * quarter, k * quarter + 5 * ms),
                  20 * Rms(s, k * quarter + 100 * ms, (k + 1) * quarter));
    }
}

TEST(ClipRecipeTest, LoopRunsSeamlesslyIntoItsStart) {
    ClipRecipe r;
    r.length = 0.73f;  // no whole number of cycles of either layer
    r.loop = true;
    r.layers = {Layer(ClipRecipe::LayerKind::Tone), Layer(ClipRecipe::LayerKind::Noise)};
    r.layers[0].hz = 97;
    std::vector<float> s = r.Render();
    // The step from the last sample to the first is no bigger than steps inside the clip.
    float largest = 0;
    for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largest);

    r.loop = false;
    std::vector<float> plain = r.Render();
    EXPECT_GT(std::fabs(plain.front() - plain.back()), 0.01f);
}

TEST(ClipRecipeTest, BadDescriptionsAreReportedAndTheRestKept) {
    std::vector<std::string> errors;
    ClipRecipe r = Parse(R"({
        "kind": "AudioClip", "length": 0.5, "volume": 2,
        "layers": [
            {"kind": "tone", "hz": "high", "gain": 0.3},
            {"kind": "whistle"},
            {"kind": "notes", "notes": [[440, 0.1], [1]]},
            {"kind": "noise", "lowHz": -5}
        ]
    })",
                         errors);
    EXPECT_FLOAT_EQ(r.length, 0.5f);
    ASSERT_EQ(r.layers.size(), 4u);
    EXPECT_FLOAT_EQ(r.layers[0].gain, 0.3f);
    EXPECT_FLOAT_EQ(r.layers[0].hz, 440);     // the default
    EXPECT_FLOAT_EQ(r.layers[1].gain, 0);     // an unknown kind makes no sound
    EXPECT_EQ(r.layers[2].notes.size(), 1u);  // the good note
    EXPECT_FLOAT_EQ(r.layers[3].lowHz, 100);
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    for (const char* part :
         {"clip: unknown field 'volume'", "layer 0: 'hz' should be a number",
          "layer 1: unknown layer kind 'whistle'", "layer 2: note 1", "layer 3: 'lowHz' is out of range"})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;

    errors.clear();
    Parse(R"({"kind": "AudioClip"})", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "clip: no \"layers\" list");
}

// Every clip the game ships is made at load, named after its file, audible and never clipped.
TEST(ContentClipsTest, EveryClipLoadsAudibleAndUnclipped) {
    namespace fs = std::filesystem;
    World world;
    LogCapture log;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(Paths::ContentRoot() + "/Audio")) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        auto* clip = Resources::Load<AudioClip>("Audio/" + name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        ASSERT_TRUE(clip->hasData());
        EXPECT_GT(clip->length(), 0.01f);
        // The length is known before the samples are made: it must be theirs.
        EXPECT_EQ(clip->samples(), static_cast<int>(clip->data().size()));
        EXPECT_GT(Rms(clip->data()), 0.01);
        float peak = 0;
        for (float v : clip->data()) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, 1.0f);
        ++count;
    }
    EXPECT_GE(count, 20);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A generated clip costs nothing until asked for its samples, then renders them once, whoever asks.
TEST(DeferredClipTest, RendersOnceOnFirstAsking) {
    int renders = 0;
    auto clip = AudioClip::Deferred("beep", 4, 1, 8, [&renders] {
        ++renders;
        return std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f};
    });
    EXPECT_EQ(renders, 0);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->samples(), 4);
    EXPECT_TRUE(clip->hasData());
    EXPECT_EQ(clip->data().size(), 4u);
    ASSERT_NE(clip->sharedData(), nullptr);
    EXPECT_FLOAT_EQ(clip->sharedData()->back(), 0.4f);
    EXPECT_EQ(renders, 1);
}

// Whatever content names a clip by resource path ("Audio/...") finds it.
TEST(ContentClipsTest, EveryClipContentNamesResolves) {
    namespace fs = std::filesystem;
    World world;
    std::set<std::string> named;
    const std::regex path("\"(Audio/[A-Za-z0-9_/]+)\"");
    for (const auto& entry : fs::recursive_directory_iterator(Paths::ContentRoot())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), path), end; it != end; ++it) named.insert((*it)[1]);
    }
    for (const std::string& p : named) EXPECT_NE(Resources::Load<AudioClip>(p), nullptr) << p;
}
