// The loader scene: the main scene comes in behind the thumb, at once when it may, else when it is all
// but loaded or after 15 s of frame time, whichever comes first.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Paths.h"
#include "engine/core/Platform.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "shell/Preloader.h"

using namespace engine;

namespace {

// The content root of the loader's fixture for the test's lifetime.
class LoaderContent {
public:
    LoaderContent() : old_(Paths::ContentRoot()) {
        Paths::SetContentRoot(
            (std::filesystem::path(__FILE__).parent_path() / "fixtures" / "loader").string());
    }
    ~LoaderContent() { Paths::SetContentRoot(old_); }

private:
    std::string old_;
};

class PreloaderTest : public ::testing::Test {
protected:
    // One object a frame at normal priority: four at the high priority the loader asks for, so the
    // hundred objects of the main scene take 25 frames.
    void Load(bool allowActivation, bool desktop = true) {
        world.GetSystem<InputSystem>().device().isDesktop = desktop;
        world.GetSystem<SceneSystem>().SetObjectsPerFrame(1);
        ASSERT_TRUE(world.GetSystem<SceneSystem>().LoadScene("Loader"));
        loader = world.FindObjectOfType<Preloader>();
        ASSERT_NE(loader, nullptr);
        loader->AllowSceneActivation = allowActivation;
    }
    float ThumbX() const { return loader->Thumb->position().x; }
    bool InMain() const { return SceneManager::GetActiveScene().name == "Main"; }
    float ExpectedThumb() const { return Mathf::Lerp(-100.0f, 300.0f, loader->AsyncOP()->progress()); }

    LoaderContent content;
    World world;
    Preloader* loader = nullptr;
};

TEST_F(PreloaderTest, AllowedToSwitchTheThumbFollowsTheLoadAndNoTimeOutCounts) {
    Load(true);
    world.Frame(0.1);
    ASSERT_EQ(loader->Loading(), 1);
    ASSERT_NE(loader->AsyncOP(), nullptr) << "the first late step starts the load";
    EXPECT_EQ(loader->AsyncOP()->priority, LoadPriority::High);
    EXPECT_TRUE(loader->AsyncOP()->allowSceneActivation);
    EXPECT_FLOAT_EQ(ThumbX(), -100) << "the thumb starts at its minimum";
    EXPECT_FLOAT_EQ(loader->Thumb->position().y, 7) << "only x moves";
    for (int i = 0; i < 10; ++i) {
        world.Frame(0.1);
        EXPECT_FLOAT_EQ(ThumbX(), ExpectedThumb());
    }
    EXPECT_GT(ThumbX(), -100);
    EXPECT_FLOAT_EQ(loader->Timer(), Preloader::ActivationTimeOut);
    Ref<GameObject> loaderObject = loader->gameObject();
    for (int i = 0; i < 30 && !InMain(); ++i) world.Frame(0.1);
    EXPECT_TRUE(InMain());
    EXPECT_FALSE(loaderObject) << "the main scene replaces the loader";
    EXPECT_NE(world.Find("Item099"), nullptr);
}

TEST_F(PreloaderTest, HeldBackItSwitchesOnceTheLoadIsAllButDone) {
    Load(false);
    world.Frame(0.05);
    AsyncOperation* op = loader->AsyncOP();
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->allowSceneActivation);
    while (op->progress() < Preloader::ProgressHeld) {
        world.Frame(0.05);
        if (op->progress() >= Preloader::ProgressHeld) break;
        ASSERT_EQ(loader->Loading(), 1);
        EXPECT_FLOAT_EQ(ThumbX(), ExpectedThumb());
    }
    EXPECT_FLOAT_EQ(ThumbX(), 300) << "at 0.89 the thumb jumps to its end";
    EXPECT_EQ(loader->Loading(), -1);
    EXPECT_TRUE(op->allowSceneActivation);
    // Counted from the second step, in the 24 frames below 0.89: the 25th of building reaches 0.9.
    EXPECT_NEAR(loader->Timer(), 15 - 24 * 0.05f, 1e-4);
    world.Frame(0.05);
    EXPECT_TRUE(InMain());
}

TEST_F(PreloaderTest, AStalledLoadIsLetThroughAfterFifteenSecondsOfScaledFrameTimeAndOnlyOnce) {
    Load(false);
    Time::SetTimeScale(10);  // a second of frame time a frame
    world.Frame(0.1);
    EXPECT_FLOAT_EQ(loader->Timer(), 15) << "the first step only starts the load";
    AsyncOperation* op = loader->AsyncOP();
    for (int i = 0; i < 14; ++i) world.Frame(0.1);
    EXPECT_EQ(loader->Loading(), 1);
    EXPECT_NEAR(loader->Timer(), 1, 1e-4);
    EXPECT_FALSE(op->allowSceneActivation);
    world.Frame(0.1);
    EXPECT_EQ(loader->Loading(), 2);
    EXPECT_TRUE(op->allowSceneActivation) << "the time-out lets the switch through";
    ASSERT_LT(op->progress(), Preloader::ProgressHeld);

    // Suppose the engine still held it back: reaching 0.89 asks nothing more.
    op->allowSceneActivation = false;
    while (op->progress() < Preloader::ProgressHeld) {
        world.Frame(0.1);
        if (op->progress() < Preloader::ProgressHeld) {
            EXPECT_FLOAT_EQ(ThumbX(), ExpectedThumb());
        }
    }
    EXPECT_EQ(loader->Loading(), -1);
    EXPECT_FLOAT_EQ(ThumbX(), 300);
    EXPECT_FALSE(op->allowSceneActivation) << "no second request";
    world.Frame(0.1);
    EXPECT_FALSE(InMain());
}

TEST_F(PreloaderTest, APhoneNeverSleepsWhileADesktopKeepsItsOwnSetting) {
    struct Case {
        const char* name;
        bool desktop;
        int sleepTimeout;
    } cases[] = {{"phone", false, PlatformSystem::NeverSleep},
                 {"desktop", true, PlatformSystem::SystemSetting}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World own;
        own.GetSystem<InputSystem>().device().isDesktop = c.desktop;
        ASSERT_TRUE(own.GetSystem<SceneSystem>().LoadScene("Loader"));
        EXPECT_EQ(Platform::System().sleepTimeout(), c.sleepTimeout);
        EXPECT_TRUE(Platform::System().compensateSensors());
        own.Shutdown();
    }
}

}  // namespace
