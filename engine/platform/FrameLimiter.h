// Paces the desktop loop: a frame every 1/targetFrameRate seconds, or as the display's vertical sync
// paces the swaps when the target is -1 (with no sync, at the fallback rate rather than as fast as the
// processor allows). The clock and the wait are injectable, so tests run without waiting.
#pragma once
#include <functional>

namespace engine {

class FrameLimiter {
public:
    using Clock = std::function<double()>;      // seconds, steadily increasing
    using Sleep = std::function<void(double)>;  // waits about that many seconds
    static constexpr int kFallbackRate = 60;

    FrameLimiter();
    FrameLimiter(Clock clock, Sleep sleep);

    // Called once per frame after the swap: waits for the frame's turn and returns the real seconds since
    // the previous call, the next frame's delta time.
    double EndFrame(int targetFrameRate, bool vsync);

    // Seconds from the previous call's return to this call: the frame's own work, waits excluded.
    double lastWorkSeconds() const { return lastWork_; }
    double meanWorkSeconds() const { return frames_ > 0 ? totalWork_ / frames_ : 0; }
    double meanFrameSeconds() const { return frames_ > 0 ? totalFrame_ / frames_ : 0; }
    long long frames() const { return frames_; }

private:
    Clock clock_;
    Sleep sleep_;
    double last_ = -1;      // when the previous frame ended
    double deadline_ = -1;  // when the coming frame may end
    double lastWork_ = 0, totalWork_ = 0, totalFrame_ = 0;
    long long frames_ = 0;
};

}  // namespace engine
