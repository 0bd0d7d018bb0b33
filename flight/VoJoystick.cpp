/*
 * Turns a finger drag into a thumb position and a curved value pair for a receiver. Press and drag
 * events go through PlaceThumb, which meets the touch ray with a plane fixed at press time, clamps
 * the hit to the bounds, moves the thumb and sends the value. Bounds, rest position and
 * normalising factors come from ComputeRestGeometry, which runs once and takes the thumb's current
 * position as rest, so OnPress, SetAxis and CalculateAndSetThumbPos call it before they move the
 * thumb. Update lets the driven thumbs trail behind.
 */
#include "flight/VoJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UICamera.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

ENGINE_COMPONENT(VoJoystick);

using engine::UICamera;
using engine::Vector2;
using engine::Vector3;

void VoJoystick::Messages(engine::MessageTable<VoJoystick>& m) {
    m.On("OnPress", &VoJoystick::OnPress);
    m.On("OnDrag", &VoJoystick::OnDrag);
}

Vector2 VoJoystick::ResponseCurve(Vector2 v, float p) {
    if (p == 1) return v;
    auto curve = [p](float x) {
        // The sign is handled apart because pow of a negative base with a fractional exponent is
        // NaN. With p = 2, -0.5 becomes -0.25.
        return p == 2 ? x * std::fabs(x) : (x < 0 ? -1.0f : 1.0f) * std::pow(std::fabs(x), p);
    };
    return {curve(v.x), curve(v.y)};
}

Vector3 VoJoystick::OriginalThumbPos() const {
    // Kept as an offset from the control, so the rest position follows when the control moves; the
    // bounds below work the same way.
    return originalThumbPosRelative + transform()->position();
}
float VoJoystick::MinBoundsX() const {
    return minBoundsRelative.x + transform()->position().x;
}
float VoJoystick::MinBoundsY() const {
    return minBoundsRelative.y + transform()->position().y;
}
float VoJoystick::MaxBoundsX() const {
    return maxBoundsRelative.x + transform()->position().x;
}
float VoJoystick::MaxBoundsY() const {
    return maxBoundsRelative.y + transform()->position().y;
}

void VoJoystick::ComputeRestGeometry() {
    // InitialFlag lets this run once: the next line replaces it, and later calls return here.
    if (touchID != InitialFlag || !thumb) return;
    touchID = DummyFlag;
    Vector3 pos = transform()->position();
    originalThumbPosRelative = thumb->position() - pos;
    Vector2 half;
    if (engine::UIWidget* w = thumb->gameObject()->GetComponent<engine::UIWidget>()) {
        auto c = w->worldCorners();
        // Opposite corners give the half size in world units. A thumb without a widget keeps a
        // zero half size, so its centre may reach the edge.
        half = {(c[2].x - c[0].x) * 0.5f, (c[2].y - c[0].y) * 0.5f};
    }
    engine::UIRoot* root = engine::UIRoot::Of(*gameObject());
    float rootScale = root ? root->scale() : 1;
    half.x += thumbPaddingX * rootScale;
    half.y += thumbPaddingY * rootScale;
    engine::Bounds b = engine::UIMath::CalculateAbsoluteWidgetBounds(*transform());
    // The limits apply to the thumb's centre, pulled in by half its size. A control reaching 100
    // to each side with a half size of 20 gives -80 to 80.
    minBoundsRelative = {b.min().x - pos.x + half.x, b.min().y - pos.y + half.y};
    maxBoundsRelative = {b.max().x - pos.x - half.x, b.max().y - pos.y - half.y};
    // Each axis by its longer side: a thumb resting off-centre cannot reach 1 on the short side.
    Vector3 r = originalThumbPosRelative;
    // With limits -80 to 80 and a rest at -40 the sides are 40 and 120, so the factor is 1/120:
    // full right gives 1, full left only -0.33.
    float spanX = std::max(r.x - minBoundsRelative.x, maxBoundsRelative.x - r.x);
    float spanY = std::max(r.y - minBoundsRelative.y, maxBoundsRelative.y - r.y);
    // An axis without room gets factor 0 instead of a division by zero, and so reports 0.
    factorNormalize = {spanX > 0 ? 1 / spanX : 0, spanY > 0 ? 1 / spanY : 0};
    hasDrivenThumbs = !drivenThumbs.empty();
}

void VoJoystick::SendValue(const Vector2& value) {
    if (eventReceiver && !functionName.empty()) eventReceiver->SendMessage(functionName, value);
}

// Mode None follows the finger; the other modes put the named axes back to rest. Each mode ends by
// sending the deflection, so XAxis after a release at (0.5, 0.8) sends (0, 0.8) when the exponent
// is 1.
void VoJoystick::PlaceThumb(ResetOnRelease mode) {
    Vector3 p = thumb->position();
    Vector3 rest = OriginalThumbPos();
    switch (mode) {
        case ResetOnRelease::Both:
            p = rest;
            break;
        case ResetOnRelease::XAxis:
            p.x = rest.x;
            break;
        case ResetOnRelease::YAxis:
            p.y = rest.y;
            break;
        case ResetOnRelease::None: {
            UICamera* cam = UICamera::current ? UICamera::current : UICamera::main();
            float enter = 0;
            // Without a touch or a hit on the plane the thumb stays put, and its present value is
            // sent again.
            if (cam && UICamera::currentTouch) {
                engine::Ray ray = cam->ScreenPointToRay(UICamera::currentTouch->pos);
                if (intersPlane.Raycast(ray, enter)) {
                    Vector3 hit = ray.GetPoint(enter);
                    if (xAxis) p.x = std::clamp(hit.x, MinBoundsX(), MaxBoundsX());
                    if (yAxis) p.y = std::clamp(hit.y, MinBoundsY(), MaxBoundsY());
                }
            }
            break;
        }
    }
    thumb->SetPosition(p);
    Vector2 d{(p.x - rest.x) * factorNormalize.x, (p.y - rest.y) * factorNormalize.y};
    SendValue(ResponseCurve(d, exponentialCoef));
}

