// Posting on behalf of an owner that may be gone by the next frame start, such as a component waiting for
// an SDK's answer: work posted through the guard's tokens runs only while the guard lives.
#pragma once
#include <functional>
#include <memory>

namespace engine {

class MainThreadGuard {
public:
    // The handle other threads keep: copying, posting through and destroying a token is safe on any
    // thread. It holds no reference to the owner, only the knowledge of whether the guard still lives.
    class Token {
    public:
        Token() = default;
        // Runs fn on the main thread at the next frame start, if the guard still lives then. fn is
        // destroyed on the main thread, run or not.
        void Post(std::function<void()> fn) const;

    private:
        friend class MainThreadGuard;
        explicit Token(std::weak_ptr<const char> alive) : alive_(std::move(alive)) {}
        std::weak_ptr<const char> alive_;
    };

    MainThreadGuard() : alive_(std::make_shared<const char>(0)) {}
    MainThreadGuard(const MainThreadGuard&) = delete;
    MainThreadGuard& operator=(const MainThreadGuard&) = delete;

    // On the main thread.
    Token token() const { return Token(alive_); }
    // Drops the work posted so far and not yet run; tokens handed out before post into nothing from now on.
    void Revoke() { alive_ = std::make_shared<const char>(0); }

private:
    std::shared_ptr<const char> alive_;
};

}  // namespace engine
