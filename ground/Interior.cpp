#include "ground/Interior.h"

#include "engine/core/Log.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(Interior);

void Interior::ChangeInnerObjectsVisibility(bool visible, int reason) {
    if (reason < ReasonCamera || reason > ReasonPerson) {
        engine::Log::Debug("Interior '{}': unknown visibility reason {}", name(), reason);
        return;
    }
    unsigned bit = 1u << reason;
    visibleReasons = visible ? (visibleReasons | bit) : (visibleReasons & ~bit);
    for (const auto& obj : InnerObjects)
        if (engine::GameObject* go = obj.get()) go->SetActive(IsInteriorVisible());
}

bool Interior::DoorOperation::Toggle() {
    if (!IsUsableNow()) return false;
    crtDoorState = IsClosedOrClosing() ? DoorState::Open : DoorState::Closed;
    return true;
}

bool Interior::DoorOperationToggle(int idxDoorOp, bool playSound) {
    if (idxDoorOp < 0 || idxDoorOp >= static_cast<int>(DoorsOperations.size())) return false;
    if (!DoorsOperations[idxDoorOp].Toggle()) return false;
    if (playSound) Useful::PlayClickButtonSound();
    return true;
}
