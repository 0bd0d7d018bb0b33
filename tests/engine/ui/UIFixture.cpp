#include "UIFixture.h"

namespace uitest {

ENGINE_COMPONENT(TestBox);
ENGINE_COMPONENT(EventLog);

void EventLog::Messages(MessageTable<EventLog>& m) {
    m.On("OnPress", &EventLog::OnPress);
    m.On("OnHover", &EventLog::OnHover);
    m.On("OnClick", &EventLog::OnClick);
    m.On("OnDoubleClick", &EventLog::OnDoubleClick);
    m.On("OnDrag", &EventLog::OnDrag);
    m.On("OnDragStart", &EventLog::OnDragStart);
    m.On("OnDragEnd", &EventLog::OnDragEnd);
}

void EventLog::Add(const char* e) {
    events.push_back(e);
    touchIds.push_back(UICamera::currentTouch ? UICamera::currentTouch->id : -99);
}

void InstallTestBoxes() {
    UIHitAreas::Backend b;
    b.collect = [](const GameObject& root, std::vector<UIHitBox>& out) {
        for (TestBox* box : root.GetComponentsInChildren<TestBox>())
            if (box->enabled()) out.push_back({box->gameObject(), box->center, box->size});
    };
    b.has = [](const GameObject& go) { return go.GetComponent<TestBox>() != nullptr; };
    b.isEnabled = [](const GameObject& go) {
        TestBox* box = go.GetComponent<TestBox>();
        return box && box->enabled();
    };
    b.setEnabled = [](GameObject& go, bool on) {
        if (TestBox* box = go.GetComponent<TestBox>()) box->SetEnabled(on);
    };
    UIHitAreas::SetBackend(b);
}

}  // namespace uitest
