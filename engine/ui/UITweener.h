// Tweens on real time: a factor moving 0..1 over a duration, sampled onto a property.
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UIRealTime.h"

namespace engine {

class UITweener : public UIRealTimeBehaviour {
public:
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
    enum class Style { Once, Loop, PingPong };
    enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };

    Method method = Method::Linear;
    Style style = Style::Once;
    float duration = 1;
    float delay = 0;
    int tweenGroup = 0;
    Ref<GameObject> eventReceiver;
    std::string callWhenFinished;

    template <class V>
    void Fields(V& v) {
        v("method", method);
        v("style", style);
        v("duration", duration);
        v("delay", delay);
        v("tweenGroup", tweenGroup);
        v("eventReceiver", eventReceiver);
        v("callWhenFinished", callWhenFinished);
    }

    float tweenFactor() const { return factor_; }
    Direction direction() const { return amountPerDelta() < 0 ? Direction::Reverse : Direction::Forward; }
    // The tween sending its finished message, while it runs.
    static UITweener* current;

    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Reverses the direction and plays.
    void Toggle();
    // Back to the start of the current direction, sampled, waiting its delay again.
    void ResetToBeginning();
    // Samples `factor` without playing; the direction points to the nearer end, so Toggle goes to the other.
    void ResetToFactor(float factor);
    // Applies a factor (eased) to the property.
    void Sample(float factor, bool isFinished);
    // Advances by a real-time step (Update calls it with the frame's real delta).
    void Advance(float dt);

    void Update() override;
    // Forward from the start (what the Begin helpers do).
    void BeginPlay();

protected:
    virtual void OnUpdate(float easedFactor, bool isFinished) = 0;

private:
    float amountPerDelta() const;
    float factor_ = 0;
    float sign_ = 1;
    bool started_ = false;
    float startTime_ = 0;
};

class TweenPosition : public UITweener {
public:
    Vector3 from, to;
    template <class V>
    void Fields(V& v) {
        UITweener::Fields(v);
        v("from", from);
        v("to", to);
    }
    static TweenPosition* Begin(GameObject& go, float duration, const Vector3& pos);

protected:
    void OnUpdate(float f, bool) override;
};

class TweenScale : public UITweener {
public:
    Vector3 from{1, 1, 1}, to{1, 1, 1};
    template <class V>
    void Fields(V& v) {
        UITweener::Fields(v);
        v("from", from);
        v("to", to);
    }
    static TweenScale* Begin(GameObject& go, float duration, const Vector3& scale);

protected:
    void OnUpdate(float f, bool) override;
};

class TweenRotation : public UITweener {
public:
    Vector3 from, to;  // local Euler angles
    template <class V>
    void Fields(V& v) {
        UITweener::Fields(v);
        v("from", from);
        v("to", to);
    }
    static TweenRotation* Begin(GameObject& go, float duration, const Quaternion& rot);

protected:
    void OnUpdate(float f, bool) override;
};

// The alpha of the widget, or else the panel, on the same object.
class TweenAlpha : public UITweener {
public:
    float from = 1, to = 1;
    template <class V>
    void Fields(V& v) {
        UITweener::Fields(v);
        v("from", from);
        v("to", to);
    }
    float alpha() const;
    static TweenAlpha* Begin(GameObject& go, float duration, float alpha);

protected:
    void OnUpdate(float f, bool) override;
};

// The colour of the widget on the same object.
class TweenColor : public UITweener {
public:
    Color from = Color::white, to = Color::white;
    template <class V>
    void Fields(V& v) {
        UITweener::Fields(v);
        v("from", from);
        v("to", to);
    }
    static TweenColor* Begin(GameObject& go, float duration, const Color& color);

protected:
    void OnUpdate(float f, bool) override;
};

}  // namespace engine

ENGINE_ENUM(engine::UITweener::Method, {"Linear", 0}, {"EaseIn", 1}, {"EaseOut", 2}, {"EaseInOut", 3},
            {"BounceIn", 4}, {"BounceOut", 5});
ENGINE_ENUM(engine::UITweener::Style, {"Once", 0}, {"Loop", 1}, {"PingPong", 2});
