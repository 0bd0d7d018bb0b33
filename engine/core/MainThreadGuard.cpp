#include "engine/core/MainThreadGuard.h"

#include "engine/core/MainThread.h"

namespace engine {

void MainThreadGuard::Token::Post(std::function<void()> fn) const {
    MainThread::Post([alive = alive_, fn = std::move(fn)] {
        // Locked on the main thread only, where the guard is also destroyed: it cannot go while fn runs.
        if (alive.lock()) fn();
    });
}

}  // namespace engine
