#include "gameui/UIButtonMessage.h"

ENGINE_COMPONENT(UIButtonMessage);

UIButtonMessage::Trigger UIButtonMessage::GetPressAndReleaseState(engine::GameObject* issuer,
                                                                  int idTypeOperation) {
    UIButtonMessage* button = issuer ? issuer->GetComponent<UIButtonMessage>() : nullptr;
    if (!button || button->pressAndRelease == Trigger::Unknown) return Trigger::Unknown;
    button->idTypeOperation = idTypeOperation;
    return button->pressAndRelease;
}
