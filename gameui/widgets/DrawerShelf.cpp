/*
 * Slides one drawer and derives its state from the tween's factor alone, with no separate open
 * flag. A handle press shows all the content and turns the tween round; the completion message
 * hides the plain content again once the drawer is closed. ResetThis sets factor, arrows and
 * content directly.
 */
#include "gameui/widgets/DrawerShelf.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UITweener.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(DrawerShelf);

template <class V>
void DrawerShelf::Fields(V& v) {
    v("Tweener", Tweener);
    v("TweenFactorWhenExtended", TweenFactorWhenExtended);
    v("TweenFactorWhenRetracted", TweenFactorWhenRetracted);
    v("Arrows", Arrows);
    v("ForwardAnimArrowAngle", ForwardAnimArrowAngle);
    v("BackwardAnimArrowAngle", BackwardAnimArrowAngle);
}
template void DrawerShelf::Fields(engine::FieldVisitor&);

void DrawerShelf::Messages(engine::MessageTable<DrawerShelf>& m) {
    m.On("OnExtendRetract", &DrawerShelf::OnExtendRetract);
    m.On("OnTweenComplete", &DrawerShelf::OnTweenComplete);
}

void DrawerShelf::Awake() {
    HookTween();
}

// Repeated before each reset and toggle, so the receiver is set even if one of them precedes
// Awake. Once callWhenFinished is filled, later calls change nothing.
void DrawerShelf::HookTween() {
    // A tween authored without its own receiver reports here.
    if (engine::TweenPosition* t = Tweener.get(); t && t->callWhenFinished.empty()) {
        t->eventReceiver = gameObject();
        t->callWhenFinished = "OnTweenComplete";
    }
}

// Without a tween the drawer counts as retracted.
float DrawerShelf::TweenFactor() const {
    engine::TweenPosition* t = Tweener.get();
    return t ? t->tweenFactor() : static_cast<float>(TweenFactorWhenRetracted);
}

// Mid-slide the factor equals neither end value, so both this and IsRetracted are false.
bool DrawerShelf::IsExtended() const {
    return TweenFactor() == static_cast<float>(TweenFactorWhenExtended);
}

bool DrawerShelf::IsRetracted() const {
    return TweenFactor() == static_cast<float>(TweenFactorWhenRetracted);
}

// In a stack the next drawer may be a child of this one; hiding it as plain content would hide
// everything chained behind it.
bool DrawerShelf::KeepsOwnState(const engine::GameObject& child) {
    return child.GetComponent<engine::UIButton>() || child.GetComponent<DrawerShelf>();
}

void DrawerShelf::TurnArrows(bool forward) {
    float angle = forward ? ForwardAnimArrowAngle : BackwardAnimArrowAngle;
    for (auto& arrow : Arrows)
        if (engine::Transform* a = arrow.get()) a->SetLocalEulerAngles({0, 0, angle});
}

void DrawerShelf::ShowPlainContent(bool show) {
    engine::TweenPosition* t = Tweener.get();
    if (!t) return;
    for (engine::Transform* child : t->transform()->children())
        if (!KeepsOwnState(*child->gameObject())) child->gameObject()->SetActive(show);
}

void DrawerShelf::ResetThis(bool retracted) {
    HookTween();
    if (engine::TweenPosition* t = Tweener.get())
        t->ResetToFactor(static_cast<float>(retracted ? TweenFactorWhenRetracted : TweenFactorWhenExtended));
    TurnArrows(!retracted);
    ShowPlainContent(!retracted);
}

void DrawerShelf::Toggle() {
    HookTween();
    engine::TweenPosition* t = Tweener.get();
    if (!t) return;
    for (engine::Transform* child : t->transform()->children()) child->gameObject()->SetActive(true);
    t->Toggle();
}

void DrawerShelf::OnExtendRetract() {
    Toggle();
    engine::TweenPosition* t = Tweener.get();
    // The direction is read after Toggle, which has just changed it.
    TurnArrows(t && t->direction() == engine::UITweener::Direction::Forward);
    if (allowSoundEffect) Useful::PlayClickButtonSound();
}

// With the default factors a close needs exactly 1; at 0.4 or 0 it returns without touching arrows
// or sound.
void DrawerShelf::ExtendRetract(bool extend, bool allowSound) {
    float from = static_cast<float>(extend ? TweenFactorWhenRetracted : TweenFactorWhenExtended);
    if (TweenFactor() != from) return;
    allowSoundEffect = allowSound;
    OnExtendRetract();
    // The flag is static and shared by all drawers, so it must be raised again before the next
    // press.
    allowSoundEffect = true;
}

// Completion arrives at both ends; an opened drawer keeps its content.
void DrawerShelf::OnTweenComplete() {
    if (IsRetracted()) ShowPlainContent(false);
}
