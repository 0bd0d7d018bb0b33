// A joystick that appears where the finger touches down and measures the drag from there, drawing a thumb
// under the finger and an arrow from the press point to it.
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/UIRealTime.h"

class VoFloatingJoystick : public engine::UIRealTimeBehaviour {
public:
    static constexpr int InitialFlag = 9999999;  // limits not yet computed

    engine::Vector2 maxDisplacement;  // largest drag per axis, in the parent's local units
    float exponentialCoef = 1;
    engine::Ref<engine::GameObject> eventReceiver;
    std::string functionName = "OnJoystickChange";
    engine::Ref<engine::Transform> thumbSprite;
    engine::Ref<engine::Transform> arrowSprite;  // its parent is the arrow's container
    float thumbRadius = 40;                      // arrow length hidden under the thumb, local units
    float arrowMinLength = 10;

    template <class V>
    void Fields(V& v) {
        v("maxDisplacement", maxDisplacement);
        v("exponentialCoef", exponentialCoef);
        v("eventReceiver", eventReceiver);
        v("functionName", functionName);
        v("thumbSprite", thumbSprite);
        v("arrowSprite", arrowSprite);
        v("thumbRadius", thumbRadius);
        v("arrowMinLength", arrowMinLength);
    }
    static void Messages(engine::MessageTable<VoFloatingJoystick>& m);

    bool IsPressed() const { return isPressed; }
    engine::Vector3 PressPos() const { return pressPos; }
    void ShowHideSprites(bool show);

    void OnEnable() override;
    void OnPress(bool down);
    void OnDrag(engine::Vector2 delta);

private:
    void Refresh(bool reset);
    engine::Transform* ArrowContainer() const;

    engine::Vector3 pressPos;
    engine::Plane intersPlane;
    bool isPressed = false;
    int touchID = InitialFlag;
    float maxDx = 0, maxDy = 0;
    engine::Vector2 factorNormalize{1, 1};
    float arrowScaleFactor = 1;  // world to local
};
