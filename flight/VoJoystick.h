// An on-screen joystick or slider: the finger drags a thumb inside the control, and the thumb's deflection
// in [-1, 1] per axis goes to a receiver by message name.
#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/UIRealTime.h"

class VoJoystick : public engine::UIRealTimeBehaviour {
public:
    enum class ResetOnRelease : int { None = 0, XAxis = 1, YAxis = 2, Both = 3 };
    struct DrivenThumb {
        engine::Ref<engine::Transform> Trans;
        bool Active = true;  // an inactive one goes back to the rest position
        template <class V>
        void Fields(V& v) {
            v("Trans", Trans);
            v("Active", Active);
        }
    };
    static constexpr int InitialFlag = 9999999;  // rest geometry not yet computed
    static constexpr int DummyFlag = 9999998;    // computed, never pressed

    engine::Ref<engine::Transform> thumb;
    float thumbPaddingX = 0;
    float thumbPaddingY = 0;
    std::vector<DrivenThumb> drivenThumbs;
    float drivenThumbsDelta = 0.02f;
    bool xAxis = true;
    bool yAxis = true;
    ResetOnRelease resetOnRelease = ResetOnRelease::Both;
    float exponentialCoef = 1;
    engine::Ref<engine::GameObject> eventReceiver;
    std::string functionName = "OnJoystickChange";

    template <class V>
    void Fields(V& v) {
        v("thumb", thumb);
        v("thumbPaddingX", thumbPaddingX);
        v("thumbPaddingY", thumbPaddingY);
        v("drivenThumbs", drivenThumbs);
        v("drivenThumbsDelta", drivenThumbsDelta);
        v("xAxis", xAxis);
        v("yAxis", yAxis);
        v("resetOnRelease", resetOnRelease);
        v("exponentialCoef", exponentialCoef);
        v("eventReceiver", eventReceiver);
        v("functionName", functionName);
    }
    static void Messages(engine::MessageTable<VoJoystick>& m);

    bool IsPressed() const { return isPressed; }
    engine::Vector3 OriginalThumbPos() const;
    float OriginalThumbPosX() const { return OriginalThumbPos().x; }
    float OriginalThumbPosY() const { return OriginalThumbPos().y; }
    float MinBoundsX() const;
    float MinBoundsY() const;
    float MaxBoundsX() const;
    float MaxBoundsY() const;
    engine::Vector2 FactorNormalize() const { return factorNormalize; }

    void ResetThumbPos();
    void SetAlpha(float alpha);
    void SetAxis(bool x, bool y);
    // Shows a value pair computed elsewhere: undoes the response curve and places the thumb.
    void CalculateAndSetThumbPos(float valX, float valY, bool sendMessage);
    // Odd-symmetric: sign(v) |v|^p per axis of the normalised deflection.
    static engine::Vector2 ResponseCurve(engine::Vector2 v, float p);

    void OnEnable() override;
    void Update() override;
    void OnPress(bool down);
    void OnDrag(engine::Vector2 delta);

private:
    void ComputeRestGeometry();
    void PlaceThumb(ResetOnRelease mode);
    void SendValue(const engine::Vector2& value);
    bool Usable() const { return isActiveAndEnabled() && thumb; }

    engine::Plane intersPlane;
    bool isPressed = false;
    int touchID = InitialFlag;
    engine::Vector3 originalThumbPosRelative;
    engine::Vector2 minBoundsRelative;
    engine::Vector2 maxBoundsRelative;
    engine::Vector2 factorNormalize{1, 1};
    bool hasDrivenThumbs = false;
};

ENGINE_ENUM(VoJoystick::ResetOnRelease, {"None", 0}, {"XAxis", 1}, {"YAxis", 2}, {"Both", 3});
