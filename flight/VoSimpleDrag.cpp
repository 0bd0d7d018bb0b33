/*
 * Turns touch events into DragData messages for one receiver. The first finger down owns the
 * gesture and sets the origin and screen scale; a second one turns it into a pinch, and lifting
 * either goes back to a plain drag with the finger that remains. OnPress moves between these
 * states, and OnDrag reads them to choose between Normal and Pinch messages. Taps and double taps
 * are sent on their own, without changing the state.
 */
#include "flight/VoSimpleDrag.h"

#include "engine/ui/UICamera.h"
#include "engine/ui/UIScreen.h"

ENGINE_COMPONENT(VoSimpleDrag);

using engine::UICamera;
using engine::Vector2;

void VoSimpleDrag::Messages(engine::MessageTable<VoSimpleDrag>& m) {
    m.On("OnPress", &VoSimpleDrag::OnPress);
    m.On("OnDrag", &VoSimpleDrag::OnDrag);
    m.On("OnClick", &VoSimpleDrag::OnClick);
    m.On("OnDoubleClick", &VoSimpleDrag::OnDoubleClick);
}

void VoSimpleDrag::OnEnable() {
    UIRealTimeBehaviour::OnEnable();
    isPressed = false;
    isPinchedFlag = 0;
}

Vector2 VoSimpleDrag::Normalised(const Vector2& p) const {
    // Scaling x by the aspect gives both axes the same unit, half a screen height. On 1920 x 1080
    // the centre is (0, 0) and pixel (1920, 1080) is about (1.78, 1).
    return {screenAspect * (2 * p.x * screenWidthInv - 1), 2 * p.y * screenHeightInv - 1};
}

void VoSimpleDrag::OnPress(bool down) {
    if (!isActiveAndEnabled() || !UICamera::currentTouch) return;
    UICamera::MouseOrTouch* touch = UICamera::currentTouch;
    int id = UICamera::currentTouchID;
    if (down) {
        if (!isPressed) {
            touchID = id;
            isPressed = true;
            Vector2 screen = engine::UIScreen::size();
            // Taken once per gesture, so later messages of the same drag share one scale.
            screenWidthInv = 1 / screen.x;
            screenHeightInv = 1 / screen.y;
            screenAspect = screen.x / screen.y;
            origin = touch->pos;
            if (SendPressedEvent) Send(DragData(DragFlag::Pressed));
        } else if (isPinchedFlag == 0 && id != touchID) {
            UICamera::MouseOrTouch* first = UICamera::GetTouch(touchID);
            if (!first) return;  // the first finger is gone: no pinch
            pinchID = id;
            isPinchedFlag = 1;
            first->dragWithZeroDelta = true;
            touch->dragWithZeroDelta = true;
            // The starting distance, so the first Pinch message has a previous value to compare
            // with.
            crtPinchDist = (first->pos - touch->pos).magnitude() * screenHeightInv;
        }
        return;
    }
    if (isPinchedFlag > 0) {
        // When the first finger lifts, the second takes over its id and the drag continues. No
        // Ended is sent until that finger lifts too; a third finger's release is ignored.
        if (id == touchID)
            touchID = pinchID;
        else if (id != pinchID)
            return;
        isPinchedFlag = 0;
        // The drag goes on from where the remaining finger is, without a jump.
        if (UICamera::MouseOrTouch* remaining = UICamera::GetTouch(touchID)) {
            remaining->dragWithZeroDelta = false;
            origin = remaining->pos;
        }
        return;
    }
    if (isPressed && id == touchID) {
        isPressed = false;
        Send(DragData(DragFlag::Ended));
    }
}

void VoSimpleDrag::OnDrag(Vector2 delta) {
    if (!isActiveAndEnabled() || !UICamera::currentTouch) return;
    UICamera::MouseOrTouch* touch = UICamera::currentTouch;
    int id = UICamera::currentTouchID;
    if (isPinchedFlag == 0) {
        if (!isPressed || id != touchID) return;
        touch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
        // Both axes are divided by the screen height: 108 pixels on a 1080-high screen is 0.1
        // either way.
        Vector2 offset = (touch->pos - origin) * screenHeightInv;
        Send(DragData(offset.x, offset.y, delta.x * screenHeightInv, delta.y * screenHeightInv,
                      DragFlag::Normal));
        return;
    }
    if (id != touchID && id != pinchID) return;
    touch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    // The first event of a pair only moves the flag from 1 to 2. The second measures the distance
    // and sets it back to 1.
    if (isPinchedFlag <= 1) {
        ++isPinchedFlag;
        return;
    }
    UICamera::MouseOrTouch* a = UICamera::GetTouch(touchID);
    UICamera::MouseOrTouch* b = UICamera::GetTouch(pinchID);
    if (a && b) {
        float previous = crtPinchDist;
        crtPinchDist = (a->pos - b->pos).magnitude() * screenHeightInv;
        // Fingers moving together at an unchanged distance send nothing.
        if (crtPinchDist != previous) {
            Vector2 mid = Normalised((a->pos + b->pos) * 0.5f);
            Send(DragData(mid.x, mid.y, previous, crtPinchDist, DragFlag::Pinch));
        }
    }
    isPinchedFlag = 1;
}

void VoSimpleDrag::OnClick() {
    // touchID outlives the release, so a click arriving after it still matches the finger.
    if (!isActiveAndEnabled() || !UICamera::currentTouch || UICamera::currentTouchID != touchID) return;
    Vector2 p = Normalised(UICamera::currentTouch->pos);
    Send(DragData(p.x, p.y, 0, 0, DragFlag::EndedBrief));
}

void VoSimpleDrag::OnDoubleClick() {
    if (!isActiveAndEnabled()) return;
    Send(DragData(DragFlag::EndedReset));
}
