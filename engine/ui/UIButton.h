// Buttons, tick boxes and sliders.
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UIRealTime.h"

namespace engine {

class UIWidget;
class UISprite;

// Tints a widget for hover, press and disabled, and reports clicks to a receiver.
class UIButton : public UIRealTimeBehaviour {
public:
    Ref<GameObject> tweenTarget;  // the widget to tint; this object when unset
    Color hover{0.88f, 0.88f, 0.88f, 1};
    Color pressed{0.72f, 0.72f, 0.72f, 1};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1};
    float duration = 0.2f;
    Ref<GameObject> eventReceiver;
    std::string functionName;

    template <class V>
    void Fields(V& v) {
        v("tweenTarget", tweenTarget);
        v("hover", hover);
        v("pressed", pressed);
        v("disabledColor", disabledColor);
        v("duration", duration);
        v("eventReceiver", eventReceiver);
        v("functionName", functionName);
    }
    static void Messages(MessageTable<UIButton>& m);

    // False switches the hit area off and shows the disabled tint.
    bool isEnabled() const;
    void SetEnabledState(bool value);
    Color defaultColor() const { return default_; }
    // The colour the tint moves toward.
    Color targetColor() const { return to_; }

    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    UIWidget* Target() const;
    void TintTo(const Color& c, bool instant = false);
    Color default_ = Color::white, from_ = Color::white, to_ = Color::white;
    float t_ = 1;
    bool hovered_ = false;
    bool init_ = false;
};

// A tick box: bool notifications, or the signed form (+-2 player taps and flagged code sets, +-1 code sets).
class UICheckbox : public Behaviour {
public:
    Ref<UIWidget> checkSprite;  // shown (alpha 1) while ticked
    bool startsChecked = false;
    int group = 0;  // radio group id, world-wide; 0: none
    bool optionCanBeNone = false;
    bool signedNotification = false;
    Ref<GameObject> eventReceiver;
    std::string functionName = "OnActivate";

    template <class V>
    void Fields(V& v) {
        v("checkSprite", checkSprite);
        v("startsChecked", startsChecked);
        v("group", group);
        v("optionCanBeNone", optionCanBeNone);
        v("signedNotification", signedNotification);
        v("eventReceiver", eventReceiver);
        v("functionName", functionName);
    }
    static void Messages(MessageTable<UICheckbox>& m);

    // The box whose notification is running.
    static UICheckbox* current;

    bool isChecked() const { return checked_; }
    void SetChecked(bool value) { Set(value, Source::Code); }
    // asClick: the receiver sees the change as if the player had tapped (+-2).
    void SetChecked(bool value, bool asClick) { Set(value, asClick ? Source::CodeAsClick : Source::Code); }
    // Takes startsChecked silently now instead of at the first start.
    void ForceInit();
    bool initialized() const { return initialized_; }

    void OnClick();
    void Start() override;

private:
    enum class Source { Player, Code, CodeAsClick };
    void Set(bool state, Source source);
    void ShowState();
    bool checked_ = false;
    bool initialized_ = false;
};

// A 0..1 value along a track, with an optional number of steps, dragged by touch.
class UISlider : public UIRealTimeBehaviour {
public:
    enum class Direction { Horizontal, Vertical };

    Ref<Transform> foreground;  // scaled (or filled) with the value
    Ref<Transform> thumb;       // moved along the track
    Direction direction = Direction::Horizontal;
    Vector2 fullSize{100, 20};  // the track in the slider's local units, from its origin
    float rawValue = 1;
    int numberOfSteps = 0;
    Ref<GameObject> eventReceiver;
    std::string functionName = "OnSliderChange";

    template <class V>
    void Fields(V& v) {
        v("foreground", foreground);
        v("thumb", thumb);
        v("direction", direction);
        v("fullSize", fullSize);
        v("rawValue", rawValue);
        v("numberOfSteps", numberOfSteps);
        v("eventReceiver", eventReceiver);
        v("functionName", functionName);
    }
    static void Messages(MessageTable<UISlider>& m);

    static UISlider* current;

    // Snapped to k / (steps - 1) when there are two steps or more.
    float value() const;
    // Every code set notifies once, changed or not.
    void SetValue(float v);
    void SetReceiver(GameObject* receiver, std::string function) {
        eventReceiver = receiver;
        functionName = std::move(function);
    }
    // The value under a screen point (the player's finger).
    float ValueAt(const Vector2& screenPos) const;

    void OnPress(bool isPressed);
    void OnDrag(Vector2 delta);
    void Start() override;
    void UpdateVisuals();

private:
    void Set(float raw, bool fromPlayer);
    void DragTo();
    void NotifyValue();
};

// Forwards a thumb's presses and drags to the slider above it.
class UISliderThumb : public Behaviour {
public:
    static void Messages(MessageTable<UISliderThumb>& m);
    void OnPress(bool isPressed);
    void OnDrag(Vector2 delta);
};

}  // namespace engine

ENGINE_ENUM(engine::UISlider::Direction, {"Horizontal", 0}, {"Vertical", 1});
