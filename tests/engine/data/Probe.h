// A component with a field of every kind the loader reads, and a log of its lifecycle.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/core/World.h"

namespace datatest {

using namespace engine;

enum class Mode { Off = 0, Slow = 1, Fast = 2 };
enum class Plain { A = 0, B = 1 };  // no names

struct Wheel {
    std::string Name;
    float Radius = 0.3f;
    Vector3 Offset;
    template <class V>
    void Fields(V& v) {
        v("Name", Name);
        v("Radius", Radius);
        v("Offset", Offset);
    }
};

struct Gear {
    Wheel Main;
    std::vector<Wheel> Extra;
    template <class V>
    void Fields(V& v) {
        v("Main", Main);
        v("Extra", Extra);
    }
};

// Read by a registered reader (an array of numbers).
struct Curve {
    std::vector<float> keys;
};
// No reader at all.
struct Opaque {
    int x = 0;
};

// Every lifecycle call lands here as "Label.Call".
std::vector<std::string>& Events();

class Probe : public Behaviour {
public:
    bool Flag = false;
    int Count = 1;
    float Speed = 2.0f;
    double Big = 0;
    std::string Label = "?";
    Vector2 V2;
    Vector3 V3;
    Vector4 V4;
    Quaternion Q;
    Color C = Color::white;
    Color32 C32;
    Rect R;
    Bounds B;
    Mode M = Mode::Off;
    Mode M2 = Mode::Off;
    Plain P = Plain::A;
    Gear G;
    std::vector<Wheel> Wheels;
    std::vector<int> Numbers;
    Curve Shape;
    Opaque Hidden;
    Ref<Probe> Other;
    Ref<GameObject> Target;
    Ref<Transform> Pivot;
    Ref<GameObject> Template;
    Ref<Probe> TemplateProbe;
    Ref<Object> Text;

    template <class V>
    void Fields(V& v) {
        v("Flag", Flag);
        v("Count", Count);
        v("Speed", Speed);
        v("Big", Big);
        v("Label", Label);
        v("V2", V2);
        v("V3", V3);
        v("V4", V4);
        v("Q", Q);
        v("C", C);
        v("C32", C32);
        v("R", R);
        v("B", B);
        v("M", M);
        v("M2", M2);
        v("P", P);
        v("G", G);
        v("Wheels", Wheels);
        v("Numbers", Numbers);
        v("Shape", Shape);
        v("Hidden", Hidden);
        v("Other", Other);
        v("Target", Target);
        v("Pivot", Pivot);
        v("Template", Template);
        v("TemplateProbe", TemplateProbe);
        v("Text", Text);
    }

    // What Awake saw: the loaded values must be in place by then.
    float speedAtAwake = -1;
    bool otherAtAwake = false;

    void Awake() override {
        speedAtAwake = Speed;
        otherAtAwake = Other != nullptr;
        Events().push_back(Label + ".Awake");
    }
    void OnEnable() override { Events().push_back(Label + ".OnEnable"); }
    void Start() override { Events().push_back(Label + ".Start"); }
    void Update() override { Events().push_back(Label + ".Update"); }
    void OnDestroy() override { Events().push_back(Label + ".OnDestroy"); }
};

// Points the content root at a folder for the life of a test.
class ContentRootScope {
public:
    explicit ContentRootScope(const std::string& root) : old_(Paths::ContentRoot()) {
        Paths::SetContentRoot(root);
    }
    ~ContentRootScope() { Paths::SetContentRoot(old_); }

private:
    std::string old_;
};

inline std::string FixturesDir() {
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures").string();
}

}  // namespace datatest

ENGINE_ENUM(datatest::Mode, {"Off", 0}, {"Slow", 1}, {"Fast", 2});
