/*
 * Turns keys and named axes into button messages while the player drives the body, and keeps the
 * reference to that body's physics. Update passes each auxiliary command the keyboard-or-touch
 * choice; the command takes its value, sends to its receiver when that is not zero, then clears
 * it. LinkAuxCommandToButton redirects such a command to another button.
 */
#include "flight/Controllable.h"

#include "engine/input/Input.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"

void Controllable::AuxCommand::Process(bool useKeyboard, engine::GameObject* ownObject) {
    float value;
    if (useKeyboard) {
        value = OnDownOnly ? (engine::Input::GetButtonDown(AxisName) ? 1.0f : 0.0f)
                           : engine::Input::GetAxis(AxisName);
        InputValue = value;
    } else {
        // Only a value authored in the data can fire here, once.
        value = InputValue;
    }
    // Only zero or not matters, since the value itself is not sent: an axis at -0.3 acts like one
    // at 1. With OnDownOnly off, a held axis sends again at every Update.
    if (value != 0) CommandReceiver.SendMessage(ownObject);
    InputValue = 0;
}

void Controllable::Update() {
    if (state != ControlStatus::Active) return;
    bool useKeyboard = !Useful::UseTouchControls;
    for (AuxCommand& command : AuxiliaryCommands) command.Process(useKeyboard, gameObject());
}

void Controllable::ChangeLimitedFlags(LimitedControl bits, bool set) {
    LimitedControl current = Limited();
    SetLimited(set ? (current | bits) : (current & ~bits));
}

PhysSystem* Controllable::GetPhysSystem() const {
    return physSystem.get();
}

void Controllable::SetPhysSystem(PhysSystem* body) {
    physSystem = body;
}

PhysTypeSystem Controllable::PhysType() const {
    const ::PhysSystem* body = physSystem.get();
    return body ? body->PhysType() : PhysTypeSystem::None;
}

bool Controllable::LinkAuxCommandToButton(std::string_view axisName, engine::GameObject* button,
                                          std::string buttonFunc) {
    for (AuxCommand& command : AuxiliaryCommands) {
        if (command.AxisName != axisName) continue;
        command.CommandReceiver.SetObjectAndFunc(button, std::move(buttonFunc));
        return true;
    }
    return false;
}
