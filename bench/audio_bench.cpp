// Audio per frame: every source's playback clock, velocity, attenuation, pan and Doppler.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace {

using namespace engine;

constexpr int kSources = 1000;

struct AudioScene {
    AudioScene() {
        world.Create("Listener")->AddComponent<AudioListener>();
        for (int i = 0; i < kSources; ++i) {
            GameObject* go = world.Create("Source");
            // Rows of 40, 10 apart: source 999 lands at x 390, z 240, so the sources differ in
            // distance and direction.
            go->transform()->SetPosition({float(i % 40) * 10, 0, float(i / 40) * 10});
            // Inactive until its fields are set, so that activation already finds the clip, loop
            // and rolloff in place.
            go->SetActive(false);
            auto* s = go->AddComponent<AudioSource>();
            s->clip = &clip;
            s->loop = true;
            s->spatialBlend = 1;
            s->rolloffMode = i % 2 ? AudioRolloffMode::Linear : AudioRolloffMode::Logarithmic;
            go->SetActive(true);
            s->Play();
            if (i % 4 == 0) s->PlayOneShot(&clip);
            sources.push_back(go->transform());
        }
        // One frame is run here so that the first frame's work stays out of the timed loops.
        world.Frame(1.0 / 60);
    }
    // Declared before the world so that it is destroyed after it: the sources are given this
    // clip's address.
    AudioClip clip{"loop", 3.0f};
    World world;
    std::vector<Transform*> sources;
};

// The audio stage alone, sources standing still.
void BM_AudioStage1000Sources(benchmark::State& state) {
    AudioScene scene;
    AudioSystem& audio = scene.world.GetSystem<AudioSystem>();
    for (auto _ : state) {
        audio.BeginFrame();
        audio.Audio(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_AudioStage1000Sources);

// Whole frames with every source moved first (so each pose is recomputed), as in flight.
void BM_Frame1000MovingSources(benchmark::State& state) {
    AudioScene scene;
    float step = 0.5f;
    for (auto _ : state) {
        // The step changes sign each frame, so sources swing between two places 0.5 apart and
        // never drift, however many iterations run. At 1/60 s a frame that is a speed of 30 a
        // second.
        for (Transform* t : scene.sources) t->SetPosition(t->position() + Vector3(0, 0, step));
        scene.world.Frame(1.0 / 60);
        step = -step;
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_Frame1000MovingSources);

}  // namespace

namespace {

// One device buffer of the mixdown: 32 voices, half of them low-passed, resampled from 22 050 Hz.
void BM_MixdownBuffer(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    auto samples = std::make_shared<const std::vector<float>>(22050 * 2, 0.25f);
    std::vector<MixVoice> list;
    for (int i = 0; i < voices; ++i) {
        MixVoice v;
        v.key = static_cast<uint64_t>(i);
        v.samples = samples;
        v.frequency = 22050;
        v.gain = 0.1f;
        // With 32 voices the pan runs from -1 to 0.9375, and the pitch below from 0.8 to 1.11.
        v.pan = -1 + 2.0f * i / voices;
        v.pitch = 0.8f + 0.01f * i;
        // Voices are submitted once, before the loop, so they must loop to outlast their two
        // seconds of samples.
        v.loop = true;
        v.lowPassHz = i % 2 ? 800 : 0;
        list.push_back(v);
    }
    AudioMixdown mixdown(48000);
    mixdown.Submit(list);
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        mixdown.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are output frames, not voices, so the rate should fall as voices are added.
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixdownBuffer)->Arg(8)->Arg(32);

}  // namespace
