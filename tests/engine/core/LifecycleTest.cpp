/*
 * Pins down the order in which component callbacks run, when destruction takes effect and how the
 * clock turns frames into fixed steps. World::Frame advances one frame; in the expected logs Start
 * comes first, then the fixed steps, then Update. Recorder writes its label and the callback's
 * name to g_events, which the fixture clears before each test and many tests clear again once
 * their setup is done. Tests that need counts or times rather than an order use small local
 * behaviours.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/CaseNames.h"

using namespace engine;

namespace {

// Shared by all recorders and longer lived than any test's World, so SetUp has to clear it.
std::vector<std::string> g_events;

class Recorder : public Behaviour {
public:
    // A "?" in a log means that a callback ran before the label was set.
    std::string Label = "?";
    template <class V>
    void Fields(V& v) {
        v("Label", Label);
    }
    void Awake() override { g_events.push_back(Label + ".Awake"); }
    void OnEnable() override { g_events.push_back(Label + ".OnEnable"); }
    void Start() override { g_events.push_back(Label + ".Start"); }
    void Update() override { g_events.push_back(Label + ".Update"); }
    void FixedUpdate() override { g_events.push_back(Label + ".FixedUpdate"); }
    void OnDisable() override { g_events.push_back(Label + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(Label + ".OnDestroy"); }
};
ENGINE_COMPONENT(Recorder);

// Overrides nothing, so its callback mask should be empty.
class Idle : public Behaviour {};
ENGINE_COMPONENT(Idle);

// Leaves the object's active flag as it found it. On an active object Awake and OnEnable run
// inside the second SetActive, so callers that only want later events clear g_events afterwards.
// On an inactive one nothing is logged until the caller switches it on.
Recorder* AddRecorder(GameObject* go, const std::string& label) {
    // Added while inactive so that the label is set before Awake.
    bool was = go->activeSelf();
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->Label = label;
    go->SetActive(was);
    return r;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    World world;
};

TEST_F(LifecycleTest, ComponentsAwakeAndEnableInOrderParentFirstAndStartBeforeFirstUpdate) {
    GameObject* root = world.Create("Root");
    // Kept off while the tree is built, so that a single SetActive wakes all three components and
    // their order can be compared.
    root->SetActive(false);
    GameObject* child = world.Create("Child", root->transform());
    AddRecorder(root, "A");
    AddRecorder(root, "B");
    AddRecorder(child, "C");
    EXPECT_TRUE(g_events.empty());
    root->SetActive(true);
    // Each component is woken and enabled before the next one is touched; there is no separate
    // pass for OnEnable.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake",
                                                  "C.OnEnable"}));
    g_events.clear();
    // A frame of 0.02 s holds exactly one fixed step. All the Starts come before the first
    // FixedUpdate.
    world.Frame(0.02);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"A.Start", "B.Start", "C.Start", "A.FixedUpdate", "B.FixedUpdate",
                                        "C.FixedUpdate", "A.Update", "B.Update", "C.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectRunsNothingUntilActivatedAndAwakeRunsOnce) {
    GameObject* go = world.Create("Go");
    go->SetActive(false);
    AddRecorder(go, "R");
    go->SetActive(false);
    world.Frame(0.1);
    EXPECT_TRUE(g_events.empty());
    go->SetActive(true);
    // Going off and on again repeats OnEnable but not Awake.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.OnDisable", "R.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotEnableOrUpdate) {
    GameObject* go = world.Create("Go");
    go->SetActive(false);
    Recorder* r = AddRecorder(go, "R");
    go->SetActive(false);
    r->SetEnabled(false);
    go->SetActive(true);
    world.Frame(0.02);
    // Awake depends on the object being active; the enabled flag holds back OnEnable and what
    // follows. Start is still owed and runs in the first frame after enabling.
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.Awake"}));
    g_events.clear();
    r->SetEnabled(true);
    world.Frame(0.02);
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.OnEnable", "R.Start", "R.FixedUpdate", "R.Update"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisablesAndBackEnables) {
    GameObject* off = world.Create("Off");
    off->SetActive(false);
    GameObject* go = world.Create("Go");
    AddRecorder(go, "R");
    g_events.clear();
    // The object's own flag is not touched: an inactive parent is enough to disable its
    // components. Going back to no parent enables them without a second Awake.
    go->transform()->SetParent(off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    go->transform()->SetParent(nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.OnDisable", "R.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheStageEndAndRefsThenReadNull) {
    struct Killer : Behaviour {
        Ref<GameObject> victim;
        bool sawAlive = false;
        void Update() override {
            // The killer outlives its victim, so later updates would find the reference null.
            if (!victim) return;
            Destroy(victim.get());
            sawAlive = static_cast<bool>(victim);  // still readable in the same stage
        }
    };
    GameObject* victim = world.Create("Victim");
    GameObject* child = world.Create("Child", victim->transform());
    AddRecorder(victim, "V");
    // Held to show that destroying an object takes its children with it.
    Ref<GameObject> childRef(child);
    auto* k = world.Create("Killer")->AddComponent<Killer>();
    k->victim = victim;
    // Drops the Awake and OnEnable that AddRecorder caused.
    g_events.clear();
    world.Frame(0.02);
    EXPECT_TRUE(k->sawAlive);
    EXPECT_FALSE(k->victim);
    EXPECT_FALSE(childRef);
    // The reference reads null, yet still tells that its target was destroyed.
    EXPECT_TRUE(k->victim.wasDestroyed());
    EXPECT_EQ(g_events, (std::vector<std::string>{"V.Start", "V.FixedUpdate", "V.Update", "V.OnDisable",
                                                  "V.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* go = world.Create("Go");
    Ref<GameObject> ref(go);
    world.Destroy(go, 0.5f);
    // 24 frames of 0.02 s make 0.48 s, just short of the delay. Two more reach 0.52 s, so the
    // result does not hang on how the sum rounds at exactly 0.5 s.
    for (int i = 0; i < 24; ++i) world.Frame(0.02);
    EXPECT_TRUE(ref);
    world.Frame(0.02);
    world.Frame(0.02);
    EXPECT_FALSE(ref);
}

// Asked inside a fixed step, a delay counts on the fixed clock: 0.1 s after the step at 0.02 s is the step
// at 0.12 s, whatever the frames (0.045 s here, so the frame clock runs ahead of the fixed one).
TEST_F(LifecycleTest, ADelayedDestroyAskedInAFixedStepCountsOnTheFixedClock) {
    // The time is kept outside the component: it is freed once destroyed.
    static double destroyedAt;
    // A static keeps its value when the test is repeated in one process, so it is reset here. No
    // step time is negative, so -1 means not destroyed yet.
    destroyedAt = -1;
    struct Doomed : Behaviour {
        void OnDestroy() override { destroyedAt = Time::timeAsDouble(); }
    };
    struct Killer : Behaviour {
        Ref<GameObject> victim;
        std::vector<double> sawAlive;  // fixed times of the steps that saw the victim
        void FixedUpdate() override {
            if (victim) sawAlive.push_back(Time::timeAsDouble());
            // True only in the first step, at 0.02 s: while the victim lives each step adds an
            // entry, so the request is made once.
            if (sawAlive.size() == 1) world().Destroy(victim.get(), 0.1f);
        }
    };
    GameObject* victim = world.Create("Victim");
    victim->AddComponent<Doomed>();
    auto* killer = world.Create("Killer")->AddComponent<Killer>();
    killer->victim = victim;
    // Eight frames make 0.36 s, well past the expected end at 0.12 s. The first frame already
    // holds two steps, at 0.02 s and 0.04 s.
    for (int i = 0; i < 8; ++i) world.Frame(0.045);
    ASSERT_FALSE(killer->victim);
    // Gone at the first stage end of the step at 0.12 s, before its FixedUpdate.
    ASSERT_EQ(killer->sawAlive.size(), 5u) << "the steps from 0.02 s to 0.10 s";
    EXPECT_NEAR(killer->sawAlive.back(), 0.10, 1e-9);
    EXPECT_NEAR(destroyedAt, 0.12, 1e-9);
}

TEST_F(LifecycleTest, DestroyImmediateRunsCallbacksInsideTheCall) {
    GameObject* go = world.Create("Go");
    AddRecorder(go, "R");
    Ref<GameObject> ref(go);
    g_events.clear();
    // No frame follows: the reference and the log are read straight after the call.
    world.DestroyImmediate(go);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.OnDisable", "R.OnDestroy"}));
}

TEST_F(LifecycleTest, BehaviourAddedDuringUpdateJoinsFromTheNextStage) {
    struct Spawner : Behaviour {
        int spawned = 0;
        void Update() override {
            // Only the first Update adds a recorder. It wakes at once inside AddRecorder, but the
            // Update pass under way does not reach it, and its Start waits for the next frame.
            if (spawned++ == 0) AddRecorder(gameObject(), "New");
        }
    };
    world.Create("S")->AddComponent<Spawner>();
    world.Frame(0.02);
    EXPECT_EQ(g_events, (std::vector<std::string>{"New.Awake", "New.OnEnable"}));
    g_events.clear();
    world.Frame(0.02);
    EXPECT_EQ(g_events, (std::vector<std::string>{"New.Start", "New.FixedUpdate", "New.Update"}));
}

TEST_F(LifecycleTest, OnlyOverriddenCallbacksAreListed) {
    // The mask has a bit for each callback a type overrides. Recorder has no LateUpdate, so that
    // bit must stay clear.
    EXPECT_EQ(TypeOf<Idle>().callbacks, 0u);
    uint32_t bits = TypeOf<Recorder>().callbacks;
    EXPECT_TRUE(bits & kCallUpdate);
    EXPECT_TRUE(bits & kCallFixedUpdate);
    EXPECT_FALSE(bits & kCallLateUpdate);
    EXPECT_EQ(TypeRegistry::Find("Recorder"), &TypeOf<Recorder>());
}

struct StepCase {
    double frameDt;
    double timeScale;
    int frames;
    long long expectedSteps;
};

class FixedStepCount : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepCount, MatchesTheScaledClock) {
    struct Counter : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    const StepCase& c = GetParam();
    World world;
    auto* counter = world.Create("C")->AddComponent<Counter>();
    world.clock().timeScale = c.timeScale;
    for (int i = 0; i < c.frames; ++i) world.Frame(c.frameDt);
    EXPECT_EQ(counter->steps, c.expectedSteps);
    // The calls a component received and the clock's own count have to agree.
    EXPECT_EQ(world.clock().fixedStepCount, c.expectedSteps);
}

// Time left over is carried to the next frame: two frames of 0.05 s give 2 steps and then 3, not 2
// and 2.
INSTANTIATE_TEST_SUITE_P(Frames, FixedStepCount,
                         ::testing::Values(StepCase{0.02, 1, 10, 10}, StepCase{0.01, 1, 10, 5},
                                           StepCase{0.05, 1, 2, 5}, StepCase{0.02, 0, 50, 0},
                                           StepCase{0.02, 0.5, 10, 5}, StepCase{0.02, 2, 10, 20},
                                           // A one-second hitch is capped at 0.16 s: eight steps, not fifty.
                                           StepCase{1.0, 1, 1, 8}),
                         [](const auto& info) {
                             const StepCase& c = info.param;
                             char text[64];
                             std::snprintf(text, sizeof text, "dt %g frames %d scale %g", c.frameDt, c.frames,
                                           c.timeScale);
                             // The text holds spaces and dots, which gtest does not allow in a
                             // parameter name, so CaseName turns it into one.
                             return testsupport::CaseName(info.index, text);
                         });

TEST(TimeTest, TimeScaleZeroStopsGameTimeButUpdatesGoOn) {
    struct Probe : Behaviour {
        int updates = 0;
        // Starts at -1 so that the 0 expected later must come from an Update.
        float lastDelta = -1;
        float fixedDelta = -1;
        void Update() override {
            ++updates;
            lastDelta = Time::deltaTime();
        }
        void FixedUpdate() override { fixedDelta = Time::deltaTime(); }
    };
    World world;
    auto* p = world.Create("P")->AddComponent<Probe>();
    world.Frame(0.05);
    EXPECT_FLOAT_EQ(p->fixedDelta, 0.02f);  // inside a fixed step deltaTime reads the fixed step
    EXPECT_FLOAT_EQ(p->lastDelta, 0.05f);
    Time::SetTimeScale(0);
    double before = world.clock().time;
    world.Frame(0.05);
    // The second frame still updates although game time stands still. Real time ignores the scale
    // and reaches 0.05 + 0.05 = 0.1 s.
    EXPECT_EQ(p->updates, 2);
    EXPECT_EQ(p->lastDelta, 0.0f);
    EXPECT_EQ(world.clock().time, before);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.1f, 1e-6);
}

}  // namespace
