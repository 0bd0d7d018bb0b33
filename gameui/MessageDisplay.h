// The game panel's message box: a title and a message that stay for a given time of game time and fade out
// over the last second, or stay until hidden. The labels and sprites it fades come with the panel's
// widgets; until then it holds the texts and the fade level for whoever draws them.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class MessageDisplay : public engine::Behaviour {
public:
    static constexpr float PersistentMessageTime = 10000;  // s: at or above, shown until hidden

    engine::Ref<engine::GameObject> Container;  // shown while a message is up
    float TimeDisplayMessage = 3;               // s, for a message given no time of its own
    float TimeFadeOutMessage = 1;               // s

    template <class V>
    void Fields(V& v) {
        v("Container", Container);
        v("TimeDisplayMessage", TimeDisplayMessage);
        v("TimeFadeOutMessage", TimeFadeOutMessage);
    }

    void OneTimeInit() { Clear(); }
    // Ignored while a persistent message is up; a time not above 0 is the default display time.
    void ShowMessage(const std::string& title, const std::string& msg, float time);
    // At once, or fading over the fade-out time (which also ends a persistent message).
    void HideMessage(bool fadeOut);
    void Clear() { HideMessage(false); }

    void Update() override;

    bool IsShown() const { return messageTimer > 0; }
    const std::string& Title() const { return title; }
    const std::string& Msg() const { return msg; }
    float Alpha() const { return alpha; }
    float TimeLeft() const { return messageTimer; }

private:
    void ShowContainer(bool show);

    std::string title, msg;
    float messageTimer = 0;
    float alpha = 0;
};
