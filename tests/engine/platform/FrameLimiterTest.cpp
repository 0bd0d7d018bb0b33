#include <gtest/gtest.h>

#include "engine/platform/FrameLimiter.h"

using namespace engine;

namespace {

// A clock that only moves when the game works or the limiter sleeps.
struct FakeTime {
    double now = 100;
    double slept = 0;
    FrameLimiter Limiter() {
        return FrameLimiter([this] { return now; },
                            [this](double s) {
                                now += s;
                                slept += s;
                            });
    }
};

}  // namespace

TEST(FrameLimiterTest, HoldsTheTargetRateWhateverTheWork) {
    struct Case {
        const char* name;
        int target;
        bool vsync;
        double work;      // seconds the game takes each frame
        double expected;  // seconds a frame
    } cases[] = {
        {"30 fps, light frames", 30, false, 0.004, 1.0 / 30},
        {"60 fps, light frames", 60, true, 0.004, 1.0 / 60},
        {"40 fps over vsync", 40, true, 0.010, 1.0 / 40},
        {"no target, no vsync: the fallback rate", -1, false, 0.002, 1.0 / FrameLimiter::kFallbackRate},
        {"no target with vsync: the swap paces", -1, true, 0.005, 0.005},
        {"frames slower than the target", 60, false, 0.030, 0.030},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTime time;
        FrameLimiter limiter = time.Limiter();
        EXPECT_EQ(limiter.EndFrame(c.target, c.vsync), 0);  // the first frame has nothing before it
        double total = 0;
        const int frames = 120;
        for (int i = 0; i < frames; ++i) {
            time.now += c.work;
            total += limiter.EndFrame(c.target, c.vsync);
        }
        EXPECT_NEAR(total / frames, c.expected, 1e-9);
        EXPECT_NEAR(limiter.meanFrameSeconds(), c.expected, 1e-9);
        EXPECT_NEAR(limiter.meanWorkSeconds(), c.work, 1e-9);
        EXPECT_EQ(limiter.frames(), frames);
    }
}

TEST(FrameLimiterTest, OneLongFrameDoesNotMakeTheNextOnesRush) {
    FakeTime time;
    FrameLimiter limiter = time.Limiter();
    limiter.EndFrame(30, false);
    time.now += 0.5;  // a load, say
    EXPECT_NEAR(limiter.EndFrame(30, false), 0.5, 1e-9);
    // The next frames keep their full period instead of catching up on the lost ones.
    for (int i = 0; i < 5; ++i) {
        time.now += 0.001;
        EXPECT_NEAR(limiter.EndFrame(30, false), 1.0 / 30, 1e-9) << i;
    }
}

TEST(FrameLimiterTest, ShortOversleepsAreMadeUpOnAverage) {
    // Every sleep ends 3 ms late, as coarse timers do: the deadlines stay a period apart.
    double now = 0;
    FrameLimiter limiter([&] { return now; }, [&](double s) { now += s + 0.003; });
    limiter.EndFrame(50, false);
    double start = now;
    for (int i = 0; i < 100; ++i) {
        now += 0.002;
        limiter.EndFrame(50, false);
    }
    EXPECT_NEAR((now - start) / 100, 0.020, 0.0005);
}
