#include "engine/core/Platform.h"

#include "engine/core/Log.h"

namespace engine {

void PlatformSystem::MoveTaskToBack() {
    ++moveTaskToBackRequests_;
    Log::Info("Platform: the app goes to the background");
    if (moveTaskToBackHook_) moveTaskToBackHook_();
}

}  // namespace engine
