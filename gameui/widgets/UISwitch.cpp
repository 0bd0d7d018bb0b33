/*
 * Keeps a bool, the thumb's place and a listener in step. The silent start and a click both run
 * through SetState, which stores the state, moves the thumb and then, if asked, sends the new
 * value.
 */
#include "gameui/widgets/UISwitch.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIWidget.h"

ENGINE_COMPONENT(UISwitch);

template <class V>
void UISwitch::Fields(V& v) {
    v("LeftText", LeftText);
    v("RightText", RightText);
    v("State", State);
    v("LabelLeft", LabelLeft);
    v("LabelRight", LabelRight);
    v("Thumb", Thumb);
    v("EventReceiver", EventReceiver);
}
template void UISwitch::Fields(engine::FieldVisitor&);

void UISwitch::Messages(engine::MessageTable<UISwitch>& m) {
    m.On("OnClick", &UISwitch::OnClick);
}

void UISwitch::Start() {
    SetState(State, false);
}

void UISwitch::SetState(bool state, bool notify) {
    State = state;
    engine::UILabel* over = state ? LabelLeft.get() : LabelRight.get();
    if (engine::UIWidget* thumb = Thumb.get(); thumb && over) {
        // Only x comes from the label, so the thumb keeps its own y and z. Without a thumb or
        // label the move is skipped, but the state still changes.
        engine::Vector3 p = thumb->transform()->position();
        p.x = over->transform()->position().x;
        thumb->transform()->SetPosition(p);
    }
    if (notify) EventReceiver.SendMessage(state, gameObject());
}

void UISwitch::OnClick() {
    SetState(!State, true);
}
