/*
 * Turns a button's touch events into a named message to a target object, sent when the event
 * matches the button's trigger. Press-and-release buttons first write their state to a list shared
 * by all buttons, then send the same message for both events. The handler is expected to call
 * GetPressAndReleaseState to learn which event it was, and that call also clears finished releases
 * from the list.
 */
#include "gameui/UIButtonMessage.h"

#include "engine/core/Log.h"
#include "engine/ui/UICamera.h"

ENGINE_COMPONENT(UIButtonMessage);

namespace {
// Room for the few hold buttons a panel has pressed at once.
constexpr size_t kInitialRecords = 4;
}  // namespace

void UIButtonMessage::Messages(engine::MessageTable<UIButtonMessage>& m) {
    m.On("OnClick", &UIButtonMessage::OnClick);
    m.On("OnDoubleClick", &UIButtonMessage::OnDoubleClick);
    m.On("OnPress", &UIButtonMessage::OnPress);
    m.On("OnHover", &UIButtonMessage::OnHover);
}

std::vector<UIButtonMessage::RecordedOperation>& UIButtonMessage::Records() {
    static std::vector<RecordedOperation> records = [] {
        std::vector<RecordedOperation> r;
        r.reserve(kInitialRecords);
        return r;
    }();
    return records;
}

void UIButtonMessage::Start() {
    mStarted = true;
}

void UIButtonMessage::OnEnable() {
    // The pointer may have left while the button was off: the toolkit's highlight says where it is now.
    if (mStarted && mHighlighted) OnHover(engine::UICamera::hoveredObject() == gameObject());
}

void UIButtonMessage::Send() {
    if (functionName.empty()) return;
    if (!target) target = gameObject();
    engine::GameObject* to = target.get();
    if (!to) return;
    // A missing handler is just logged; the message is still sent.
    if (!to->HasMessageHandler(functionName, includeChildren))
        engine::Log::Debug("UIButtonMessage on {}: nothing on {} answers '{}'", name(), to->name(),
                           functionName);
    if (includeChildren)
        to->BroadcastMessage(functionName, gameObject());
    else
        to->SendMessage(functionName, gameObject());
}

// Click() comes through here too, so it sends nothing on a button with another trigger.
void UIButtonMessage::OnClick() {
    if (enabled() && trigger == Trigger::OnClick) Send();
}

void UIButtonMessage::OnDoubleClick() {
    if (enabled() && trigger == Trigger::OnDoubleClick) Send();
}

void UIButtonMessage::OnPress(bool isPressed) {
    if (!enabled()) return;
    if (trigger == Trigger::OnPressAndRelease) {
        // The record must be up to date before the message goes out, since the handler reads its
        // state from it.
        AddPressAndReleaseRecord(gameObject(), isPressed);
        Send();
    } else if ((trigger == Trigger::OnPress && isPressed) || (trigger == Trigger::OnRelease && !isPressed)) {
        Send();
    }
}

void UIButtonMessage::OnHover(bool isOver) {
    if (!enabled()) return;
    if ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut)) Send();
    mHighlighted = isOver;
}

// ---- The shared records.

void UIButtonMessage::AddPressAndReleaseRecord(engine::GameObject* issuerObject, bool isPressed) {
    if (RecordedOperation* record = FindPressAndReleaseRecord(issuerObject)) {
        record->TriggerType = isPressed ? Trigger::OnPress : Trigger::OnRelease;
        return;
    }
    // A release with no press before it (the list was cleared meanwhile) leaves nothing to report.
    if (!isPressed || !issuerObject) return;
    RecordedOperation record;
    record.IssuerObject = issuerObject;
    // The new record keeps its defaults: last event OnPress, and operation -1 until a handler
    // asks. Adding it may move the list, so pointers from the Find functions must not be kept
    // across this.
    Records().push_back(record);
}

UIButtonMessage::RecordedOperation* UIButtonMessage::FindPressAndReleaseRecord(
    const engine::GameObject* issuerObject) {
    if (!issuerObject) return nullptr;
    for (RecordedOperation& r : Records())
        if (r.IssuerObject == issuerObject) return &r;
    return nullptr;
}

UIButtonMessage::RecordedOperation* UIButtonMessage::FindPressAndReleaseRecord(int idTypeOperation) {
    for (RecordedOperation& r : Records())
        if (r.IdTypeOperation == idTypeOperation) return &r;
    return nullptr;
}

void UIButtonMessage::RemovePressAndReleaseRecord(const engine::GameObject* issuerObject) {
    auto& records = Records();
    for (auto it = records.begin(); it != records.end(); ++it)
        if (issuerObject && it->IssuerObject == issuerObject) {
            records.erase(it);
            return;
        }
}

void UIButtonMessage::ClearPressAndReleaseRecords() {
    Records().clear();
}

int UIButtonMessage::NumPressAndReleaseRecords() {
    return static_cast<int>(Records().size());
}

// Example: buttons A and B are both held and tagged with operation 5. A is let go: its record is
// dropped, B still reads OnPress, and the answer is Unknown. B is let go next: no held record
// remains, so the answer is OnRelease and the list is empty.
UIButtonMessage::Trigger UIButtonMessage::GetPressAndReleaseState(engine::GameObject* issuerObject,
                                                                  int idTypeOperation) {
    RecordedOperation* own = FindPressAndReleaseRecord(issuerObject);
    if (!own) return Trigger::Unknown;
    own->IdTypeOperation = idTypeOperation;
    // Copied before the loop, which may erase the record that own points to.
    Trigger result = own->TriggerType;
    auto& records = Records();
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = records.size(); i-- > 0;) {
        if (records[i].IdTypeOperation != idTypeOperation) continue;
        if (records[i].TriggerType != Trigger::OnPress)
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        else if (result == Trigger::OnRelease)
            result = Trigger::Unknown;
    }
    return result;
}
