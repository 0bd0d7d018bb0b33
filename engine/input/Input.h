// Static facades over the current world's input and device profile.
#pragma once
#include <string_view>

#include "engine/input/InputSystem.h"

namespace engine {

class Input {
public:
    static bool GetKey(KeyCode key) { return Sys().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return Sys().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return Sys().GetKeyUp(key); }
    static bool anyKey() { return Sys().anyKey(); }
    static bool anyKeyDown() { return Sys().anyKeyDown(); }

    // Named inputs of the key map; an unknown name reads 0 / false (logged once).
    static float GetAxis(std::string_view name) { return Sys().GetAxis(name); }
    static float GetAxisRaw(std::string_view name) { return Sys().GetAxisRaw(name); }
    static bool GetButton(std::string_view name) { return Sys().GetButton(name); }
    static bool GetButtonDown(std::string_view name) { return Sys().GetButtonDown(name); }
    static bool GetButtonUp(std::string_view name) { return Sys().GetButtonUp(name); }

    static bool GetMouseButton(int button) { return Sys().GetKey(MouseButtonKey(button)); }
    static bool GetMouseButtonDown(int button) { return Sys().GetKeyDown(MouseButtonKey(button)); }
    static bool GetMouseButtonUp(int button) { return Sys().GetKeyUp(MouseButtonKey(button)); }
    // Pixels, origin bottom-left.
    static Vector3 mousePosition() {
        Vector2 p = Sys().mousePosition();
        return {p.x, p.y, 0};
    }
    static bool mousePresent() { return Sys().mousePresent(); }
    static Vector2 mouseScrollDelta() { return Sys().mouseScrollDelta(); }

    static int touchCount() { return Sys().touchCount(); }
    static const Touch& GetTouch(int index) { return Sys().GetTouch(index); }
    static bool touchSupported() { return Sys().device().touchSupported; }
    // Gravity in g; zero without an accelerometer.
    static Vector3 acceleration() { return Sys().acceleration(); }

private:
    static InputSystem& Sys() { return World::Current().GetSystem<InputSystem>(); }
};

class Screen {
public:
    static int width() { return Sys().device().screenWidth; }
    static int height() { return Sys().device().screenHeight; }
    static float dpi() { return Sys().device().dpi; }
    // Pixels, origin bottom-left; the whole screen unless the profile narrows it.
    static Rect safeArea() { return Sys().safeArea(); }

private:
    static InputSystem& Sys() { return World::Current().GetSystem<InputSystem>(); }
};

class SystemInfo {
public:
    static const std::string& operatingSystem() {
        return World::Current().GetSystem<InputSystem>().device().operatingSystem;
    }
    // The platform's query can fail: false, with an empty text, when it does.
    static bool TryGetOperatingSystem(std::string& out) {
        const DeviceProfile& d = World::Current().GetSystem<InputSystem>().device();
        out = d.operatingSystemUnreadable ? std::string() : d.operatingSystem;
        return !d.operatingSystemUnreadable;
    }
};

// What kind of build runs where: the game's desktop and touch choices derive from it.
class Device {
public:
    static DeviceProfile& profile() { return World::Current().GetSystem<InputSystem>().device(); }
    static bool isDesktop() { return profile().isDesktop; }
    static bool touchSupported() { return profile().touchSupported; }
    static const std::string& appVersion() { return profile().appVersion; }
};

}  // namespace engine
