/*
 * Runs the box on one countdown. Showing sets the timer and activates the container, the per-frame
 * step lowers it and derives the fade from what is left, and hiding sets it to the fade length or
 * to zero. The one-time setup has to run before the first fade, because it records the back
 * sprite's own alpha.
 */
#include "gameui/MessageDisplay.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

ENGINE_COMPONENT(MessageDisplay);

template <class V>
void MessageDisplay::Fields(V& v) {
    v("Container", Container);
    v("Title", Title);
    v("Msg", Msg);
    v("Back", Back);
    v("Frame", Frame);
    v("Shadow", Shadow);
    v("TimeDisplayMessage", TimeDisplayMessage);
    v("TimeFadeOutMessage", TimeFadeOutMessage);
}
template void MessageDisplay::Fields(engine::FieldVisitor&);

void MessageDisplay::OneTimeInit() {
    if (engine::UISprite* back = Back.get()) defaultBackAlpha = back->alpha();
}

void MessageDisplay::ShowMessage(const std::string& title, const std::string& msg, float time) {
    if (IsPersistent()) return;
    // With nothing to say, a message already on screen is kept, with its remaining time.
    if (title.empty() && msg.empty()) return;
    if (engine::UILabel* t = Title.get()) t->SetText(title);
    if (engine::UILabel* m = Msg.get()) m->SetText(msg);
    messageTimer = time > 0 ? time : TimeDisplayMessage;
    ShowContainer(true);
}

void MessageDisplay::HideMessage(bool fadeOut) {
    if (fadeOut) {
        // The per-frame step fades it; this also ends a persistent message.
        messageTimer = TimeFadeOutMessage;
        return;
    }
    if (engine::UILabel* t = Title.get()) t->SetText("");
    if (engine::UILabel* m = Msg.get()) m->SetText("");
    messageTimer = 0;
    ShowContainer(false);
}

void MessageDisplay::Clear() {
    messageTimer = 0;
    ShowContainer(false);
}

void MessageDisplay::Update() {
    if (messageTimer < 0) return;
    messageTimer -= engine::Time::deltaTime();
    // Above the fade length the clamp holds the alpha at 1. With a fade of 1 s, 2.5 s left gives 1
    // and 0.25 s left gives 0.25.
    SetAlphas(engine::Mathf::Clamp01(engine::Mathf::InverseLerp(0.0f, TimeFadeOutMessage, messageTimer)));
    if (messageTimer <= 0) ShowContainer(false);
}

void MessageDisplay::SetAlphas(float t) {
    if (engine::UILabel* w = Title.get()) w->SetAlpha(t);
    if (engine::UILabel* w = Msg.get()) w->SetAlpha(t);
    if (engine::UISprite* w = Frame.get()) w->SetAlpha(t);
    if (engine::UISprite* w = Shadow.get()) w->SetAlpha(t);
    // Scaled so that a half-transparent back never turns more opaque than it was designed: a
    // recorded 0.6 at t 0.5 gives 0.3.
    if (engine::UISprite* w = Back.get()) w->SetAlpha(t * defaultBackAlpha);
}

void MessageDisplay::ShowContainer(bool show) {
    if (engine::GameObject* c = Container.get()) c->SetActive(show);
}
