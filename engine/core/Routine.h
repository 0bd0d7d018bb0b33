// Routines: staged work owned by a behaviour, written as C++20 coroutines.
//
//   Routine Door::Open() {
//       co_await WaitForSeconds{0.5f};
//       co_await WaitUntil{[this] { return unlocked; }};
//       co_await Slide();  // another routine, awaited to its end
//   }
//   StartRoutine(Open());
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

struct WaitForSeconds {  // game time; held while the time scale is 0
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitFrames {
    int frames;
};
struct NextFrame {};
struct WaitForFixedUpdate {};  // the next fixed step, after its physics events
struct WaitForEndOfFrame {};
struct WaitUntil {  // tested at once, then once a frame
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

struct RoutineState;

struct RoutineWait {
    enum class Kind { None, Frames, GameTime, RealTime, FixedStep, EndOfFrame, Condition, Child };
    Kind kind = Kind::None;
    long long frame = 0;  // resume at the routine stage of this frame
    double until = 0;
    std::function<bool()> condition;
    bool negate = false;
    RoutineState* child = nullptr;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Awaiter {
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        RoutineWait wait;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(WaitFrames w);
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(WaitForFixedUpdate);
        Awaiter await_transform(WaitForEndOfFrame);
        Awaiter await_transform(WaitUntil w);
        Awaiter await_transform(WaitWhile w);
        Awaiter await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

struct RoutineHandle {
    uint64_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

}  // namespace engine
