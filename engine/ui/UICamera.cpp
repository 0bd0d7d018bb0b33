/*
 * Samples touches and the mouse each frame, finds the front-most hit area under each, and sends
 * press, drag, click and hover messages by name to the object hit. Update feeds ProcessTouch and
 * ProcessMouse, which run a press, move and release sequence on a per-pointer record that lasts
 * from one frame to the next. Enabled cameras share one static list, and only the one main() picks
 * reads input. The static currentTouch, currentTouchID and current describe the event being sent,
 * so handlers can read or adjust the touch while they run.
 */
#include "engine/ui/UICamera.h"

#include <algorithm>
#include <limits>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/UIHitAreas.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIWidget.h"

namespace engine {

ENGINE_COMPONENT(UICamera);

UICamera::MouseOrTouch* UICamera::currentTouch = nullptr;
int UICamera::currentTouchID = -1;
UICamera* UICamera::current = nullptr;
UICamera::RaycastHit UICamera::lastHit;
Vector2 UICamera::lastTouchPosition;
std::vector<Ref<UICamera>> UICamera::cameras_;

// Cameras are listed in the order they were enabled, so the earliest one still active wins. With a
// current world, cameras of other worlds are passed over; without one, any active camera will do.
UICamera* UICamera::main() {
    World* w = World::CurrentOrNull();
    for (auto& c : cameras_)
        if (c && c->isActiveAndEnabled() && (!w || &c->world() == w)) return c.get();
    return nullptr;
}

GameObject* UICamera::hoveredObject() {
    UICamera* c = main();
    return c ? c->hovered_.get() : nullptr;
}

// The mouse is looked up before the fingers, so while its button is down it answers for id 0 even
// if a finger has the same id.
UICamera::MouseOrTouch* UICamera::GetTouch(int id) {
    UICamera* c = main();
    if (!c) return nullptr;
    if (c->mouse_.down && id == c->mouse_.id) return &c->mouse_;
    auto it = c->touches_.find(id);
    // Released touches keep their click memory for double clicks but are not reported.
    return it == c->touches_.end() || !it->second.down ? nullptr : &it->second;
}

void UICamera::Awake() {
    UIHitAreas::Install();
}

void UICamera::OnEnable() {
    UIRealTimeBehaviour::OnEnable();
    // Empty references are pruned here, so the list does not grow with cameras that have gone.
    cameras_.erase(std::remove_if(cameras_.begin(), cameras_.end(), [](auto& c) { return !c; }),
                   cameras_.end());
    cameras_.push_back(this);
}

void UICamera::OnDisable() {
    cameras_.erase(
        std::remove_if(cameras_.begin(), cameras_.end(), [this](auto& c) { return !c || c.get() == this; }),
        cameras_.end());
    // Touches held while the camera goes away are dropped without events.
    touches_.clear();
    mouse_ = MouseOrTouch();
}

// k is world units per pixel. With orthographicSize 1 and a screen 800 pixels high, k is 1 / 400,
// so a point 200 pixels right of the centre lies 0.5 units along the camera's right.
Vector3 UICamera::ScreenToWorldPoint(const Vector2& p) const {
    Vector2 s = UIScreen::size();
    float k = orthographicSize / (s.y * 0.5f);
    Vector3 local((p.x - s.x * 0.5f) * k, (p.y - s.y * 0.5f) * k, 0);
    // A camera ignores its scale (it usually sits under the scaled root).
    return transform()->position() + transform()->rotation() * local;
}

Ray UICamera::ScreenPointToRay(const Vector2& p) const {
    // Starts behind the camera plane so widgets at the camera's depth are met at a positive distance.
    Vector3 f = transform()->forward();
    return Ray(ScreenToWorldPoint(p) - f * kNearOffset, f);
}

namespace {
// Distance along the ray to a box in an object's local space, or a negative value on a miss.
float HitBox(const Ray& ray, const Transform& t, const UIHitBox& box) {
    Vector3 o = t.InverseTransformPoint(ray.origin) - box.center;
    Vector3 d = t.InverseTransformVector(ray.direction);
    Vector3 h = box.size * 0.5f;
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        float oa = axis == 0 ? o.x : axis == 1 ? o.y : o.z;
        float da = axis == 0 ? d.x : axis == 1 ? d.y : d.z;
        float ha = axis == 0 ? h.x : axis == 1 ? h.y : h.z;
        // A ray parallel to this pair of faces never crosses them, so it either lies between them
        // for its whole length or misses. This also avoids dividing by zero.
        if (std::fabs(da) < 1e-9f) {
            if (oa < -ha || oa > ha) return -1;
            continue;
        }
        float t1 = (-ha - oa) / da, t2 = (ha - oa) / da;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    // A box wholly behind the origin is a miss, while an origin inside the box counts as distance
    // 0.
    if (tmax < 0) return -1;
    return tmin < 0 ? 0 : tmin;
}

// An object's own widget decides. Without one, the highest depth among its children is used, so a
// bare hit area ranks with the front-most thing it contains; with no widgets at all the depth is
// 0.
int WidgetDepth(const GameObject& go) {
    if (UIWidget* w = go.GetComponent<UIWidget>()) return w->depth;
    int depth = std::numeric_limits<int>::min();
    for (UIWidget* w : go.GetComponentsInChildren<UIWidget>()) depth = std::max(depth, w->depth);
    return depth == std::numeric_limits<int>::min() ? 0 : depth;
}
}  // namespace

// Candidates rank by panel depth, then widget depth, then nearness: a widget of depth 0 in a panel
// of depth 2 beats one of depth 50 in a panel of depth 1. On a full tie the box collected first
// stays. A miss clears both hit and lastHit.
bool UICamera::Raycast(const Vector2& screenPos, RaycastHit& hit) const {
    Ray ray = ScreenPointToRay(screenPos);
    std::vector<UIHitBox> boxes;
    for (UIRoot* root : world().FindObjectsOfType<UIRoot>()) UIHitAreas::Collect(*root->gameObject(), boxes);
    bool found = false;
    int bestPanel = 0, bestWidget = 0;
    float bestDist = 0;
    for (const UIHitBox& b : boxes) {
        GameObject* go = b.object;
        // One bit per layer: a mask of 5 lets through layers 0 and 2, and -1 lets through all.
        if (!(eventReceiverMask & (1 << go->layer()))) continue;
        float dist = HitBox(ray, *go->transform(), b);
        if (dist < 0) continue;
        UIPanel* panel = go->GetComponentInParent<UIPanel>();
        int pd = panel ? panel->depth : 0;
        int wd = WidgetDepth(*go);
        bool better = !found || pd > bestPanel ||
                      (pd == bestPanel && (wd > bestWidget || (wd == bestWidget && dist < bestDist)));
        if (better) {
            found = true;
            bestPanel = pd, bestWidget = wd, bestDist = dist;
            hit.object = go;
            hit.distance = dist;
            hit.point = ray.GetPoint(dist);
        }
    }
    if (!found) hit = RaycastHit();
    lastHit = hit;
    return found;
}

void UICamera::Notify(GameObject* go, const char* message) {
    if (go) go->SendMessage(message);
}

template <class A>
void UICamera::Notify(GameObject* go, const char* message, const A& arg) {
    if (go) go->SendMessage(message, arg);
}

void UICamera::SetHover(GameObject* go) {
    if (hovered_.get() == go) return;
    GameObject* old = hovered_.get();
    // Stored before the messages go out, so a handler asking for hoveredObject() already gets the
    // new object.
    hovered_ = go;
    Notify(old, "OnHover", false);
    Notify(go, "OnHover", true);
}

void UICamera::Press(MouseOrTouch& t) {
    RaycastHit hit;
    Raycast(t.pos, hit);
    t.down = true;
    t.lastPos = t.pos;
    // The touch state is reset before OnPress is sent, because a handler may set clickNotification
    // or dragWithZeroDelta through currentTouch and that choice has to survive.
    t.delta = t.totalDelta = Vector2();
    t.dragStarted = false;
    t.dragWithZeroDelta = false;
    t.clickNotification = ClickNotification::Always;
    t.pressed = hit.object;
    t.current = hit.object;
    // A finger sets the hovered object directly, so a tap sends no OnHover.
    if (!t.isMouse) hovered_ = hit.object;
    Notify(t.pressed.get(), "OnPress", true);
}

void UICamera::Move(MouseOrTouch& t) {
    t.delta = t.pos - t.lastPos;
    t.lastPos = t.pos;
    // This sums to the net displacement, not the path length: 50 pixels right and 50 back give
    // zero.
    t.totalDelta += t.delta;
    RaycastHit hit;
    Raycast(t.pos, hit);
    t.current = hit.object;
    GameObject* pressed = t.pressed.get();
    if (!pressed) return;
    float dragThreshold = t.isMouse ? mouseDragThreshold : touchDragThreshold;
    float clickThreshold = t.isMouse ? mouseClickThreshold : touchClickThreshold;
    if (!t.dragStarted && t.totalDelta.magnitude() > dragThreshold) {
        t.dragStarted = true;
        Notify(pressed, "OnDragStart");
    }
    bool moved = t.delta.x != 0 || t.delta.y != 0;
    if ((t.dragStarted && moved) || t.dragWithZeroDelta) Notify(t.pressed.get(), "OnDrag", t.delta);
    // Checked after OnDrag, so a handler that has just chosen BasedOnDelta is judged in the same
    // move.
    if (t.clickNotification == ClickNotification::BasedOnDelta && t.totalDelta.magnitude() > clickThreshold)
        t.clickNotification = ClickNotification::None;
}

// Sends OnDragEnd, OnPress(false), OnClick and OnDoubleClick in that order. The first Move takes
// in the final position, so the click test uses what is under the pointer at release. A click
// needs the press and release on the same object, and a canceled touch never clicks.
void UICamera::Release(MouseOrTouch& t, bool canceled) {
    Move(t);
    GameObject* pressed = t.pressed.get();
    if (pressed) {
        if (t.dragStarted) Notify(pressed, "OnDragEnd");
        Notify(t.pressed.get(), "OnPress", false);
        float clickThreshold = t.isMouse ? mouseClickThreshold : touchClickThreshold;
        bool allowed = t.clickNotification == ClickNotification::Always ||
                       (t.clickNotification == ClickNotification::BasedOnDelta &&
                        t.totalDelta.magnitude() <= clickThreshold);
        if (!canceled && allowed && t.pressed && t.current.get() == t.pressed.get()) {
            float now = realTime();
            bool isDouble = t.lastClicked.get() == t.pressed.get() && now - t.clickTime < doubleClickTime;
            Notify(t.pressed.get(), "OnClick");
            if (isDouble) {
                Notify(t.pressed.get(), "OnDoubleClick");
                // Forgetting the time stops a third click from pairing with the second: with a
                // 0.25 s window, clicks at 10.0, 10.2 and 10.3 give one double click, and the last
                // starts a new pair.
                t.clickTime = -1000;
            } else {
                t.clickTime = now;
            }
            t.lastClicked = t.pressed;
        }
    }
    t.pressed = nullptr;
    t.down = false;
    t.dragStarted = false;
    t.dragWithZeroDelta = false;
}

void UICamera::ProcessTouch(int id, const Vector2& pos, TouchPhase phase, bool isMouse) {
    // Map entries stay in place when others are added, so t remains valid if a handler feeds in a
    // touch with a new id.
    MouseOrTouch& t = isMouse ? mouse_ : touches_[id];
    t.id = id;
    t.isMouse = isMouse;
    t.pos = pos;
    // The previous values are put back at the end, so a nested call made by a handler leaves the
    // outer event's state intact.
    MouseOrTouch* prevTouch = currentTouch;
    int prevId = currentTouchID;
    UICamera* prevCam = current;
    currentTouch = &t;
    currentTouchID = id;
    current = this;
    lastTouchPosition = pos;
    switch (phase) {
        case TouchPhase::Began:
            // A second Began without an end closes the old press as canceled, so each
            // OnPress(true) gets its OnPress(false) and no click.
            if (t.down) Release(t, true);
            Press(t);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (t.down) Move(t);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (t.down) Release(t, phase == TouchPhase::Canceled);
            break;
    }
    currentTouch = prevTouch;
    currentTouchID = prevId;
    current = prevCam;
}

void UICamera::ProcessMouse(const Vector2& pos, bool down, bool up, bool held) {
    // Nothing is hovered until the pointer leaves its initial position or a button goes down.
    if (pos.x != lastMousePos_.x || pos.y != lastMousePos_.y || down || held) mouseSeen_ = true;
    lastMousePos_ = pos;
    if (!mouseSeen_) return;
    // A button that goes down and up within one frame sends both phases and so still clicks. If
    // the release was never reported, the third line ends the press once the button is no longer
    // held.
    if (down) ProcessTouch(0, pos, TouchPhase::Began, true);
    if (up) ProcessTouch(0, pos, TouchPhase::Ended, true);
    if (!down && !up && mouse_.down) ProcessTouch(0, pos, held ? TouchPhase::Moved : TouchPhase::Ended, true);
    if (!mouse_.down) {
        // The pointer hovers what it is over while no button holds it on a widget.
        RaycastHit hit;
        MouseOrTouch* prev = currentTouch;
        mouse_.pos = pos;
        currentTouch = &mouse_;
        current = this;
        Raycast(pos, hit);
        SetHover(hit.object.get());
        currentTouch = prev;
        current = nullptr;
    }
}

void UICamera::Update() {
    if (main() != this) return;
    InputSystem& input = world().GetSystem<InputSystem>();
    bool anyTouch = false;
    if (useTouch) {
        std::vector<Touch> touches = input.touches();
        for (const Touch& t : touches) {
            anyTouch = true;
            ProcessTouch(t.fingerId, t.position, t.phase);
        }
    }
    // Any touch this frame silences the mouse, so one contact is not handled twice.
    if (useMouse && input.device().isDesktop && !anyTouch) {
        KeyCode left = MouseButtonKey(0);
        ProcessMouse(input.mousePosition(), input.GetKeyDown(left),
                     input.GetKeyUp(left) && !input.GetKey(left), input.GetKey(left));
    }
}

}  // namespace engine
