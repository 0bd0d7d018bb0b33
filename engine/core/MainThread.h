// Work posted from other threads (SDK callbacks), run at the start of the next frame in posting order.
#pragma once
#include <functional>

namespace engine {

class MainThread {
public:
    static void Post(std::function<void()> fn);
    // Runs everything posted so far; the world calls it at each frame start.
    static void Drain();
};

}  // namespace engine
