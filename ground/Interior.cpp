/*
 * Works a vehicle's doors and switches its inner objects on and off. AssignButtons hands doors to
 * panel buttons and remembers the pairs; a click comes back through OnDoorOperation, which looks
 * up the sender and toggles that door by its index. Visibility runs apart from this, as a set of
 * reason bits.
 */
#include "ground/Interior.h"

#include "engine/core/Log.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"

ENGINE_COMPONENT(Interior);

void Interior::ChangeInnerObjectsVisibility(bool visible, int reason) {
    if (reason < ReasonCamera || reason > ReasonPerson) {
        engine::Log::Debug("Interior '{}': unknown visibility reason {}", name(), reason);
        return;
    }
    // One bit per reason, so one that withdraws cannot hide what another still wants: camera and
    // doors give 2 | 4 = 6, and camera off leaves 4, still visible.
    unsigned bit = 1u << reason;
    visibleReasons = visible ? (visibleReasons | bit) : (visibleReasons & ~bit);
    for (const auto& obj : InnerObjects)
        if (engine::GameObject* go = obj.get()) go->SetActive(IsInteriorVisible());
}

bool Interior::DoorOperation::Toggle() {
    if (!IsUsableNow()) return false;
    // A door caught midway turns back: Closing becomes Open, while Opening and ToOpen become
    // Closed.
    crtDoorState = IsClosedOrClosing() ? DoorState::Open : DoorState::Closed;
    return true;
}

bool Interior::DoorOperationToggle(int idxDoorOp, bool playSound) {
    if (idxDoorOp < 0 || idxDoorOp >= static_cast<int>(DoorsOperations.size())) return false;
    if (!DoorsOperations[idxDoorOp].Toggle()) return false;
    if (playSound) Useful::PlayClickButtonSound();
    return true;
}

void Interior::Messages(engine::MessageTable<Interior>& m) {
    m.On("OnDoorOperation", &Interior::OnDoorOperation);
}

void Interior::AssignButtons(std::span<ButtonGeneric* const> buttons, int& idxStart, float& x, float y,
                             float xDist) {
    doorButtons.clear();
    for (int i = 0; i < static_cast<int>(DoorsOperations.size()); ++i) {
        const DoorOperation& door = DoorsOperations[i];
        if (door.Removable == 1 || door.Inner) continue;
        // When the buttons run out, the remaining doors get none; those already placed keep
        // working.
        if (idxStart < 0 || idxStart >= static_cast<int>(buttons.size())) return;
        if (ButtonGeneric* b = buttons[idxStart]) {
            b->SetInteraction(gameObject(), "OnDoorOperation", door.Title);
            b->SetNewPosAndHeight(x, y, -1);
            doorButtons.push_back({b->gameObject(), i});
        }
        // A null slot still uses up its index and its place in the row.
        ++idxStart;
        x += xDist;
    }
}

void Interior::OnDoorOperation(engine::GameObject* sender) {
    for (const DoorButton& d : doorButtons)
        if (d.Button.get() == sender) {
            DoorOperationToggle(d.IdxDoor, true);
            return;
        }
}
