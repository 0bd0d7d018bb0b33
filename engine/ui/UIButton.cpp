/*
 * Turns pointer messages into the behaviour of buttons, tick boxes and sliders. Message tables
 * bind event names to handlers; these change the control's state, update its widgets and send a
 * named message to an optional receiver. A button fades its widget's colour over several updates,
 * whereas tick boxes and sliders redraw at once. While a tick box or slider notifies, the static
 * current of its class points to it, and the former value is put back afterwards so that nested
 * notifications work. A slider's thumb merely forwards its events to the slider above it.
 */
#include "engine/ui/UIButton.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIHitAreas.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

namespace engine {

ENGINE_COMPONENT(UIButton);
ENGINE_COMPONENT(UICheckbox);
ENGINE_COMPONENT(UISlider);
ENGINE_COMPONENT(UISliderThumb);

// ---- button ----

void UIButton::Messages(MessageTable<UIButton>& m) {
    m.On("OnHover", &UIButton::OnHover);
    m.On("OnPress", &UIButton::OnPress);
    m.On("OnClick", &UIButton::OnClick);
}

// The object's own widget wins over one in its children. The result can be null, which callers
// check.
UIWidget* UIButton::Target() const {
    GameObject* go = tweenTarget ? tweenTarget.get() : gameObject();
    if (UIWidget* w = go->GetComponent<UIWidget>()) return w;
    return go->GetComponentInChildren<UIWidget>();
}

// Also called from OnEnable and SetEnabledState, so the guard makes the first call count. It must
// run before any tint, or default_ would record a tinted colour.
void UIButton::Awake() {
    if (init_) return;
    init_ = true;
    if (UIWidget* w = Target()) default_ = w->color;
    from_ = to_ = default_;
}

bool UIButton::isEnabled() const {
    if (!enabled()) return false;
    // An object without a hit area counts as enabled as long as the component is.
    return !UIHitAreas::Has(*gameObject()) || UIHitAreas::IsEnabled(*gameObject());
}

void UIButton::SetEnabledState(bool value) {
    Awake();
    UIHitAreas::SetEnabled(*gameObject(), value);
    if (!value)
        TintTo(disabledColor);
    else
        TintTo(hovered_ ? hover : default_);
}

// Starts from the colour now shown, so a fade that interrupts another does not jump. t_ at 1 means
// no fade is running.
void UIButton::TintTo(const Color& c, bool instant) {
    UIWidget* w = Target();
    from_ = w ? w->color : c;
    to_ = c;
    // A duration of zero or less finishes at once, which also keeps Update from dividing by it.
    t_ = (instant || duration <= 0) ? 1 : 0;
    if (t_ >= 1 && w) w->color = c;
}

void UIButton::OnEnable() {
    UIRealTimeBehaviour::OnEnable();
    Awake();
    if (!isEnabled()) TintTo(disabledColor, true);
}

void UIButton::OnDisable() {
    hovered_ = false;
    // Sets the final colour directly and ends the fade, rather than leaving it half done.
    if (UIWidget* w = Target()) w->color = isEnabled() ? default_ : disabledColor;
    t_ = 1;
}

void UIButton::Update() {
    if (t_ >= 1) return;
    t_ += realTimeDelta() / duration;
    if (t_ > 1) t_ = 1;
    if (UIWidget* w = Target()) w->color = Color::Lerp(from_, to_, t_);
}

void UIButton::OnHover(bool isOver) {
    if (!isEnabled()) return;
    hovered_ = isOver;
    TintTo(isOver ? hover : default_);
}

void UIButton::OnPress(bool isPressed) {
    if (!isEnabled()) return;
    // A release returns to the hover colour if the pointer is still over the button.
    TintTo(isPressed ? pressed : (hovered_ ? hover : default_));
}

void UIButton::OnClick() {
    if (!isEnabled()) return;
    if (eventReceiver && !functionName.empty()) eventReceiver->SendMessage(functionName, gameObject());
}

// ---- tick box ----

UICheckbox* UICheckbox::current = nullptr;

void UICheckbox::Messages(MessageTable<UICheckbox>& m) {
    m.On("OnClick", &UICheckbox::OnClick);
}

// Assigns the state without going through Set, so the starting value sends no message. Later calls
// leave the state alone.
void UICheckbox::ForceInit() {
    if (initialized_) return;
    initialized_ = true;
    checked_ = startsChecked;
    ShowState();
}

void UICheckbox::Start() {
    ForceInit();
}

void UICheckbox::OnClick() {
    if (!enabled()) return;
    Set(!checked_, Source::Player);
}

void UICheckbox::ShowState() {
    if (checkSprite) checkSprite->SetAlpha(checked_ ? 1.0f : 0.0f);
}

void UICheckbox::Set(bool state, Source source) {
    // An unchanged state neither redraws nor notifies.
    if (state == checked_) return;
    // The ticked box of a radio group stays ticked under the player's finger.
    if (!state && group != 0 && source == Source::Player && !optionCanBeNone) return;
    if (state && group != 0) {
        // The others are cleared first, so their messages go out before this box's own.
        // Source::Code gets them past the test above, and since they are being unticked they do
        // not search the group again.
        for (UICheckbox* other : world().FindObjectsOfType<UICheckbox>(true))
            if (other != this && other->group == group && other->checked_) other->Set(false, Source::Code);
    }
    checked_ = state;
    ShowState();
    if (!eventReceiver || functionName.empty()) return;
    UICheckbox* before = current;
    current = this;
    if (signedNotification) {
        // The sign tells the state and the size tells the source: unticked by the player sends -2,
        // ticked by code sends 1.
        int magnitude = source == Source::Code ? 1 : 2;
        eventReceiver->SendMessage(functionName, state ? magnitude : -magnitude);
    } else {
        eventReceiver->SendMessage(functionName, state);
    }
    current = before;
}

// ---- slider ----

UISlider* UISlider::current = nullptr;

void UISlider::Messages(MessageTable<UISlider>& m) {
    m.On("OnPress", &UISlider::OnPress);
    m.On("OnDrag", &UISlider::OnDrag);
}

float UISlider::value() const {
    float v = rawValue < 0 ? 0 : (rawValue > 1 ? 1 : rawValue);
    // Snaps to evenly spaced stops including both ends: with 5 steps, 0.6 becomes round(2.4) / 4 =
    // 0.5.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    return v;
}

void UISlider::SetValue(float v) {
    Set(v, false);
}

// Compares snapped values, so a drag from 0.6 to 0.62 with 5 steps sends nothing. A call from code
// notifies even when the value stays the same.
void UISlider::Set(float raw, bool fromPlayer) {
    float before = value();
    rawValue = raw < 0 ? 0 : (raw > 1 ? 1 : raw);
    float after = value();
    UpdateVisuals();
    if (!fromPlayer || after != before) NotifyValue();
}

void UISlider::NotifyValue() {
    if (!eventReceiver || functionName.empty()) return;
    UISlider* before = current;
    current = this;
    eventReceiver->SendMessage(functionName, value());
    current = before;
}

void UISlider::Start() {
    UpdateVisuals();
    NotifyValue();
}

void UISlider::UpdateVisuals() {
    float v = value();
    bool horizontal = direction == Direction::Horizontal;
    if (foreground) {
        UISprite* s = foreground->gameObject()->GetComponent<UISprite>();
        // A filled sprite shows the value through its fill amount; any other foreground is scaled
        // along the slider's axis.
        if (s && s->type == UISprite::Type::Filled) {
            s->fillAmount = v;
        } else {
            Vector3 scale = foreground->localScale();
            (horizontal ? scale.x : scale.y) = (horizontal ? fullSize.x : fullSize.y) * v;
            foreground->SetLocalScale(scale);
        }
    }
    if (thumb) {
        // The offset is in the slider's own space and goes through its transform; the thumb then
        // takes over one world axis and keeps its other coordinates.
        Vector3 local(horizontal ? fullSize.x * v : 0, horizontal ? 0 : fullSize.y * v, 0);
        Vector3 world = transform()->TransformPoint(local);
        Vector3 p = thumb->position();
        if (horizontal)
            p.x = world.x;
        else
            p.y = world.y;
        thumb->SetPosition(p);
    }
}

// Casts a ray from the screen point onto the slider's plane and divides the local hit by the full
// size: 50 of 200 gives 0.25. Without a camera, a hit or a size it returns the present value. The
// result may lie outside 0 to 1, which Set clamps.
float UISlider::ValueAt(const Vector2& screenPos) const {
    UICamera* cam = UICamera::current ? UICamera::current : UICamera::main();
    if (!cam) return value();
    Ray ray = cam->ScreenPointToRay(screenPos);
    Plane plane(transform()->rotation() * Vector3::back, transform()->position());
    float enter = 0;
    if (!plane.Raycast(ray, enter)) return value();
    Vector3 local = transform()->InverseTransformPoint(ray.GetPoint(enter));
    float size = direction == Direction::Horizontal ? fullSize.x : fullSize.y;
    if (size == 0) return value();
    return (direction == Direction::Horizontal ? local.x : local.y) / size;
}

void UISlider::DragTo() {
    if (!enabled() || !UICamera::currentTouch) return;
    Set(ValueAt(UICamera::currentTouch->pos), true);
}

void UISlider::OnPress(bool isPressed) {
    if (isPressed) DragTo();
}

// The delta is not needed, because DragTo reads the touch's absolute position and so gathers no
// rounding drift.
void UISlider::OnDrag(Vector2) {
    DragTo();
}

void UISliderThumb::Messages(MessageTable<UISliderThumb>& m) {
    m.On("OnPress", &UISliderThumb::OnPress);
    m.On("OnDrag", &UISliderThumb::OnDrag);
}

void UISliderThumb::OnPress(bool isPressed) {
    // The search for the slider starts at the parent; a thumb without one ignores the event.
    Transform* p = transform()->parent();
    if (UISlider* s = p ? p->gameObject()->GetComponentInParent<UISlider>() : nullptr) s->OnPress(isPressed);
}

void UISliderThumb::OnDrag(Vector2 delta) {
    Transform* p = transform()->parent();
    if (UISlider* s = p ? p->gameObject()->GetComponentInParent<UISlider>() : nullptr) s->OnDrag(delta);
}

}  // namespace engine
