/*
 * A joystick whose centre is wherever the press lands. OnPress stores that point and a plane
 * through it, and OnDrag lets Refresh cast the touch onto the plane, limit the offset, send it to
 * the receiver and place the thumb and arrow. touchID ties the drag and the release to the finger
 * that began the press.
 */
#include "flight/VoFloatingJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/UICamera.h"
#include "flight/VoJoystick.h"

ENGINE_COMPONENT(VoFloatingJoystick);

using engine::UICamera;
using engine::Vector2;
using engine::Vector3;

void VoFloatingJoystick::Messages(engine::MessageTable<VoFloatingJoystick>& m) {
    m.On("OnPress", &VoFloatingJoystick::OnPress);
    m.On("OnDrag", &VoFloatingJoystick::OnDrag);
}

engine::Transform* VoFloatingJoystick::ArrowContainer() const {
    return arrowSprite ? arrowSprite->parent() : nullptr;
}

void VoFloatingJoystick::ShowHideSprites(bool show) {
    if (thumbSprite) thumbSprite->gameObject()->SetActive(show);
    engine::Transform* container = ArrowContainer();
    if (!container) return;
    // The arrow stays hidden even when showing; Refresh turns it on once it is long enough.
    container->gameObject()->SetActive(false);
    if (show) {
        Vector3 p = container->position();
        container->SetPosition({pressPos.x, pressPos.y, p.z});
    }
}

void VoFloatingJoystick::OnEnable() {
    UIRealTimeBehaviour::OnEnable();
    // Were a press cut off by disabling still marked, OnPress would refuse every new touch.
    isPressed = false;
}

void VoFloatingJoystick::OnPress(bool down) {
    int id = UICamera::currentTouchID;
    if (down) {
        if (!isActiveAndEnabled() || isPressed) return;
        // The scales are worked out on the first press only, so a later change of the parent's
        // scale has no effect.
        if (touchID == InitialFlag) {
            engine::Transform* parent = transform()->parent();
            Vector3 local(maxDisplacement.x, maxDisplacement.y, 0);
            Vector3 w = parent ? parent->TransformVector(local) : local;
            maxDx = w.x;
            maxDy = w.y;
            // A maxDisplacement.y of 100 that spans 0.5 in the world gives 200, which turns world
            // lengths back into local ones.
            arrowScaleFactor = w.y != 0 ? maxDisplacement.y / w.y : 1;
            // Makes the full displacement 1 on each axis; an axis without extent gets 0, which
            // avoids dividing by zero.
            factorNormalize = {w.x != 0 ? 1 / w.x : 0, w.y != 0 ? 1 / w.y : 0};
        }
        isPressed = true;
        touchID = id;
        pressPos = UICamera::lastHit.point;
        intersPlane = engine::Plane(transform()->rotation() * Vector3(0, 0, -1), pressPos);
        ShowHideSprites(true);
        Refresh(false);
        return;
    }
    if (!isPressed || id != touchID) return;
    isPressed = false;
    ShowHideSprites(false);
    // With reset the offset is zero, so the receiver is told the stick is centred.
    Refresh(true);
}

void VoFloatingJoystick::OnDrag(Vector2) {
    if (!isPressed || UICamera::currentTouchID != touchID || !isActiveAndEnabled()) return;
    if (UICamera::currentTouch)
        UICamera::currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    Refresh(false);
}

void VoFloatingJoystick::Refresh(bool reset) {
    // Also the result when there is no camera or touch, or the ray misses the plane.
    Vector3 pos = pressPos;
    if (!reset) {
        UICamera* cam = UICamera::current ? UICamera::current : UICamera::main();
        float enter = 0;
        if (cam && UICamera::currentTouch) {
            engine::Ray ray = cam->ScreenPointToRay(UICamera::currentTouch->pos);
            if (intersPlane.Raycast(ray, enter)) {
                Vector3 hit = ray.GetPoint(enter);
                // A mirrored parent can make these negative, which would swap the limits given to
                // clamp.
                float ax = std::fabs(maxDx), ay = std::fabs(maxDy);
                pos = {std::clamp(hit.x, pressPos.x - ax, pressPos.x + ax),
                       std::clamp(hit.y, pressPos.y - ay, pressPos.y + ay), hit.z};
            }
        }
    }
    Vector3 d = pos - pressPos;
    if (eventReceiver && !functionName.empty()) {
        Vector2 v{d.x * factorNormalize.x, d.y * factorNormalize.y};
        eventReceiver->SendMessage(functionName, VoJoystick::ResponseCurve(v, exponentialCoef));
    }
    if (engine::Transform* container = ArrowContainer()) {
        // An offset of 0.3 at scale 200 is 60; less a thumb radius of 20, the arrow is 40 long.
        float len = Vector2(d.x, d.y).magnitude() * arrowScaleFactor - thumbRadius;
        if (len >= arrowMinLength) {
            container->gameObject()->SetActive(true);
            float angle = Vector2::Angle(Vector2(1, 0), Vector2(d.x, d.y));
            // The angle is unsigned, so the lower half needs its sign: straight down becomes -90.
            if (d.y < 0) angle = -angle;
            arrowSprite->SetLocalRotation(engine::Quaternion::Euler(0, 0, angle));
            Vector3 s = arrowSprite->localScale();
            arrowSprite->SetLocalScale({len, s.y, s.z});
        } else {
            container->gameObject()->SetActive(false);
        }
    }
    if (thumbSprite) {
        // Keeps the sprite's own z, so only its place on the screen changes.
        Vector3 t = thumbSprite->position();
        thumbSprite->SetPosition({pos.x, pos.y, t.z});
    }
}
