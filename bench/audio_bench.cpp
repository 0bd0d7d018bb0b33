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
            go->transform()->SetPosition({float(i % 40) * 10, 0, float(i / 40) * 10});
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
        world.Frame(1.0 / 60);
    }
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
        for (Transform* t : scene.sources) t->SetPosition(t->position() + Vector3(0, 0, step));
        scene.world.Frame(1.0 / 60);
        step = -step;
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_Frame1000MovingSources);

}  // namespace
