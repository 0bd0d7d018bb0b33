#include "engine/platform/FrameLimiter.h"

#include <chrono>
#include <thread>

namespace engine {

FrameLimiter::FrameLimiter()
    : FrameLimiter(
          [] {
              using namespace std::chrono;
              return duration<double>(steady_clock::now().time_since_epoch()).count();
          },
          [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }) {}

FrameLimiter::FrameLimiter(Clock clock, Sleep sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

double FrameLimiter::EndFrame(int targetFrameRate, bool vsync) {
    double now = clock_();
    if (last_ < 0) {
        // The first frame: nothing to pace against yet.
        last_ = deadline_ = now;
        return 0;
    }
    lastWork_ = now - last_;
    totalWork_ += lastWork_;
    int rate = targetFrameRate > 0 ? targetFrameRate : (vsync ? 0 : kFallbackRate);
    if (rate > 0) {
        double period = 1.0 / rate;
        // Deadlines follow each other a period apart, so the average rate holds even though single waits
        // overshoot; a frame that ran a whole period late starts the count afresh instead of rushing.
        deadline_ += period;
        if (now > deadline_ + period) deadline_ = now;
        if (deadline_ > now) sleep_(deadline_ - now);
        // Short sleeps can end early; the rest is spun off.
        while ((now = clock_()) < deadline_) {
        }
    }
    double frame = now - last_;
    last_ = now;
    if (rate <= 0) deadline_ = now;
    totalFrame_ += frame;
    ++frames_;
    return frame;
}

}  // namespace engine
