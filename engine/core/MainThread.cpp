/*
 * Queues functions from any thread and runs them in posting order on the thread calling Drain.
 */
#include "engine/core/MainThread.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(fn));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(g_mutex);
        if (g_queue.empty()) return;
        work.swap(g_queue);
    }
    // Run with the lock released, so a function may itself Post; that work waits for the next
    // Drain.
    for (auto& fn : work) fn();
}

}  // namespace engine
