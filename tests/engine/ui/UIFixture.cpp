/*
 * Registers EventLog's handlers under the message names that objects receive, and records events
 * and touch ids in step.
 */
#include "UIFixture.h"

namespace uitest {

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
    // -99 marks an event that arrived with no current touch.
    touchIds.push_back(UICamera::currentTouch ? UICamera::currentTouch->id : -99);
}

}  // namespace uitest
