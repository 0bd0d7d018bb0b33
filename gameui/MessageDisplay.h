// The in-game message box: a title and a message that stay for a given time and fade out over the last
// second, or stay until they are hidden. It runs on game time, so a paused game keeps its message.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine

class MessageDisplay : public engine::Behaviour {
public:
    // A message shown for this long or longer stays until it is hidden; later messages do not replace it.
    static constexpr float PersistentMessageTime = 10000;

    engine::Ref<engine::GameObject> Container;  // shown while a message is up
    engine::Ref<engine::UILabel> Title;
    engine::Ref<engine::UILabel> Msg;
    engine::Ref<engine::UISprite> Back;
    engine::Ref<engine::UISprite> Frame;
    engine::Ref<engine::UISprite> Shadow;
    float TimeDisplayMessage = 3;  // s, when a caller gives no time
    float TimeFadeOutMessage = 1;  // s, the last part of the time

    // Named in MessageDisplay.cpp, where the widget types are complete.
    template <class V>
    void Fields(V& v);

    void OneTimeInit();
    // A time of 0 or less shows the message for TimeDisplayMessage.
    void ShowMessage(const std::string& title, const std::string& msg, float time);
    void HideMessage(bool fadeOut);
    // Hidden at once; the texts stay in the labels.
    void Clear();

    float MessageTimer() const { return messageTimer; }
    bool IsShown() const { return messageTimer > 0; }
    bool IsPersistent() const { return messageTimer >= PersistentMessageTime; }

    void Update() override;

private:
    void SetAlphas(float t);
    void ShowContainer(bool show);

    float defaultBackAlpha = 1;
    float messageTimer = 0;  // seconds left
};