void VoJoystick::OnEnable() {
    UIRealTimeBehaviour::OnEnable();
    // Drops a press left over from before the control was disabled; otherwise OnPress would refuse
    // the next finger.
    isPressed = false;
}

void VoJoystick::OnPress(bool down) {
    int id = UICamera::currentTouchID;
    if (down) {
        // A second finger does not take the thumb over.
        if (!Usable() || isPressed) return;
        // Has to come before touchID takes the finger's id, since the geometry is computed only
        // while InitialFlag is still there.
        ComputeRestGeometry();
        isPressed = true;
        touchID = id;
        // The plane passes through the touched point, facing along the control's own axis, and
        // stays fixed until the next accepted press.
        intersPlane = engine::Plane(transform()->rotation() * Vector3(0, 0, -1), UICamera::lastHit.point);
        PlaceThumb(ResetOnRelease::None);
        return;
    }
    // Only the finger that took the thumb can release it. Usable is not asked, so a release still
    // ends the press on a disabled control.
    if (!isPressed || id != touchID) return;
    isPressed = false;
    if (thumb && resetOnRelease != ResetOnRelease::None) PlaceThumb(resetOnRelease);
}

void VoJoystick::OnDrag(Vector2) {
    if (!isPressed || UICamera::currentTouchID != touchID || !Usable()) return;
    if (UICamera::currentTouch)
        UICamera::currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    PlaceThumb(ResetOnRelease::None);
}

void VoJoystick::ResetThumbPos() {
    // Before the geometry is computed there is no rest position to return to.
    if (touchID == InitialFlag || !thumb) return;
    thumb->SetPosition(OriginalThumbPos());
    SendValue({0, 0});
}

void VoJoystick::SetAlpha(float alpha) {
    // Driven thumbs, when present, are faded in place of the main thumb.
    if (!hasDrivenThumbs || drivenThumbs.empty()) {
        if (thumb)
            if (auto* w = thumb->gameObject()->GetComponent<engine::UIWidget>()) w->SetAlpha(alpha);
        return;
    }
    for (DrivenThumb& d : drivenThumbs)
        if (d.Trans)
            if (auto* w = d.Trans->gameObject()->GetComponent<engine::UIWidget>()) w->SetAlpha(alpha);
}

void VoJoystick::SetAxis(bool x, bool y) {
    if (!thumb) return;
    ComputeRestGeometry();
    xAxis = x;
    yAxis = y;
    Vector3 p = thumb->position();
    Vector3 rest = OriginalThumbPos();
    // An axis switched off snaps back to rest; no value is sent for it.
    if (!xAxis) p.x = rest.x;
    if (!yAxis) p.y = rest.y;
    thumb->SetPosition(p);
}

void VoJoystick::CalculateAndSetThumbPos(float valX, float valY, bool sendMessage) {
    if (!thumb) return;
    ComputeRestGeometry();
    float p = exponentialCoef;
    auto undo = [p](float v) {
        if (p == 1) return v;
        float s = v < 0 ? -1.0f : 1.0f;
        return p == 2 ? s * std::sqrt(std::fabs(v)) : s * std::pow(std::fabs(v), 1 / p);
    };
    Vector3 pos = thumb->position();
    Vector3 rest = OriginalThumbPos();
    // Inverse of PlaceThumb: with exponent 2 and factor 1/80, a value of 0.25 becomes 0.5 and puts
    // the thumb 40 units from rest. A zero factor cannot be inverted, so that axis stays where it
    // is.
    if (xAxis && factorNormalize.x != 0)
        pos.x = std::clamp(undo(valX) / factorNormalize.x + rest.x, MinBoundsX(), MaxBoundsX());
    if (yAxis && factorNormalize.y != 0)
        pos.y = std::clamp(undo(valY) / factorNormalize.y + rest.y, MinBoundsY(), MaxBoundsY());
    thumb->SetPosition(pos);
    if (sendMessage) SendValue({valX, valY});
}

void VoJoystick::Update() {
    // hasDrivenThumbs is set in ComputeRestGeometry, so the rest position is known past this
    // point.
    if (!hasDrivenThumbs || !thumb) return;
    Vector3 target = thumb->position();
    Vector3 rest = OriginalThumbPos();
    for (DrivenThumb& d : drivenThumbs) {
        if (!d.Trans) continue;
        Vector3 to = d.Active ? target : rest;
        Vector3 from = d.Trans->position();
        // Starting from its own position keeps a driven thumb still on a disabled axis.
        Vector3 goal = from;
        if (xAxis) goal.x = to.x;
        if (yAxis) goal.y = to.y;
        // Moves at most drivenThumbsDelta world units per Update and stops at the goal without
        // overshooting.
        d.Trans->SetPosition(Vector3::MoveTowards(from, goal, drivenThumbsDelta));
    }
}
