/*
 * Moves a factor between 0 and 1 in real time, eases it and hands it to a subclass that writes the
 * blended value to its object. The Begin helpers reuse or add the component, capture the present
 * value as the start, set the target, then call BeginPlay. From there Update drives Advance, which
 * handles delay, wrapping and completion. A tween that completes disables itself before notifying
 * its receiver.
 */
#include "engine/ui/UITweener.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/UIWidget.h"

namespace engine {

ENGINE_COMPONENT(TweenPosition);
ENGINE_COMPONENT(TweenScale);
ENGINE_COMPONENT(TweenRotation);
ENGINE_COMPONENT(TweenAlpha);
ENGINE_COMPONENT(TweenColor);

UITweener* UITweener::current = nullptr;

namespace {
float Bounce(float v) {
    if (v < 0.363636f) return 7.5685f * v * v;
    // Each later arc shifts v to its own centre, then adds a height: 0.5 becomes -0.045, giving
    // about 0.016 + 0.75 = 0.766.
    if (v < 0.727272f) return v -= 0.545454f, 7.5625f * v * v + 0.75f;
    if (v < 0.90909f) return v -= 0.818181f, 7.5625f * v * v + 0.9375f;
    return v -= 0.9545454f, 7.5625f * v * v + 0.984375f;
}

float Ease(UITweener::Method m, float v) {
    const float pi = 3.14159265359f;
    switch (m) {
        case UITweener::Method::Linear:
            return v;
        case UITweener::Method::EaseIn:
            return 1 - std::sin(0.5f * pi * (1 - v));
        case UITweener::Method::EaseOut:
            return std::sin(0.5f * pi * v);
        case UITweener::Method::EaseInOut:
            // Slow at both ends: 0.25 gives about 0.091, and 0.5 stays 0.5.
            return v - std::sin(2 * pi * v) / (2 * pi);
        case UITweener::Method::BounceIn:
            return 1 - Bounce(1 - v);
        case UITweener::Method::BounceOut:
            return Bounce(v);
    }
    return v;
}

template <class T>
T* Prepare(GameObject& go, float duration) {
    // A reused component keeps its other settings, such as method, style, delay and receiver, from
    // its earlier use.
    T* t = go.GetComponent<T>();
    if (!t) t = go.AddComponent<T>();
    t->duration = duration;
    return t;
}
}  // namespace

float UITweener::amountPerDelta() const {
    // Signed change per second. Without a positive duration the rate is 1000, so a millisecond
    // covers the whole range.
    return sign_ * (duration > 0 ? 1.0f / duration : 1000.0f);
}

void UITweener::Play(bool forward) {
    // The factor is kept, so reversing midway continues from the current value. A delay already
    // waited is not waited again.
    sign_ = forward ? 1.0f : -1.0f;
    SetEnabled(true);
}

void UITweener::Toggle() {
    sign_ = -sign_;
    SetEnabled(true);
}

void UITweener::ResetToBeginning() {
    started_ = false;
    factor_ = sign_ < 0 ? 1.0f : 0.0f;
    Sample(factor_, false);
}

void UITweener::ResetToFactor(float factor) {
    factor_ = factor < 0 ? 0 : (factor > 1 ? 1 : factor);
    // At 0.2 the sign becomes -1, so Toggle flips it to +1 and plays towards 1.
    sign_ = factor_ <= 0.5f ? -1.0f : 1.0f;
    started_ = false;
    Sample(factor_, false);
    SetEnabled(false);
}

void UITweener::Sample(float factor, bool isFinished) {
    float v = factor < 0 ? 0 : (factor > 1 ? 1 : factor);
    OnUpdate(Ease(method, v), isFinished);
}

void UITweener::BeginPlay() {
    sign_ = 1;
    // Applies the starting value at once, which is why Begin helpers must set from and to first.
    ResetToBeginning();
    if (duration <= 0) {
        // Jumps to the target without passing through Advance, so no finished message is sent.
        Sample(1, true);
        SetEnabled(false);
    } else {
        SetEnabled(true);
    }
}

void UITweener::Update() {
    Advance(realTimeDelta());
}

void UITweener::Advance(float dt) {
    float now = realTime();
    if (!started_) {
        started_ = true;
        // The delay counts from the first Advance, not from Play. Without a delay, movement begins
        // in this same call.
        startTime_ = now + delay;
        if (delay > 0) return;
    }
    if (now < startTime_) return;
    factor_ += amountPerDelta() * dt;
    if (style == Style::Loop) {
        // Keeps the overshoot so the rhythm holds: 1.3 continues at 0.3, and -0.2 at 0.8.
        if (factor_ > 1) factor_ -= std::floor(factor_);
        if (factor_ < 0) factor_ -= std::floor(factor_);
    } else if (style == Style::PingPong) {
        if (factor_ > 1) {
            // Reflects the overshoot at the end: 1.3 becomes 0.7, now moving down.
            factor_ = 1 - (factor_ - std::floor(factor_));
            sign_ = -sign_;
        } else if (factor_ < 0) {
            factor_ = -factor_;
            factor_ -= std::floor(factor_);
            sign_ = -sign_;
        }
    }
    if (style == Style::Once && (duration == 0 || factor_ >= 1 || factor_ <= 0)) {
        // Clamped so the last sample lands exactly on an end value.
        factor_ = factor_ < 0 ? 0 : (factor_ > 1 ? 1 : factor_);
        Sample(factor_, true);
        // Disabled before the message, so a receiver may play it again.
        SetEnabled(false);
        if (eventReceiver && !callWhenFinished.empty()) {
            // Saved and restored because the receiver may make another tween finish inside this
            // call.
            UITweener* before = current;
            current = this;
            eventReceiver->SendMessage(callWhenFinished, this);
            current = before;
        }
    } else {
        Sample(factor_, false);
    }
}

void TweenPosition::OnUpdate(float f, bool) {
    transform()->SetLocalPosition(from * (1 - f) + to * f);
}

TweenPosition* TweenPosition::Begin(GameObject& go, float duration, const Vector3& pos) {
    auto* t = Prepare<TweenPosition>(go, duration);
    t->from = go.transform()->localPosition();
    t->to = pos;
    t->BeginPlay();
    return t;
}

void TweenScale::OnUpdate(float f, bool) {
    transform()->SetLocalScale(from * (1 - f) + to * f);
}

TweenScale* TweenScale::Begin(GameObject& go, float duration, const Vector3& scale) {
    auto* t = Prepare<TweenScale>(go, duration);
    t->from = go.transform()->localScale();
    t->to = scale;
    t->BeginPlay();
    return t;
}

void TweenRotation::OnUpdate(float f, bool) {
    // Blends whole rotations rather than separate angles, so the angles in between need not follow
    // a straight line from from to to.
    transform()->SetLocalRotation(Quaternion::Slerp(Quaternion::Euler(from), Quaternion::Euler(to), f));
}

TweenRotation* TweenRotation::Begin(GameObject& go, float duration, const Quaternion& rot) {
    auto* t = Prepare<TweenRotation>(go, duration);
    t->from = go.transform()->localEulerAngles();
    t->to = rot.eulerAngles();
    t->BeginPlay();
    return t;
}

float TweenAlpha::alpha() const {
    // Same order as in OnUpdate: a widget hides a panel on the same object, so the value read is
    // the one later written.
    if (UIWidget* w = GetComponent<UIWidget>()) return w->alpha();
    if (UIPanel* p = GetComponent<UIPanel>()) return p->alpha;
    return 1;
}

void TweenAlpha::OnUpdate(float f, bool) {
    float a = from * (1 - f) + to * f;
    if (UIWidget* w = GetComponent<UIWidget>())
        w->SetAlpha(a);
    else if (UIPanel* p = GetComponent<UIPanel>())
        p->alpha = a;
}

TweenAlpha* TweenAlpha::Begin(GameObject& go, float duration, float alpha) {
    auto* t = Prepare<TweenAlpha>(go, duration);
    t->from = t->alpha();
    t->to = alpha;
    t->BeginPlay();
    return t;
}

void TweenColor::OnUpdate(float f, bool) {
    if (UIWidget* w = GetComponent<UIWidget>()) w->color = Color::LerpUnclamped(from, to, f);
}

TweenColor* TweenColor::Begin(GameObject& go, float duration, const Color& color) {
    auto* t = Prepare<TweenColor>(go, duration);
    UIWidget* w = go.GetComponent<UIWidget>();
    // Without a widget the tween still runs its course, starting from white, but changes nothing.
    t->from = w ? w->color : Color::white;
    t->to = color;
    t->BeginPlay();
    return t;
}

}  // namespace engine
