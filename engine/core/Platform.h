// What the game asks of the operating system beyond the window: sending the app to the background, the
// screen's sleep time-out, the sensors' turn with the screen and opening an address. The asks are
// recorded (tests read them); the desktop window may act on them through a hook.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class PlatformSystem final : public WorldSystem {
public:
    explicit PlatformSystem(World&) {}

    // The phone's "move task to back": the app leaves the screen and keeps running.
    void MoveTaskToBack();
    int moveTaskToBackRequests() const { return moveTaskToBackRequests_; }
    // Set by the desktop window (to iconify itself); nothing else happens without one.
    void SetMoveTaskToBackHook(std::function<void()> hook) { moveTaskToBackHook_ = std::move(hook); }

    // The screen's sleep time-out: seconds, or one of the two special values.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;  // as the device has it; nobody asked
    void SetSleepTimeout(int value) { sleepTimeout_ = value; }
    int sleepTimeout() const { return sleepTimeout_; }
    // The accelerometer's axes follow the screen's orientation.
    void SetCompensateSensors(bool value) { compensateSensors_ = value; }
    bool compensateSensors() const { return compensateSensors_; }

    // An address handed to the system to open (the store page): recorded and logged; nothing is launched.
    void OpenURL(std::string_view url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

private:
    std::vector<std::string> openedURLs_;
    int sleepTimeout_ = SystemSetting;
    bool compensateSensors_ = false;
    int moveTaskToBackRequests_ = 0;
    std::function<void()> moveTaskToBackHook_;
};

class Platform {
public:
    static void MoveTaskToBack() { World::Current().GetSystem<PlatformSystem>().MoveTaskToBack(); }
    static PlatformSystem& System() { return World::Current().GetSystem<PlatformSystem>(); }
};

}  // namespace engine
