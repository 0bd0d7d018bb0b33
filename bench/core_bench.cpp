#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

class IdleBehaviour : public Behaviour {};
ENGINE_COMPONENT(IdleBehaviour);

class BusyBehaviour : public Behaviour {
public:
    int updates = 0;
    int steps = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++steps; }
};
ENGINE_COMPONENT(BusyBehaviour);

// One frame of 20 ms (one fixed step) with nothing but the given components in the world.
template <class T>
void FrameWith(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) world.Create("B")->AddComponent<T>();
    world.Frame(0.02);
    for (auto _ : state) world.Frame(0.02);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FrameEmptyWorld(benchmark::State& state) {
    World world;
    for (auto _ : state) world.Frame(0.02);
}
BENCHMARK(BM_FrameEmptyWorld);
BENCHMARK(FrameWith<IdleBehaviour>)->Arg(10000)->Name("BM_FrameIdleBehaviours");
BENCHMARK(FrameWith<BusyBehaviour>)->Arg(1000)->Name("BM_FrameUpdateAndFixedUpdate");

// A name sent again and again to an object of several components, one or two of which answer it (as an
// aircraft's gear reports its ground roll every step): the cost of a send by name, handler included.
class QuietPart : public Behaviour {
public:
    static void Messages(MessageTable<QuietPart>& m) { m.On("OnOtherThing", &QuietPart::Other); }
    void Other() {}
};
ENGINE_COMPONENT(QuietPart);

class RollListener : public Behaviour {
public:
    int wheels = 0;
    static void Messages(MessageTable<RollListener>& m) {
        m.On("ToggleGroundRollSound", &RollListener::Roll);
        m.On("OnOtherThing", &RollListener::Other);
    }
    void Roll(int touching) { wheels += touching; }
    void Other() {}
};
ENGINE_COMPONENT(RollListener);

void BM_SendMessageRepeated(benchmark::State& state) {
    World world;
    GameObject* go = world.Create("Aircraft");
    for (int i = 0; i < 5; ++i) go->AddComponent<QuietPart>();
    for (int i = 0; i < state.range(0); ++i) go->AddComponent<RollListener>();
    const std::string name = "ToggleGroundRollSound";
    int touching = 3;
    for (auto _ : state) {
        go->SendMessage(name, touching);
        benchmark::DoNotOptimize(touching);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendMessageRepeated)->Arg(1)->Arg(2);

void BM_InstantiateTree(benchmark::State& state) {
    World world;
    GameObject* tmpl = world.CreateAsset("T");
    for (int i = 0; i < 20; ++i) world.CreateAsset("Child", tmpl->transform())->AddComponent<BusyBehaviour>();
    for (auto _ : state) {
        GameObject* copy = world.Instantiate(*tmpl);
        world.DestroyImmediate(copy);
    }
}
BENCHMARK(BM_InstantiateTree);

// Turns its parts a little every fixed step through handles and reads a world pose back, as an aircraft
// spins its blades and moves its control surfaces.
class PartSpinner : public Behaviour {
public:
    std::vector<Ref<Transform>> Parts;
    float sum = 0;
    template <class V>
    void Fields(V& v) {
        v("Parts", Parts);
    }
    void FixedUpdate() override {
        for (const Ref<Transform>& p : Parts)
            if (Transform* t = p.get())
                t->SetLocalRotation(Quaternion::TurnedAboutAxis(t->localRotation(), 2, 3));
        sum += Parts.empty() || !Parts.back() ? 0.0f : Parts.back()->position().x;
    }
};
ENGINE_COMPONENT(PartSpinner);

// A fleet of template instances (a root and sixteen parts under it, each part carrying two idle
// components as an aircraft's parts carry renderers and meshes) stepped once a frame: the cost per
// instance, which should hardly grow as the fleet outgrows the caches.
void BM_FleetOfSpinningParts(benchmark::State& state) {
    World world;
    GameObject* tmpl = world.CreateAsset("Craft");
    auto* spinner = tmpl->AddComponent<PartSpinner>();
    for (int i = 0; i < 16; ++i) {
        GameObject* part = world.CreateAsset("Part", tmpl->transform());
        part->transform()->SetLocalPosition(Vector3(static_cast<float>(i), 0, 1));
        part->AddComponent<IdleBehaviour>();
        part->AddComponent<IdleBehaviour>();
        spinner->Parts.push_back(part->transform());
    }
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.Instantiate(*tmpl)->transform()->SetPosition(Vector3(0, 0, i * 30.0f));
    world.Frame(0.02);
    for (auto _ : state) world.Frame(0.02);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FleetOfSpinningParts)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
