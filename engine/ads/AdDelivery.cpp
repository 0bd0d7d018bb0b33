/*
 * Runs an answer's work on a new thread, within the call, or from a later Frame that counts its
 * frames down.
 */
#include "engine/ads/AdDelivery.h"

#include "engine/ads/AdAnswer.h"

namespace engine {

void AdDelivery::Deliver(const AdAnswer& when, std::function<void()> work) {
    // A thread takes precedence, whatever Frames says.
    if (when.OnThread)
        threads_.emplace_back(std::move(work));
    else if (when.Frames > 0)
        pending_.push_back({when.Frames, std::move(work)});
    else
        work();
}

void AdDelivery::Frame() {
    std::vector<std::function<void()>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // With Frames at 1 the work runs in the next Frame call, with 3 in the third.
        if (--it->frames > 0) {
            ++it;
            continue;
        }
        due.push_back(std::move(it->work));
        it = pending_.erase(it);
    }
    // Work may deliver more; it joins the list for later frames.
    for (auto& work : due) work();
}

void AdDelivery::JoinThreads() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

}  // namespace engine
