/*
 * Runs coroutines of a component in a World whose frames are stepped by hand, and reads from the
 * marks they leave when each wait ended. StartRoutine runs a routine at once up to its first wait;
 * later calls of World::Frame resume it. Each test gets a fresh world, so frame numbers and clock
 * times start over and the expected marks can be exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Runner : public Behaviour {
public:
    std::vector<std::string> marks;
    bool flag = false;
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }

    Routine Waits() {
        marks.push_back("begin f" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        marks.push_back("next f" + std::to_string(Time::frameCount()));
        co_await WaitFrames{2};
        marks.push_back("frames f" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds{0.1f};
        marks.push_back("seconds f" + std::to_string(Time::frameCount()));
        // The predicate reads flag through this each time it is asked, so a test can set it long
        // after the routine started.
        co_await WaitUntil{[this] { return flag; }};
        marks.push_back("until f" + std::to_string(Time::frameCount()));
    }
    Routine Child() {
        marks.push_back("child begin");
        co_await NextFrame{};
        marks.push_back("child end");
    }
    Routine Parent() {
        co_await Child();
        marks.push_back("parent after child");
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate{};
        marks.push_back("fixed " + std::to_string(fixedSteps));
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        marks.push_back("end of frame f" + std::to_string(Time::frameCount()));
    }
    Routine GameTime() {
        co_await WaitForSeconds{0.05f};
        marks.push_back("game time");
    }
    Routine TenthOfASecond() {
        co_await WaitForSeconds{0.1f};
        marks.push_back("0.1 s");
    }
    Routine RealTime() {
        co_await WaitForSecondsRealtime{0.05f};
        marks.push_back("real time");
    }
    // Marks before it waits, so the count is one at the start plus one for each frame that resumes
    // it.
    Routine Forever() {
        for (;;) {
            marks.push_back("tick");
            co_await NextFrame{};
        }
    }
};
ENGINE_COMPONENT(Runner);

class RoutineTest : public ::testing::Test {
protected:
    World world;
    // Must stay declared after world: members are initialised in order, and this one creates its
    // object there.
    Runner* runner = world.Create("Runner")->AddComponent<Runner>();
};

TEST_F(RoutineTest, EachWaitResumesAtItsFrame) {
    world.Frame(0.02);  // frame 1
    runner->StartRoutine(runner->Waits());
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"begin f1"}));  // ran to its first wait
    // These nine frames end at frame 10. The 0.1 s wait begins at frame 4 (0.08 s) and ends at
    // frame 9 (0.18 s); frame 10 then passes with flag still false, so only frame 11 can leave the
    // last mark.
    for (int i = 0; i < 9; ++i) world.Frame(0.02);
    runner->flag = true;
    world.Frame(0.02);
    EXPECT_EQ(runner->marks,
              (std::vector<std::string>{"begin f1", "next f2", "frames f4", "seconds f9", "until f11"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    runner->StartRoutine(runner->Parent());
    // One frame is enough for both: the parent goes on in the very frame its child ends, not one
    // later.
    world.Frame(0.02);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"child begin", "child end", "parent after child"}));
}

TEST_F(RoutineTest, FixedStepAndEndOfFrameWaits) {
    runner->StartRoutine(runner->Fixed());
    runner->StartRoutine(runner->EndOfFrame());
    world.Frame(0.02);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"fixed 1", "end of frame f1"}));
}

// A game-time wait started inside a fixed step counts from the fixed clock: started at the step at 0.02 s
// (the frame clock already at 0.045 s), 0.1 s runs out in the frame whose time first reaches 0.12 s.
TEST_F(RoutineTest, AGameTimeWaitStartedInAFixedStepCountsFromTheFixedClock) {
    struct Starter : Behaviour {
        Runner* runner = nullptr;
        bool started = false;
        void FixedUpdate() override {
            // The first frame holds two fixed steps; without this guard the second would start
            // another wait.
            if (started) return;
            started = true;
            runner->StartRoutine(runner->TenthOfASecond());
        }
    };
    auto* starter = world.Create("Starter")->AddComponent<Starter>();
    starter->runner = runner;
    world.Frame(0.045);  // fixed steps at 0.02 and 0.04
    world.Frame(0.045);  // 0.09
    EXPECT_TRUE(runner->marks.empty());
    // Counted from the frame clock at 0.045 s, the wait would last until 0.145 s and this frame
    // would come too early, so the mark tells the two clocks apart.
    world.Frame(0.045);  // 0.135: the first frame past 0.02 + 0.1
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"0.1 s"}));
}

TEST_F(RoutineTest, GameTimeHoldsAtScaleZeroWhileRealTimeGoesOn) {
    world.clock().timeScale = 0;
    runner->StartRoutine(runner->GameTime());
    runner->StartRoutine(runner->RealTime());
    // Five frames bring 0.1 s of unscaled time, past the 0.05 s asked for, while game time gains
    // nothing.
    for (int i = 0; i < 5; ++i) world.Frame(0.02);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"real time"}));
    world.clock().timeScale = 1;
    for (int i = 0; i < 5; ++i) world.Frame(0.02);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"real time", "game time"}));
}

TEST_F(RoutineTest, DeactivationStopsForGoodButDisablingDoesNot) {
    runner->StartRoutine(runner->Forever());
    world.Frame(0.02);
    runner->SetEnabled(false);
    world.Frame(0.02);
    // One tick at the start, one in the enabled frame and one in the disabled frame.
    EXPECT_EQ(runner->marks.size(), 3u);
    runner->gameObject()->SetActive(false);
    // Switched back on before the next frame, so a routine merely paused by the deactivation would
    // tick again there.
    runner->gameObject()->SetActive(true);
    world.Frame(0.02);
    EXPECT_EQ(runner->marks.size(), 3u);
}

TEST_F(RoutineTest, StopAllAndDestroyEndRoutines) {
    runner->StartRoutine(runner->Forever());
    RoutineHandle h = runner->StartRoutine(runner->Forever());
    runner->StopRoutine(h);
    world.Frame(0.02);
    // Two ticks from the two starts, then one from the routine that was not stopped: StopRoutine
    // ends only the one its handle names.
    EXPECT_EQ(runner->marks.size(), 3u);
    runner->StopAllRoutines();
    world.Frame(0.02);
    EXPECT_EQ(runner->marks.size(), 3u);
    runner->StartRoutine(runner->Forever());
    world.Destroy(runner->gameObject());
    world.Frame(0.02);
    world.Frame(0.02);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectStartsNothingAndWarns) {
    runner->gameObject()->SetActive(false);
    LogCapture log;
    RoutineHandle h = runner->StartRoutine(runner->Forever());
    EXPECT_FALSE(h.valid());
    // Calling Forever() only makes the routine; its body runs from StartRoutine, so a refused
    // start leaves not even the first tick.
    EXPECT_TRUE(runner->marks.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
