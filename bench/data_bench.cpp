// Loading a template of 500 objects with 3 components each, and instantiating it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"

namespace {

using namespace engine;

class BenchPart : public Behaviour {
public:
    float Mass = 1;
    Vector3 Offset;
    std::string Label;
    // The visitor gets each field by reference under a string key. MakeTemplate writes the same
    // keys into its JSON, so the two must change together.
    template <class V>
    void Fields(V& v) {
        v("Mass", Mass);
        v("Offset", Offset);
        v("Label", Label);
    }
};

class BenchLink : public Component {
public:
    // In the JSON this reference is just a name, such as "P11", of an object that carries a
    // BenchPart.
    Ref<BenchPart> Part;
    Color Tint = Color::white;
    template <class V>
    void Fields(V& v) {
        v("Part", Part);
        v("Tint", Tint);
    }
};

class BenchList : public Component {
public:
    std::vector<float> Values;
    int Mode = 0;
    template <class V>
    void Fields(V& v) {
        v("Values", Values);
        v("Mode", Mode);
    }
};

}  // namespace

ENGINE_COMPONENT(BenchPart);
ENGINE_COMPONENT(BenchLink);
ENGINE_COMPONENT(BenchList);

namespace {

// A root with 499 descendants in groups of ten; each links to its group's head.
std::string MakeTemplate() {
    // Leaves the object's closing brace off, so the caller can either append a children array or
    // close it at once.
    auto object = [](int i, const std::string& linkPath) {
        std::string n = "P" + std::to_string(i);
        return "{\"name\": \"" + n + "\", \"transform\": {\"position\": [" + std::to_string(i) +
               ", 0, 1], \"rotation\": [0, 10, 0]}, \"components\": [" +
               "{\"type\": \"BenchPart\", \"fields\": {\"Mass\": 2.5, \"Offset\": [1, 2, 3], \"Label\": \"" +
               n + "\"}}, {\"type\": \"BenchLink\", \"fields\": {\"Part\": \"" + linkPath +
               "\", \"Tint\": \"#FF8000\"}}, {\"type\": \"BenchList\", \"fields\": {\"Values\": [1, 2, 3, "
               "4], "
               "\"Mode\": 3}}]";
    };
    std::string text = "{\"object\": " + object(0, "") + ", \"children\": [";
    int i = 1;
    // Each group takes ten numbers: P1 heads P2 to P10, P11 heads P12 to P20. The fiftieth starts
    // at P491 and runs out at P499, so it has nine objects.
    for (int g = 0; i < 500; ++g) {
        // Taken before i moves on, so the head links to itself and the rest of the group to the
        // same name.
        std::string head = "P" + std::to_string(i);
        text += (g ? ", " : "") + object(i++, head) + ", \"children\": [";
        for (int k = 0; k < 9 && i < 500; ++k) text += (k ? ", " : "") + object(i++, head) + "}";
        text += "]}";
    }
    return text + "]}}";
}

// The text is made once, untimed. Each round times the world's construction and its destructor as
// well as the load; only Shutdown is left out.
void BM_LoadTemplate500(benchmark::State& state) {
    const std::string text = MakeTemplate();
    for (auto _ : state) {
        World world;
        ObjectFile file(world, "Bench.json", text, ObjectFile::Mode::Template);
        file.Build();
        file.Resolve();
        benchmark::DoNotOptimize(file.roots()[0]);
        state.PauseTiming();
        world.Shutdown();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_LoadTemplate500)->Unit(benchmark::kMillisecond);

// The template is loaded once before the loop and stays alive as the source of every copy, so
// parsing is not measured.
void BM_InstantiateTemplate500(benchmark::State& state) {
    const std::string text = MakeTemplate();
    World world;
    ObjectFile file(world, "Bench.json", text, ObjectFile::Mode::Template);
    file.Build();
    file.Resolve();
    GameObject* root = file.roots()[0];
    for (auto _ : state) {
        GameObject* copy = world.Instantiate(*root);
        benchmark::DoNotOptimize(copy);
        // Each copy is destroyed before the next is made, off the clock, so copies do not pile up
        // in the world.
        state.PauseTiming();
        world.DestroyImmediate(copy);
        world.Frame(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_InstantiateTemplate500)->Unit(benchmark::kMillisecond);

}  // namespace
