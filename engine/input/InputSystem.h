// Keys, named axes, mouse, touches, accelerometer and the device profile of one world. The window (or a
// test, through ScriptedInput) writes the raw state at any time; BeginFrame samples it once per frame, so
// edges hold for the whole frame, fixed steps included.
#pragma once
#include <bitset>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "engine/input/KeyMap.h"
#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position;       // pixels, origin bottom-left
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
    int tapCount = 0;
};

// Set by tests and the headless runner, filled by the desktop window.
struct DeviceProfile {
    int screenWidth = 1280;
    int screenHeight = 720;
    Rect safeArea;  // pixels, origin bottom-left; empty means the whole screen
    float dpi = 96;
    bool isDesktop = true;
    bool touchSupported = false;
    std::string operatingSystem;             // defaults to the running system, e.g. "Linux 6.1.0 64bit"
    bool operatingSystemUnreadable = false;  // a platform whose query fails (tests)
    std::string appVersion = "0.1.0";
};

class InputSystem final : public WorldSystem {
public:
    static constexpr int kPadAxes = kPadAxisCount;
    static constexpr float kTapSeconds = 0.5f;
    static constexpr float kTapRadius = 50;  // pixels

    explicit InputSystem(World& world);

    // ---- raw state, taken at the next sample ----
    // A press and release between two samples still gives both edges.
    void SetKey(KeyCode key, bool held);
    void ReleaseAllKeys();
    void SetMousePosition(const Vector2& pixels) { rawMouse_ = pixels; }
    void SetMousePresent(bool present) { mousePresent_ = present; }
    // Wheel notches since the last sample, positive away from the user.
    void AddScroll(const Vector2& notches) { rawScroll_ += notches; }
    void SetPadAxis(int axis, float value);
    // A finger down (or moved) at a position; ends when lifted, cancelled when the system takes it.
    void SetTouch(int fingerId, const Vector2& position);
    void LiftTouch(int fingerId);
    void CancelTouch(int fingerId);
    void LiftAllTouches();
    // Device gravity in g; zero when the device has no accelerometer.
    void SetAcceleration(const Vector3& g) { rawAcceleration_ = g; }

    // The raw state as written so far, before the next sample.
    bool RawKey(KeyCode key) const { return Index(key) < kKeyCodeCount && rawHeld_[Index(key)]; }
    float RawPadAxis(int axis) const { return axis >= 0 && axis < kPadAxes ? rawPad_[axis] : 0.0f; }

    DeviceProfile& device() { return device_; }
    Rect safeArea() const;

    void SetKeyMap(KeyMap map);
    const KeyMap& keyMap();

    // ---- the frame's sample ----
    bool GetKey(KeyCode key) const { return Index(key) < kKeyCodeCount && held_[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return Index(key) < kKeyCodeCount && down_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return Index(key) < kKeyCodeCount && up_[Index(key)]; }
    bool anyKey() const { return held_.any(); }
    bool anyKeyDown() const { return down_.any(); }

    float GetAxis(std::string_view name);
    float GetAxisRaw(std::string_view name);
    bool GetButton(std::string_view name);
    bool GetButtonDown(std::string_view name);
    bool GetButtonUp(std::string_view name);
    bool HasInput(std::string_view name);

    Vector2 mousePosition() const { return mouse_; }
    bool mousePresent() const { return mousePresent_; }
    Vector2 mouseScrollDelta() const { return scroll_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    Vector3 acceleration() const { return acceleration_; }

    void BeginFrame() override;
    // Takes the raw state as this frame's input; realDt drives the key axes.
    void Sample(double realDt);

private:
    struct Contact {
        int fingerId;
        Vector2 position;
        bool lifted = false, canceled = false;
    };
    struct Named {
        std::vector<int> entries;
        float value = 0, raw = 0;
        bool held = false, down = false, up = false;
    };

    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    void EnsureKeyMap();
    void SampleTouches(double now);
    void UpdateNamed(float dt);
    Named* FindNamed(std::string_view name);
    float EntryRaw(const AxisEntry& e) const;
    bool EntryHeld(const AxisEntry& e) const;
    bool EntryAnyDown(const AxisEntry& e) const;
    bool EntryAnyUp(const AxisEntry& e) const;

    World& world_;
    DeviceProfile device_;

    // Raw, between samples.
    std::bitset<kKeyCodeCount> rawHeld_, rawDown_, rawUp_;
    Vector2 rawMouse_, rawScroll_;
    bool mousePresent_ = true;
    float rawPad_[kPadAxes] = {};
    std::vector<Contact> contacts_;
    Vector3 rawAcceleration_;

    // Sampled.
    std::bitset<kKeyCodeCount> held_, down_, up_;
    Vector2 mouse_, previousMouse_, mouseDelta_, scroll_;
    float pad_[kPadAxes] = {};
    std::vector<Touch> touches_;
    Vector3 acceleration_;
    bool sampledOnce_ = false;

    struct TapMemory {
        Vector2 position;
        double endTime = -1e9;
        int count = 0;
    } lastTap_;
    std::unordered_map<int, double> touchBegan_;  // fingerId -> time it went down

    KeyMap map_;
    bool mapLoaded_ = false;
    std::vector<float> entryValue_;
    std::vector<float> entryRaw_;  // this frame's, scratch
    // The named inputs last came to rest (values at their targets, no edges) with these readings.
    bool namedSettled_ = false;
    std::bitset<kKeyCodeCount> settledHeld_;
    Vector2 settledMouseDelta_, settledScroll_;
    float settledPad_[kPadAxes] = {};
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, Named, NameHash, std::equal_to<>> named_;
};

}  // namespace engine
