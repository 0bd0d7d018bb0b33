#include "gameui/UIButtonMessage.h"

#include "engine/core/World.h"

ENGINE_COMPONENT(UIButtonMessage);

void UIButtonMessage::Messages(engine::MessageTable<UIButtonMessage>& m) {
    m.On("OnClick", &UIButtonMessage::OnClick);
    m.On("OnDoubleClick", &UIButtonMessage::OnDoubleClick);
    m.On("OnPress", &UIButtonMessage::OnPress);
    m.On("OnHover", &UIButtonMessage::OnHover);
}

void UIButtonMessage::Send() {
    if (functionName.empty()) return;
    if (!target) target = gameObject();
    engine::GameObject* to = target.get();
    if (!to) return;
    if (includeChildren)
        to->BroadcastMessage(functionName, gameObject());
    else
        to->SendMessage(functionName, gameObject());
}

void UIButtonMessage::Click() {
    Send();
}

void UIButtonMessage::OnClick() {
    if (enabled() && trigger == Trigger::OnClick) Send();
}

void UIButtonMessage::OnDoubleClick() {
    if (enabled() && trigger == Trigger::OnDoubleClick) Send();
}

void UIButtonMessage::OnPress(bool isPressed) {
    if (!enabled()) return;
    if (trigger == Trigger::OnPressAndRelease) {
        // A release with no press before it leaves nothing to report.
        if (isPressed || pressAndRelease != Trigger::Unknown)
            pressAndRelease = isPressed ? Trigger::OnPress : Trigger::OnRelease;
        Send();
    } else if ((trigger == Trigger::OnPress && isPressed) || (trigger == Trigger::OnRelease && !isPressed)) {
        Send();
    }
}

void UIButtonMessage::OnHover(bool isOver) {
    if (enabled() &&
        ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut)))
        Send();
}

UIButtonMessage::Trigger UIButtonMessage::GetPressAndReleaseState(engine::GameObject* issuer,
                                                                  int idTypeOperation) {
    UIButtonMessage* button = issuer ? issuer->GetComponent<UIButtonMessage>() : nullptr;
    if (!button || button->pressAndRelease == Trigger::Unknown) return Trigger::Unknown;
    button->idTypeOperation = idTypeOperation;
    return button->pressAndRelease;
}

void UIButtonMessage::ClearPressAndReleaseRecords() {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return;
    for (UIButtonMessage* button : world->FindObjectsOfType<UIButtonMessage>(true))
        button->pressAndRelease = Trigger::Unknown;
}
