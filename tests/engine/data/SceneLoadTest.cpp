/*
 * Loads scenes both at once and spread over frames, and judges each load by what it leaves behind:
 * the objects the world can find, the active scene, the logged errors and the order of lifecycle
 * events. Those events are read from the shared Events() list, which is emptied before each test
 * and again before a step whose events are to be measured alone. Loads start through
 * SceneManager's static calls, which act on the current world; an asynchronous load moves on as
 * the test runs that world's frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "tests/engine/data/Probe.h"

using namespace engine;
using datatest::Events;
using datatest::Probe;

namespace {

class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override { Events().clear(); }
    size_t CountOf(const std::string& event) const {
        return std::count(Events().begin(), Events().end(), event);
    }
    // An event that was never recorded gets the index Events().size(), so an index below the size
    // proves that it happened.
    size_t IndexOf(const std::string& event) const {
        return std::find(Events().begin(), Events().end(), event) - Events().begin();
    }

    // Members are built in this order and destroyed in reverse, so the content root covers the
    // whole life of the world.
    datatest::ContentRootScope root{datatest::FixturesDir()};
    World world;
};

TEST_F(SceneLoadTest, LoadSceneByNameOrIndexReplacesTheCurrentOneOldDestroyedFirst) {
    LogCapture log;
    GameObject* stray = world.Create("Stray");  // made before any load: part of the scene being replaced
    // The Ref can still be tested after the load; the raw pointer must not be used once its object
    // is gone.
    Ref<GameObject> strayRef = stray;
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    EXPECT_FALSE(strayRef);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    ASSERT_NE(world.Find("A"), nullptr);

    world.Frame(0.02);
    // The list is compared whole after the next load, so the first scene's own events have to go
    // first.
    Events().clear();
    ASSERT_TRUE(SceneManager::LoadScene(1));
    EXPECT_EQ(world.Find("A"), nullptr);
    ASSERT_NE(world.Find("B"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    // No frame has run since the call, so all three events happened inside LoadScene itself.
    EXPECT_EQ(Events(), (std::vector<std::string>{"first.OnDestroy", "second.Awake", "second.OnEnable"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // The same scene again: a fresh copy replaces the old one.
    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    std::vector<Probe*> probes = world.FindObjectsOfType<Probe>(true);
    EXPECT_EQ(probes.size(), 1u);
}

TEST_F(SceneLoadTest, UnknownScenesAreErrorsAndChangeNothing) {
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    // Three failed calls, three errors: an unknown name, an index past the three scenes in the
    // build, and an unknown name loaded asynchronously, which gives null and no operation to wait
    // on.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene(9));
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene named 'Nowhere'"));
    EXPECT_NE(world.Find("A"), nullptr);
}

TEST_F(SceneLoadTest, AsyncLoadBuildsOverFramesAndHoldsAtNineTenthsUntilActivationIsAllowed) {
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    world.Frame(0.02);
    auto& scenes = world.GetSystem<SceneSystem>();
    scenes.SetObjectsPerFrame(4);  // Big has 20 objects: five frames
    auto op = SceneManager::LoadSceneAsync("Big");
    ASSERT_NE(op, nullptr);
    // This has to be set before the frame that finishes the build, as a load left alone activates
    // in that same frame.
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        world.Frame(0.02);
        progress.push_back(op->progress());
    }
    // Building fills the first nine tenths: after n frames 4n of the 20 objects exist, so progress
    // is 0.9 * 4n / 20, which is 0.18 more each frame.
    EXPECT_THAT(progress, ::testing::Pointwise(::testing::FloatEq(), {0.18f, 0.36f, 0.54f, 0.72f, 0.9f}));
    for (int i = 0; i < 3; ++i) world.Frame(0.02);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // Built but asleep; the old scene runs on.
    EXPECT_NE(world.Find("A"), nullptr);
    EXPECT_EQ(world.Find("R0"), nullptr);
    EXPECT_EQ(CountOf("big0.Awake"), 0u);
    EXPECT_GT(CountOf("first.Update"), 0u);

    // With the earlier updates cleared, the zero count of first.Update below speaks for the
    // activation frame alone.
    Events().clear();
    op->allowSceneActivation = true;
    world.Frame(0.02);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(world.Find("A"), nullptr);
    ASSERT_NE(world.Find("R3/C3"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Big");
    // Old scene gone before the new one wakes; roots wake in file order and start before their first update.
    ASSERT_LT(IndexOf("first.OnDestroy"), Events().size());
    EXPECT_LT(IndexOf("first.OnDestroy"), IndexOf("big0.Awake"));
    EXPECT_LT(IndexOf("big0.Awake"), IndexOf("big1.Awake"));
    EXPECT_LT(IndexOf("big3.Awake"), IndexOf("big0.Start"));
    EXPECT_LT(IndexOf("big0.Start"), IndexOf("big0.Update"));
    EXPECT_EQ(CountOf("first.Update"), 0u);
    // The clock restarts at activation: 0 in that frame, 0.02 after the next.
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
    world.Frame(0.02);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.02f, 1e-6f);
}

TEST_F(SceneLoadTest, HighPriorityBuildsMoreObjectsPerFrame) {
    auto& scenes = world.GetSystem<SceneSystem>();
    // With 4 objects as the normal rate, low priority builds 1 in a frame and high priority 16.
    // High therefore stands at 0.72 after one frame, then builds the last 4 and activates in the
    // second.
    scenes.SetObjectsPerFrame(4);
    auto low = SceneManager::LoadSceneAsync("Big");
    ASSERT_NE(low, nullptr);
    low->priority = LoadPriority::Low;
    world.Frame(0.02);
    EXPECT_FLOAT_EQ(low->progress(), 0.9f * 1 / 20);

    World other;
    other.GetSystem<SceneSystem>().SetObjectsPerFrame(4);
    auto high = SceneManager::LoadSceneAsync("Big");
    high->priority = LoadPriority::High;
    other.Frame(0.02);
    EXPECT_FLOAT_EQ(high->progress(), 0.9f * 16 / 20);
    other.Frame(0.02);
    EXPECT_TRUE(high->isDone());
    // The static calls have been going to the second world; the fixture's world becomes current
    // again before that one is destroyed at the end of the scope.
    world.MakeCurrent();
}

}  // namespace
