/*
 * Records and logs the game's requests to the system; only the move to the background can go
 * further, through its hook.
 */
#include "engine/core/Platform.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void PlatformSystem::MoveTaskToBack() {
    ++moveTaskToBackRequests_;
    Log::Info("Platform: the app goes to the background");
    // Runs last, after the request is counted and logged.
    if (moveTaskToBackHook_) moveTaskToBackHook_();
}

void PlatformSystem::OpenURL(std::string_view url) {
    openedURLs_.emplace_back(url);
    Log::Info("Platform: open {}", url);
}

void Application::OpenURL(std::string_view url) {
    World::Current().GetSystem<PlatformSystem>().OpenURL(url);
}

}  // namespace engine
