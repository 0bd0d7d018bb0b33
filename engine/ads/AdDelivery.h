// When a scripted network's answers happen: within the call, some frames later, or on a thread of their
// own. The work itself only calls the caller's callbacks, which post to the main thread.
#pragma once
#include <functional>
#include <thread>
#include <vector>

namespace engine {

struct AdAnswer;

class AdDelivery {
public:
    AdDelivery() = default;
    AdDelivery(const AdDelivery&) = delete;
    AdDelivery& operator=(const AdDelivery&) = delete;
    ~AdDelivery() { JoinThreads(); }

    void Deliver(const AdAnswer& when, std::function<void()> work);
    // Once per frame: the work whose frames have run out, in the order it was delivered.
    void Frame();
    // Waits for every answer given on a thread of its own so far.
    void JoinThreads();
    size_t Waiting() const { return pending_.size(); }

private:
    struct Pending {
        int frames;
        std::function<void()> work;
    };
    std::vector<Pending> pending_;
    std::vector<std::thread> threads_;
};

}  // namespace engine
