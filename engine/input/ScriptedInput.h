// Input a test writes frame by frame before calling world.Frame(dt): the same raw state the desktop
// window feeds.
#pragma once
#include <initializer_list>

#include "engine/input/InputSystem.h"

namespace engine {

class ScriptedInput {
public:
    explicit ScriptedInput(World& world) : sys_(world.GetSystem<InputSystem>()) {}

    ScriptedInput& Hold(KeyCode key) { return Set(key, true); }
    ScriptedInput& Release(KeyCode key) { return Set(key, false); }
    ScriptedInput& Set(KeyCode key, bool held) {
        sys_.SetKey(key, held);
        return *this;
    }
    // Down and up before the next frame: both edges in one frame.
    ScriptedInput& Tap(KeyCode key) {
        sys_.SetKey(key, true);
        sys_.SetKey(key, false);
        return *this;
    }
    // Exactly these keys held from the next frame on.
    ScriptedInput& HoldOnly(std::initializer_list<KeyCode> keys) {
        sys_.ReleaseAllKeys();
        for (KeyCode k : keys) sys_.SetKey(k, true);
        return *this;
    }
    ScriptedInput& ReleaseAll() {
        sys_.ReleaseAllKeys();
        return *this;
    }
    ScriptedInput& PadAxis(int axis, float value) {
        sys_.SetPadAxis(axis, value);
        return *this;
    }
    ScriptedInput& Mouse(const Vector2& pixels) {
        sys_.SetMousePosition(pixels);
        return *this;
    }
    ScriptedInput& MouseButton(int button, bool held) { return Set(MouseButtonKey(button), held); }
    ScriptedInput& Scroll(float notches) {
        sys_.AddScroll({0, notches});
        return *this;
    }
    ScriptedInput& TouchAt(int fingerId, const Vector2& position) {
        sys_.SetTouch(fingerId, position);
        return *this;
    }
    ScriptedInput& Lift(int fingerId) {
        sys_.LiftTouch(fingerId);
        return *this;
    }
    ScriptedInput& Cancel(int fingerId) {
        sys_.CancelTouch(fingerId);
        return *this;
    }
    ScriptedInput& Accelerometer(const Vector3& g) {
        sys_.SetAcceleration(g);
        return *this;
    }
    DeviceProfile& device() { return sys_.device(); }
    InputSystem& system() { return sys_; }

private:
    InputSystem& sys_;
};

}  // namespace engine
