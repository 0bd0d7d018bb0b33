#include "gameui/MessageDisplay.h"

#include <algorithm>

#include "engine/core/Time.h"

ENGINE_COMPONENT(MessageDisplay);

void MessageDisplay::ShowMessage(const std::string& newTitle, const std::string& newMsg, float time) {
    if (messageTimer >= PersistentMessageTime) return;
    if (newTitle.empty() && newMsg.empty()) return;
    title = newTitle;
    msg = newMsg;
    messageTimer = time > 0 ? time : TimeDisplayMessage;
    alpha = 1;
    ShowContainer(true);
}

void MessageDisplay::HideMessage(bool fadeOut) {
    if (fadeOut) {
        messageTimer = TimeFadeOutMessage;
        return;
    }
    title.clear();
    msg.clear();
    messageTimer = 0;
    alpha = 0;
    ShowContainer(false);
}

void MessageDisplay::Update() {
    if (messageTimer <= 0) return;
    // Game time: a paused game keeps its message.
    messageTimer -= engine::Time::deltaTime();
    alpha = TimeFadeOutMessage > 0 ? std::clamp(messageTimer / TimeFadeOutMessage, 0.0f, 1.0f) : 0.0f;
    if (messageTimer <= 0) HideMessage(false);
}

void MessageDisplay::ShowContainer(bool show) {
    if (engine::GameObject* c = Container.get()) c->SetActive(show);
}
